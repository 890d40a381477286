// SPDX-License-Identifier: MIT
#pragma once

namespace vr {

// Shows the busy pointer over the program's windows while a database
// statement waits for a lock another connection holds (the transactions'
// wait handler, vr::Transaction::setWaitHandler), and the normal one again
// when the wait is over. The window does not repaint meanwhile (the
// statement waits on the GUI thread); the pointer tells that it is busy.
// Installed once per process by a window's constructor, so the program and
// its tests need no call of their own; a handler installed before (a
// test's) is kept.
void installBusyPointer();

} // namespace vr
