// SPDX-License-Identifier: MIT
// The frame after a login: role rule, status bar, layout, background sheet,
// the main menu's windows, accessibility.
#include "AppTestSupport.h"
#include "support/ProgramRun.h"
#include "app/StatusBar.h"
#include "globals/globals.h"
#include "app/m_menu.h"
#include "app/w_back.h"
#include "app/w_main.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/dataview/expr/Expression.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/PictureControl.h"
#include "runtime/ui/Sheet.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/Units.h"

#include <QAccessible>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

using namespace velmora::test;

namespace {

// One run of the program up to the frame (ProgramRun::startToFrame), with
// what the frame's tests ask of it.
struct Run : ProgramRun {
    // The class of the frame's active sheet, or "" with none.
    QString activeSheetClass() const
    {
        vr::Window *sheet = frame->activeSheet();
        return sheet ? QString::fromLatin1(sheet->metaObject()->className()) : QString();
    }

    QToolButton *button(const QString &text) const
    {
        for (QToolButton *b : frame->menuid()->toolbar()->findChildren<QToolButton *>())
            if (b->defaultAction() && b->defaultAction()->text() == text)
                return b;
        return nullptr;
    }

    // Gives the frame a new size and waits until its layout has followed.
    bool resizeFrame(const QSize &size)
    {
        frame->showNormal();
        frame->resize(size);
        QTest::qWait(0);
        if (!QTest::qWaitFor([&] { return frame->size() == size; }, 2000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }
};

const QStringList kBars{"人员管理", "商品管理", "进货管理", "销售管理", "查询系统"};
const QStringList kItems{"人员信息", "人员信息管理", "商品信息", "商品信息管理", "进货信息", "进货信息管理",
                         "销售信息", "销售信息管理", "利润统计分析", "利润图表分析", "库存查询"};
const QStringList kButtons{"人员信息管理", "商品信息管理", "进货信息管理", "销售信息管理",
                           "利润统计分析", "利润图表分析", "库存查询"};

// A fixed clock for the status bar's clock expression.
class FixedClock : public vr::expr::RowContext {
public:
    explicit FixedClock(const QDateTime &at) : m_at(at) {}
    const vr::Value &value(int) const override { return m_null; }
    QDateTime now() const override { return m_at; }

private:
    QDateTime m_at;
    vr::Value m_null;
};

class NoNames : public vr::expr::Resolver {
public:
    vr::expr::Binding resolve(QStringView) const override { return {}; }
};

QString describe(vr::DataView *dw, const char *attribute)
{
    return dw->describe(QString::fromLatin1(attribute));
}

} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuTreeAsDesigned();
    void roles_data();
    void roles();
    void disabledBarItemDoesNotDropDown();
    void withheldEntriesCannotBeChosen();
    void buttonFollowsOnlyItsOwnItem();
    void opening();
    void setmicrohelpWritesOnlyWhatIsGiven();
    void layout_data();
    void layout();
    void narrowWorkAreaLeavesInnerObjects();
    void widthModifyInOrder();
    void clockText();
    void clockAdvances();
    void items_data();
    void items();
    void toolbarButtonOpensItsWindow();
    void clickOnBackgroundDoesNothing();
    void backgroundStretchFollowsGiLht_data();
    void backgroundStretchFollowsGiLht();
    void accessibleByTexts();
};

void TestFrame::initTestCase()
{
    vr::registerFontSubstitutions();
}

void TestFrame::menuTreeAsDesigned()
{
    Run run;
    QVERIFY(run.startToFrame());
    m_menu *m = run.frame->menuid();
    QStringList bars;
    QStringList items;
    QStringList pictures;
    for (MenuObject *bar : m->item()) {
        bars << bar->text();
        QVERIFY(bar->toolbarItemName().isEmpty());
        for (MenuObject *it : bar->item()) {
            items << it->text();
            QCOMPARE(it->objectName(), QStringLiteral("m_") + it->text());
            QVERIFY(!it->text().contains(QLatin1Char('&')));
            QVERIFY(!it->text().contains(QLatin1Char('\t')));
            QVERIFY(it->action()->shortcut().isEmpty());
            if (!it->toolbarItemName().isEmpty())
                pictures << it->toolbarItemName();
        }
    }
    QCOMPARE(bars, kBars);
    QCOMPARE(items, kItems);
    QCOMPARE(pictures, QStringList({"Custom026!", "CreateRuntime!", "Insert!", "Inherit!", "Custom048!",
                                    "Custom073!", "ViewPainter!"}));
    // The menu bar shows the five bar items; the toolbar the seven pictured
    // items in menu order, each with its picture.
    QStringList shown;
    for (QAction *a : run.frame->menuBar()->actions())
        shown << a->text();
    QCOMPARE(shown, kBars);
    QStringList onToolbar;
    for (QAction *a : m->toolbar()->actions()) {
        onToolbar << a->text();
        QVERIFY(!a->icon().isNull());
    }
    QCOMPARE(onToolbar, kButtons);
    // "Velmora", seven full-width dashes, the web address, "演示": no blanks.
    const QString title = run.frame->windowTitle();
    const QString head = QStringLiteral("Velmora") + QString(7, QChar(0xFF0D));
    QVERIFY2(title.startsWith(head) && title.endsWith(QStringLiteral("演示")), qPrintable(title));
    const QString address = title.mid(head.size(), title.size() - head.size() - 2);
    QVERIFY2(!address.isEmpty() && !address.contains(QChar(0xFF0D)) && !title.contains(QLatin1Char(' ')),
             qPrintable(title));
    QCOMPARE(title, w_main::frameTitle());
    QVERIFY(!run.frame->windowIcon().isNull());
    QVERIFY(run.frame->isMaximized());
}

void TestFrame::roles_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("bars");    // bar items that drop down
    QTest::addColumn<QStringList>("items");   // items that can be chosen from the menu
    QTest::addColumn<QStringList>("buttons"); // toolbar buttons that can be pressed

