// SPDX-License-Identifier: MIT
// The purchase and sale lists: their controls, the totals over the rows
// shown, the filter kept across reads until 显示全部, and the card a
// double-click opens with the row's 编号.
#include "TradeFixture.h"
#include "filter/w_filter.h"
#include "runtime/ui/GroupBox.h"
#include "trade/w_purchase.h"
#include "trade/w_purchase_popup.h"
#include "trade/w_sale.h"
#include "trade/w_sale_popup.h"
#include "support/TestSupport.h"

#include <QMdiArea>
#include <QTest>
#include <QTimer>

using trade::TradeEditor;
using trade::test::Fixture;
using trade::test::seedShop;
using velmora::test::answerAndClick;
using velmora::test::click;
using velmora::test::findOpen;

namespace {

// Purchases: P1 x 10 for 1000.00, P2 x 5 for 234.50, and one of a product
// code no product has. Sales: 2 x 500.00 of P1 by S1, 1 x 234.50 of P2 by S2,
// and one without a price.
void seedTrade(Fixture &f)
{
    // The shop's products and staff go in first, because the lists show names looked up by code:
    // P1 as 铅笔, P2 as 橡皮, S1 as 张三 and S2 as 李四. X9 and S9 have no such record and show as the
    // bare code.
    seedShop(f);
    // Both inserts leave out 编号 and let the database assign it, so the tests read the numbers back
    // from the grid instead of assuming them.
    QVERIFY(f.db.exec(QStringLiteral(
        "INSERT INTO 进货信息 (商品名称, 数量, 时间, 备注, 花销) VALUES "
        "('P1', 10, '2011-03-01', '首批', 1000), ('P2', 5, '2011-03-02', NULL, 234.5), "
        "('X9', 1, '2011-03-03', '旧货', 0.25);"
        "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) VALUES "
        "('S1', 'P1', 500, 2, '2011-03-04', NULL), ('S2', 'P2', 234.5, 1, '2011-03-05', '零售'), "
        "('S9', 'P2', NULL, 3, '2011-03-06', NULL)")));
}

// Any name other than "w_purchase" opens the sale list. The result comes back as the shared base
// type, so one test body can drive both lists.
forms::ListSheet *openList(Fixture &f, const QString &window)
{
    if (window == QStringLiteral("w_purchase"))
        return f.openSheet<w_purchase>();
    return f.openSheet<w_sale>();
}

// Gives the 编号 of the rows the grid currently holds, so with a filter in force the rows it hides
// are missing here. Tests compare these texts before and after a read.
QStringList ids(const forms::ListSheet *w)
{
    return records::test::column(w->dw_1, QStringLiteral("编号"));
}

// Data rows count from 1. Row 0 addresses an object that belongs to no record, which is why the
// total can be read even from an empty grid.
QString shownTotal(const forms::ListSheet *w)
{
    return w->dw_1->shownText(0, QStringLiteral("hj"));
}

// The event goes to the viewport, the child widget in which a Qt scroll area receives its mouse
// input. The point must therefore be in viewport coordinates.
void doubleClick(vr::DataView *dw, const QPoint &at)
{
    QTest::mouseDClick(dw->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Every test here is table-driven: its _data partner supplies one row per list window or case. The
// body builds its own Fixture as a local, so it is also torn down when a failed QVERIFY or
// QCOMPARE returns early.
class TestTradeLists : public QObject {
    Q_OBJECT

private slots:
    // Qt Test treats rows added here as global data: each test function runs once for every
    // combination of a global row and one of its own rows.
    void initTestCase_data() { velmora::test::addBackendRows(); }
    // Qt Test calls init() before every such combination, so the backend row is handled before the
    // test body creates its Fixture.
    void init() { VELMORA_BACKEND_ROW(); }
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void emptyTableOpensAnEmptyGrid_data();
    void emptyTableOpensAnEmptyGrid();
    void rowsShowNamesAmountsAndTotals_data();
    void rowsShowNamesAmountsAndTotals();
    void filterStaysThroughRefreshAndActivation_data();
    void filterStaysThroughRefreshAndActivation();
    void doubleClickOpensTheCardOfThatRow_data();
    void doubleClickOpensTheCardOfThatRow();
};

void TestTradeLists::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<int>("y");
    // The positions are indexed by button, not by the order of the control table below: x[0] is
    // cb_1, x[1] cb_2, x[2] cb_4 and x[3] cb_3. For the purchase list, cb_4 is thus expected at
    // 2359.
    QTest::addColumn<QList<int>>("x"); // 查询, 刷新, 显示全部, 退出
    QTest::addColumn<QPoint>("groupBox");
    QTest::newRow("w_purchase") << "w_purchase" << "进货信息管理" << 3031 << "dw_purchase_list" << 2967 << 72
                                << QList<int>{1810, 2085, 2359, 2638} << QPoint(1765, 12);
    // The buttons move together with their group box. It starts 375 units further left in the
    // purchase list (2185 - 1765 = 420 for the box, 2231 - 1810 = 421 for 查询), so changing one
    // position means checking the other.
    QTest::newRow("w_sale") << "w_sale" << "销售信息管理" << 3456 << "dw_sale_list" << 3397 << 80
                            << QList<int>{2231, 2505, 2779, 3058} << QPoint(2185, 20);
}

void TestTradeLists::controlsAsDesigned()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(QString, grid);
    QFETCH(int, gridWidth);
    QFETCH(int, y);
    QFETCH(QList<int>, x);
    QFETCH(QPoint, groupBox);
    Fixture f;
    QVERIFY(f.isReady());
    forms::ListSheet *w = openList(f, window);
    QCOMPARE(w->objectName(), window);
    QCOMPARE(w->title(), title);
    QCOMPARE(w->designWidth(), width);
    QCOMPARE(w->designHeight(), 2248);
    QVERIFY(!w->hasMinimizeBox());
    QVERIFY(!w->hasMaximizeBox());
    QCOMPARE(w->dw_1->dataObject(), grid);
    records::test::compareControls(w, {
        {"cb_4", "显示全部", x[2], y, 279, 84, 30, true},
        {"cb_3", "退出", x[3], y, 279, 84, 30, true},
        {"cb_2", "刷新", x[1], y, 279, 84, 30, true},
        {"cb_1", "查询", x[0], y, 279, 84, 10, true},
        {"dw_1", QString(), 23, 228, gridWidth, 1912, 10, true},
        {"gb_1", QString(), groupBox.x(), groupBox.y(), 1225, 184, 10, false},
    });
    // ListSheet offers these two controls, but neither of these lists creates them, so the
    // pointers must stay null.
    QVERIFY(!w->sle_1);
    QVERIFY(!w->ddlb_1);
}

void TestTradeLists::emptyTableOpensAnEmptyGrid_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("w_purchase") << "w_purchase";
    QTest::newRow("w_sale") << "w_sale";
}

