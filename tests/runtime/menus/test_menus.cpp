// SPDX-License-Identifier: MIT
// Native menus: items by position with their native values, the menu
// objects' native items, the owner-draw protocol through a real popup, and
// a window's system menu.
#include "runtime/menus/MenuObject.h"
#include "runtime/menus/NativeMenu.h"
#include "runtime/menus/SystemMenu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>

using namespace vr::menus;
using vr::MenuObject;
using Kind = MenuObject::Kind;

namespace {

// Reads the fields chosen by mask from the item at a position. Failure is reported as cbsize 0,
// which a successful read does not give, so a test can check for a missing item without a second
// result.
MenuItemInfo read(Handle menu, int position, quint32 mask)
{
    MenuItemInfo info;
    info.fmask = mask;
    if (!GetMenuItemInfoA(menu, static_cast<unsigned>(position), true, &info))
        info.cbsize = 0;
    return info;
}

// The string stays empty if the call writes nothing, so a separator and a position past the end
// both read as empty text. max is a size in bytes, not characters.
QString text(Handle menu, int position, int max = 255)
{
    QString s;
    GetMenuStringA(menu, static_cast<unsigned>(position), &s, max, kByPosition);
    return s;
}

// A window whose menu messages are recorded, with a handler of its own that
// answers the measure message.
struct OwnerWindow {
    // Declared before popup, so it is destroyed after it. The bar is a child of the window and
    // goes with it.
    QWidget window;
    QMenuBar *bar = new QMenuBar(&window);
    PopupMenu popup;
    QList<MeasureItem> measured;
    QList<DrawItem> drawn;
    OwnerWindow()
    {
        popup.setTitle(QStringLiteral("P"));
        bar->addMenu(&popup);
        attachMenuBar(&window, bar);
        // The handler captures this, so the object must stay in place while its window can get
        // messages. For both messages lparam holds the address of a structure, which is copied
        // because the lists are read after the call.
        setMessageHandler(&window, [this](MenuMessage m, quint32, qintptr lparam) -> long {
            if (m == MenuMessage::MeasureItem) {
                auto *r = reinterpret_cast<MeasureItem *>(lparam);
                // Copied before the size is overwritten, so measured keeps the values the menu had
                // filled in, not the handler's answer.
                measured << *r;
                r->itemwidth = 100;
                r->itemheight = 22;
            }
            if (m == MenuMessage::DrawItem)
                drawn << *reinterpret_cast<DrawItem *>(lparam);
            return 0;
        });
        window.resize(300, 200);
        window.show();
    }
    void ownerDraw(int position, quint32 data)
    {
        MenuItemInfo info;
        // The mask limits the write to type and data; the item's text and state are left alone.
        info.fmask = kMaskType | kMaskData;
        info.ftype = kTypeOwnerDraw;
        info.dwitemdata = data;
        SetMenuItemInfoA(popup.handle(), static_cast<unsigned>(position), true, &info);
    }
    bool open()
    {
        // popup() returns at once, unlike exec(). The wait for exposure and the event round after
        // it let the measure and draw messages arrive before the test looks at the lists.
        popup.popup(window.mapToGlobal(QPoint(10, 30)));
        if (!QTest::qWaitForWindowExposed(&popup))
            return false;
        QCoreApplication::processEvents();
        return true;
    }
};

} // namespace

class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void itemsByPosition();
    void menuObjectsBuildNativeItems();
    void ownerDrawProtocol();
    void systemMenu();
};

