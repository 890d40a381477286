// SPDX-License-Identifier: MIT
#include "reports/w_stock_popup.h"

// Configures the shared record editor as a read-only card over the product table; its behaviour
// comes from the base class.
w_stock_popup::w_stock_popup(QWidget *parent)
    : RecordEditor(records::RecordTable::product(), Kind::ReadOnlyCard,
                   {.name = "w_stock_popup",
                    .title = "商品信息管理",
                    .dataObject = "dw_produce_search",
                    .dataViewY = 76,
                    .groupHeight = 892},
                   parent)
{
}
