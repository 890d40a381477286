// SPDX-License-Identifier: MIT
// The data store on the system's own definitions and a database of its own.
#include "runtime/RuntimeTexts.h"
#include "runtime/dataview/definition/Definition.h"
#include "runtime/dataview/store/DataStore.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using velmora::test::TestDatabase;
using velmora::test::dec;
using velmora::test::decValue;
using vr::Buffer;
using vr::DataStore;
using vr::DataStoreError;
using vr::Decimal;
using vr::RowStatus;
using vr::Value;

namespace QTest {
// QCOMPARE prints both values through this function when they differ, so a failed status check
// names the state, not a number. The text must come from qstrdup because QTest frees what toString
// returns.
template <>
char *toString(const RowStatus &s)
{
    switch (s) {
    case RowStatus::NotModified: return qstrdup("NotModified");
    case RowStatus::DataModified: return qstrdup("DataModified");
    case RowStatus::New: return qstrdup("New");
    case RowStatus::NewModified: return qstrdup("NewModified");
    }
    // Reached only by a value outside the four enumerators. With no default case in the switch, a
    // compiler can still warn when RowStatus gains a state that is not named here.
    return qstrdup("?");
}
// Keeps a missing value apart from a text in failure messages: an empty optional prints the bare
// word null, while a present text goes through QTest's QString overload, which puts it in quotes.
// An empty text therefore prints as two quotes and cannot be mistaken for null.
template <>
char *toString(const std::optional<QString> &s)
{
    return s ? toString(*s) : qstrdup("null");
}
} // namespace QTest

namespace {

// Wraps the literal in an optional because QCOMPARE wants the same type on both sides and
// getItemString answers std::optional<QString>. A cell that should be null is compared with an
// empty optional instead.
std::optional<QString> text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The shown row of the product `code`, 0 when none (a server keeps no
// order of rows without ORDER BY).
long rowOf(const DataStore &ds, const char *code)
{
    // The code goes between single quotes as it stands, so it has to be plain ASCII without a
    // quote in it. The number found is good only until rows are inserted, deleted or filtered,
    // which is why the tests look the row up again after such a step.
    return ds.find(QStringLiteral("商品编码 = '%1'").arg(QLatin1String(code)), 1, ds.rowCount());
}

} // namespace

// Each test function gets a fresh database and one open transaction from init, seeds the tables it
// needs, and drives a DataStore over a named definition. Results are checked on three sides: what
// the store answers, what m_db reads back by plain SQL, and what arrived in m_reports. The store
// leaves the end of a transaction to its caller, so the tests commit or roll back m_t themselves
// after update.
class TestDataStore : public QObject {
    Q_OBJECT

private:
    // Declared before the transaction on purpose: members are destroyed in reverse order, so the
    // transaction goes before the database it was opened on. cleanup keeps the same order by hand.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<vr::Transaction> m_t;
    // Filled by the handler set in initTestCase, which does not look at which store reports. In a
    // test with two stores both write into this one list, so the expected sizes count the reports
    // of both together.
    QList<DataStoreError> m_reports;

    // The five rows are chosen for their edge cases: 可乐 occurs twice (1001 and 1004), 1004 has
    // quantity 0 and 1005 has none at all. The tests also count on the keys being given in
    // insertion order from 1, so the record of 1001 is named as 编号 = 1 in expected messages.
    void seedProducts()
    {
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价, 备注) VALUES"
            " ('可乐', '1001', 10, 2.5, NULL),"
            " ('雪碧', '1002', 3, 2.00, '冰镇'),"
            " ('薯片', '1003', 8, 4.25, NULL),"
            " ('可乐', '1004', 0, 3, NULL),"
            " ('面包', '1005', NULL, 5, NULL)")));
    }
    // The numbers E001 and E002 are the ones seedSales uses as sellers, so a sale can be shown
    // under a staff name once both are seeded.
    void seedStaff()
    {
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) VALUES"
            " ('张三', 'E001', 'x', '销售员'), ('李四', 'E002', 'x', '管理员')")));
    }
    // The amounts are 7, 6, 14 and 1, together 28, and 21 for E001 alone; the sum tests rely on
    // these. The last sale names a seller and a product that neither of the other seeds contains,
    // which gives the drop-down tests a code without a match.
    void seedSales()
    {
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) VALUES"
            " ('E001', '1001', 3.5, 2, '2011-03-01', NULL),"
            " ('E002', '1003', 6, 1, '2011-03-02', '赠品'),"
            " ('E001', '1001', 3.5, 4, '2011-03-05', NULL),"
            " ('E009', '1099', 1, 1, '2011-04-01', NULL)")));
    }

