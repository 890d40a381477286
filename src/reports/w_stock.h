// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordListSheet.h"

// "商品信息管理", the stock query: every product of 库存信息 with its stock
// and stock value 成本 (dw_stock_list, total under the list), queried by one
// field as the product list is; a double-click opens the read-only card
// w_stock_popup with the row's 商品编码.
class w_stock : public records::RecordListSheet {
    Q_OBJECT
public:
    explicit w_stock(QWidget *parent = nullptr);

protected:
    void openCard(const QString &key) override;
};
