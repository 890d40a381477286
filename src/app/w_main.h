// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/FrameWindow.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

class m_menu;
class w_back;
namespace vr {
class DataView;
}

// The frame window: an MDI frame, opened maximised, inside which every piece
// of work opens as a sheet. It carries the main menu m_menu with its toolbar,
// the MDI client mdi_1 and the status bar dw_bar (d_cm_status_bar) along its
// bottom edge, and the background sheet w_back behind the work sheets.
//
// Coordinates: the frame places mdi_1 and dw_bar in layout units of its
// client area, the area below the menu bar, whose top kToolbarStrip units
// the toolbar covers; the work area (workspaceX/Y/Width/Height, W x H) is
// the part below the toolbar. mdi_1Geometry() and dw_barGeometry() give what
// the layout set, in those units.
//
// The frame has a system menu of its own (Alt+Space): restore, move, size,
// minimise, maximise and close.
//
// open: uf_open(); the renderer's menustyle, menubkstyle, color_end,
// color_start, then of_registerwindow(this); setmicrohelp(gs_unit, gs_user,
// ""); the background sheet, once, over the work area at 0, 0; the role
// rule; then the layout, as a resize would run it.
//
// Role rule (an access control, so it fails closed): "管理员" keeps
// everything; "销售员" and the stock keeper ("库存员", also "库管员", the text
// the staff card stores) lose the bar items and items of their rows; any
// other text, the empty text or no value loses every bar item and every
// item with a toolbar button, so that nothing is usable. The comparison is
// exact. Only `enabled` is touched, and never set back to true.
class w_main : public vr::FrameWindow {
    Q_OBJECT
public:
    explicit w_main(QWidget *parent = nullptr);
    ~w_main() override;

    // "Velmora－－－－－－－www.velmora.example演示"
    static QString frameTitle();

    // The frame's shared reference: the open frame, or nullptr.
    static w_main *sharedReference();
    // The background sheet's shared reference: open, or nullptr.
    static w_back *backSheet();

    // The layout's strip above the MDI client, for the toolbar.
    static constexpr int kToolbarStrip = 110;
    // The status bar's designed height.
    static constexpr int kBarHeight = 92;

    // Controls, in the order of creation (after the menu object).
    QMdiArea *mdi_1() const { return mdiArea(); }
    vr::DataView *dw_bar = nullptr;
    // The menu object (the shared reference m_menu).
    m_menu *menuid() const { return m_menuObject.get(); }

    // Sets the six display defaults: gi_menustyle 2, gi_menubkstyle 2,
    // gi_lht 1, gs_unit "", gs_user "系统员", gs_back_pic "image/backpic.jpg".
    void uf_open();
    // Writes the status bar: a unit or message that is not empty (a null
    // text or nothing but spaces is empty) is shown as given; a user that is
    // not empty shows gs_user_name, never the argument; sys_date becomes
    // now. Returns 1.
    int setmicrohelp(const QString &a_str_unit, const QString &a_str_user, const QString &a_str_mess);

    // The menu messages of the frame's native menus (its menu bar's popups
    // and its system menu), handed to the renderer: ue_initmenu registers
    // the menu about to open (the menu bar's handle for a drop-down menu,
    // else the system menu's) and gives the system menu's items "paste" and
    // "copy", where there are such, their icons; the other two pass the
    // address of the native measure or draw record. Each returns the message
    // object's result value, 0 without a message object.
    long ue_initmenu(quint32 hmenu);
    long ue_measureitem(quint32 childid, qintptr measureitemstruct);
    long ue_drawmenuitem(quint32 childid, qintptr drawitemstruct);
    // The frame's own declaration of the system's call for a window's
    // system menu.
    static qint32 getsystemmenu(qint32 hwnd, bool brevert);

    // The member names that the role rule disables for `popedom` (a null
    // text for no value): bar items first, then items, each in table order.
    struct RoleRow {
        QStringList barItems;
        QStringList items;
    };
    static RoleRow roleRow(const QString &popedom);

    // What the last layout set, in layout units of the client area.
    QRect mdi_1Geometry() const { return m_mdiGeometry; }
    QRect dw_barGeometry() const { return m_barGeometry; }

protected:
    void onOpen() override;
    void onResize(int widthUnits, int heightUnits) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyRoleRule();
    void layoutWorkArea();
    // Places a control of the frame at client-area units.
    void placeInClient(QWidget *widget, const QRect &units);

    std::unique_ptr<m_menu> m_menuObject;
    QRect m_mdiGeometry;
    QRect m_barGeometry;
};
