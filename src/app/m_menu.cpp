// SPDX-License-Identifier: MIT
#include "app/m_menu.h"

#include "records/RecordsMenu.h"
#include "reports/ReportsMenu.h"
#include "trade/TradeMenu.h"
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/Sheet.h"
#include "runtime/ui/stock/StockPictures.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

namespace {

// The menu tree in the order of display: a bar item (no window) followed by
// its items. This table is the one place where an item is tied to the window
// it opens.
struct Entry {
    const char *name;
    const char *text;
    const char *toolbarItemName; // "" for none
    const char *window;          // nullptr for a bar item
};

const Entry kTree[] = {
    {"m_人员管理", "人员管理", "", nullptr},
    {"m_人员信息", "人员信息", "", "w_employee"},
    {"m_人员信息管理", "人员信息管理", "Custom026!", "w_employee_manage"},
    {"m_商品管理", "商品管理", "", nullptr},
    {"m_商品信息", "商品信息", "", "w_produce"},
    {"m_商品信息管理", "商品信息管理", "CreateRuntime!", "w_produce_manage"},
    {"m_进货管理", "进货管理", "", nullptr},
    {"m_进货信息", "进货信息", "", "w_purchase"},
    {"m_进货信息管理", "进货信息管理", "Insert!", "w_purchase_manage"},
    {"m_销售管理", "销售管理", "", nullptr},
    {"m_销售信息", "销售信息", "", "w_sale"},
    {"m_销售信息管理", "销售信息管理", "Inherit!", "w_sale_manage"},
    {"m_查询系统", "查询系统", "", nullptr},
    {"m_利润统计分析", "利润统计分析", "Custom048!", "w_profit_count"},
    {"m_利润图表分析", "利润图表分析", "Custom073!", "w_profit_count_graph"},
    {"m_库存查询", "库存查询", "ViewPainter!", "w_stock"},
};

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// A new instance of a window class, from the subsystems that declare their
// menu windows; an empty function for a class the program does not have.
std::function<vr::Window *()> factoryOf(const QString &windowClass)
{
    for (const auto *windows : {&records::menuWindows(), &trade::menuWindows(), &reports::menuWindows()})
        for (const forms::MenuWindow &w : *windows)
            if (w.windowName == windowClass)
                return w.create;
    return {};
}

// The shared references, one per window class: the sheet of that class that
// is open, if any (QPointer clears itself when the window goes).
QHash<QString, QPointer<vr::Window>> &references()
{
    static QHash<QString, QPointer<vr::Window>> r;
    return r;
}

} // namespace

m_menu::m_menu() : MenuObject(Kind::Root, QStringLiteral("m_menu"), QString(), QString(), nullptr)
{
    // The toolbar pictures are the run-time library's stock pictures.
    vr::registerStockPictures();
    MenuObject *bar = nullptr;
    for (const Entry &e : kTree) {
        if (!e.window) {
            bar = new MenuObject(Kind::BarItem, u8(e.name), u8(e.text), QString(), this);
            continue;
        }
        auto *item = new MenuObject(Kind::Item, u8(e.name), u8(e.text), u8(e.toolbarItemName), bar);
        const QString name = item->objectName();
        item->setClicked([this, name] { openItemWindow(name); });
    }
}

m_menu::~m_menu()
{
    delete m_toolbar;
}

void m_menu::attach(vr::FrameWindow *frame, int stripHeight)
{
    m_frame = frame;
    attachMenuBar(frame, frame->menuBar());

    m_toolbar = new QToolBar(frame->mainWindow());
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    // What assistive tools read as the toolbar's name.
    m_toolbar->setWindowTitle(QStringLiteral("工具栏"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // The layout keeps the toolbar's strip above the work area: Qt's own
    // context menu must not offer to hide it.
    m_toolbar->toggleViewAction()->setEnabled(false);
    m_toolbar->toggleViewAction()->setVisible(false);
    frame->mainWindow()->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setFixedHeight(stripHeight);
    for (MenuObject *barItem : item())
        for (MenuObject *it : barItem->item())
            if (QAction *button = it->toolbarAction())
                m_toolbar->addAction(button);
    frame->mainWindow()->addToolBar(Qt::TopToolBarArea, m_toolbar);
}

QString m_menu::windowClassOf(const QString &itemName)
{
    for (const Entry &e : kTree)
        if (e.window && u8(e.name) == itemName)
            return u8(e.window);
    return QString();
}

QStringList m_menu::barItemNames()
{
    QStringList out;
    for (const Entry &e : kTree)
        if (!e.window)
            out << u8(e.name);
    return out;
}

QStringList m_menu::itemNames()
{
    QStringList out;
    for (const Entry &e : kTree)
        if (e.window)
            out << u8(e.name);
    return out;
}

QStringList m_menu::pictureItemNames()
{
    QStringList out;
    for (const Entry &e : kTree)
        if (e.window && *e.toolbarItemName)
            out << u8(e.name);
    return out;
}

bool m_menu::hasWindowClass(const QString &windowClass)
{
    return static_cast<bool>(factoryOf(windowClass));
}

vr::Window *m_menu::sharedReference(const QString &windowClass)
{
    const QPointer<vr::Window> w = references().value(windowClass);
    return (w && w->isOpen()) ? w.data() : nullptr;
}

vr::Window *m_menu::openItemWindow(const QString &itemName)
{
    const QString windowClass = windowClassOf(itemName);
    if (!m_frame || windowClass.isEmpty())
        return nullptr;
    if (vr::Window *open = sharedReference(windowClass)) {
        // Already open as a sheet of this frame: bring it to the front.
        if (vr::Sheet *sheet = vr::sheetOf(open); sheet && sheet->mdiArea() == m_frame->mdiArea()) {
            if (sheet->isMinimized())
                sheet->showNormal();
            m_frame->mdiArea()->setActiveSubWindow(sheet);
            return open;
        }
    }
    const auto create = factoryOf(windowClass);
    if (!create)
        return nullptr;
    vr::Window *sheet = m_frame->openSheet(create(), vr::SheetArrangement::Cascaded);
    references().insert(windowClass, sheet);
    return sheet;
}
