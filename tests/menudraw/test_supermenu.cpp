// SPDX-License-Identifier: MIT
// The owner-drawn menu renderer on its own: registration of a small menu and
// of a native menu, the look-ups and icons, measuring, the gradients, and
// the painting of items in every style, checked pixel by pixel on an image.
#include "menudraw/nvo_supermenu_class.h"
#include "runtime/gdi/Gdi.h"
#include "runtime/menus/MenuObject.h"
#include "runtime/menus/NativeMenu.h"
#include "runtime/menus/SystemMenu.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Pictures.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/stock/StockPictures.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace gdi = vr::gdi;
namespace menus = vr::menus;
using vr::MenuObject;
using Renderer = nvo_supermenu_class;
using Kind = MenuObject::Kind;

namespace {

// A window with a menu bar and this menu on it:
//   A:  甲一 (a toolbar picture), -, 乙<tab>Ctrl+B, (hidden), 丙 > 丁
//   B:  戊
struct SmallMenu {
    vr::Window window;
    QMenuBar *bar = new QMenuBar(&window);
    MenuObject root{Kind::Root, QStringLiteral("m_root"), QString(), QString(), nullptr};
    MenuObject *a = new MenuObject(Kind::BarItem, QStringLiteral("m_a"), QStringLiteral("A"), QString(), &root);
    MenuObject *a1 = new MenuObject(Kind::Item, QStringLiteral("m_a1"), QStringLiteral("甲一"),
                                    QStringLiteral("Custom026!"), a);
    MenuObject *a2 = new MenuObject(Kind::Item, QStringLiteral("m_a2"), QStringLiteral("-"), QString(), a);
    MenuObject *a3 = new MenuObject(Kind::Item, QStringLiteral("m_a3"), QStringLiteral("乙\tCtrl+B"), QString(), a);
    MenuObject *hidden = new MenuObject(Kind::Item, QStringLiteral("m_hidden"), QStringLiteral("隐"), QString(), a);
    MenuObject *a4 = new MenuObject(Kind::Item, QStringLiteral("m_a4"), QStringLiteral("丙"), QString(), a);
    MenuObject *a41 = new MenuObject(Kind::Item, QStringLiteral("m_a41"), QStringLiteral("丁"), QString(), a4);
    MenuObject *b = new MenuObject(Kind::BarItem, QStringLiteral("m_b"), QStringLiteral("B"), QString(), &root);
    MenuObject *b1 = new MenuObject(Kind::Item, QStringLiteral("m_b1"), QStringLiteral("戊"), QString(), b);

    SmallMenu()
    {
        vr::registerStockPictures();
        hidden->setVisible(false);
        root.attachMenuBar(&window, bar);
    }
    menus::Handle handle() { return menus::windowHandle(&window); }
    menus::Handle barHandle() const { return menus::menuHandle(bar); }
    menus::Handle popupOf(MenuObject *m) const { return menus::menuHandle(m->menu()); }
};

menus::MenuItemInfo readItem(menus::Handle menu, int position)
{
    menus::MenuItemInfo info;
    info.fmask = menus::kMaskState | menus::kMaskType | menus::kMaskData;
    menus::GetMenuItemInfoA(menu, static_cast<unsigned>(position), true, &info);
    return info;
}

void writeItem(menus::Handle menu, int position, quint32 mask, quint32 type, quint32 data)
{
    menus::MenuItemInfo info;
    info.fmask = mask;
    info.ftype = type;
    info.dwitemdata = data;
    menus::SetMenuItemInfoA(menu, static_cast<unsigned>(position), true, &info);
}

int liveDrawingObjects()
{
    return gdi::liveObjects(gdi::ObjectKind::Pen) + gdi::liveObjects(gdi::ObjectKind::Brush)
        + gdi::liveObjects(gdi::ObjectKind::Icon) + gdi::liveObjects(gdi::ObjectKind::Bitmap)
        + gdi::liveObjects(gdi::ObjectKind::DeviceContext) + gdi::liveObjects(gdi::ObjectKind::ImageList)
        + gdi::liveObjects(gdi::ObjectKind::Module);
}

// A picture to paint on, filled with magenta where nothing is painted.
const QColor kUnpainted(255, 0, 255);

struct Canvas {
    QImage image{200, 60, QImage::Format_RGB32};
    gdi::Handle hdc = 0;
    Canvas()
    {
        image.fill(kUnpainted);
        hdc = gdi::createImageDC(&image);
    }
    ~Canvas() { gdi::DeleteDC(hdc); }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
};

QColor sys(int index)
{
    const gdi::ColorRef c = gdi::GetSysColor(index);
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// The item rectangle of the painting cases: 150 x 22 at (10, 20).
constexpr int L = 10;
constexpr int T = 20;
constexpr int R = 160;
constexpr int B = 42;

Renderer::tagrect itemRect()
{
    return Renderer::tagrect{L, T, R, B};
}

// A registry row for one menu object, with or without an icon.
struct OneItem {
    Renderer renderer;
    MenuObject object{Kind::Item, QStringLiteral("m_x"), QStringLiteral("项目"), QString(), nullptr};
    int row = 0;
    explicit OneItem(bool withIcon = false)
    {
        vr::registerStockPictures();
        row = renderer.of_add(1, QStringLiteral("项目"), &object, 1);
        if (withIcon)
            renderer.of_setmenuicon(QStringLiteral("BYID"), QStringLiteral("m_x"), QStringLiteral("Custom026!"));
    }
    const Renderer::ust_menuinfo &info() const { return renderer.row(row); }
};

// An item with a text and a shortcut text, and beside it in the same
// registry the item with neither: whatever the painters draw besides the
// texts is the same for both, so a picture of the bare item with the texts
// drawn where the Parts put them is what the item must look like.
struct TextItem {
    Renderer renderer;
    MenuObject object{Kind::Item, QStringLiteral("m_t"), QStringLiteral("文件\tCtrl+O"), QString(), nullptr};
    MenuObject bare{Kind::Item, QStringLiteral("m_bare"), QString(), QString(), nullptr};
    int row = 0;
    int bareRow = 0;
    TextItem()
    {
        row = renderer.of_add(1, object.text(), &object, 1);
        bareRow = renderer.of_add(2, QString(), &bare, 1);
    }
    void setEnabled(bool enabled)
    {
        object.setEnabled(enabled);
        bare.setEnabled(enabled);
    }
};

// The text colour a device context holds before a painter is called: the
// texts of a highlight style that sets none are drawn in it.
constexpr gdi::ColorRef kEntryInk = gdi::rgb(1, 2, 3);

void drawText(Canvas &c, const QString &text, gdi::ColorRef ink, int left, int top, int right, unsigned format)
{
    gdi::SetTextColor(c.hdc, ink);
    gdi::Rect r{left, top, right, B};
    gdi::DrawTextA(c.hdc, text, -1, &r, format);
}

QColor colourOf(gdi::ColorRef c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// Whether `colour` is drawn anywhere right of the icon column.
bool inkInTextArea(const Canvas &c, const QColor &colour)
{
    for (int y = T; y < B; ++y)
        for (int x = L + 24; x < R; ++x)
            if (c.at(x, y) == colour)
                return true;
    return false;
}

// The check mark of an item whose rectangle starts at (L, T): the block
// (L+8, T+9)-(L+14, T+14) in the highlight colour inside its rounded frame
// through (L+6, T+7)-(L+16, T+16) in the active caption's colour, the frame
// filled with the brush the device context holds (white).
void verifyCheckMark(const Canvas &c)
{
    QCOMPARE(c.at(L + 8, T + 9), sys(13));
    QCOMPARE(c.at(L + 13, T + 13), sys(13));
    QCOMPARE(c.at(L + 10, T + 7), sys(2));
    QCOMPARE(c.at(L + 6, T + 11), sys(2));
    QCOMPARE(c.at(L + 15, T + 11), sys(2));
    QCOMPARE(c.at(L + 10, T + 15), sys(2));
    QCOMPARE(c.at(L + 7, T + 8), QColor(255, 255, 255));
    QCOMPARE(c.at(L + 14, T + 13), QColor(255, 255, 255));
}

QString writeIcon(const QDir &dir, const QString &name)
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int i = 4; i < 28; ++i)
        icon.setPixelColor(i, i, Qt::red);
    const QString path = dir.filePath(name);
    return icon.save(path, "ICO") ? path : QString();
}

} // namespace