    QTest::newRow("管理员: everything") << QStringLiteral("管理员") << kBars << kItems << kButtons;
    QTest::newRow("销售员: the sales menu")
        << QStringLiteral("销售员") << QStringList{"销售管理"} << QStringList{"销售信息", "销售信息管理"}
        << QStringList{"销售信息管理"};
    QTest::newRow("库存员: the purchase menu")
        << QStringLiteral("库存员") << QStringList{"进货管理"} << QStringList{"进货信息", "进货信息管理"}
        << QStringList{"进货信息管理"};
    QTest::newRow("库管员 as the staff card stores it: the purchase menu")
        << QStringLiteral("库管员") << QStringList{"进货管理"} << QStringList{"进货信息", "进货信息管理"}
        << QStringList{"进货信息管理"};
    const QStringList none;
    QTest::newRow("系统员: nothing") << QStringLiteral("系统员") << none << none << none;
    QTest::newRow("unknown text: nothing") << QStringLiteral("guest") << none << none << none;
    QTest::newRow("empty text: nothing") << QStringLiteral("") << none << none << none;
    QTest::newRow("no value: nothing") << QString() << none << none << none;
    QTest::newRow("管理员 with a leading blank: nothing") << QStringLiteral(" 管理员") << none << none << none;
    QTest::newRow("销售员 with a trailing blank: nothing") << QStringLiteral("销售员 ") << none << none << none;
}

