// SPDX-License-Identifier: MIT
// The connection of a transaction under faults: lock waits bounded per
// transaction and told to the wait handler; a connection made again after a
// failure that may pass, but never under work a transaction holds; a
// database file removed or replaced while it is open.
#include "PgCluster.h"
#include "TestDatabase.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/db/DataSource.h"
#include "runtime/db/Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

using velmora::test::Backend;
using velmora::test::TestDatabase;
using vr::Transaction;
using vr::Value;

namespace {

const QString kTake = QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 - ? WHERE 商品编码 = ?");
const QString kCount = QStringLiteral("SELECT count(*) FROM 库存信息");

bool seed(TestDatabase &db)
{
    return db.exec(QStringLiteral("INSERT INTO 库存信息 (商品编码, 商品数量) VALUES ('P1', 10), ('P2', 20)"));
}

// The count of rows as the connection reads it, or -1.
qint64 countOf(Transaction &t)
{
    QList<Value> into;
    if (t.selectInto(kCount, {}, &into, {vr::ColumnSpec::longInt()}) != 0 || into.isEmpty())
        return -1;
    return into.first().toLong().value_or(-1);
}

} // namespace

// Every test runs once on SQLite and once on PostgreSQL, but for a fault
// one of them cannot have.
class TestConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }

    void lockWaitsOfATransactionEndAtTheTimeoutInAll();
    void waitHandlerToldWhileAStatementWaits();
    void madeAgainAfterAFailureThatMayPass_data();
    void madeAgainAfterAFailureThatMayPass();
    void connectionThatCannotBeMadeAgainIsTriedAtEachStatement();
    void commitRefusedIntoARemovedOrReplacedFile_data();
    void commitRefusedIntoARemovedOrReplacedFile();
    void readerFollowsAReplacedFile();
};

void TestConnection::lockWaitsOfATransactionEndAtTheTimeoutInAll()
{
    // The other seats hold P1 and P2 in their open transactions. On
    // PostgreSQL the one holding P1 is done after a while: the first
    // statement gets its row then, the second waits only for what is left of
    // the time. On SQLite the first write waits for the whole database, and
    // a transaction that has written never waits again.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(seed(db));
    auto sqlca = db.connect();
    auto first = db.connect();
    QVERIFY(sqlca && first);
    QCOMPARE(first->execute(kTake, {1, QStringLiteral("P1")}), 0);
    std::unique_ptr<Transaction> second;
    std::thread done;
    const int held = vr::DataSource::kLockTimeoutMs / 2;
    if (!db.isSqlite()) {
        second = db.connect();
        QVERIFY(second);
        QCOMPARE(second->execute(kTake, {1, QStringLiteral("P2")}), 0);
        done = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(held));
            first->commit();
        });
    }
    const auto lockTimeoutsLogged = [&db] {
        if (db.isSqlite())
            return qsizetype(0);
        QFile log(velmora::test::PgCluster::instance().logPath());
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("canceling statement due to lock timeout")
                                             : qsizetype(-1);
    };
    const qsizetype loggedBefore = lockTimeoutsLogged();
    QElapsedTimer waited;
    waited.start();
    if (!db.isSqlite()) {
        QCOMPARE(sqlca->execute(kTake, {2, QStringLiteral("P1")}), 0);
        QVERIFY2(waited.elapsed() >= held - 100, qPrintable(QString::number(waited.elapsed())));
    }
    QCOMPARE(sqlca->execute(kTake, {2, QStringLiteral("P2")}), -1);
    const qint64 ms = waited.elapsed();
    if (done.joinable())
        done.join();
    // The transaction waits no less than its time in all (a load can only
    // make it longer). On PostgreSQL, whose server logs every wait that ran
    // out, a statement that meets a lock is tried once more for what is
    // left, never every short while: at most two waits logged a statement.
    QVERIFY2(ms >= vr::DataSource::kLockTimeoutMs - vr::DataSource::kLockTryMs - 100, qPrintable(QString::number(ms)));
    if (!db.isSqlite()) {
        const qsizetype logged = lockTimeoutsLogged() - loggedBefore;
        QVERIFY2(logged >= 1 && logged <= 4, qPrintable(QString::number(logged)));
    }
    QVERIFY(!sqlca->sqlerrtext().isEmpty());
    QCOMPARE(sqlca->rollback(), 0);
    if (second)
        QCOMPARE(second->rollback(), 0);
    else
        QCOMPARE(first->rollback(), 0);
}

