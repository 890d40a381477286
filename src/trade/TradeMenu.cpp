// SPDX-License-Identifier: MIT
#include "trade/TradeMenu.h"

#include "trade/w_purchase.h"
#include "trade/w_purchase_manage.h"
#include "trade/w_sale.h"
#include "trade/w_sale_manage.h"

namespace trade {

// Pairs each window's class name with a function that creates it. The list is built on the first
// call and shared by later ones; no window exists until a caller runs its function.
const QList<forms::MenuWindow> &menuWindows()
{
    static const QList<forms::MenuWindow> items{
        {QStringLiteral("w_purchase"), [] { return new w_purchase; }},
        {QStringLiteral("w_purchase_manage"), [] { return new w_purchase_manage; }},
        {QStringLiteral("w_sale"), [] { return new w_sale; }},
        {QStringLiteral("w_sale_manage"), [] { return new w_sale_manage; }},
    };
    return items;
}

} // namespace trade
