// SPDX-License-Identifier: MIT
#include "records/w_employee_manage.h"

w_employee_manage::w_employee_manage(QWidget *parent)
    : RecordEditor(records::RecordTable::staff(), Kind::Sheet, {"w_employee_manage", "人员信息管理", "dw_employee_manage", 64, 848}, parent)
{
}
