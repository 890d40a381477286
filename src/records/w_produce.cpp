// SPDX-License-Identifier: MIT
#include "records/w_produce.h"

#include "records/w_produce_popup.h"

w_produce::w_produce(QWidget *parent)
    : RecordListSheet(records::RecordTable::product(),
                      {"w_produce", "商品信息管理", 3026, "dw_product_list", 2962, true}, parent)
{
}

void w_produce::openCard(const QString &key)
{
    vr::openResponse(new w_produce_popup, vr::Parm(key), this);
}
