// SPDX-License-Identifier: MIT
#include "reports/w_profit_count_graph.h"

#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/StaticText.h"
#include "runtime/value/Value.h"

namespace {
// Shows the profit of one chosen year as a graph. The constructor builds the controls and connects
// the buttons, onOpen() ties dw_1 to the database and names its sort order, and count() turns the
// year into two dates, retrieves and sorts. onOpen() has to come before the first count, as the
// retrieve reads through the transaction set there.
const QString kTitle = QStringLiteral("提示");
}

w_profit_count_graph::w_profit_count_graph(QWidget *parent) : vr::Window(parent)
{
    setObjectName(QStringLiteral("w_profit_count_graph"));
    setTitle(QStringLiteral("图表利润"));
    setDesignSize(3063, 1792);
    setBoxes(false, false, true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    using vr::makeControl;
    const QFont songti9 = vr::windowFont(vr::Face::SongTi, 9);
    cb_2 = makeControl<vr::CommandButton>(
        this, {.name = "cb_2", .at = {1211, 52, 347, 84}, .text = "退出", .font = songti9, .tab = 20});
    cb_1 = makeControl<vr::CommandButton>(
        this, {.name = "cb_1", .at = {864, 52, 347, 84}, .text = "统计", .font = songti9, .tab = 20});
    st_1 = makeControl<vr::StaticText>(
        this, {.name = "st_1", .at = {64, 68, 233, 68}, .text = "年份统计", .font = songti9});
    // The list's closed height; 400 units is its height dropped down.
    ddlb_1 = makeControl<vr::DropDownListBox>(
        this, {.name = "ddlb_1", .at = {320, 56, 480, 84}, .font = songti9, .tab = 10});
    st_1->labelFor(ddlb_1);
    dw_1 = makeControl<vr::DataView>(this, {.name = "dw_1", .at = {18, 208, 2999, 1488}, .font = songti9, .tab = 10});
    dw_1->setDataObject(QStringLiteral("dw_profit_count"));
    dw_1->setHScrollBar(true);
    dw_1->setVScrollBar(true);
    dw_1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    gb_1 = makeControl<vr::GroupBox>(this, {.name = "gb_1", .at = {18, 0, 1609, 188}, .font = songti9, .tab = 10});
    // Serves as a frame only: disabled, it takes neither focus nor clicks.
    gb_1->setEnabled(false);

    // constructor of ddlb_1: the years 2010 to 2031, none chosen.
    for (int i = 2009; i <= 2030; ++i)
        ddlb_1->addItem(QString::number(i + 1));

    cb_1->on(QStringLiteral("clicked"), [this] { count(); });
    cb_2->on(QStringLiteral("clicked"), [this] { closeWindow(); });
}

void w_profit_count_graph::onOpen()
{
    // The transaction object has to be set before count() can retrieve.
    dw_1->setTransObject(sqlca);
    // The statement gives the months in no particular order; the graph
    // shows them as the year runs.
    dw_1->store()->setSort(QStringLiteral("月份 A"));
}

void w_profit_count_graph::count()
{
    const QString year = ddlb_1->text();
    // No year is chosen at start, so the text can be empty; returning here keeps the graph shown
    // as it was.
    if (year.isEmpty()) {
        vr::messageBox(kTitle, QStringLiteral("请选择要统计的年份"));
        return;
    }
    // Gives an empty Value when the text is not a date, so the optional is never read without a
    // value.
    const auto dateOf = [](const QString &text) {
        const auto d = vr::parseDate(text);
        return d ? vr::Value(*d) : vr::Value();
    };
    const vr::Value ks = dateOf(year + QStringLiteral("-01-01"));
    // Choosing 2024 gives 2024-01-01 and 2024-12-31, passed to the retrieve in that order.
    const vr::Value js = dateOf(year + QStringLiteral("-12-31"));
    // One drawing of the graph, with the months in order.
    dw_1->setRedraw(false);
    // The result is told apart three ways: above 0 there are rows to sort, 0 brings the message
    // below, and a negative one means the read failed.
    const long row = dw_1->retrieve(QList<vr::Value>{ks, js});
    // Applies the order named in onOpen() to the rows just read, while drawing is still off.
    if (row > 0)
        dw_1->store()->sort();
    // Reached whatever the retrieve returned, and placed before the message so that the view is
    // drawing again while the box is open.
    dw_1->setRedraw(true);
    // A failed read has been reported by the view itself.
    if (row == 0)
        vr::messageBox(kTitle, QStringLiteral("指定年份没有统计数据"));
}
