// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/menus/MenuObject.h"

#include <QPointer>
#include <QStringList>

#include <QToolBar>
namespace vr {
class FrameWindow;
class Window;
} // namespace vr

// The frame's menu objects are the run-time library's.
using MenuObject = vr::MenuObject;

// The frame's main menu: five bar items (m_人员管理, m_商品管理, m_进货管理,
// m_销售管理, m_查询系统) dropping down eleven items, each item opening one
// work window as a sheet of the frame; seven items carry a toolbar picture
// and are the buttons of the frame's toolbar, in menu order. The tree, the
// pictures and the window each item opens are declared once, in the table
// of m_menu.cpp; the window classes themselves come from the subsystems
// that declare their menu windows.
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

    // Puts the menu on `frame`: the bar items into its menu bar (the frame's
    // native menu bar, whose menu object this is from then on) and the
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
    // The items that carry a toolbar picture (the toolbar's buttons), in
    // menu order.
    static QStringList pictureItemNames();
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