void TestFrame::roles()
{
    QFETCH(QString, role);
    QFETCH(QStringList, bars);
    QFETCH(QStringList, items);
    QFETCH(QStringList, buttons);

    Run run;
    QVERIFY(run.startToFrame(role));
    QCOMPARE(gs_popedom.isNull(), role.isNull());

    QStringList usableBars;
    QStringList usableItems;
    for (MenuObject *bar : run.frame->menuid()->item()) {
        if (bar->isEnabled())
            usableBars << bar->text();
        for (MenuObject *it : bar->item())
            if (bar->isEnabled() && it->isEnabled())
                usableItems << it->text();
    }
    QStringList usableButtons;
    for (const QString &text : kButtons) {
        QToolButton *b = run.button(text);
        QVERIFY2(b, qPrintable(text));
        if (b->isEnabled())
            usableButtons << text;
    }
    QCOMPARE(usableBars, bars);
    QCOMPARE(usableItems, items);
    QCOMPARE(usableButtons, buttons);
    // What the menu itself offers to be chosen: the entries of the usable
    // lists only.
    QStringList choosable;
    for (MenuObject *bar : run.frame->menuid()->item())
        for (MenuObject *it : bar->item())
            if (it->action()->isEnabled())
                choosable << it->text();
    QCOMPARE(choosable, items);
    // The plain list items are never disabled themselves.
    for (const char *plain : {"m_人员信息", "m_商品信息", "m_进货信息", "m_销售信息"})
        QVERIFY(run.object(QString::fromUtf8(plain))->isEnabled());
}

void TestFrame::disabledBarItemDoesNotDropDown()
{
    Run run;
    QVERIFY(run.startToFrame(QStringLiteral("销售员")));
    QMenuBar *bar = run.frame->menuBar();
    MenuObject *withheld = run.object(QStringLiteral("m_人员管理"));
    MenuObject *allowed = run.object(QStringLiteral("m_销售管理"));

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(withheld->action()).center());
    QTest::qWait(50);
    QVERIFY(!withheld->menu()->isVisible());

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(allowed->action()).center());
    QTRY_VERIFY(allowed->menu()->isVisible());
    allowed->menu()->close();

    // A disabled item cannot be chosen: triggering it opens nothing.
    const int before = static_cast<int>(run.frame->sheets().size());
    run.object(QStringLiteral("m_人员信息管理"))->action()->trigger();
    QCOMPARE(static_cast<int>(run.frame->sheets().size()), before);
}

void TestFrame::withheldEntriesCannotBeChosen()
{
    // A 销售员 cannot reach the lists of the bar items withheld from the
    // role by any way round the menu bar: not through the accessibility
    // interface, not by triggering the entry.
    Run run;
    QVERIFY(run.startToFrame(QStringLiteral("销售员")));
    w_main *f = run.frame;
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f->menuBar());
    QVERIFY(bar);
    QStringList pressed;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *barItem = bar->child(i);
        if (!barItem->state().disabled)
            continue;
        QVERIFY(barItem->childCount() > 0);
        QAccessibleInterface *list = barItem->child(0);
        for (int j = 0; j < list->childCount(); ++j) {
            QAccessibleInterface *entry = list->child(j);
            QVERIFY2(entry->state().disabled, qPrintable(entry->text(QAccessible::Name)));
            if (QAccessibleActionInterface *act = entry->actionInterface())
                act->doAction(QAccessibleActionInterface::pressAction());
            pressed << entry->text(QAccessible::Name);
        }
    }
    QCOMPARE(pressed, QStringList({"人员信息", "人员信息管理", "商品信息", "商品信息管理", "进货信息", "进货信息管理",
                                   "利润统计分析", "利润图表分析", "库存查询"}));
    for (const char *plain : {"m_人员信息", "m_商品信息", "m_进货信息"})
        run.object(QString::fromUtf8(plain))->action()->trigger();
    vr::processPostedEvents();
    QCOMPARE(f->sheets(), QList<vr::Window *>{w_main::backSheet()});
}

