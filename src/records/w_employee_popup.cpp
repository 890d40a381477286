// SPDX-License-Identifier: MIT
#include "records/w_employee_popup.h"

w_employee_popup::w_employee_popup(QWidget *parent)
    : RecordEditor(records::RecordTable::staff(), Kind::Card, {"w_employee_popup", "人员信息管理", "dw_employee_search", 64, 848}, parent)
{
}
