// SPDX-License-Identifier: MIT
#include "records/w_produce_manage.h"

w_produce_manage::w_produce_manage(QWidget *parent)
    : RecordEditor(records::RecordTable::product(), Kind::Sheet, {"w_produce_manage", "商品信息管理", "dw_produce_manage", 76, 892}, parent)
{
}
