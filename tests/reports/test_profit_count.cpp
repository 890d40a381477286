// SPDX-License-Identifier: MIT
// The profit of a date range: the result line over rows on, inside and
// outside the range, null costs, a negative profit, rounding of a sales
// amount with four places, the date check, the date buttons and a count
// whose read fails.
#include "records/RecordsFixture.h"
#include "calendar/uo_calendar.h"
#include "calendar/w_calendar.h"
#include "reports/w_profit_count.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/PictureButton.h"
#include "runtime/ui/StaticText.h"
#include "runtime/ui/stock/StockPictures.h"
#include "support/TestSupport.h"
#include "support/ViewFit.h"

#include <QAccessible>
#include <QTest>
#include <QTimer>

using records::test::Fixture;
using records::test::column;

namespace {

// A purchase: date and 花销 (null: no cost). A sale: date, 单价 and 数量.
struct Purchase {
    // Written as yyyy-MM-dd and bound to the statement as text.
    QString date;
    // Either a null string, stored as a null cost, or the text of a decimal number. The
    // distinction is between null and not null: text that is present gets parsed.
    QString cost;
};
// The tests fill this by position, so the order date, price, quantity must stay as it is. Price
// and quantity are texts so that figures such as 2.55 reach the database as exact decimals and not
// by way of a double.
struct Sale {
    QString date;
    QString price;
    QString quantity;
};

} // namespace

// QTest::addColumn and QFETCH need the lists to be known as metatypes, and the macro has to stand
// at global scope. That is why the unnamed namespace is closed before it and opened again after
// it.
Q_DECLARE_METATYPE(QList<Purchase>)
Q_DECLARE_METATYPE(QList<Sale>)

namespace {

// Turns the text of a test row into a value to bind: null stays null, anything else becomes an
// exact decimal.
vr::Value number(const QString &text)
{
    // The parse result is dereferenced without a check, so a text that is not null must be a valid
    // number.
    return text.isNull() ? vr::Value() : vr::Value(*vr::Decimal::parse(text));
}

// Inserts the given rows before a count. Product, seller and purchased quantity are fixed, since
// the tests here vary only dates and amounts. A failing QVERIFY in a helper records the failure
// but returns from the helper alone; the calling test runs on.
void seed(Fixture &f, const QList<Purchase> &purchases, const QList<Sale> &sales)
{
    for (const Purchase &p : purchases)
        QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 进货信息 (商品名称, 数量, 时间, 花销) VALUES ('P01', 1, ?, ?)"),
                          {p.date, number(p.cost)}));
    for (const Sale &s : sales)
        QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) "
                                         "VALUES ('E001', 'P01', ?, ?, ?)"),
                          {number(s.price), number(s.quantity), s.date}));
}

// Only fills in the two date fields. No count follows from it; the tests press cb_1 for that.
void setRange(w_profit_count *w, const QString &start, const QString &end)
{
    w->em_1->setText(start);
    w->em_2->setText(end);
}

// Builds the expected result line from figures already written with two places, so the tests
// compare the formatting as well as the amounts. The three texts are put in by one arg() call,
// which replaces the markers in a single pass.
QString line(const char *cost, const char *amount, const char *profit)
{
    return QStringLiteral("统计结果:    进货成本%1   销售金额%2   利润=%3")
        .arg(QString::fromUtf8(cost), QString::fromUtf8(amount), QString::fromUtf8(profit));
}

// Answers the date picker the next button opens: `choose` a date (an
// invalid date: 取消), and records the date it opened at.
void answerPicker(QDate *openedAt, const QDate &choose)
{
    // The lambda runs after this function has returned, so it captures by copy; a reference to
    // choose could be dangling by then. The QDate behind openedAt belongs to the caller and must
    // live until the picker has been answered.
    QTimer::singleShot(0, [=] {
        for (vr::Window *w : vr::openWindows()) {
            if (auto *p = qobject_cast<w_calendar *>(w)) {
                *openedAt = p->uo_1->id_date_selected.value_or(QDate());
                // An invalid date, such as QDate(), means that the picker is left without a
                // choice. With a valid one the calendar is first set to that date and then
                // confirmed, in this order, because the confirmation takes the date selected at
                // that moment.
                if (choose.isValid()) {
                    p->uo_1->init_cal(choose);
                    p->uo_1->pb_ok->click();
                } else {
                    p->cb_1->click();
                }
            }
        }
    });
}

} // namespace