void TestTradeLists::emptyTableOpensAnEmptyGrid()
{
    QFETCH(QString, window);
    Fixture f;
    QVERIFY(f.isReady());
    // The script exists before the list opens, so a message box raised while opening, refreshing
    // or showing all would be recorded and fail the check at the end.
    vr::MessageBoxScript script;
    forms::ListSheet *w = openList(f, window);
    QCOMPARE(w->dw_1->rowCount(), 0L);
    click(w->cb_2);
    click(w->cb_4);
    QCOMPARE(w->dw_1->rowCount(), 0L);
    // Nothing to count: the total of no rows, 0 in the list's format.
    QCOMPARE(shownTotal(w), QStringLiteral("0.00"));
    QVERIFY(script.asked().isEmpty());
    QVERIFY(f.reports.isEmpty());
}

// Names in place of codes (a code no row has stays listed and counted), the
// sale's amount, the totals over the rows shown in each list's format.
void TestTradeLists::rowsShowNamesAmountsAndTotals_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names"); // the first column's shown texts
    QTest::addColumn<QString>("total");
    QTest::newRow("purchases, thousands grouped") << "w_purchase" << "" << QStringList{"铅笔", "橡皮", "X9"}
                                                  << "1,234.75";
    // Quantities 5 and 1 pass and 10 does not, leaving 234.50 + 0.25 = 234.75.
    QTest::newRow("purchases, filtered") << "w_purchase" << "数量 < 10" << QStringList{"橡皮", "X9"} << "234.75";
    // 2 x 500.00 + 1 x 234.50 = 1234.50; the third sale has a null price and leaves the sum
    // unchanged.
    QTest::newRow("sales, no grouping; no price adds nothing") << "w_sale" << "" << QStringList{"张三", "李四", "S9"}
                                                               << "1234.50";
    QTest::newRow("sales, filtered") << "w_sale" << "销售人员 = 'S2'" << QStringList{"李四"} << "234.50";
    QTest::newRow("sales, none kept: the total of no rows") << "w_sale" << "数量 > 100" << QStringList{} << "0.00";
}

