// SPDX-License-Identifier: MIT
#include "records/w_produce.h"

#include "records/w_produce_popup.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/SingleLineEdit.h"

w_produce::w_produce(QWidget *parent)
    : RecordListSheet(records::RecordTable::product(),
                      {"w_produce", "商品信息管理", 3026, "dw_product_list", 2962}, parent)
{
    // Enter in the changed value field, or leaving it, runs 查询.
    sle_1->on(QStringLiteral("modified"), [this] { cb_1->triggerEvent(QStringLiteral("clicked")); });
}

void w_produce::openCard(const QString &key)
{
    vr::openResponse(new w_produce_popup, vr::Parm(key), this);
}
