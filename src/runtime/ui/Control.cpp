// SPDX-License-Identifier: MIT
#include "runtime/ui/Control.h"

#include <QWidget>

namespace vr {

int Control::postEvent(const QString &event)
{
    return m_handlers.post(m_self, event);
}

int Control::setFocus()
{
    if (!m_self->isEnabled() || !m_self->isVisible())
        return -1;
    m_self->setFocus(Qt::OtherFocusReason);
    return 1;
}

Control *controlOf(QWidget *widget)
{
    return dynamic_cast<Control *>(widget);
}

} // namespace vr
