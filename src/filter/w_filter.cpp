// SPDX-License-Identifier: MIT
#include "filter/w_filter.h"

#include "filter/ColumnCatalogue.h"
#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/Message.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Units.h"

#include <QPalette>

namespace {

// Runs the filter dialog: it edits condition rows in dw_filter and gives the caller's data view
// the resulting filter on closing. onOpen keeps the caller's filter in is_filter, lifts it, loads
// the column catalogue and rebuilds the rows. ok and reset replace is_filter through
// of_buildfilterstr, then end through the clicked handler of cb_cancel, which returns
// is_filterlabel. onClose applies is_filter to the caller, so whatever it holds at that moment
// wins. Row edits pass through itemChanged, which relies on of_getdata having loaded the value
// list of the current row's column.
const QString kTitle = QStringLiteral("系统提示");
const QString kIncomplete = QStringLiteral("请完全输入当前查询条件的值");

// The operator lists of filter_eq: for a text column that is not a
// drop-down all nine, for every other column the six comparisons.
const QString kSixOperators = QStringLiteral(
    "filter_eq.Values='等于\t等于/大于\t大于/大于等于\t大于等于/小于\t小于/小于等于\t小于等于/不等于\t不等于'");
// Entries are split by "/", shown text and stored value by a tab. Both halves are the label, so
// the cell holds exactly what of_eqdata looks up.
const QString kNineOperators = QStringLiteral(
    "filter_eq.Values='等于\t等于/大于\t大于/大于等于\t大于等于/小于\t小于/小于等于\t小于等于/不等于\t不等于/"
    "左匹配\t左匹配/右匹配\t右匹配/包含\t包含'");

bool isEmpty(const std::optional<QString> &s)
{
    return !s || s->isEmpty();
}

// The first row of `list` whose `column` holds exactly `text`; 0 when none.
long findEntry(const vr::DataStore *list, const QString &column, const QString &text)
{
    if (!list)
        return 0;
    const int c = list->columnNumber(column);
    if (c < 1)
        return 0;
    // An unset item matches no text, not even the empty one.
    for (long r = 1; r <= list->rowCount(); ++r)
        if (list->getItemString(r, c) == text)
            return r;
    return 0;
}

} // namespace