void TestMenus::itemsByPosition()
{
    PopupMenu menu;
    QAction *open = menu.addAction(QString());
    // The text is split at the tab: the action shows the part before it, while the native text
    // read below has both parts.
    setItemText(open, QStringLiteral("打开(&O)\tCtrl+O"));
    menu.addSeparator();
    QAction *grey = menu.addAction(QStringLiteral("灰"));
    grey->setEnabled(false);
    setItemChecked(grey, true);
    const Handle h = menu.handle();
    QVERIFY(h != 0);
    QCOMPARE(menuOf(h), &menu);
    QCOMPARE(GetMenuItemCount(h), 3);
    // -1 tells a handle that is no menu from a menu without items, which would give 0.
    QCOMPARE(GetMenuItemCount(0), -1);

    // Texts: with the tab, cut to the buffer's size in bytes.
    QCOMPARE(text(h, 0), QStringLiteral("打开(&O)\tCtrl+O"));
    QCOMPARE(open->text(), QStringLiteral("打开(&O)"));
    // Five bytes include the terminator, so four are left for text: two characters of two bytes
    // each. The "(" no longer fits.
    QCOMPARE(text(h, 0, 5), QStringLiteral("打开"));
    QCOMPARE(text(h, 1), QString());
    QCOMPARE(text(h, 7), QString());

    const MenuItemInfo first = read(h, 0, kMaskState | kMaskType | kMaskData);
    QCOMPARE(first.ftype, kTypeString);
    QCOMPARE(first.fstate, 0u);
    // Counted in bytes: 4 for the two Chinese characters, 4 for "(&O)", 1 for the tab and 6 for
    // "Ctrl+O" make 15.
    QCOMPARE(first.cch, 15u);
    QCOMPARE(read(h, 1, kMaskState | kMaskType).ftype, kTypeSeparator);
    // A separator reports itself as greyed although nobody disabled it. The system menu test
    // relies on this to filter separators out.
    QCOMPARE(read(h, 1, kMaskState).fstate, kStateGrayed);
    QCOMPARE(read(h, 2, kMaskState).fstate, kStateGrayed | kStateChecked);
    // Three items have positions 0 to 2, so 3 is the first one past the end.
    QCOMPARE(read(h, 3, kMaskState).cbsize, 0u);
    MenuItemInfo wrongSize;
    // The size field is checked on entry: a structure announcing another size is refused even
    // though the position exists.
    wrongSize.cbsize = 48;
    QVERIFY(!GetMenuItemInfoA(h, 0, true, &wrongSize));

    // Writing: the owner-draw flag and the data; the state enables the item.
    MenuItemInfo w;
    w.fmask = kMaskType | kMaskData;
    w.ftype = kTypeOwnerDraw;
    w.dwitemdata = 42;
    QVERIFY(SetMenuItemInfoA(h, 0, true, &w));
    QCOMPARE(read(h, 0, kMaskType | kMaskData).ftype, kTypeOwnerDraw);
    QCOMPARE(read(h, 0, kMaskType | kMaskData).dwitemdata, 42u);
    // Turning the item into an owner-drawn one does not lose its text.
    QCOMPARE(text(h, 0), QStringLiteral("打开(&O)\tCtrl+O"));
    // The structure is reused with its old type and data still in it. The mask now names the state
    // alone, so item 2 does not become owner-drawn.
    w.fmask = kMaskState;
    w.fstate = 0;
    // State 0 clears both flags at once: the item was greyed and checked, and is now enabled and
    // unchecked.
    QVERIFY(SetMenuItemInfoA(h, 2, true, &w));
    QVERIFY(grey->isEnabled());
    QVERIFY(!isItemChecked(grey));
    QVERIFY(!SetMenuItemInfoA(h, 9, true, &w));
}

void TestMenus::menuObjectsBuildNativeItems()
{
    QWidget window;
    QMenuBar bar(&window);
    MenuObject root(Kind::Root, QStringLiteral("m"), QString(), QString(), nullptr);
    auto *file = new MenuObject(Kind::BarItem, QStringLiteral("m_file"), QStringLiteral("文件"), QString(), &root);
    auto *a = new MenuObject(Kind::Item, QStringLiteral("m_a"), QStringLiteral("甲"), QString(), file);
    // The text "-" makes the item a separator; its native type is checked below.
    auto *sep = new MenuObject(Kind::Item, QStringLiteral("m_s"), QStringLiteral("-"), QString(), file);
    auto *b = new MenuObject(Kind::Item, QStringLiteral("m_b"), QStringLiteral("乙\tF2"), QString(), file);
    auto *c = new MenuObject(Kind::Item, QStringLiteral("m_c"), QStringLiteral("丙"), QString(), file);
    auto *c1 = new MenuObject(Kind::Item, QStringLiteral("m_c1"), QStringLiteral("丁"), QString(), c);
    root.attachMenuBar(&window, &bar);
    const Handle w = windowHandle(&window);
    QCOMPARE(MenuObject::ofWindow(&window), &root);
    // The handle found through the window and the one found through the Qt menu bar are the same,
    // so either way leads to the same native menu.
    QCOMPARE(GetMenu(w), menuHandle(&bar));
    QCOMPARE(GetMenuItemCount(GetMenu(w)), 1);
    const Handle popup = GetSubMenu(GetMenu(w), 0);
    QCOMPARE(popup, menuHandle(file->menu()));
    QCOMPARE(GetMenuItemCount(popup), 4);
    QCOMPARE(text(popup, 2), QStringLiteral("乙\tF2"));
    QCOMPARE(read(popup, 1, kMaskType).ftype, kTypeSeparator);
    QCOMPARE(GetSubMenu(popup, 3), menuHandle(c->menu()));
    QCOMPARE(text(GetSubMenu(popup, 3), 0), QStringLiteral("丁"));
    // An item without children has no popup, which gives 0. Item 3 has one because of its child.
    QCOMPARE(GetSubMenu(popup, 0), 0u);

    // One native item per visible child, in order.
    b->setVisible(false);
    a->setVisible(false);
    // Four children less two hidden leave the separator and the item with the child, which moves
    // from position 3 to 1.
    QCOMPARE(GetMenuItemCount(popup), 2);
    QCOMPARE(text(popup, 1), QStringLiteral("丙"));
    // Shown again in the opposite order of hiding. Both must return to their places among the
    // children, not to the end.
    a->setVisible(true);
    b->setVisible(true);
    QStringList texts;
    for (int i = 0; i < GetMenuItemCount(popup); ++i)
        texts << text(popup, i);
    QCOMPARE(texts, QStringList({"甲", "", "乙\tF2", "丙"}));

    // The check mark and the enabled flag are the native state; an item of
    // a disabled item is withheld too.
    a->setChecked(true);
    QCOMPARE(read(popup, 0, kMaskState).fstate, kStateChecked);
    c->setEnabled(false);
    QCOMPARE(read(popup, 3, kMaskState).fstate, kStateGrayed);
    // The child's own flag is untouched; only its action is disabled along with the parent. That
    // is why enabling the parent again is enough to bring it back.
    QVERIFY(c1->isEnabled());
    QVERIFY(!c1->action()->isEnabled());
    c->setEnabled(true);
    QVERIFY(c1->action()->isEnabled());
    Q_UNUSED(sep);
}

