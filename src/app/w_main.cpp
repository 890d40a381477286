// SPDX-License-Identifier: MIT
#include "app/w_main.h"

#include "app/StatusBar.h"
#include "globals/globals.h"
#include "runtime/ui/Message.h"
#include "app/m_menu.h"
#include "app/w_back.h"
#include "menudraw/nvo_supermenu_class.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/menus/NativeMenu.h"
#include "runtime/menus/SystemMenu.h"
#include "runtime/ui/Pictures.h"
#include "runtime/ui/Units.h"
#include "runtime/ui/stock/StockPictures.h"
#include "runtime/value/Text.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QMdiArea>
#include <QPointer>

namespace {

QPointer<w_main> g_main;
QPointer<w_back> g_back;

constexpr qint32 rgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}

bool isEmptyArgument(const QString &s)
{
    return s.isNull() || vr::trimBlanks(s).isEmpty();
}

} // namespace

QString w_main::frameTitle()
{
    return QStringLiteral("Velmora") + QStringLiteral("－－－－－－－") + QStringLiteral("www.velmora.example")
        + QStringLiteral("演示");
}

w_main *w_main::sharedReference()
{
    return g_main.data();
}

w_back *w_main::backSheet()
{
    return (g_back && g_back->isOpen()) ? g_back.data() : nullptr;
}

w_main::w_main(QWidget *parent) : vr::FrameWindow(parent)
{
    setObjectName(QStringLiteral("w_main"));
    setTitle(frameTitle());
    setDesignSize(3310, 2228);
    setResizable(true);
    setCentered(true);
    setBoxes(true, true);
    setOpenMaximized(true);
    vr::registerStockPictures();
    setWindowIcon(QIcon(vr::stockPicture(QStringLiteral("CreateLibrary5!"))));

    // The menu object first, then mdi_1 (the frame's MDI area), then dw_bar.
    m_menuObject = std::make_unique<m_menu>();
    m_menuObject->attach(this, vr::Units::toPixelsY(kToolbarStrip));
    vr::menus::installSystemMenu(this);
    // The event mapping of the menu messages.
    vr::menus::setMessageHandler(this, [this](vr::menus::MenuMessage m, quint32 wparam, qintptr lparam) -> long {
        switch (m) {
        case vr::menus::MenuMessage::InitMenu:
            return ue_initmenu(wparam);
        case vr::menus::MenuMessage::MeasureItem:
            return ue_measureitem(wparam, lparam);
        case vr::menus::MenuMessage::DrawItem:
            return ue_drawmenuitem(wparam, lparam);
        }
        return 0;
    });

    setMdiAutoFill(false);
    mdi_1()->setBackground(palette().color(QPalette::Dark));

    dw_bar = new vr::DataView(workspace());
    dw_bar->setObjectName(QStringLiteral("dw_bar"));
    dw_bar->setAccessibleName(QStringLiteral("状态栏"));
    dw_bar->setFrameShape(QFrame::NoFrame);
    dw_bar->setTabIndex(10);
    dw_bar->setDataObject(QStringLiteral("d_cm_status_bar"));
    placeInClient(dw_bar, QRect(32, 1092, 1701, kBarHeight));

    g_main = this;
}

w_main::~w_main()
{
    // The menu object goes first, then mdi_1 and dw_bar with the frame.
    m_menuObject.reset();
}

void w_main::uf_open()
{
    gi_menustyle = 2;
    gi_menubkstyle = 2;
    gi_lht = 1;
    gs_unit = QStringLiteral("");
    gs_user = QStringLiteral("系统员");
    gs_back_pic = QStringLiteral("image/backpic.jpg");
}

int w_main::setmicrohelp(const QString &a_str_unit, const QString &a_str_user, const QString &a_str_mess)
{
    if (!isEmptyArgument(a_str_unit))
        statusBarSetText(*dw_bar, QStringLiteral("st_unitname"), a_str_unit);
    if (!isEmptyArgument(a_str_user))
        statusBarSetText(*dw_bar, QStringLiteral("st_user"), gs_user_name);
    if (!isEmptyArgument(a_str_mess))
        statusBarSetText(*dw_bar, QStringLiteral("st_mess"), a_str_mess);
    dw_bar->setItem(1, QStringLiteral("sys_date"), vr::Value(QDateTime::currentDateTime()));
    return 1;
}

qint32 w_main::getsystemmenu(qint32 hwnd, bool brevert)
{
    return static_cast<qint32>(vr::menus::GetSystemMenu(hwnd, brevert));
}

namespace {

// The ending the run time's events share: the message object's result value.
long eventResult()
{
    return vr::message().returnValue;
}

} // namespace

long w_main::ue_initmenu(quint32 hmenu)
{
    if (!inv_supermenu)
        return eventResult();
    const auto menuHandle = static_cast<qint32>(hmenu);
    const auto handle = static_cast<qint32>(vr::menus::windowHandle(this));
    if (menuHandle == inv_supermenu->getmenu(handle)) {
        // The menu bar is opening: its drop-down menus, with the active
        // sheet's system menu as the one to pass over.
        bool lb_menu = false;
        if (vr::Window *sheet = activeSheet()) {
            lb_menu = true;
            const auto sheetHandle = static_cast<qint32>(vr::menus::windowHandle(sheet));
            MenuObject *own = MenuObject::ofWindow(sheet);
            inv_supermenu->of_registermenu(own ? own : menuid(), 0, menuHandle, getsystemmenu(sheetHandle, false));
        }
        if (!lb_menu)
            inv_supermenu->of_registermenu(menuid(), 0, menuHandle, getsystemmenu(handle, false));
    } else {
        inv_supermenu->of_registermenu(1, menuHandle, nvo_supermenu_class::getsystemmenu(handle, false));
        inv_supermenu->of_setmenuicon(QStringLiteral("BYNAME"), QStringLiteral("paste"), QStringLiteral("打开.ICO"));
        inv_supermenu->of_setmenuicon(QStringLiteral("BYNAME"), QStringLiteral("copy"), QStringLiteral("sort!"));
    }
    return eventResult();
}

