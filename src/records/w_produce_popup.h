// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordEditor.h"

// "商品信息管理", record card (modal): the rows whose business key equals the text parameter (dw_produce_search).
class w_produce_popup : public records::RecordEditor {
    Q_OBJECT
public:
    explicit w_produce_popup(QWidget *parent = nullptr);
};
