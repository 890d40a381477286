// SPDX-License-Identifier: MIT
#include "records/w_produce_popup.h"

// Configures the shared record editor as the product card, with the same layout figures as the
// product maintenance sheet but Kind::Card and its own data object.
w_produce_popup::w_produce_popup(QWidget *parent)
    : RecordEditor(records::RecordTable::product(), Kind::Card,
                   {.name = "w_produce_popup",
                    .title = "商品信息管理",
                    .dataObject = "dw_produce_search",
                    .dataViewY = 76,
                    .groupHeight = 892},
                   parent)
{
}