void TestFrame::buttonFollowsOnlyItsOwnItem()
{
    Run run;
    QVERIFY(run.startToFrame());
    MenuObject *bar = run.object(QStringLiteral("m_人员管理"));
    MenuObject *manage = run.object(QStringLiteral("m_人员信息管理"));
    QToolButton *b = run.button(QStringLiteral("人员信息管理"));
    QVERIFY(b);

    // The bar item alone disabled: its list is withheld, the button is not.
    bar->setEnabled(false);
    QVERIFY(manage->isEnabled());
    QVERIFY(!manage->action()->isEnabled());
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    vr::processPostedEvents();
    QCOMPARE(run.activeSheetClass(), QStringLiteral("w_employee_manage"));

    // The item disabled: its button can no longer be pressed, whatever the
    // bar item.
    manage->setEnabled(false);
    QVERIFY(!b->isEnabled());
    bar->setEnabled(true);
    QVERIFY(!b->isEnabled());
    QVERIFY(!manage->action()->isEnabled());
    QVERIFY(run.object(QStringLiteral("m_人员信息"))->action()->isEnabled());
}

void TestFrame::opening()
{
    Run run;
    QVERIFY(run.startToFrame());
    vr::DataView *bar = run.frame->dw_bar;
    QCOMPARE(bar->dataObject(), QStringLiteral("d_cm_status_bar"));
    QCOMPARE(bar->rowCount(), 1L);
    QCOMPARE(describe(bar, "st_user.text"), QStringLiteral("测试员"));
    QCOMPARE(describe(bar, "st_unitname.text"), QString());
    QCOMPARE(describe(bar, "st_mess.text"), QString());
    const auto when = bar->getItemDateTime(1, QStringLiteral("sys_date"));
    QVERIFY(when.has_value());
    QVERIFY(qAbs(when->secsTo(QDateTime::currentDateTime())) < 30);

    // The display defaults.
    QCOMPARE(gi_menustyle, qint16(2));
    QCOMPARE(gi_menubkstyle, qint16(2));
    QCOMPARE(gi_lht, qint16(1));
    QCOMPARE(gs_unit, QStringLiteral(""));
    QCOMPARE(gs_user, QStringLiteral("系统员"));
    QCOMPARE(gs_back_pic, QStringLiteral("image/backpic.jpg"));
    QCOMPARE(inv_supermenu->menustyle, qint16(2));
    QCOMPARE(inv_supermenu->menubkstyle, qint16(2));
    QCOMPARE(inv_supermenu->color_end, 0xffffff);
    QCOMPARE(inv_supermenu->color_start, 0xff0000);
    QCOMPARE(inv_supermenu->registeredWindow(), run.frame.data());
    QCOMPARE(inv_supermenu->registeredMenuBar(), run.frame->menuBar());

    // The background sheet: open once, at 0, 0, disabled, stretched picture.
    QList<w_back *> backs;
    for (vr::Window *w : run.frame->sheets())
        if (auto *b = qobject_cast<w_back *>(w))
            backs << b;
    QCOMPARE(backs.size(), 1);
    w_back *back = backs.first();
    QCOMPARE(w_main::backSheet(), back);
    QCOMPARE(back->host()->pos(), QPoint(0, 0));
    QVERIFY(!back->isEnabled());
    QVERIFY(!back->host()->isEnabled());
    QVERIFY(!back->pic_1->pixmap().isNull());
    QCOMPARE(back->pic_1->pixmap().size(), QSize(800, 500));
    QVERIFY(!back->pic_1->isOriginalSize());
    QCOMPARE(back->pic_1->geometry(), back->rect());
    // Only the background is open; it is no work sheet.
    QCOMPARE(run.frame->sheets(), QList<vr::Window *>{back});
}

