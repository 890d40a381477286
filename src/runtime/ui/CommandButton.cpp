// SPDX-License-Identifier: MIT
#include "runtime/ui/CommandButton.h"

#include <QKeyEvent>

namespace vr {

CommandButton::CommandButton(const QString &text, QWidget *parent) : QPushButton(text, parent), Control(this)
{
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { raiseEvent(QStringLiteral("clicked")); });
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    // A focused push button takes Enter as a click, as on the system's windows.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (isEnabled())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace vr