private slots:
    // Every test runs once on SQLite and once on PostgreSQL.
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void initTestCase()
    {
        // The handler is static, shared by all stores, and captures this test object.
        // cleanupTestCase puts an empty one in its place so that nothing can call into the object
        // after it is gone.
        DataStore::setErrorHandler([this](const DataStore &, const DataStoreError &e) { m_reports << e; });
    }
    void cleanupTestCase() { DataStore::setErrorHandler({}); }

    void init()
    {
        VELMORA_BACKEND_ROW();
        // init runs before each data row, not just once per function, so the reports expected in a
        // test are counted from zero for each row and each backend.
        m_reports.clear();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorText()));
        m_t = m_db->connect();
        QVERIFY2(m_t, qPrintable(m_db->errorText()));
    }
    void cleanup()
    {
        // The transaction is dropped while the database it was opened on still exists; the other
        // way round it would outlive its database.
        m_t.reset();
        m_db.reset();
    }

    // --- writing --------------------------------------------------------------

    void updateRoundTrip()
    {
        seedStaff();
        seedProducts();
        DataStore ds(QStringLiteral("dw_sale_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 0L);

        // Insert: the generated key comes back into the row.
        const long row = ds.insertRow(0);
        // insertRow(0) appends and answers the number of the new row, here 1 in an empty store.
        QCOMPARE(row, 1L);
        QCOMPARE(ds.rowStatus(row), RowStatus::New);
        // A new row is not blank: the definition gives the date and the price initial values, yet
        // the status stays New, since only setItem turns it into NewModified. The key has no value
        // until the database generates one.
        QCOMPARE(ds.getItemDate(row, "时间"), QDate::currentDate());
        QCOMPARE(ds.getItemDecimal(row, "单价"), dec("0"));
        QVERIFY(!ds.getItemString(row, "编号"));
        QCOMPARE(ds.setItem(row, "销售人员", Value("E001")), 1);
        QCOMPARE(ds.setItem(row, "商品名称", Value("1003")), 1);
        // The price is given as text and the quantity as a decimal; both end up as decimals in the
        // cell, because setItem converts to the type of the column.
        QCOMPARE(ds.setItem(row, "单价", Value("6.5")), 1);
        QCOMPARE(ds.setItem(row, "数量", Value(dec("2"))), 1);
        QCOMPARE(ds.setItem(row, "时间", Value(QDate(2011, 3, 5))), 1);
        QCOMPARE(ds.rowStatus(row), RowStatus::NewModified);
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        const QString key = m_db->scalar(QStringLiteral("SELECT 编号 FROM 销售信息"));
        QVERIFY(!key.isEmpty());
        // The key in the row has to be the one the database holds, since the change and the
        // deletion below find the record by it.
        QCOMPARE(ds.getItemString(row, "编号"), std::optional<QString>(key));
        QCOMPARE(ds.rowStatus(row), RowStatus::NotModified);
        QCOMPARE(m_db->query(QStringLiteral("SELECT 销售人员, 商品名称, 单价, 数量, 时间, 备注 FROM 销售信息")),
                 (QList<QStringList>{{"E001", "1003", "6.5", "2", "2011-03-05", QString()}}));

        // Change: only the changed column, found by the key.
        QCOMPARE(ds.setItem(row, "备注", Value("赠品")), 1);
        // The status belongs to the row, the modified flag to the single cell: setting 备注 marks
        // the row DataModified and leaves 单价 unflagged.
        QCOMPARE(ds.rowStatus(row), RowStatus::DataModified);
        QVERIFY(ds.isItemModified(row, "备注"));
        QVERIFY(!ds.isItemModified(row, "单价"));
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 备注 FROM 销售信息 WHERE 编号 = ?"), {Value(key)}),
                 QStringLiteral("赠品"));

        // Delete: pending until written.
        QCOMPARE(ds.deleteRow(row), 1);
        QCOMPARE(ds.rowCount(), 0L);
        QCOMPARE(ds.deletedCount(), 1L);
        // deleteRow only moves the row to the delete buffer: it is gone from rowCount and counted
        // in deletedCount, while the table still has its record until update sends the DELETE.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 销售信息")), QStringLiteral("1"));
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(ds.deletedCount(), 0L);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 销售信息")), QStringLiteral("0"));
        QVERIFY(m_reports.isEmpty());
    }

    void refusedWriteLeavesEverythingPending()
    {
        seedStaff();
        DataStore ds(QStringLiteral("dw_employee_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 2L);
        // A change, a deletion, a good insert and one the database refuses
        // (人员编号 is unique): nothing may be lost.
        QCOMPARE(ds.setItem(1, "联系方式", Value("555")), 1);
        QCOMPARE(ds.deleteRow(2), 1);
        // After the deletion one row is shown, so the good insert becomes row 2 and the bad one
        // row 3. The numbers stay valid for the rest of the test because the failed write moves no
        // rows.
        const long good = ds.insertRow(0);
        QCOMPARE(ds.setItem(good, "人员编号", Value("E003")), 1);
        const long bad = ds.insertRow(0);
        QCOMPARE(ds.setItem(bad, "人员编号", Value("E001")), 1);

        // One refused statement fails the whole update with a single report. The store does not
        // undo what it already sent, so the caller has to roll back before it tries again.
        QCOMPARE(ds.update(), -1);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().operation, DataStoreError::Operation::Update);
        // A key refused: told in the user's language, the database's text beneath.
        QCOMPARE(m_reports.first().text, vr::text::dbCauseConflict());
        // The backends word the violation differently, SQLite with UNIQUE in capitals and
        // PostgreSQL with a lower-case unique, so either spelling is accepted in the detail.
        QVERIFY2(m_reports.first().dbError.detail().contains(QRegularExpression(QStringLiteral("UNIQUE|unique"))),
                 qPrintable(m_reports.first().dbError.detail()));
        QCOMPARE(ds.lastError().text, m_reports.first().text);
        QCOMPARE(m_t->rollback(), 0);

        QCOMPARE(ds.rowStatus(1), RowStatus::DataModified);
        QCOMPARE(ds.deletedCount(), 1L);
        QCOMPARE(ds.rowStatus(good), RowStatus::NewModified);
        QCOMPARE(ds.rowStatus(bad), RowStatus::NewModified);
        // The key read back for the good insert belongs to a rolled-back row.
        QVERIFY(!ds.getItemString(good, "编号"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 人员信息")), QStringLiteral("2"));

        // Mended, the same pending changes go through.
        QCOMPARE(ds.setItem(bad, "人员编号", Value("E004")), 1);
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        // E002 is missing because its deletion was kept pending and went through on the second
        // try. The two inserted rows have 销售员 although the test never set it: it is the initial
        // value of the column.
        QCOMPARE(m_db->query(QStringLiteral("SELECT 人员编号, 联系方式, 权限 FROM 人员信息 ORDER BY 人员编号")),
                 (QList<QStringList>{{"E001", "555", "销售员"}, {"E003", QString(), "销售员"}, {"E004", QString(), "销售员"}}));
    }

    void statusKeptUntilResetUpdate()
    {
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 0L);
        const long row = ds.insertRow(0);
        QCOMPARE(ds.setItem(row, "商品编码", Value("2001")), 1);
        // With false the rows are written but stay marked as pending, so the caller can do more
        // work in the same transaction. It must then finish in one of two ways: commit and
        // resetUpdate, or rollback and discardGeneratedKeys.
        QCOMPARE(ds.update(false), 1);
        QCOMPARE(ds.rowStatus(row), RowStatus::NewModified);
        const auto key = ds.getItemString(row, "编号");
        QVERIFY(key);

        // The caller's own work fails: roll back, drop the read-back key.
        QCOMPARE(m_t->rollback(), 0);
        // The insert is undone in the database, but the row still shows the key it was given.
        // Dropping it brings the row back to what it was before the write, so the next update
        // inserts it afresh and reads a new key.
        ds.discardGeneratedKeys();
        QVERIFY(!ds.getItemString(row, "编号"));
        QCOMPARE(ds.rowStatus(row), RowStatus::NewModified);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 库存信息")), QStringLiteral("0"));

        // Second try: written, committed, then marked written.
        QCOMPARE(ds.update(false), 1);
        QCOMPARE(m_t->commit(), 0);
        // resetUpdate comes after the commit because it forgets what was pending; called before a
        // commit that then fails, it would leave rows marked as written that the database does not
        // have. From here on the key is final, so discardGeneratedKeys leaves it alone.
        QCOMPARE(ds.resetUpdate(), 1);
        ds.discardGeneratedKeys(); // nothing left to drop after resetUpdate
        QCOMPARE(ds.rowStatus(row), RowStatus::NotModified);
        QCOMPARE(ds.getItemString(row, "编号"),
                 std::optional<QString>(m_db->scalar(QStringLiteral("SELECT 编号 FROM 库存信息"))));
        QCOMPARE(ds.update(), 1); // nothing pending: nothing written twice
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 库存信息")), QStringLiteral("1"));
    }

    // Until the write is marked done: the rows it sends, and what the
    // database holds for them (the values they were read with).
    void rowsTheWriteSendsAndTheirStoredValues()
    {
        seedSales();
        DataStore ds(QStringLiteral("dw_sale_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 4L);
        // getNextModified searches after the row it is given, so 0 starts at the top and an answer
        // of 0 means that no further row is waiting to be written.
        QCOMPARE(ds.getNextModified(0), 0L);
        QCOMPARE(ds.setItem(2, "数量", Value(dec("5"))), 1);
        // Changed twice on purpose: the original checked below has to be 1, the quantity as read,
        // and not the 5 set in between.
        QCOMPARE(ds.setItem(2, "数量", Value(dec("6"))), 1);
        QCOMPARE(ds.setItem(4, "商品名称", Value("1001")), 1);
        const long added = ds.insertRow(0); // New: written once it is given a value
        QCOMPARE(ds.getNextModified(0), 2L);
        QCOMPARE(ds.getNextModified(2), 4L);
        QCOMPARE(ds.getNextModified(4), 0L);
        QCOMPARE(ds.setItem(added, "数量", Value(dec("1"))), 1);
        QCOMPARE(ds.getNextModified(4), added);
        QCOMPARE(ds.getItemOriginal(2, "数量"), decValue("1"));
        QCOMPARE(ds.getItemOriginal(2, "商品名称"), Value("1003"));
        QCOMPARE(ds.getItemOriginal(4, "商品名称"), Value("1099"));
        // An inserted row has nothing that was read from the database, so its original value is
        // the current one.
        QCOMPARE(ds.getItemOriginal(added, "数量"), decValue("1"));
        // A row or a column that does not exist answers a null value and makes no report.
        QVERIFY(ds.getItemOriginal(99, "数量").isNull());
        QVERIFY(ds.getItemOriginal(1, "no such column").isNull());

        // Deleted after a change, or held back by a filter: the same.
        QCOMPARE(ds.deleteRow(2), 1);
        // The deleted row is number 1 of the delete buffer and keeps both values there: 1 as read
        // and 6 as last set.
        QCOMPARE(ds.getItemOriginal(1, "数量", Buffer::Delete), decValue("1"));
        QCOMPARE(ds.getItem(1, "数量", Buffer::Delete), decValue("6"));
        QCOMPARE(ds.setFilter(QStringLiteral("销售人员 = 'E001'")), 1);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.getNextModified(0), 0L);
        // The filter leaves the two sales of E001, both unchanged, so the shown rows have nothing
        // to send. The changed row of E009 and the added row are held back and become rows 1 and 2
        // of the filter buffer, where they still count as modified.
        QCOMPARE(ds.getNextModified(0, Buffer::Filter), 1L);
        QCOMPARE(ds.getItemOriginal(1, "商品名称", Buffer::Filter), Value("1099"));
        QCOMPARE(ds.getNextModified(1, Buffer::Filter), 2L);

        QCOMPARE(ds.update(false), 1);
        // Still listed, because update(false) leaves the marks in place. Only resetUpdate clears
        // them and makes the written value the new original, so 1099 becomes 1001 below.
        QCOMPARE(ds.getNextModified(0, Buffer::Filter), 1L);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(ds.resetUpdate(), 1);
        QCOMPARE(ds.getNextModified(0, Buffer::Filter), 0L);
        QCOMPARE(ds.getItemOriginal(1, "商品名称", Buffer::Filter), Value("1001"));
    }

    void changedKeyIsFoundByTheKeyAsRead()
    {
        seedSales();
        DataStore ds(QStringLiteral("dw_sale_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 4L);
        // The row was read with key 2 and now shows 20. The UPDATE has to look for 2, the key as
        // read, and set 20; looking for the value shown would match no record.
        QCOMPARE(ds.setItem(2, "编号", Value(20)), 1);
        QCOMPARE(ds.setItem(2, "备注", Value("改")), 1);
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->query(QStringLiteral("SELECT 编号, 备注 FROM 销售信息 WHERE 销售人员 = 'E002'")),
                 (QList<QStringList>{{"20", "改"}}));
        // After the write the new key is the one that finds the row.
        QCOMPARE(ds.deleteRow(2), 1);
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 销售信息")), QStringLiteral("3"));
    }

    // Another seat (or another window) deleted a record that has a change
    // or a deletion pending here: nothing of it can ever be written. The
    // user is told, the write goes on with the other rows, the row is not
    // among what the write did, and once the write is over it leaves the
    // view (or the delete buffer).
    void recordGoneFromTheDatabaseIsLeftOut_data()
    {
        QTest::addColumn<bool>("deleted"); // else its 备注 changed
        QTest::addColumn<bool>("committed"); // else the write is rolled back after it
        QTest::newRow("changed, committed") << false << true;
        QTest::newRow("deleted, committed") << true << true;
        QTest::newRow("changed, rolled back") << false << false;
        QTest::newRow("deleted, rolled back") << true << false;
    }
    void recordGoneFromTheDatabaseIsLeftOut()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, committed);
        seedProducts();
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        // Stands for the other seat: the record disappears after the store has read it, so the
        // store still shows five rows.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM 库存信息 WHERE 商品编码 = '1001'")));
        if (deleted)
            QCOMPARE(ds.deleteRow(rowOf(ds, "1001")), 1);
        else
            QCOMPARE(ds.setItem(rowOf(ds, "1001"), "备注", Value("x")), 1);
        QCOMPARE(ds.setItem(rowOf(ds, "1002"), "备注", Value("y")), 1);
        // The answer is 1 although one record is gone: a missing record is reported but does not
        // fail the write, and the change of 1002 is sent all the same.
        QCOMPARE(ds.update(false), 1);
        QCOMPARE(m_reports.size(), 1);
        const QString key = QStringLiteral("编号 = 1");
        QCOMPARE(m_reports.first().text, deleted ? vr::text::storeRecordAlreadyDeleted(QStringLiteral("库存信息"), key)
                                                 : vr::text::storeRecordGoneChangeNotSaved(QStringLiteral("库存信息"), key));
        const QList<vr::RowWritten> written = ds.lastWrite();
        // lastWrite names just the rows whose statement reached a record. A caller that adds its
        // own statements for each written row would otherwise act on the vanished one as well.
        QCOMPARE(written.size(), 1);
        QCOMPARE(int(written.first().kind), int(vr::RowWritten::Kind::Updated));
        QCOMPARE(written.first().row, rowOf(ds, "1002"));
        const QString remarks = QStringLiteral("SELECT 商品编码, 备注 FROM 库存信息 ORDER BY 商品编码");
        if (committed) {
            QCOMPARE(m_t->commit(), 0);
            // Once the write is marked done the row without a record leaves at once, from the view
            // or from the delete buffer, and the counts after the branches hold with no event
            // processed.
            QCOMPARE(ds.resetUpdate(), 1);
            QCOMPARE(m_db->query(remarks), (QList<QStringList>{{"1002", "y"}, {"1003", QString()}, {"1004", QString()},
                                                               {"1005", QString()}}));
        } else {
            QCOMPARE(m_t->rollback(), 0);
            ds.discardGeneratedKeys();
            // The caller's own undoing may still count rows.
            QCOMPARE(ds.rowCount(), deleted ? 4L : 5L);
            QCOMPARE(ds.deletedCount(), deleted ? 1L : 0L);
            // After a rollback the removal is put off until events are handled, so that the caller
            // can undo its own work with the row numbers it knows. No event loop runs inside a
            // test function, so the pending events are processed by hand.
            QCoreApplication::processEvents();
        }
        QCOMPARE(ds.rowCount(), 4L);
        QCOMPARE(rowOf(ds, "1001"), 0L);
        QCOMPARE(ds.deletedCount(), 0L);
        // After the commit nothing is pending. After the rollback the change of 1002 still is,
        // since the database lost it and the row has to be written again.
        QCOMPARE(ds.modifiedCount(), committed ? 0L : 1L);
        QVERIFY(ds.lastWrite().isEmpty() || !committed);
        if (!committed) {
            // The change still pending is written by the next update.
            QCOMPARE(ds.update(), 1);
            QCOMPARE(m_t->commit(), 0);
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT 备注 FROM 库存信息 WHERE 商品编码 = '1002'")), QStringLiteral("y"));
        }
        // Still the one report from the first write: the row has left the store, so the second
        // update does not mention it again.
        QCOMPARE(m_reports.size(), 1);
    }

    // A column the caller's own statements follow from (setMatchedColumns)
    // is matched as read by every UPDATE and DELETE: a change another seat
    // made to it refuses a change of any other column, while without it
    // the columns merge.
    void matchedColumnChangedElsewhereRefusesTheWrite_data()
    {
        QTest::addColumn<QStringList>("matched");
        QTest::addColumn<bool>("refused");
        // The other seat changes just the quantity, from 10 to 15. A match on the quantity
        // therefore finds no record, a match on the name still does, and with no match the change
        // of 备注 simply joins the other one.
        QTest::newRow("quantity matched") << QStringList{"商品数量"} << true;
        QTest::newRow("name and quantity matched") << QStringList{"商品名称", "商品数量"} << true;
        QTest::newRow("name matched") << QStringList{"商品名称"} << false;
        QTest::newRow("none matched") << QStringList{} << false;
    }
    void matchedColumnChangedElsewhereRefusesTheWrite()
    {
        QFETCH(QStringList, matched);
        QFETCH(bool, refused);
        seedProducts();
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        // Set before the rows are read. The answer is 1 when the columns are known; the last line
        // of the test shows -1 for a name the definition does not have.
        QCOMPARE(ds.setMatchedColumns(matched), 1);
        QCOMPARE(ds.retrieve(), 5L);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 15 WHERE 商品编码 = '1001'")));
        QCOMPARE(ds.setItem(rowOf(ds, "1001"), "备注", Value("冰镇")), 1);
        const QString p1 = QStringLiteral("SELECT 商品数量, 备注 FROM 库存信息 WHERE 商品编码 = '1001'");
        if (!refused) {
            QCOMPARE(ds.update(), 1);
            QCOMPARE(m_t->commit(), 0);
            QCOMPARE(m_db->query(p1), (QList<QStringList>{{"15", "冰镇"}}));
            QVERIFY(m_reports.isEmpty());
            return;
        }
        QCOMPARE(ds.update(false), -1);
        QCOMPARE(m_reports.size(), 1);
        // The report names the quantity alone even when the name is matched too: it lists the
        // columns that really differ, not all that were compared.
        QCOMPARE(m_reports.first().text, vr::text::storeRowChangedElsewhere(QStringLiteral("库存信息"),
                                                                            QStringLiteral("编号 = 1"),
                                                                            QStringLiteral("商品数量")));
        QVERIFY(ds.lastWrite().isEmpty());
        QCOMPARE(m_t->rollback(), 0);
        QCOMPARE(ds.rowStatus(rowOf(ds, "1001")), RowStatus::DataModified);
        // The quantity of the other seat stands and 备注 is still null, so no part of the refused
        // change reached the table.
        QCOMPARE(m_db->query(p1), (QList<QStringList>{{"15", QString()}}));
        QCOMPARE(ds.setMatchedColumns({QStringLiteral("no such column")}), -1);
    }

    // Two seats on one row: a change of a column the other seat changed
    // since it was read is refused, naming the record, and stays pending;
    // read again, the user's decision is written. Columns only one seat
    // changed merge.
    void changeOfAColumnChangedElsewhereIsRefused()
    {
        seedProducts();
        DataStore mine(QStringLiteral("dw_produce_manage"));
        mine.setTransObject(m_t.get());
        QCOMPARE(mine.retrieve(), 5L);
        // A second connection with its own transaction, because two stores on one transaction
        // would see each other's uncommitted work and could not stand for two seats.
        auto seat = m_db->connect();
        QVERIFY(seat);
        DataStore other(QStringLiteral("dw_produce_manage"));
        other.setTransObject(seat.get());
        QCOMPARE(other.retrieve(), 5L);
        QCOMPARE(other.setItem(rowOf(other, "1001"), "商品数量", Value(15)), 1);
        QCOMPARE(other.setItem(rowOf(other, "1001"), "备注", Value("冰镇")), 1);
        QCOMPARE(other.update(), 1);
        QCOMPARE(seat->commit(), 0);

        const long row = rowOf(mine, "1001");
        // Two columns are changed, but only the quantity collides: it was read as 10 and is 15 by
        // now. The refusal covers the whole row, so the new price of 2.75 is not written either
        // and the table keeps 2.5.
        QCOMPARE(mine.setItem(row, "商品数量", Value(12)), 1);
        QCOMPARE(mine.setItem(row, "商品进货价", Value("2.75")), 1);
        QCOMPARE(mine.update(false), -1);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().text,
                 vr::text::storeRowChangedElsewhere(QStringLiteral("库存信息"), QStringLiteral("编号 = 1"),
                                                    QStringLiteral("商品数量")));
        QCOMPARE(m_t->rollback(), 0);
        QCOMPARE(mine.rowStatus(row), RowStatus::DataModified);
        QCOMPARE(mine.getItemDecimal(row, "商品数量"), dec("12"));
        const QString p1 = QStringLiteral("SELECT 商品数量, 商品进货价, 备注 FROM 库存信息 WHERE 商品编码 = '1001'");
        QCOMPARE(m_db->query(p1), (QList<QStringList>{{"15", "2.5", "冰镇"}}));

        // Reading again drops the pending changes, 2.75 among them, and takes 15 as the quantity
        // read. The 12 set next is then a change from the present value, goes through, and leaves
        // the price at 2.5.
        QCOMPARE(mine.retrieve(), 5L);
        QCOMPARE(mine.setItem(rowOf(mine, "1001"), "商品数量", Value(12)), 1);
        QCOMPARE(mine.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->query(p1), (QList<QStringList>{{"12", "2.5", "冰镇"}}));

        // The other seat, not having read again, changes only 备注: it merges.
        QCOMPARE(other.setItem(rowOf(other, "1001"), "备注", Value("常温")), 1);
        QCOMPARE(other.update(), 1);
        QCOMPARE(seat->commit(), 0);
        QCOMPARE(m_db->query(p1), (QList<QStringList>{{"12", "2.5", "常温"}}));
        QCOMPARE(m_reports.size(), 1);
    }

    // Two seats on one row, one of them deleting it: a row another seat
    // changed since it was read is not deleted (the delete is refused,
    // naming the record and the columns, and stays pending); a row already
    // gone leaves nothing to delete (it is told). Read again, the delete
    // goes through.
    void deleteOfARowChangedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what another seat does to product 1001 after it was read
        // Two changed columns are joined with the enumeration mark 、 in the order name, price. An
        // empty text marks the cases where update has to answer 1.
        QTest::addColumn<QString>("changed");   // the columns the refusal names; empty when the delete goes through
        QTest::newRow("quantity changed") << "UPDATE 库存信息 SET 商品数量 = 15 WHERE 商品编码 = '1001'" << "商品数量";
        QTest::newRow("remark written where there was none")
            << "UPDATE 库存信息 SET 备注 = '冰镇' WHERE 商品编码 = '1001'" << "备注";
        // Unlike a change, which is held against the columns it touches, a deletion is held
        // against the whole row as read: a change of any of these columns is enough to refuse it.
        QTest::newRow("name and price changed")
            << "UPDATE 库存信息 SET 商品名称 = '雪碧', 商品进货价 = 3 WHERE 商品编码 = '1001'" << "商品名称、商品进货价";
        QTest::newRow("deleted already") << "DELETE FROM 库存信息 WHERE 商品编码 = '1001'" << "";
        QTest::newRow("nothing") << "" << "";
    }
    void deleteOfARowChangedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, changed);
        seedProducts();
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        if (!elsewhere.isEmpty())
            QVERIFY(m_db->exec(elsewhere));
        const QString count = QStringLiteral("SELECT count(*) FROM 库存信息 WHERE 商品编码 = '1001'");
        // Tells the two cases with an empty changed apart: "1" when the record is still there and
        // "0" when the other seat has deleted it.
        const QString before = m_db->scalar(count);
        QCOMPARE(ds.deleteRow(rowOf(ds, "1001")), 1);
        if (changed.isEmpty()) {
            QCOMPARE(ds.update(false), 1);
            // A deletion of a record that was already gone succeeds but is not counted as written,
            // and it leaves one report; an ordinary deletion is counted and reports nothing.
            QCOMPARE(ds.lastWrite().size(), before == QLatin1String("1") ? 1 : 0);
            QCOMPARE(m_t->commit(), 0);
            QCOMPARE(ds.resetUpdate(), 1);
            if (before == QLatin1String("1"))
                QVERIFY(m_reports.isEmpty());
            else
                QCOMPARE(m_reports.size(), 1);
            QCOMPARE(m_db->scalar(count), QStringLiteral("0"));
            return;
        }
        QCOMPARE(ds.update(false), -1);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().text,
                 vr::text::storeRowChangedElsewhere(QStringLiteral("库存信息"), QStringLiteral("编号 = 1"), changed));
        QCOMPARE(m_t->rollback(), 0);
        QCOMPARE(m_db->scalar(count), before);
        QCOMPARE(ds.deletedCount(), 1L);

        // Reading again empties the delete buffer and takes the other seat's values as the ones
        // read, so the same deletion now matches the record.
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(ds.deleteRow(rowOf(ds, "1001")), 1);
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->scalar(count), QStringLiteral("0"));
    }

    // A quantity moved by relative updates is held by SQLite as a binary
    // fraction (10.299999999999999 for 10.3): it matches the value as read
    // all the same, and the change or the delete is written.
    void quantityMovedInPlaceStillMatchesAsRead_data()
    {
        QTest::addColumn<bool>("deleted"); // else changed to 12
        QTest::addColumn<QString>("held"); // 商品数量 of 1001 afterwards, "" when no row
        QTest::newRow("changed") << false << "12";
        QTest::newRow("deleted") << true << "";
    }
    void quantityMovedInPlaceStillMatchesAsRead()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, held);
        seedProducts();
        // Two separate additions, because the binary error builds up from step to step: 10 + 0.1 +
        // 0.2 ends just below 10.3 in SQLite. A decimal column on the server holds 10.3 exactly,
        // and the test expects the same outcome there.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 + 0.1 WHERE 商品编码 = '1001'")));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 + 0.2 WHERE 商品编码 = '1001'")));
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        const long row = rowOf(ds, "1001");
        // The store reads the cell as the decimal 10.3. Put as it is into a WHERE clause, this
        // value need not equal the fraction the file holds, which is the case this test covers.
        QCOMPARE(ds.getItemDecimal(row, "商品数量"), dec("10.3"));
        if (deleted)
            QCOMPARE(ds.deleteRow(row), 1);
        else
            QCOMPARE(ds.setItem(row, "商品数量", Value(12)), 1);
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 商品数量 FROM 库存信息 WHERE 商品编码 = '1001'")), held);
        QVERIFY(m_reports.isEmpty());
    }

    // A write that matched no row reads the row again, and may write it by
    // its key: a failure of either statement fails the write (reported,
    // every change still pending), never counts as done. The quantity kept
    // as a binary fraction (SQLite) leads to the write by the key; a remark
    // another seat changed, to the read alone.
    void failureAfterAWriteThatMatchedNoRowFailsTheWrite_data()
    {
        QTest::addColumn<bool>("deleted");  // else the quantity changed
        QTest::addColumn<bool>("byKey");    // the binary fraction: the read, then the write by the key
        // 1 is the UPDATE or DELETE itself, 2 the read that follows when it matched no record, 3
        // the second write that goes by the key alone.
        QTest::addColumn<int>("refused");   // the statement refused, counting from the write
        QTest::newRow("delete refused") << true << false << 1;
        QTest::newRow("change refused") << false << false << 1;
        QTest::newRow("delete, its read refused") << true << false << 2;
        QTest::newRow("change, its read refused") << false << false << 2;
        QTest::newRow("delete, its write by the key refused") << true << true << 3;
        QTest::newRow("change, its write by the key refused") << false << true << 3;
    }
    void failureAfterAWriteThatMatchedNoRowFailsTheWrite()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, byKey);
        QFETCH(int, refused);
        if (byKey)
            VELMORA_SQLITE_ONLY();
        seedProducts();
        if (byKey) {
            QVERIFY(m_db->exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 + 0.1 WHERE 商品编码 = '1001'")));
            QVERIFY(m_db->exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 + 0.2 WHERE 商品编码 = '1001'")));
        }
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        // Makes 备注 part of the match, so that a remark changed by the other seat is enough for the
        // UPDATE of the quantity to find no record, although the two touch different columns.
        QCOMPARE(ds.setMatchedColumns({QStringLiteral("备注")}), 1);
        QCOMPARE(ds.retrieve(), 5L);
        if (!byKey)
            QVERIFY(m_db->exec(QStringLiteral("UPDATE 库存信息 SET 备注 = '冰镇' WHERE 商品编码 = '1001'")));
        const long row = rowOf(ds, "1001");
        if (deleted)
            QCOMPARE(ds.deleteRow(row), 1);
        else
            QCOMPARE(ds.setItem(row, "商品数量", Value(12)), 1);
        QStringList sent;
        // The hook sees each statement before it runs, and false refuses it. With refused = 2 the
        // first call makes the list one long and passes, the second makes it two long and is
        // turned down.
        m_t->setStatementHook([&](const QString &sql) {
            sent << sql;
            return sent.size() != refused;
        });
        QCOMPARE(ds.update(false), -1);
        // The hook holds references to local variables, so it is taken off before they go out of
        // scope, and also so that the checks below are neither counted nor refused.
        m_t->setStatementHook({});
        // The refused statement has to be the last one: after a failure the store sends nothing
        // more, neither the write by the key nor another row.
        QCOMPARE(sent.size(), refused);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().text, vr::text::dbStatementRefused());
        QVERIFY(ds.lastWrite().isEmpty());
        QCOMPARE(m_t->rollback(), 0);
        QCOMPARE(ds.deletedCount(), deleted ? 1L : 0L);
        QCOMPARE(ds.modifiedCount(), deleted ? 0L : 1L);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 库存信息 WHERE 商品编码 = '1001'")), QStringLiteral("1"));
    }

    // A table whose key the program gives (not the database), and a row
    // changed only in a column the write does not send: an insert is what
    // the write did only when its statement worked, and a row with nothing
    // to send sends nothing and is no failure.
    void writeOfAKeyGivenAndOfNothingToSend()
    {
        seedProducts();
        // A definition loaded by name is shared between stores, so the test copies it and edits
        // the copy; changing the loaded one would alter the other tests of this run.
        auto def = std::make_shared<vr::Definition>(*vr::Definition::load(QStringLiteral("dw_produce_manage")));
        def->update.keyGenerated = false;
        def->update.updatableColumns.removeAll(QStringLiteral("备注"));
        // With the key no longer generated by the database, its column has to be among those sent,
        // or the INSERT would go out without a key.
        def->update.updatableColumns.prepend(QStringLiteral("编号"));
        DataStore ds;
        ds.setDefinition(def);
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        QStringList sent;
        m_t->setStatementHook([&](const QString &sql) {
            sent << sql;
            return true;
        });
        // The row counts as modified, but its one changed column is no longer updatable. The write
        // therefore has no statement to send, answers 1 and lists no row as written.
        QCOMPARE(ds.setItem(rowOf(ds, "1002"), "备注", Value("不写")), 1);
        QCOMPARE(ds.update(false), 1);
        QCOMPARE(sent, QStringList{});
        QVERIFY(ds.lastWrite().isEmpty());

        const long row = ds.insertRow(0);
        QCOMPARE(ds.setItem(row, "编号", Value(1)), 1); // held by 1001 already
        QCOMPARE(ds.setItem(row, "商品编码", Value("1009")), 1);
        QCOMPARE(ds.update(false), -1);
        QCOMPARE(m_reports.size(), 1);
        QVERIFY(ds.lastWrite().isEmpty());
        // A failed statement leaves a PostgreSQL transaction unusable until it is rolled back, so
        // this has to come before the second try with key 99.
        QCOMPARE(m_t->rollback(), 0);
        QCOMPARE(ds.setItem(row, "编号", Value(99)), 1);
        QCOMPARE(ds.update(false), 1);
        const QList<vr::RowWritten> written = ds.lastWrite();
        // One entry, although the row of 1002 is still marked as changed too: a row that sent
        // nothing is not part of what the write did.
        QCOMPARE(written.size(), 1);
        QCOMPARE(int(written.first().kind), int(vr::RowWritten::Kind::Inserted));
        QCOMPARE(written.first().row, row);
        m_t->setStatementHook({});
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 商品编码 FROM 库存信息 WHERE 编号 = 99")), QStringLiteral("1009"));
    }

    // A save in two writes on one transaction (as a sale with its stock):
    // the file replaced between them is told by the second write, before
    // the commit; the next save goes into the file the path names.
    void writeIntoAReplacedFileIsReportedBeforeTheCommit()
    {
        VELMORA_SQLITE_ONLY();
        seedProducts();
        seedStaff();
        // Moves everything from the write-ahead log into the database file and empties the log.
        // The plain file copy made below would otherwise lack the seeded rows.
        QVERIFY(m_db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        DataStore products(QStringLiteral("dw_produce_manage"));
        DataStore staff(QStringLiteral("dw_employee_manage"));
        products.setTransObject(m_t.get());
        staff.setTransObject(m_t.get());
        QCOMPARE(products.retrieve(), 5L);
        QCOMPARE(staff.retrieve(), 2L);
        QCOMPARE(products.setItem(rowOf(products, "1001"), "备注", Value("x")), 1);
        QCOMPARE(staff.setItem(1, "联系方式", Value("555")), 1);
        const QString copy = m_db->dir() + QStringLiteral("/copy.db");
        QVERIFY(QFile::copy(m_db->databasePath(), copy));

        QCOMPARE(products.update(false), 1);
        // The C function is used because it replaces an existing target in one step, which
        // QFile::rename refuses to do. The open connection stays on the old file while the path
        // now leads to the copy.
        QCOMPARE(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(m_db->databasePath()).constData()), 0);
        // The first write went into the old file without trouble. The second finds that the path
        // leads elsewhere and fails, so the caller rolls back and does not commit into a file
        // nobody will open again.
        QCOMPARE(staff.update(false), -1);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().text, vr::text::dbFileChanged());
        QCOMPARE(m_t->rollback(), 0);
        // One change in each store: update(false) kept the first as pending although its statement
        // had worked, so both can be written again into the new file.
        QCOMPARE(products.modifiedCount() + staff.modifiedCount(), 2L);

        QCOMPARE(products.update(false), 1);
        QCOMPARE(staff.update(false), 1);
        QCOMPARE(m_t->commit(), 0);
        products.resetUpdate();
        staff.resetUpdate();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 备注 FROM 库存信息 WHERE 商品编码 = '1001'")), QStringLiteral("x"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 联系方式 FROM 人员信息 WHERE 人员编号 = 'E001'")), QStringLiteral("555"));
    }

    // A window whose deletion failed puts the row back: the next write sends
    // the row's own changes, found by the key it was read with, and no DELETE.
    void undeletedRowIsWrittenAsBeforeItsDeletion()
    {
        seedProducts();
        // Makes the database turn down each DELETE on this table for the rest of the test. The
        // later update succeeds under the same ban, which proves that no DELETE is sent for a row
        // that was put back.
        QVERIFY2(m_db->refuse(QStringLiteral("库存信息"), QStringLiteral("DELETE")), qPrintable(m_db->sqlError()));
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(ds.setItem(2, "备注", Value("改")), 1);
        QCOMPARE(ds.setItem(4, "备注", Value("也改")), 1);
        QCOMPARE(ds.setRow(2), 1);
        QCOMPARE(ds.deleteRow(2), 1);
        QCOMPARE(ds.update(false), -1);
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports.first().dbError.detail().contains(QLatin1String("locked")),
                 qPrintable(m_reports.first().dbError.detail()));
        QCOMPARE(m_t->rollback(), 0);
        ds.discardGeneratedKeys();

        QSignalSpy inserted(&ds, &DataStore::rowInserted);
        // 0 picks the deletion made last and 2 is the row to insert before; the answer is the
        // row's new number. The view learns of it through the same signal as for an ordinary
        // insert.
        QCOMPARE(ds.undeleteRow(0, 2), 2L);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(ds.getRow(), 3L); // moved down with its row, as for an insert
        QCOMPARE(ds.setRow(2), 1);
        QCOMPARE(ds.deletedCount(), 0L);
        QCOMPARE(ds.rowCount(), 5L);
        QCOMPARE(ds.getItemString(2, "商品编码"), text("1002"));
        // The row comes back with its status and its cell flags, not as a new row. As NewModified
        // it would be sent as an INSERT and collide with its own record.
        QCOMPARE(ds.rowStatus(2), RowStatus::DataModified);
        QVERIFY(ds.isItemModified(2, "备注"));
        QVERIFY(!ds.isItemModified(2, "商品名称"));
        QCOMPARE(ds.modifiedCount(), 2L);

        QCOMPARE(ds.update(false), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(ds.resetUpdate(), 1);
        QCOMPARE(m_db->query(QStringLiteral("SELECT 商品编码, 备注 FROM 库存信息 WHERE 备注 IS NOT NULL ORDER BY 商品编码")),
                 (QList<QStringList>{{"1002", "改"}, {"1004", "也改"}}));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 库存信息")), QStringLiteral("5"));
    }

    void undeleteRowPutsTheRowWhereItIsAsked_data()
    {
        QTest::addColumn<QList<long>>("deleteRows"); // deleted in this order
        QTest::addColumn<long>("deletedRow");        // which deleted row comes back
        QTest::addColumn<long>("before");
        QTest::addColumn<long>("answer");
        QTest::addColumn<QStringList>("codes");      // the shown rows afterwards
        QTest::addColumn<long>("current");           // the current row afterwards
        QTest::newRow("first row back in first place") << QList<long>{1} << 0L << 1L << 1L
                                                       << QStringList{"1001", "1002", "1003"} << 2L;
        QTest::newRow("last row back one past the last") << QList<long>{3} << 0L << 3L << 3L
                                                         << QStringList{"1001", "1002", "1003"} << 1L;
        QTest::newRow("0 appends") << QList<long>{1} << 0L << 0L << 3L << QStringList{"1002", "1003", "1001"} << 1L;
        QTest::newRow("before another row") << QList<long>{3} << 0L << 1L << 1L
                                            << QStringList{"1003", "1001", "1002"} << 2L;
        // Deleting row 1 twice takes out 1001 and then 1002, because the rows move up. Number 1 in
        // the delete buffer is 1001, the older of the two, and it comes back before 1003.
        QTest::newRow("an earlier deletion by its number") << QList<long>{1, 1} << 1L << 1L << 1L
                                                           << QStringList{"1001", "1003"} << 2L;
        QTest::newRow("0 is the deletion made last") << QList<long>{1, 1} << 0L << 1L << 1L
                                                     << QStringList{"1002", "1003"} << 2L;
        // Here and in the next three cases the answer is -1 and nothing moves: both row numbers
        // are checked before the store is touched.
        QTest::newRow("no such deleted row") << QList<long>{1} << 2L << 1L << -1L << QStringList{"1002", "1003"} << 1L;
        QTest::newRow("no such place") << QList<long>{1} << 0L << 4L << -1L << QStringList{"1002", "1003"} << 1L;
        QTest::newRow("negative place") << QList<long>{1} << 0L << -1L << -1L << QStringList{"1002", "1003"} << 1L;
        QTest::newRow("nothing deleted") << QList<long>{} << 0L << 1L << -1L << QStringList{"1001", "1002", "1003"}
                                         << 1L;
    }
    void undeleteRowPutsTheRowWhereItIsAsked()
    {
        QFETCH(QList<long>, deleteRows);
        QFETCH(long, deletedRow);
        QFETCH(long, before);
        QFETCH(long, answer);
        QFETCH(QStringList, codes);
        QFETCH(long, current);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码) VALUES"
                                          " ('可乐', '1001'), ('雪碧', '1002'), ('薯片', '1003')")));
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 3L);
        for (const long r : deleteRows)
            QCOMPARE(ds.deleteRow(r), 1);
        // Taken before the call, so that the check below holds for both outcomes: one deletion
        // fewer when the row came back, the same number when the call was refused.
        const long deletedBefore = ds.deletedCount();
        QCOMPARE(ds.undeleteRow(deletedRow, before), answer);
        QCOMPARE(ds.deletedCount(), deletedBefore - (answer > 0 ? 1 : 0));
        QStringList seen;
        for (long r = 1; r <= ds.rowCount(); ++r)
            seen << *ds.getItemString(r, "商品编码");
        QCOMPARE(seen, codes);
        QCOMPARE(ds.getRow(), current);
        if (answer > 0)
            QCOMPARE(ds.rowStatus(answer), RowStatus::NotModified);
        // Nothing is pending but the deletions left.
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM 库存信息")), QString::number(codes.size()));
    }

    // A row deleted while a filter held others back comes back between the
    // same rows once the filter is removed.
    void undeletedRowKeepsItsPlaceAmongHeldBackRows_data()
    {
        QTest::addColumn<long>("row");
        QTest::newRow("first shown row") << 1L;
        QTest::newRow("last shown row") << 2L;
    }
    void undeletedRowKeepsItsPlaceAmongHeldBackRows()
    {
        QFETCH(long, row);
        seedProducts();
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        // Set before the read, so the rows are sorted into shown and held back as they arrive. The
        // quantities 10 and 8 pass; 3, 0 and null do not.
        QCOMPARE(ds.setFilter(QStringLiteral("商品数量 > 5")), 1);
        QCOMPARE(ds.retrieve(), 2L); // 1001, 1003; 1002, 1004, 1005 held back
        QCOMPARE(ds.deleteRow(row), 1);
        // The place is a number among the shown rows, but the row also has to find its place among
        // the hidden ones. For row 2, 1003 returns one past the last shown row and must still end
        // up between 1002 and 1004, not behind 1005.
        QCOMPARE(ds.undeleteRow(1, row), row);
        QCOMPARE(ds.setFilter(QString()), 1);
        QCOMPARE(ds.filter(), 1);
        QStringList codes;
        for (long r = 1; r <= ds.rowCount(); ++r)
            codes << *ds.getItemString(r, "商品编码");
        QCOMPARE(codes, (QStringList{"1001", "1002", "1003", "1004", "1005"}));
    }

    void readOnlyDefinitionRefusesChanges()
    {
        seedSales();
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 4L);
        QCOMPARE(ds.update(), 1); // nothing pending
        // The cell itself can be changed; the refusal comes from update, and only when something
        // is pending. The row then stays DataModified and a report is made.
        QCOMPARE(ds.setItem(1, "备注", Value("x")), 1);
        QCOMPARE(ds.update(), -1);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(ds.rowStatus(1), RowStatus::DataModified);
    }

    // --- reading --------------------------------------------------------------

    void retrieveWithArgument_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<long>("rows");
        QTest::newRow("code that one product has") << "1002" << 1L;
        QTest::newRow("code that no product has") << "9999" << 0L;
        // The argument is bound, not pasted into the statement. Pasted, the condition would be
        // true for each of the five products; bound, it is a code that none of them has.
        QTest::newRow("quote in the code is data") << "1002' OR '1'='1" << 0L;
    }
    void retrieveWithArgument()
    {
        QFETCH(QString, code);
        QFETCH(long, rows);
        seedProducts();
        DataStore ds(QStringLiteral("dw_produce_search"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(code), rows);
        QCOMPARE(ds.rowCount(), rows);
        // The first row becomes the current one after a read; with no rows there is no current row
        // and the number is 0.
        QCOMPARE(ds.getRow(), rows ? 1L : 0L);
        if (rows)
            QCOMPARE(ds.getItemString(1, "商品名称"), text("雪碧"));
    }

    void decimalCellsReadExactly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<QString>>("read");
        QTest::addColumn<bool>("sqliteOnly");  // a value only SQLite keeps in the column
        QTest::newRow("integer") << "3" << text("3.00") << false;
        QTest::newRow("one place") << "6.5" << text("6.50") << false;
        QTest::newRow("negative") << "-3.25" << text("-3.25") << false;
        // A file another program wrote may hold more places than the column
        // names (SQLite does not enforce them): the cell keeps them, so that
        // totals agree with the database's own sums; the server rounds what
        // it stores.
        QTest::newRow("places beyond the scale kept") << "1.005" << text("1.005") << true;
        // Digits beyond the scale are kept only while they mean something: the trailing 1 in the
        // fourteenth place is an artefact of a binary fraction and goes, while the 5 in the third
        // place stays.
        QTest::newRow("a residue beyond them kept out") << "2.00500000000001" << text("2.005") << true;
        QTest::newRow("residue of a binary fraction at the scale") << "12.4999999999999" << text("12.50") << false;
        QTest::newRow("zero places beyond the scale") << "2.500" << text("2.50") << false;
        QTest::newRow("exponent of a tiny real") << "5.55111512312578e-17" << text("0.00") << false;
        QTest::newRow("large") << "123456789012.34" << text("123456789012.34") << true;
        QTest::newRow("blanks only are null") << "  " << std::optional<QString>() << true;
        QTest::newRow("null") << QString() << std::optional<QString>() << false;
    }
    void decimalCellsReadExactly()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<QString>, read);
        QFETCH(bool, sqliteOnly);
        if (sqliteOnly)
            VELMORA_SQLITE_ONLY();
        // Text values are stored as the text SQLite hands back.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 销售信息 (单价) VALUES (?)"),
                           {stored.isNull() ? Value() : Value(stored)}));
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 1L);
        // Read as text, so that the number of places is compared as well: 6.5 has to come back as
        // 6.50, which a comparison of the bare numbers would not tell apart.
        QCOMPARE(ds.getItemString(1, "单价"), read);
        // A singleton select reads the cell the same way.
        QList<Value> into;
        // The column spec tells the transaction to read the cell as a decimal with two places.
        // Null is mapped to an empty optional by hand, since displayText alone would give a text
        // for it.
        QCOMPARE(m_t->selectInto(QStringLiteral("SELECT 单价 FROM 销售信息"), {}, &into, {vr::ColumnSpec::decimal(2)}), 0);
        QCOMPARE(into.value(0).isNull() ? std::optional<QString>() : std::optional<QString>(into.value(0).displayText()),
                 read);
    }

    // A cell that holds what its column cannot hold, stored by other means,
    // fails the read with a report that names the column: shown blank it
    // would drop out of the totals without a word. No row is half read, and
    // once the value is mended the same store reads again.
    void cellTheColumnCannotHoldFailsTheRead_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");  // as the database hands it back
        QTest::newRow("number too large") << "单价" << "1e30" << "1.0e+30";
        QTest::newRow("not a number") << "单价" << "abc" << "abc";
        // A whole number that fits in 64 bits, but not once it is counted in hundredths: a hundred
        // times the largest long lies far beyond the range. It has to be refused and not wrap
        // around.
        QTest::newRow("largest long where two places belong") << "数量" << "9223372036854775807"
                                                              << "9223372036854775807";
        QTest::newRow("no date") << "时间" << "abc" << "abc";
    }
    void cellTheColumnCannotHoldFailsTheRead()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        VELMORA_SQLITE_ONLY();  // the server refuses each of them in its column
        seedSales();
        // The third of four rows is spoilt, so good rows have been read before the failure shows.
        // The row count of 0 below proves that they are thrown away too.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE 销售信息 SET %1 = ? WHERE 编号 = 3").arg(column), {Value(stored)}));
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), -1L);
        QCOMPARE(ds.rowCount(), 0L);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().operation, DataStoreError::Operation::Retrieve);
        QCOMPARE(m_reports.first().title, QStringLiteral("数据库错误"));
        // The message carries the value as the database hands it back, so 1e30 appears as 1.0e+30,
        // the form SQLite gives a real number.
        QCOMPARE(m_reports.first().text, QStringLiteral("列“%1”中有无法读取的值“%2”，数据没有读出").arg(column, shown));

        QVERIFY(m_db->exec(QStringLiteral("UPDATE 销售信息 SET %1 = NULL WHERE 编号 = 3").arg(column)));
        QCOMPARE(ds.retrieve(), 4L);
        QCOMPARE(m_reports.size(), 1);
    }

    void textsReadWhole_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<bool>("sqliteOnly");  // a text only SQLite keeps in the column
        QTest::newRow("empty is not null") << QStringLiteral("") << false;
        QTest::newRow("short") << QStringLiteral("赠品") << false;
        QTest::newRow("longer than the column") << QString(300, QChar(0x8D60)) << true;
        QTest::newRow("blanks kept") << QStringLiteral("  a b  ") << false;
        // The character takes three bytes in UTF-8, so 43 of them make 129 bytes and still fit
        // into the 50 characters of the column. The 300 above make 900 bytes and go beyond it.
        QTest::newRow("over 127 bytes") << QString(43, QChar(0x8D60)) << false;
    }
    void textsReadWhole()
    {
        QFETCH(QString, remark);
        QFETCH(bool, sqliteOnly);
        if (sqliteOnly)
            VELMORA_SQLITE_ONLY();
        // The same text goes into two rows, so that a text met again in the following row is
        // covered as well as a text met for the first time.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 销售信息 (备注) VALUES (?), (?)"), {Value(remark), Value(remark)}));
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 2L);
        QCOMPARE(ds.getItemString(1, "备注"), std::optional<QString>(remark));
        QCOMPARE(ds.getItemString(2, "备注"), std::optional<QString>(remark));
    }

    // Rows read with one text share it: a change writes one row only, and
    // reading row after row (a filter) gives each row its own text.
    void rowsSharingATextChangeOneAtATime()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 销售信息 (备注) VALUES ('赠品'), ('赠品'), ('赠'), ('赠品')")));
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 4L);
        QCOMPARE(ds.setItem(2, "备注", Value(QStringLiteral("赠品二"))), 1);
        QCOMPARE(ds.getItemString(1, "备注"), text("赠品"));
        QCOMPARE(ds.getItemString(2, "备注"), text("赠品二"));
        QCOMPARE(ds.getItemString(3, "备注"), text("赠"));
        QCOMPARE(ds.getItemString(4, "备注"), text("赠品"));
        QCOMPARE(ds.setFilter(QStringLiteral("备注 = '赠品'")), 1);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.rowCount(), 2L);
        // The underscore stands for exactly one character: 赠品二 matches, while 赠品 is one character
        // too short. That leaves only the row changed above, so the filter sees the new text and
        // not the one shared before.
        QCOMPARE(ds.setFilter(QStringLiteral("备注 like '赠品_'")), 1);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.rowCount(), 1L);
        QCOMPARE(ds.getItemString(1, "备注"), text("赠品二"));
        // Read again, the rows are the database's.
        QCOMPARE(ds.setFilter(QString()), 1);
        QCOMPARE(ds.retrieve(), 4L);
        QCOMPARE(ds.getItemString(2, "备注"), text("赠品"));
    }

    // A text reads as Qt reads its UTF-8 (a leading byte order mark is
    // dropped; bytes that are no UTF-8, which SQLite keeps as it is given
    // them, read as replacement characters), by every reader alike.
    void textsReadAsQtReadsUtf8_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("sqliteOnly");
        // The literal is split before the letter because a hex escape takes in all hex digits that
        // follow: without the gap, the a after \xbf would become part of the escape. The other
        // rows are split before A and B for the same reason.
        QTest::newRow("byte order mark") << QStringLiteral("?") << QByteArray("\xef\xbb\xbf" "a")
                                         << QStringLiteral("备注 = 'a'") << false;
        QTest::newRow("no UTF-8") << QStringLiteral("CAST(x'41ff42' AS TEXT)") << QByteArray("A\xff" "B")
                                  << QStringLiteral("备注 like 'A_B'") << true;
        // An empty filter: the text read, as an equality.
        QTest::newRow("two, three and four bytes") << QStringLiteral("'\u00e9\u8d60\U0001F600'")
                                                   << QByteArray("\xc3\xa9\xe8\xb5\xa0\xf0\x9f\x98\x80") << QString() << false;
        QTest::newRow("cut sequence") << QStringLiteral("CAST(x'41e8b5' AS TEXT)") << QByteArray("A\xe8\xb5")
                                      << QString() << true;
        QTest::newRow("overlong") << QStringLiteral("CAST(x'c0af41' AS TEXT)") << QByteArray("\xc0\xaf" "A")
                                  << QString() << true;
        QTest::newRow("surrogate") << QStringLiteral("CAST(x'eda08041' AS TEXT)") << QByteArray("\xed\xa0\x80" "A")
                                   << QString() << true;
        QTest::newRow("beyond U+10FFFF") << QStringLiteral("CAST(x'f490808041' AS TEXT)")
                                         << QByteArray("\xf4\x90\x80\x80" "A") << QString() << true;
        QTest::newRow("lone continuation") << QStringLiteral("CAST(x'8041' AS TEXT)") << QByteArray("\x80" "A")
                                           << QString() << true;
    }
    void textsReadAsQtReadsUtf8()
    {
        QFETCH(QString, sql);
        QFETCH(QByteArray, utf8);
        QFETCH(QString, filter);
        QFETCH(bool, sqliteOnly);
        if (sqliteOnly)
            VELMORA_SQLITE_ONLY();
        // A '?' binds the mark itself (as UTF-8), not what QString makes of the bytes.
        const QList<Value> params = sql == QLatin1String("?")
            ? QList<Value>{Value(QString(QChar(0xFEFF)) + QStringLiteral("a"))}
            : QList<Value>{};
        // The second row holds b, which none of the filters accept. A filter that let everything
        // through would be noticed by the row count below.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 销售信息 (备注) VALUES (%1), ('b')").arg(sql), params));
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 2L);
        // Qt's own decoder supplies the expected text, so the test asks for agreement with it and
        // does not spell out how many replacement characters a broken sequence gives.
        const QString read = QString::fromUtf8(utf8);
        QCOMPARE(ds.getItemString(1, "备注"), std::optional<QString>(read));
        if (filter.isEmpty())
            filter = QStringLiteral("备注 = '%1'").arg(read);
        QCOMPARE(ds.setFilter(filter), 1);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.rowCount(), 1L);
        QCOMPARE(ds.getItemString(1, "备注"), std::optional<QString>(read));
    }

    // A text set by code is kept as Qt writes it in UTF-8 (a surrogate
    // without its other half as Qt writes that), and read back so by getItem
    // and by a filter alike.
    void textsSetAsQtWritesUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one to four bytes") << QStringLiteral("a\u00e9\u8d60\U0001F600");
        QTest::newRow("high surrogate alone") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"));
        QTest::newRow("low surrogate alone") << (QStringLiteral("a") + QChar(0xDE00));
        QTest::newRow("two low surrogates") << QString(2, QChar(0xDE00));
        QTest::newRow("high surrogate last") << (QStringLiteral("a") + QChar(0xD83D));
    }
    void textsSetAsQtWritesUtf8()
    {
        QFETCH(QString, text);
        // The trip to UTF-8 and back gives the expected text. For a complete text it changes
        // nothing; a surrogate without its partner comes back as whatever Qt writes in its place.
        const QString kept = QString::fromUtf8(text.toUtf8());
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 0L);
        // Row 1 gets the plain b and row 2 the text under test, so the filter below has one row to
        // hold back and one to keep.
        for (const QString &t : {QStringLiteral("b"), text}) {
            const long row = ds.insertRow(0);
            QCOMPARE(ds.setItem(row, "备注", Value(t)), 1);
        }
        QCOMPARE(ds.getItemString(2, "备注"), std::optional<QString>(kept));
        QCOMPARE(ds.setFilter(QStringLiteral("备注 = '%1'").arg(kept)), 1);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.rowCount(), 1L);
        QCOMPARE(ds.getItemString(1, "备注"), std::optional<QString>(kept));
    }

    void retrieveWithoutConnectionFails()
    {
        DataStore ds(QStringLiteral("dw_product_list"));
        // Without a transaction the read fails with -1 and a report; it does not pass for an empty
        // result, which would be 0.
        QCOMPARE(ds.retrieve(), -1L);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().operation, DataStoreError::Operation::Retrieve);
        // A select the database refuses: its own message is reported.
        auto def = std::make_shared<vr::Definition>(*vr::Definition::load(QStringLiteral("dw_product_list")));
        def->sql = QStringLiteral("SELECT 编号, 没有这列 FROM 库存信息");
        ds.setDefinition(def);
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), -1L);
        QCOMPARE(m_reports.size(), 2);
        // The user sees a general text, since the cause is none the program recognises. The name
        // of the missing column is found only in the detail that comes from the database.
        QCOMPARE(m_reports.last().text, vr::text::dbCauseUnknown());
        QVERIFY2(m_reports.last().dbError.detail().contains(QStringLiteral("没有这列")),
                 qPrintable(m_reports.last().dbError.detail()));
    }

    void insertRowInitialValues()
    {
        DataStore ds(QStringLiteral("dw_employee_manage"));
        QCOMPARE(ds.getRow(), 0L);
        // No transaction is set: adding and editing rows needs just the definition, and the
        // connection is needed first for retrieve or update.
        QCOMPARE(ds.insertRow(0), 1L);
        QCOMPARE(ds.getRow(), 1L);
        QCOMPARE(ds.getItemString(1, "权限"), text("销售员"));
        QVERIFY(!ds.getItemString(1, "姓名"));
        QCOMPARE(ds.insertRow(1), 1L); // before row 1
        QCOMPARE(ds.getRow(), 2L);     // the current row moved down with its row
        // With two rows there is no row 5 to insert before, so the call answers -1 and adds
        // nothing.
        QCOMPARE(ds.insertRow(5), -1L);
        QCOMPARE(ds.rowCount(), 2L);
        QCOMPARE(ds.setItem(1, "姓名", Value("王五")), 1);
        // Columns can be named by number too, counted from 1 in the order of the definition; 2 is
        // 姓名. An unknown column number or row makes setItem answer -1.
        QCOMPARE(ds.getItemString(1, 2), text("王五"));
        QCOMPARE(ds.setItem(1, 99, Value("x")), -1);
        QCOMPARE(ds.setItem(3, "姓名", Value("x")), -1);
    }

    void setItemReadsTextAsTheColumnType_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("result");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("decimal from text") << "单价" << "12.5" << 1 << text("12.50");
        // Rounding here differs from reading: a value that is set is cut to the two places of the
        // column, half upwards, while a third place found in the database is kept.
        QTest::newRow("decimal rounded to its places") << "单价" << "1.005" << 1 << text("1.01");
        // A refused value leaves the cell as it was, here the 0.00 that a new row starts with; the
        // impossible date below likewise leaves today's date in place.
        QTest::newRow("decimal from letters refused") << "单价" << "abc" << -1 << text("0.00");
        QTest::newRow("blank text empties a number") << "数量" << " " << 1 << std::optional<QString>();
        QTest::newRow("date from text") << "时间" << "2011-3-5" << 1 << text("2011-03-05");
        QTest::newRow("impossible date refused") << "时间" << "2011-02-30" << -1
                                                 << std::optional<QString>(QDate::currentDate().toString(Qt::ISODate));
        QTest::newRow("empty text is not null") << "备注" << "" << 1 << text("");
    }
    void setItemReadsTextAsTheColumnType()
    {
        QFETCH(QString, column);
        QFETCH(QString, input);
        QFETCH(int, result);
        QFETCH(std::optional<QString>, stored);
        DataStore ds(QStringLiteral("dw_sale_manage"));
        QCOMPARE(ds.insertRow(0), 1L);
        QCOMPARE(ds.setItem(1, column, Value(input)), result);
        QCOMPARE(ds.getItemString(1, column), stored);
    }

    // --- filter ---------------------------------------------------------------

    void filterKeptAcrossRetrieve_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("costs");
        QTest::addColumn<QString>("total");
        // The costs are quantity times price: 25, 6, 34, 0 and 7, together 72. Product 1005 has no
        // quantity, so its cost is empty and adds nothing to the total.
        QTest::newRow("no filter") << "" << QStringList{"1001", "1002", "1003", "1004", "1005", "1006"}
                                   << QStringList{"25.00", "6.00", "34.00", "0.00", "", "7.00"} << "72.00";
        QTest::newRow("number comparison") << "商品数量 > 5" << QStringList{"1001", "1003", "1006"}
                                           << QStringList{"25.00", "34.00", "7.00"} << "66.00";
        QTest::newRow("text equality") << "商品名称='可乐'" << QStringList{"1001", "1004"}
                                       << QStringList{"25.00", "0.00"} << "25.00";
        QTest::newRow("two conditions") << "(商品数量 >= 3) and (商品进货价 < 3)" << QStringList{"1001", "1002", "1006"}
                                        << QStringList{"25.00", "6.00", "7.00"} << "38.00";
        QTest::newRow("no row passes") << "商品数量 > 100" << QStringList{} << QStringList{} << "0.00";
    }
    void filterKeptAcrossRetrieve()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, costs);
        QFETCH(QString, total);
        seedProducts();
        DataStore ds(QStringLiteral("dw_product_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.setFilter(filter), 1);
        // Allowed on a store without rows. The filter set here is still in force when retrieve
        // brings the rows in later, with no further call of filter.
        QCOMPARE(ds.filter(), 1);
        // A row added in the meantime is filtered like the others.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES ('牛奶', '1006', 7, 1)")));
        QCOMPARE(ds.retrieve(), static_cast<long>(codes.size()));
        QCOMPARE(ds.filteredCount(), 6L - codes.size());
        QStringList seenCodes, seenCosts;
        for (long r = 1; r <= ds.rowCount(); ++r) {
            seenCodes << *ds.getItemString(r, "商品编码");
            seenCosts << ds.displayText(r, "compute_2");
            // compute_1 numbers the shown rows: with the filter on the quantity, product 1003 is
            // row 2 although it was read as the third.
            QCOMPARE(ds.getItemNumber(r, "compute_1"), Decimal::fromInt(r));
        }
        QCOMPARE(seenCodes, codes);
        QCOMPARE(seenCosts, costs);
        const long last = std::max(1L, ds.rowCount());
        if (ds.rowCount())
            QCOMPARE(ds.displayText(last, "compute_3"), total);
        // An empty filter reads back as a question mark, the answer that describe uses for an
        // attribute without a value.
        QCOMPARE(ds.filterText(), filter.isEmpty() ? QStringLiteral("?") : filter);
        QCOMPARE(ds.describe(QStringLiteral("dataview.table.filter")), ds.filterText());
    }

    void invalidFilterRefusedAndOldOneKept()
    {
        seedProducts();
        DataStore ds(QStringLiteral("dw_product_list"));
        ds.setTransObject(m_t.get());
        const QString good = QStringLiteral("(商品名称    = '可乐')");
        QCOMPARE(ds.setFilter(good), 1);
        QCOMPARE(ds.retrieve(), 2L);
        // One text for each kind of refusal: an expression cut short, a column that does not
        // exist, and a quote inside a quoted text. setFilter checks the text at once, so the old
        // filter is still there for the next filter call.
        for (const QString &bad : {QStringLiteral("商品数量 >"), QStringLiteral("没有这列 = 1"),
                                   QStringLiteral("(备注    = 'it's')")}) {
            QCOMPARE(ds.setFilter(bad), -1);
            QCOMPARE(ds.filterText(), good);
        }
        QCOMPARE(m_reports.size(), 3);
        QCOMPARE(m_reports.first().operation, DataStoreError::Operation::Filter);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.rowCount(), 2L);
        QCOMPARE(ds.setFilter(QString()), 1);
        QCOMPARE(ds.filterText(), QStringLiteral("?"));
        QCOMPARE(ds.rowCount(), 2L); // not applied until filter()
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.rowCount(), 5L);
    }

    void filterKeepsPendingChangesAndOrder()
    {
        seedProducts();
        DataStore ds(QStringLiteral("dw_produce_manage"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(ds.setItem(2, "备注", Value("改")), 1); // 1002, held back below
        QCOMPARE(ds.setFilter(QStringLiteral("商品数量 > 5")), 1);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.rowCount(), 2L);
        // The filter leaves 1001 and 1003, so 1002 is the first of the held-back rows and has
        // number 1 in the filter buffer, with its change intact.
        QCOMPARE(ds.rowStatus(1, Buffer::Filter), RowStatus::DataModified);
        QCOMPARE(ds.getItemString(1, "备注", Buffer::Filter), text("改"));
        // A held-back change is written too.
        QCOMPARE(ds.update(), 1);
        QCOMPARE(m_t->commit(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 备注 FROM 库存信息 WHERE 商品编码 = '1002'")), QStringLiteral("改"));
        QCOMPARE(ds.setFilter(QString()), 1);
        QCOMPARE(ds.filter(), 1);
        QStringList codes;
        for (long r = 1; r <= ds.rowCount(); ++r)
            codes << *ds.getItemString(r, "商品编码");
        // The rows come back in the order they were read, not with the held-back ones at the end.
        QCOMPARE(codes, (QStringList{"1001", "1002", "1003", "1004", "1005"}));
    }

    void filterOfTheFilterDialogTexts_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<long>>("ids");
        QTest::newRow("code and date") << "(商品名称    = '1001') And (String(时间,'yyyy-mm-dd')   >= '2011-03-02')"
                                       << QList<long>{3};
        QTest::newRow("or") << "(销售人员    = 'E002')  Or (数量    > 3)" << QList<long>{2, 3};
        QTest::newRow("like") << "(备注 Like '%赠%')" << QList<long>{2};
        // Compared as text, character by character: the quantities 2, 1, 4 and 1 become '2', '1',
        // '4' and '1', and only '4' comes after '3'. The format adds no decimal places that would
        // disturb this.
        QTest::newRow("number as text") << "(String(数量,'[General]')    > '3')" << QList<long>{3};
    }
    void filterOfTheFilterDialogTexts()
    {
        QFETCH(QString, filter);
        QFETCH(QList<long>, ids);
        seedSales();
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.setFilter(filter), 1);
        QCOMPARE(ds.retrieve(), static_cast<long>(ids.size()));
        QList<long> seen;
        for (long r = 1; r <= ds.rowCount(); ++r)
            seen << static_cast<long>(ds.getItemNumber(r, "编号")->toInt());
        QCOMPARE(seen, ids);
        // The filter is given back letter for letter, with the runs of blanks the dialog writes.
        QCOMPARE(ds.describe(QStringLiteral("dataview.table.filter")), filter);
    }

    void sumCountsShownRowsOnly()
    {
        seedSales();
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 4L);
        // The sum runs over the shown rows and is the same on each of them: 7 + 6 + 14 + 1 = 28
        // before the filter, 7 + 14 = 21 for E001 after it.
        QCOMPARE(ds.getItemDecimal(4, "hj"), dec("28.00"));
        QCOMPARE(ds.setFilter(QStringLiteral("销售人员 = 'E001'")), 1);
        QCOMPARE(ds.filter(), 1);
        QCOMPARE(ds.getItemDecimal(1, "hj"), dec("21.00"));
        QCOMPARE(ds.getItemDecimal(2, "hj"), dec("21.00"));
        QCOMPARE(ds.displayText(2, "compute_2"), QStringLiteral("14.00"));
        QCOMPARE(ds.getItemNumber(2, "compute_1"), Decimal::fromInt(2));
        // The stripes of the detail band alternate over the shown rows: the
        // second shown row (the third read) is grey.
        const QStringList color = ds.describe(QStringLiteral("dataview.detail.color")).split(QLatin1Char('\t'));
        QCOMPARE(color.size(), 2);
        QCOMPARE(ds.evaluate(color.at(1), 1), Value(16777215));
        QCOMPARE(ds.evaluate(color.at(1), 2), Value(12632256));
        QCOMPARE(ds.getItemNumber(2, "编号"), Decimal::fromInt(3));
    }

    // A total shown while no row is: read with no row, its names bound as
    // everywhere in the store; sums go over the rows shown.
    void totalWithoutARow()
    {
        DataStore ds(QStringLiteral("dw_sale_list"));
        QCOMPARE(ds.rowCount(), 0L);
        QCOMPARE(ds.evaluateWithoutRow(QStringLiteral("sum(compute_2 for all)")), Value(0));
        QCOMPARE(ds.evaluateWithoutRow(QStringLiteral("getrow()")), Value(0));
        // A column has no value without a row, and a name that does not exist gives null as well;
        // neither case stops the caller.
        QVERIFY(ds.evaluateWithoutRow(QStringLiteral("单价")).isNull());
        QVERIFY(ds.evaluateWithoutRow(QStringLiteral("没有这列 + 1")).isNull());
        QCOMPARE(ds.insertRow(0), 1L);
        QCOMPARE(ds.setItem(1, "单价", Value("2")), 1);
        QCOMPARE(ds.setItem(1, "数量", Value("3")), 1);
        // A row exists now, 2 times 3, and the sum finds it although the expression itself is
        // still evaluated without a row.
        QCOMPARE(ds.evaluateWithoutRow(QStringLiteral("sum(compute_2 for all)")), Value(dec("6")));
    }

    // --- find -------------------------------------------------------------------

    void find_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<long>("start");
        QTest::addColumn<long>("end");
        QTest::addColumn<long>("found");
        QTest::newRow("forward, first match") << "商品名称 = '可乐'" << 1L << 5L << 1L;
        QTest::newRow("forward from after it") << "商品名称 = '可乐'" << 2L << 5L << 4L;
        // A start greater than the end turns the search round: from 5 down to 1 the first hit is
        // row 4. From 3 down to 2 neither row is 可乐, so the answer is 0.
        QTest::newRow("backward finds the last") << "商品名称 = '可乐'" << 5L << 1L << 4L;
        QTest::newRow("backward stops at end") << "商品名称 = '可乐'" << 3L << 2L << 0L;
        QTest::newRow("end beyond the rows") << "商品编码 = \"1005\"" << 1L << 100L << 5L;
        QTest::newRow("no match") << "商品数量 > 100" << 1L << 5L << 0L;
        // The quantities are 10, 3, 8, 0 and null. Row 4 is the first below 1; a comparison with
        // null is not true, so row 5 would not be a hit either.
        QTest::newRow("null is not met") << "商品数量 < 1" << 1L << 5L << 4L;
        QTest::newRow("invalid condition") << "商品数量 >" << 1L << 5L << -1L;
    }
    void find()
    {
        QFETCH(QString, condition);
        QFETCH(long, start);
        QFETCH(long, end);
        QFETCH(long, found);
        seedProducts();
        DataStore ds(QStringLiteral("dw_product_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(ds.find(condition, start, end), found);
    }

    // --- drop-down children -------------------------------------------------------

    void dropDownChildShowsNames_data()
    {
        QTest::addColumn<long>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seller by staff number") << 1L << "销售人员" << "张三";
        QTest::newRow("product by code") << 2L << "商品名称" << "薯片";
        // Sale 4 refers to a seller and a product that are in neither list. The code itself is
        // shown, so the cell does not look empty.
        QTest::newRow("unknown staff number shows the code") << 4L << "销售人员" << "E009";
        QTest::newRow("unknown product code shows the code") << 4L << "商品名称" << "1099";
        QTest::newRow("date under its format") << 1L << "时间" << "2011-03-01";
        QTest::newRow("decimal under [General]") << 1L << "单价" << "3.5";
    }
    void dropDownChildShowsNames()
    {
        QFETCH(long, row);
        QFETCH(QString, column);
        QFETCH(QString, shown);
        seedStaff();
        seedProducts();
        seedSales();
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 4L);
        QCOMPARE(ds.displayText(row, column), shown);
    }

    void childrenAreRetrievedWithTheirParent()
    {
        seedStaff();
        seedSales();
        DataStore ds(QStringLiteral("dw_sale_list"));
        ds.setTransObject(m_t.get());
        QCOMPARE(ds.retrieve(), 4L);
        DataStore *staff = ds.getChild("销售人员");
        QVERIFY(staff);
        QCOMPARE(staff->dataObject(), QStringLiteral("d_employee_list"));
        QCOMPARE(staff->rowCount(), 2L);
        QCOMPARE(staff->transObject(), m_t.get());
        // A column without a drop-down and a column that does not exist both answer a null
        // pointer.
        QVERIFY(!ds.getChild("单价"));
        QVERIFY(!ds.getChild("没有这列"));
        QCOMPARE(ds.lookupDisplay(1, "销售人员"), text("张三"));
        QCOMPARE(ds.lookupDisplay(1, "数量"), text("2.00"));
        // The child holds the current rows: a new staff member shows after the next retrieve.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE 人员信息 SET 姓名 = '张三丰' WHERE 人员编号 = 'E001'")));
        QCOMPARE(ds.retrieve(), 4L);
        QCOMPARE(ds.lookupDisplay(1, "销售人员"), text("张三丰"));
        // The rows come in no stated order (PostgreSQL moves a changed row).
        const long e002 = staff->find(QStringLiteral("人员编号 = 'E002'"), 1, staff->rowCount());
        QVERIFY(e002 > 0);
        QCOMPARE(staff->getItemString(e002, "姓名"), text("李四"));
    }

    void codeTableShowsDisplayText()
    {
        DataStore ds(QStringLiteral("dw_employee_manage"));
        QCOMPARE(ds.insertRow(0), 1L);
        // The code table is a list of pairs, each with the shown text, a tab, the stored value and
        // a slash. lookupDisplay goes from the stored value to the shown text, so 销售员 becomes 乙
        // below.
        QCOMPARE(ds.describe(QStringLiteral("权限.values")),
                 QStringLiteral("管理员\t管理员/销售员\t销售员/库管员\t库管员/"));
        QCOMPARE(ds.modify(QStringLiteral("权限.values='甲\t管理员/乙\t销售员/'")), QString());
        QCOMPARE(ds.lookupDisplay(1, "权限"), text("乙"));
        QCOMPARE(ds.setItem(1, "权限", Value("其他")), 1);
        // A value that the table does not list is shown as it is.
        QCOMPARE(ds.lookupDisplay(1, "权限"), text("其他"));
        // The shared definition is not changed by this store's modify.
        DataStore other(QStringLiteral("dw_employee_manage"));
        QCOMPARE(other.describe(QStringLiteral("权限.values")),
                 QStringLiteral("管理员\t管理员/销售员\t销售员/库管员\t库管员/"));
    }

    // --- describe -------------------------------------------------------------------

    void describeCatalogue_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("data");
        const QString none = QStringLiteral("?");
        const QString general = QStringLiteral("[general]");
        // The two spellings differ on purpose: in these rows text columns answer the lower-case
        // form and numbers the one with a capital G. The comparison is exact, so the case matters.
        const QString General = QStringLiteral("[General]");
        QTest::newRow("purchase 商品名称") << "dw_purchase_list" << 1 << "商品名称" << "商品名称" << "char(50)" << "dddw" << general << "商品名称" << "商品编码";
        QTest::newRow("purchase 数量") << "dw_purchase_list" << 2 << "数量" << "数量" << "decimal(2)" << "edit" << General << none << none;
        QTest::newRow("purchase 时间") << "dw_purchase_list" << 3 << "时间" << "时间" << "date" << "edit" << "yyyy-mm-dd" << none << none;
        QTest::newRow("purchase 备注") << "dw_purchase_list" << 4 << "备注" << "备注" << "char(50)" << "edit" << general << none << none;
        QTest::newRow("purchase 花销") << "dw_purchase_list" << 5 << "花销" << "花销" << "decimal(2)" << "edit" << General << none << none;
        QTest::newRow("purchase 编号") << "dw_purchase_list" << 6 << "编号" << "编号" << "long" << "edit" << General << none << none;
        QTest::newRow("sale 编号") << "dw_sale_list" << 1 << "编号" << "编号" << "long" << "edit" << General << none << none;
        QTest::newRow("sale 销售人员") << "dw_sale_list" << 2 << "销售人员" << "销售人员" << "char(50)" << "dddw" << general << "姓名" << "人员编号";
        QTest::newRow("sale 商品名称") << "dw_sale_list" << 3 << "商品名称" << "商品名称" << "char(50)" << "dddw" << general << "商品名称" << "商品编码";
        QTest::newRow("sale 单价") << "dw_sale_list" << 4 << "单价" << "单价" << "decimal(2)" << "edit" << General << none << none;
        QTest::newRow("sale 数量") << "dw_sale_list" << 5 << "数量" << "数量" << "decimal(2)" << "edit" << General << none << none;
        QTest::newRow("sale 时间") << "dw_sale_list" << 6 << "时间" << "时间" << "date" << "edit" << "yyyy-mm-dd" << none << none;
        QTest::newRow("sale 备注") << "dw_sale_list" << 7 << "备注" << "备注" << "char(50)" << "edit" << general << none << none;
    }
    // What the filter dialog's column catalogue reads, step by step.
    void describeCatalogue()
    {
        QFETCH(QString, definition);
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, type);
        QFETCH(QString, style);
        QFETCH(QString, format);
        QFETCH(QString, display);
        QFETCH(QString, data);
        DataStore ds(definition);
        QCOMPARE(ds.describe(QStringLiteral("dataview.column.count")),
                 QString::number(definition == QLatin1String("dw_sale_list") ? 7 : 6));
        QCOMPARE(ds.describe(QStringLiteral("#%1.name").arg(number)), name);
        // The heading of a column is an object of its own, named after the column with _t added.
        // It exists but has no tag, so the answer is a question mark and not an exclamation mark.
        QCOMPARE(ds.describe(name + QStringLiteral("_t.tag")), QStringLiteral("?"));
        QCOMPARE(ds.describe(name + QStringLiteral("_t.text")), label);
        QCOMPARE(ds.describe(name + QStringLiteral(".coltype")), type);
        QCOMPARE(ds.describe(name + QStringLiteral(".edit.style")), style);
        QCOMPARE(ds.describe(name + QStringLiteral(".format")), format);
        QCOMPARE(ds.describe(name + QStringLiteral(".dddw.displaycolumn")), display);
        QCOMPARE(ds.describe(name + QStringLiteral(".dddw.datacolumn")), data);
        QCOMPARE(ds.describe(name + QStringLiteral(".id")), QString::number(number));
        QCOMPARE(ds.describe(name + QStringLiteral(".type")), QStringLiteral("column"));
    }

    void describeAnswers_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("answer");
        // Two answers need to be kept apart: an exclamation mark for an object or attribute that
        // does not exist, a question mark for one that exists but has no value.
        QTest::newRow("unknown object") << "dw_sale_list" << "没有_t.text" << "!";
        QTest::newRow("unknown attribute") << "dw_sale_list" << "数量.nonsense" << "!";
        // The definition has seven columns, and numbers after a # count columns alone, so 8 finds
        // nothing although computed fields follow.
        QTest::newRow("computed field is no column") << "dw_sale_list" << "#8.name" << "!";
        QTest::newRow("no filter set") << "dw_sale_list" << "dataview.table.filter" << "?";
        // Several names split by blanks give one answer each, in the order asked and one to a
        // line.
        QTest::newRow("several answers") << "dw_sale_list" << "t_1.text 数量.coltype compute_2.type"
                                         << "行号\ndecimal(2)\ncompute";
        QTest::newRow("computed expression") << "dw_purchase_list" << "hj.expression" << "sum(  花销  for all )";
        QTest::newRow("position of a header text") << "dw_purchase_list" << "花销_t.x 花销_t.width 花销_t.height"
                                                   << "1082\n411\n64";
        QTest::newRow("hidden column") << "dw_purchase_list" << "编号.visible 数量.visible" << "0\n1";
        QTest::newRow("position of a status bar text") << "d_cm_status_bar" << "st_unitname.x st_unitname.y st_unitname.width"
                                                       << "105\n12\n914";
        QTest::newRow("tag without a value") << "d_cm_status_bar" << "st_user.tag st_user.text" << "?\ntext";
        QTest::newRow("lines have ends, not x") << "d_cm_status_bar" << "line_2.x1 line_2.y2 line_2.x" << "2459\n68\n!";
        QTest::newRow("read-only attribute") << "dw_sale_manage" << "dataview.readonly" << "no";
        QTest::newRow("dbname") << "dw_sale_manage" << "单价.dbname" << "单价";
        QTest::newRow("edit mask") << "dw_sale_manage" << "单价.edit.style 单价.editmask.mask" << "editmask\n###,###.00";
        QTest::newRow("drop-down child name") << "dw_sale_manage" << "商品名称.dddw.name" << "d_product_list";
        QTest::newRow("ddlb of the staff card") << "dw_employee_manage" << "权限.edit.style" << "ddlb";
        QTest::newRow("attribute names in any case") << "dw_sale_list" << "DataView.Column.Count 数量.ColType" << "7\ndecimal(2)";
    }
    void describeAnswers()
    {
        QFETCH(QString, definition);
        QFETCH(QString, attributes);
        QFETCH(QString, answer);
        DataStore ds(definition);
        QCOMPARE(ds.describe(attributes), answer);
    }

    // --- modify -------------------------------------------------------------------

    void statusBarWidthAdjustment_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide frame") << 5000;
        QTest::newRow("designed right end") << 3758;
        QTest::newRow("narrower than the panels") << 3000;
    }
    // The frame's status bar: one describe and one modify of six assignments.
    void statusBarWidthAdjustment()
    {
        QFETCH(int, width);
        DataStore ds(QStringLiteral("d_cm_status_bar"));
        QCOMPARE(ds.rowCount(), 1L); // its one stored row
        QSignalSpy modified(&ds, &DataStore::definitionModified);
        const int x1 = ds.describe(QStringLiteral("line_1.x1")).toInt();
        QCOMPARE(x1, 2894);
        // With x1 = 2894 this is width - 3122, the number the check below uses: 1878 at a width of
        // 5000 and 636 at 3758. At 3000 it is -122, so modify has to accept a negative number as
        // well.
        const int m = width - (x1 + 44) - 184;
        const QString text = QStringLiteral("line_1.x2=\"%1\" line_3.x1=\"%1\" line_3.x2=\"%1\" line_2.x2=\"%2\" "
                                            "st_mess.width=\"%3\" p_resize.x=\"%4\"")
                                 .arg(width).arg(width - 54).arg(m).arg(width - 60);
        QCOMPARE(ds.modify(text), QString());
        // Six assignments in one call give one signal, so a view that redraws on it does so once.
        QCOMPARE(modified.count(), 1);
        QCOMPARE(ds.describe(QStringLiteral("line_1.x2 line_3.x1 line_3.x2 line_2.x2 st_mess.width p_resize.x line_1.x1")),
                 QStringList({QString::number(width), QString::number(width), QString::number(width),
                              QString::number(width - 54), QString::number(width - 3122),
                              QString::number(width - 60), QStringLiteral("2894")})
                     .join(QLatin1Char('\n')));
        // Texts by name, and the date-and-time column of the stored row.
        QCOMPARE(ds.modify(QStringLiteral("st_user.text='系统员' st_user.tag=\"用户's\"")), QString());
        QCOMPARE(ds.describe(QStringLiteral("st_user.text p_resize.filename st_user.tag")),
                 QStringLiteral("系统员\nimage\\RESIZE.GIF\n用户's"));
        const QDateTime now(QDate(2011, 3, 7), QTime(9, 5, 3));
        QCOMPARE(ds.setItem(1, "sys_date", Value(now)), 1);
        QCOMPARE(ds.getItemDateTime(1, "sys_date"), now);
        // The shared definition keeps its designed values.
        QCOMPARE(DataStore(QStringLiteral("d_cm_status_bar")).describe(QStringLiteral("line_1.x2 st_user.text")),
                 QStringLiteral("3758\ntext"));
    }

    void modifyErrors_data()
    {
        QTest::addColumn<QString>("assignments");
        QTest::addColumn<bool>("applied");
        // 单价 of a new row (0) as the view shows it: in its mask's form
        // while it has no display format of its own.
        QTest::addColumn<QString>("shown");
        QTest::newRow("unknown object") << "没有.x=1" << false << "0.00";
        QTest::newRow("unknown attribute") << "单价.nonsense=1" << false << "0.00";
        QTest::newRow("number expected") << "单价_t.x='abc'" << false << "0.00";
        QTest::newRow("unterminated text") << "单价_t.text='abc" << false << "0.00";
        // The first assignment is correct on its own, the second lacks its value. Nothing of the
        // call may take effect, so the price still shows as 0.00 and not as 0.000.
        QTest::newRow("syntax error keeps the earlier assignment out") << "单价.format='0.000' 单价_t.x" << false << "0.00";
        QTest::newRow("format of a column") << "单价.format='0.000'" << true << "0.000";
    }
    void modifyErrors()
    {
        QFETCH(QString, assignments);
        QFETCH(bool, applied);
        QFETCH(QString, shown);
        DataStore ds(QStringLiteral("dw_sale_manage"));
        QCOMPARE(ds.insertRow(0), 1L);
        // modify answers an empty text when it worked and a message when it did not, so an empty
        // answer has to go together with applied.
        QCOMPARE(ds.modify(assignments).isEmpty(), applied);
        QCOMPARE(ds.displayText(1, "单价"), shown);
    }

    // Every attribute modify writes reads back through describe as it was
    // written: the two go through one table.
    void writtenAttributesReadBack_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("answer");
        // The value is written as it stands in a modify text, with its quotes, and the answer as
        // describe gives it, without them. The target also serves as the name of the row, so each
        // target can appear once.
        const auto row = [](const char *definition, const char *target, const char *value, const char *answer) {
            QTest::newRow(target) << QString::fromUtf8(definition) << QString::fromUtf8(target)
                                  << QString::fromUtf8(value) << QString::fromUtf8(answer);
        };
        row("dw_sale_list", "dataview.table.select", "'select 1'", "select 1");
        row("dw_sale_list", "dataview.table.filter", "'数量 > 1'", "数量 > 1");
        row("dw_sale_list", "dataview.readonly", "yes", "yes");
        row("dw_sale_list", "dataview.color", "255", "255");
        row("dw_sale_list", "dataview.timer_interval", "500", "500");
        row("dw_sale_list", "dataview.detail.height", "99", "99");
        row("dw_sale_list", "dataview.summary.color", "255", "255");
        row("dw_sale_list", "单价.format", "'0.000'", "0.000");
        row("dw_sale_list", "单价.initial", "'5'", "5");
        row("dw_sale_list", "单价.tabsequence", "7", "7");
        row("dw_sale_list", "单价.edit.limit", "3", "3");
        row("dw_sale_list", "单价.ddlb.limit", "4", "4");
        row("dw_sale_list", "单价.validation", "'单价 > 0'", "单价 > 0");
        row("dw_sale_list", "单价.validationmsg", "'必须大于零'", "必须大于零");
        // The tilde followed by t is the escape for a tab inside a modify text; it is not a C++
        // escape, so the literal really contains the two characters and modify turns them into
        // one.
        row("dw_sale_list", "单价.values", "'a~tA/'", "a\tA/");
        row("dw_sale_list", "t_1.text", "'序号'", "序号");
        row("dw_sale_list", "t_1.x", "10", "10");
        row("dw_sale_list", "t_1.y", "11", "11");
        row("dw_sale_list", "t_1.width", "12", "12");
        row("dw_sale_list", "t_1.height", "13", "13");
        row("dw_sale_list", "t_1.visible", "0", "0");
        row("dw_sale_list", "t_1.color", "255", "255");
        row("dw_sale_list", "t_1.background.color", "255", "255");
        row("dw_sale_list", "t_1.tag", "'标记'", "标记");
        row("dw_sale_list", "compute_2.expression", "'单价 * 2'", "单价 * 2");
        row("dw_sale_list", "compute_2.format", "'0.0'", "0.0");
        row("d_cm_status_bar", "line_1.x1", "1", "1");
        row("d_cm_status_bar", "line_1.y1", "2", "2");
        row("d_cm_status_bar", "line_1.x2", "3", "3");
        row("d_cm_status_bar", "line_1.y2", "4", "4");
        row("d_cm_status_bar", "line_1.pen.width", "3", "3");
        row("d_cm_status_bar", "line_1.pen.color", "255", "255");
        row("d_cm_status_bar", "p_resize.filename", "'image\\X.GIF'", "image\\X.GIF");
        row("d_calendar", "r_1.pen.width", "2", "2");
        row("d_calendar", "r_1.brush.color", "255", "255");
    }
    void writtenAttributesReadBack()
    {
        QFETCH(QString, definition);
        QFETCH(QString, target);
        QFETCH(QString, value);
        QFETCH(QString, answer);
        DataStore ds(definition);
        QCOMPARE(ds.modify(target + QLatin1Char('=') + value), QString());
        QCOMPARE(ds.describe(target), answer);
    }

    // What describe reads but modify does not write is refused by name,
    // and stays as it was.
    void readOnlyAttributesAreRefused_data()
    {
        QTest::addColumn<QString>("target");
        for (const char *t : {"dataview.column.count", "dataview.processing", "dataview.table.updatetable",
                              "dataview.name", "单价.name", "单价.coltype", "单价.dbname", "单价.key",
                              "单价_t.type", "单价_t.band", "单价_t.alignment", "单价_t.border",
                              "单价_t.font.face", "单价_t.background.mode"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void readOnlyAttributesAreRefused()
    {
        QFETCH(QString, target);
        DataStore ds(QStringLiteral("dw_sale_manage"));
        const QString before = ds.describe(target);
        // Makes sure that describe knows the attribute. Otherwise a mistyped name in the list
        // would be refused as unknown and the test would prove nothing about read-only ones.
        QVERIFY(before != QStringLiteral("!"));
        const QString error = ds.modify(target + QStringLiteral("=1"));
        QVERIFY2(error.contains(target) && error.contains(QStringLiteral("只能读")), qPrintable(error));
        QCOMPARE(ds.describe(target), before);
    }

    // The filter dialog's grid: its operator list is replaced for the whole
    // grid, and its two drop-down children are filled by the dialog itself.
    void filterGridCodeTableAndChildren()
    {
        DataStore grid(QStringLiteral("d_filter"));
        QCOMPARE(grid.retrieve(), 0L); // no source: the grid stays empty
        QCOMPARE(grid.insertRow(0), 1L);
        QCOMPARE(grid.getItemString(1, "filter_eq"), text("等于"));
        const QString six = QString::fromUtf8("等于\t等于/大于\t大于/大于等于\t大于等于/小于\t小于/小于等于\t小于等于/不等于\t不等于");
        QCOMPARE(grid.modify(QStringLiteral("filter_eq.Values='") + six + QLatin1Char('\'')), QString());
        // The list went in without a slash after its last pair and comes out with one: describe
        // builds the text from the stored pairs and does not repeat what was written.
        QCOMPARE(grid.describe(QStringLiteral("filter_eq.values")), six + QLatin1Char('/'));
        QCOMPARE(grid.modify(QStringLiteral("filter_eq.values='a~tA/b~tB/'")), QString());
        QCOMPARE(grid.describe(QStringLiteral("filter_eq.values")), QStringLiteral("a\tA/b\tB/"));
        QCOMPARE(grid.describe(QStringLiteral("filter_eq.x filter_eq.edit.style")), QStringLiteral("613\nddlb"));

        DataStore *labels = grid.getChild("filter_colname");
        QVERIFY(labels);
        QCOMPARE(labels->dataObject(), QStringLiteral("dddw_filterlabelcol"));
        QCOMPARE(labels->rowCount(), 0L);
        // The child has no source to read from, so its rows are added by hand. The second pair has
        // a label that differs from its name, which shows that the lookup really happens.
        for (const auto &[name, label] : {std::pair{"销售人员", "销售人员"}, std::pair{"商品名称", "商品"}}) {
            const long r = labels->insertRow(0);
            QCOMPARE(labels->setItem(r, "col_name", Value(name)), 1);
            QCOMPARE(labels->setItem(r, "col_label", Value(label)), 1);
        }
        QCOMPARE(grid.setItem(1, "filter_colname", Value("商品名称")), 1);
        QCOMPARE(grid.displayText(1, "filter_colname"), QStringLiteral("商品"));
        QCOMPARE(labels->find(QStringLiteral("col_name = \"商品名称\""), 1, labels->rowCount()), 2L);
        QCOMPARE(labels->scrollToRow(2), 1);
        QCOMPARE(labels->getRow(), 2L);
        labels->reset();
        QCOMPARE(labels->rowCount(), 0L);
        // With the child emptied there is no label left for the value, so the grid shows the
        // stored name again. The text is looked up when it is asked for and not kept in the cell.
        QCOMPARE(grid.displayText(1, "filter_colname"), QStringLiteral("商品名称"));
    }

    void malformedTextsAreAnswered_data()
    {
        QTest::addColumn<QString>("input");
        for (const char *t : {"", " ", "=", ".", "a.", ".x", "a.=", "'", "\"", "x.y='", "#0.name", "#-1.name",
                              "#99999999999999999999.name", "dataview.", "dataview..height", "dataview.x.height",
                              "~", "单价.format=(((", "单价.format='~", "t_1.text='a' b", "a b c d"})
            QTest::newRow(t[0] ? t : "(empty)") << QString::fromUtf8(t);
    }
    // describe, modify, setFilter and find answer any text without failing.
    void malformedTextsAreAnswered()
    {
        QFETCH(QString, input);
        DataStore ds(QStringLiteral("dw_sale_list"));
        QCOMPARE(ds.insertRow(0), 1L);
        const QString before = ds.describe(QStringLiteral("单价.format t_1.text"));
        const QString answer = ds.describe(input);
        // Line breaks come only between several answers, and several answers need blanks in the
        // request. An answer of more than one line to a text without a blank would mean that the
        // answer itself broke in two.
        QVERIFY(!answer.contains(QLatin1Char('\n')) || input.contains(QLatin1Char(' ')));
        const QString error = ds.modify(input);
        // Some of these texts are valid for modify, so success is allowed. An error, however, must
        // leave both attributes as they were, even if part of the text could have been applied.
        if (!error.isEmpty())
            QCOMPARE(ds.describe(QStringLiteral("单价.format t_1.text")), before);
        ds.setFilter(input);
        ds.filter();
        // -1 stands for a condition that cannot be read, 0 for no match and 1 for the single row;
        // anything lower would not be an answer find gives.
        QVERIFY(ds.find(input, 1, 1) >= -1);
    }

    // --- notifications ------------------------------------------------------------

    void notificationsAreOnePerCall()
    {
        seedProducts();
        DataStore ds(QStringLiteral("dw_product_list"));
        ds.setTransObject(m_t.get());
        QSignalSpy reset(&ds, &DataStore::rowsReset);
        QSignalSpy item(&ds, &DataStore::itemChanged);
        QSignalSpy inserted(&ds, &DataStore::rowInserted);
        QSignalSpy deleted(&ds, &DataStore::rowDeleted);
        QSignalSpy current(&ds, &DataStore::currentRowChanged);
        QCOMPARE(ds.retrieve(), 5L);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(ds.setItem(3, "备注", Value("x")), 1);
        QCOMPARE(item.count(), 1);
        QCOMPARE(item.first().at(0).value<long>(), 3L);
        // The signal carries the row and the number of the column; 备注 is the sixth column of this
        // definition.
        QCOMPARE(item.first().at(1).toInt(), 6);
        QCOMPARE(ds.insertRow(2), 2L);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(ds.setRow(4), 1);
        QCOMPARE(current.last().at(0).value<long>(), 4L);
        QCOMPARE(ds.deleteRow(4), 1);
        QCOMPARE(deleted.count(), 1);
        // There are six rows after the insert, and the current row 4 is deleted. The row after it
        // moves up into its place, so the number of the current row stays 4.
        QCOMPARE(ds.getRow(), 4L);
    }
};

// Starts a QCoreApplication without any GUI, so the tests run on a machine without a display. The
// application object is also what processEvents in the test of the vanished record works with.
QTEST_GUILESS_MAIN(TestDataStore)
#include "test_datastore.moc"