void TestConnection::waitHandlerToldWhileAStatementWaits()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(seed(db));
    auto sqlca = db.connect();
    auto other = db.connect();
    QVERIFY(sqlca && other);
    QList<bool> told;
    const Transaction::WaitHandler previous = Transaction::setWaitHandler([&](bool waiting) { told << waiting; });

    // Nothing held: nothing waits.
    QCOMPARE(sqlca->execute(kTake, {1, QStringLiteral("P1")}), 0);
    QCOMPARE(sqlca->commit(), 0);
    QCOMPARE(told, QList<bool>{});

    // Held for a while: waiting, then done, and the write goes through.
    QCOMPARE(other->execute(kTake, {1, QStringLiteral("P1")}), 0);
    std::thread done([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(4 * vr::DataSource::kLockTryMs));
        other->commit();
    });
    const int rc = sqlca->execute(kTake, {1, QStringLiteral("P1")});
    done.join();
    Transaction::setWaitHandler(previous);
    QCOMPARE(rc, 0);
    QCOMPARE(told, (QList<bool>{true, false}));
    QCOMPARE(sqlca->commit(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 商品数量 FROM 库存信息 WHERE 商品编码 = 'P1'")), QStringLiteral("7"));
}

// A fault the connection meets, how it goes away, and the back end it is
// on (both when none is named).
struct MayPass {
    std::function<bool(TestDatabase &, Transaction &)> provoke;
    std::function<bool(TestDatabase &)> removeCause;
};
Q_DECLARE_METATYPE(MayPass)

void TestConnection::madeAgainAfterAFailureThatMayPass_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<MayPass>("fault");
    QTest::addColumn<QString>("failure"); // a pattern of the driver's text
    QTest::addColumn<QString>("told");    // what the user reads
    // The cause stays with the connection that met it (a read-only session,
    // a connection the server ended): a statement under the work held fails
    // again.
    QTest::addColumn<bool>("staysWithTheConnection");

    auto noCause = [](TestDatabase &) { return true; };
    // The connection cannot write (as one made while the file was read-only,
    // or to a server that refused writes); a connection made again can.
    QTest::newRow("read-only") << QString() << MayPass{[](TestDatabase &db, Transaction &t) {
        return t.execute(db.isSqlite() ? QStringLiteral("PRAGMA query_only = 1")
                                       : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")) == 0
            && t.commit() == 0;
    }, noCause} << "readonly|read-only" << vr::text::dbCauseReadOnly() << true;
    // Every page after the first damaged, then put back: the connection
    // keeps what it read of the damaged file.
    auto bytes = std::make_shared<QByteArray>();
    QTest::newRow("damaged file") << "SQLite" << MayPass{[bytes](TestDatabase &db, Transaction &t) {
        QFile file(db.databasePath());
        if (countOf(t) != 2 || !file.open(QIODevice::ReadWrite))
            return false;
        *bytes = file.readAll();
        return file.seek(4096) && file.write(QByteArray(bytes->size() - 4096, 'Z')) > 0;
    }, [bytes](TestDatabase &db) {
        QFile file(db.databasePath());
        return file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly) && file.write(*bytes) == bytes->size();
    }} << "malformed" << vr::text::dbCauseDamaged() << false;
    QTest::newRow("lost connection") << "PostgreSQL" << MayPass{[](TestDatabase &db, Transaction &t) { return db.endConnectionOf(t); }, noCause} << "connection"
                                     << vr::text::dbCauseConnectionLost() << true;
}