void TestFrame::setmicrohelpWritesOnlyWhatIsGiven()
{
    Run run;
    QVERIFY(run.startToFrame());
    w_main *f = run.frame;
    vr::DataView *bar = f->dw_bar;
    QCOMPARE(f->setmicrohelp(QStringLiteral(" 门店 "), QStringLiteral("any"), QStringLiteral("就绪")), 1);
    QCOMPARE(describe(bar, "st_unitname.text"), QStringLiteral(" 门店 "));
    QCOMPARE(describe(bar, "st_user.text"), QStringLiteral("测试员"));
    QCOMPARE(describe(bar, "st_mess.text"), QStringLiteral("就绪"));
    // Spaces only, or no value: the panel keeps what it showed.
    QCOMPARE(f->setmicrohelp(QStringLiteral("   "), QString(), QString()), 1);
    QCOMPARE(describe(bar, "st_unitname.text"), QStringLiteral(" 门店 "));
    QCOMPARE(describe(bar, "st_mess.text"), QStringLiteral("就绪"));
    // Texts with quotes and tildes are shown as given.
    QCOMPARE(f->setmicrohelp(QString(), QString(), QStringLiteral("a\"b'c~d")), 1);
    QCOMPARE(describe(bar, "st_mess.text"), QStringLiteral("a\"b'c~d"));
}

void TestFrame::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(1000, 700);
    QTest::newRow("standard") << QSize(800, 560);
    QTest::newRow("narrower than the message panel") << QSize(600, 400);
}

