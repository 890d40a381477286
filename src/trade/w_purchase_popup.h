// SPDX-License-Identifier: MIT
#pragma once

#include "trade/TradeEditor.h"

// "商品进货管理", card (not modal): the purchase whose 编号 is the number parameter (dw_purchase_search).
class w_purchase_popup : public trade::TradeEditor {
    Q_OBJECT
public:
    explicit w_purchase_popup(QWidget *parent = nullptr);
};
