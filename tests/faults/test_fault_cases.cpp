// SPDX-License-Identifier: MIT
// Faults of the database met through the real product window, on a
// database of its own, on both back ends where the fault exists on both:
// two seats on one row, a row deleted by another seat, the database file
// removed or replaced, a connection that was read-only, a lock held longer
// than the lock timeout, a damaged file, a lost connection. For each: the
// messages, the view's report, what the database holds, what stays
// pending, and that the next save after the cause is gone succeeds in the
// same run.
#include "records/RecordsFixture.h"
#include "records/w_produce_manage.h"
#include "runtime/RuntimeTexts.h"
#include "runtime/db/DataSource.h"
#include "support/TestSupport.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <thread>

using records::RecordEditor;
using records::test::Fixture;
using records::test::type;
using velmora::test::Backend;
using velmora::test::TestDatabase;
using velmora::test::answerAndClick;
using velmora::test::click;

namespace {

const QString kSaveQuestion = QStringLiteral("您确定要保存当前信息吗?");
const QStringList kFailed{kSaveQuestion, QStringLiteral("保存失败")};
const QStringList kSaved{kSaveQuestion, QStringLiteral("保存成功")};

bool onSqlite()
{
    return TestDatabase::defaultBackend() == Backend::SQLite;
}

// What a case keeps between its steps, and what it saw that the table
// cannot hold (empty when all was as it should be).
struct Steps {
    std::unique_ptr<vr::Transaction> otherSeat;
    QByteArray fileBytes;
    QString problem;
};

// One fault case: how a user meets the fault (the sheet opened on its rows,
// a change typed, the fault, 保存), how the cause goes away, and the back
// end it exists on.
struct Case {
    enum class On { Both, SQLite, PostgreSQL };
    On on = On::Both;
    std::function<RecordEditor *(Fixture &, vr::MessageBoxScript &, Steps &)> provoke;
    std::function<RecordEditor *(Fixture &, RecordEditor *, Steps &)> removeCause;
};

// Every product, one text per row: code, name, quantity. Empty when the
// database cannot be read (its file is gone or damaged).
QStringList products(Fixture &f)
{
    QStringList out;
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 商品编码, 商品名称, 商品数量 FROM 库存信息 ORDER BY 商品编码")))
        out << r.join(QLatin1Char(' '));
    return out;
}

// The product sheet open on the products P1 可乐 10 and P2 雪碧 20. On
// SQLite they are in the database file itself, not only in its write-ahead
// log, as in a file the program has used for a while.
w_produce_manage *openProducts(Fixture &f)
{
    if (!f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('可乐', 'P1', 10), ('雪碧', 'P2', 20)"))
        || (onSqlite() && !f.db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))))
        return nullptr;
    auto *w = f.openSheet<w_produce_manage>();
    return w && w->dw_1->rowCount() == 2 ? w : nullptr;
}

// 修改, then the quantity of the product `code` typed.
void typeQuantity(RecordEditor *w, const char *code, const QString &quantity)
{
    if (w->cb_3->isEnabled())
        click(w->cb_3);
    const long rows = w->dw_1->rowCount();
    w->dw_1->setRow(w->dw_1->store()->find(QStringLiteral("商品编码 = '%1'").arg(QLatin1String(code)), 1, rows));
    type(w->dw_1, QStringLiteral("商品数量"), quantity);
}

// 添加, then a new product P9 芬达 typed.
void newProduct(RecordEditor *w)
{
    click(w->cb_1);
    type(w->dw_1, QStringLiteral("商品编码"), QStringLiteral("P9"));
    type(w->dw_1, QStringLiteral("商品名称"), QStringLiteral("芬达"));
}

// The product sheet open, what `typing` types, the fault, then 保存 answered Yes.
RecordEditor *saveAfter(Fixture &f, vr::MessageBoxScript &script, const std::function<void(RecordEditor *)> &typing,
                        const std::function<bool(RecordEditor *)> &fault)
{
    auto *w = openProducts(f);
    if (!w)
        return nullptr;
    typing(w);
    if (!fault(w))
        return nullptr;
    answerAndClick(script, 1, w->cb_4);
    return w;
}

// Typing the quantity of P1.
std::function<void(RecordEditor *)> quantityOfP1(const QString &quantity = QStringLiteral("11"))
{
    return [quantity](RecordEditor *w) { typeQuantity(w, "P1", quantity); };
}

