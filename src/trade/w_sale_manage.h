// SPDX-License-Identifier: MIT
#pragma once

#include "trade/TradeEditor.h"

// "商品销售管理", entry sheet: every sale; a blank one when there is none (dw_sale_manage).
class w_sale_manage : public trade::TradeEditor {
    Q_OBJECT
public:
    explicit w_sale_manage(QWidget *parent = nullptr);
};
