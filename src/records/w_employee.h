// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordListSheet.h"

// The staff list sheet "人员信息管理": all rows of 人员信息 in the grid dw_employee_list;
// a double-click opens w_employee_popup with the row's 人员编号.
class w_employee : public records::RecordListSheet {
    Q_OBJECT
public:
    explicit w_employee(QWidget *parent = nullptr);

protected:
    void openCard(const QString &key) override;
};