bool sqliteExec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The database file's bytes, kept to be put back; empty when it cannot be read.
QByteArray fileBytes(Fixture &f)
{
    QFile file(f.db.databasePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `bytes` as the database file: into the file there (`mode`
// ExistingOnly) or as a new file (NewOnly).
bool putFileBack(Fixture &f, const QByteArray &bytes, QIODevice::OpenModeFlag mode)
{
    QFile file(f.db.databasePath());
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly | mode) && file.write(bytes) == bytes.size();
}

QMap<QString, Case> cases()
{
    QMap<QString, Case> c;
    c[QStringLiteral("two seats on one row")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) {
            return saveAfter(f, script, quantityOfP1(QStringLiteral("12")), [&](RecordEditor *) {
                // The other seat, showing the same rows, saves P1 with 15 first.
                steps.otherSeat = f.db.connect();
                vr::DataStore other(QStringLiteral("dw_produce_manage"));
                other.setTransObject(steps.otherSeat.get());
                return steps.otherSeat && other.retrieve() == 2 && other.setItem(1, "商品数量", vr::Value(15)) == 1
                    && other.update() == 1 && steps.otherSeat->commit() == 0;
            });
        },
        [](Fixture &f, RecordEditor *w, Steps &) -> RecordEditor * {
            // The user reads the rows again (the sheet opened anew) and
            // decides for 12 after all.
            w->closeWindow();
            Fixture::settle();
            w = f.openSheet<w_produce_manage>();
            if (!w || w->dw_1->rowCount() != 2)
                return nullptr;
            typeQuantity(w, "P1", QStringLiteral("12"));
            return w;
        },
    };
    c[QStringLiteral("deleted row")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &) -> RecordEditor * {
            auto *w = openProducts(f);
            if (!w)
                return nullptr;
            typeQuantity(w, "P1", QStringLiteral("11"));
            typeQuantity(w, "P2", QStringLiteral("21"));
            f.db.exec(QStringLiteral("DELETE FROM 库存信息 WHERE 商品编码 = 'P1'"));
            answerAndClick(script, 1, w->cb_4);
            return w;
        },
        [](Fixture &, RecordEditor *w, Steps &) { return w; },
    };
    c[QStringLiteral("removed file")] = {
        Case::On::SQLite,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) {
            return saveAfter(f, script, newProduct, [&](RecordEditor *) {
                steps.fileBytes = fileBytes(f);
                return !steps.fileBytes.isEmpty() && QFile::remove(f.db.databasePath());
            });
        },
        // Put back from a copy: another file at the same path.
        [](Fixture &f, RecordEditor *w, Steps &steps) { return putFileBack(f, steps.fileBytes, QIODevice::NewOnly) ? w : nullptr; },
    };
    c[QStringLiteral("replaced file")] = {
        Case::On::SQLite,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) {
            // The file a backup restore or a sync tool puts in its place by
            // a rename, while the save is under way: when the insert's key
            // is written into the row.
            return saveAfter(f, script, newProduct, [&](RecordEditor *w) {
                const QString restored = f.db.dir() + QStringLiteral("/restored.db");
                if (!QFile::copy(f.db.databasePath(), restored)
                    || !sqliteExec(restored, "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('橙汁', 'P3', 30)"))
                    return false;
                const int keyColumn = w->dw_1->store()->columnNumber(QStringLiteral("编号"));
                steps.problem = QStringLiteral("the file was not replaced");
                QObject::connect(w->dw_1->store(), &vr::DataStore::itemChanged, w,
                                 [&f, &steps, restored, keyColumn](long, int column) {
                    if (column == keyColumn && QFile::exists(restored)
                        && ::rename(QFile::encodeName(restored).constData(),
                                    QFile::encodeName(f.db.databasePath()).constData()) == 0)
                        steps.problem.clear();
                });
                return true;
            });
        },
        [](Fixture &, RecordEditor *w, Steps &) { return w; },
    };
    c[QStringLiteral("read-only, then writable")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &) {
            return saveAfter(f, script, quantityOfP1(), [&](RecordEditor *) {
                // The connection cannot write, as one made while the file
                // was read-only or the server refused writes. On PostgreSQL
                // a connection made again cannot write either, until the
                // database is writable again.
                const bool sqlite = onSqlite();
                if (!sqlite)
                    f.db.exec(QStringLiteral("ALTER DATABASE \"%1\" SET default_transaction_read_only = on")
                                  .arg(f.db.databaseName()));
                const QString readOnly = sqlite ? QStringLiteral("PRAGMA query_only = 1")
                                                : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
                return sqlca->execute(readOnly) == 0 && sqlca->commit() == 0;
            });
        },
        [](Fixture &f, RecordEditor *w, Steps &) -> RecordEditor * {
            if (!onSqlite()
                && !f.db.exec(QStringLiteral("ALTER DATABASE \"%1\" RESET default_transaction_read_only").arg(f.db.databaseName())))
                return nullptr;
            return w;
        },
    };
    c[QStringLiteral("lock held longer than the timeout")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) -> RecordEditor * {
            auto *w = openProducts(f);
            if (!w)
                return nullptr;
            quantityOfP1()(w);
            // The other seat's open change of P1 holds its row (on SQLite
            // the whole database) until it commits.
            steps.otherSeat = f.db.connect();
            if (!steps.otherSeat
                || steps.otherSeat->execute(QStringLiteral("UPDATE 库存信息 SET 备注 = ? WHERE 商品编码 = ?"),
                                            {QStringLiteral("冰镇"), QStringLiteral("P1")}) != 0)
                return nullptr;
            // What the pointer shows a second into the wait (the window
            // waits in the statement and cannot be asked meanwhile).
            std::atomic<int> pointer{-1};
            std::thread look([&pointer] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                const QCursor *c = QGuiApplication::overrideCursor();
                pointer = c ? int(c->shape()) : int(Qt::ArrowCursor);
            });
            QElapsedTimer waited;
            waited.start();
            answerAndClick(script, 1, w->cb_4);
            const qint64 ms = waited.elapsed();
            look.join();
            if (ms < vr::DataSource::kLockTimeoutMs - 500 || ms > vr::DataSource::kLockTimeoutMs + 700)
                steps.problem += QStringLiteral("waited %1 ms; ").arg(ms);
            if (pointer != int(Qt::WaitCursor))
                steps.problem += QStringLiteral("pointer %1 while waiting; ").arg(int(pointer));
            if (QGuiApplication::overrideCursor())
                steps.problem += QStringLiteral("the busy pointer stayed; ");
            return w;
        },
        [](Fixture &, RecordEditor *w, Steps &steps) -> RecordEditor * {
            return steps.otherSeat->commit() == 0 ? w : nullptr;
        },
    };
    c[QStringLiteral("malformed, then repaired")] = {
        Case::On::SQLite,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) {
            // Every page after the first damaged: what the sheet has read
            // stays in the connection's cache, but the new row's index
            // entry needs a page it has not read.
            return saveAfter(f, script, newProduct, [&](RecordEditor *) {
                steps.fileBytes = fileBytes(f);
                const qsizetype page = 4096;
                if (steps.fileBytes.size() <= page)
                    return false;
                QByteArray damaged = steps.fileBytes;
                damaged.replace(page, damaged.size() - page, QByteArray(damaged.size() - page, 'Z'));
                return putFileBack(f, damaged, QIODevice::ExistingOnly);
            });
        },
        [](Fixture &f, RecordEditor *w, Steps &steps) {
            return putFileBack(f, steps.fileBytes, QIODevice::ExistingOnly) ? w : nullptr;
        },
    };
    c[QStringLiteral("lost connection")] = {
        Case::On::PostgreSQL,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &) {
            return saveAfter(f, script, quantityOfP1(), [&](RecordEditor *) { return f.db.endConnectionOf(*sqlca); });
        },
        // The server takes connections again at once.
        [](Fixture &, RecordEditor *w, Steps &) { return w; },
    };
    return c;
}

} // namespace