void TestTradeLists::rowsShowNamesAmountsAndTotals()
{
    QFETCH(QString, window);
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    QFETCH(QString, total);
    Fixture f;
    QVERIFY(f.isReady());
    seedTrade(f);
    forms::ListSheet *w = openList(f, window);
    if (!filter.isEmpty()) {
        // setFilter() only takes the expression; the rows change when filter() is called. Both
        // report success as 1.
        QCOMPARE(w->dw_1->setFilter(filter), 1);
        QCOMPARE(w->dw_1->filter(), 1);
    }
    const QString first = window == QStringLiteral("w_purchase") ? QStringLiteral("商品名称") : QStringLiteral("销售人员");
    QStringList shown;
    for (long r = 1; r <= w->dw_1->rowCount(); ++r) {
        shown << w->dw_1->shownText(r, first);
        // compute_1 numbers the rows as shown, not as stored: under "数量 < 10" the X9 purchase,
        // inserted third, must show 2.
        QCOMPARE(w->dw_1->shownText(r, QStringLiteral("compute_1")), QString::number(r));
    }
    QCOMPARE(shown, names);
    QCOMPARE(shownTotal(w), total);
    // The fixed row numbers below match the seeded order only while nothing is filtered out. Row 1
    // is 500 x 2 = 1000.00, and row 3, without a price, must show a blank amount instead of 0.00.
    if (window == QStringLiteral("w_sale") && filter.isEmpty()) {
        QCOMPARE(w->dw_1->shownText(1, QStringLiteral("compute_2")), QStringLiteral("1000.00"));
        QCOMPARE(w->dw_1->shownText(3, QStringLiteral("compute_2")), QString());
        QCOMPARE(w->dw_1->shownText(1, QStringLiteral("商品名称")), QStringLiteral("铅笔"));
    }
    if (window == QStringLiteral("w_purchase") && filter.isEmpty())
        QCOMPARE(w->dw_1->shownText(1, QStringLiteral("时间")), QStringLiteral("2011-03-01"));
}

void TestTradeLists::filterStaysThroughRefreshAndActivation_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::newRow("w_purchase") << "w_purchase" << "进货信息";
    QTest::newRow("w_sale") << "w_sale" << "销售信息";
}

// 查询 opens the filter dialog over the grid; the filter it sets stays in
// force through 刷新 and every activation, until 显示全部.
void TestTradeLists::filterStaysThroughRefreshAndActivation()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    Fixture f;
    QVERIFY(f.isReady());
    seedTrade(f);
    vr::MessageBoxScript script;
    forms::ListSheet *w = openList(f, window);
    QPointer<vr::DataView> filtered;
    // Queued before the click, because the click may not return until the dialog is closed. If no
    // filter dialog is found, filtered stays null and the comparison after the click fails.
    QTimer::singleShot(0, [&filtered] {
        if (auto *dialog = findOpen<w_filter>()) {
            filtered = dialog->idw_befilter;
            velmora::test::pick(dialog->dw_filter, QStringLiteral("filter_colname"), QStringLiteral("商品名称"));
            velmora::test::pick(dialog->dw_filter, QStringLiteral("filter_coldata"), QStringLiteral("橡皮"));
            QTest::mouseClick(dialog->cb_ok, Qt::LeftButton);
        }
    });
    click(w->cb_1);
    Fixture::settle();
    QCOMPARE(filtered.data(), w->dw_1);
    const QString filter = w->dw_1->filterText();
    // The dialog was given the name 橡皮, yet the filter must hold the code P2, since the column
    // stores codes.
    QVERIFY2(filter.contains(QStringLiteral("'P2'")), qPrintable(filter));
    const QStringList before = ids(w);
    // An empty result would make the doubling check below pass trivially (0 x 2 = 0) and leave
    // before.first() without an element.
    QVERIFY(!before.isEmpty());
    QVERIFY(script.asked().isEmpty());

    const QString copy = table == QStringLiteral("进货信息")
        ? QStringLiteral("INSERT INTO 进货信息 (商品名称, 数量, 时间, 花销) SELECT 商品名称, 数量, 时间, 花销 FROM 进货信息")
        : QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) "
                         "SELECT 销售人员, 商品名称, 单价, 数量, 时间 FROM 销售信息");
    QVERIFY(f.db.exec(copy));
    click(w->cb_2);
    // Copies of the kept rows match the filter too: one purchase becomes two, and two sales become
    // four. A refresh that dropped the filter would show all six rows.
    QCOMPARE(ids(w).size(), before.size() * 2);
    QCOMPARE(w->dw_1->filterText(), filter);

    // Back from another sheet: read again, still filtered.
    vr::Window *other = window == QStringLiteral("w_purchase") ? static_cast<vr::Window *>(f.openSheet<w_sale>())
                                                               : f.openSheet<w_purchase>();
    // The list must be inactive while the row is deleted, so that the activation below is what
    // makes it read again.
    QCOMPARE(f.frame->activeSheet(), other);
    // A table name cannot be a bound parameter, so it is joined into the text, while the 编号 is
    // bound as an integer.
    QVERIFY(f.db.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 编号 = ?"),
                      {vr::Value(static_cast<std::int64_t>(before.first().toLongLong()))}));
    f.frame->mdiArea()->setActiveSubWindow(vr::sheetOf(w));
    QCOMPARE(f.frame->activeSheet(), w);
    QCOMPARE(ids(w).size(), before.size() * 2 - 1);
    QVERIFY(!ids(w).contains(before.first()));
    QCOMPARE(w->dw_1->filterText(), filter);

    click(w->cb_4);
    // "?" is what filterText() gives when no filter is set.
    QCOMPARE(w->dw_1->filterText(), QStringLiteral("?"));
    // Three seeded rows, doubled to six, less the one deleted.
    QCOMPARE(w->dw_1->rowCount(), 5L);
}