class TestSupermenu : public QObject {
    Q_OBJECT
private slots:
    void newRendererHasSystemColoursAndEmptyRegistry();
    void registersSmallMenu();
    void secondRegistrationAddsNothing();
    void trailingItems_data();
    void trailingItems();
    void convertedItemKeepsItsRowAndType();
    void idsDoNotWrapAfter32767();
    void nativeMenuRegistration();
    void systemMenuItems();
    void lookUps();
    void icons();
    void iconsWhenTheEnvironmentFails();
    void destroyedAfterTheFrame();
    void measuring_data();
    void measuring();
    void measureRecordsLeftAlone_data();
    void measureRecordsLeftAlone();
    void colourSplitAndFlags();
    void gradients_data();
    void gradients();
    void normalBackgrounds_data();
    void normalBackgrounds();
    void normalContent();
    void separators_data();
    void separators();
    void textsAtTheirPlacesInTheirColours_data();
    void textsAtTheirPlacesInTheirColours();
    void highlights_data();
    void highlights();
    void highlightedIconOrCheckMark_data();
    void highlightedIconOrCheckMark();
    void dispatch();
};

void TestSupermenu::newRendererHasSystemColoursAndEmptyRegistry()
{
    Renderer r;
    QCOMPARE(r.rowCount(), 0);
    QCOMPARE(r.lastItemId(), 0);
    QCOMPARE(r.color_start, qint32(gdi::GetSysColor(13)));
    QCOMPARE(r.color_end, qint32(gdi::GetSysColor(4)));
    QCOMPARE(r.of_find_byid(1), 0);
    QCOMPARE(r.of_find_byname(QString()), 0);
    QCOMPARE(r.of_find_bymenuid(QStringLiteral("m_a")), 0);
}

void TestSupermenu::registersSmallMenu()
{
    SmallMenu m;
    Renderer r;
    r.of_registerwindow(&m.window);
    QCOMPARE(r.registeredWindow(), &m.window);
    QCOMPARE(r.registeredMenuBar(), m.bar);

    // Rows in the order of the walk, ids from 1; the hidden item has none.
    const QList<MenuObject *> objects{m.a1, m.a2, m.a3, m.a4, m.a41, m.b1};
    const QStringList names{"甲一", "-", "乙", "丙", "丁", "戊"};
    const QList<qint16> levels{1, 1, 1, 1, 2, 1};
    QCOMPARE(r.rowCount(), 6);
    QCOMPARE(r.lastItemId(), 6);
    for (int i = 1; i <= 6; ++i) {
        const auto &row = r.row(i);
        QCOMPARE(row.itemid, quint32(i));
        QCOMPARE(row.menupt.data(), objects.at(i - 1));
        QVERIFY(!row.ownedmenu);
        QCOMPARE(row.itemname, names.at(i - 1));
        QCOMPARE(row.level, levels.at(i - 1));
    }
    QCOMPARE(r.row(3).shortcutkey, QStringLiteral("Ctrl+B"));
    QVERIFY(r.row(1).hicon != 0);
    QCOMPARE(r.row(2).hicon, 0u);
    // The separator is disabled.
    QVERIFY(!m.a2->isEnabled());

    // Every item below the bar is owner-drawn with its row's id; the
    // hidden item took no position, so 丙 is the fourth native item.
    const menus::Handle popup = m.popupOf(m.a);
    QCOMPARE(menus::GetMenuItemCount(popup), 4);
    const QList<quint32> data{1, 2, 3, 4};
    for (int pos = 0; pos < 4; ++pos) {
        const auto info = readItem(popup, pos);
        QCOMPARE(info.ftype & menus::kTypeOwnerDraw, menus::kTypeOwnerDraw);
        QCOMPARE(info.dwitemdata, data.at(pos));
    }
    QCOMPARE(readItem(popup, 1).ftype, menus::kTypeOwnerDraw | menus::kTypeSeparator);
    QCOMPARE(readItem(m.popupOf(m.a4), 0).dwitemdata, 5u);
    // The bar's own items keep their native look.
    for (int pos = 0; pos < 2; ++pos) {
        const auto info = readItem(m.barHandle(), pos);
        QCOMPARE(info.ftype & menus::kTypeOwnerDraw, 0u);
        QCOMPARE(info.dwitemdata, 0u);
    }
}

void TestSupermenu::secondRegistrationAddsNothing()
{
    SmallMenu m;
    Renderer r;
    r.of_registerwindow(&m.window);
    const menus::Handle popup = m.popupOf(m.a);
    QList<quint32> before;
    for (int pos = 0; pos < 4; ++pos)
        before << readItem(popup, pos).ftype << readItem(popup, pos).dwitemdata;
    r.of_registerwindow(&m.window);
    r.of_registermenu(&m.root, 0, static_cast<qint32>(m.barHandle()),
                      static_cast<qint32>(menus::GetSystemMenu(m.handle(), false)));
    QCOMPARE(r.rowCount(), 6);
    QCOMPARE(r.lastItemId(), 6);
    QList<quint32> after;
    for (int pos = 0; pos < 4; ++pos)
        after << readItem(popup, pos).ftype << readItem(popup, pos).dwitemdata;
    QCOMPARE(after, before);
}

void TestSupermenu::trailingItems_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("registered"); // new rows, in id order
    QTest::newRow("one trailing item is left alone") << QStringList{"尾一"} << QStringList{};
    QTest::newRow("two are registered, the last first")
        << QStringList{"尾一", "尾二"} << QStringList{"尾二", "尾一"};
    QTest::newRow("one found by its text reuses the row") << QStringList{"戊", "尾二"} << QStringList{"尾二"};
}

void TestSupermenu::trailingItems()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, registered);
    SmallMenu m;
    Renderer r;
    r.of_registerwindow(&m.window);
    // Native items the system adds to B's popup, beyond its one child.
    QList<QAction *> added;
    for (const QString &text : extra)
        added << m.b->menu()->addAction(text);
    r.of_registerwindow(&m.window);
    QStringList rows;
    for (int i = 7; i <= r.rowCount(); ++i) {
        rows << r.row(i).itemname;
        QCOMPARE(r.row(i).itemid, quint32(i));
        QVERIFY(r.row(i).ownedmenu);
        QCOMPARE(r.row(i).menupt->text(), r.row(i).itemname);
    }
    QCOMPARE(rows, registered);
    const menus::Handle popup = m.popupOf(m.b);
    if (extra.size() >= 2) {
        // Converted, each with its row (the one of 戊 for a text seen before).
        for (int pos = 1; pos <= extra.size(); ++pos) {
            const auto info = readItem(popup, pos);
            QCOMPARE(info.ftype & menus::kTypeOwnerDraw, menus::kTypeOwnerDraw);
            QCOMPARE(r.row(r.of_find_byid(static_cast<qint32>(info.dwitemdata))).itemname, extra.at(pos - 1));
        }
    } else {
        QCOMPARE(readItem(popup, 1).ftype, menus::kTypeString);
    }
}

