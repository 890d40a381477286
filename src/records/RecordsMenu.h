// SPDX-License-Identifier: MIT
#pragma once

#include "forms/MenuWindow.h"

#include <QList>

namespace records {

using MenuWindow = forms::MenuWindow;

// w_employee, w_employee_manage, w_produce, w_produce_manage.
const QList<MenuWindow> &menuWindows();

} // namespace records
