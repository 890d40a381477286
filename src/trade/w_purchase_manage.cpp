// SPDX-License-Identifier: MIT
#include "trade/w_purchase_manage.h"

w_purchase_manage::w_purchase_manage(QWidget *parent)
    : TradeEditor(trade::TradeTable::purchase(), Kind::Sheet,
                  {"w_purchase_manage", "商品进货管理", "dw_purchase_manage", 80, "进货", 0, 0, 0}, parent)
{
}