void TestSupermenu::convertedItemKeepsItsRowAndType()
{
    SmallMenu m;
    Renderer r;
    r.of_registerwindow(&m.window);
    const menus::Handle popup = m.popupOf(m.a);
    // Lost its owner-draw type, kept its data: converted again, same id.
    writeItem(popup, 2, menus::kMaskType, menus::kTypeString, 0);
    // Owner-drawn already but without data: it keeps its type and gets a
    // row of its own.
    writeItem(popup, 3, menus::kMaskType | menus::kMaskData, menus::kTypeOwnerDraw, 0);
    r.of_registerwindow(&m.window);
    QCOMPARE(readItem(popup, 2).ftype, menus::kTypeOwnerDraw);
    QCOMPARE(readItem(popup, 2).dwitemdata, 3u);
    QCOMPARE(readItem(popup, 3).ftype, menus::kTypeOwnerDraw);
    QCOMPARE(readItem(popup, 3).dwitemdata, 7u);
    QCOMPARE(r.rowCount(), 7);
    QCOMPARE(r.row(7).menupt.data(), m.a4);
}

void TestSupermenu::idsDoNotWrapAfter32767()
{
    // B's one item comes back from the system without data again and again:
    // each time it gets a new row (the registry only grows).
    SmallMenu m;
    Renderer r;
    r.of_registerwindow(&m.window);
    const menus::Handle popup = m.popupOf(m.b);
    const qint32 bar = static_cast<qint32>(m.barHandle());
    // One new id a registration: 32770 of them reach 32770, unless the
    // ids wrap, which the bound turns into a failure instead of a loop
    // without end.
    for (int tries = 0; tries < 32770 && r.lastItemId() < 32770; ++tries) {
        writeItem(popup, 0, menus::kMaskData, 0, 0);
        r.of_registermenu(&m.root, 0, bar, 0x7fffffff);
    }
    QCOMPARE(r.lastItemId(), 32770);
    QCOMPARE(r.rowCount(), 32770);
    QCOMPARE(r.row(32770).itemid, 32770u);
    QCOMPARE(readItem(popup, 0).dwitemdata, 32770u);
    QCOMPARE(r.of_find_byid(32768), 32768);
    QCOMPARE(r.of_find_byid(32770), 32770);
}

void TestSupermenu::nativeMenuRegistration()
{
    // A native menu no menu object stands for.
    vr::Window window;
    menus::PopupMenu popup;
    popup.setOwner(&window);
    QAction *paste = popup.addAction(QStringLiteral("paste"));
    QAction *both = popup.addAction(QStringLiteral("两者"));
    popup.addSeparator();
    QAction *close = popup.addAction(QString());
    menus::setItemText(close, QStringLiteral("关闭\tAlt+F4"));
    menus::setItemChecked(both, true);
    both->setEnabled(false);

    Renderer r;
    r.of_registermenu(1, static_cast<qint32>(popup.handle()), 0x7fffffff);
    QCOMPARE(r.rowCount(), 4);
    QStringList texts;
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(r.row(i).ownedmenu);
        QCOMPARE(r.row(i).level, qint16(1));
        texts << r.row(i).menupt->text();
    }
    QCOMPARE(texts, QStringList({"paste", "两者", "-", "关闭\tAlt+F4"}));
    QCOMPARE(r.row(3).itemname, QString());
    QCOMPARE(r.row(4).itemname, QStringLiteral("关闭"));
    QCOMPARE(r.row(4).shortcutkey, QStringLiteral("Alt+F4"));
    // State 9 (checked and grey): a check mark in the native walk.
    QVERIFY(r.row(2).menupt->isChecked());
    QVERIFY(!r.row(2).menupt->isEnabled());
    QVERIFY(!r.row(3).menupt->isEnabled());
    QVERIFY(r.row(1).menupt->isEnabled());

    // Again: no new row, the states brought in line with the items'.
    both->setEnabled(true);
    menus::setItemChecked(both, false);
    r.of_registermenu(1, static_cast<qint32>(popup.handle()), 0x7fffffff);
    QCOMPARE(r.rowCount(), 4);
    QVERIFY(r.row(2).menupt->isEnabled());
    QVERIFY(!r.row(2).menupt->isChecked());

    // Items rebuilt by the system (no data) find their rows by text.
    menus::PopupMenu rebuilt;
    rebuilt.addAction(QStringLiteral("paste"));
    rebuilt.addAction(QStringLiteral("新的"));
    r.of_registermenu(1, static_cast<qint32>(rebuilt.handle()), 0x7fffffff);
    QCOMPARE(r.rowCount(), 5);
    QCOMPARE(readItem(rebuilt.handle(), 0).dwitemdata, 1u);

    // In the trailing walk state 9 gives no check mark.
    SmallMenu m;
    r.of_registerwindow(&m.window);
    QAction *t1 = m.b->menu()->addAction(QStringLiteral("尾甲"));
    QAction *t2 = m.b->menu()->addAction(QStringLiteral("尾乙"));
    menus::setItemChecked(t1, true);
    t1->setEnabled(false);
    menus::setItemChecked(t2, true);
    r.of_registerwindow(&m.window);
    QVERIFY(!r.row(r.of_find_byname(QStringLiteral("尾甲"))).menupt->isChecked());
    QVERIFY(r.row(r.of_find_byname(QStringLiteral("尾乙"))).menupt->isChecked());
    Q_UNUSED(paste);
}

void TestSupermenu::systemMenuItems()
{
    vr::Window window;
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    const menus::Handle hwnd = menus::windowHandle(&window);
    const menus::Handle sys = menus::GetSystemMenu(hwnd, false);
    QVERIFY(sys != 0);
    QCOMPARE(menus::GetSystemMenu(hwnd, false), sys);
    QCOMPARE(menus::GetMenuItemCount(sys), 7);

    // Its items' states are set as it opens.
    menus::PopupMenu *menu = menus::systemMenuOf(&window);
    QMetaObject::invokeMethod(menu, "aboutToShow");
    Renderer r;
    r.of_registermenu(1, static_cast<qint32>(sys), static_cast<qint32>(sys));
    QStringList usable;
    for (int i = 1; i <= r.rowCount(); ++i)
        if (r.row(i).menupt->isEnabled())
            usable << r.row(i).itemname;
    QCOMPARE(usable, QStringList({"移动(&M)", "大小(&S)", "最小化(&N)", "最大化(&X)", "关闭(&C)"}));
    // No "paste" or "copy" among them: no icon is looked for.
    const int modules = gdi::liveObjects(gdi::ObjectKind::Module);
    r.of_setmenuicon(QStringLiteral("BYNAME"), QStringLiteral("paste"), QStringLiteral("打开.ICO"));
    r.of_setmenuicon(QStringLiteral("BYNAME"), QStringLiteral("copy"), QStringLiteral("sort!"));
    for (int i = 1; i <= r.rowCount(); ++i)
        QCOMPARE(r.row(i).hicon, 0u);
    QCOMPARE(gdi::liveObjects(gdi::ObjectKind::Module), modules);
}

void TestSupermenu::lookUps()
{
    Renderer r;
    MenuObject a(Kind::Item, QStringLiteral("m_a"), QString(), QString(), nullptr);
    MenuObject b(Kind::Item, QStringLiteral("m_b"), QString(), QString(), nullptr);
    r.of_add(1, QStringLiteral(" 文件 "), &a, 1);
    r.of_add(2, QStringLiteral("文件\tCtrl+F"), &b, 1);
    r.of_add(7, QStringLiteral("   "), &b, 1);
    QCOMPARE(r.of_find_byid(0), 0);
    QCOMPARE(r.of_find_byid(-1), 0);
    QCOMPARE(r.of_find_byid(2), 2);
    // The last row, and a row whose position is not its id: by the scan.
    QCOMPARE(r.of_find_byid(7), 3);
    QCOMPARE(r.of_find_byid(3), 0);
    // By text: the part before a tab, blanks at the ends aside, letter case
    // counting; the lower position first.
    QCOMPARE(r.of_find_byname(QStringLiteral("文件")), 1);
    QCOMPARE(r.of_find_byname(QStringLiteral("文件\tAlt+X")), 1);
    QCOMPARE(r.of_find_byname(QString()), 3);
    r.of_add(8, QStringLiteral("Open"), &a, 1);
    QCOMPARE(r.of_find_byname(QStringLiteral("open")), 0);
    QCOMPARE(r.of_find_byname(QStringLiteral(" Open")), 4);
    // By the menu object's name.
    QCOMPARE(r.of_find_bymenuid(QStringLiteral("m_b")), 2);
    QCOMPARE(r.of_find_bymenuid(QStringLiteral("m_c")), 0);
}

