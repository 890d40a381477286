// SPDX-License-Identifier: MIT
#pragma once

#include "trade/TradeListSheet.h"

// "销售信息管理", the sales list: every row of 销售信息 in the grid
// dw_sale_list, with row numbers, each sale's amount and the total amount;
// 查询 opens the filter dialog; a double-click opens w_sale_popup with the
// row's 编号.
class w_sale : public trade::TradeListSheet {
    Q_OBJECT
public:
    explicit w_sale(QWidget *parent = nullptr);
};
