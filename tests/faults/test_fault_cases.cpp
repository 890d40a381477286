// SPDX-License-Identifier: MIT
// Faults met through the real windows (the product, staff and purchase
// sheets), on a database of their own, on both back ends where the fault
// exists on both. Of the database: two seats on one row, a row deleted by
// another seat, the database file removed or replaced, a connection that
// was read-only, a lock held longer than the lock timeout, a damaged file,
// a lost connection. Of the input: a value stored by other means that the
// program cannot hold (read by a list, read by a save), a text over its
// column's width (typed and pasted), a control character, a typed password
// that looks like a hash. For each, one table row and the same four checks:
// the messages (and the view's report), what the database holds, what
// stays pending, and that the next save after the cause is gone succeeds
// in the same run.
#include "records/RecordsFixture.h"
#include "records/w_employee_manage.h"
#include "records/w_produce_manage.h"
#include "runtime/RuntimeTexts.h"
#include "runtime/db/DataSource.h"
#include "runtime/security/PasswordHash.h"
#include "support/TestSupport.h"
#include "trade/TradeFixture.h"
#include "trade/w_purchase_manage.h"

#include <QApplication>
#include <QClipboard>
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

using forms::EditorWindow;
using records::test::Fixture;
using records::test::editorOf;
using records::test::type;
using velmora::test::Backend;
using velmora::test::TestDatabase;
using velmora::test::answerAndClick;
using velmora::test::click;

namespace {

const QString kRefused = QStringLiteral("输入的值不正确，请重新输入");
const QString kSaveQuestion = QStringLiteral("您确定要保存当前信息吗?");
const QStringList kFailed{kSaveQuestion, QStringLiteral("保存失败")};
const QStringList kSaved{kSaveQuestion, QStringLiteral("保存成功")};
// Looks like a hash; 44 characters, within the column's width.
const QString kHashLike = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
const QString kWide = QString::fromUcs4(U"\U00020000");
const QString kFiftyChars = QString(49, QChar(0x5b57)) + kWide;  // 50 characters, 51 UTF-16 units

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

// Every product, one text per row: code, name, quantity. Empty when the
// database cannot be read (its file is gone or damaged).
QStringList products(Fixture &f)
{
    QStringList out;
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 商品编码, 商品名称, 商品数量 FROM 库存信息 ORDER BY 商品编码")))
        out << r.join(QLatin1Char(' '));
    return out;
}

// Every staff member by number; a stored password reads as what it
// verifies, never as itself.
QStringList staff(Fixture &f)
{
    QStringList out;
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 人员编号, 登陆密码 FROM 人员信息 ORDER BY 人员编号"))) {
        const bool hashOfTyped = r[1] != kHashLike && vr::verifyPassword(r[1], kHashLike);
        out << r[0] + (hashOfTyped ? QStringLiteral(" hash of the typed text") : QLatin1Char(' ') + r[1]);
    }
    return out;
}

// Every purchase (product, quantity, cost), then every product.
QStringList purchasesAndProducts(Fixture &f)
{
    QStringList out;
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 商品名称, 数量, 花销 FROM 进货信息 ORDER BY 编号")))
        out << QStringLiteral("进货 ") + r.join(QLatin1Char(' '));
    return out + products(f);
}

// One fault case: how a user meets the fault (the sheet opened on its rows,
// what is typed, the fault, 保存), how the cause goes away, what the
// database holds, and the back end it exists on.
struct Case {
    enum class On { Both, SQLite, PostgreSQL };
    On on = On::Both;
    std::function<EditorWindow *(Fixture &, vr::MessageBoxScript &, Steps &)> provoke;
    std::function<EditorWindow *(Fixture &, EditorWindow *, Steps &)> removeCause;
    std::function<QStringList(Fixture &)> held = products;
};

void save(vr::MessageBoxScript &script, EditorWindow *w)
{
    answerAndClick(script, 1, w->button(EditorWindow::Role::Save));
}

