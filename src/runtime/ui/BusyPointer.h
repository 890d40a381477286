// SPDX-License-Identifier: MIT
#pragma once

namespace vr {

// Shows the busy pointer over the program's windows (true), or the normal
// one again (false); each true is followed by one false. It is what the
// program tells the database layer to call while a statement waits for a
// lock another connection holds (vr::Transaction::setWaitHandler): the
// window does not repaint meanwhile (the statement waits on the GUI
// thread), and the pointer tells that it is busy.
void showBusyPointer(bool busy);

} // namespace vr
