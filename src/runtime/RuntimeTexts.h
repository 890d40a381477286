// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Every text the run-time layer shows to a user, in the system's language.
// Log lines stay English and are written where they are logged; a text here
// is only ever shown. Each area keeps its texts together.
namespace vr::text {

// The database layer.

// The data store.

// The data view control.

// Windows, controls and message boxes.

// Menus: the items of a window's system menu ("&" before the mnemonic, a
// tab before the shortcut text).
inline constexpr char kSystemMenuRestore[] = "还原(&R)";
inline constexpr char kSystemMenuMove[] = "移动(&M)";
inline constexpr char kSystemMenuSize[] = "大小(&S)";
inline constexpr char kSystemMenuMinimize[] = "最小化(&N)";
inline constexpr char kSystemMenuMaximize[] = "最大化(&X)";
inline constexpr char kSystemMenuClose[] = "关闭(&C)\tAlt+F4";

} // namespace vr::text
