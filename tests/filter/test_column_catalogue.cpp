// SPDX-License-Identifier: MIT
// The column catalogue and the value lists the filter dialog offers, read
// from the purchase and sales list views over a database of their own.
#include "TestDatabase.h"
#include "filter/ColumnCatalogue.h"
#include "runtime/dataview/store/DataStore.h"

#include <QTest>
#include <memory>

using velmora::test::TestDatabase;
using vr::DataStore;

namespace {

// The rows of a store, each as its columns' texts joined by "|", "-" for null.
QStringList rowsOf(const DataStore &ds)
{
    // Rows and columns are numbered from 1, so both loops run up to and including the count. A
    // store without rows gives an empty list, not a list with one empty text.
    QStringList out;
    for (long r = 1; r <= ds.rowCount(); ++r) {
        QStringList fields;
        for (int c = 1; c <= ds.columnCount(); ++c)
            fields << ds.getItemString(r, c).value_or(QStringLiteral("-"));
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TestColumnCatalogue : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Declared after m_db, so it is destroyed before the database it was connected from even if
    // cleanup() has not run.
    std::unique_ptr<vr::Transaction> m_t;

    // The tests rely on the order of these rows: value lists keep the order of first occurrence,
    // and the 编号 values 1 to 5 follow the order of insertion. Adding or moving a sale changes the
    // expected lists below.
    void seed()
    {
        // One call carries several statements, split by semicolons. The doubled quote in 'it''s'
        // is SQL's way of writing one quote, so the stored text is it's.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) VALUES"
            " ('张三', 'E001', 'x', '销售员'), ('李四', 'E002', 'x', '管理员');"
            // Two products share the name 可乐.
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES"
            " ('可乐', '1001', 10, 2.5), ('雪碧', '1002', 3, 2), ('薯片', '1003', 8, 4.25), ('可乐', '1004', 0, 3);"
            // E009 and 1099 are codes that no staff member or product has.
            "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) VALUES"
            " ('E001', '1001', 3.5, 2, '2011-03-01', NULL),"
            " ('E002', '1003', 6, 1, '2011-03-02', '赠品'),"
            " ('E001', '1004', 3.5, 4, '2011-03-05', ''),"
            " ('E009', '1099', 1, 1, '2011-04-01', 'it''s'),"
            " ('E002', '1002', 2.50, 10.5, '2011-03-02', '赠品');"
            "INSERT INTO 进货信息 (商品名称, 数量, 时间, 备注, 花销) VALUES"
            " ('1002', 20, '2011-02-01', '首批', 40), ('1001', 5, '2011-02-03', NULL, 12.5)")));
    }

    // Gives null when the retrieve fails, because a QVERIFY in a helper that returns a value would
    // not compile. The caller has to check the pointer before using it.
    std::unique_ptr<DataStore> retrieved(const char *definition)
    {
        auto ds = std::make_unique<DataStore>(QString::fromUtf8(definition));
        ds->setTransObject(m_t.get());
        if (ds->retrieve() < 0)
            return nullptr;
        return ds;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorText()));
        // Connecting comes after the validity check, so a database that could not be set up is
        // reported with its own error text.
        m_t = m_db->connect();
        QVERIFY2(m_t, qPrintable(m_db->errorText()));
        seed();
    }
    void cleanup()
    {
        // The transaction goes before the database it is connected to.
        m_t.reset();
        m_db.reset();
    }

    void catalogueOfTheLists_data()
    {
        QTest::addColumn<QString>("view");
        // The entries stand in the order the catalogue must have. An empty field is an empty text
        // and "-" is null: 备注 has an empty format but no drop-down columns at all, hence
        // "edit||-|-|-".
        QTest::addColumn<QStringList>("entries");
        // name|label|type|edit style|format|dddw display|dddw data|code table
        QTest::newRow("purchase list") << "dw_purchase_list"
                                       << QStringList{"商品名称|商品名称|char(50)|dddw||商品名称|商品编码|-",
                                                      "数量|数量|decimal(2)|edit|[General]|-|-|-",
                                                      "时间|时间|date|edit|yyyy-mm-dd|-|-|-",
                                                      "备注|备注|char(50)|edit||-|-|-",
                                                      "花销|花销|decimal(2)|edit|[General]|-|-|-",
                                                      "编号|编号|long|edit|[General]|-|-|-"};
        QTest::newRow("sale list") << "dw_sale_list"
                                   << QStringList{"编号|编号|long|edit|[General]|-|-|-",
                                                  "销售人员|销售人员|char(50)|dddw||姓名|人员编号|-",
                                                  "商品名称|商品名称|char(50)|dddw||商品名称|商品编码|-",
                                                  "单价|单价|decimal(2)|edit|[General]|-|-|-",
                                                  "数量|数量|decimal(2)|edit|[General]|-|-|-",
                                                  "时间|时间|date|edit|yyyy-mm-dd|-|-|-",
                                                  "备注|备注|char(50)|edit||-|-|-"};
    }
    void catalogueOfTheLists()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, entries);
        // No transaction is set and nothing is retrieved, so the catalogue has to come from the
        // view's definition alone.
        DataStore caller(view);
        DataStore catalogue(QStringLiteral("dddw_filterlabelcol"));
        filter::appendCatalogue(caller, catalogue);
        QCOMPARE(rowsOf(catalogue), entries);
    }

    void headerTagIsTheLabel()
    {
        DataStore caller(QStringLiteral("dw_sale_list"));
        // modify() answers with an empty text when it accepted the changes. Both tags are set in
        // one call, and the blanks around 说明 are there to be trimmed.
        QCOMPARE(caller.modify(QStringLiteral("备注_t.tag=' 说明 ' 单价_t.tag='   '")), QString());
        DataStore catalogue(QStringLiteral("dddw_filterlabelcol"));
        filter::appendCatalogue(caller, catalogue);
        // Rows 7 and 4 are 备注 and 单价, by their places in the sale list's catalogue above.
        QCOMPARE(catalogue.getItemString(7, "col_label"), std::optional<QString>(QStringLiteral("说明")));
        // A tag of blanks counts as none: the header's text is the label.
        QCOMPARE(catalogue.getItemString(4, "col_label"), std::optional<QString>(QStringLiteral("单价")));
    }

    void columnsWithoutHeaderTextAreNotOffered()
    {
        // The value list's own columns have no header texts.
        DataStore caller(QStringLiteral("dddw_filtercoldata"));
        DataStore catalogue(QStringLiteral("dddw_filterlabelcol"));
        filter::appendCatalogue(caller, catalogue);
        QCOMPARE(catalogue.rowCount(), 0L);
    }

    void valueLists_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("values"); // shown|filter value
        // The sales hold the codes 1001, 1003, 1004, 1099 and 1002, in this order. 1004 shows 可乐
        // just as 1001 does, so it adds no second entry and the first one keeps 1001.
        QTest::newRow("products by name, codes as filter values; first code of a shared name; an unknown code as itself")
            << "dw_sale_list" << "商品名称" << QStringList{"可乐|1001", "薯片|1003", "1099|1099", "雪碧|1002"};
        QTest::newRow("sellers by name, staff numbers as filter values")
            << "dw_sale_list" << "销售人员" << QStringList{"张三|E001", "李四|E002", "E009|E009"};
        QTest::newRow("dates in their format, first occurrence order")
            << "dw_sale_list" << "时间" << QStringList{"2011-03-01|2011-03-01", "2011-03-02|2011-03-02",
                                                       "2011-03-05|2011-03-05", "2011-04-01|2011-04-01"};
        // The quantities are 2, 1, 4, 1 and 10.5; the second 1 adds nothing.
        QTest::newRow("numbers under [General]")
            << "dw_sale_list" << "数量" << QStringList{"2|2", "1|1", "4|4", "10.5|10.5"};
        // The price written as 2.50 is offered as 2.5, and the repeated 3.5 appears once.
        QTest::newRow("prices under [General]") << "dw_sale_list" << "单价" << QStringList{"3.5|3.5", "6|6", "1|1", "2.5|2.5"};
        QTest::newRow("texts: null and empty add nothing, a quote is a text like others")
            << "dw_sale_list" << "备注" << QStringList{"赠品|赠品", "it's|it's"};
        QTest::newRow("a hidden column") << "dw_sale_list" << "编号" << QStringList{"1|1", "2|2", "3|3", "4|4", "5|5"};
        QTest::newRow("purchase list products") << "dw_purchase_list" << "商品名称" << QStringList{"雪碧|1002", "可乐|1001"};
        QTest::newRow("purchase list costs") << "dw_purchase_list" << "花销" << QStringList{"40|40", "12.5|12.5"};
    }
    void valueLists()
    {
        QFETCH(QString, view);
        QFETCH(QString, column);
        QFETCH(QStringList, values);
        auto caller = retrieved(view.toUtf8().constData());
        QVERIFY(caller);
        DataStore catalogue(QStringLiteral("dddw_filterlabelcol"));
        filter::appendCatalogue(*caller, catalogue);
        // The catalogue row is looked up by column name, as its number differs between the views:
        // 商品名称 is row 1 in the purchase list and row 3 in the sale list. A result of 0 or less
        // means there is no such row.
        const long entry = catalogue.find(QStringLiteral("col_name = '%1'").arg(column), 1, catalogue.rowCount());
        QVERIFY(entry > 0);
        DataStore list(QStringLiteral("dddw_filtercoldata"));
        // What the list held before goes.
        list.insertRow(0);
        list.setItem(1, "col_data", vr::Value("旧"));
        int resets = 0;
        int inserts = 0;
        // The signals are connected only after the old row is in, so its insertion is not counted
        // and the numbers belong to fillValueList() alone.
        connect(&list, &DataStore::rowsReset, this, [&] { ++resets; });
        connect(&list, &DataStore::rowInserted, this, [&] { ++inserts; });
        filter::fillValueList(*caller, catalogue, entry, list, m_t.get());
        QCOMPARE(rowsOf(list), values);
        // Announced once, not per entry.
        QCOMPARE(resets, 1);
        QCOMPARE(inserts, 0);
    }

    void emptyCallerGivesAnEmptyList()
    {
        // The caller is never retrieved: it has columns to catalogue but no rows to take values
        // from. Entry 7 below is 备注.
        DataStore caller(QStringLiteral("dw_sale_list"));
        DataStore catalogue(QStringLiteral("dddw_filterlabelcol"));
        filter::appendCatalogue(caller, catalogue);
        QCOMPARE(catalogue.rowCount(), 7L);
        DataStore list(QStringLiteral("dddw_filtercoldata"));
        filter::fillValueList(caller, catalogue, 7, list, m_t.get());
        QCOMPARE(list.rowCount(), 0L);
    }

    void codeTableShowsItsDisplayText()
    {
        DataStore caller(QStringLiteral("dw_employee_manage"));
        // In the code table a tab parts the shown text from its value, and a slash ends each pair:
        // 经理 stands for M and 店员 for S.
        QCOMPARE(caller.modify(QStringLiteral("权限.Values='经理\tM/店员\tS/'")), QString());
        // M and S are values of the table; 经 occurs only at its very start
        // and X nowhere: both are shown as stored.
        for (const char *stored : {"S", "经", "M", "X", "S"}) {
            // insertRow(0) returns the number of the new row, which setItem() then needs.
            const long r = caller.insertRow(0);
            caller.setItem(r, "权限", vr::Value(stored));
        }
        DataStore catalogue(QStringLiteral("dddw_filterlabelcol"));
        filter::appendCatalogue(caller, catalogue);
        const long entry = catalogue.find(QStringLiteral("col_name = '权限'"), 1, catalogue.rowCount());
        QVERIFY(entry > 0);
        QCOMPARE(catalogue.getItemString(entry, "col_ddlbvalues"), std::optional<QString>(QStringLiteral("经理\tM/店员\tS/")));
        DataStore list(QStringLiteral("dddw_filtercoldata"));
        // A code table column needs no database to find its shown texts, so the transaction may be
        // null here.
        filter::fillValueList(caller, catalogue, entry, list, nullptr);
        // Stored order is S, 经, M, X, S. The last S adds nothing, and the two texts that are no
        // values of the table stand for themselves on both sides.
        QCOMPARE(rowsOf(list), (QStringList{"店员|S", "经|经", "经理|M", "X|X"}));
    }
};

// The stores need no windows, so the test runs with a core application only and works without a
// display.
QTEST_GUILESS_MAIN(TestColumnCatalogue)
#include "test_column_catalogue.moc"