// The product sheet open on the products P1 可乐 10 and P2 雪碧 20. On
// SQLite they are in the database file itself, not only in its write-ahead
// log, as in a file the program has used for a while.
EditorWindow *openProducts(Fixture &f)
{
    if (!f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('可乐', 'P1', 10), ('雪碧', 'P2', 20)"))
        || (onSqlite() && !f.db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))))
        return nullptr;
    auto *w = f.openSheet<w_produce_manage>();
    return w && w->dw_1->rowCount() == 2 ? w : nullptr;
}

// 修改, then the quantity of the product `code` typed.
void typeQuantity(EditorWindow *w, const char *code, const QString &quantity)
{
    if (vr::CommandButton *edit = w->button(EditorWindow::Role::Edit); edit->isEnabled())
        click(edit);
    const long rows = w->dw_1->rowCount();
    w->dw_1->setRow(w->dw_1->store()->find(QStringLiteral("商品编码 = '%1'").arg(QLatin1String(code)), 1, rows));
    type(w->dw_1, QStringLiteral("商品数量"), quantity);
}

// 添加, then a new product P9 芬达 typed.
void newProduct(EditorWindow *w)
{
    click(w->button(EditorWindow::Role::Add));
    type(w->dw_1, QStringLiteral("商品编码"), QStringLiteral("P9"));
    type(w->dw_1, QStringLiteral("商品名称"), QStringLiteral("芬达"));
}

// The product sheet open, what `typing` types, the fault, then 保存 answered Yes.
EditorWindow *saveAfter(Fixture &f, vr::MessageBoxScript &script, const std::function<void(EditorWindow *)> &typing,
                        const std::function<bool(EditorWindow *)> &fault)
{
    auto *w = openProducts(f);
    if (!w)
        return nullptr;
    typing(w);
    if (!fault(w))
        return nullptr;
    save(script, w);
    return w;
}

// Typing the quantity of P1.
std::function<void(EditorWindow *)> quantityOfP1(const QString &quantity = QStringLiteral("11"))
{
    return [quantity](EditorWindow *w) { typeQuantity(w, "P1", quantity); };
}

// The sheet read again (opened anew), as a user does after a change
// elsewhere; null unless it shows `rows` rows.
template <class W>
EditorWindow *reopened(Fixture &f, EditorWindow *w, long rows)
{
    w->closeWindow();
    Fixture::settle();
    EditorWindow *again = f.openSheet<W>();
    return again && again->dw_1->rowCount() == rows ? again : nullptr;
}

// Pasted over the text of a column of the current row.
void paste(vr::DataView *dw, const QString &columnName, const QString &text)
{
    QWidget *editor = editorOf(dw, columnName);
    QVERIFY(editor);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
}

// A new product row with its code typed, `name` given to 商品名称 by `give`,
// then 保存: the refusal of the name acknowledged, the question answered Yes.
EditorWindow *newProductRefused(Fixture &f, vr::MessageBoxScript &script, const QString &name,
                                void (*give)(vr::DataView *, const QString &, const QString &))
{
    auto *w = f.openSheet<w_produce_manage>();
    if (!w || w->dw_1->rowCount() != 1)
        return nullptr;
    type(w->dw_1, QStringLiteral("商品编码"), QStringLiteral("P9"));
    give(w->dw_1, QStringLiteral("商品名称"), name);
    script.answer(1);
    save(script, w);
    return w;
}