void TestConnection::madeAgainAfterAFailureThatMayPass()
{
    QFETCH(QString, on);
    QFETCH(MayPass, fault);
    QFETCH(QString, failure);
    QFETCH(QString, told);
    QFETCH(bool, staysWithTheConnection);
    if (on == QLatin1String("SQLite"))
        VELMORA_SQLITE_ONLY();
    if (on == QLatin1String("PostgreSQL") && TestDatabase::defaultBackend() == Backend::SQLite)
        QSKIP("PostgreSQL's own fault");
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(seed(db));
    // On SQLite the rows are in the file itself, not only in its log.
    if (db.isSqlite())
        QVERIFY(db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    QVERIFY(fault.provoke(db, *sqlca));

    const QString insert = QStringLiteral("INSERT INTO 库存信息 (商品编码) VALUES (?)");
    QCOMPARE(sqlca->execute(insert, {QStringLiteral("P3")}), -1);
    QCOMPARE(sqlca->sqlerrtext(), told);
    QVERIFY2(sqlca->lastError().detail().contains(QRegularExpression(failure)), qPrintable(sqlca->lastError().detail()));
    QVERIFY(fault.removeCause(db));
    // The failed statement's transaction is its owner's to end: the
    // connection is not made again under it.
    const int underWork = sqlca->execute(insert, {QStringLiteral("P4")});
    if (staysWithTheConnection)
        QCOMPARE(underWork, -1);
    sqlca->rollback();

    // Then the next statement makes it again first.
    QCOMPARE(sqlca->execute(insert, {QStringLiteral("P5")}), 0);
    QCOMPARE(sqlca->commit(), 0);
    QVERIFY(sqlca->isConnected());
    QCOMPARE(db.joined(QStringLiteral("SELECT 商品编码 FROM 库存信息 ORDER BY 商品编码")), QStringLiteral("P1,P2,P5"));
}

void TestConnection::connectionThatCannotBeMadeAgainIsTriedAtEachStatement()
{
    // A failure that may pass, then the connection cannot be made again: on
    // SQLite its data source names a file that is not there, on PostgreSQL
    // the server is down. The transaction stays Lost, connected in name;
    // every kind of statement tries again and fails with the reason, commit
    // fails, rollback has nothing to give up, nothing crashes and nothing is
    // created; once the cause is gone, the next statement works.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(seed(db));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    const QString elsewhere = db.dir() + QStringLiteral("/elsewhere.db");
    struct ServerBack {
        TestDatabase &db;
        bool stopped = false;
        ~ServerBack()
        {
            if (stopped)
                db.startServer();
        }
    } serverBack{db};
    if (db.isSqlite()) {
        QCOMPARE(sqlca->execute(QStringLiteral("PRAGMA query_only = 1")), 0);
        QCOMPARE(sqlca->commit(), 0);
        QVERIFY(db.writeDataSource(elsewhere));
    } else {
        QVERIFY(db.stopServer());
        serverBack.stopped = true;
    }
    QCOMPARE(sqlca->execute(kTake, {1, QStringLiteral("P1")}), -1);
    sqlca->rollback();

    const QString insert = QStringLiteral("INSERT INTO 库存信息 (商品编码, 商品数量) VALUES (?, ?)");
    const std::pair<const char *, std::function<bool(Transaction &)>> statements[] = {
        {"select", [](Transaction &t) { return countOf(t) == -1 && t.sqlcode() == -1; }},
        {"execute", [](Transaction &t) { return t.execute(kTake, {1, QStringLiteral("P1")}) == -1; }},
        {"insert answering its key",
         [&](Transaction &t) { return !t.insertReturningKey(insert, {QStringLiteral("P9"), 1}, QStringLiteral("编号")); }},
        {"cursor", [](Transaction &t) { return !t.open(kCount).isOpen() && t.sqlcode() == -1; }},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto &[what, statement] : statements) {
            QVERIFY2(statement(*sqlca), what);
            QCOMPARE(sqlca->sqlerrtext(), vr::text::dbConnectionLost());
            QCOMPARE(int(sqlca->state()), int(Transaction::State::Lost));
            QVERIFY(sqlca->isConnected());
            QCOMPARE(sqlca->commit(), -1);
            QCOMPARE(sqlca->sqlerrtext(), vr::text::dbConnectionLost());
            QCOMPARE(sqlca->rollback(), 0);
        }
    }
    QVERIFY(!QFile::exists(elsewhere));

    if (db.isSqlite()) {
        QVERIFY(db.writeDataSource());
    } else {
        QVERIFY(db.startServer());
        serverBack.stopped = false;
    }
    QCOMPARE(countOf(*sqlca), 2);
    QCOMPARE(int(sqlca->state()), int(Transaction::State::Connected));
    QCOMPARE(sqlca->execute(kTake, {1, QStringLiteral("P1")}), 0);
    QVERIFY(sqlca->insertReturningKey(insert, {QStringLiteral("P9"), 1}, QStringLiteral("编号")));
    QCOMPARE(sqlca->commit(), 0);
    QCOMPARE(db.query(QStringLiteral("SELECT 商品编码, 商品数量 FROM 库存信息 ORDER BY 商品编码")),
             (QList<QStringList>{{"P1", "9"}, {"P2", "20"}, {"P9", "1"}}));
    QCOMPARE(sqlca->disconnect(), 0);
    QVERIFY(!sqlca->isConnected());
    QCOMPARE(int(sqlca->state()), int(Transaction::State::Closed));
}

