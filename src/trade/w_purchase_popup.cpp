// SPDX-License-Identifier: MIT
#include "trade/w_purchase_popup.h"

w_purchase_popup::w_purchase_popup(QWidget *parent)
    : TradeEditor(trade::TradeTable::purchase(), Kind::Card,
                  {"w_purchase_popup", "商品进货管理", "dw_purchase_search", 80, "", 1445, 1797, 832}, parent)
{
}