// Qt Test calls init() before each run of a test, and the rows added in initTestCase_data() are
// global: a test runs once for each of them, multiplied by its own data rows. With two global
// rows, for example, the eight rows of resultLine would make sixteen runs.
class TestProfitCount : public QObject {
    Q_OBJECT

private slots:
    // The program has the run-time library's stock pictures from its start.
    void initTestCase() { vr::registerStockPictures(); }
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }
    void opensEmptyOnThisMonth();
    void resultLine_data();
    void resultLine();
    void dateCheck_data();
    void dateCheck();
    void dateButtonsStartAtTheStartDate_data();
    void dateButtonsStartAtTheStartDate();
    void failedReadWritesNoFigures_data();
    void failedReadWritesNoFigures();
    void subCentRowsAgreeWithTheDatabase();
    void totalsShowWhole();
};

void TestProfitCount::opensEmptyOnThisMonth()
{
    Fixture f;
    QVERIFY(f.isReady());
    // Both tables hold a row, so the empty grids below show that opening the sheet does not count
    // by itself.
    seed(f, {{"2011-03-05", "10"}}, {{"2011-03-05", "3", "2"}});
    auto *w = f.openSheet<w_profit_count>();
    QCOMPARE(w->title(), QStringLiteral("利润统计分析"));
    QCOMPARE(w->designWidth(), 3579);
    QCOMPARE(w->designHeight(), 2692);
    QStringList created;
    for (vr::Control *c : w->controlList())
        created << c->widget()->objectName();
    // The names are compared as a list, so the order of the controls counts as well as their
    // presence.
    QCOMPARE(created, QStringList({"st_4", "cb_2", "cb_1", "st_3", "st_2", "st_1", "pb_2", "pb_1", "em_2", "em_1",
                                   "dw_2", "dw_1", "gb_1", "gb_2", "gb_3"}));
    const QDate today = QDate::currentDate();
    // The range proposed runs from the first of the month to today: opened on the 15th, it covers
    // the 1st to the 15th.
    QCOMPARE(w->em_1->text(), QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(w->em_2->text(), today.toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(w->st_4->text(), QStringLiteral("统计结果:"));
    QCOMPARE(w->dw_1->dataObject(), QStringLiteral("dw_purchase_list"));
    QCOMPARE(w->dw_2->dataObject(), QStringLiteral("dw_sale_list"));
    QCOMPARE(w->dw_1->rowCount(), 0L);
    QCOMPARE(w->dw_2->rowCount(), 0L);
    QCOMPARE(w->gb_3->title(), QStringLiteral("进货统计"));
    QCOMPARE(w->gb_2->title(), QStringLiteral("销售统计"));
    // Qt draws a disabled widget from the Disabled group of its palette. Reading the title colour
    // from that group makes sure that the red survives there.
    QCOMPARE(w->gb_3->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(w->st_4->palette().color(w->st_4->foregroundRole()), QColor(255, 0, 0));
    // The picture is the whole face of the button. With no text to fall back on, the accessible
    // names checked below have to be set separately.
    QVERIFY(!w->pb_1->icon().isNull());
    QVERIFY(w->pb_1->text().isEmpty());

    // The date fields by their labels, the picture buttons by their use.
    QCOMPARE(QAccessible::queryAccessibleInterface(w->em_1)->text(QAccessible::Name), QStringLiteral("从"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w->em_2)->text(QAccessible::Name), QStringLiteral("至"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w->pb_1)->text(QAccessible::Name), QStringLiteral("选择开始日期"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w->pb_2)->text(QAccessible::Name), QStringLiteral("选择结束日期"));
}

// A row gives what is stored, the range, the expected result line and the dates left in each grid.
// The dates show which rows were counted, which a correct total alone would not prove.
void TestProfitCount::resultLine_data()
{
    QTest::addColumn<QList<Purchase>>("purchases");
    QTest::addColumn<QList<Sale>>("sales");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("purchaseDates");
    QTest::addColumn<QStringList>("saleDates");

    // The dates are the day before the range, its first day, its last day and the day after. The
    // outer two carry 1000 each, so a single row wrongly counted would change the cost beyond
    // doubt.
    const QList<Purchase> around{{"2011-02-28", "1000"}, {"2011-03-01", "100"}, {"2011-03-27", "200.5"},
                                 {"2011-03-28", "1000"}};
    // The sales lie on the same four dates, with 999 on the outer two. Inside the range they come
    // to 10 x 10 and 50 x 2.
    const QList<Sale> aroundSales{{"2011-02-28", "999", "1"}, {"2011-03-01", "10", "10"},
                                  {"2011-03-27", "50", "2"}, {"2011-03-28", "999", "1"}};
    // Cost 100 + 200.5 = 300.50, sales 100 + 100 = 200.00, and the profit is sales less cost,
    // -100.50.
    QTest::newRow("both ends counted, nothing outside") << around << aroundSales << "2011-03-01" << "2011-03-27"
        << line("300.50", "200.00", "-100.50") << QStringList{"2011-03-01", "2011-03-27"}
        << QStringList{"2011-03-01", "2011-03-27"};
    // With both ends on 2011-03-27 the range is one day and not empty: cost 200.50, sales 50 x 2 =
    // 100.00.
    QTest::newRow("start equal to end: that day") << around << aroundSales << "2011-03-27" << "2011-03-27"
        << line("200.50", "100.00", "-100.50") << QStringList{"2011-03-27"} << QStringList{"2011-03-27"};
    // 750 x 2 = 1500.00, less 1200.50, leaves 299.50.
    QTest::newRow("the example") << QList<Purchase>{{"2011-03-05", "1200.5"}}
        << QList<Sale>{{"2011-03-06", "750", "2"}} << "2011-03-01" << "2011-03-27"
        << line("1200.50", "1500.00", "299.50") << QStringList{"2011-03-05"} << QStringList{"2011-03-06"};
    QTest::newRow("a negative profit") << QList<Purchase>{{"2011-03-05", "150"}}
        << QList<Sale>{{"2011-03-06", "25", "4"}} << "2011-03-01" << "2011-03-27"
        << line("150.00", "100.00", "-50.00") << QStringList{"2011-03-05"} << QStringList{"2011-03-06"};
    // The purchases without a cost still appear in the grid, as their dates are in the range. They
    // add nothing, and the sum of nulls alone has to read 0.00 and not come out empty.
    QTest::newRow("null costs count as 0") << QList<Purchase>{{"2011-03-05", QString()}, {"2011-03-06", QString()}}
        << QList<Sale>{} << "2011-03-01" << "2011-03-27" << line("0.00", "0.00", "0.00")
        << QStringList{"2011-03-05", "2011-03-06"} << QStringList{};
    // The rows exist but none falls in 2012: totals over no rows are written as 0.00, and the line
    // keeps its usual form.
    QTest::newRow("nothing in the range") << around << aroundSales << "2012-01-01" << "2012-12-31"
        << line("0.00", "0.00", "0.00") << QStringList{} << QStringList{};
    // 2.55 x 1.01 = 2.5755 and 0.25 x 0.02 = 0.005: 2.5805 shows as 2.58.
    QTest::newRow("four places rounded to cents") << QList<Purchase>{}
        << QList<Sale>{{"2011-03-05", "2.55", "1.01"}, {"2011-03-06", "0.25", "0.02"}} << "2011-03-01"
        << "2011-03-27" << line("0.00", "2.58", "2.58") << QStringList{} << QStringList{"2011-03-05", "2011-03-06"};
    // Each figure is its exact total rounded half away from zero: the sales
    // amount 0.005 shows 0.01, and the profit 0.005 - 0.01 = -0.005 shows
    // -0.01, as a sum over the same rows in the database rounds.
    QTest::newRow("half a cent: each figure from its exact total") << QList<Purchase>{{"2011-03-05", "0.01"}}
        << QList<Sale>{{"2011-03-06", "0.25", "0.02"}} << "2011-03-01" << "2011-03-27"
        << line("0.01", "0.01", "-0.01") << QStringList{"2011-03-05"} << QStringList{"2011-03-06"};
}

void TestProfitCount::resultLine()
{
    QFETCH(QList<Purchase>, purchases);
    QFETCH(QList<Sale>, sales);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, result);
    QFETCH(QStringList, purchaseDates);
    QFETCH(QStringList, saleDates);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f, purchases, sales);
    vr::MessageBoxScript script;
    auto *w = f.openSheet<w_profit_count>();
    setRange(w, start, end);
    // The count reads both tables, filters the grids to the range and writes the line, so the
    // checks below cover all three from one click.
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    QCOMPARE(w->st_4->text(), result);
    QCOMPARE(column(w->dw_1, QStringLiteral("时间")), purchaseDates);
    QCOMPARE(column(w->dw_2, QStringLiteral("时间")), saleDates);
    QVERIFY(script.asked().isEmpty());
    QVERIFY(f.reports.isEmpty());

    // Each count reads the database again.
    QVERIFY(f.db.exec(QStringLiteral("DELETE FROM 进货信息")));
    QVERIFY(f.db.exec(QStringLiteral("DELETE FROM 销售信息")));
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    QCOMPARE(w->st_4->text(), line("0.00", "0.00", "0.00"));
    // Row counts are not negative, so a sum of 0 means that both grids are empty.
    QCOMPARE(w->dw_1->rowCount() + w->dw_2->rowCount(), 0L);
}

// A reversed range, a missing date and an incomplete one are all refused with the same message, so
// the rows need no column for it.
void TestProfitCount::dateCheck_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("start after end") << "2011-03-28" << "2011-03-27";
    QTest::newRow("no start date") << "" << "2011-03-27";
    QTest::newRow("no end date") << "2011-03-01" << "";
    QTest::newRow("a date not filled in") << "2011-03-01" << "2011-03";
}

