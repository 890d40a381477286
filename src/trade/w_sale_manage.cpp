// SPDX-License-Identifier: MIT
#include "trade/w_sale_manage.h"

w_sale_manage::w_sale_manage(QWidget *parent)
    : TradeEditor(trade::TradeTable::sale(), Kind::Sheet,
                  {"w_sale_manage", "商品销售管理", "dw_sale_manage", 68, "销售", 0, 0, 0}, parent)
{
}
