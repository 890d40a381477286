// SPDX-License-Identifier: MIT
#include "forms/ListSheet.h"

#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/Events.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/StaticText.h"
#include "runtime/ui/Units.h"

#include <QPalette>
#include <utility>

namespace forms {

namespace {

template <class W>
W *make(QWidget *parent, const char *name, int x, int y, int w, int h, int tab)
{
    auto *c = new W;
    c->setParent(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setFont(vr::makeFont(QStringLiteral("宋体"), 9, 400, vr::Charset::GB2312));
    vr::place(c, x, y, w, h);
    c->setTabIndex(tab);
    return c;
}

vr::CommandButton *button(QWidget *parent, const char *name, const char *text, int x, int y, int tab)
{
    auto *b = make<vr::CommandButton>(parent, name, x, y, 279, 84, tab);
    b->setText(QString::fromUtf8(text));
    return b;
}

} // namespace

ListSheet::ListSheet(const Design &design, QWidget *parent) : vr::Window(parent)
{
    setObjectName(QString::fromLatin1(design.name));
    setTitle(QString::fromUtf8(design.title));
    setDesignSize(design.width, 2248);
    setBoxes(false, false, true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    cb_4 = button(this, "cb_4", "显示全部", design.showAllX, design.buttonsY, 30);
    cb_3 = button(this, "cb_3", "退出", design.quitX, design.buttonsY, 30);
    cb_2 = button(this, "cb_2", "刷新", design.refreshX, design.buttonsY, 30);
    cb_1 = button(this, "cb_1", "查询", design.queryX, design.buttonsY, 10);
    if (!design.queryItems.isEmpty()) {
        sle_1 = make<vr::SingleLineEdit>(this, "sle_1", 1083, 76, 718, 84, 20);
        sle_1->setBorder(true);
        st_2 = make<vr::StaticText>(this, "st_2", 837, 92, 233, 48, 0);
        st_2->setText(QStringLiteral("查询内容"));
        st_2->labelFor(sle_1);
        st_1 = make<vr::StaticText>(this, "st_1", 82, 88, 192, 48, 0);
        st_1->setText(QStringLiteral("查询项"));
        // The list's closed height; 496 units is its height dropped down.
        ddlb_1 = make<vr::DropDownListBox>(this, "ddlb_1", 288, 72, 480, 84, 10);
        for (const QString &item : design.queryItems)
            ddlb_1->addItem(item);
        st_1->labelFor(ddlb_1);
    }
    dw_1 = make<vr::DataView>(this, "dw_1", 23, 228, design.gridWidth, 1912, 10);
    dw_1->setDataObject(QString::fromLatin1(design.dataObject));
    dw_1->setHScrollBar(true);
    dw_1->setVScrollBar(true);
    dw_1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    const QRect g = design.groupBox;
    gb_1 = make<vr::GroupBox>(this, "gb_1", g.x(), g.y(), g.width(), g.height(), 10);
    gb_1->setEnabled(false);

    // constructor of ddlb_1: the first item is chosen.
    if (ddlb_1)
        ddlb_1->setText(design.queryItems.first());

    cb_1->on(QStringLiteral("clicked"), [this] { query(); });
    cb_2->on(QStringLiteral("clicked"), [this] { dw_1->retrieve(); });
    cb_4->on(QStringLiteral("clicked"), [this] { showAll(); });
    cb_3->on(QStringLiteral("clicked"), [this] { closeWindow(); });
    dw_1->onDoubleClicked = [this](int, int, long row, const vr::DwObject &) {
        if (row > 0)
            openCardOfRow(row);
        return 0L;
    };
}

void ListSheet::onOpen()
{
    dw_1->setTransObject(sqlca);
    dw_1->retrieve();
    // The frame activates a sheet right after opening it: those rows were
    // read a moment ago, and a list of many rows would be read twice.
    m_justRead = true;
    vr::post(this, [this] { m_justRead = false; });
}

void ListSheet::onActivate()
{
    if (std::exchange(m_justRead, false))
        return;
    dw_1->retrieve();
}

void ListSheet::showAll()
{
    dw_1->retrieve();
    dw_1->setFilter(QString());
    dw_1->filter();
}

} // namespace forms
