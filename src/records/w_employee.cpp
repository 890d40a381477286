// SPDX-License-Identifier: MIT
#include "records/w_employee.h"

#include "records/w_employee_popup.h"

// Sets up the shared list sheet for staff; queryOnModified stays false, so changing the query
// value does not by itself run the query.
w_employee::w_employee(QWidget *parent)
    : RecordListSheet(records::RecordTable::staff(),
                      {.name = "w_employee",
                       .title = "人员信息管理",
                       .width = 3031,
                       .dataObject = "dw_employee_list",
                       .gridWidth = 2967},
                      parent)
{
}

void w_employee::openCard(const QString &key)
{
    // The key travels as the card's opening parameter.
    vr::openResponse(new w_employee_popup, vr::Parm(key), this);
}
