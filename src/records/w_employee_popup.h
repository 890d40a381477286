// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordEditor.h"

// "人员信息管理", record card (modal): the rows whose business key equals the text parameter (dw_employee_search).
class w_employee_popup : public records::RecordEditor {
    Q_OBJECT
public:
    explicit w_employee_popup(QWidget *parent = nullptr);
};
