// SPDX-License-Identifier: MIT
#include "records/w_employee_manage.h"

// Configures the shared record editor as the staff maintenance sheet; Kind::Sheet selects all rows
// and the 添加 button, and the behaviour is all RecordEditor's.
w_employee_manage::w_employee_manage(QWidget *parent)
    : RecordEditor(records::RecordTable::staff(), Kind::Sheet,
                   {.name = "w_employee_manage",
                    .title = "人员信息管理",
                    .dataObject = "dw_employee_manage",
                    .dataViewY = 64,
                    .groupHeight = 848},
                   parent)
{
}