// The name mended in the editor that still holds the refused text.
EditorWindow *renamed(EditorWindow *w, const QString &name)
{
    type(w->dw_1, QStringLiteral("商品名称"), name);
    return w;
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
            return saveAfter(f, script, quantityOfP1(QStringLiteral("12")), [&](EditorWindow *) {
                // The other seat, showing the same rows, saves P1 with 15 first.
                steps.otherSeat = f.db.connect();
                vr::DataStore other(QStringLiteral("dw_produce_manage"));
                other.setTransObject(steps.otherSeat.get());
                return steps.otherSeat && other.retrieve() == 2 && other.setItem(1, "商品数量", vr::Value(15)) == 1
                    && other.update() == 1 && steps.otherSeat->commit() == 0;
            });
        },
        [](Fixture &f, EditorWindow *w, Steps &) -> EditorWindow * {
            // The user reads the rows again and decides for 12 after all.
            w = reopened<w_produce_manage>(f, w, 2);
            if (w)
                typeQuantity(w, "P1", QStringLiteral("12"));
            return w;
        },
    };
    c[QStringLiteral("deleted row")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &) -> EditorWindow * {
            auto *w = openProducts(f);
            if (!w)
                return nullptr;
            typeQuantity(w, "P1", QStringLiteral("11"));
            typeQuantity(w, "P2", QStringLiteral("21"));
            f.db.exec(QStringLiteral("DELETE FROM 库存信息 WHERE 商品编码 = 'P1'"));
            save(script, w);
            return w;
        },
        // Nothing is left to save: 修改, then 保存 says so.
        [](Fixture &, EditorWindow *w, Steps &) {
            click(w->button(EditorWindow::Role::Edit));
            return w;
        },
    };
    c[QStringLiteral("removed file")] = {
        Case::On::SQLite,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) {
            return saveAfter(f, script, newProduct, [&](EditorWindow *) {
                steps.fileBytes = fileBytes(f);
                return !steps.fileBytes.isEmpty() && QFile::remove(f.db.databasePath());
            });
        },
        // Put back from a copy: another file at the same path.
        [](Fixture &f, EditorWindow *w, Steps &steps) { return putFileBack(f, steps.fileBytes, QIODevice::NewOnly) ? w : nullptr; },
    };
    c[QStringLiteral("replaced file")] = {
        Case::On::SQLite,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) {
            // The file a backup restore or a sync tool puts in its place by
            // a rename, while the save is under way: when the insert's key
            // is written into the row.
            return saveAfter(f, script, newProduct, [&](EditorWindow *w) {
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
        [](Fixture &, EditorWindow *w, Steps &) { return w; },
    };
    c[QStringLiteral("read-only, then writable")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &) {
            return saveAfter(f, script, quantityOfP1(), [&](EditorWindow *) {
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
        [](Fixture &f, EditorWindow *w, Steps &) -> EditorWindow * {
            if (!onSqlite()
                && !f.db.exec(QStringLiteral("ALTER DATABASE \"%1\" RESET default_transaction_read_only").arg(f.db.databaseName())))
                return nullptr;
            return w;
        },
    };
    c[QStringLiteral("lock held longer than the timeout")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) -> EditorWindow * {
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
            save(script, w);
            const qint64 ms = waited.elapsed();
            look.join();
            // No less than the time to wait; a loaded machine only makes it longer.
            if (ms < vr::DataSource::kLockTimeoutMs - vr::DataSource::kLockTryMs - 100)
                steps.problem += QStringLiteral("waited %1 ms; ").arg(ms);
            if (pointer != int(Qt::WaitCursor))
                steps.problem += QStringLiteral("pointer %1 while waiting; ").arg(int(pointer));
            if (QGuiApplication::overrideCursor())
                steps.problem += QStringLiteral("the busy pointer stayed; ");
            return w;
        },
        [](Fixture &, EditorWindow *w, Steps &steps) -> EditorWindow * {
            return steps.otherSeat->commit() == 0 ? w : nullptr;
        },
    };
    c[QStringLiteral("malformed, then repaired")] = {
        Case::On::SQLite,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &steps) {
            // Every page after the first damaged: what the sheet has read
            // stays in the connection's cache, but the new row's index
            // entry needs a page it has not read.
            return saveAfter(f, script, newProduct, [&](EditorWindow *) {
                steps.fileBytes = fileBytes(f);
                const qsizetype page = 4096;
                if (steps.fileBytes.size() <= page)
                    return false;
                QByteArray damaged = steps.fileBytes;
                damaged.replace(page, damaged.size() - page, QByteArray(damaged.size() - page, 'Z'));
                return putFileBack(f, damaged, QIODevice::ExistingOnly);
            });
        },
        [](Fixture &f, EditorWindow *w, Steps &steps) {
            return putFileBack(f, steps.fileBytes, QIODevice::ExistingOnly) ? w : nullptr;
        },
    };
    c[QStringLiteral("lost connection")] = {
        Case::On::PostgreSQL,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &) {
            return saveAfter(f, script, quantityOfP1(), [&](EditorWindow *) { return f.db.endConnectionOf(*sqlca); });
        },
        // The server takes connections again at once.
        [](Fixture &, EditorWindow *w, Steps &) { return w; },
    };
    // A stored value the program cannot hold: the server refuses it in its
    // column, SQLite keeps it.
    c[QStringLiteral("value the program cannot hold, read by a list")] = {
        Case::On::SQLite,
        [](Fixture &f, vr::MessageBoxScript &, Steps &) -> EditorWindow * {
            if (!f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('可乐', 'P1', 10), ('雪碧', 'P2', 1e30)")))
                return nullptr;
            return f.openSheet<w_produce_manage>();
        },
        [](Fixture &f, EditorWindow *w, Steps &) -> EditorWindow * {
            f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 5 WHERE 商品编码 = 'P2'"));
            // The sheet reads its rows when it opens: open it again.
            w = reopened<w_produce_manage>(f, w, 2);
            if (!w)
                return nullptr;
            click(w->button(EditorWindow::Role::Edit));
            w->dw_1->setRow(2);
            type(w->dw_1, QStringLiteral("商品数量"), QStringLiteral("6"));
            return w;
        },
    };
    // The price a purchase's cost is computed from, changed by another
    // program after the sheet read its list of products: the save fails
    // rather than store a cost of nothing.
    c[QStringLiteral("value the program cannot hold, read by a save")] = {
        Case::On::SQLite,
        [](Fixture &f, vr::MessageBoxScript &script, Steps &) -> EditorWindow * {
            if (!f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES ('可乐', 'P1', 10, 2.5)")))
                return nullptr;
            auto *w = f.openSheet<w_purchase_manage>();
            if (!w || w->dw_1->rowCount() != 1)
                return nullptr;
            velmora::test::pick(w->dw_1, QStringLiteral("商品名称"), QStringLiteral("可乐"));
            type(w->dw_1, QStringLiteral("数量"), QStringLiteral("3"));
            if (!f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品进货价 = 'abc' WHERE 商品编码 = 'P1'")))
                return nullptr;
            save(script, w);
            return w;
        },
        [](Fixture &f, EditorWindow *w, Steps &) {
            return f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品进货价 = 2.5 WHERE 商品编码 = 'P1'")) ? w : nullptr;
        },
        purchasesAndProducts,
    };
    c[QStringLiteral("text over its width, typed")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &s, Steps &) { return newProductRefused(f, s, QString(51, QChar(0x5b57)), type); },
        [](Fixture &, EditorWindow *w, Steps &) { return renamed(w, kFiftyChars); },
    };
    c[QStringLiteral("text over its width, pasted")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &s, Steps &) { return newProductRefused(f, s, QString(40000, QLatin1Char('x')), paste); },
        [](Fixture &, EditorWindow *w, Steps &) { return renamed(w, kFiftyChars); },
    };
    c[QStringLiteral("control character")] = {
        Case::On::Both,
        [](Fixture &f, vr::MessageBoxScript &s, Steps &) {
            return newProductRefused(f, s, QStringLiteral("可") + QChar(0) + QStringLiteral("乐"), paste);
        },
        [](Fixture &, EditorWindow *w, Steps &) { return renamed(w, QStringLiteral("可乐")); },
    };
    c[QStringLiteral("typed hash-like password")] = {
        Case::On::Both,
        // The save of the row fails first: what stays pending is then the
        // hash the save made, which the next save must not hash again.
        [](Fixture &f, vr::MessageBoxScript &s, Steps &) -> EditorWindow * {
            if (!f.db.refuse(QStringLiteral("人员信息"), QStringLiteral("INSERT")))
                return nullptr;
            auto *w = f.openSheet<w_employee_manage>();
            if (!w || w->dw_1->rowCount() != 1)
                return nullptr;
            type(w->dw_1, QStringLiteral("人员编号"), QStringLiteral("E9"));
            type(w->dw_1, QStringLiteral("姓名"), QStringLiteral("王五"));
            type(w->dw_1, QStringLiteral("登陆密码"), kHashLike);
            save(s, w);
            return w;
        },
        [](Fixture &f, EditorWindow *w, Steps &) {
            return f.db.allow(QStringLiteral("人员信息"), QStringLiteral("INSERT")) ? w : nullptr;
        },
        staff,
    };
    return c;
}

} // namespace

