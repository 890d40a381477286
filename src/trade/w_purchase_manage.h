// SPDX-License-Identifier: MIT
#pragma once

#include "trade/TradeEditor.h"

// "商品进货管理", entry sheet: every purchase; a blank one when there is none (dw_purchase_manage).
class w_purchase_manage : public trade::TradeEditor {
    Q_OBJECT
public:
    explicit w_purchase_manage(QWidget *parent = nullptr);
};
