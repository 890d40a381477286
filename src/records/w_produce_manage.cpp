// SPDX-License-Identifier: MIT
#include "records/w_produce_manage.h"

// Configures the shared record editor as the product maintenance sheet; its view starts lower and
// its group box is taller than in the staff windows.
w_produce_manage::w_produce_manage(QWidget *parent)
    : RecordEditor(records::RecordTable::product(), Kind::Sheet,
                   {.name = "w_produce_manage",
                    .title = "商品信息管理",
                    .dataObject = "dw_produce_manage",
                    .dataViewY = 76,
                    .groupHeight = 892},
                   parent)
{
}
