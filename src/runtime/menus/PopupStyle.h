// SPDX-License-Identifier: MIT
#pragma once

// The look of the native popups (NativeMenu.h): their frame and ground, and
// the items that are not owner-drawn. Internal to src/runtime/menus.

#include "runtime/gdi/Gdi.h"

#include <QSize>
#include <QString>

class QStyle;

namespace vr::menus {

// The style every PopupMenu uses: it hands the popup's items to the popup
// (PopupMenu::itemSize, paintItem) and paints the frame, 3 pixels raised,
// and the ground in the system's menu colour.
QStyle *popupStyle();

// An item drawn plainly: its size, and its painting into `rect` of `hdc`.
// The text may hold "&" before a mnemonic and a tab before the shortcut text.
QSize plainItemSize(const QString &text, bool separator, bool submenu);
void drawPlainItem(vr::gdi::Handle hdc, const vr::gdi::Rect &rect, const QString &text, bool separator, bool enabled,
                   bool checked, bool selected, bool submenu);
// The arrow of an item that opens a submenu, at the item's right.
void drawSubmenuArrow(vr::gdi::Handle hdc, const vr::gdi::Rect &rect, bool selected);

} // namespace vr::menus
