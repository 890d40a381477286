// SPDX-License-Identifier: MIT
#pragma once

#include "app/MenuObject.h"

#include <QPointer>
#include <QStringList>

#include <QToolBar>
namespace vr {
class FrameWindow;
class Window;
} // namespace vr

// The frame's main menu: five bar items dropping down eleven items, each item
// opening one work window as a sheet of the frame; seven items carry a
// toolbar picture and are the buttons of the frame's toolbar, in menu order.
//
//   m_人员管理   m_人员信息 (w_employee), m_人员信息管理 (w_employee_manage, "Custom026!")
//   m_商品管理   m_商品信息 (w_produce), m_商品信息管理 (w_produce_manage, "CreateRuntime!")
//   m_进货管理   m_进货信息 (w_purchase), m_进货信息管理 (w_purchase_manage, "Insert!")
//   m_销售管理   m_销售信息 (w_sale), m_销售信息管理 (w_sale_manage, "Inherit!")
//   m_查询系统   m_利润统计分析 (w_profit_count, "Custom048!"),
//                m_利润图表分析 (w_profit_count_graph, "Custom073!"),
//                m_库存查询 (w_stock, "ViewPainter!")
//
// Choosing an item opens its window as a new sheet, without a parameter, at
// its designed size and cascaded, through the one shared reference of its
// window class; while a sheet of that window is open, choosing the item
// again brings that sheet to the front instead of opening a second one. An
// item whose window is not part of the program opens nothing. The menu makes
// no role check of its own: the items' enabled flags are the only gate.
class m_menu : public MenuObject {
    Q_OBJECT
public:
    m_menu();
    ~m_menu() override;

    // Puts the menu on `frame`: the bar items into its menu bar and the
    // toolbar ("toolbar", at the top, `stripHeight` pixels high) with the
    // seven pictured items in menu order. The items open their windows in
    // `frame` from then on.
    void attach(vr::FrameWindow *frame, int stripHeight);
    QToolBar *toolbar() const { return m_toolbar; }

    // The window class that an item opens ("w_employee"); empty for a bar
    // item or an unknown name.
    static QString windowClassOf(const QString &itemName);
    // The member names of the bar items and of the items, in menu order.
    static QStringList barItemNames();
    static QStringList itemNames();
    // True when the program has the window class (it can be opened).
    static bool hasWindowClass(const QString &windowClass);

    // The shared reference of a window class: its open sheet, or nullptr.
    static vr::Window *sharedReference(const QString &windowClass);

    // What an item's clicked does (see above); the sheet opened or brought
    // to the front, nullptr when nothing was opened.
    vr::Window *openItemWindow(const QString &itemName);

private:
    QPointer<vr::FrameWindow> m_frame;
    QPointer<QToolBar> m_toolbar;
};