void TestFrame::layout()
{
    QFETCH(QSize, size);
    Run run;
    QVERIFY(run.startToFrame());
    w_main *f = run.frame;
    QVERIFY(run.resizeFrame(size));
    const int W = f->workspaceWidth();
    const int H = f->workspaceHeight();
    const int X = f->workspaceX();
    QVERIFY(W > 10);

    QCOMPARE(f->mdi_1Geometry(), QRect(X, 110, W, H - 92));
    QCOMPARE(f->dw_barGeometry(), QRect(X - 4, 110 + (H - 92), W + 4, 92));
    // On the screen: the MDI client fills the work area down to the status
    // bar, which reaches the work area's bottom edge.
    QCOMPARE(f->mdi_1()->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(f->mdi_1()->width(), f->workspace()->width());
    QCOMPARE(f->dw_bar->geometry().top(), f->mdi_1()->geometry().bottom() + 1);
    QCOMPARE(f->dw_bar->geometry().bottom(), f->workspace()->height() - 1);
    QCOMPARE(f->dw_bar->height(), vr::Units::toPixelsY(92));

    vr::DataView *bar = f->dw_bar;
    const QStringList values{describe(bar, "line_1.x2"), describe(bar, "line_3.x1"), describe(bar, "line_3.x2"),
                             describe(bar, "line_2.x2"), describe(bar, "st_mess.width"), describe(bar, "p_resize.x")};
    const QStringList expected{QString::number(W), QString::number(W), QString::number(W),
                               QString::number(W - 54), QString::number(W - 3122), QString::number(W - 60)};
    QCOMPARE(values, expected);
    // The first three panels never move.
    QCOMPARE(describe(bar, "p_4.x"), QStringLiteral("1637"));
    QCOMPARE(describe(bar, "day.width"), QStringLiteral("1047"));
    QCOMPARE(describe(bar, "line_1.x1"), QStringLiteral("2894"));

    w_back *back = w_main::backSheet();
    QVERIFY(back);
    QCOMPARE(back->size(), QSize(vr::Units::toPixelsX(W), vr::Units::toPixelsY(H)));
    QCOMPARE(back->pic_1->geometry(), back->rect());
    QCOMPARE(back->host()->pos(), QPoint(0, 0));
    QVERIFY(f->updatesEnabled());
}

void TestFrame::narrowWorkAreaLeavesInnerObjects()
{
    Run run;
    QVERIFY(run.startToFrame());
    w_main *f = run.frame;
    QVERIFY(run.resizeFrame(QSize(900, 600)));
    vr::DataView *bar = f->dw_bar;
    const QString x2 = describe(bar, "line_1.x2");
    const QString grip = describe(bar, "p_resize.x");
    const QSize backSize = w_main::backSheet()->size();

    QVERIFY(run.resizeFrame(QSize(2, 600)));
    const int W = f->workspaceWidth();
    const int H = f->workspaceHeight();
    QVERIFY2(W <= 10, qPrintable(QString::number(W)));
    // The MDI client and the status bar are placed all the same.
    QCOMPARE(f->mdi_1Geometry(), QRect(f->workspaceX(), 110, W, H - 92));
    QCOMPARE(f->dw_barGeometry(), QRect(f->workspaceX() - 4, 110 + (H - 92), W + 4, 92));
    // Its inner objects and the background sheet keep their geometry.
    QCOMPARE(describe(bar, "line_1.x2"), x2);
    QCOMPARE(describe(bar, "p_resize.x"), grip);
    QCOMPARE(w_main::backSheet()->size(), backSize);
    QVERIFY(f->updatesEnabled());
}

void TestFrame::widthModifyInOrder()
{
    QCOMPARE(statusBarWidthModify(3500, 2894),
             QStringLiteral("line_1.x2=\"3500\" line_3.x1=\"3500\" line_3.x2=\"3500\" line_2.x2=\"3446\" "
                            "st_mess.width=\"378\" p_resize.x=\"3440\""));
    // With W equal to line_1's designed right end the top line keeps its length.
    QCOMPARE(statusBarWidthModify(3758, 2894).section(QLatin1Char(' '), 0, 0), QStringLiteral("line_1.x2=\"3758\""));
    // A narrow work area still sends a width of zero or less.
    QVERIFY(statusBarWidthModify(3000, 2894).contains(QLatin1String("st_mess.width=\"-122\"")));
}

void TestFrame::clockText()
{
    Run run;
    QVERIFY(run.startToFrame());
    const QString text = describe(run.frame->dw_bar, "day.expression");
    const auto e = vr::expr::Expression::compile(text, NoNames());
    QVERIFY2(e.isValid(), qPrintable(e.error().message));
    const FixedClock at(QDateTime(QDate(2011, 3, 7), QTime(9, 5, 3)));
    QCOMPARE(e.evaluate(at).displayText(), QStringLiteral("当前时间2011年3月7日 09:05:03"));
}

void TestFrame::clockAdvances()
{
    Run run;
    QVERIFY(run.startToFrame());
    vr::DataView *bar = run.frame->dw_bar;
    const QString first = bar->shownText(1, QStringLiteral("day"));
    QVERIFY2(first.startsWith(QStringLiteral("当前时间") + QString::number(QDate::currentDate().year())),
             qPrintable(first));
    // The view repaints itself once a second by its own timer, showing the
    // new time.
    int paints = 0;
    struct Counter : QObject {
        int *n;
        explicit Counter(int *c) : n(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } counter(&paints);
    bar->viewport()->installEventFilter(&counter);
    QTRY_VERIFY_WITH_TIMEOUT(bar->shownText(1, QStringLiteral("day")) != first, 2500);
    QTRY_VERIFY_WITH_TIMEOUT(paints >= 2, 3000);
    bar->viewport()->removeEventFilter(&counter);
}

void TestFrame::items_data()
{
    // Every item opens a window of the program: a window that goes missing
    // fails its row.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("人员信息") << QStringLiteral("m_人员信息") << QStringLiteral("w_employee");
    QTest::newRow("人员信息管理") << QStringLiteral("m_人员信息管理") << QStringLiteral("w_employee_manage");
    QTest::newRow("商品信息") << QStringLiteral("m_商品信息") << QStringLiteral("w_produce");
    QTest::newRow("商品信息管理") << QStringLiteral("m_商品信息管理") << QStringLiteral("w_produce_manage");
    QTest::newRow("进货信息") << QStringLiteral("m_进货信息") << QStringLiteral("w_purchase");
    QTest::newRow("进货信息管理") << QStringLiteral("m_进货信息管理") << QStringLiteral("w_purchase_manage");
    QTest::newRow("销售信息") << QStringLiteral("m_销售信息") << QStringLiteral("w_sale");
    QTest::newRow("销售信息管理") << QStringLiteral("m_销售信息管理") << QStringLiteral("w_sale_manage");
    QTest::newRow("利润统计分析") << QStringLiteral("m_利润统计分析") << QStringLiteral("w_profit_count");
    QTest::newRow("利润图表分析") << QStringLiteral("m_利润图表分析") << QStringLiteral("w_profit_count_graph");
    QTest::newRow("库存查询") << QStringLiteral("m_库存查询") << QStringLiteral("w_stock");
}

void TestFrame::items()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QCOMPARE(m_menu::windowClassOf(item), window);
    QVERIFY2(m_menu::hasWindowClass(window), qPrintable(window + QStringLiteral(" is missing from the program")));

    Run run;
    QVERIFY(run.startToFrame());
    w_main *f = run.frame;
    MenuObject *it = run.object(item);
    QVERIFY(it);
    // Another sheet first, so that the item's sheet is seen to cascade.
    run.object(item == QStringLiteral("m_人员信息") ? QStringLiteral("m_商品信息") : QStringLiteral("m_人员信息"))
        ->action()->trigger();
    vr::processPostedEvents();
    vr::Window *other = f->activeSheet();
    QVERIFY(other);

    it->action()->trigger();
    vr::processPostedEvents();
    vr::Window *sheet = f->activeSheet();
    QVERIFY(sheet);
    QVERIFY(sheet != other);
    QCOMPARE(QString::fromLatin1(sheet->metaObject()->className()), window);
    QCOMPARE(sheet->windowType(), vr::WindowType::Sheet);
    QCOMPARE(vr::sheetOf(sheet)->mdiArea(), f->mdi_1());
    QCOMPARE(sheet->size(), QSize(vr::Units::toPixelsX(sheet->designWidth()), vr::Units::toPixelsY(sheet->designHeight())));
    QVERIFY(sheet->host()->pos().x() > other->host()->pos().x());
    QCOMPARE(m_menu::sharedReference(window), sheet);
    QVERIFY(w_main::backSheet());

    // Chosen again: the open sheet comes to the front, no second one opens.
    run.object(item == QStringLiteral("m_人员信息") ? QStringLiteral("m_商品信息") : QStringLiteral("m_人员信息"))
        ->action()->trigger();
    vr::processPostedEvents();
    QCOMPARE(f->activeSheet(), other);
    const auto count = f->sheets().size();
    it->action()->trigger();
    vr::processPostedEvents();
    QCOMPARE(f->activeSheet(), sheet);
    QCOMPARE(f->sheets().size(), count);
    QCOMPARE(f->getFirstSheet(), sheet);
}

void TestFrame::toolbarButtonOpensItsWindow()
{
    Run run;
    QVERIFY(run.startToFrame());
    QToolButton *b = run.button(QStringLiteral("人员信息管理"));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    vr::processPostedEvents();
    QCOMPARE(run.activeSheetClass(), QStringLiteral("w_employee_manage"));
}

void TestFrame::clickOnBackgroundDoesNothing()
{
    Run run;
    QVERIFY(run.startToFrame());
    run.object(QStringLiteral("m_商品信息"))->action()->trigger();
    vr::processPostedEvents();
    vr::Window *sheet = run.frame->activeSheet();
    QVERIFY(sheet);
    w_back *back = w_main::backSheet();
    // A point of the background that the sheet does not cover.
    const QPoint spot(back->width() - 5, back->height() / 2);
    QVERIFY(!sheet->host()->geometry().contains(back->mapTo(run.frame->mdi_1()->viewport(), spot)));
    QTest::mouseClick(back, Qt::LeftButton, {}, spot);
    QTest::mouseClick(back->host(), Qt::LeftButton, {}, back->mapTo(back->host(), spot));
    vr::processPostedEvents();
    QCOMPARE(run.frame->activeSheet(), sheet);
    QCOMPARE(run.frame->getFirstSheet(), sheet);
    QCOMPARE(run.frame->sheets().last(), back);
}

void TestFrame::backgroundStretchFollowsGiLht_data()
{
    QTest::addColumn<int>("lht");
    QTest::addColumn<bool>("stretched");
    QTest::newRow("1, as the frame sets it: stretched") << 1 << true;
    QTest::newRow("0: the picture's own size") << 0 << false;
}

void TestFrame::backgroundStretchFollowsGiLht()
{
    QFETCH(int, lht);
    QFETCH(bool, stretched);
    // The sheet as the frame opens it, in a frame of its own, so that the
    // frame's opening does not set gi_lht first.
    gs_back_pic = QStringLiteral("image/backpic.jpg");
    gi_lht = qint16(lht);
    QPointer<vr::FrameWindow> frame = new vr::FrameWindow;
    frame->setDesignSize(3600, 2600);
    vr::open(frame);
    auto *back = qobject_cast<w_back *>(frame->openSheet(new w_back, vr::SheetArrangement::Layered));
    QVERIFY(back);
    QCOMPARE(back->pic_1->pixmap().size(), QSize(800, 500));
    QCOMPARE(back->pic_1->isOriginalSize(), !stretched);
    closeAllWindows();
    gi_lht = 0;
    gs_back_pic.clear();
}

void TestFrame::accessibleByTexts()
{
    Run run;
    QVERIFY(run.startToFrame(QStringLiteral("销售员")));
    w_main *f = run.frame;

    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f->menuBar());
    QVERIFY(bar);
    QStringList barNames;
    QStringList barEnabled;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *c = bar->child(i);
        barNames << c->text(QAccessible::Name);
        if (!c->state().disabled)
            barEnabled << c->text(QAccessible::Name);
    }
    QCOMPARE(barNames, kBars);
    QCOMPARE(barEnabled, QStringList{"销售管理"});

    QAccessibleInterface *sales = QAccessible::queryAccessibleInterface(run.object(QStringLiteral("m_销售管理"))->menu());
    QVERIFY(sales);
    QStringList itemNames;
    for (int i = 0; i < sales->childCount(); ++i)
        itemNames << sales->child(i)->text(QAccessible::Name);
    QCOMPARE(itemNames, QStringList({"销售信息", "销售信息管理"}));

    QAccessibleInterface *tools = QAccessible::queryAccessibleInterface(f->menuid()->toolbar());
    QVERIFY(tools);
    QCOMPARE(tools->text(QAccessible::Name), QStringLiteral("工具栏"));
    QStringList buttonNames;
    QStringList pressable;
    for (int i = 0; i < tools->childCount(); ++i) {
        QAccessibleInterface *c = tools->child(i);
        if (c->role() != QAccessible::Button && c->role() != QAccessible::PushButton)
            continue;
        buttonNames << c->text(QAccessible::Name);
        if (!c->state().disabled)
            pressable << c->text(QAccessible::Name);
    }
    QCOMPARE(buttonNames, kButtons);
    QCOMPARE(pressable, QStringList{"销售信息管理"});

    // The status bar is reachable with its panel texts.
    QAccessibleInterface *status = QAccessible::queryAccessibleInterface(f->dw_bar);
    QVERIFY(status);
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("状态栏"));
    QStringList shown;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        shown << node->text(QAccessible::Name) << node->text(QAccessible::Value);
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface *c = node->child(i))
                walk(c);
    };
    walk(status);
    QVERIFY2(shown.contains(QStringLiteral("测试员")), qPrintable(shown.join(QLatin1Char('|'))));
    QVERIFY2(std::any_of(shown.cbegin(), shown.cend(),
                         [](const QString &t) { return t.startsWith(QStringLiteral("当前时间")); }),
             qPrintable(shown.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestFrame)
#include "test_frame.moc"
