// SPDX-License-Identifier: MIT
// Two seats on one database: sales of one product saved at the same time
// by two programs, each sale with its stock move in one transaction, as the
// sale window saves them (the sale through the data store, the stock by a
// relative UPDATE, one commit; on failure a rollback with the sale still
// pending).
#include "runtime/dataview/store/DataStore.h"
#include "runtime/db/Transaction.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

using velmora::test::TestDatabase;
using vr::DataStore;
using vr::Decimal;
using vr::Value;

namespace {

const char kSeatVariable[] = "VELMORA_SEAT_CONNECT";
const int kSalesPerSeat = 60;
const Decimal kQuantity(150, 2); // 1.50 a sale

// A new sale of P1 in `ds`, not yet saved; its row.
long addSale(DataStore &ds, const QString &seller)
{
    const long row = ds.insertRow(0);
    ds.setItem(row, "销售人员", Value(seller));
    ds.setItem(row, "商品名称", Value(QStringLiteral("P1")));
    ds.setItem(row, "单价", Value(Decimal(350, 2)));
    ds.setItem(row, "数量", Value(kQuantity));
    return row;
}

// Saves what `ds` holds pending and takes the quantity from the stock, in
// one transaction. On failure everything is rolled back and stays pending.
bool saveSale(DataStore &ds, vr::Transaction &t)
{
    bool saved = false;
    {
        vr::TransactionGuard guard(t);
        saved = ds.update(false) == 1
            && t.execute(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 - ? WHERE 商品编码 = ?"),
                         {kQuantity, QStringLiteral("P1")}) == 0
            && t.sqlnrows() == 1 && guard.commit() == 0;
    }
    if (saved)
        ds.resetUpdate();
    else
        ds.discardGeneratedKeys();
    return saved;
}

// The other program: kSalesPerSeat sales, each saved at once, a failed
// save tried again. Prints "saved N failed M"; exits 0 when all were saved.
int runSeat(const QString &dbParm, const QString &seller)
{
    DataStore::setErrorHandler([](const DataStore &, const vr::DataStoreError &) {});
    vr::Transaction t;
    t.dbParm = dbParm;
    if (t.connect() != 0)
        return 2;
    DataStore ds(QStringLiteral("dw_sale_manage"));
    ds.setTransObject(&t);
    if (ds.retrieve() < 0)
        return 3;
    int saved = 0;
    int failed = 0;
    for (int i = 0; i < kSalesPerSeat && failed < 50; ++i) {
        addSale(ds, seller);
        while (!saveSale(ds, t) && ++failed < 50) {
        }
        if (ds.modifiedCount() == 0)
            ++saved;
    }
    std::printf("saved %d failed %d\n", saved, failed);
    return saved == kSalesPerSeat ? 0 : 1;
}

} // namespace

// Runs once on SQLite and once on PostgreSQL.
class TestTwoSeats : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void initTestCase()
    {
        DataStore::setErrorHandler([this](const DataStore &, const vr::DataStoreError &e) { m_reports << e.text; });
    }
    void cleanupTestCase() { DataStore::setErrorHandler({}); }
    void init()
    {
        VELMORA_BACKEND_ROW();
        m_reports.clear();
    }

    void concurrentSalesAllMoveTheStock();
    void saveBlockedByTheOtherSeatFailsAndStaysPending();

private:
    QStringList m_reports;
};

void TestTwoSeats::concurrentSalesAllMoveTheStock()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('可乐', 'P1', 1000)")));
    QProcess seats[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSeatVariable), db.connectParm());
        seats[i].setProcessEnvironment(env);
        seats[i].start(QCoreApplication::applicationFilePath(), {QStringLiteral("S%1").arg(i + 1)});
    }
    for (QProcess &seat : seats) {
        QVERIFY(seat.waitForFinished(180000));
        const QByteArray said = seat.readAllStandardOutput();
        QVERIFY2(seat.exitStatus() == QProcess::NormalExit && seat.exitCode() == 0,
                 qPrintable(QString::fromUtf8(said + seat.readAllStandardError())));
        QVERIFY2(said.startsWith("saved " + QByteArray::number(kSalesPerSeat)), said.constData());
    }
    // Every sale is stored once, with its stock move; none half-written.
    const int sales = 2 * kSalesPerSeat;
    QCOMPARE(db.query(QStringLiteral("SELECT 销售人员, count(*), CAST(round(sum(数量) * 100) AS integer) FROM 销售信息 "
                                     "GROUP BY 销售人员 ORDER BY 销售人员")),
             (QList<QStringList>{{QStringLiteral("S1"), QString::number(kSalesPerSeat), QStringLiteral("9000")},
                                 {QStringLiteral("S2"), QString::number(kSalesPerSeat), QStringLiteral("9000")}}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT 编号) FROM 销售信息")), QString::number(sales));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 商品数量 FROM 库存信息 WHERE 商品编码 = 'P1'")), QStringLiteral("820"));
}

void TestTwoSeats::saveBlockedByTheOtherSeatFailsAndStaysPending()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('可乐', 'P1', 10)")));
    auto mine = db.connect();
    auto other = db.connect();
    QVERIFY(mine && other);
    DataStore ds(QStringLiteral("dw_sale_manage"));
    ds.setTransObject(mine.get());
    QCOMPARE(ds.retrieve(), 0L);
    const long row = addSale(ds, QStringLiteral("S1"));

    // The other seat's sale holds the stock row in its open transaction.
    QCOMPARE(other->execute(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 - ? WHERE 商品编码 = ?"),
                            {Decimal(100, 2), QStringLiteral("P1")}), 0);
    QVERIFY(!saveSale(ds, *mine));
    QCOMPARE(ds.rowStatus(row), vr::RowStatus::NewModified);
    QVERIFY(!ds.getItemString(row, "编号"));
    QCOMPARE(ds.getItemDecimal(row, "数量"), std::optional<Decimal>(kQuantity));
    QCOMPARE(other->commit(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 销售信息")), QStringLiteral("0"));

    // Tried again once the other seat is done: saved with its stock move.
    QVERIFY(saveSale(ds, *mine));
    QCOMPARE(ds.rowStatus(row), vr::RowStatus::NotModified);
    QCOMPARE(db.query(QStringLiteral("SELECT 销售人员, 数量 FROM 销售信息")),
             (QList<QStringList>{{QStringLiteral("S1"), QStringLiteral("1.5")}}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 商品数量 FROM 库存信息")), QStringLiteral("7.5"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (const QString connect = qEnvironmentVariable(kSeatVariable); !connect.isEmpty())
        return runSeat(connect, QCoreApplication::arguments().value(1));
    TestTwoSeats test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_two_seats.moc"
