// SPDX-License-Identifier: MIT
#include "trade/w_sale.h"

#include "trade/w_sale_popup.h"

w_sale::w_sale(QWidget *parent)
    : TradeListSheet({{"w_sale", "销售信息管理", 3456, "dw_sale_list", 3397, 80, 2231, 2505, 2779, 3058,
                      QRect(2185, 20, 1225, 184)}, "w_sale_popup", [] { return new w_sale_popup; }},
                     parent)
{
}
