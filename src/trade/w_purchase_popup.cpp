// SPDX-License-Identifier: MIT
#include "trade/w_purchase_popup.h"

// Configures the shared trade editor as the purchase card, giving its two buttons their positions;
// addText is left out because a card has no add button.
w_purchase_popup::w_purchase_popup(QWidget *parent)
    : TradeEditor(trade::TradeTable::purchase(), Kind::Card,
                  {.name = "w_purchase_popup",
                   .title = "商品进货管理",
                   .dataObject = "dw_purchase_search",
                   .dataViewY = 80,
                   .cardDeleteX = 1445,
                   .cardQuitX = 1797,
                   .cardButtonsY = 832},
                  parent)
{
}
