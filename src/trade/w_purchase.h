// SPDX-License-Identifier: MIT
#pragma once

#include "trade/TradeListSheet.h"

// "进货信息管理", the purchase list: every row of 进货信息 in the grid
// dw_purchase_list, with row numbers and the total cost; 查询 opens the
// filter dialog; a double-click opens w_purchase_popup with the row's 编号.
class w_purchase : public trade::TradeListSheet {
    Q_OBJECT
public:
    explicit w_purchase(QWidget *parent = nullptr);
};
