// SPDX-License-Identifier: MIT
#include "runtime/ui/Control.h"

#include "runtime/ui/Window.h"

#include <QWidget>

namespace vr {

int Control::postEvent(const QString &event)
{
    return m_handlers.post(m_self, event);
}

void Control::raiseEvent(const QString &event)
{
    for (QWidget *p = m_self ? m_self->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (const auto *w = qobject_cast<const Window *>(p); w && w->isClosing())
            return;
    }
    m_handlers.trigger(event);
}

Control *controlOf(QWidget *widget)
{
    return dynamic_cast<Control *>(widget);
}

} // namespace vr
