// SPDX-License-Identifier: MIT
#pragma once

#include "trade/TradeEditor.h"

// "商品销售管理", card (not modal): the sale whose 编号 is the number parameter (dw_sale_search).
class w_sale_popup : public trade::TradeEditor {
    Q_OBJECT
public:
    explicit w_sale_popup(QWidget *parent = nullptr);
};
