// SPDX-License-Identifier: MIT
#pragma once

#include "filter/FilterText.h"
#include "runtime/ui/Window.h"

#include <QPointer>
#include <QString>

namespace vr {
class CommandButton;
class DataStore;
class DataView;
class GroupBox;
struct DwObject;
} // namespace vr

// The multi-condition filter dialog: a response window opened with the
// caller's data view as its parameter (message().powerObjectParm), which it
// filters itself. Its grid dw_filter (definition d_filter) holds one
// condition row per condition: column, operator, value and the connector
// 且 / 或 to the next one. The lists open it through filter::openFilterDialog.
//
// Opening: the window is centred on the screen; the caller's filter text is
// kept in is_filter ("" for none), the caller's redraw is switched off and
// its filter removed, so that the column catalogue and the value lists read
// all its rows while its picture stays as it was. The conditions of
// is_filter are read back into rows; without a filter the grid starts with
// one blank row (operator 等于).
//
// Closing, by every way out (the title bar's close box too): the caller is
// given is_filter, filtered and redrawn. 确定 first builds is_filter from the
// rows, 恢复 first empties the grid (no filter); 取消 and a close keep the
// filter it opened with. The text handed back is the filter label after
// 确定, "" otherwise.
//
// 确定 refuses, with "请完全输入当前查询条件的值" and the dialog left open
// at that row's value, a counted row without a value and a value that is
// not a number where a number column is compared as a number. A filter text
// that the caller's view refuses (the view says why) leaves the dialog open
// and the caller without a filter until the dialog closes.
class w_filter : public vr::Window {
    Q_OBJECT
public:
    explicit w_filter(QWidget *parent = nullptr);
    ~w_filter() override;

    // Controls, in creation order.
    vr::CommandButton *cb_reset = nullptr;  // 恢复
    vr::CommandButton *cb_cancel = nullptr; // 取消
    vr::CommandButton *cb_ok = nullptr;     // 确定
    vr::CommandButton *cb_del = nullptr;    // 删除
    vr::CommandButton *cb_add = nullptr;    // 增加
    vr::GroupBox *gb_1 = nullptr;
    vr::DataView *dw_filter = nullptr;

    // The column catalogue and the value list: the drop-down children of
    // filter_colname and filter_coldata (owned by the grid).
    vr::DataStore *idw_collabel = nullptr;
    vr::DataStore *idw_coldata = nullptr;
    // The caller's data view (owned by the caller).
    QPointer<vr::DataView> idw_befilter;
    // The filter text: the caller's at opening; after 确定 or 恢复 the one
    // built from the rows.
    QString is_filter;
    // The filter label, filled by the builder; handed back at closing.
    QString is_filterlabel;

    // Fills the column catalogue from the caller's view.
    void of_getcol();
    // Makes the current row's column the catalogue's current entry and
    // rebuilds the value list from the caller's rows; nothing changes when
    // that column is not in the catalogue.
    void of_getdata();
    // Accepts the value being typed, builds is_filter from the condition
    // rows and appends their label to is_filterlabel: 0. When a counted row
    // is refused (see filter::BuiltFilter) its number, and when the grid
    // refused the value being typed (it said so) -1; both texts then stay as
    // they were.
    long of_buildfilterstr();
    // Appends one condition row per condition of is_filter, filled by the
    // grid's own item-change steps; stops at a condition it cannot read.
    void of_restorefiltertodw();
    // Appends the condition row of one condition read back.
    void of_insertrow(const filter::ReadCondition &condition);

    void setVisible(bool visible) override;

protected:
    void onOpen() override;
    void onClose() override;

private:
    void place();
    void ok();
    void reset();
    void add();
    void del();
    long rowFocusChanged(long currentrow);
    long itemChanged(long row, const vr::DwObject &dwo, const QString &data);
    // Sets filter_colfilterdata of `row`: the filter value of the value
    // list's first entry that shows `shown`, or `shown` itself.
    void setFilterValue(long row, const QString &shown);
    void incomplete(long row);
    // The cursor moves on to `column` of the current row, as each choice
    // moves it (once, at the end, while the saved conditions are restored).
    void moveTo(const QString &column);
    // The closing steps: the caller filtered with is_filter and redrawn.
    void applyToCaller();

    bool m_placed = false;
    bool m_applied = false;
    bool m_restoring = false;
};
