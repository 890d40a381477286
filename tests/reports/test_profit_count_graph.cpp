// SPDX-License-Identifier: MIT
// The monthly profit graph: the year list, the months of a year in calendar
// order with their profits, sales that do not count, the messages for no
// year and for a year without sales, and a read that fails.
#include "records/RecordsFixture.h"
#include "reports/w_profit_count_graph.h"
#include "runtime/dataview/control/GraphView.h"
#include "runtime/ui/DropDownListBox.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QTest>

using records::test::Fixture;

namespace {

// A sale: product code, 单价, 数量, date.
struct Sale {
    // The amounts are text so that a value such as 2.005 reaches Decimal::parse exactly as
    // written, with no detour through a double.
    QString code;
    QString price;
    QString quantity;
    QString date;
};

} // namespace

// QTest::addColumn and QFETCH need the list type known to Qt's meta-type system. The macro must
// stand at global scope, which is why the unnamed namespace closes before it and opens again after
// it.
Q_DECLARE_METATYPE(QList<Sale>)

namespace {

// Products P01 (purchase price 2) and P02 (5).
void seed(Fixture &f, const QList<Sale> &sales)
{
    // Only the purchase prices enter the expected profits; the stock quantities 100 and 50 play no
    // part in them.
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES "
                                     "('铅笔', 'P01', 100, 2), ('本子', 'P02', 50, 5)")));
    // The sale's product code goes into 销售信息.商品名称, the column that is matched with 库存信息.商品编码.
    // Price and quantity must be valid decimal text, because the parse result is dereferenced
    // directly.
    for (const Sale &s : sales)
        QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) "
                                         "VALUES ('E001', ?, ?, ?, ?)"),
                          {s.code, *vr::Decimal::parse(s.price), *vr::Decimal::parse(s.quantity), s.date}));
}

// Searches the children of dw_1 and gives nullptr if there is no graph among them. columns() uses
// the result unchecked, so a graph has to exist before it is called.
vr::control::GraphView *graphOf(w_profit_count_graph *w)
{
    return w->dw_1->findChild<vr::control::GraphView *>();
}

// The graph's columns: "month=profit" as it shows them.
QStringList columns(w_profit_count_graph *w)
{
    // The points keep the graph's own order, so comparing this list with an expected one checks
    // the order of the months as well as their profits.
    QStringList out;
    for (const auto &p : graphOf(w)->points())
        out << p.category + QLatin1Char('=') + p.valueText;
    return out;
}

// The graph as a screen reader reads it: its name, the headers of its
// table, then "month=profit" for each row.
QStringList readAloud(w_profit_count_graph *w)
{
    // Goes through the accessibility interface and not through GraphView, so it checks separately
    // that what is read out agrees with what columns() finds.
    QAccessibleInterface *graph = QAccessible::queryAccessibleInterface(w->dw_1);
    QAccessibleTableInterface *table = graph ? graph->tableInterface() : nullptr;
    // A missing interface gives a one-entry list that matches no expected value, so the comparison
    // fails with a readable text and no null pointer is followed.
    if (!table)
        return {QStringLiteral("(no table)")};
    QStringList out{graph->text(QAccessible::Name), table->columnDescription(0) + QLatin1Char('|')
                                                        + table->columnDescription(1)};
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->cellAt(r, 0)->text(QAccessible::Name) + QLatin1Char('=')
                + table->cellAt(r, 1)->text(QAccessible::Name);
    return out;
}

// Chooses a year and clicks cb_1, as a user would. An empty year leaves the list's present choice
// alone; it does not clear it. The function is void because QVERIFY returns without a value when
// it fails.
void count(w_profit_count_graph *w, const QString &year)
{
    if (!year.isEmpty())
        QVERIFY(w->ddlb_1->selectItem(year) > 0);
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
}

} // namespace

class TestProfitCountGraph : public QObject {
    Q_OBJECT

private slots:
    // Rows added here are global test data: Qt runs each test function once for each of them,
    // combined with the function's own data rows.
    void initTestCase_data() { velmora::test::addBackendRows(); }
    // Qt calls init() before each test function and again for each data row, so the macro is
    // applied to every single run.
    void init() { VELMORA_BACKEND_ROW(); }
    void opensWithTheYearsAndNoneChosen();
    void monthsOfTheYear_data();
    void monthsOfTheYear();
    void messages_data();
    void messages();
    void failedReadShowsTheError();
    void subCentRowsAgreeWithTheDatabase();
};