long w_main::ue_measureitem(quint32 childid, qintptr measureitemstruct)
{
    if (inv_supermenu)
        inv_supermenu->of_measureitem(childid, measureitemstruct);
    return eventResult();
}

long w_main::ue_drawmenuitem(quint32 childid, qintptr drawitemstruct)
{
    if (inv_supermenu)
        inv_supermenu->of_drawitem(childid, drawitemstruct);
    return eventResult();
}

w_main::RoleRow w_main::roleRow(const QString &popedom)
{
    static const QStringList kAllBarItems = m_menu::barItemNames();
    // Every item with a toolbar button, as the menu declares them.
    static const QStringList kPictured = m_menu::pictureItemNames();
    if (popedom == QStringLiteral("管理员"))
        return {};
    if (popedom == QStringLiteral("销售员"))
        return {{QStringLiteral("m_人员管理"), QStringLiteral("m_商品管理"), QStringLiteral("m_进货管理"),
                 QStringLiteral("m_查询系统")},
                {QStringLiteral("m_人员信息管理"), QStringLiteral("m_商品信息管理"), QStringLiteral("m_进货信息管理"),
                 QStringLiteral("m_利润统计分析"), QStringLiteral("m_利润图表分析"), QStringLiteral("m_库存查询")}};
    // The stock keeper: the frame has always tested "库存员", the staff card
    // stores "库管员"; both are the same role.
    if (popedom == QStringLiteral("库存员") || popedom == QStringLiteral("库管员"))
        return {{QStringLiteral("m_人员管理"), QStringLiteral("m_商品管理"), QStringLiteral("m_销售管理"),
                 QStringLiteral("m_查询系统")},
                {QStringLiteral("m_人员信息管理"), QStringLiteral("m_商品信息管理"), QStringLiteral("m_销售信息管理"),
                 QStringLiteral("m_利润统计分析"), QStringLiteral("m_利润图表分析"), QStringLiteral("m_库存查询")}};
    // An unknown role, the empty text or none: nothing is usable. The four
    // plain list items have no toolbar button and stay under their disabled
    // bar items.
    return {kAllBarItems, kPictured};
}

void w_main::applyRoleRule()
{
    const RoleRow row = roleRow(gs_popedom);
    for (const QString &name : row.barItems)
        if (MenuObject *bar = m_menuObject->member(name))
            bar->setEnabled(false);
    for (const QString &name : row.items)
        if (MenuObject *item = m_menuObject->find(name))
            item->setEnabled(false);
}

void w_main::onOpen()
{
    uf_open();
    inv_supermenu->menustyle = gi_menustyle;
    inv_supermenu->menubkstyle = gi_menubkstyle;
    inv_supermenu->color_end = rgb(255, 255, 255);
    inv_supermenu->color_start = rgb(0, 0, 255);
    inv_supermenu->of_registerwindow(this);

    setmicrohelp(gs_unit, gs_user, QString());

    if (!backSheet()) {
        g_back = qobject_cast<w_back *>(openSheet(new w_back, vr::SheetArrangement::Layered));
        if (g_back) {
            moveSheet(g_back, 0, 0);
        }
    }

    applyRoleRule();

    // The frame was shown (maximised) before its open ran: lay it out now,
    // as the resize of that first showing would have.
    layoutWorkArea();
}

void w_main::onResize(int, int)
{
    layoutWorkArea();
}

bool w_main::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = vr::FrameWindow::eventFilter(watched, event);
    // The work area also changes without the frame changing size (the menu
    // bar and the toolbar settle their heights later): lay out again then.
    if (watched == workspace() && event->type() == QEvent::Resize && isOpen())
        layoutWorkArea();
    return handled;
}

void w_main::placeInClient(QWidget *widget, const QRect &units)
{
    // The work area begins below the toolbar strip and workspaceX() units
    // from the frame's left edge; the controls live in the work area.
    vr::place(widget, units.x() - workspaceX(), units.y() - kToolbarStrip, units.width(), units.height());
}

void w_main::layoutWorkArea()
{
    const int W = workspaceWidth();
    const int H = workspaceHeight();
    setUpdatesEnabled(false);

    m_mdiGeometry = QRect(workspaceX(), kToolbarStrip, W, H - kBarHeight);
    placeInClient(mdi_1(), m_mdiGeometry);
    m_barGeometry = QRect(workspaceX() - 4, m_mdiGeometry.y() + m_mdiGeometry.height(), W + 4, kBarHeight);
    placeInClient(dw_bar, m_barGeometry);

    if (W <= 10) {
        setUpdatesEnabled(true);
        return;
    }
    statusBarAdjustWidth(*dw_bar, W);
    if (w_back *back = backSheet())
        resizeSheet(back, W, H);
    setUpdatesEnabled(true);
}
