// SPDX-License-Identifier: MIT
#include "trade/w_sale_popup.h"

w_sale_popup::w_sale_popup(QWidget *parent)
    : TradeEditor(trade::TradeTable::sale(), Kind::Card,
                  {"w_sale_popup", "商品销售管理", "dw_sale_search", 68, "", 1449, 1801, 836}, parent)
{
}
