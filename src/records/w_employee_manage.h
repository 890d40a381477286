// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordEditor.h"

// "人员信息管理", maintenance sheet: every row of the table; a blank row on an empty table (dw_employee_manage).
class w_employee_manage : public records::RecordEditor {
    Q_OBJECT
public:
    explicit w_employee_manage(QWidget *parent = nullptr);
};
