// SPDX-License-Identifier: MIT
#include "records/w_produce_popup.h"

w_produce_popup::w_produce_popup(QWidget *parent)
    : RecordEditor(records::RecordTable::product(), Kind::Card, {"w_produce_popup", "商品信息管理", "dw_produce_search", 76, 892}, parent)
{
}
