// SPDX-License-Identifier: MIT
#pragma once

#include "forms/MenuWindow.h"

#include <QList>

namespace records {

// The windows of this subsystem that the main menu opens as sheets of the
// frame, by their class names: w_employee, w_employee_manage, w_produce,
// w_produce_manage.
const QList<forms::MenuWindow> &menuWindows();

} // namespace records
