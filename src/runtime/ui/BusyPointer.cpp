// SPDX-License-Identifier: MIT
#include "runtime/ui/BusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace vr {

void showBusyPointer(bool busy)
{
    // Qt hands the pointer to the window system at once (the X11 platform
    // flushes it), so it shows while the GUI thread waits in the statement.
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace vr