// Every case runs once on SQLite and once on PostgreSQL, but for a fault
// one of them cannot have (a file or a value its column refuses on SQLite,
// a connection that ends on PostgreSQL).
class TestFaultCases : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }

    void faultCases_data();
    void faultCases();
    void faultThatStays_data();
    void faultThatStays();
};

void TestFaultCases::faultCases_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("messages");      // the boxes the user answers
    QTest::addColumn<QString>("report");            // the view's report of the database, a pattern ("" none)
    QTest::addColumn<QStringList>("heldAfterFault");
    QTest::addColumn<long>("shownRows");            // once the messages are over
    QTest::addColumn<long>("pendingRows");          // rows changed or new, and not written
    QTest::addColumn<QString>("pendingText");       // what the current cell shows, or its editor holds unaccepted
    QTest::addColumn<QStringList>("heldAfterSave");
    const auto row = [](const char *fault) -> QTestData & { return QTest::newRow(fault) << QString::fromUtf8(fault); };

    const QStringList seeded{"P1 可乐 10", "P2 雪碧 20"};
    const QStringList withP1Saved{"P1 可乐 11", "P2 雪碧 20"};
    const QString changedElsewhere =
        QRegularExpression::escape(vr::text::storeRowChangedElsewhere(QStringLiteral("库存信息"), QStringLiteral("编号 = 1"),
                                                                      QStringLiteral("商品数量")));
    row("two seats on one row") << kFailed << "^" + changedElsewhere + "$" << QStringList{"P1 可乐 15", "P2 雪碧 20"}
                                << 2L << 1L << "12.00" << QStringList{"P1 可乐 12", "P2 雪碧 20"};
    // The change of the gone record cannot be written, which the user is
    // told; the other change is saved with it.
    row("deleted row") << kSaved
                       << "^" + QRegularExpression::escape(vr::text::storeRecordGoneChangeNotSaved(
                                    QStringLiteral("库存信息"), QStringLiteral("编号 = 1")))
                              + "$"
                       << QStringList{"P2 雪碧 21"} << 1L << 0L << QString() << QStringList{"P2 雪碧 21"};
    row("removed file") << kFailed << "^" + vr::text::dbFileMissing() + "$" << QStringList{} << 3L
                        << 1L << "芬达" << QStringList{"P1 可乐 10", "P2 雪碧 20", "P9 芬达 0"};
    row("replaced file") << kFailed << "^" + vr::text::dbFileChanged() + "$"
                         << QStringList{"P1 可乐 10", "P2 雪碧 20", "P3 橙汁 30"} << 3L << 1L << "芬达"
                         << QStringList{"P1 可乐 10", "P2 雪碧 20", "P3 橙汁 30", "P9 芬达 0"};
    // What happened in the user's language, the database's own text beneath.
    const auto told = [](const QString &sentence, const char *detail) {
        return "^" + QRegularExpression::escape(sentence) + "\n(.|\n)*(" + QString::fromUtf8(detail) + ")";
    };
    row("read-only, then writable") << kFailed << told(vr::text::dbCauseReadOnly(), "readonly|read-only") << seeded
                                    << 2L << 1L << "11.00" << withP1Saved;
    row("lock held longer than the timeout") << kFailed << told(vr::text::dbCauseBusy(), "locked|lock timeout")
                                             << seeded << 2L << 1L << "11.00" << withP1Saved;
    row("malformed, then repaired") << kFailed << told(vr::text::dbCauseDamaged(), "malformed") << QStringList{} << 3L
                                    << 1L << "芬达" << QStringList{"P1 可乐 10", "P2 雪碧 20", "P9 芬达 0"};
    row("lost connection") << kFailed << told(vr::text::dbCauseConnectionLost(), "connection") << seeded << 2L << 1L
                           << "11.00" << withP1Saved;

    row("value the program cannot hold, read by a list")
        << QStringList{} << QRegularExpression::escape(QStringLiteral("列“商品数量”中有无法读取的值“1.0e+30”，数据没有读出"))
        << QStringList{"P1 可乐 10", "P2 雪碧 1.0e+30"} << 1L << 0L << QString()
        << QStringList{"P1 可乐 10", "P2 雪碧 6"};
    row("value the program cannot hold, read by a save")
        << kFailed << QString() << QStringList{"P1 可乐 10"} << 1L << 1L << "3.00"
        << QStringList{"进货 P1 3 7.5", "P1 可乐 13"};

    const QString name50 = QStringLiteral("P9 ") + kFiftyChars + QStringLiteral(" 0");
    const QStringList refusedName{kRefused, kSaveQuestion, QStringLiteral("商品名称不能为空")};
    row("text over its width, typed") << refusedName << QString() << QStringList{} << 1L << 1L
                                      << QString(51, QChar(0x5b57)) << QStringList{name50};
    row("text over its width, pasted") << refusedName << QString() << QStringList{} << 1L << 1L
                                       << QString(40000, QLatin1Char('x')) << QStringList{name50};
    row("control character") << refusedName << QString() << QStringList{} << 1L << 1L
                             << QStringLiteral("可") + QChar(0) + QStringLiteral("乐")
                             << QStringList{QStringLiteral("P9 可乐 0")};
    row("typed hash-like password") << kFailed << "locked" << QStringList{} << 1L << 1L << QString()
                                    << QStringList{QStringLiteral("E9 hash of the typed text")};
}

