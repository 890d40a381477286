// SPDX-License-Identifier: MIT
#include "records/w_employee.h"

#include "records/w_employee_popup.h"

w_employee::w_employee(QWidget *parent)
    : RecordListSheet(records::RecordTable::staff(),
                      {"w_employee", "人员信息管理", 3031, "dw_employee_list", 2967}, parent)
{
}

void w_employee::openCard(const QString &key)
{
    vr::openResponse(new w_employee_popup, vr::Parm(key), this);
}
