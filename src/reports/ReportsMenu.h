// SPDX-License-Identifier: MIT
#pragma once

#include "forms/MenuWindow.h"

#include <QList>

namespace reports {

// The windows of this subsystem that the main menu opens as sheets of the
// frame, by their class names: w_profit_count, w_profit_count_graph, w_stock.
const QList<forms::MenuWindow> &menuWindows();

} // namespace reports
