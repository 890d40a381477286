// SPDX-License-Identifier: MIT
// The runtime's windows as assistive technology and scripted clients see
// them (the controls name themselves: see each control).
#pragma once

namespace vr {

// Installs the accessibility factory of the windows (once per process; a
// window's constructor calls it):
//  - a top-level window (main, child, popup, MDI frame) is a window, a
//    response window a dialog, each named by its title and active while it
//    is the active window; a sheet's window is a client area inside its host;
//  - a sheet's host is a window named by the sheet's title, active while it
//    is the frame's active sheet; its setFocus action brings it to the front
//    and makes it the active sheet;
//  - the surface of an MDI frame (its QMainWindow) is a client area, so the
//    frame reads as one window;
//  - a drop-down list box is named by its label (StaticText::labelFor), its
//    value the entry chosen;
//  - a tool bar lists its buttons; its extension button (the menu of the
//    buttons that do not fit) is named and listed only while it is shown.
void installWindowAccessibility();

} // namespace vr