void TestTradeLists::doubleClickOpensTheCardOfThatRow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("card");
    QTest::newRow("w_purchase") << "w_purchase" << "w_purchase_popup";
    QTest::newRow("w_sale") << "w_sale" << "w_sale_popup";
}

void TestTradeLists::doubleClickOpensTheCardOfThatRow()
{
    QFETCH(QString, window);
    QFETCH(QString, card);
    Fixture f;
    QVERIFY(f.isReady());
    seedTrade(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    forms::ListSheet *w = openList(f, window);
    // Filtered: the card is the row's own 编号, whatever its row number.
    QCOMPARE(w->dw_1->setFilter(QStringLiteral("商品名称 = 'P2'")), 1);
    w->dw_1->filter();
    // The filter moves a record that was inserted second into row 1, so a card opened by row
    // number instead of 编号 would show the wrong one.
    const QStringList shown = ids(w);
    QVERIFY(shown.size() >= 1);

    // The header, the total line and the space below the rows open nothing.
    doubleClick(w->dw_1, w->dw_1->objectRect(QStringLiteral("商品名称_t"), 0).center());
    doubleClick(w->dw_1, w->dw_1->objectRect(QStringLiteral("hj"), 0).center());
    doubleClick(w->dw_1, QPoint(40, w->dw_1->viewport()->height() - 4));
    QVERIFY(!findOpen<TradeEditor>());

    // Not modal: the double-click returns with the card open.
    doubleClick(w->dw_1, w->dw_1->objectRect(QStringLiteral("商品名称"), 1).center());
    QPointer<TradeEditor> opened = findOpen<TradeEditor>();
    QVERIFY(opened);
    QCOMPARE(opened->objectName(), card);
    QVERIFY(!opened->isModal());
    QCOMPARE(opened->dw_1->getItemString(1, QStringLiteral("编号")), std::optional<QString>(shown.first()));

    // Open already: another row's double-click shows that row's record in it.
    QCOMPARE(w->dw_1->setFilter(QString()), 1);
    // With the filter cleared, row 1 is the P1 record, which differs from the one in the open
    // card, so the switch can be seen.
    w->dw_1->filter();
    doubleClick(w->dw_1, w->dw_1->objectRect(QStringLiteral("商品名称"), 1).center());
    const QString firstId = ids(w).first();
    QCOMPARE(findOpen<TradeEditor>(), opened.data());
    int cards = 0;
    for (vr::Window *open : vr::openWindows())
        cards += qobject_cast<TradeEditor *>(open) ? 1 : 0;
    // findOpen() returns a single window, so the count is needed to show that no second card was
    // opened beside the first.
    QCOMPARE(cards, 1);
    QCOMPARE(opened->dw_1->rowCount(), 1L);
    QCOMPARE(opened->dw_1->getItemString(1, QStringLiteral("编号")), std::optional<QString>(firstId));

    // Deleted in the card: gone from the list once it is active again.
    answerAndClick(script, 1, opened->cb_2);
    QCOMPARE(script.texts().last(), QStringLiteral("删除成功"));
    Fixture::settle();
    // A QPointer turns null only when its object is destroyed, so this checks more than a hidden
    // card. Settling first lets pending events run.
    QVERIFY(!opened);
    f.frame->activateWindow();
    // Window activation is asynchronous; checking the list before it arrives could still find the
    // deleted row.
    QVERIFY(QTest::qWaitForWindowActive(f.frame));
    Fixture::settle();
    QVERIFY(!ids(w).contains(firstId));
    QCOMPARE(ids(w).size(), 2);

    // A card left open goes with the frame.
    doubleClick(w->dw_1, w->dw_1->objectRect(QStringLiteral("商品名称"), 1).center());
    QPointer<TradeEditor> left = findOpen<TradeEditor>();
    QVERIFY(left);
    f.frame->closeWindow();
    Fixture::settle();
    QVERIFY(!left);
}

// The test class is declared in this source file, so the moc output for its Q_OBJECT has to be
// included here as well.
QTEST_MAIN(TestTradeLists)
#include "test_trade_lists.moc"
