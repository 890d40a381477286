// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordEditor.h"

// "商品信息管理", maintenance sheet: every row of the table; a blank row on an empty table (dw_produce_manage).
class w_produce_manage : public records::RecordEditor {
    Q_OBJECT
public:
    explicit w_produce_manage(QWidget *parent = nullptr);
};