void TestMenus::ownerDrawProtocol()
{
    OwnerWindow w;
    w.popup.addAction(QStringLiteral("画"));
    w.popup.addAction(QStringLiteral("普通"));
    QAction *third = w.popup.addAction(QStringLiteral("画二"));
    // Items 0 and 2 become owner-drawn, with different data to tell their messages apart. Item 1
    // stays plain and keeps data 0, which the draw check below looks for.
    w.ownerDraw(0, 7);
    w.ownerDraw(2, 9);
    // Created before the popup opens, so that it catches the init-menu message.
    MessageRecorder recorder;
    QVERIFY(w.open());
    // One init-menu message, with the bar's handle; then a measure message
    // for each owner-drawn item, prefilled with its plain size.
    QVERIFY(!recorder.sent().isEmpty());
    QCOMPARE(recorder.sent().first().message, MenuMessage::InitMenu);
    QCOMPARE(recorder.sent().first().wparam, menuHandle(w.bar));
    QCOMPARE(std::count_if(recorder.sent().cbegin(), recorder.sent().cend(),
                           [](const auto &s) { return s.message == MenuMessage::InitMenu; }),
             1);
    QCOMPARE(w.measured.size(), 2);
    QCOMPARE(w.measured.at(0).itemdata, 7u);
    QCOMPARE(w.measured.at(1).itemdata, 9u);
    QVERIFY(w.measured.at(0).itemheight > 0 && w.measured.at(0).itemwidth > 0);
    // The size reported, plus the check-mark column (13).
    QCOMPARE(w.popup.actionGeometry(w.popup.actions().at(0)).size(), QSize(113, 22));
    // Drawn: the owner-drawn items only, in the popup's inner coordinates.
    QVERIFY(w.drawn.size() >= 2);
    QCOMPARE(w.drawn.at(0).itemdata, 7u);
    QCOMPARE(w.drawn.at(0).rcitem.left, 0);
    QCOMPARE(w.drawn.at(0).rcitem.top, 0);
    // The 100 reported by the handler plus the 13 of the check-mark column.
    QCOMPARE(w.drawn.at(0).rcitem.right, 113);
    QCOMPARE(w.drawn.at(0).rcitem.bottom, 22);
    QCOMPARE(w.drawn.at(0).hwnditem, w.popup.handle());
    QCOMPARE(w.drawn.at(0).itemaction, kDrawEntire);
    QVERIFY(std::none_of(w.drawn.cbegin(), w.drawn.cend(), [](const DrawItem &d) { return d.itemdata == 0; }));
    // The second record belongs to the third item, since the plain one sends no draw message. Its
    // top is the first item's height of 22 plus 19 for the plain item.
    const int plainTop = w.drawn.at(1).rcitem.top;
    QCOMPARE(plainTop, 22 + 19);

    // The highlight moves: the item is drawn again, selected.
    w.drawn.clear();
    // Nothing is highlighted after opening, so Down selects the first item.
    QTest::keyClick(&w.popup, Qt::Key_Down);
    QCoreApplication::processEvents();
    // repaint() paints before it returns, so the records are there for the next check.
    w.popup.repaint();
    QVERIFY(std::any_of(w.drawn.cbegin(), w.drawn.cend(), [](const DrawItem &d) {
        return d.itemdata == 7 && (d.itemstate & kItemSelected) && d.itemaction == kDrawSelect;
    }));
    // A disabled item is drawn grey.
    third->setEnabled(false);
    w.drawn.clear();
    w.popup.repaint();
    QVERIFY(std::any_of(w.drawn.cbegin(), w.drawn.cend(),
                        [](const DrawItem &d) { return d.itemdata == 9 && (d.itemstate & kItemGrayed); }));
    w.popup.close();

    // A popup nested in another sends no init-menu message.
    PopupMenu nested;
    nested.addAction(QStringLiteral("里"));
    w.popup.addMenu(&nested);
    // The message from opening the outer popup is still recorded and would make the check below
    // fail.
    recorder.clear();
    nested.popup(QPoint(50, 50));
    QCoreApplication::processEvents();
    QVERIFY(std::none_of(recorder.sent().cbegin(), recorder.sent().cend(),
                         [](const auto &s) { return s.message == MenuMessage::InitMenu; }));
    nested.close();
}