void TestSupermenu::icons()
{
    vr::registerStockPictures();
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    const QDir dir(tmp.path());
    QVERIFY(!writeIcon(dir, QStringLiteral("打开.ICO")).isEmpty());
    QVERIFY(!writeIcon(dir, QStringLiteral("pic.ico.bmp")).isEmpty());
    // A bitmap whose top-left colour (white) becomes transparent.
    QImage bitmap(16, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    bitmap.setPixelColor(5, 5, Qt::red);
    QVERIFY(bitmap.save(dir.filePath(QStringLiteral("probe.bmp")), "BMP"));

    const int live = liveDrawingObjects();
    {
        Renderer r;
        vr::MessageBoxScript script;
        // Files: the marks in any letter case; ".ico" wins over ".bmp".
        const qint32 ico = r.of_geticonhandle(QStringLiteral("打开.ICO"));
        QVERIFY(ico > 0);
        const qint32 both = r.of_geticonhandle(QStringLiteral("pic.ico.bmp"));
        QVERIFY(both > 0);
        QCOMPARE(r.of_geticonhandle(QStringLiteral("missing.ico")), 0);
        QCOMPARE(r.of_geticonhandle(QString()), 0);
        const qint32 bmp = r.of_geticonhandle(QStringLiteral("probe.bmp"));
        QVERIFY(bmp > 0);
        QCOMPARE(gdi::liveObjects(gdi::ObjectKind::Bitmap), 0);
        QCOMPARE(gdi::liveObjects(gdi::ObjectKind::ImageList), 0);
        Canvas c;
        c.image.fill(Qt::blue);
        gdi::DrawIconEx(c.hdc, 0, 0, static_cast<gdi::Handle>(bmp), 16, 16, 0, 0, gdi::kDrawIconNormal);
        QCOMPARE(c.at(0, 0), QColor(Qt::blue));
        QCOMPARE(c.at(5, 5), QColor(Qt::red));
        // Stock pictures: through the run-time library's module, released
        // again; an unknown one gives none.
        const qint32 stock = r.of_geticonhandle(QStringLiteral("Custom026!"));
        QVERIFY(stock > 0);
        QCOMPARE(r.of_geticonhandle(QStringLiteral("sort!")), 0);
        QCOMPARE(gdi::liveObjects(gdi::ObjectKind::Module), 0);
        // A stock picture without transparency is a bitmap: its top-left
        // colour is the mask.
        QPixmap opaque(16, 16);
        opaque.fill(Qt::white);
        vr::registerStockPicture(QStringLiteral("Probe!"), opaque);
        qint16 kind = 7;
        QVERIFY(r.of_getstockicon(QStringLiteral("Probe!"), kind) > 0);
        QCOMPARE(kind, qint16(0));
        QVERIFY(r.of_getstockicon(QStringLiteral("Custom026!"), kind) > 0);
        QCOMPARE(kind, qint16(1));
        kind = 7;
        QCOMPARE(r.of_getstockicon(QString(), kind), -1);
        QCOMPARE(kind, qint16(7));
        const qint32 probe = r.of_geticonhandle(QStringLiteral("probe!"));
        QVERIFY(probe > 0);
        for (qint32 h : {ico, both, bmp, stock, probe})
            gdi::DestroyIcon(static_cast<gdi::Handle>(h));
        // The mask colour is the top-left pixel's.
        const gdi::Handle hb = gdi::LoadImageA(0, dir.filePath(QStringLiteral("probe.bmp")), gdi::ImageBitmap, 16, 16,
                                              gdi::LoadFromFile);
        QCOMPARE(r.of_getmaskcolor(static_cast<qint32>(hb)), qint32(gdi::rgb(255, 255, 255)));
        gdi::DeleteObject(hb);

        // of_setmenuicon: by name or, for "BYID"/"ID" in any case, by the
        // menu object's name; an icon already there stays.
        MenuObject item(Kind::Item, QStringLiteral("m_open"), QStringLiteral("paste"), QString(), nullptr);
        r.of_add(1, QStringLiteral("paste"), &item, 1);
        r.of_setmenuicon(QStringLiteral("byId"), QStringLiteral("m_open"), QStringLiteral("打开.ICO"));
        const quint32 first = r.row(1).hicon;
        QVERIFY(first != 0);
        r.of_setmenuicon(QStringLiteral("BYNAME"), QStringLiteral("paste"), QStringLiteral("Custom026!"));
        QCOMPARE(r.row(1).hicon, first);
        QVERIFY(script.asked().isEmpty());
    }
    QDir::setCurrent(cwd);
    QCOMPARE(liveDrawingObjects(), live);
}

void TestSupermenu::iconsWhenTheEnvironmentFails()
{
    vr::registerStockPictures();
    const int icons = gdi::liveObjects(gdi::ObjectKind::Icon);
    {
        SmallMenu m;
        new MenuObject(Kind::Item, QStringLiteral("m_b2"), QStringLiteral("己"), QStringLiteral("Custom048!"), m.b);
        vr::MessageBoxScript script;
        script.acknowledgeNotices();
        vr::setEnvironmentQueryFails(true);
        Renderer r;
        r.of_registerwindow(&m.window);
        vr::setEnvironmentQueryFails(false);
        // Both pictured items hold -1; the alert was shown once.
        QCOMPARE(static_cast<qint32>(r.row(1).hicon), -1);
        QCOMPARE(static_cast<qint32>(r.row(r.rowCount()).hicon), -1);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.asked().first().title, QStringLiteral("TIP"));
        // -1 counts as an icon: none is loaded over it, and none is drawn.
        r.of_setmenuicon(QStringLiteral("BYNAME"), QStringLiteral("甲一"), QStringLiteral("Custom026!"));
        QCOMPARE(static_cast<qint32>(r.row(1).hicon), -1);
        Canvas c;
        auto rect = itemRect();
        r.menubkstyle = Renderer::style_bkwhite;
        r.of_drawnormalitem(Renderer::style_bkwhite, static_cast<qint32>(c.hdc), rect, r.row(1));
        for (int y = T + 3; y < T + 19; ++y)
            for (int x = L + 3; x < L + 19; ++x)
                QVERIFY(c.at(x, y) == QColor(240, 240, 240) || c.at(x, y) == QColor(255, 255, 255));
    }
    QCOMPARE(gdi::liveObjects(gdi::ObjectKind::Icon), icons);
}

void TestSupermenu::destroyedAfterTheFrame()
{
    const int live = liveDrawingObjects();
    auto r = std::make_unique<Renderer>();
    QPointer<MenuObject> made;
    {
        SmallMenu m;
        r->of_registerwindow(&m.window);
        r->of_registermenu(1, static_cast<qint32>(menus::GetSystemMenu(m.handle(), false)), 0x7fffffff);
        made = r->row(r->rowCount()).menupt;
        QVERIFY(made);
        QVERIFY(r->row(1).hicon != 0);
    }
    // The frame's objects are gone: the rows only referred to them.
    QVERIFY(!r->row(1).menupt);
    QVERIFY(made);
    r.reset();
    QVERIFY(!made);
    QCOMPARE(liveDrawingObjects(), live);
}

