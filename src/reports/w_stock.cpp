// SPDX-License-Identifier: MIT
#include "reports/w_stock.h"

#include "reports/w_stock_popup.h"

w_stock::w_stock(QWidget *parent)
    : RecordListSheet(records::RecordTable::product(),
                      {"w_stock", "商品信息管理", 3026, "dw_stock_list", 2962, true}, parent)
{
}

void w_stock::openCard(const QString &key)
{
    vr::openResponse(new w_stock_popup, vr::Parm(key), this);
}
