// SPDX-License-Identifier: MIT
// The frame's menus drawn by the renderer, through the real frame: the
// messages of an opening in their order, a disabled item, the keyboard, the
// system menu.
#include "app/AppTestSupport.h"
#include "support/ProgramRun.h"
#include "app/m_menu.h"
#include "app/w_main.h"
#include "globals/globals.h"
#include "menudraw/nvo_supermenu_class.h"
#include "runtime/gdi/Gdi.h"
#include "runtime/menus/NativeMenu.h"
#include "runtime/menus/SystemMenu.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/MessageBox.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QImage>

using namespace velmora::test;
using vr::menus::MenuMessage;

namespace {

// The program with its frame, for a staff member of the given role, logged
// in (ProgramRun::startToFrame), with what the menus' tests ask of it.
struct Shop : ProgramRun {
    // Drops the bar item's list down with a click on the menu bar.
    QMenu *dropDown(const QString &barItem) const
    {
        MenuObject *bar = object(barItem);
        QMenuBar *menuBar = frame->menuBar();
        QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(bar->action()).center());
        if (!QTest::qWaitFor([&] { return bar->menu()->isVisible(); }, 2000)
            || !QTest::qWaitForWindowExposed(bar->menu()))
            return nullptr;
        QCoreApplication::processEvents();
        return bar->menu();
    }

    int rowOf(const QString &name) const
    {
        MenuObject *m = object(name);
        for (int i = 1; i <= inv_supermenu->rowCount(); ++i)
            if (inv_supermenu->row(i).menupt == m)
                return i;
        return 0;
    }
};

// The item's rectangle in the popup's picture.
QRect itemRect(QMenu *menu, QAction *item)
{
    return menu->actionGeometry(item);
}

bool anyPixel(const QImage &image, const QRect &area, const QColor &color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

class TestFrameMenus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void openingSendsTheMessagesInOrder();
    void disabledItemIsGreyedAndCannotBeChosen();
    void keyboardChoosesAnItem();
    void systemMenuIsRegisteredAndWorks();
};

void TestFrameMenus::initTestCase()
{
    vr::registerFontSubstitutions();
}

void TestFrameMenus::openingSendsTheMessagesInOrder()
{
    Shop shop;
    QVERIFY(shop.startToFrame());
    const int rows = inv_supermenu->rowCount();
    QCOMPARE(rows, 11);
    const quint32 first = inv_supermenu->row(shop.rowOf(QStringLiteral("m_人员信息"))).itemid;
    const quint32 second = inv_supermenu->row(shop.rowOf(QStringLiteral("m_人员信息管理"))).itemid;

    vr::menus::MessageRecorder recorder;
    QMenu *list = shop.dropDown(QStringLiteral("m_人员管理"));
    QVERIFY(list);
    const quint32 bar = vr::menus::menuHandle(shop.frame->menuBar());
    QStringList sent;
    for (const auto &s : recorder.sent()) {
        QCOMPARE(s.window, vr::menus::windowHandle(shop.frame));
        switch (s.message) {
        case MenuMessage::InitMenu:
            QCOMPARE(s.wparam, bar);
            sent << QStringLiteral("init");
            break;
        case MenuMessage::MeasureItem:
            sent << QStringLiteral("measure %1").arg(s.itemdata);
            break;
        case MenuMessage::DrawItem:
            QCOMPARE(s.itemstate, 0u);
            sent << QStringLiteral("draw %1").arg(s.itemdata);
            break;
        }
    }
    sent.removeDuplicates();
    QCOMPARE(sent, QStringList({QStringLiteral("init"), QStringLiteral("measure %1").arg(first),
                                QStringLiteral("measure %1").arg(second), QStringLiteral("draw %1").arg(first),
                                QStringLiteral("draw %1").arg(second)}));
    // The measured sizes: 22 high, the widest text in the system font plus
    // the icon column, plus the check-mark column the popup adds.
    QAction *manage = shop.object(QStringLiteral("m_人员信息管理"))->action();
    QCOMPARE(itemRect(list, manage).height(), 22);
    const vr::gdi::Handle dc = vr::gdi::GetDC(0);
    vr::gdi::Size size;
    vr::gdi::GetTextExtentPoint32A(dc, QStringLiteral("人员信息管理"), 12, &size);
    vr::gdi::ReleaseDC(0, dc);
    QCOMPARE(itemRect(list, manage).width(), size.cx + 22 + 13);

    // The highlight moves with the keyboard: the item is drawn selected.
    recorder.clear();
    QTest::keyClick(list, Qt::Key_Down);
    list->repaint();
    QVERIFY(std::any_of(recorder.sent().cbegin(), recorder.sent().cend(), [&](const auto &s) {
        return s.message == MenuMessage::DrawItem && s.itemdata == first && (s.itemstate & vr::menus::kItemSelected);
    }));
    list->close();

    // Opening again and again registers nothing new.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(shop.dropDown(QStringLiteral("m_人员管理")));
        shop.object(QStringLiteral("m_人员管理"))->menu()->close();
    }
    QCOMPARE(inv_supermenu->rowCount(), rows);
}

