// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

#include <QRect>
#include <QStringList>

namespace vr {
class CommandButton;
class DataView;
class DropDownListBox;
class GroupBox;
class SingleLineEdit;
class StaticText;
} // namespace vr

namespace forms {

// The list sheet of a table: the table as a read-only grid under a row of
// buttons 查询, 刷新, 显示全部 and 退出 (on some sheets beside a query bar:
// query item and query value), opened as a sheet of the frame. The staff,
// product, purchase and sale lists and the stock query are made from it.
//
// It reads its rows when it opens and again each time it becomes the active
// sheet (but for the activation that comes with the opening, which finds the
// rows just read), so that what cards and maintenance sheets changed shows.
// 刷新 reads them again; 显示全部 reads them, then removes the filter and
// applies that; 退出 closes the sheet. A filter set on the grid stays in force
// through every read until 显示全部. 查询 and the double-click on a row
// (which opens the row's card) are each list's own. It never writes to the
// database.
class ListSheet : public vr::Window {
    Q_OBJECT
public:
    // Controls, in creation order; the query bar's four are null on a sheet
    // without one.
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

protected:
    struct Design {
        const char *name;       // the window class name
        const char *title;
        int width;              // window width in layout units (height 2248)
        const char *dataObject; // the grid's definition
        int gridWidth;          // dw_1 at (23, 228), width in layout units (height 1912)
        int buttonsY;           // the buttons' row
        int queryX, refreshX, showAllX, quitX; // the buttons (279 x 84 each)
        QRect groupBox;         // gb_1 in layout units
        // The query bar's items, in the order of its list (the first is
        // chosen at start); none: the sheet has no query bar.
        QStringList queryItems = {};
    };
    ListSheet(const Design &design, QWidget *parent);

    // 查询 (cb_1 clicked).
    virtual void query() = 0;
    // A double-click on row `row` of the grid (1 or more; the header, the
    // total line and the space below the rows open nothing).
    virtual void openCardOfRow(long row) = 0;

    void onOpen() override;
    void onActivate() override;

private:
    void showAll();

    // True from the read of the opening until the events it posted have run.
    bool m_justRead = false;
};

} // namespace forms
