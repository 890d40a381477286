// SPDX-License-Identifier: MIT
#include "trade/w_sale_manage.h"

// Configures the shared trade editor as the sales sheet, with the sale table supplying its tests
// and stock sign.
w_sale_manage::w_sale_manage(QWidget *parent)
    : TradeEditor(trade::TradeTable::sale(), Kind::Sheet,
                  {.name = "w_sale_manage",
                   .title = "商品销售管理",
                   .dataObject = "dw_sale_manage",
                   .dataViewY = 68,
                   .addText = "销售"},
                  parent)
{
}