void TestProfitCountGraph::opensWithTheYearsAndNoneChosen()
{
    Fixture f;
    QVERIFY(f.isReady());
    auto *w = f.openSheet<w_profit_count_graph>();
    QCOMPARE(w->title(), QStringLiteral("图表利润"));
    QCOMPARE(w->designWidth(), 3063);
    QCOMPARE(w->designHeight(), 1792);
    QStringList created;
    // The names are compared as an ordered list, so swapping two controls in controlList() fails
    // the test even if none is missing.
    for (vr::Control *c : w->controlList())
        created << c->widget()->objectName();
    QCOMPARE(created, QStringList({"cb_2", "cb_1", "st_1", "ddlb_1", "dw_1", "gb_1"}));
    QStringList years;
    // List items are numbered from 1, so the loop runs up to and including totalItems(). The years
    // 2010 to 2031, both included, make the 22 entries.
    for (int i = 1; i <= w->ddlb_1->totalItems(); ++i)
        years << w->ddlb_1->itemText(i);
    QCOMPARE(years.size(), 22);
    QCOMPARE(years.first(), QStringLiteral("2010"));
    QCOMPARE(years.last(), QStringLiteral("2031"));
    QCOMPARE(w->ddlb_1->text(), QString());
    QCOMPARE(w->dw_1->dataObject(), QStringLiteral("dw_profit_count"));
    QVERIFY(graphOf(w));
    QCOMPARE(graphOf(w)->title(), QStringLiteral("利润统计"));
    QCOMPARE(graphOf(w)->categoryAxisLabel(), QStringLiteral("月份"));
    QCOMPARE(graphOf(w)->valuesAxisLabel(), QStringLiteral("金额"));
    // Opening the sheet reads no profits: the graph stays without columns until a year is counted.
    QVERIFY(columns(w).isEmpty());
}

void TestProfitCountGraph::monthsOfTheYear_data()
{
    QTest::addColumn<QList<Sale>>("sales");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("shown");
    // Profit of a sale: 数量 x (单价 - the product's 商品进货价).
    QTest::newRow("March and May only") << QList<Sale>{{"P01", "3", "10", "2011-05-20"},
                                                       {"P02", "8", "2", "2011-03-02"},
                                                       {"P01", "2.5", "4", "2011-03-31"}}
                                        << "2011" << QStringList{"3=8", "5=10"};
    // Sorted as text, 10, 11 and 12 would come before 2; the expected list needs the months
    // compared as numbers.
    QTest::newRow("the months in calendar order") << QList<Sale>{{"P01", "3", "1", "2011-12-01"},
                                                                 {"P01", "3", "2", "2011-10-01"},
                                                                 {"P01", "3", "3", "2011-11-01"},
                                                                 {"P01", "3", "4", "2011-02-01"}}
                                                  << "2011" << QStringList{"2=4", "10=2", "11=3", "12=1"};
    // X99 is not in 库存信息, so it has no purchase price. Its April sale must not add to P01's 1 x (3
    // - 2) = 1, and its June sale must not bring up a column for June.
    QTest::newRow("an unknown product code does not count") << QList<Sale>{{"P01", "3", "1", "2011-04-01"},
                                                                           {"X99", "100", "100", "2011-04-02"},
                                                                           {"X99", "100", "100", "2011-06-02"}}
                                                            << "2011" << QStringList{"4=1"};
    // The sales just outside the year have a profit of 9 - 2 = 7 each, so a wrong limit shows at
    // once: December would become 2 + 7 = 9, or January 1 + 7 = 8.
    QTest::newRow("1 January and 31 December count for their year")
        << QList<Sale>{{"P01", "3", "1", "2011-01-01"}, {"P01", "4", "1", "2011-12-31"},
                       {"P01", "9", "1", "2010-12-31"}, {"P01", "9", "1", "2012-01-01"}}
        << "2011" << QStringList{"1=1", "12=2"};
    // 3 x (4 - 5) = -3 keeps its sign and its column, and 2 x (2.25 - 2) = 0.5 is shown without
    // trailing zeros.
    QTest::newRow("a sale below the purchase price lowers its month")
        << QList<Sale>{{"P02", "4", "3", "2011-07-01"}, {"P01", "2.25", "2", "2011-08-01"}}
        << "2011" << QStringList{"7=-3", "8=0.5"};
}

void TestProfitCountGraph::monthsOfTheYear()
{
    QFETCH(QList<Sale>, sales);
    QFETCH(QString, year);
    QFETCH(QStringList, shown);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f, sales);
    vr::MessageBoxScript script;
    auto *w = f.openSheet<w_profit_count_graph>();
    count(w, year);
    QCOMPARE(columns(w), shown);
    QCOMPARE(readAloud(w), QStringList({"利润统计", "月份|金额"}) + shown);
    // A successful count is silent: no message box and no reported error.
    QVERIFY(script.asked().isEmpty());
    QVERIFY(f.reports.isEmpty());

    // The profit uses the purchase price at the time of the count.
    QVERIFY(f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品进货价 = 商品进货价 - 1")));
    // With each purchase price lower by 1, a month gains 1 for each unit sold: in the first data
    // row March goes from 8 to 8 + 6 = 14. The months stay the same and only their profits change,
    // so the row count holds while the texts differ.
    count(w, year);
    QCOMPARE(w->dw_1->rowCount(), static_cast<long>(shown.size()));
    QVERIFY(columns(w) != shown);
}

