// SPDX-License-Identifier: MIT
#include "records/w_employee_popup.h"

// Configures the shared record editor as the staff card; it differs from the maintenance sheet
// only in Kind::Card, name and data object.
w_employee_popup::w_employee_popup(QWidget *parent)
    : RecordEditor(records::RecordTable::staff(), Kind::Card,
                   {.name = "w_employee_popup",
                    .title = "人员信息管理",
                    .dataObject = "dw_employee_search",
                    .dataViewY = 64,
                    .groupHeight = 848},
                   parent)
{
}
