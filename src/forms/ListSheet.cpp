// SPDX-License-Identifier: MIT
#include "forms/ListSheet.h"

#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/Events.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/StaticText.h"

#include <QPalette>
#include <utility>

namespace forms {

// Builds the window from `design`: the four buttons, the grid dw_1 and its group box, plus a query
// row when the design lists query items. No rows are read here, because the grid has no
// transaction until onOpen() binds one. The click handlers are attached last, once the controls
// they use exist.
ListSheet::ListSheet(const Design &design, QWidget *parent) : vr::Window(parent)
{
    setObjectName(QString::fromLatin1(design.name));
    setTitle(QString::fromUtf8(design.title));
    // Only the width varies between designs. The fixed height has to hold the grid below: it
    // starts at 228 and is 1912 high, so it ends at 2140 and leaves 108 units under it.
    setDesignSize(design.width, 2248);
    setBoxes(false, false, true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    using vr::makeControl;
    const QFont songti9 = vr::windowFont(vr::Face::SongTi, 9);
    const int y = design.buttonsY;
    cb_4 = makeControl<vr::CommandButton>(
        this, {.name = "cb_4", .at = {design.showAllX, y, 279, 84}, .text = "显示全部", .font = songti9, .tab = 30});
    cb_3 = makeControl<vr::CommandButton>(
        this, {.name = "cb_3", .at = {design.quitX, y, 279, 84}, .text = "退出", .font = songti9, .tab = 30});
    cb_2 = makeControl<vr::CommandButton>(
        this, {.name = "cb_2", .at = {design.refreshX, y, 279, 84}, .text = "刷新", .font = songti9, .tab = 30});
    cb_1 = makeControl<vr::CommandButton>(
        this, {.name = "cb_1", .at = {design.queryX, y, 279, 84}, .text = "查询", .font = songti9, .tab = 10});
    // Without query items neither the text field nor the list is made, so code using sle_1 or
    // ddlb_1 must allow for their absence. The same test makes first() valid further down: a list
    // box exists only when there is at least one item to choose.
    if (!design.queryItems.isEmpty()) {
        sle_1 = makeControl<vr::SingleLineEdit>(
            this, {.name = "sle_1", .at = {1083, 76, 718, 84}, .font = songti9, .tab = 20});
        sle_1->setBorder(true);
        st_2 = makeControl<vr::StaticText>(
            this, {.name = "st_2", .at = {837, 92, 233, 48}, .text = "查询内容", .font = songti9});
        st_2->labelFor(sle_1);
        st_1 = makeControl<vr::StaticText>(
            this, {.name = "st_1", .at = {82, 88, 192, 48}, .text = "查询项", .font = songti9});
        // The list's closed height; 496 units is its height dropped down.
        ddlb_1 = makeControl<vr::DropDownListBox>(
            this, {.name = "ddlb_1", .at = {288, 72, 480, 84}, .font = songti9, .tab = 10});
        for (const QString &item : design.queryItems)
            ddlb_1->addItem(item);
        st_1->labelFor(ddlb_1);
    }
    dw_1 = makeControl<vr::DataView>(
        this, {.name = "dw_1", .at = {23, 228, design.gridWidth, 1912}, .font = songti9, .tab = 10});
    dw_1->setDataObject(QString::fromLatin1(design.dataObject));
    dw_1->setHScrollBar(true);
    dw_1->setVScrollBar(true);
    dw_1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    gb_1 = makeControl<vr::GroupBox>(this, {.name = "gb_1", .at = design.groupBox, .font = songti9, .tab = 10});
    gb_1->setEnabled(false);

    // constructor of ddlb_1: the first item is chosen.
    if (ddlb_1)
        ddlb_1->setText(design.queryItems.first());

    cb_1->on(QStringLiteral("clicked"), [this] { query(); });
    // Reads the rows again and leaves the grid's filter setting alone, unlike showAll().
    cb_2->on(QStringLiteral("clicked"), [this] { dw_1->retrieve(); });
    cb_4->on(QStringLiteral("clicked"), [this] { showAll(); });
    cb_3->on(QStringLiteral("clicked"), [this] { closeWindow(); });
    // Rows count from 1, so a lower number names no row and opens no card.
    dw_1->onDoubleClicked = [this](int, int, long row, const vr::DwObject &) {
        if (row > 0)
            openCardOfRow(row);
        return 0L;
    };
}

// The transaction must be bound before the first retrieve, which reads through it.
void ListSheet::onOpen()
{
    dw_1->setTransObject(sqlca);
    dw_1->retrieve();
    // The frame activates a sheet right after opening it: those rows were
    // read a moment ago, and a list of many rows would be read twice.
    m_justRead = true;
    // Posted, so that the flag outlasts the activation that comes with opening. If no activation
    // comes, the flag is still cleared and cannot swallow a later one.
    vr::post(this, [this] { m_justRead = false; });
}

// Reads the list again whenever the sheet becomes active, so that it shows changes made elsewhere.
// The exchange tests and clears the flag in one step, so one opening skips at most one read.
void ListSheet::onActivate()
{
    if (std::exchange(m_justRead, false))
        return;
    dw_1->retrieve();
}

void ListSheet::showAll()
{
    dw_1->retrieve();
    // Setting the condition does not by itself change the rows shown; filter() then applies it.
    dw_1->setFilter(QString());
    dw_1->filter();
}

} // namespace forms