void TestProfitCountGraph::messages_data()
{
    QTest::addColumn<QString>("year"); // empty: none chosen
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("shown");
    // The 4=1 comes from the count of 2011 that messages() makes first; a refused count must not
    // empty the graph.
    QTest::newRow("no year chosen: the graph keeps its data") << "" << "请选择要统计的年份" << QStringList{"4=1"};
    // Here the read does take place and finds nothing, so the columns of 2011 must go.
    QTest::newRow("a year without sales: no data") << "2012" << "指定年份没有统计数据" << QStringList{};
}

void TestProfitCountGraph::messages()
{
    QFETCH(QString, year);
    QFETCH(QString, message);
    QFETCH(QStringList, shown);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f, {{"P01", "3", "1", "2011-04-01"}});
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_profit_count_graph>();
    count(w, QStringLiteral("2011"));
    QCOMPARE(columns(w), QStringList{QStringLiteral("4=1")});
    // count() with an empty year would leave 2011 chosen and simply count it again, so the choice
    // is lifted here first. Item 0 stands for no item.
    if (year.isEmpty())
        QCOMPARE(w->ddlb_1->selectItem(0), 0);
    count(w, year);
    // The list holds exactly one text, which also shows that the earlier count of 2011 gave no
    // message.
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.asked().first().title, QStringLiteral("提示"));
    QCOMPARE(columns(w), shown);
}

void TestProfitCountGraph::failedReadShowsTheError()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f, {{"P01", "3", "1", "2011-04-01"}});
    vr::MessageBoxScript script;
    auto *w = f.openSheet<w_profit_count_graph>();
    // The table is dropped only after the sheet is open, so the failure falls on the read that the
    // count starts.
    QVERIFY(f.db.exec(QStringLiteral("DROP TABLE 销售信息")));
    count(w, QStringLiteral("2011"));
    QCOMPARE(f.reports.size(), 1);
    QVERIFY2(f.reports.first().contains(QStringLiteral("销售信息")), qPrintable(f.reports.first()));
    // A failed read must not pass for a year without sales: the error reaches the reports, and the
    // message for missing data stays away.
    QVERIFY(script.asked().isEmpty());
    QVERIFY(columns(w).isEmpty());
}

// Amounts of more than two places in a file another program wrote: each
// month shows its profit as the database sums it, not rounded to the four
// places of the definition's column.
void TestProfitCountGraph::subCentRowsAgreeWithTheDatabase()
{
    VELMORA_SQLITE_ONLY(); // the server rounds what it stores to the column's places
    Fixture f;
    QVERIFY(f.isReady());
    // 1.333 x (2.005 - 2) = 0.006665; 1.5 x (5.333 - 5) = 0.4995.
    seed(f, {{"P01", "2.005", "1.333", "2011-03-05"}, {"P02", "5.333", "1.5", "2011-05-06"}});
    auto *w = f.openSheet<w_profit_count_graph>();
    count(w, QStringLiteral("2011"));
    // Rounded to four places, March would read 0.0067, so the full 0.006665 shows that no rounding
    // took place.
    QCOMPARE(columns(w), (QStringList{"3=0.006665", "5=0.4995"}));
    // The same sum is worked out without the sheet. LIKE picks the month by the beginning of the
    // date text, as in 2011-03-%.
    const QString sql = QStringLiteral("SELECT sum(a.数量 * (a.单价 - b.商品进货价)) FROM 销售信息 a, 库存信息 b "
                                       "WHERE a.商品名称 = b.商品编码 AND a.时间 LIKE ?");
    // The database sums in binary floating point: its sum to a millionth.
    const auto summed = [&](const char *month) {
        // Text that does not parse gives a default Decimal, and the comparisons below then decide;
        // nothing is dereferenced unchecked.
        const auto d = vr::Decimal::parse(f.db.scalar(sql, {QString::fromLatin1(month)}));
        return d ? d->rescaled(6) : vr::Decimal();
    };
    QCOMPARE(summed("2011-03-%"), velmora::test::dec("0.006665"));
    QCOMPARE(summed("2011-05-%"), velmora::test::dec("0.4995"));
    QVERIFY(f.reports.isEmpty());
}

// The macro supplies main() with the application object that widgets need. The .moc include after
// it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestProfitCountGraph)
#include "test_profit_count_graph.moc"