void TestSupermenu::measuring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("measured"); // the text measured; empty for a separator
    QTest::addColumn<int>("height");
    QTest::newRow("separator") << QStringLiteral("-") << QString() << 19 / 3;
    QTest::newRow("item") << QStringLiteral("人员信息") << QStringLiteral("人员信息") << 22;
    QTest::newRow("a name, a tab and a key: the whole text")
        << QStringLiteral("关闭\tAlt+F4") << QStringLiteral("关闭\tAlt+F4") << 22;
    QTest::newRow("blanks at the ends are not measured, blanks inside are")
        << QStringLiteral("  甲 乙  ") << QStringLiteral("甲 乙") << 22;
    QTest::newRow("an & counts as a character") << QStringLiteral("还原(&R)") << QStringLiteral("还原(&R)") << 22;
}

void TestSupermenu::measuring()
{
    QFETCH(QString, text);
    QFETCH(QString, measured);
    QFETCH(int, height);
    Renderer r;
    MenuObject object(Kind::Item, QStringLiteral("m_x"), text, QString(), nullptr);
    r.of_add(1, text, &object, 1);
    Renderer::measureitemstruct record{1, 0, 0, 0, 0, 1};
    auto address = reinterpret_cast<qintptr>(&record);
    quint32 childid = 0;
    const int live = liveDrawingObjects();
    r.of_measureitem(childid, address);
    QCOMPARE(liveDrawingObjects(), live);
    QCOMPARE(record.itemheight, height);
    if (measured.isEmpty()) {
        QCOMPARE(record.itemwidth, 0);
        return;
    }
    const gdi::Handle dc = gdi::GetDC(0);
    gdi::SelectObject(dc, gdi::GetStockObject(gdi::SystemFont));
    gdi::Size size;
    gdi::GetTextExtentPoint32A(dc, measured, -1, &size);
    gdi::ReleaseDC(0, dc);
    QCOMPARE(record.itemwidth, size.cx + 22);

    // The text changed since its registration lost its tab: measured with
    // the row's shortcut text right after it.
    object.setText(QStringLiteral("关闭"));
    if (!r.row(1).shortcutkey.isEmpty()) {
        r.of_measureitem(childid, address);
        const gdi::Handle dc2 = gdi::GetDC(0);
        gdi::GetTextExtentPoint32A(dc2, QStringLiteral("关闭Alt+F4"), -1, &size);
        gdi::ReleaseDC(0, dc2);
        QCOMPARE(record.itemwidth, size.cx + 22);
    }
}

void TestSupermenu::measureRecordsLeftAlone_data()
{
    QTest::addColumn<int>("ctltype");
    QTest::addColumn<int>("itemdata");
    QTest::newRow("an owner-drawn control's") << 2 << 1;
    QTest::newRow("no item data") << 1 << 0;
    QTest::newRow("an id not registered") << 1 << 9;
}

void TestSupermenu::measureRecordsLeftAlone()
{
    QFETCH(int, ctltype);
    QFETCH(int, itemdata);
    OneItem one;
    Renderer::measureitemstruct record{ctltype, 3, 4, 55, 66, itemdata};
    auto address = reinterpret_cast<qintptr>(&record);
    quint32 childid = 0;
    one.renderer.of_measureitem(childid, address);
    QCOMPARE(record.itemwidth, 55);
    QCOMPARE(record.itemheight, 66);
}

void TestSupermenu::colourSplitAndFlags()
{
    const auto split = [](qint32 c) {
        qint16 r = 0, g = 0, b = 0;
        Renderer::of_color2rgb(c, r, g, b);
        return QList<int>{r, g, b};
    };
    QCOMPARE(split(18 * 65536 + 52 * 256 + 86), QList<int>({86, 52, 18}));
    QCOMPARE(split(0), QList<int>({0, 0, 0}));
    QCOMPARE(split(256 * 65536), QList<int>({0, 0, 256}));
    QCOMPARE(split(-1), QList<int>({-1, 0, 0}));
    QVERIFY(Renderer::of_containselement(264, 256));
    QVERIFY(Renderer::of_containselement(264, 8));
    QVERIFY(!Renderer::of_containselement(264, 1));
    QVERIFY(!Renderer::of_containselement(247, 8));
    QVERIFY(!Renderer::of_containselement(0, 1));
    QVERIFY(!Renderer::of_containselement(-1, 1));
    QVERIFY(Renderer::of_containselement(5, 3));
}

void TestSupermenu::gradients_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QRect>("area");     // the rectangle filled
    QTest::addColumn<QList<QPoint>>("at"); // pixels
    QTest::addColumn<QList<QColor>>("colours");
    const QRect item(0, 0, 150, 22);
    QTest::newRow("horizontal: 29 stripes of 5, the last repeated")
        << 4 << item << QList<QPoint>{{0, 0}, {4, 21}, {5, 0}, {144, 10}, {145, 10}, {149, 10}}
        << QList<QColor>{{8, 8, 255}, {8, 8, 255}, {16, 16, 255}, {232, 232, 255}, {232, 232, 255}, {232, 232, 255}};
    QTest::newRow("horizontal, narrower than 29: one fill in step 29's colour")
        << 4 << QRect(0, 0, 20, 22) << QList<QPoint>{{0, 0}, {19, 21}, {20, 0}}
        << QList<QColor>{{232, 232, 255}, {232, 232, 255}, kUnpainted};
    QTest::newRow("vertical: 19 rows, then three of the last")
        << 5 << item << QList<QPoint>{{0, 0}, {149, 1}, {0, 18}, {0, 21}}
        << QList<QColor>{{13, 13, 255}, {26, 26, 255}, {247, 247, 255}, {247, 247, 255}};
    QTest::newRow("vertical header: from white over the upper half")
        << 6 << item << QList<QPoint>{{0, 0}, {0, 9}, {0, 10}, {0, 21}}
        << QList<QColor>{{230, 230, 255}, {5, 5, 255}, {5, 5, 255}, {5, 5, 255}};
    QTest::newRow("vertical header lower than 20: one fill in step 10's colour")
        << 6 << QRect(0, 0, 150, 19) << QList<QPoint>{{0, 0}, {0, 18}, {0, 19}}
        << QList<QColor>{{5, 5, 255}, {5, 5, 255}, kUnpainted};
    QTest::newRow("vertical edges: from both edges inwards")
        << 7 << item << QList<QPoint>{{0, 0}, {0, 21}, {0, 1}, {0, 20}, {0, 11}}
        << QList<QColor>{{230, 230, 255}, {230, 230, 255}, {205, 205, 255}, {205, 205, 255}, {5, 5, 255}};
}

