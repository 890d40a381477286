// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace vr {
class Window;
} // namespace vr

namespace records {

// A window of this subsystem that the main menu opens as a sheet of the
// frame. Which item opens which window is the main menu's to declare; this
// list only makes the windows by their class names.
struct MenuWindow {
    QString windowName;                  // the window class
    std::function<vr::Window *()> create; // a new instance of it
};

// w_employee, w_employee_manage, w_produce, w_produce_manage.
const QList<MenuWindow> &menuWindows();

} // namespace records
