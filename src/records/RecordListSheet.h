// SPDX-License-Identifier: MIT
#pragma once

#include "forms/ListSheet.h"
#include "records/RecordTable.h"

namespace records {

// The list sheet of a master table (staff, products; the stock query is made
// from it too): the list sheet with the query bar of the table's query
// items, and a card opened with the double-clicked row's business key.
//
// 查询 sets the filter "<item>=<value>" on the grid and applies it: the value
// is exact as typed, quoted as a text literal for the text columns and read
// as a number for the number columns. An empty value shows "请输入查询内容";
// a value of a number column that is not a number shows a message; in both
// cases, and when the view refuses the filter (it reports that itself), the
// filter in force and the rows shown stay as they were.
class RecordListSheet : public forms::ListSheet {
    Q_OBJECT
public:
    const RecordTable &table() const { return m_table; }

protected:
    struct Design {
        const char *name;       // the window class name
        const char *title;
        int width;              // window width in layout units (height 2248)
        const char *dataObject; // the grid's definition
        int gridWidth;          // dw_1 width in layout units (height 1912)
        // The query value's `modified` (Enter, or leaving the changed
        // field) runs 查询.
        bool queryOnModified = false;
    };
    RecordListSheet(const RecordTable &table, const Design &design, QWidget *parent);

    // Opens the record card of the row with business key `key` and waits
    // until it has closed.
    virtual void openCard(const QString &key) = 0;

private:
    void query() override;
    void openCardOfRow(long row) override;

    const RecordTable &m_table;
};

} // namespace records
