// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordTable.h"
#include "runtime/ui/Window.h"

namespace vr {
class CommandButton;
class DataView;
class DropDownListBox;
class GroupBox;
class SingleLineEdit;
class StaticText;
} // namespace vr

namespace records {

// The list sheet of a master table: the table as a grid, a query bar above
// it (query item, query value, 查询, 刷新, 显示全部, 退出), opened as a sheet
// of the frame. It reads its rows when it opens and again each time it
// becomes the active sheet (but for the activation that comes with the
// opening, which finds the rows just read), and opens the card of a
// double-clicked row. It never writes to the database. The staff and
// product lists and the stock query are made from it; they differ in their
// table, grid and card.
//
// 查询 sets the filter "<item>=<value>" on the grid and applies it: the value
// is exact as typed, quoted as a text literal for the text columns and read
// as a number for the number columns. An empty value shows "请输入查询内容";
// a value of a number column that is not a number shows a message; in both
// cases, and when the view refuses the filter (it reports that itself), the
// filter in force and the rows shown stay as they were.
class RecordListSheet : public vr::Window {
    Q_OBJECT
public:
    // Controls, in creation order.
    vr::CommandButton *cb_4 = nullptr; // 显示全部
    vr::CommandButton *cb_3 = nullptr; // 退出
    vr::CommandButton *cb_2 = nullptr; // 刷新
    vr::CommandButton *cb_1 = nullptr; // 查询
    vr::SingleLineEdit *sle_1 = nullptr;
    vr::StaticText *st_2 = nullptr;
    vr::StaticText *st_1 = nullptr;
    vr::DropDownListBox *ddlb_1 = nullptr;
    vr::DataView *dw_1 = nullptr;
    vr::GroupBox *gb_1 = nullptr;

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

    void onOpen() override;
    void onActivate() override;

private:
    void query();
    void showAll();
    long doubleClicked(long row);

    const RecordTable &m_table;
    // True from the read of the opening until the events it posted have run.
    bool m_justRead = false;
};

} // namespace records
