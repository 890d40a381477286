// SPDX-License-Identifier: MIT
#include "runtime/ui/EditMask.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QWheelEvent>
#include <cmath>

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

void EditMask::setSpinRange(double minimum, double maximum)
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
    SingleLineEdit::setText(m_kind == Kind::Decimal ? formatDecimal(text) : text);
}

QString EditMask::formatDecimal(const QString &raw) const
{
    QString plain = raw;
    plain.remove(QLatin1Char(','));
    if (plain.trimmed().isEmpty())
        return QString();
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return raw;
    // Display only: the exact value is read back from the digits typed.
    QString out = QLocale::c().toString(v, 'f', m_places);
    if (!m_mask.contains(QLatin1Char(',')))
        out.remove(QLatin1Char(','));
    return out;
}

void EditMask::stepBy(int steps)
{
    if (!m_spin || (m_kind != Kind::Numeric && m_kind != Kind::Decimal))
        return;
    QString plain = QLineEdit::text();
    plain.remove(QLatin1Char(','));
    double v = plain.toDouble() + steps * m_step;
    if (m_max > m_min)
        v = qBound(m_min, v, m_max);
    const QString next = m_kind == Kind::Numeric ? QString::number(static_cast<long long>(std::llround(v)))
                                                 : formatDecimal(QString::number(v, 'f', m_places));
    if (next == QLineEdit::text())
        return;
    QLineEdit::setText(next);
    // A step is the user's change.
    emit textEdited(next);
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
        const QString shown = formatDecimal(QLineEdit::text());
        QLineEdit::setText(shown);  // keeps the pending change
    }
    SingleLineEdit::focusOutEvent(event);
}

} // namespace vr
