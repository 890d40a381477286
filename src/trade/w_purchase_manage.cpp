// SPDX-License-Identifier: MIT
#include "trade/w_purchase_manage.h"

// Configures the shared trade editor as the purchase sheet; the card positions stay 0, since the
// sheet's button layout ignores them.
w_purchase_manage::w_purchase_manage(QWidget *parent)
    : TradeEditor(trade::TradeTable::purchase(), Kind::Sheet,
                  {.name = "w_purchase_manage",
                   .title = "商品进货管理",
                   .dataObject = "dw_purchase_manage",
                   .dataViewY = 80,
                   .addText = "进货"},
                  parent)
{
}