// Every case runs once on SQLite and once on PostgreSQL, but for a fault
// one of them cannot have (a file on SQLite, a connection that ends on
// PostgreSQL).
class TestFaultCases : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }

    void faultCases_data();
    void faultCases();
};

void TestFaultCases::faultCases_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("messages");      // the boxes the user answers
    QTest::addColumn<QString>("report");            // the view's report of the database, a pattern
    QTest::addColumn<QStringList>("heldAfterFault");
    QTest::addColumn<long>("shownRows");            // once the messages are over
    QTest::addColumn<long>("pendingRows");          // rows changed or new, and not written
    QTest::addColumn<QStringList>("heldAfterSave");

    const QStringList seeded{"P1 可乐 10", "P2 雪碧 20"};
    const QStringList withP1Saved{"P1 可乐 11", "P2 雪碧 20"};
    const QString changedElsewhere =
        QRegularExpression::escape(vr::text::storeRowChangedElsewhere(QStringLiteral("库存信息"), QStringLiteral("编号 = 1"),
                                                                      QStringLiteral("商品数量")));
    QTest::newRow("two seats on one row")
        << "two seats on one row" << kFailed << "^" + changedElsewhere + "$" << QStringList{"P1 可乐 15", "P2 雪碧 20"}
        << 2L << 1L << QStringList{"P1 可乐 12", "P2 雪碧 20"};
    QTest::newRow("deleted row")
        << "deleted row" << kFailed << "^" + vr::text::storeRowGone() + "$" << QStringList{"P2 雪碧 20"} << 1L << 1L
        << QStringList{"P2 雪碧 21"};
    QTest::newRow("removed file")
        << "removed file" << kFailed << "^" + vr::text::dbFileMissing() + "$" << QStringList{} << 3L
        << 1L << QStringList{"P1 可乐 10", "P2 雪碧 20", "P9 芬达 0"};
    QTest::newRow("replaced file")
        << "replaced file" << kFailed << "^" + vr::text::dbFileChanged() + "$"
        << QStringList{"P1 可乐 10", "P2 雪碧 20", "P3 橙汁 30"} << 3L << 1L
        << QStringList{"P1 可乐 10", "P2 雪碧 20", "P3 橙汁 30", "P9 芬达 0"};
    QTest::newRow("read-only, then writable")
        << "read-only, then writable" << kFailed << "readonly|read-only" << seeded << 2L << 1L << withP1Saved;
    QTest::newRow("lock held longer than the timeout")
        << "lock held longer than the timeout" << kFailed << "locked|lock timeout" << seeded << 2L << 1L << withP1Saved;
    QTest::newRow("malformed, then repaired")
        << "malformed, then repaired" << kFailed << "malformed" << QStringList{} << 3L << 1L
        << QStringList{"P1 可乐 10", "P2 雪碧 20", "P9 芬达 0"};
    QTest::newRow("lost connection")
        << "lost connection" << kFailed << "connection" << seeded << 2L << 1L << withP1Saved;
}

