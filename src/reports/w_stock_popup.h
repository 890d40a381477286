// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordEditor.h"

// "商品信息管理", the read-only product card (modal): the rows of 库存信息
// whose 商品编码 equals the text parameter (dw_produce_search) in a view that
// takes no input, and 退出. It hands nothing back.
class w_stock_popup : public records::RecordEditor {
    Q_OBJECT
public:
    explicit w_stock_popup(QWidget *parent = nullptr);
};