void TestFrameMenus::disabledItemIsGreyedAndCannotBeChosen()
{
    Shop shop;
    QVERIFY(shop.startToFrame());
    MenuObject *manage = shop.object(QStringLiteral("m_人员信息管理"));
    manage->setEnabled(false);
    const quint32 id = inv_supermenu->row(shop.rowOf(QStringLiteral("m_人员信息管理"))).itemid;

    vr::menus::MessageRecorder recorder;
    QMenu *list = shop.dropDown(QStringLiteral("m_人员管理"));
    QVERIFY(list);
    QVERIFY(std::any_of(recorder.sent().cbegin(), recorder.sent().cend(), [&](const auto &s) {
        return s.message == MenuMessage::DrawItem && s.itemdata == id && (s.itemstate & vr::menus::kItemGrayed);
    }));
    // Embossed: button-shadow and button-highlight text, no menu-text black.
    const QImage picture = list->grab().toImage();
    const QRect text = itemRect(list, manage->action()).adjusted(24, 0, 0, 0);
    QVERIFY(anyPixel(picture, text, QColor(128, 128, 128)));
    QVERIFY(anyPixel(picture, text, QColor(255, 255, 255)));
    QVERIFY(!anyPixel(picture, text, QColor(0, 0, 0)));
    const QRect enabledText = itemRect(list, shop.object(QStringLiteral("m_人员信息"))->action()).adjusted(24, 0, 0, 0);
    QVERIFY(anyPixel(picture, enabledText, QColor(0, 0, 0)));

    // Not by the keyboard (the highlight passes it over), not by the mouse,
    // not through the accessibility interface.
    const auto before = shop.frame->sheets();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->activeAction(), shop.object(QStringLiteral("m_人员信息"))->action());
    QTest::mouseClick(list, Qt::LeftButton, {}, itemRect(list, manage->action()).center());
    QAccessibleInterface *entries = QAccessible::queryAccessibleInterface(list);
    QVERIFY(entries);
    for (int i = 0; i < entries->childCount(); ++i) {
        QAccessibleInterface *entry = entries->child(i);
        if (entry->text(QAccessible::Name) != QStringLiteral("人员信息管理"))
            continue;
        QVERIFY(entry->state().disabled);
        entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    vr::processPostedEvents();
    QCOMPARE(shop.frame->sheets(), before);
    list->close();
}

void TestFrameMenus::keyboardChoosesAnItem()
{
    Shop shop;
    QVERIFY(shop.startToFrame());
    QMenu *list = shop.dropDown(QStringLiteral("m_人员管理"));
    QVERIFY(list);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->activeAction(), shop.object(QStringLiteral("m_人员信息管理"))->action());
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->activeAction(), shop.object(QStringLiteral("m_人员信息"))->action());
    QTest::keyClick(list, Qt::Key_Return);
    vr::processPostedEvents();
    QVERIFY(!list->isVisible());
    QVERIFY(shop.frame->activeSheet());
    QCOMPARE(QString::fromLatin1(shop.frame->activeSheet()->metaObject()->className()), QStringLiteral("w_employee"));
}