void TestProfitCount::dateCheck()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f, {{"2011-03-05", "10"}}, {{"2011-03-05", "3", "2"}});
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_profit_count>();
    // A valid count comes first, to leave rows, filters and figures that a refused one could
    // disturb: cost 10, sales 3 x 2 = 6, profit -4.
    setRange(w, QStringLiteral("2011-03-01"), QStringLiteral("2011-03-31"));
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    const QString counted = line("10.00", "6.00", "-4.00");
    QCOMPARE(w->st_4->text(), counted);
    const QString filter = w->dw_1->filterText();

    // A refused count keeps the earlier rows, filters and result line.
    QVERIFY(f.db.exec(QStringLiteral("DELETE FROM 进货信息")));
    setRange(w, start, end);
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("开始日期应小于或等于结束日期")});
    QCOMPARE(script.asked().first().title, QStringLiteral("提示"));
    QCOMPARE(w->st_4->text(), counted);
    QCOMPARE(w->dw_1->rowCount(), 1L);
    QCOMPARE(w->dw_1->filterText(), filter);
    // Both grids are filtered by the same expression, so the text saved from dw_1 serves for dw_2
    // as well.
    QCOMPARE(w->dw_2->filterText(), filter);
}

// The start and end columns hold what the fields must read afterwards. The range before the click
// is 2011-03-01 to 2011-03-27, so a row changes the field of its own button and leaves the other.
void TestProfitCount::dateButtonsStartAtTheStartDate_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("choose");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("end button: the end field") << "pb_2" << QDate(2011, 3, 15) << "2011-03-01" << "2011-03-15";
    QTest::newRow("start button: the start field") << "pb_1" << QDate(2011, 2, 14) << "2011-02-14" << "2011-03-27";
    QTest::newRow("nothing chosen: both kept") << "pb_2" << QDate() << "2011-03-01" << "2011-03-27";
}

