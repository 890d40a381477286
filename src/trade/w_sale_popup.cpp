// SPDX-License-Identifier: MIT
#include "trade/w_sale_popup.h"

// Configures the shared trade editor as the sales card, which opens on one record by its key and
// has only delete and quit buttons.
w_sale_popup::w_sale_popup(QWidget *parent)
    : TradeEditor(trade::TradeTable::sale(), Kind::Card,
                  {.name = "w_sale_popup",
                   .title = "商品销售管理",
                   .dataObject = "dw_sale_search",
                   .dataViewY = 68,
                   .cardDeleteX = 1449,
                   .cardQuitX = 1801,
                   .cardButtonsY = 836},
                  parent)
{
}