void TestFaultCases::faultCases()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, messages);
    QFETCH(QString, report);
    QFETCH(QStringList, heldAfterFault);
    QFETCH(long, shownRows);
    QFETCH(long, pendingRows);
    QFETCH(QStringList, heldAfterSave);
    const Case c = cases().value(fault);
    QVERIFY(c.provoke);
    if (c.on == Case::On::SQLite)
        VELMORA_SQLITE_ONLY();
    if (c.on == Case::On::PostgreSQL && onSqlite())
        QSKIP("PostgreSQL's own fault");

    Fixture f;
    QVERIFY(f.isReady());
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    Steps steps;

    RecordEditor *w = c.provoke(f, script, steps);
    QVERIFY(w);
    QVERIFY2(steps.problem.isEmpty(), qPrintable(steps.problem));
    QCOMPARE(script.texts(), messages);
    QCOMPARE(f.reports.size(), 1);
    QVERIFY2(f.reports.first().contains(QRegularExpression(report)), qPrintable(f.reports.first()));
    // What follows the messages has run.
    Fixture::settle();
    QCOMPARE(products(f), heldAfterFault);
    QCOMPARE(w->dw_1->rowCount(), shownRows);
    QCOMPARE(w->dw_1->store()->modifiedCount(), pendingRows);

    // The cause gone, the next save succeeds without a restart.
    w = c.removeCause(f, w, steps);
    QVERIFY(w);
    const qsizetype asked = script.texts().size();
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts().mid(asked), kSaved);
    QCOMPARE(f.reports.size(), 1);
    QCOMPARE(products(f), heldAfterSave);
    QCOMPARE(w->dw_1->store()->modifiedCount(), 0L);
    QCOMPARE(script.errors(), QStringList{});
}

QTEST_MAIN(TestFaultCases)
#include "test_fault_cases.moc"