void TestProfitCount::dateButtonsStartAtTheStartDate()
{
    QFETCH(QString, button);
    QFETCH(QDate, choose);
    QFETCH(QString, start);
    QFETCH(QString, end);
    Fixture f;
    QVERIFY(f.isReady());
    auto *w = f.openSheet<w_profit_count>();
    setRange(w, QStringLiteral("2011-03-01"), QStringLiteral("2011-03-27"));
    QDate openedAt;
    // Queued before the click, because the picker is waiting for an answer once it is open.
    answerPicker(&openedAt, choose);
    QTest::mouseClick(button == QLatin1String("pb_1") ? w->pb_1 : w->pb_2, Qt::LeftButton);
    Fixture::settle();
    // Holds for both buttons: pb_2 also opens the picker at 2011-03-01, although the end field
    // reads 2011-03-27.
    QCOMPARE(openedAt, QDate(2011, 3, 1));
    QCOMPARE(w->em_1->text(), start);
    QCOMPARE(w->em_2->text(), end);
}

void TestProfitCount::failedReadWritesNoFigures_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("purchases cannot be read") << "进货信息";
    QTest::newRow("sales cannot be read") << "销售信息";
}

// Counts once with success and again after a table has been dropped. The first count matters: it
// leaves figures in the line that must not stand as the result of the second.
void TestProfitCount::failedReadWritesNoFigures()
{
    QFETCH(QString, table);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f, {{"2011-03-05", "10"}}, {{"2011-03-05", "3", "2"}});
    vr::MessageBoxScript script;
    auto *w = f.openSheet<w_profit_count>();
    setRange(w, QStringLiteral("2011-03-01"), QStringLiteral("2011-03-31"));
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    QCOMPARE(w->st_4->text(), line("10.00", "6.00", "-4.00"));

    // A table name cannot be bound as a parameter, so it is put into the statement as text.
    QVERIFY(f.db.exec(QStringLiteral("DROP TABLE %1").arg(table)));
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    // The view reports the database's error; the line says the count failed.
    QCOMPARE(f.reports.size(), 1);
    QVERIFY2(f.reports.first().contains(table), qPrintable(f.reports.first()));
    // Unlike a refused date range, which keeps the earlier line, a failed read replaces it. That
    // holds for either table, even though the other one could still be read.
    QCOMPARE(w->st_4->text(), QStringLiteral("统计结果:    统计失败"));
    QVERIFY(script.asked().isEmpty());
}