void TestFaultCases::faultCases()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, messages);
    QFETCH(QString, report);
    QFETCH(QStringList, heldAfterFault);
    QFETCH(long, shownRows);
    QFETCH(long, pendingRows);
    QFETCH(QString, pendingText);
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

    EditorWindow *w = c.provoke(f, script, steps);
    QVERIFY(w);
    QVERIFY2(steps.problem.isEmpty(), qPrintable(steps.problem));
    // What the user is told.
    QCOMPARE(script.texts(), messages);
    if (report.isEmpty()) {
        QCOMPARE(f.reports, QStringList{});
    } else {
        QCOMPARE(f.reports.size(), 1);
        QVERIFY2(f.reports.first().contains(QRegularExpression(report)), qPrintable(f.reports.first()));
    }
    // What follows the messages has run: what the database holds, and what
    // stays pending.
    Fixture::settle();
    QCOMPARE(c.held(f), heldAfterFault);
    QCOMPARE(w->dw_1->rowCount(), shownRows);
    QCOMPARE(w->dw_1->store()->modifiedCount(), pendingRows);
    QCOMPARE(w->dw_1->getText(), pendingText);

    // The cause gone, the next save succeeds without a restart.
    w = c.removeCause(f, w, steps);
    QVERIFY(w);
    const qsizetype asked = script.texts().size();
    const QStringList reported = f.reports;
    save(script, w);
    QCOMPARE(script.texts().mid(asked), kSaved);
    QCOMPARE(f.reports, reported);
    QCOMPARE(c.held(f), heldAfterSave);
    QCOMPARE(w->dw_1->store()->modifiedCount(), 0L);
    QCOMPARE(script.errors(), QStringList{});
}

