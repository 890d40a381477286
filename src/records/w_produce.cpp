// SPDX-License-Identifier: MIT
#include "records/w_produce.h"

#include "records/w_produce_popup.h"

// Sets up the shared list sheet for products; unlike the staff list it turns queryOnModified on,
// so Enter in the query value runs the query.
w_produce::w_produce(QWidget *parent)
    : RecordListSheet(records::RecordTable::product(),
                      {.name = "w_produce",
                       .title = "商品信息管理",
                       .width = 3026,
                       .dataObject = "dw_product_list",
                       .gridWidth = 2962,
                       .queryOnModified = true},
                      parent)
{
}

void w_produce::openCard(const QString &key)
{
    // Passes the key on as the card's opening parameter.
    vr::openResponse(new w_produce_popup, vr::Parm(key), this);
}
