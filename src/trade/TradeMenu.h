// SPDX-License-Identifier: MIT
#pragma once

#include "forms/MenuWindow.h"

#include <QList>

namespace trade {

// The windows of this subsystem that the main menu opens as sheets of the
// frame, by their class names: w_purchase, w_purchase_manage, w_sale,
// w_sale_manage.
const QList<forms::MenuWindow> &menuWindows();

} // namespace trade