// A fault that is still there at the second and third try and gone at the
// fourth, met through the sale sheet while a sale is entered, changed or
// deleted: every try fails with the view's report and "保存失败" (or
// "删除失败"), nothing is written, the stock stays what the purchases and
// sales make it, the change stays pending; the fourth try succeeds without
// a restart.
void TestFaultCases::faultThatStays_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("report"); // the view's report at each failed try, a pattern
    const std::pair<const char *, const char *> faults[] = {
        // The first try meets a lost connection, the next ones one that
        // cannot be made again.
        {"server stopped", "^(与数据库的连接已中断，这次操作没有完成|与数据库的连接已中断，重新连接没有成功)"},
        {"file removed", "^找不到数据库文件"},
        {"file read-only", "^数据库现在只能读取，不能写入(.|\n)*readonly"},
    };
    for (const auto &[fault, report] : faults)
        for (const char *change : {"insert", "update", "delete"})
            QTest::addRow("%s, %s", fault, change) << QString::fromUtf8(fault) << QString::fromUtf8(change)
                                                   << QString::fromUtf8(report);
}

void TestFaultCases::faultThatStays()
{
    QFETCH(QString, fault);
    QFETCH(QString, change);
    QFETCH(QString, report);
    if (fault == QLatin1String("server stopped") && onSqlite())
        QSKIP("PostgreSQL's own fault");
    if (fault != QLatin1String("server stopped"))
        VELMORA_SQLITE_ONLY();
    using namespace trade::test;

    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    const QMap<QString, vr::Decimal> start = stockOf(f);
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) "
                                     "VALUES ('S1', 'P2', 2.5, 3, '2026-12-01')")));
    QVERIFY(f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 - 3 WHERE 商品编码 = 'P2'")));
    if (onSqlite())
        QVERIFY(f.db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    trade::TradeEditor *w = openEditor(f, QStringLiteral("w_sale_manage"));
    QVERIFY(w && w->dw_1->rowCount() == 1);

    const bool deleting = change == QLatin1String("delete");
    if (change == QLatin1String("insert")) {
        click(w->cb_1);
        velmora::test::pick(w->dw_1, QStringLiteral("销售人员"), QStringLiteral("张三"));
        velmora::test::pick(w->dw_1, QStringLiteral("商品名称"), QStringLiteral("本子"));
        type(w->dw_1, QStringLiteral("单价"), QStringLiteral("6.5"));
        type(w->dw_1, QStringLiteral("数量"), QStringLiteral("2"));
    } else if (change == QLatin1String("update")) {
        w->dw_1->setRow(1);
        type(w->dw_1, QStringLiteral("数量"), QStringLiteral("5"));
    }
    const QStringList before = databaseRows(f);

    // The fault, and how it goes away.
    struct ServerBack {
        Fixture &f;
        bool stopped = false;
        ~ServerBack()
        {
            if (stopped)
                f.db.startServer();
        }
    } serverBack{f};
    QByteArray bytes;
    const auto setWriteVersion = [&f](char version) {
        // The file format's write version: above 2, SQLite opens the
        // database read-only for every connection, whoever runs it.
        QFile file(f.db.databasePath());
        return file.open(QIODevice::ReadWrite) && file.seek(18) && file.write(&version, 1) == 1;
    };
    if (fault == QLatin1String("server stopped")) {
        QVERIFY(f.db.stopServer());
        serverBack.stopped = true;
    } else if (fault == QLatin1String("file removed")) {
        bytes = fileBytes(f);
        QVERIFY(!bytes.isEmpty() && QFile::remove(f.db.databasePath()));
    } else {
        // The connection was made while the file was read-only; so will
        // the one made again be.
        QCOMPARE(sqlca->execute(QStringLiteral("PRAGMA query_only = 1")), 0);
        QCOMPARE(sqlca->commit(), 0);
        QVERIFY(setWriteVersion(3));
    }

    const QString question = deleting ? QStringLiteral("您确定要删除当前销售信息吗?") : kSaveQuestion;
    const auto act = [&] {
        if (deleting) {
            w->dw_1->setRow(1);
            answerAndClick(script, 1, w->cb_2);
        } else {
            save(script, w);
        }
        Fixture::settle();
    };
    const auto stockHolds = [&] {
        const QMap<QString, vr::Decimal> now = stockOf(f);
        return now.isEmpty() || now == expectedStock(f, start);
    };
    const long pending = deleting ? 0L : 1L;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const qsizetype asked = script.texts().size();
        const qsizetype reported = f.reports.size();
        act();
        QCOMPARE(script.texts().mid(asked),
                 (QStringList{question, deleting ? QStringLiteral("删除失败") : QStringLiteral("保存失败")}));
        QCOMPARE(f.reports.size(), reported + 1);
        QVERIFY2(f.reports.last().contains(QRegularExpression(report)), qPrintable(f.reports.last()));
        if (fault == QLatin1String("file read-only"))
            QCOMPARE(databaseRows(f), before);
        QVERIFY2(stockHolds(), qPrintable(describe(stockOf(f))));
        QCOMPARE(w->dw_1->rowCount(), change == QLatin1String("insert") ? 2L : 1L);
        QCOMPARE(w->dw_1->store()->modifiedCount(), pending);
        QCOMPARE(w->dw_1->store()->deletedCount(), 0L);
    }

    if (fault == QLatin1String("server stopped")) {
        QVERIFY(f.db.startServer());
        serverBack.stopped = false;
    } else if (fault == QLatin1String("file removed")) {
        QVERIFY(putFileBack(f, bytes, QIODevice::NewOnly));
    } else {
        QVERIFY(setWriteVersion(2));
    }
    QCOMPARE(databaseRows(f), before);
    const qsizetype asked = script.texts().size();
    const QStringList reported = f.reports;
    act();
    QCOMPARE(script.texts().mid(asked),
             (QStringList{question, deleting ? QStringLiteral("删除成功") : QStringLiteral("保存成功")}));
    QCOMPARE(f.reports, reported);
    QVERIFY2(stockHolds(), qPrintable(describe(stockOf(f))));
    QCOMPARE(w->dw_1->store()->modifiedCount(), 0L);
    const QString sales = QStringLiteral("SELECT 销售人员, 商品名称, 单价, 数量 FROM 销售信息 ORDER BY 编号");
    const QString stock = QStringLiteral("SELECT 商品数量 FROM 库存信息 WHERE 商品编码 = ?");
    if (change == QLatin1String("insert")) {
        QCOMPARE(f.db.query(sales), (QList<QStringList>{{"S1", "P2", "2.5", "3"}, {"S1", "P4", "6.5", "2"}}));
        QCOMPARE(f.db.scalar(stock, {QStringLiteral("P4")}), QStringLiteral("18"));
    } else if (change == QLatin1String("update")) {
        QCOMPARE(f.db.query(sales), (QList<QStringList>{{"S1", "P2", "2.5", "5"}}));
        QCOMPARE(f.db.scalar(stock, {QStringLiteral("P2")}), QStringLiteral("5"));
    } else {
        QCOMPARE(f.db.query(sales), QList<QStringList>{});
        QCOMPARE(f.db.scalar(stock, {QStringLiteral("P2")}), QStringLiteral("10"));
    }
    QCOMPARE(script.errors(), QStringList{});
}

QTEST_MAIN(TestFaultCases)
#include "test_fault_cases.moc"