// Builds the controls and connects their handlers. Nothing here touches the caller's view, which
// arrives with the open message and is taken up in onOpen.
w_filter::w_filter(QWidget *parent) : vr::Window(parent)
{
    setObjectName(QStringLiteral("w_filter"));
    setWindowType(vr::WindowType::Response);
    setTitle(QStringLiteral("多条件组合查询"));
    setDesignSize(2103, 956);
    setBoxes(false, false, true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    using vr::makeControl;
    const QFont songti10 = vr::windowFont(vr::Face::SongTi, 10);
    cb_reset = makeControl<vr::CommandButton>(
        this, {.name = "cb_reset", .at = {1458, 748, 251, 96}, .text = "恢复", .font = songti10, .tab = 70});
    cb_cancel = makeControl<vr::CommandButton>(
        this, {.name = "cb_cancel", .at = {1778, 748, 251, 96}, .text = "取消", .font = songti10, .tab = 60});
    cb_ok = makeControl<vr::CommandButton>(
        this, {.name = "cb_ok", .at = {1138, 748, 251, 96}, .text = "确定", .font = songti10, .tab = 60});
    cb_del = makeControl<vr::CommandButton>(
        this, {.name = "cb_del", .at = {818, 748, 251, 96}, .text = "删除", .font = songti10, .tab = 50});
    cb_add = makeControl<vr::CommandButton>(
        this, {.name = "cb_add", .at = {498, 748, 251, 96}, .text = "增加", .font = songti10, .tab = 50});

    gb_1 = makeControl<vr::GroupBox>(
        this, {.name = "gb_1", .at = {27, 8, 2030, 724}, .font = vr::windowFont(vr::Face::SongTi, 9), .tab = 60});

    dw_filter = makeControl<vr::DataView>(this, {.name = "dw_filter", .at = {59, 60, 1961, 648}, .tab = 10});
    dw_filter->setDataObject(QStringLiteral("d_filter"));
    dw_filter->setVScrollBar(true);
    dw_filter->setFrameStyle(QFrame::NoFrame);
    // The group box covers the same area, so the grid has to lie above it.
    dw_filter->raise();

    cb_ok->on(QStringLiteral("clicked"), [this] { ok(); });
    cb_reset->on(QStringLiteral("clicked"), [this] { reset(); });
    // Also the common way out for ok and reset, which trigger this click once is_filter and
    // is_filterlabel hold their results.
    cb_cancel->on(QStringLiteral("clicked"), [this] { closeWithReturn(is_filterlabel); });
    cb_del->on(QStringLiteral("clicked"), [this] { del(); });
    cb_add->on(QStringLiteral("clicked"), [this] { add(); });
    dw_filter->onRowFocusChanged = [this](long currentrow) { return rowFocusChanged(currentrow); };
    dw_filter->onItemChanged = [this](long row, const vr::DwObject &dwo, const QString &data) {
        return itemChanged(row, dwo, data);
    };
}

w_filter::~w_filter() = default;

void w_filter::setVisible(bool visible)
{
    // Centred before it first shows, so that it never shows elsewhere.
    if (visible && !m_placed) {
        // Set once, so hiding and showing the window again leaves it where the user moved it.
        m_placed = true;
        place();
    }
    vr::Window::setVisible(visible);
}

void w_filter::place()
{
    // Position in design units, used when the environment cannot be read.
    int x = 617;
    int y = 476;
    vr::Environment le_env;
    if (vr::getEnvironment(le_env) == 1) {
        // Half of the space left over: on a screen 4103 units wide, the 2103 wide window starts at
        // 1000.
        x = static_cast<int>((vr::Units::fromPixelsX(le_env.screenWidth) - designWidth()) * 0.5);
        y = static_cast<int>((vr::Units::fromPixelsY(le_env.screenHeight) - designHeight()) * 0.5);
    }
    move(vr::Units::toPixelsX(x), vr::Units::toPixelsY(y));
}

void w_filter::onOpen()
{
    // Null when the parameter is missing or is no DataView. The dialog then still opens, and the
    // later steps test for it.
    idw_befilter = qobject_cast<vr::DataView *>(vr::message().powerObjectParm.data());
    if (idw_befilter) {
        // Must be read before the filter is lifted below, since this is what 取消 gives back and
        // what the rows are rebuilt from. A "?" is taken as no filter.
        is_filter = idw_befilter->describe(QStringLiteral("dataview.table.filter"));
        if (is_filter == QLatin1String("?"))
            is_filter.clear();
        // From now on the caller holds all its rows, which the catalogue and
        // the value lists read, while its picture stays as it was.
        idw_befilter->setRedraw(false);
        idw_befilter->setFilter(QString());
        idw_befilter->filter();
    }

    dw_filter->setTransObject(sqlca);
    idw_collabel = dw_filter->getChild(QStringLiteral("filter_colname"));
    if (idw_collabel)
        idw_collabel->setTransObject(sqlca);
    idw_coldata = dw_filter->getChild(QStringLiteral("filter_coldata"));
    if (idw_coldata)
        idw_coldata->setTransObject(sqlca);
    dw_filter->retrieve();

    // The catalogue has to be there before the rows are restored: itemChanged looks up a column's
    // type, format and label in it.
    of_getcol();
    if (is_filter.isEmpty())
        dw_filter->insertRow(0);
    else
        of_restorefiltertodw();
}

void w_filter::onClose()
{
    applyToCaller();
}

void w_filter::applyToCaller()
{
    // The filter is handed back once; a further call changes nothing.
    if (m_applied)
        return;
    m_applied = true;
    if (!idw_befilter)
        return;
    // Redraw comes back on last, so the caller's picture changes in one go, from the old rows to
    // the newly filtered ones.
    idw_befilter->setFilter(is_filter);
    idw_befilter->filter();
    idw_befilter->setRedraw(true);
}

void w_filter::of_getcol()
{
    if (idw_befilter && idw_collabel)
        filter::appendCatalogue(*idw_befilter->store(), *idw_collabel);
}

void w_filter::of_getdata()
{
    if (!idw_collabel || idw_collabel->rowCount() < 1)
        return;
    // The column is taken from the grid's current row, so a caller must make its row current
    // first, as of_insertrow does.
    const QString col = dw_filter->getItemString(dw_filter->getRow(), QStringLiteral("filter_colname")).value_or(QString());
    const long entry = findEntry(idw_collabel, QStringLiteral("col_name"), col);
    // An unknown column leaves the value list and the catalogue's current row as they were.
    // itemChanged therefore compares names before it uses that row.
    if (entry < 1)
        return;
    // Makes the entry the catalogue's current row, which is where itemChanged reads the column's
    // type, format, label and edit style.
    idw_collabel->scrollToRow(entry);
    if (idw_befilter && idw_coldata)
        filter::fillValueList(*idw_befilter->store(), *idw_collabel, entry, *idw_coldata, sqlca);
}

long w_filter::of_buildfilterstr()
{
    // Brings text still being typed into the row before the rows are read. A refusal gives -1,
    // apart from the positive row number of an incomplete condition.
    if (dw_filter->acceptText() != 1)
        return -1;
    QList<filter::ConditionRow> rows;
    for (long r = 1; r <= dw_filter->rowCount(); ++r) {
        const auto item = [this, r](const char *column) { return dw_filter->getItemString(r, column); };
        // The order must be that of ConditionRow's fields, as they are filled by position. Blank
        // rows are passed on too, so a refused row's number is also its number in the grid.
        rows.append({item("filter_colname"), item("filter_collabel"), item("filter_coltype"), item("filter_eq"),
                     item("filter_coldata"), item("filter_colfilterdata"), item("filter_logic"),
                     item("filter_format")});
    }
    const filter::BuiltFilter built = filter::buildFilter(rows);
    // Returns before either member is changed, so a refused condition leaves the earlier filter
    // and label in place.
    if (built.refusedRow > 0)
        return built.refusedRow;
    is_filter = built.filter;
    // The label is appended, not replaced. That is why ok puts the old one back when the view
    // refuses the text: the next attempt would otherwise follow on from it.
    is_filterlabel += built.label;
    return 0;
}

void w_filter::of_restorefiltertodw()
{
    if (is_filter.isEmpty())
        return;
    // A condition that cannot be read ends the reading: the rows read
    // before it stay, and the dialog opens with them.
    //
    // Each row is filled by the item-change steps of a user's choices, but
    // the cursor is moved once, to where those steps leave it (the last
    // row's connector): passing through a value cell would fill its
    // drop-down with the whole value list, twice per row.
    m_restoring = true;
    // Goes through the conditions in text order, so the rows appear in the order buildFilter wrote
    // them.
    for (const filter::ReadCondition &condition : filter::readFilter(is_filter))
        of_insertrow(condition);
    m_restoring = false;
    if (dw_filter->rowCount() > 0)
        dw_filter->setColumn(QStringLiteral("filter_logic"));
}

void w_filter::of_insertrow(const filter::ReadCondition &condition)
{
    const long row = dw_filter->insertRow(0);
    // Makes the new row current, because of_getdata reads the column from the current row rather
    // than from an argument.
    dw_filter->scrollToRow(row);
    // The item is set before the change is triggered, as itemChanged reads the column name back
    // from the row. The column comes first because its step loads the value list that the value
    // lookup below searches.
    dw_filter->setItem(row, "filter_colname", vr::Value(condition.column));
    dw_filter->triggerItemChanged(row, QStringLiteral("filter_colname"), condition.column);
    dw_filter->setItem(row, "filter_eq", vr::Value(condition.eqLabel));
    dw_filter->triggerItemChanged(row, QStringLiteral("filter_eq"), condition.eqLabel);
    // The value list of the row's column is complete now: the value shown is
    // the entry's whose filter value this is, else the value itself.
    QString shown = condition.value;
    // A filter value 1001 whose list entry shows 可乐 is displayed as 可乐. A value the list does not
    // hold, such as one typed by hand, is displayed as itself.
    if (const long entry = findEntry(idw_coldata, QStringLiteral("col_filterdata"), condition.value); entry > 0)
        shown = idw_coldata->getItemString(entry, "col_data").value_or(QString());
    dw_filter->setItem(row, "filter_coldata", vr::Value(shown));
    dw_filter->triggerItemChanged(row, QStringLiteral("filter_coldata"), shown);
    // Set without triggering the change: the connector step on the last row would click 增加 and
    // open a blank row after every restored condition that has a connector.
    if (!condition.logic.isEmpty())
        dw_filter->setItem(row, "filter_logic", vr::Value(condition.logic));
}

void w_filter::ok()
{
    // Kept because of_buildfilterstr overwrites both members before the caller's view has accepted
    // the text.
    const QString filterBefore = is_filter;
    const QString labelBefore = is_filterlabel;
    const long refused = of_buildfilterstr();
    if (refused < 0)
        return;
    if (refused > 0) {
        incomplete(refused);
        return;
    }
    // A text the caller's view refuses is reported by the view; the dialog
    // stays open, and 取消 still gives back the filter it opened with.
    if (idw_befilter && idw_befilter->setFilter(is_filter) != 1) {
        // onClose applies whatever is_filter holds, so the refused text must not stay in it.
        is_filter = filterBefore;
        is_filterlabel = labelBefore;
        return;
    }
    cb_cancel->triggerEvent(QStringLiteral("clicked"));
}

// Tells the user the condition is incomplete and puts the cursor into the value cell of that row,
// also when the operator was what could not be used.
void w_filter::incomplete(long row)
{
    vr::messageBox(kTitle, kIncomplete);
    dw_filter->scrollToRow(row);
    dw_filter->setColumn(QStringLiteral("filter_coldata"));
    dw_filter->setFocus();
}

void w_filter::reset()
{
    dw_filter->reset();
    // Without rows the build gives an empty filter, so closing leaves the caller unfiltered.
    // Should the grid refuse its pending text, the dialog stays open.
    if (of_buildfilterstr() != 0)
        return;
    cb_cancel->triggerEvent(QStringLiteral("clicked"));
}

void w_filter::del()
{
    const long r = dw_filter->getRow();
    if (r < 1)
        return;
    dw_filter->deleteRow(r);
    dw_filter->setFocus();
}

void w_filter::add()
{
    const long r = dw_filter->getRow();
    if (r >= 1) {
        // Takes over a connector or column still being edited, so that the check below sees it.
        dw_filter->acceptText();
        // A new row needs the current one to have a column and a connector. Operator and value are
        // not checked until the filter is built.
        if (isEmpty(dw_filter->getItemString(r, "filter_colname")) || isEmpty(dw_filter->getItemString(r, "filter_logic"))) {
            vr::messageBox(kTitle, kIncomplete);
            dw_filter->setFocus();
            return;
        }
    }
    dw_filter->insertRow(0);
    // Row 0 means append, so the new row is the last one.
    dw_filter->scrollToRow(dw_filter->rowCount());
    dw_filter->setColumn(QStringLiteral("filter_colname"));
    dw_filter->setFocus();
}

// The grid's rows share one value drop-down, so it is refilled for the column of whichever row
// becomes current. 删除 is enabled while there is a current row.
long w_filter::rowFocusChanged(long currentrow)
{
    cb_del->setEnabled(currentrow >= 1);
    if (currentrow >= 1) {
        if (isEmpty(dw_filter->getItemString(currentrow, "filter_colname"))) {
            // Without a column there is nothing to offer, and the values of the row left behind
            // must not remain in the list.
            if (idw_coldata)
                idw_coldata->reset();
        } else {
            of_getdata();
        }
    }
    return 0;
}

long w_filter::itemChanged(long row, const vr::DwObject &dwo, const QString &data)
{
    // Stores the edited text first, since the steps below read the row's items and not just data.
    dw_filter->acceptText();
    if (dwo.name == QLatin1String("filter_logic")) {
        // A connector on the last row opens the next one.
        if (row == dw_filter->rowCount())
            cb_add->triggerEvent(QStringLiteral("clicked"));
    } else if (dwo.name == QLatin1String("filter_colname")) {
        // Must run first: it refills the value list and moves the catalogue to the column's entry,
        // and the lines below use both.
        of_getdata();
        moveTo(QStringLiteral("filter_eq"));
        const long entry = idw_collabel ? idw_collabel->getRow() : 0;
        // The name check matters when the column is not in the catalogue: its current row is then
        // still that of some earlier column.
        const bool found = entry > 0 && idw_collabel->getItemString(entry, "col_name") == dw_filter->getItemString(row, "filter_colname");
        const auto fromEntry = [&](const char *column) {
            return found ? vr::Value(idw_collabel->getItemString(entry, column).value_or(QString())) : vr::Value();
        };
        // These three items feed buildFilter: type and format choose the form of the condition,
        // the label goes into the readable text. For an unknown column they become unset, so
        // nothing of the former column lingers.
        dw_filter->setItem(row, "filter_coltype", fromEntry("col_type"));
        dw_filter->setItem(row, "filter_format", fromEntry("col_editformat"));
        dw_filter->setItem(row, "filter_collabel", fromEntry("col_label"));
        if (found) {
            const QString type = idw_collabel->getItemString(entry, "col_type").value_or(QString());
            const QString style = idw_collabel->getItemString(entry, "col_editstyle").value_or(QString());
            // A "char(50)" column with a plain edit gets the like operators. The same type with a
            // "dddw" or "ddlb" style gets the six comparisons, since its value is picked from a
            // list.
            const bool textEdit = type.left(4) == QLatin1String("char") && style != QLatin1String("dddw")
                               && style != QLatin1String("ddlb");
            dw_filter->modify(textEdit ? kNineOperators : kSixOperators);
        }
        // A value chosen for the column before belongs to that column's list:
        // its filter value is looked up again in the new one.
        if (const auto shown = dw_filter->getItemString(row, "filter_coldata"))
            setFilterValue(row, *shown);
    } else if (dwo.name == QLatin1String("filter_eq")) {
        moveTo(QStringLiteral("filter_coldata"));
    } else if (dwo.name == QLatin1String("filter_coldata")) {
        setFilterValue(row, data);
        // Follows setFilterValue, so the row already has its filter value when the cursor reaches
        // the connector.
        moveTo(QStringLiteral("filter_logic"));
    }
    return 0;
}

void w_filter::moveTo(const QString &column)
{
    if (!m_restoring)
        dw_filter->setColumn(column);
}

void w_filter::setFilterValue(long row, const QString &shown)
{
    // Text that is not in the list is its own filter value, which lets a user type a value no row
    // shows. For a listed 可乐 with the code 1001, the stored value is 1001.
    QString value = shown;
    if (const long entry = findEntry(idw_coldata, QStringLiteral("col_data"), shown); entry > 0)
        value = idw_coldata->getItemString(entry, "col_filterdata").value_or(QString());
    dw_filter->setItem(row, "filter_colfilterdata", vr::Value(value));
}
