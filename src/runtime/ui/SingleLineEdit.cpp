// SPDX-License-Identifier: MIT
#include "runtime/ui/SingleLineEdit.h"

#include "runtime/ui/LineInputValidator.h"

#include <QKeyEvent>
#include <limits>

namespace vr {

SingleLineEdit::SingleLineEdit(QWidget *parent) : QLineEdit(parent), Control(this)
{
    // QLineEdit's default limit is 32767 characters; the system has none.
    setMaxLength(std::numeric_limits<int>::max());
    m_lineValidator = new LineInputValidator(0, true, this);
    setValidator(m_lineValidator);
    setFrame(true);
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    // What bypasses the validator (an assistive tool inserting text) is
    // refused all the same: the text before it is put back.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &now) {
        QString text = now;
        int position = 0;
        if (validator() == m_lineValidator && m_lineValidator->validate(text, position) == QValidator::Invalid) {
            QLineEdit::setText(m_accepted);
            return;
        }
        m_accepted = now;
    });
}

void SingleLineEdit::setPassword(bool on)
{
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    // Every character shows as an asterisk, as the system draws it (the
    // styles' own character is a bullet).
    setStyleSheet(on ? QStringLiteral("QLineEdit { lineedit-password-character: 42; }") : QString());
}

void SingleLineEdit::setBorder(bool sunken)
{
    setFrame(sunken);
}

void SingleLineEdit::setText(const QString &text)
{
    QLineEdit::setText(text);
    m_dirty = false;
}

void SingleLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Let QLineEdit emit returnPressed first; it ignores the event so that
        // a window's default button can see it too.
        QLineEdit::keyPressEvent(event);
        if (m_dirty)
            fireModified();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SingleLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_dirty && leavesEdit(*event))
        fireModified();
}

bool SingleLineEdit::leavesEdit(const QFocusEvent &event)
{
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

void SingleLineEdit::fireModified()
{
    m_dirty = false;
    emit modified();
    raiseEvent(QStringLiteral("modified"));
}

} // namespace vr
