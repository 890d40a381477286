// SPDX-License-Identifier: MIT
#include "records/RecordListSheet.h"

#include "records/QueryFilter.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/SingleLineEdit.h"

namespace records {

namespace {

// Runs the list sheet that staff and product windows share. The constructor passes the window's
// design and the table's query items to the base sheet; query() turns the chosen item and typed
// value into a filter on dw_1, and a row to be opened goes through openCardOfRow() to the
// subclass's openCard(). Both read the RecordTable kept by reference in m_table, so it must
// outlive the sheet.
QStringList itemTexts(const RecordTable &table)
{
    QStringList out;
    for (const QueryItem &item : table.queryItems)
        out << item.text;
    return out;
}

} // namespace

RecordListSheet::RecordListSheet(const RecordTable &table, const Design &design, QWidget *parent)
    : forms::ListSheet({.name = design.name,
                        .title = design.title,
                        .width = design.width,
                        .dataObject = design.dataObject,
                        .gridWidth = design.gridWidth,
                        .buttonsY = 72,
                        .queryX = 1810,
                        .refreshX = 2085,
                        .showAllX = 2359,
                        .quitX = 2638,
                        .groupBox = QRect(27, 12, 2962, 184),
                        .queryItems = itemTexts(table)},
                       parent),
      m_table(table)
{
    // Goes through the button's own clicked event, so Enter and the button take the same path into
    // the query.
    if (design.queryOnModified)
        sle_1->on(QStringLiteral("modified"), [this] { cb_1->triggerEvent(QStringLiteral("clicked")); });
}

void RecordListSheet::query()
{
    const QString ls_cxx = ddlb_1->text();
    const QString ls_nr = sle_1->text();
    if (ls_nr.isEmpty()) {
        vr::messageBox(QStringLiteral("提示"), QStringLiteral("请输入查询内容"));
        return;
    }
    // The list shows the column names themselves, so the chosen text finds its item, and with it
    // whether the value is compared as number or text.
    for (const QueryItem &item : m_table.queryItems) {
        if (item.text != ls_cxx)
            continue;
        // For 商品数量, a typed "abc" gives no valid filter: its refusal text is shown and the return
        // leaves the grid untouched.
        const QueryFilter f = buildQueryFilter(item, ls_nr);
        if (!f.isValid()) {
            vr::messageBox(QStringLiteral("提示"), f.refusal);
            return;
        }
        // A refused expression is reported by the view; the filter in force
        // then stays, and so do the rows shown.
        if (dw_1->setFilter(f.expression) != 1)
            return;
        break;
    }
    // setFilter only stores the expression; this call applies it to the rows.
    dw_1->filter();
}

void RecordListSheet::openCardOfRow(long row)
{
    // A null key is passed on as an empty string.
    const QString ls_id = dw_1->getItemString(row, m_table.keyColumn).value_or(QString());
    openCard(ls_id);
}

} // namespace records
