// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/menus/NativeMenu.h"

class QWidget;

// A window's system menu. On this platform the window manager owns the menu
// of a window's title bar; a window of the program gets one of its own, a
// native popup (NativeMenu.h) with the usual items "还原", "移动", "大小",
// "最小化", "最大化", a separator and "关闭" with its shortcut text
// "Alt+F4", which do these things to the window. Before it opens, its items
// are enabled as the window's state allows: restore while it is maximised
// or minimised, move and size while it is neither (size only when it can be
// resized), minimise and maximise when the window has the box and is not so
// already; close always. Move and size hand the pointer to the window
// manager when it can take it; otherwise the arrow keys move the window, or
// its right and bottom edges, by 8 pixels, Enter ends and Esc puts it back.
namespace vr::menus {

// The system menu of `window` (made at the first request, the same handle
// for the window's whole life), 0 for a window without a handle. With
// `revert` the menu gets its usual items back and 0 is returned.
Handle GetSystemMenu(Handle window, bool revert);

// Gives `window` its system menu and opens it on Alt+Space.
void installSystemMenu(QWidget *window);
// Opens the window's system menu at the window's top-left corner, its first
// usable item highlighted.
void showSystemMenu(QWidget *window);
// The window's system menu (made at the first request).
PopupMenu *systemMenuOf(QWidget *window);

} // namespace vr::menus