void TestSupermenu::gradients()
{
    QFETCH(int, style);
    QFETCH(QRect, area);
    QFETCH(QList<QPoint>, at);
    QFETCH(QList<QColor>, colours);
    Renderer r;
    r.menustyle = static_cast<qint16>(style);
    Canvas c;
    const int live = liveDrawingObjects();
    r.of_fillwithgradient(c.hdc, Renderer::tagrect{area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                          qint32(gdi::rgb(0, 0, 255)), qint32(gdi::rgb(255, 255, 255)));
    QCOMPARE(liveDrawingObjects(), live);
    for (int i = 0; i < at.size(); ++i)
        QCOMPARE(c.at(at[i].x(), at[i].y()), colours[i]);

    // Equal colours: everything in that colour.
    Canvas same;
    r.of_fillwithgradient(same.hdc, Renderer::tagrect{0, 0, 150, 22}, qint32(gdi::rgb(9, 99, 199)),
                          qint32(gdi::rgb(9, 99, 199)));
    QCOMPARE(same.at(0, 0), QColor(9, 99, 199));
    QCOMPARE(same.at(149, 21), QColor(9, 99, 199));
}

void TestSupermenu::normalBackgrounds_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<QPoint>>("at");
    QTest::addColumn<QList<QColor>>("colours");
    const QColor white(255, 255, 255);
    const QColor edge(127, 136, 147);
    QTest::newRow("0: the menu colour, no column")
        << 0 << QList<QPoint>{{L, T}, {L + 5, T + 5}, {R - 1, B - 1}, {R, B}}
        << QList<QColor>{sys(4), sys(4), sys(4), kUnpainted};
    QTest::newRow("5, out of range: as 0") << 5 << QList<QPoint>{{L + 5, T + 5}} << QList<QColor>{sys(4)};
    QTest::newRow("-1, out of range: as 0") << -1 << QList<QPoint>{{L + 5, T + 5}} << QList<QColor>{sys(4)};
    QTest::newRow("1: white, a light column with its left and right edges")
        << 1 << QList<QPoint>{{L, T}, {L, B - 1}, {L + 10, T + 5}, {L + 20, T + 5}, {L + 21, T + 5}, {R - 1, B - 1}}
        << QList<QColor>{{200, 200, 200}, {200, 200, 200}, {240, 240, 240}, {200, 200, 200}, white, white};
    QTest::newRow("2: grey-blue, a darker column, its edges and the menu's top row")
        << 2
        << QList<QPoint>{{L, T}, {L + 5, T + 5}, {L + 20, B - 1}, {R - 5, B - 2}, {L, 0}, {L + 18, 0}, {L + 19, 0}}
        << QList<QColor>{edge, {156, 171, 186}, edge, {221, 227, 235}, edge, edge, kUnpainted};
    QTest::newRow("3: white, a light grey column with the same edges")
        << 3 << QList<QPoint>{{L + 5, T + 5}, {R - 5, B - 2}, {L + 20, T + 5}, {L + 5, 0}}
        << QList<QColor>{{192, 192, 192}, white, edge, edge};
    QTest::newRow("4: white, a button-face column 22 wide, no edges")
        << 4 << QList<QPoint>{{L, T + 5}, {L + 21, T + 5}, {L + 22, T + 5}, {L + 5, 0}}
        << QList<QColor>{sys(15), sys(15), white, kUnpainted};
}

void TestSupermenu::normalBackgrounds()
{
    QFETCH(int, style);
    QFETCH(QList<QPoint>, at);
    QFETCH(QList<QColor>, colours);
    OneItem one;
    one.renderer.menubkstyle = static_cast<qint16>(style);
    Canvas c;
    auto rect = itemRect();
    const int live = liveDrawingObjects();
    one.renderer.of_drawnormalitem(static_cast<qint16>(style), static_cast<qint32>(c.hdc), rect, one.info());
    QCOMPARE(liveDrawingObjects(), live);
    for (int i = 0; i < at.size(); ++i)
        QCOMPARE(c.at(at[i].x(), at[i].y()), colours[i]);
    QCOMPARE(rect.left, L + 24);
    QCOMPARE(rect.top, T + 4);
    QCOMPARE(rect.right, R);
    QCOMPARE(rect.bottom, B);
}

void TestSupermenu::normalContent()
{
    // Enabled and marked: the check mark, not the icon.
    OneItem one(true);
    QVERIFY(static_cast<qint32>(one.info().hicon) > 0);
    Renderer &r = one.renderer;
    r.menubkstyle = Renderer::style_bkgray;
    one.object.setChecked(true);
    {
        Canvas c;
        auto rect = itemRect();
        r.of_drawnormalitem(r.menubkstyle, static_cast<qint32>(c.hdc), rect, one.info());
        verifyCheckMark(c);
        if (QTest::currentTestFailed())
            return;
        // The column's colour outside the rounded frame.
        QCOMPARE(c.at(L + 6, T + 7), QColor(156, 171, 186));
        // The text in the menu text colour, from (L + 24, T + 4).
        bool ink = false;
        for (int y = T + 4; y < B; ++y)
            for (int x = L + 24; x < R; ++x)
                ink = ink || c.at(x, y) == sys(7);
        QVERIFY(ink);
    }
    // Enabled, not marked: the icon at (L + 3, T + 3), 16 x 16.
    one.object.setChecked(false);
    {
        Canvas c;
        auto rect = itemRect();
        r.of_drawnormalitem(r.menubkstyle, static_cast<qint32>(c.hdc), rect, one.info());
        Canvas bare;
        auto bareRect = itemRect();
        OneItem plain;
        plain.renderer.menubkstyle = Renderer::style_bkgray;
        plain.renderer.of_drawnormalitem(Renderer::style_bkgray, static_cast<qint32>(bare.hdc), bareRect, plain.info());
        QVERIFY(c.image.copy(L + 3, T + 3, 16, 16) != bare.image.copy(L + 3, T + 3, 16, 16));
        QCOMPARE(c.image.copy(L + 19, T, 100, 3), bare.image.copy(L + 19, T, 100, 3));
        // Exactly the icon, drawn at (L + 3, T + 3), and nothing else.
        gdi::DrawIconEx(bare.hdc, L + 3, T + 3, one.info().hicon, 16, 16, 0, 0, gdi::kDrawIconNormal);
        QCOMPARE(c.image, bare.image);
    }
    // Disabled and marked: the greyed icon, no check mark; the text embossed.
    one.object.setChecked(true);
    one.object.setEnabled(false);
    {
        Canvas c;
        auto rect = itemRect();
        const int live = liveDrawingObjects();
        r.of_drawnormalitem(r.menubkstyle, static_cast<qint32>(c.hdc), rect, one.info());
        QCOMPARE(liveDrawingObjects(), live);
        QVERIFY(c.at(L + 8, T + 9) != sys(13));
        bool shadow = false;
        bool black = false;
        for (int y = T + 3; y < T + 19; ++y)
            for (int x = L + 3; x < L + 19; ++x)
                shadow = shadow || c.at(x, y) == sys(16);
        for (int y = T; y < B; ++y)
            for (int x = L + 24; x < R; ++x)
                black = black || c.at(x, y) == sys(7);
        QVERIFY(shadow);
        QVERIFY(!black);
        // Exactly the greyed icon at (L + 3, T + 3) besides the bare item.
        OneItem plain;
        plain.object.setEnabled(false);
        plain.renderer.menubkstyle = Renderer::style_bkgray;
        Canvas bare;
        auto bareRect = itemRect();
        plain.renderer.of_drawnormalitem(Renderer::style_bkgray, static_cast<qint32>(bare.hdc), bareRect, plain.info());
        gdi::DrawStateA(bare.hdc, 0, 0, one.info().hicon, 0, L + 3, T + 3, 16, 16,
                        gdi::kStateIcon | gdi::kStateDisabled);
        QCOMPARE(c.image, bare.image);
    }
}

void TestSupermenu::separators_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<QPoint>>("at");
    QTest::addColumn<QList<QColor>>("colours");
    // A 6-pixel item at T = 40 (rows 40 to 45): the middle is row 43.
    QTest::newRow("2: one line right of the column")
        << 2 << QList<QPoint>{{L + 21, 43}, {L + 22, 43}, {R - 1, 43}, {L + 30, 44}}
        << QList<QColor>{{221, 227, 235}, {172, 168, 153}, {172, 168, 153}, {221, 227, 235}};
    QTest::newRow("0: etched, grey with white below, from L - 4")
        << 0 << QList<QPoint>{{L - 4, 43}, {R - 2, 43}, {R - 1, 43}, {L - 4, 44}, {R - 2, 44}, {R - 1, 44}}
        << QList<QColor>{{128, 128, 128}, {128, 128, 128}, sys(4), {255, 255, 255}, {255, 255, 255}, sys(4)};
}

