// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordListSheet.h"

// The product list sheet "商品信息管理": all rows of 库存信息 in the grid dw_product_list;
// a double-click opens w_produce_popup with the row's 商品编码.
class w_produce : public records::RecordListSheet {
    Q_OBJECT
public:
    explicit w_produce(QWidget *parent = nullptr);

protected:
    void openCard(const QString &key) override;
};