void TestFrameMenus::systemMenuIsRegisteredAndWorks()
{
    Shop shop;
    QVERIFY(shop.startToFrame());
    w_main *f = shop.frame;
    QVERIFY(f->isMaximized());
    const int frameRows = inv_supermenu->rowCount();
    vr::menus::PopupMenu *system = vr::menus::systemMenuOf(f);
    QCOMPARE(system->handle(), vr::menus::GetSystemMenu(vr::menus::windowHandle(f), false));

    vr::menus::MessageRecorder recorder;
    QTest::keyClick(f, Qt::Key_Space, Qt::AltModifier);
    QTRY_VERIFY(system->isVisible());
    QVERIFY(!recorder.sent().isEmpty());
    QCOMPARE(recorder.sent().first().message, MenuMessage::InitMenu);
    QCOMPARE(recorder.sent().first().wparam, system->handle());

    // Seven rows at level 1, with menu objects of the renderer's own.
    QCOMPARE(inv_supermenu->rowCount(), frameRows + 7);
    QStringList names;
    QStringList usable;
    for (int i = frameRows + 1; i <= inv_supermenu->rowCount(); ++i) {
        const auto &row = inv_supermenu->row(i);
        QCOMPARE(row.level, qint16(1));
        QVERIFY(row.ownedmenu && row.menupt == row.ownedmenu.get());
        names << row.itemname + (row.shortcutkey.isEmpty() ? QString() : QLatin1Char('|') + row.shortcutkey);
        if (row.menupt->isEnabled())
            usable << row.menupt->text();
    }
    QCOMPARE(names, QStringList({"还原(&R)", "移动(&M)", "大小(&S)", "最小化(&N)", "最大化(&X)", "", "关闭(&C)|Alt+F4"}));
    QCOMPARE(usable, QStringList({"还原(&R)", "最小化(&N)", "关闭(&C)\tAlt+F4"}));
    QCOMPARE(inv_supermenu->row(frameRows + 6).menupt->text(), QStringLiteral("-"));

    // Its first usable item, restore, is highlighted: Enter restores.
    QCOMPARE(system->activeAction()->text(), QStringLiteral("还原(&R)"));
    QTest::keyClick(system, Qt::Key_Return);
    QTRY_VERIFY(!f->isMaximized());

    // Opened again, the same rows follow the new states; maximise works.
    vr::menus::showSystemMenu(f);
    QTRY_VERIFY(system->isVisible());
    QCOMPARE(inv_supermenu->rowCount(), frameRows + 7);
    QVERIFY(inv_supermenu->row(frameRows + 2).menupt->isEnabled());
    QVERIFY(!inv_supermenu->row(frameRows + 1).menupt->isEnabled());

    // Move: where the window manager does not take the pointer, the arrow
    // keys move the frame until Enter.
    const QPoint at = f->pos();
    system->actions().at(1)->trigger();
    system->close();
    QTest::keyClick(f, Qt::Key_Right);
    QTest::keyClick(f, Qt::Key_Down);
    QTest::keyClick(f, Qt::Key_Return);
    QCOMPARE(f->pos(), at + QPoint(8, 8));

    vr::menus::showSystemMenu(f);
    QTRY_VERIFY(system->isVisible());
    system->actions().at(4)->trigger();
    QTRY_VERIFY(f->isMaximized());

    // Close closes the frame.
    QPointer<w_main> guard(f);
    system->actions().at(6)->trigger();
    vr::processPostedEvents();
    QTRY_VERIFY(!guard || !guard->isOpen());
}

QTEST_MAIN(TestFrameMenus)
#include "test_frame_menus.moc"
