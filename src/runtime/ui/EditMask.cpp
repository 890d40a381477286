// SPDX-License-Identifier: MIT
#include "runtime/ui/EditMask.h"

#include "runtime/value/Format.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QWheelEvent>

namespace vr {

EditMask::EditMask(QWidget *parent) : SingleLineEdit(parent)
{
}

void EditMask::setMask(const QString &mask)
{
    m_mask = mask;
    setValidator(nullptr);
    setInputMask(QString());
    const QString lower = mask.toLower();
    static const QRegularExpression numeric(QStringLiteral("^#+$"));
    static const QRegularExpression decimal(QStringLiteral("^[#,]*#(\\.[0#]+)?$|^[#,]*\\.[0#]+$"));
    if (lower == QLatin1String("yyyy-mm-dd")) {
        m_kind = Kind::Date;
        setInputMask(QStringLiteral("9999-99-99"));
    } else if (lower == QLatin1String("hh:mm:ss")) {
        m_kind = Kind::Time;
        setInputMask(QStringLiteral("99:99:99"));
    } else if (lower == QLatin1String("hh:mm")) {
        m_kind = Kind::Time;
        setInputMask(QStringLiteral("99:99"));
    } else if (lower == QLatin1String("yyyy-mm-dd hh:mm:ss")) {
        m_kind = Kind::DateTime;
        setInputMask(QStringLiteral("9999-99-99 99:99:99"));
    } else if (numeric.match(mask).hasMatch()) {
        m_kind = Kind::Numeric;
        m_places = 0;
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^-?\\d{0,%1}$").arg(mask.size())), this));
    } else if (decimal.match(mask).hasMatch()) {
        m_kind = Kind::Decimal;
        const int dot = mask.indexOf(QLatin1Char('.'));
        m_places = dot < 0 ? 0 : static_cast<int>(mask.size() - dot - 1);
        const int digits = static_cast<int>(mask.left(dot < 0 ? mask.size() : dot).count(QLatin1Char('#')));
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^-?[\\d,]{0,%1}(\\.\\d{0,%2})?$").arg(digits + digits / 3).arg(m_places)),
            this));
    } else {
        m_kind = Kind::String;
        QString im;
        for (QChar c : mask) {
            switch (c.unicode()) {
            case '#': im += QLatin1Char('9'); break;
            case '!': im += QLatin1Char('>'); im += QLatin1Char('A'); im += QLatin1Char('!'); break;
            case 'a': im += QLatin1Char('N'); break;
            case 'x': im += QLatin1Char('X'); break;
            case '^': im += QLatin1Char('<'); im += QLatin1Char('A'); im += QLatin1Char('!'); break;
            default:
                if (QStringLiteral("9ANXaxn0Dd#HhBb><!;[]{}\\").contains(c))
                    im += QLatin1Char('\\');
                im += c;
            }
        }
        setInputMask(im);
    }
}

void EditMask::setSpinRange(long long minimum, long long maximum)
{
    m_min = minimum;
    m_max = maximum;
    if (m_kind == Kind::Numeric && minimum >= 0)
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^\\d{0,%1}$").arg(m_mask.size())), this));
}

QString EditMask::text() const
{
    const QString t = QLineEdit::text();
    if (m_kind == Kind::Date || m_kind == Kind::Time || m_kind == Kind::DateTime) {
        // Nothing typed: only the separators of the mask are left.
        bool any = false;
        for (QChar c : t)
            any = any || c.isDigit();
        if (!any)
            return QString();
    }
    return t;
}

void EditMask::setText(const QString &text)
{
    SingleLineEdit::setText(m_kind == Kind::Decimal ? shown(text) : text);
}

std::optional<Value> EditMask::value() const
{
    return Format::parseMasked(text(), m_mask);
}

void EditMask::setValue(const Value &v)
{
    SingleLineEdit::setText(Format::maskedText(v, m_mask));
}

QString EditMask::shown(const QString &raw) const
{
    const auto v = Format::parseMasked(raw, m_mask);
    return v ? Format::maskedText(*v, m_mask) : raw;
}

void EditMask::stepBy(int steps)
{
    if (!m_spin || (m_kind != Kind::Numeric && m_kind != Kind::Decimal))
        return;
    const auto current = Format::parseMasked(QLineEdit::text(), m_mask);
    const Decimal now = current ? current->toDecimal().value_or(Decimal()) : Decimal();
    Decimal next = now + Decimal::fromInt(static_cast<long long>(steps) * m_step);
    if (m_max > m_min) {
        if (next < Decimal::fromInt(m_min))
            next = Decimal::fromInt(m_min);
        if (next > Decimal::fromInt(m_max))
            next = Decimal::fromInt(m_max);
    }
    const QString text = m_kind == Kind::Numeric ? next.toString()
                                                 : Format::maskedText(Value(next), m_mask);
    if (text == QLineEdit::text())
        return;
    QLineEdit::setText(text);
    // A step is the user's change.
    emit textEdited(text);
}

void EditMask::keyPressEvent(QKeyEvent *event)
{
    if (m_spin && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    SingleLineEdit::keyPressEvent(event);
}

void EditMask::wheelEvent(QWheelEvent *event)
{
    if (m_spin && event->angleDelta().y() != 0) {
        stepBy(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    SingleLineEdit::wheelEvent(event);
}

void EditMask::focusOutEvent(QFocusEvent *event)
{
    if (m_kind == Kind::Decimal && isDirty()) {
        QLineEdit::setText(shown(QLineEdit::text()));  // keeps the pending change
    }
    SingleLineEdit::focusOutEvent(event);
}

} // namespace vr
