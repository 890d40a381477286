// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

namespace vr {
class Window;
} // namespace vr

namespace forms {

// A window of a subsystem that the main menu opens as a sheet of the frame.
// Which item opens which window is the main menu's to declare; a
// subsystem's list only makes its windows by their class names.
struct MenuWindow {
    QString windowName;                   // the window class
    std::function<vr::Window *()> create; // a new instance of it
};

} // namespace forms