void TestConnection::commitRefusedIntoARemovedOrReplacedFile_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("removed") << false;
    QTest::newRow("replaced") << true;
}

void TestConnection::commitRefusedIntoARemovedOrReplacedFile()
{
    // A write went into the file the connection opened; then the path
    // named another file, or none. The commit would keep the write in a file
    // that is gone: it is refused, and the next transaction writes into the
    // file the path names (once there is one again).
    VELMORA_SQLITE_ONLY();
    QFETCH(bool, replaced);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(seed(db));
    QVERIFY(db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    const QString copy = db.dir() + QStringLiteral("/copy.db");
    QVERIFY(QFile::copy(db.databasePath(), copy));

    QCOMPARE(sqlca->execute(kTake, {1, QStringLiteral("P1")}), 0);
    if (replaced)
        QCOMPARE(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(db.databasePath()).constData()), 0);
    else
        QVERIFY(QFile::remove(db.databasePath()));
    QCOMPARE(sqlca->commit(), -1);
    QCOMPARE(sqlca->sqlerrtext(), vr::text::dbFileChanged());
    QCOMPARE(sqlca->rollback(), 0);

    if (!replaced) {
        // Nothing is connected, and nothing created, while the file is missing.
        QCOMPARE(sqlca->execute(kTake, {1, QStringLiteral("P1")}), -1);
        QCOMPARE(sqlca->sqlerrtext(), vr::text::dbFileMissing());
        sqlca->rollback();
        QVERIFY(!QFile::exists(db.databasePath()));
        QVERIFY(QFile::copy(copy, db.databasePath()));
    }
    QCOMPARE(sqlca->execute(kTake, {2, QStringLiteral("P1")}), 0);
    QCOMPARE(sqlca->commit(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 商品数量 FROM 库存信息 WHERE 商品编码 = 'P1'")), QStringLiteral("8"));
}

void TestConnection::readerFollowsAReplacedFile()
{
    // Replaced while the connection held no work: its next read is of the
    // file the path names now, and what it had written into its log (not
    // yet in its own file) never mixes into the new file.
    VELMORA_SQLITE_ONLY();
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(seed(db));
    QVERIFY(db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    const QString copy = db.dir() + QStringLiteral("/copy.db");
    QVERIFY(QFile::copy(db.databasePath(), copy));
    QCOMPARE(sqlca->execute(QStringLiteral("DELETE FROM 库存信息 WHERE 商品编码 = 'P2'")), 0);
    QCOMPARE(sqlca->execute(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 99")), 0);
    QCOMPARE(sqlca->commit(), 0);
    QCOMPARE(countOf(*sqlca), 1);

    QCOMPARE(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(db.databasePath()).constData()), 0);
    QCOMPARE(countOf(*sqlca), 2);
    QCOMPARE(db.joined(QStringLiteral("SELECT 商品数量 FROM 库存信息 ORDER BY 商品编码")), QStringLiteral("10,20"));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(sqlca->execute(kTake, {1, QStringLiteral("P1")}), 0);
    QCOMPARE(sqlca->commit(), 0);
    QCOMPARE(sqlca->disconnect(), 0);
    QCOMPARE(db.joined(QStringLiteral("SELECT 商品数量 FROM 库存信息 ORDER BY 商品编码")), QStringLiteral("9,20"));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