void TestSupermenu::separators()
{
    QFETCH(int, style);
    QFETCH(QList<QPoint>, at);
    QFETCH(QList<QColor>, colours);
    Renderer r;
    r.menubkstyle = static_cast<qint16>(style);
    MenuObject object(Kind::Item, QStringLiteral("m_sep"), QStringLiteral("-"), QString(), nullptr);
    object.setEnabled(false);
    r.of_add(1, QStringLiteral("-"), &object, 1);
    Canvas c;
    Renderer::tagrect rect{L, 40, R, 46};
    const int live = liveDrawingObjects();
    r.of_drawnormalitem(r.menubkstyle, static_cast<qint32>(c.hdc), rect, r.row(1));
    QCOMPARE(liveDrawingObjects(), live);
    for (int i = 0; i < at.size(); ++i)
        QCOMPARE(c.at(at[i].x(), at[i].y()), colours[i]);

    // Enabled, "-" is drawn as a text: no line.
    object.setEnabled(true);
    Canvas text;
    Renderer::tagrect again{L, 40, R, 46};
    r.of_drawnormalitem(r.menubkstyle, static_cast<qint32>(text.hdc), again, r.row(1));
    QVERIFY(text.at(at[0].x() + 40, 43) != QColor(172, 168, 153) && text.at(R - 2, 43) != QColor(128, 128, 128));
}

// The item text and the shortcut text of the normal and the highlighted
// painting, against the picture of the bare item with the texts drawn as
// the Parts place them: the normal painting draws the item text from
// (L + 24, T + 4) and the shortcut right-aligned at R - 12 in the menu text
// colour; a disabled item embosses both, the item text's highlight copy one
// pixel right of and below its shadow copy, the shortcut's one pixel below
// it only; the highlight styles 1 to 7 draw in the highlight text colour,
// the others in the colour the device context holds.
void TestSupermenu::textsAtTheirPlacesInTheirColours_data()
{
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("enabled");
    // One colour: drawn once; two: the highlight copy, then the shadow copy.
    QTest::addColumn<QList<QColor>>("inks");
    const QColor entry = colourOf(kEntryInk);
    QTest::newRow("normal, style 0") << false << 0 << true << QList<QColor>{sys(7)};
    QTest::newRow("normal, style 1: a blank before the text") << false << 1 << true << QList<QColor>{sys(7)};
    QTest::newRow("normal, style 2") << false << 2 << true << QList<QColor>{sys(7)};
    QTest::newRow("normal, style 0, disabled: embossed") << false << 0 << false << QList<QColor>{sys(20), sys(16)};
    QTest::newRow("normal, style 2, disabled: embossed") << false << 2 << false << QList<QColor>{sys(20), sys(16)};
    QTest::newRow("highlight 1") << true << 1 << true << QList<QColor>{sys(14)};
    QTest::newRow("highlight 2") << true << 2 << true << QList<QColor>{sys(14)};
    QTest::newRow("highlight 3") << true << 3 << true << QList<QColor>{sys(14)};
    QTest::newRow("highlight 4") << true << 4 << true << QList<QColor>{sys(14)};
    QTest::newRow("highlight 7") << true << 7 << true << QList<QColor>{sys(14)};
    QTest::newRow("highlight 8: the colour it had") << true << 8 << true << QList<QColor>{entry};
    QTest::newRow("highlight 11: the colour it had") << true << 11 << true << QList<QColor>{entry};
    QTest::newRow("highlight 0: the colour it had") << true << 0 << true << QList<QColor>{entry};
}

void TestSupermenu::textsAtTheirPlacesInTheirColours()
{
    QFETCH(bool, highlighted);
    QFETCH(int, style);
    QFETCH(bool, enabled);
    QFETCH(QList<QColor>, inks);
    TextItem item;
    Renderer &r = item.renderer;
    item.setEnabled(enabled);
    r.menustyle = highlighted ? static_cast<qint16>(style) : Renderer::style_normal;
    r.menubkstyle = highlighted ? Renderer::style_bknormal : static_cast<qint16>(style);
    r.color_start = qint32(gdi::rgb(0, 0, 255));
    r.color_end = qint32(gdi::rgb(255, 255, 255));
    const auto paint = [&](Canvas &c, int row) {
        gdi::SetTextColor(c.hdc, kEntryInk);
        auto rect = itemRect();
        if (highlighted)
            r.of_drawselectitem(r.menustyle, static_cast<qint32>(c.hdc), rect, r.row(row));
        else
            r.of_drawnormalitem(r.menubkstyle, static_cast<qint32>(c.hdc), rect, r.row(row));
    };
    Canvas shown;
    paint(shown, item.row);
    Canvas expected;
    paint(expected, item.bareRow);

    const QString text = (r.menubkstyle == Renderer::style_bkwhite ? QStringLiteral(" ") : QString())
        + QStringLiteral("文件");
    const QString shortcut = QStringLiteral("Ctrl+O");
    const auto ink = [&](int i) {
        const QColor c = inks.at(i);
        return gdi::rgb(c.red(), c.green(), c.blue());
    };
    gdi::SetBkMode(expected.hdc, gdi::Transparent);
    if (inks.size() == 2) {
        drawText(expected, text, ink(0), L + 25, T + 5, R, gdi::TextVCenter);
        drawText(expected, text, ink(1), L + 24, T + 4, R, gdi::TextVCenter);
        drawText(expected, shortcut, ink(0), L + 24, T + 5, R - 12, gdi::TextRight);
        drawText(expected, shortcut, ink(1), L + 23, T + 4, R - 12, gdi::TextRight);
    } else {
        drawText(expected, text, ink(0), L + 24, T + 4, R, highlighted ? gdi::TextVCenter : gdi::TextLeft);
        drawText(expected, shortcut, ink(0), L + 24, T + 4, R - 12, gdi::TextRight);
    }
    for (const QColor &c : inks)
        QVERIFY2(inkInTextArea(expected, c), qPrintable(c.name()));
    QCOMPARE(shown.image, expected.image);
}

