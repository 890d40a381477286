// SPDX-License-Identifier: MIT
// The data store's sort: keys and directions, nulls first, equal keys in
// their order, shown and held-back rows each sorted, refused criteria.
#include "runtime/dataview/store/DataStore.h"
#include "support/TestDatabase.h"

#include <QTest>

using velmora::test::TestDatabase;
using vr::DataStore;
using vr::DataStoreError;

namespace {

// Rows are numbered from 1, so the loop runs from 1 to n inclusive. A missing code becomes an
// empty string, which keeps the list as long as the buffer.
QStringList codes(const DataStore &ds, vr::Buffer buffer = vr::Buffer::Primary)
{
    const long n = buffer == vr::Buffer::Primary ? ds.rowCount() : ds.filteredCount();
    QStringList out;
    for (long r = 1; r <= n; ++r)
        out << ds.getItemString(r, "商品编码", buffer).value_or(QString());
    return out;
}

} // namespace

class TestDataStoreSort : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Declared after m_db so that it is destroyed first; cleanup() resets the two in the same
    // order.
    std::unique_ptr<vr::Transaction> m_t;
    QList<DataStoreError> m_reports;

private slots:
    void initTestCase()
    {
        // The handler is static and captures this, so it serves every store in the class until
        // cleanupTestCase() replaces it with an empty one.
        DataStore::setErrorHandler([this](const DataStore &, const DataStoreError &e) { m_reports << e; });
    }
    void cleanupTestCase() { DataStore::setErrorHandler({}); }

    void init()
    {
        // Qt Test runs init() before each test function and each data row, so reports from one
        // case can't be counted in the next.
        m_reports.clear();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorText()));
        // The quantities hold both edge cases: C3 is null, and C2 and C5 tie at 3. The prices are
        // all different.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES"
            " ('乙', 'C1', 10, 2.5), ('甲', 'C2', 3, 2), ('乙', 'C3', NULL, 4.25),"
            " ('甲', 'C4', 12, 3), ('乙', 'C5', 3, 5)")));
        m_t = m_db->connect();
        QVERIFY2(m_t, qPrintable(m_db->errorText()));
    }
    void cleanup()
    {
        m_t.reset();
        m_db.reset();
    }

    void order_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("a number column, ascending by default; null first") << "商品数量"
            << QStringList{"C3", "C2", "C5", "C1", "C4"};
        QTest::newRow("descending; equal keys keep their order") << "商品数量 D"
            << QStringList{"C4", "C1", "C2", "C5", "C3"};
        // 乙 (U+4E59) comes before 甲 (U+7532).
        QTest::newRow("two keys") << "商品名称 a, 商品数量 d" << QStringList{"C1", "C5", "C3", "C4", "C2"};
        QTest::newRow("a computed field") << "compute_2 A" << QStringList{"C3", "C2", "C5", "C1", "C4"};
        // The comma inside mod() must not split the key. The remainders for C1 to C5 are 0, 3,
        // null, 2, 3; the tie at 3 is settled by the code, descending, so C5 precedes C2.
        QTest::newRow("an expression with a comma") << "mod(商品数量, 5) D, 商品编码 D"
            << QStringList{"C5", "C2", "C4", "C1", "C3"};
    }
    void order()
    {
        QFETCH(QString, criteria);
        QFETCH(QStringList, shown);
        DataStore ds(QStringLiteral("dw_stock_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(ds.setSort(criteria), 1);
        QCOMPARE(ds.sortText(), criteria);
        // setSort() only stores the criteria; the rows stay as retrieved until sort() runs.
        QCOMPARE(codes(ds), QStringList({"C1", "C2", "C3", "C4", "C5"}));
        QCOMPARE(ds.sort(), 1);
        QCOMPARE(codes(ds), shown);
        QCOMPARE(ds.getRow(), 1L);
        QVERIFY(m_reports.isEmpty());
    }

    void shownAndHeldBackRowsEachSorted()
    {
        DataStore ds(QStringLiteral("dw_stock_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(ds.setFilter(QStringLiteral("商品名称 = '乙'")), 1);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.setSort(QStringLiteral("商品进货价 D")), 1);
        QCOMPARE(ds.sort(), 1);
        QCOMPARE(codes(ds), QStringList({"C5", "C3", "C1"}));
        // The held-back 甲 rows are sorted by the same key: C4 costs 3, C2 costs 2.
        QCOMPARE(codes(ds, vr::Buffer::Filter), QStringList({"C4", "C2"}));
        // Lifting the filter keeps the sorted order.
        QCOMPARE(ds.setFilter(QString()), 1);
        QCOMPARE(ds.filter(), 1);
        // The rows that return are merged by price, not appended: C4 at 3 falls between C3 at 4.25
        // and C1 at 2.5, with no further sort() call.
        QCOMPARE(codes(ds), QStringList({"C5", "C3", "C4", "C1", "C2"}));
    }

    void refusedCriteriaKeepTheOldOnes()
    {
        DataStore ds(QStringLiteral("dw_stock_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(ds.setSort(QStringLiteral("商品编码 D")), 1);
        // The first key is valid, yet one unknown column refuses the whole text.
        QCOMPARE(ds.setSort(QStringLiteral("商品名称 A, 无此列 D")), -1);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().operation, DataStoreError::Operation::Sort);
        QVERIFY2(m_reports.first().text.startsWith(QStringLiteral("排序条件无效")), qPrintable(m_reports.first().text));
        QCOMPARE(ds.sortText(), QStringLiteral("商品编码 D"));
        QCOMPARE(ds.sort(), 1);
        QCOMPARE(codes(ds), QStringList({"C5", "C4", "C3", "C2", "C1"}));
        // The empty text removes the criteria: nothing moves.
        QCOMPARE(ds.setSort(QString()), 1);
        QCOMPARE(ds.sortText(), QStringLiteral("?"));
        // The earlier sort left the rows descending, so they are retrieved afresh to show that
        // sort() without criteria leaves them alone.
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(ds.sort(), 1);
        QCOMPARE(codes(ds), QStringList({"C1", "C2", "C3", "C4", "C5"}));
    }
};

QTEST_MAIN(TestDataStoreSort)
#include "test_datastore_sort.moc"