// A file another program wrote may hold amounts of more than two places
// (SQLite keeps what it is given in a decimal(12,2) column). The figures are
// the exact totals of the rows as stored, rounded only where shown, so that
// they agree with sums over the same rows in the database; the amounts read
// rounded to cents would give 30.00, 8.69 and -21.31.
void TestProfitCount::subCentRowsAgreeWithTheDatabase()
{
    VELMORA_SQLITE_ONLY(); // the server rounds what it stores to the column's places
    Fixture f;
    QVERIFY(f.isReady());
    // The cost is 10.004 + 20.004 = 30.008, shown as 30.01. The sales are 2.005 x 3 + 1.333 x 2 =
    // 6.015 + 2.666 = 8.681, shown as 8.68. The profit is 8.681 - 30.008 = -21.327, shown as
    // -21.33.
    seed(f, {{"2011-03-05", "10.004"}, {"2011-03-06", "20.004"}},
         {{"2011-03-05", "2.005", "3"}, {"2011-03-06", "1.333", "2"}});
    vr::MessageBoxScript script;
    auto *w = f.openSheet<w_profit_count>();
    setRange(w, QStringLiteral("2011-03-01"), QStringLiteral("2011-03-31"));
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    QCOMPARE(w->st_4->text(), line("30.01", "8.68", "-21.33"));
    // The grid shows the price with its third place, and the line amount of 6.015 rounded half
    // away from zero to 6.02.
    QCOMPARE(w->dw_2->shownText(1, QStringLiteral("单价")), QStringLiteral("2.005"));
    QCOMPARE(w->dw_2->shownText(1, QStringLiteral("compute_2")), QStringLiteral("6.02"));

    // Runs a sum in the database and rounds the result to two places, as the sheet does for
    // display. A result that is not a number becomes (none), so the comparison fails with
    // something readable.
    const auto cents = [&](const char *sql) {
        const auto d = vr::Decimal::parse(f.db.scalar(QString::fromUtf8(sql)));
        return d ? d->rescaled(2).toString() : QStringLiteral("(none)");
    };
    // The sums have no date condition; they match the count because the four seeded rows all lie
    // within March 2011.
    QCOMPARE(cents("SELECT sum(花销) FROM 进货信息"), QStringLiteral("30.01"));
    QCOMPARE(cents("SELECT sum(单价 * 数量) FROM 销售信息"), QStringLiteral("8.68"));
    QCOMPARE(cents("SELECT (SELECT sum(单价 * 数量) FROM 销售信息) - (SELECT sum(花销) FROM 进货信息)"),
             QStringLiteral("-21.33"));
    QVERIFY(script.asked().isEmpty());
    QVERIFY(f.reports.isEmpty());
}

// "合计：" and the total of each grid show whole under their columns, with
// the largest totals of the example's kind.
void TestProfitCount::totalsShowWhole()
{
    Fixture f;
    QVERIFY(f.isReady());
    // Two purchases of 999999.99 make 1999999.98, and one sale of 99 at that price makes
    // 98999999.01, a longer figure than either amount by itself.
    seed(f, {{"2011-03-05", "999999.99"}, {"2011-03-06", "999999.99"}},
         {{"2011-03-05", "999999.99", "99"}});
    auto *w = f.openSheet<w_profit_count>();
    setRange(w, QStringLiteral("2011-03-01"), QStringLiteral("2011-03-31"));
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("t_2")), QStringLiteral("合计："));
    // The purchase total is written with thousands separators and the sales total below without
    // them, so the two texts are not interchangeable.
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("hj")), QStringLiteral("1,999,999.98"));
    QCOMPARE(w->dw_2->shownText(0, QStringLiteral("t_3")), QStringLiteral("合计："));
    QCOMPARE(w->dw_2->shownText(0, QStringLiteral("hj")), QStringLiteral("98999999.01"));
    // Only the first entry names std::pair. It fixes the element type of the list, and the
    // remaining braces are converted to it.
    for (const auto &[dw, name] : {std::pair{w->dw_1, "t_2"}, {w->dw_1, "hj"}, {w->dw_2, "t_3"}, {w->dw_2, "hj"}})
        QCOMPARE(velmora::test::clipOf(dw, QString::fromLatin1(name), 0), QString());
}

// The moc file is named after this source file, so renaming the one means changing the include
// below.
QTEST_MAIN(TestProfitCount)
#include "test_profit_count.moc"