void TestSupermenu::highlights_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("withIcon");
    QTest::addColumn<QList<QPoint>>("at");
    QTest::addColumn<QList<QColor>>("colours");
    const QColor hl = sys(13);
    QTest::newRow("1: the highlight over the whole item")
        << 1 << false << QList<QPoint>{{L, T}, {L + 5, T + 5}, {R - 1, B - 1}} << QList<QColor>{hl, hl, hl};
    QTest::newRow("2, no icon: from L to R - 2")
        << 2 << false << QList<QPoint>{{L, T + 5}, {L + 1, T}, {R - 2, T + 5}, {R - 1, T + 5}}
        << QList<QColor>{hl, hl, hl, kUnpainted};
    QTest::newRow("2, an icon: a raised column, the fill from L + 23")
        << 2 << true
        << QList<QPoint>{{L + 1, T + 21}, {L + 1, T + 5}, {L + 20, T + 5}, {L + 20, T}, {L + 21, T + 5},
                         {L + 22, T + 5}, {L + 23, T + 5}, {L, T + 5}}
        << QList<QColor>{sys(16), sys(20), sys(16), sys(16), kUnpainted, kUnpainted, hl, kUnpainted};
    QTest::newRow("3, no icon: the desktop colour from x = 0")
        << 3 << false << QList<QPoint>{{0, T + 5}, {L, T + 5}, {R - 2, B - 1}, {R - 1, T + 5}, {0, T - 1}}
        << QList<QColor>{sys(1), sys(1), sys(1), kUnpainted, kUnpainted};
    QTest::newRow("4: the horizontal gradient from L")
        << 4 << false << QList<QPoint>{{L, T + 5}, {L + 5, T}, {R - 2, T + 5}, {R - 1, T}}
        << QList<QColor>{{8, 8, 255}, {16, 16, 255}, {232, 232, 255}, kUnpainted};
    QTest::newRow("5: the vertical gradient")
        << 5 << false << QList<QPoint>{{L + 5, T}, {L + 5, B - 1}} << QList<QColor>{{13, 13, 255}, {247, 247, 255}};
    QTest::newRow("6: the header gradient")
        << 6 << false << QList<QPoint>{{L + 5, T}, {L + 5, B - 1}} << QList<QColor>{{230, 230, 255}, {5, 5, 255}};
    QTest::newRow("7: the edge gradient")
        << 7 << false << QList<QPoint>{{L + 5, T}, {L + 5, B - 1}, {L + 5, T + 11}}
        << QList<QColor>{{230, 230, 255}, {230, 230, 255}, {5, 5, 255}};
    QTest::newRow("8: a framed box over the whole item")
        << 8 << false << QList<QPoint>{{L, T}, {R - 1, B - 1}, {L + 5, T + 5}}
        << QList<QColor>{{80, 80, 165}, {80, 80, 165}, {185, 185, 215}};
    QTest::newRow("9") << 9 << false << QList<QPoint>{{L, T + 5}, {L + 5, T + 5}}
                       << QList<QColor>{{255, 131, 6}, {255, 196, 136}};
    QTest::newRow("10") << 10 << false << QList<QPoint>{{R - 1, T + 5}, {L + 5, T + 5}}
                        << QList<QColor>{{0, 0, 0}, {192, 192, 192}};
    QTest::newRow("11: a box on the text area only")
        << 11 << false << QList<QPoint>{{L + 22, T + 1}, {R - 3, B - 2}, {L + 30, T + 2}, {L + 21, T + 5}, {R - 2, T + 5}, {L + 30, T}}
        << QList<QColor>{{0, 0, 0}, {0, 0, 0}, {255, 255, 225}, kUnpainted, kUnpainted, kUnpainted};
    QTest::newRow("0: nothing but the texts") << 0 << false << QList<QPoint>{{L + 5, T + 5}, {R - 1, B - 1}}
                                               << QList<QColor>{kUnpainted, kUnpainted};
    QTest::newRow("12: nothing but the texts") << 12 << false << QList<QPoint>{{L + 5, T + 5}}
                                                << QList<QColor>{kUnpainted};
}

void TestSupermenu::highlights()
{
    QFETCH(int, style);
    QFETCH(bool, withIcon);
    QFETCH(QList<QPoint>, at);
    QFETCH(QList<QColor>, colours);
    OneItem one(withIcon);
    Renderer &r = one.renderer;
    r.menustyle = static_cast<qint16>(style);
    r.color_start = qint32(gdi::rgb(0, 0, 255));
    r.color_end = qint32(gdi::rgb(255, 255, 255));
    Canvas c;
    auto rect = itemRect();
    const int live = liveDrawingObjects();
    r.of_drawselectitem(r.menustyle, static_cast<qint32>(c.hdc), rect, one.info());
    QCOMPARE(liveDrawingObjects(), live);
    for (int i = 0; i < at.size(); ++i)
        QCOMPARE(c.at(at[i].x(), at[i].y()), colours[i]);
    QCOMPARE(rect.left, L + 24);
    QCOMPARE(rect.top, T + 4);
    QCOMPARE(rect.right, R - 12);
    QCOMPARE(rect.bottom, B);
}

// The highlight's own icon or check mark: styles 1 and 8 to 11 draw the
// icon (at L + 3, T + 3 in style 1, at L + 2, T + 2 in the others) or, for
// a marked item, the check mark in its place; styles 2 to 7 draw neither
// and leave the column as it was.
void TestSupermenu::highlightedIconOrCheckMark_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QPoint>("iconAt"); // (-1, -1): no icon drawn
    const QPoint none(-1, -1);
    QTest::newRow("1") << 1 << QPoint(L + 3, T + 3);
    QTest::newRow("2") << 2 << none;
    QTest::newRow("3") << 3 << none;
    QTest::newRow("4") << 4 << none;
    QTest::newRow("7") << 7 << none;
    QTest::newRow("8") << 8 << QPoint(L + 2, T + 2);
    QTest::newRow("9") << 9 << QPoint(L + 2, T + 2);
    QTest::newRow("10") << 10 << QPoint(L + 2, T + 2);
    QTest::newRow("11") << 11 << QPoint(L + 2, T + 2);
}

void TestSupermenu::highlightedIconOrCheckMark()
{
    QFETCH(int, style);
    QFETCH(QPoint, iconAt);
    OneItem withIcon(true);
    OneItem plain;
    QVERIFY(static_cast<qint32>(withIcon.info().hicon) > 0);
    const auto paint = [&](OneItem &one, Canvas &c) {
        Renderer &r = one.renderer;
        r.menustyle = static_cast<qint16>(style);
        r.color_start = qint32(gdi::rgb(0, 0, 255));
        r.color_end = qint32(gdi::rgb(255, 255, 255));
        auto rect = itemRect();
        r.of_drawselectitem(r.menustyle, static_cast<qint32>(c.hdc), rect, one.info());
    };

    // Not marked: the icon, exactly, where the style puts it.
    Canvas shown;
    paint(withIcon, shown);
    if (iconAt.x() >= 0) {
        Canvas expected;
        paint(plain, expected);
        gdi::DrawIconEx(expected.hdc, iconAt.x(), iconAt.y(), withIcon.info().hicon, 16, 16, 0, 0,
                        gdi::kDrawIconNormal);
        QCOMPARE(shown.image, expected.image);
    } else {
        QImage untouched(16, 16, QImage::Format_RGB32);
        untouched.fill(kUnpainted);
        QCOMPARE(shown.image.copy(L + 3, T + 3, 16, 16), untouched);
    }

    // Marked: no icon, whatever the style; the check mark where the style
    // draws one. In style 1 the block and the frame have the colour of the
    // highlight around them; the white between them shows the mark.
    withIcon.object.setChecked(true);
    plain.object.setChecked(true);
    Canvas marked;
    paint(withIcon, marked);
    Canvas markedPlain;
    paint(plain, markedPlain);
    QCOMPARE(marked.image, markedPlain.image);
    if (iconAt.x() >= 0) {
        verifyCheckMark(marked);
    } else {
        QCOMPARE(marked.at(L + 10, T + 7), kUnpainted);
        QCOMPARE(marked.at(L + 8, T + 9), kUnpainted);
    }
}

void TestSupermenu::dispatch()
{
    OneItem one;
    Renderer &r = one.renderer;
    r.menustyle = Renderer::style_normal;
    r.menubkstyle = Renderer::style_bkwhite;
    const auto draw = [&](qint32 state, qint32 data, qint32 action) {
        Canvas c;
        Renderer::zdrawitemstruct record{1, 0, 0, action, state, 0, static_cast<qint32>(c.hdc), itemRect(), data};
        auto address = reinterpret_cast<qintptr>(&record);
        quint32 childid = 0;
        r.of_drawitem(childid, address);
        return c.at(R - 5, B - 2);
    };
    QCOMPARE(draw(0, 1, 1), QColor(255, 255, 255));
    QCOMPARE(draw(1, 1, 2), sys(13));
    // A focus change alone repaints the whole item.
    QCOMPARE(draw(0, 1, 4), QColor(255, 255, 255));
    // Not a registered id: nothing.
    QCOMPARE(draw(0, 2, 1), kUnpainted);
    QCOMPARE(draw(0, 0, 1), kUnpainted);
    // Selected but disabled: nothing; not selected: greyed normal painting.
    one.object.setEnabled(false);
    QCOMPARE(draw(1 | 2 | 4, 1, 2), kUnpainted);
    QCOMPARE(draw(2 | 4, 1, 1), QColor(255, 255, 255));
}

QTEST_MAIN(TestSupermenu)
#include "test_supermenu.moc"
