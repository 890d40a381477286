// SPDX-License-Identifier: MIT
#include "runtime/ui/Control.h"

#include "runtime/ui/Window.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace vr {

// Delivers a control's events, queued or at once, and sets text colours. Posted and triggered
// events go straight to the handlers; raiseEvent first walks up the parents and drops the event
// when one is a closing Window.
int Control::postEvent(const QString &event)
{
    return m_handlers.post(m_self, event);
}

void Control::raiseEvent(const QString &event)
{
    // The walk starts at the parent, so the widget itself is not tested.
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

void setTextColour(QWidget *control, const QColor &colour)
{
    QPalette p = control->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
            p.setColor(group, role, colour);
    control->setPalette(p);
}

} // namespace vr
