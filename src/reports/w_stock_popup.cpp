// SPDX-License-Identifier: MIT
#include "reports/w_stock_popup.h"

w_stock_popup::w_stock_popup(QWidget *parent)
    : RecordEditor(records::RecordTable::product(), Kind::ReadOnlyCard,
                   {"w_stock_popup", "商品信息管理", "dw_produce_search", 76, 892}, parent)
{
}
