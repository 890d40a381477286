// SPDX-License-Identifier: MIT
#include "trade/w_sale.h"

#include "trade/w_sale_popup.h"

// Hands the sales list's layout and its card to the shared list sheet. newCard runs only when a
// double-click finds no open card whose objectName is cardName, so the two must name the same
// window class.
w_sale::w_sale(QWidget *parent)
    : TradeListSheet({.sheet = {.name = "w_sale",
                                .title = "销售信息管理",
                                .width = 3456,
                                .dataObject = "dw_sale_list",
                                .gridWidth = 3397,
                                .buttonsY = 80,
                                .queryX = 2231,
                                .refreshX = 2505,
                                .showAllX = 2779,
                                .quitX = 3058,
                                .groupBox = QRect(2185, 20, 1225, 184)},
                      .cardName = "w_sale_popup",
                      .newCard = [] { return new w_sale_popup; }},
                     parent)
{
}
