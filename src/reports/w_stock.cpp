// SPDX-License-Identifier: MIT
#include "reports/w_stock.h"

#include "reports/w_stock_popup.h"

// Sets up the product record list for stock and opens a card for a row's key.
w_stock::w_stock(QWidget *parent)
    : RecordListSheet(records::RecordTable::product(),
                      {.name = "w_stock",
                       .title = "商品信息管理",
                       .width = 3026,
                       .dataObject = "dw_stock_list",
                       .gridWidth = 2962,
                       .queryOnModified = true},
                      parent)
{
}

void w_stock::openCard(const QString &key)
{
    // The key is the card's sole parameter; the call's result is dropped.
    vr::openResponse(new w_stock_popup, vr::Parm(key), this);
}