void TestMenus::systemMenu()
{
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint);
    window.resize(200, 150);
    installSystemMenu(&window);
    const Handle w = windowHandle(&window);
    const Handle sys = GetSystemMenu(w, false);
    QVERIFY(sys != 0);
    QCOMPARE(GetSystemMenu(w, false), sys);
    QCOMPARE(GetSystemMenu(0, false), 0u);
    // Asking with true gives no handle, and the next call shows that the window's menu keeps the
    // handle it had.
    QCOMPARE(GetSystemMenu(w, true), 0u);
    QCOMPARE(GetSystemMenu(w, false), sys);
    QStringList texts;
    for (int i = 0; i < GetMenuItemCount(sys); ++i)
        texts << text(sys, i);
    // The positions matter below, where actions are triggered by index: 0 restores, 2 sizes, 4
    // maximizes. The separator at 5 reads as empty text.
    QCOMPARE(texts, QStringList({"还原(&R)", "移动(&M)", "大小(&S)", "最小化(&N)", "最大化(&X)", "", "关闭(&C)\tAlt+F4"}));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Reads the states anew at each call, because they change with the window. The separator
    // counts as greyed and drops out, and the cut at "(" removes mnemonic and shortcut: "还原(&R)"
    // becomes "还原".
    const auto usable = [&] {
        QStringList out;
        for (int i = 0; i < GetMenuItemCount(sys); ++i)
            if (!(read(sys, i, kMaskState).fstate & kStateGrayed))
                out << text(sys, i).section(QLatin1Char('('), 0, 0);
        return out;
    };
    PopupMenu *menu = systemMenuOf(&window);
    QTest::keyClick(&window, Qt::Key_Space, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    // A window at normal size has nothing to restore, so the first entry is greyed and the
    // highlight starts at position 1.
    QCOMPARE(usable(), QStringList({"移动", "大小", "最小化", "最大化", "关闭"}));
    // The first usable item is highlighted.
    QCOMPARE(menu->activeAction(), menu->actions().at(1));
    menu->actions().at(4)->trigger();
    // trigger() runs the action without closing the popup, so the test closes it itself.
    menu->close();
    // The window system may change the state later than the call, so the test waits for it.
    QTRY_VERIFY(window.isMaximized());
    showSystemMenu(&window);
    QTRY_VERIFY(menu->isVisible());
    // A maximized window can be neither moved, sized nor maximized again.
    QCOMPARE(usable(), QStringList({"还原", "最小化", "关闭"}));
    menu->actions().at(0)->trigger();
    menu->close();
    QTRY_VERIFY(!window.isMaximized());

    // Size by the keyboard; Esc puts the window back.
    const QRect before = window.geometry();
    showSystemMenu(&window);
    QTRY_VERIFY(menu->isVisible());
    menu->actions().at(2)->trigger();
    menu->close();
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Down);
    // One press of an arrow key changes the size by 8 pixels: Right adds to the width, Down to the
    // height.
    QCOMPARE(window.size(), before.size() + QSize(8, 8));
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(window.geometry(), before);
    // The keys are the window's own again.
    QTest::keyClick(&window, Qt::Key_Right);
    // Escape has ended the sizing mode, so an arrow key no longer changes the window.
    QCOMPARE(window.geometry(), before);
}

QTEST_MAIN(TestMenus)
#include "test_menus.moc"
