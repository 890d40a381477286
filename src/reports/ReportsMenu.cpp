// SPDX-License-Identifier: MIT
#include "reports/ReportsMenu.h"

#include "reports/w_profit_count.h"
#include "reports/w_profit_count_graph.h"
#include "reports/w_stock.h"

namespace reports {

// Pairs each report window's class name with a function that makes it, so a window is constructed
// only when its entry is called. The list itself is built once, on the first call.
const QList<forms::MenuWindow> &menuWindows()
{
    static const QList<forms::MenuWindow> items{
        {QStringLiteral("w_profit_count"), [] { return new w_profit_count; }},
        {QStringLiteral("w_profit_count_graph"), [] { return new w_profit_count_graph; }},
        {QStringLiteral("w_stock"), [] { return new w_stock; }},
    };
    return items;
}

} // namespace reports
