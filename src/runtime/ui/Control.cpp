// SPDX-License-Identifier: MIT
#include "runtime/ui/Control.h"

#include <QWidget>

namespace vr {

int Control::postEvent(const QString &event)
{
    return m_handlers.post(m_self, event);
}

Control *controlOf(QWidget *widget)
{
    return dynamic_cast<Control *>(widget);
}

} // namespace vr
