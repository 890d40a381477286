// SPDX-License-Identifier: MIT
#include "runtime/ui/BusyPointer.h"

#include "runtime/db/Transaction.h"

#include <QCursor>
#include <QGuiApplication>

namespace vr {

void installBusyPointer()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Qt hands the pointer to the window system at once (the X11 platform
    // flushes it), so it shows while the GUI thread waits in the statement.
    Transaction::WaitHandler previous = Transaction::setWaitHandler([](bool waiting) {
        if (waiting)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
    if (previous)
        Transaction::setWaitHandler(std::move(previous));
}

} // namespace vr
