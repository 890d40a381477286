// SPDX-License-Identifier: MIT
#include "trade/w_purchase.h"

#include "trade/w_purchase_popup.h"

// Hands the purchase list's layout and its card to the shared list sheet, which does the rest.
// cardName must equal the objectName of the window newCard makes: that is how a card already open
// is found and reused instead of a second being created.
w_purchase::w_purchase(QWidget *parent)
    : TradeListSheet({.sheet = {.name = "w_purchase",
                                .title = "进货信息管理",
                                .width = 3031,
                                .dataObject = "dw_purchase_list",
                                .gridWidth = 2967,
                                .buttonsY = 72,
                                .queryX = 1810,
                                .refreshX = 2085,
                                .showAllX = 2359,
                                .quitX = 2638,
                                .groupBox = QRect(1765, 12, 1225, 184)},
                      .cardName = "w_purchase_popup",
                      .newCard = [] { return new w_purchase_popup; }},
                     parent)
{
}
