// SPDX-License-Identifier: MIT
#include "trade/w_purchase.h"

#include "trade/w_purchase_popup.h"

w_purchase::w_purchase(QWidget *parent)
    : TradeListSheet({{"w_purchase", "进货信息管理", 3031, "dw_purchase_list", 2967, 72, 1810, 2085, 2359, 2638,
                      QRect(1765, 12, 1225, 184)}, "w_purchase_popup", [] { return new w_purchase_popup; }},
                     parent)
{
}
