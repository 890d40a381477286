// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace vr {
class FrameWindow;
class Window;
} // namespace vr

namespace records {

// A window of this subsystem that an item of the main menu opens as a sheet
// of the frame, without a parameter, cascaded at its designed size.
struct MenuWindow {
    QString itemText;                    // the menu item's text
    QString windowName;                  // the window class opened
    std::function<vr::Window *()> create; // a new instance of it
};

// The four items, in the order of the menu: "人员信息" (w_employee),
// "人员信息管理" (w_employee_manage), "商品信息" (w_produce), "商品信息管理"
// (w_produce_manage).
const QList<MenuWindow> &menuWindows();

// Opens the window of the item with text `itemText` as a sheet of `frame`:
// the window, or nullptr when no item has that text (or it closed itself
// while opening).
vr::Window *openMenuWindow(vr::FrameWindow &frame, const QString &itemText);

} // namespace records
