// SPDX-License-Identifier: MIT
#include "TestDatabase.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/db/DataSource.h"
#include "runtime/db/SqlDialect.h"
#include "runtime/db/Transaction.h"
#include "runtime/security/PasswordHash.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTest>

#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>

using velmora::test::Backend;
using velmora::test::TestDatabase;
using vr::ColumnSpec;
using vr::Decimal;
using vr::Transaction;
using vr::Value;

namespace QTest {
// QCOMPARE calls this to print a value when a comparison fails. Qt Test frees the returned text
// with delete[], so it has to be a heap copy from qstrdup. The specialization must stand before
// the first QCOMPARE of the type.
template <> char *toString(const Value &v) { return qstrdup(v.debugText().toUtf8().constData()); }
// The std::string is a temporary that lives until the end of the full expression, long enough for
// qstrdup to copy its characters.
template <> char *toString(const Decimal &d) { return qstrdup(d.toStdString().c_str()); }
}

namespace {

// Turns a literal into a decimal, for short expected values. The text must be a valid number,
// since the parsed result is dereferenced at once.
Decimal dec(const char *text)
{
    return *Decimal::parse(std::string_view(text));
}

// The keys of each section of an ini file, in file order.
QList<QPair<QString, QString>> iniEntries(const QString &path)
{
    // Read independently of vr::DataSource, so that the tests check the file itself. A file that
    // cannot be opened gives an empty list, which then fails the comparison with the expected
    // entries.
    QList<QPair<QString, QString>> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QString section;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // A section header becomes an entry of its own with an empty value, so comparing the lists
        // also checks the order of the sections. The null QString stored for it compares equal to
        // the "" of an expected list.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            out.append({section, QString()});
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0) {
            // The line is split at its first '=' and both sides are trimmed: "PWD = kwt" in
            // section Appdata gives "Appdata/PWD" with "kwt", the same as "PWD=kwt". A line that
            // starts with '=' has no key and is skipped.
            out.append({section + u'/' + line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
        }
    }
    return out;
}

// Points ODBCINI at `path` while it lives.
class OdbcIniOverride {
public:
    // The old value is saved in the initializer list, before the body overwrites the variable.
    explicit OdbcIniOverride(const QString &path)
        : m_saved(qgetenv("ODBCINI"))
    {
        qputenv("ODBCINI", QFile::encodeName(path));
    }
    // An empty saved value is treated as "was not set", because qgetenv returns an empty array for
    // a variable that does not exist; the variable is then removed instead of being set to
    // nothing.
    ~OdbcIniOverride()
    {
        if (m_saved.isEmpty())
            qunsetenv("ODBCINI");
        else
            qputenv("ODBCINI", m_saved);
    }
    // Not copyable: the destructor of a copy would put the old value back while the first object
    // is still in use.
    OdbcIniOverride(const OdbcIniOverride &) = delete;
    OdbcIniOverride &operator=(const OdbcIniOverride &) = delete;

private:
    QByteArray m_saved;
};

// The staff members A001 张三 (管理员) and A002 李四 (销售员).
void addTwoStaff(TestDatabase &db)
{
    // Tests rely on these two rows: A001 is the key a second insert collides with, and a select
    // that matches both rows is the case of more than one row.
    db.addStaff(QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    db.addStaff(QStringLiteral("A002"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("销售员"));
}

// The messages logged while it lives, with their levels and categories.
class LogCapture {
public:
    // The category is kept beside the text so that a test can pick the messages of "velmora.db"
    // from whatever else was logged.
    struct Entry {
        QtMsgType type;
        QString category;
        QString text;
    };

    // Start a capture after the set-up whose messages should not count: the list is emptied here
    // and fills from this point on.
    LogCapture()
    {
        s_entries.clear();
        // Qt takes a plain function pointer as handler, so the lambda can capture nothing and
        // writes to the static list. It does not pass messages on to the previous handler, so they
        // are not printed while the capture lives.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            s_entries.append({type, QString::fromLatin1(context.category), text});
        });
    }
    // The handler goes back to the previous one; the collected entries stay in the static list
    // until the next capture clears them.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QList<Entry> &entries() const { return s_entries; }
    QString all() const
    {
        // One text of every message, whatever its level or category, so that a single search shows
        // whether a secret appears anywhere in the log.
        QStringList lines;
        for (const Entry &e : s_entries)
            lines << e.text;
        return lines.join(u'\n');
    }

private:
    // Shared by all objects of the class because the handler has no object to write to. Two
    // captures at once would mix their entries, so a test holds one at a time.
    static inline QList<Entry> s_entries;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Lets a ColumnSpec travel through a Qt Test data table (addColumn and QFETCH). The macro has to
// be used at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(vr::ColumnSpec)

// Every test runs once on SQLite and once on PostgreSQL; SQLite's own
// behaviour (its file, its journal, its typing) is tested on SQLite only.
class TestDb : public QObject {
    Q_OBJECT
private slots:
    // Rows added in initTestCase_data are global data: Qt runs every test slot once for each of
    // them, and a slot with its own table once for each pair of a global row and an own row.
    void initTestCase_data() { velmora::test::addBackendRows(); }
    // Qt calls init before each test function and each data row, so the back end of the row is
    // settled before the test builds its TestDatabase.
    void init() { VELMORA_BACKEND_ROW(); }

    // A slot ending in _data fills the table for the slot with the same name without that ending.
    // Qt pairs them by name, so renaming one means renaming both.
    void connectStringOfConnectionParameters_data();
    void connectStringOfConnectionParameters();
    void connectsThroughTheDataSource();
    void connectFailsForAMissingFileAndCreatesNothing();
    void disconnectWithoutConnectionIsHarmless();
    void singletonSelectResultCodes_data();
    void singletonSelectResultCodes();
    void singletonSelectRefusesACellItsTypeCannotHold_data();
    void singletonSelectRefusesACellItsTypeCannotHold();
    void singletonSelectRefusesAStoredCellTypedByTheDriver();
    void errorKeepsTheProgramsMessageApart_data();
    void errorKeepsTheProgramsMessageApart();
    void failureIsToldByItsCause_data();
    void failureIsToldByItsCause();
    void failureIsLoggedWithoutBoundValues_data();
    void failureIsLoggedWithoutBoundValues();
    void failedConnectLogsNoPassword();
    void commitIsSeenFromASecondConnection();
    void rollbackUndoesTheOpenTransaction();
    void guardRollsBackAFailedCommit_data();
    void guardRollsBackAFailedCommit();
    void statementHookSeesAndRefusesStatements();
    void boundTextsArriveByteForByte_data();
    void boundTextsArriveByteForByte();
    void decimalsRoundTripExactly_data();
    void decimalsRoundTripExactly();
    void decimalArithmeticInSqlStaysExact();
    void datesAreStoredAsIsoText();
    void defaultDateIsToday();
    void defaultDateIsTheSeatsLocalDate_data();
    void defaultDateIsTheSeatsLocalDate();
    void nullsBindAndReadBack();
    void executeReportsRowsAffected();
    void generatedKeyIsReadBack();
    void insertAnswersItsKey();
    void yearMonthEscapesAreRewritten_data();
    void yearMonthEscapesAreRewritten();
    void yearMonthEscapesRun();
    void cursorFetchesInBlocks();
    void cursorReadsLongTextsInFull();
    void cursorTypesFromTheDriver();
    void secondConnectionWritesDuringAnOpenRead();
    void readerSeesOtherCommitsAndCanWrite();
    void writeWaitsForABrieflyHeldLock();
    void lockWaitEndsAfterTheTimeout();
    void dataSourceWrittenInOrderAndOverwritten();
    void dataSourceFileIsPrivate();
    void credentialsUnderTheDriversKeys_data();
    void credentialsUnderTheDriversKeys();
    void postgreSqlReadsOnlyItsOwnCredentialKeys();
};

void TestDb::connectStringOfConnectionParameters_data()
{
    // QFETCH looks a column up by the name given here and checks its type; both must match the
    // variable in the test function.
    QTest::addColumn<QString>("dbParm");
    QTest::addColumn<QString>("connectString");
    QTest::newRow("system's own") << "ConnectString='DSN=Appdata'" << "DSN=Appdata";
    QTest::newRow("with user and password") << "ConnectString='DSN=Shop;UID=dba;PWD=kwt'"
                                            << "DSN=Shop;UID=dba;PWD=kwt";
    // Inside the quotes a doubled quote stands for one, as in SQL: it''s gives it's, and the value
    // does not end at the first of the two.
    QTest::newRow("doubled quote inside") << "ConnectString='DSN=A;PWD=it''s'" << "DSN=A;PWD=it's";
    // The parameter is found among others separated by commas, with blanks allowed around its '='.
    QTest::newRow("further parameters") << "DisableBind=1, ConnectString = 'DSN=Appdata', X='y'" << "DSN=Appdata";
    // The parameter's name is matched without regard to letter case, and what is inside the quotes
    // comes back as written, braces and lower case included.
    QTest::newRow("letter case and braces") << "connectstring='dsn={My Data}'" << "dsn={My Data}";
    QTest::newRow("no connect string") << "DisableBind=1" << "";
    // Without a closing quote the result is empty, not the rest of the text, so a damaged setting
    // does not yield half a connect string.
    QTest::newRow("unclosed quote") << "ConnectString='DSN=Appdata" << "";
}

void TestDb::connectStringOfConnectionParameters()
{
    QFETCH(QString, dbParm);
    QFETCH(QString, connectString);
    // A static function on a text: no connection and no TestDatabase are needed for these rows.
    QCOMPARE(Transaction::connectStringOf(dbParm), connectString);
}

void TestDb::connectsThroughTheDataSource()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // Filled in by hand, as a program would do it, instead of through db.connect() as in most
    // other tests.
    Transaction sqlca;
    sqlca.dbms = QStringLiteral("ODBC");
    sqlca.autoCommit = false;
    sqlca.dbParm = db.connectParm();
    QCOMPARE(sqlca.connect(), 0);
    QVERIFY(sqlca.isConnected());
    // The dialect follows from what the connection reached; nothing in the settings above names
    // the product.
    QCOMPARE(sqlca.dialect().product(),
             db.isSqlite() ? vr::SqlDialect::Product::SQLite : vr::SqlDialect::Product::PostgreSQL);
    QCOMPARE(sqlca.connect(), -1); // already connected
    QCOMPARE(sqlca.disconnect(), 0);
    QVERIFY(!sqlca.isConnected());
}

void TestDb::connectFailsForAMissingFileAndCreatesNothing()
{
    VELMORA_SQLITE_ONLY();
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // SQLite itself creates a database file on opening when none is there. A mistyped path would
    // then look like an empty shop, so the connect has to fail and the last check looks for a file
    // left behind.
    const QString missing = db.dir() + QStringLiteral("/missing.db");
    QVERIFY(db.writeDataSource(missing));
    Transaction sqlca;
    sqlca.dbParm = QStringLiteral("ConnectString='DSN=Appdata'");
    QVERIFY(sqlca.connect() < 0);
    QVERIFY(!sqlca.isConnected());
    QVERIFY(!sqlca.sqlerrtext().isEmpty());
    QVERIFY(!QFileInfo::exists(missing));

    // Two further ways to have nothing to connect to: a data source that no ini file describes,
    // and no connection parameters at all.
    Transaction unknown;
    unknown.dbParm = QStringLiteral("ConnectString='DSN=NoSuchSource'");
    QVERIFY(unknown.connect() < 0);

    Transaction noParm;
    QVERIFY(noParm.connect() < 0);
}

void TestDb::disconnectWithoutConnectionIsHarmless()
{
    Transaction sqlca;
    // Disconnecting is a success when there is nothing to end, also twice in a row, while commit
    // and execute need a connection and answer with a negative code.
    QCOMPARE(sqlca.disconnect(), 0);
    QCOMPARE(sqlca.disconnect(), 0);
    QVERIFY(sqlca.commit() < 0);
    QVERIFY(sqlca.execute(QStringLiteral("select 1")) < 0);
}

void TestDb::singletonSelectResultCodes_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("sqlcode");
    QTest::addColumn<QString>("name");
    // The number is used in a LIKE: "A001" has no wildcard and matches one row, "Z999" matches
    // none and gives 100, SQL's code for no data, and "%" matches both staff members and gives -1.
    QTest::newRow("one row") << "A001" << 0 << "张三";
    QTest::newRow("no row") << "Z999" << 100 << "before";
    QTest::newRow("more than one row") << "%" << -1 << "before";
}

void TestDb::singletonSelectResultCodes()
{
    QFETCH(QString, number);
    QFETCH(int, sqlcode);
    QFETCH(QString, name);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    addTwoStaff(db);
    auto sqlca = db.connect();
    QVERIFY2(sqlca, qPrintable(db.errorText()));
    // Both targets start with a recognizable text, so that the test can tell "left as it was" from
    // "set to null". Only the row that finds exactly one record may replace it.
    QList<Value> into{Value(QStringLiteral("before")), Value(QStringLiteral("before"))};
    const int rc = sqlca->selectInto(QStringLiteral("select 姓名, 权限 from 人员信息 where 人员编号 like ?"),
                                     {number}, &into);
    QCOMPARE(rc, sqlcode);
    QCOMPARE(sqlca->sqlcode(), sqlcode);
    QCOMPARE(into.first(), Value(name));
    // Finding no row is a result and not an error: code 100 leaves the error text empty, and a
    // negative code fills it.
    if (sqlcode < 0)
        QVERIFY(!sqlca->sqlerrtext().isEmpty());
    else
        QVERIFY(sqlca->sqlerrtext().isEmpty());

    // An error from the database itself. Unlike the refusal of a second row, it carries an
    // SQLSTATE from the driver.
    QVERIFY(sqlca->selectInto(QStringLiteral("select no_such_column from 人员信息"), {}, &into) < 0);
    QVERIFY(!sqlca->sqlerrtext().isEmpty());
    QVERIFY(!sqlca->lastError().sqlState().isEmpty());
}

// A cell is read through the one text conversion whatever its type: what
// is no value of the type fails the select, naming the column, instead of
// reading as null (or, for a whole number the driver would convert, as 0 or
// as the digits before the exponent).
void TestDb::singletonSelectRefusesACellItsTypeCannotHold_data()
{
    // A row gives the cell as the text the database returns and the type it is read as. Either
    // `read` holds the expected value and `message` is empty, or `read` is null and `message` is
    // the whole error text.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<ColumnSpec>("spec");
    QTest::addColumn<Value>("read");        // null where the select fails
    QTest::addColumn<QString>("message");   // "" where it succeeds
    // The messages name the column 值 because the select in the test gives its one column that
    // alias.
    const QString notANumber = QStringLiteral("列“值”中的值不是有效的数字，数据没有读出");
    const QString notWhole = QStringLiteral("列“值”中的值不是有效的整数，数据没有读出");
    // The spec asks for two places, but a cell with three keeps them: 12.345 is neither rounded to
    // 12.35 nor refused.
    QTest::newRow("a number, with the places it is stored with") << "12.345" << ColumnSpec::decimal(2)
                                                                 << Value(dec("12.345")) << "";
    // For a number, a blank cell counts as no value and succeeds with null; it is the one null
    // result in this table that is not a failure.
    QTest::newRow("a blank number is null") << " " << ColumnSpec::decimal(2) << Value() << "";
    QTest::newRow("letters as a number") << "abc" << ColumnSpec::decimal(2) << Value() << notANumber;
    QTest::newRow("1e30 as a number") << "1e30" << ColumnSpec::decimal(2) << Value() << notANumber;
    // With two places its digits would grow to 922337203685477580700, more than a 64-bit integer
    // holds. The read is refused instead of wrapping to some other number.
    QTest::newRow("the largest long as a number of two places")
        << "9223372036854775807" << ColumnSpec::decimal(2) << Value() << notANumber;
    QTest::newRow("a whole number") << "12" << ColumnSpec::longInt() << Value(12) << "";
    QTest::newRow("eighteen digits") << "999999999999999999" << ColumnSpec::longInt()
                                     << Value(std::int64_t(999999999999999999)) << "";
    // This is the largest std::int64_t, nineteen digits long, and it is refused although it would
    // fit; the row with eighteen nines is accepted.
    QTest::newRow("more digits than a number has") << "9223372036854775807" << ColumnSpec::longInt() << Value()
                                                   << notWhole;
    QTest::newRow("letters as a whole number") << "abc" << ColumnSpec::longInt() << Value() << notWhole;
    QTest::newRow("1e30 as a whole number") << "1e30" << ColumnSpec::longInt() << Value() << notWhole;
    // A fraction is refused and not cut down to 2, so a wrong column type shows up as an error
    // instead of a changed amount.
    QTest::newRow("a fraction as a whole number") << "2.5" << ColumnSpec::longInt() << Value() << notWhole;
    QTest::newRow("letters as a date") << "abc" << ColumnSpec::date() << Value()
                                       << "列“值”中的值不是有效的日期，数据没有读出";
    // The same letters that fail as number and date are valid as a text.
    QTest::newRow("letters as a text") << "abc" << ColumnSpec::text() << Value(QStringLiteral("abc")) << "";
}

void TestDb::singletonSelectRefusesACellItsTypeCannotHold()
{
    QFETCH(QString, cell);
    QFETCH(ColumnSpec, spec);
    QFETCH(Value, read);
    QFETCH(QString, message);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY2(sqlca, qPrintable(db.errorText()));
    const QList<Value> before{Value(QStringLiteral("before"))};
    QList<Value> into = before;
    // On PostgreSQL the cast makes the result column a text, so the cell reaches the client as it
    // was bound and the conversion to the spec is the client's. SQLite returns the bound text
    // without a cast.
    const QString sql = db.isSqlite() ? QStringLiteral("select ? as 值") : QStringLiteral("select cast(? as text) as 值");
    const int rc = sqlca->selectInto(sql, {cell}, &into, {spec});
    if (message.isEmpty()) {
        QCOMPARE(rc, 0);
        QCOMPARE(into, QList<Value>{read});
        return;
    }
    QCOMPARE(rc, -1);
    QCOMPARE(sqlca->sqlcode(), -1);
    // A row was fetched, but since it could not be converted it is not counted.
    QCOMPARE(sqlca->sqlnrows(), 0);
    QCOMPARE(sqlca->sqlerrtext(), message);
    // A failed select leaves the targets alone; no partly converted row gets into them.
    QCOMPARE(into, before);
    // A fault of the data, not of the connection: the next statement runs
    // on the same one.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select count(*) from 人员信息"), {}, &into, {ColumnSpec::longInt()}), 0);
    // No staff were added in this test, so the count is 0.
    QCOMPARE(into, QList<Value>{Value(0)});
}

// A decimal column that SQLite lets hold anything, read with the type the
// driver describes: the same refusal, naming the column.
void TestDb::singletonSelectRefusesAStoredCellTypedByTheDriver()
{
    // SQLite treats a declared column type as a preference and stores the text 'abc' in a decimal
    // column. PostgreSQL would refuse the insert below, so there the case cannot arise.
    VELMORA_SQLITE_ONLY();
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(db.exec(QStringLiteral("insert into 库存信息 (商品编码, 商品进货价) values ('P1', 'abc'), ('P2', 1e30)")));
    auto sqlca = db.connect();
    QVERIFY2(sqlca, qPrintable(db.errorText()));
    QList<Value> into;
    for (const QString &code : {QStringLiteral("P1"), QStringLiteral("P2")}) {
        // No column types are passed, so the type comes from the driver's description of the
        // column. The error names the real column here, not an alias.
        QCOMPARE(sqlca->selectInto(QStringLiteral("select 商品进货价 from 库存信息 where 商品编码 = ?"), {code}, &into), -1);
        QCOMPARE(sqlca->sqlerrtext(), QStringLiteral("列“商品进货价”中的值不是有效的数字，数据没有读出"));
        QVERIFY(into.isEmpty());
    }
}

void TestDb::errorKeepsTheProgramsMessageApart_data()
{
    // Two sources of an error are kept apart: `message` is the program's own text, and state, code
    // and driver text come from the driver. In each row one of the two sides is empty.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<int>("nativeCode");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("pgSqlState");  // on PostgreSQL, whose native codes mean nothing here
    QTest::addColumn<QString>("pgDriverText");
    QTest::newRow("the driver's failure") << "select 姓名 from no_such_table" << true << "" << "HY000" << 1
                                          << "no such table: no_such_table" << "42P01"
                                          << "relation \"no_such_table\" does not exist";
    // The statement has no condition and the table holds two rows, so the driver succeeds and it
    // is the program that refuses the result. That is why no state, code or driver text is
    // expected.
    QTest::newRow("more than one row") << "select 姓名 from 人员信息" << true << "查询返回了不止一行" << "" << 0 << ""
                                       << "" << "";
    QTest::newRow("not connected") << "select 姓名 from 人员信息" << false << "没有连接到数据库" << "" << 0 << ""
                                   << "" << "";
}

void TestDb::errorKeepsTheProgramsMessageApart()
{
    QFETCH(QString, sql);
    QFETCH(bool, connected);
    QFETCH(QString, message);
    QFETCH(QString, sqlState);
    QFETCH(int, nativeCode);
    QFETCH(QString, driverText);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // QFETCH declares ordinary local variables, so the PostgreSQL expectations can replace the
    // SQLite ones here and the checks below stay the same for both.
    if (!db.isSqlite()) {
        QFETCH(QString, pgSqlState);
        QFETCH(QString, pgDriverText);
        sqlState = pgSqlState;
        driverText = pgDriverText;
    }
    addTwoStaff(db);
    // For the unconnected row the Transaction is merely constructed; connect is not called on it.
    std::unique_ptr<Transaction> sqlca = connected ? db.connect() : std::make_unique<Transaction>();
    QVERIFY(sqlca);
    QList<Value> into;
    QCOMPARE(sqlca->selectInto(sql, {}, &into), -1);
    const vr::DbError &e = sqlca->lastError();
    QCOMPARE(e.message, message);
    QCOMPARE(e.sqlState(), sqlState);
    if (db.isSqlite())
        QCOMPARE(e.nativeCode(), nativeCode);
    // The error keeps the statement as the program wrote it, which ties a report to the code that
    // sent it.
    QCOMPARE(e.statement, sql);
    if (driverText.isEmpty()) {
        QVERIFY(e.diagnostics.isEmpty());  // nothing made up in the driver's name
        QCOMPARE(sqlca->sqlerrtext(), message);
    } else {
        // Exactly one record is expected from the driver, and the text is searched for a part
        // only, because drivers put their own prefixes around the server's words.
        QCOMPARE(e.diagnostics.size(), 1);
        QVERIFY2(e.diagnostics.first().message.contains(driverText), qPrintable(e.diagnostics.first().message));
        // The user reads what happened in the user's language; the driver's
        // own text is its detail.
        QCOMPARE(sqlca->sqlerrtext(), vr::text::dbCauseUnknown());
        QCOMPARE(e.detail(), e.diagnostics.first().message);
    }
}

// A failure the driver reports is told by what it means for the user, in
// the user's language; the driver's text stays, as the detail.
void TestDb::failureIsToldByItsCause_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("told");
    // The alternation covers the two drivers' spellings: SQLite writes UNIQUE in capitals and
    // PostgreSQL writes it in small letters.
    QTest::addColumn<QString>("detail"); // a pattern of the driver's text
    QTest::addColumn<bool>("sqliteToo"); // else PostgreSQL's alone (SQLite does not enforce widths)
    // A001 is already stored by addTwoStaff, so inserting it again breaks the unique key on 人员编号.
    QTest::newRow("a key held twice") << "INSERT INTO 人员信息 (人员编号) VALUES (?)" << "A001"
                                      << vr::text::dbCauseConflict() << "UNIQUE|unique" << true;
    // 51 characters for a column of 50. Each takes three bytes in UTF-8, 153 in all.
    QTest::newRow("a text longer than its column") << "INSERT INTO 人员信息 (人员编号, 姓名) VALUES ('A9', ?)"
                                                   << QString(51, QChar(0x5b57)) << vr::text::dbCauseTooLong()
                                                   << "too long" << false;
    QTest::newRow("anything else") << "INSERT INTO no_such_table (a) VALUES (?)" << "x" << vr::text::dbCauseUnknown()
                                   << "no_such_table" << true;
}

void TestDb::failureIsToldByItsCause()
{
    QFETCH(QString, sql);
    QFETCH(QString, value);
    QFETCH(QString, told);
    QFETCH(QString, detail);
    QFETCH(bool, sqliteToo);
    // Asked before a TestDatabase exists, so that a skipped row does not set one up; the back end
    // is therefore taken from defaultBackend() and not from db.isSqlite().
    if (!sqliteToo && TestDatabase::defaultBackend() == velmora::test::Backend::SQLite)
        QSKIP("PostgreSQL's own behaviour: SQLite keeps a text of any length");
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    addTwoStaff(db);
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    QCOMPARE(sqlca->execute(sql, {value}), -1);
    QCOMPARE(sqlca->sqlerrtext(), told);
    QVERIFY2(sqlca->lastError().detail().contains(QRegularExpression(detail)), qPrintable(sqlca->lastError().detail()));
    // After a failed statement PostgreSQL refuses further work in the transaction until it is
    // rolled back, so the rollback has to succeed for the connection to be of use again.
    QCOMPARE(sqlca->rollback(), 0);
}

void TestDb::failureIsLoggedWithoutBoundValues_data()
{
    // Every statement takes three parameters in the same order, because the test binds one list to
    // all of them: the key A001, the password hash, the password in clear.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("logged");  // what the warning must carry besides the statement
    QTest::addColumn<QString>("pgLogged");  // the same from PostgreSQL
    QTest::newRow("insert refused by a unique key")
        << "insert into 人员信息 (人员编号, 登陆密码, 备注) values (?, ?, ?)" << "execute" << "UNIQUE constraint failed"
        << "duplicate key value violates unique constraint";
    QTest::newRow("update of a missing table")
        << "update no_such_table set 登陆密码 = ?, 备注 = ? where 人员编号 = ?" << "execute" << "no such table"
        << "relation \"no_such_table\" does not exist";
    // Meant to match both staff members: both keys are at or after A001, and neither secret is
    // stored under the columns compared. Without coalesce an empty remark would be null, `null <>
    // ?` would not be true, and the rows would drop out.
    QTest::newRow("select of more than one row")
        << "select 姓名 from 人员信息 where 人员编号 >= ? and 登陆密码 <> ? and coalesce(备注, '') <> ?" << "select"
        << "查询返回了不止一行" << "查询返回了不止一行";
    // A cursor fails when it is opened, a third path through which an error can reach the log.
    QTest::newRow("cursor on a missing column")
        << "select no_such_column from 人员信息 where 人员编号 = ? and 登陆密码 = ? and 备注 = ?" << "open"
        << "no such column" << "column \"no_such_column\" does not exist";
}

void TestDb::failureIsLoggedWithoutBoundValues()
{
    QFETCH(QString, sql);
    QFETCH(QString, operation);
    QFETCH(QString, logged);
    QFETCH(QString, pgLogged);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    if (!db.isSqlite())
        logged = pgLogged;
    addTwoStaff(db);
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    // An unusual word, so that finding it in the log can only come from the bound value and not
    // from ordinary message text.
    const QString password = QStringLiteral("Geheim-7731");
    const QString hash = vr::hashPassword(password);
    QVERIFY(!hash.isEmpty());
    // The key first, where a statement has one; every secret bound.
    const QList<Value> params{QStringLiteral("A001"), hash, password};

    // Created after the database, the staff and the connection, so that only the one statement
    // below is recorded.
    LogCapture log;
    // The trace of every call, too, must never show a value.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.db.debug=true"));
    int rc = 0;
    if (operation == QLatin1String("execute")) {
        rc = sqlca->execute(sql, params);
    } else if (operation == QLatin1String("select")) {
        QList<Value> into;
        rc = sqlca->selectInto(sql, params, &into);
    } else {
        // open returns a cursor and no result code, so the code is read from the transaction, in
        // time before another statement replaces it.
        vr::Cursor c = sqlca->open(sql, params);
        QVERIFY(!c.isOpen());
        rc = sqlca->sqlcode();
    }
    // Put back before the checks below: a failing QCOMPARE returns from the function at once and
    // would leave the trace switched on for the tests after it.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(rc, -1);

    QList<QString> warnings;
    for (const LogCapture::Entry &e : log.entries())
        if (e.type == QtWarningMsg && e.category == QLatin1String("velmora.db"))
            warnings << e.text;
    // One failure makes one warning: not silent, and not reported again at a higher level.
    QCOMPARE(warnings.size(), 1);
    // The statement is logged with its question marks, enough to find the code that sent it and
    // without the values.
    QVERIFY2(warnings.first().contains(sql), qPrintable(warnings.first()));
    QVERIFY2(warnings.first().contains(logged), qPrintable(warnings.first()));
    // Without trace messages the searches below would pass for want of anything to search, so
    // their presence is checked first.
    QVERIFY(log.entries().size() > 1);  // the trace ran
    QVERIFY2(!log.all().contains(password), qPrintable(log.all()));
    QVERIFY2(!log.all().contains(hash), qPrintable(log.all()));
    // Takes the part after the last '$' of the hash. A log that shows just this piece would get
    // past the search for the whole hash and is caught here.
    QVERIFY(!log.all().contains(hash.section(u'$', -1)));
}

void TestDb::failedConnectLogsNoPassword()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    const QString password = QStringLiteral("Geheim-7731");
    LogCapture log;
    Transaction sqlca;
    // The source does not exist, so the connect fails while its connect string holds a password,
    // which is when a log would be tempted to quote the string.
    sqlca.dbParm = QStringLiteral("ConnectString='DSN=NoSuchSource;UID=dba;PWD=%1'").arg(password);
    QVERIFY(sqlca.connect() < 0);
    bool warned = false;
    for (const LogCapture::Entry &e : log.entries())
        warned = warned || (e.type == QtWarningMsg && e.text.contains(QLatin1String("SQLDriverConnect")));
    // Shows that the failure was logged at all; otherwise the absence of the password would say
    // nothing.
    QVERIFY2(warned, qPrintable(log.all()));
    QVERIFY2(!log.all().contains(password), qPrintable(log.all()));
    QVERIFY(!sqlca.sqlerrtext().contains(password));
}

void TestDb::commitIsSeenFromASecondConnection()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto a = db.connect();
    QVERIFY(a);
    QCOMPARE(a->execute(QStringLiteral("insert into 库存信息 (商品名称, 商品编码) values (?, ?)"),
                        {QStringLiteral("矿泉水"), QStringLiteral("P001")}), 0);
    // The insert is not committed, so a reader outside the transaction still counts 0. The same
    // reader finds the row right after the commit.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 库存信息")), QStringLiteral("0"));
    QCOMPARE(a->commit(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select 商品名称 from 库存信息")), QStringLiteral("矿泉水"));

    auto b = db.connect();
    QVERIFY(b);
    QList<Value> into;
    // A connection made after the commit sees the row too, so it is not tied to the readers that
    // were there before.
    QCOMPARE(b->selectInto(QStringLiteral("select 商品编码 from 库存信息"), {}, &into), 0);
    QCOMPARE(into, QList<Value>{Value(QStringLiteral("P001"))});
}

void TestDb::rollbackUndoesTheOpenTransaction()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto a = db.connect();
    QVERIFY(a);
    QCOMPARE(a->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P1")}), 0);
    QCOMPARE(a->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P2")}), 0);
    QCOMPARE(a->rollback(), 0);
    QList<Value> into;
    // Counted twice: on the connection that rolled back, which would still see rows of its own
    // open transaction, and from outside.
    QCOMPARE(a->selectInto(QStringLiteral("select count(*) from 库存信息"), {}, &into, {ColumnSpec::longInt()}), 0);
    QCOMPARE(into.first(), Value(0));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 库存信息")), QStringLiteral("0"));

    // A guard that is left without commit rolls back.
    {
        // The inner block sets the moment of the rollback: the guard's destructor runs at its
        // closing brace.
        vr::TransactionGuard guard(*a);
        QCOMPARE(a->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P3")}), 0);
    }
    // Had the guard left the transaction open, this commit would store P3 and the next count would
    // be 1.
    QCOMPARE(a->commit(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 库存信息")), QStringLiteral("0"));

    // Disconnecting gives up what is not committed.
    QCOMPARE(a->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P4")}), 0);
    // P4 is inserted but not committed; disconnecting must drop it and not commit it on the way
    // out.
    QCOMPARE(a->disconnect(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 库存信息")), QStringLiteral("0"));
}

void TestDb::guardRollsBackAFailedCommit_data()
{
    // P2 is saved after the guard's block in both rows. P1 is saved inside it, so it appears among
    // the stored codes only where the guard's commit worked.
    QTest::addColumn<bool>("commitFails");
    QTest::addColumn<int>("commitResult");
    QTest::addColumn<QString>("stored");
    QTest::newRow("commit works: the guard leaves it") << false << 0 << "P1,P2";
    QTest::newRow("commit fails: the guard rolls back") << true << -1 << "P2";
}

void TestDb::guardRollsBackAFailedCommit()
{
    QFETCH(bool, commitFails);
    QFETCH(int, commitResult);
    QFETCH(QString, stored);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // A deferred foreign key is checked only by COMMIT, which then fails
    // and leaves the transaction open (SQLite) or ended (PostgreSQL). The
    // SQLite driver enforces foreign keys only when asked to.
    vr::DataSource foreignKeys;
    // Has to be written before db.connect() below, because the driver reads the data source when a
    // connection is made.
    foreignKeys.add(db.dataSource(), QStringLiteral("FKSupport"), QStringLiteral("1"));
    // write() answers with one result for each entry; a single false means the setting did not
    // reach the file.
    QVERIFY(!foreignKeys.write().contains(false));
    // INITIALLY DEFERRED postpones the check to the commit. With an immediate check the insert
    // would fail instead, and the path of a failing commit would not be reached.
    QVERIFY2(db.exec(QStringLiteral("CREATE TABLE 检查 (人员 integer REFERENCES 人员信息(编号) DEFERRABLE INITIALLY DEFERRED)")),
             qPrintable(db.sqlError()));
    auto sqlca = db.connect();
    QVERIFY2(sqlca, qPrintable(db.errorText()));
    {
        vr::TransactionGuard guard(*sqlca);
        QCOMPARE(sqlca->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P1")}), 0);
        // No staff member has the key -1, yet this insert succeeds because the check is deferred;
        // the commit then fails on it.
        if (commitFails)
            QCOMPARE(sqlca->execute(QStringLiteral("insert into 检查 values (?)"), {-1}), 0);
        // After a successful commit the guard has nothing to undo; after a failed one it still has
        // to roll back when the block ends.
        QCOMPARE(guard.commit(), commitResult);
        // The reason of the failed commit is read before the block ends, since the guard's
        // rollback comes after it.
        if (commitFails)
            QVERIFY(!sqlca->lastError().diagnostics.isEmpty());
    }
    // The connection saves again, and nothing of a failed commit is in it.
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P2")}), 0);
    // If the failed transaction were still open on SQLite, the bad reference would still be in it
    // and this commit would fail as well.
    QCOMPARE(sqlca->commit(), 0);
    QCOMPARE(db.joined(QStringLiteral("select 商品编码 from 库存信息 order by 商品编码")), stored);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 检查")), QStringLiteral("0"));
}

// The watch tests and benchmarks keep on the statements: every statement's
// text before it runs, COMMIT and ROLLBACK; a refused one fails as the
// database's refusal would, and sends nothing.
void TestDb::statementHookSeesAndRefusesStatements()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY2(sqlca, qPrintable(db.errorText()));
    // The hook stores each text in `seen` and refuses the one equal to `refuse`. While `refuse` is
    // empty every statement passes; assigning to it later changes the hook's answer, as it is
    // captured by reference.
    QStringList seen;
    QString refuse;
    sqlca->setStatementHook([&](const QString &statement) {
        seen << statement;
        return statement != refuse;
    });
    const QString insert = QStringLiteral("insert into 库存信息 (商品编码) values (?)");
    QCOMPARE(sqlca->execute(insert, {QStringLiteral("P1")}), 0);
    QList<Value> into;
    // Reads pass through the hook too, not just changes.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select count(*) from 库存信息"), {}, &into), 0);
    refuse = QStringLiteral("COMMIT");
    QCOMPARE(sqlca->commit(), -1);
    QCOMPARE(sqlca->sqlerrtext(), vr::text::dbStatementRefused());
    // A refused commit leaves the transaction open.
    refuse = insert;
    // Refused like a failure of the database, with code -1, while the insert of P1 is still
    // pending in the open transaction.
    QCOMPARE(sqlca->execute(insert, {QStringLiteral("P2")}), -1);
    QCOMPARE(sqlca->sqlcode(), -1);
    QCOMPARE(sqlca->rollback(), 0);
    // The refused COMMIT and the refused second insert are in the list as well, since the hook is
    // told of a statement before it answers.
    QCOMPARE(seen, QStringList({insert, QStringLiteral("select count(*) from 库存信息"), QStringLiteral("COMMIT"),
                                insert, QStringLiteral("ROLLBACK")}));
    // P1 would be counted here if the refused commit had been carried out all the same.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 库存信息")), QStringLiteral("0"));

    // An empty function takes the hook away. It refers to locals declared after sqlca, which are
    // destroyed before it, so it is cleared while they are alive.
    sqlca->setStatementHook({});
    QCOMPARE(sqlca->execute(insert, {QStringLiteral("P3")}), 0);
    QCOMPARE(sqlca->commit(), 0);
    QCOMPARE(db.query(QStringLiteral("select 商品编码 from 库存信息")), QList<QStringList>{{QStringLiteral("P3")}});
}

void TestDb::boundTextsArriveByteForByte_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("single quote") << "O'Brien";
    QTest::newRow("double quotes") << "\"双引号\"";
    // If values were spliced into the statement, this text would close the quote and delete the
    // staff. Bound as a parameter it is a name like any other.
    QTest::newRow("statement in a value") << "x'; delete from 人员信息; --";
    QTest::newRow("chinese") << "张三丰";
    QTest::newRow("blanks kept") << "  两端有空格  ";
    // U+3000 is the wide blank of Chinese text; Unicode-aware trimming would remove it like an
    // ordinary one.
    QTest::newRow("full-width blank") << "\u3000甲\u3000";
    // A question mark inside a value must not be counted as a further parameter marker.
    QTest::newRow("question mark") << "a?b";
    QTest::newRow("empty") << "";
}

void TestDb::boundTextsArriveByteForByte()
{
    QFETCH(QString, text);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // A row that a statement hidden in a value would delete. The count of 2 further down is this
    // row and the new one.
    db.addStaff(QStringLiteral("keep"), QStringLiteral("留下"), QStringLiteral("pw"), QStringLiteral("管理员"));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 人员信息 (姓名, 人员编号) values (?, ?)"),
                            {text, QStringLiteral("N1")}), 0);
    QCOMPARE(sqlca->commit(), 0);
    const QString stored = db.scalar(QStringLiteral("select 姓名 from 人员信息 where 人员编号 = 'N1'"));
    QCOMPARE(stored, text);
    // QCOMPARE treats a null and an empty QString as equal, so the row with the empty text needs
    // this check to show that it was not stored as null.
    QVERIFY(!stored.isNull());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 人员信息")), QStringLiteral("2"));

    QList<Value> into;
    // The same text is bound again as a search value and has to find its row, so writing and
    // comparing treat it alike.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 人员编号 from 人员信息 where 姓名 = ?"), {text}, &into), 0);
    QCOMPARE(into.first(), Value(QStringLiteral("N1")));
}

void TestDb::decimalsRoundTripExactly_data()
{
    // Every value is written with two places because the test compares texts: 7.00 must not come
    // back as 7, nor 12.50 as 12.5.
    QTest::addColumn<QString>("value");
    QTest::newRow("cent") << "0.01";
    QTest::newRow("tenth with zero") << "12.50";
    QTest::newRow("whole") << "7.00";
    QTest::newRow("largest of the mask") << "999999.99";
    QTest::newRow("ten digits") << "1234567890.12";
    QTest::newRow("negative") << "-3.10";
    QTest::newRow("zero") << "0.00";
}

void TestDb::decimalsRoundTripExactly()
{
    QFETCH(QString, value);
    const Decimal d = *Decimal::parse(value);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 库存信息 (商品编码, 商品进货价) values (?, ?)"),
                            {QStringLiteral("P"), d}), 0);
    QList<Value> into;
    // The decimal is also the search value: the row is found only if the bound number equals the
    // stored one. Insert and reads share one open transaction, so no commit is needed.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 商品进货价 from 库存信息 where 商品进货价 = ?"), {d}, &into,
                               {ColumnSpec::decimal(2)}), 0);
    QCOMPARE(into.first().type(), vr::ValueType::Decimal);
    // Compared as text, which also checks the number of places the spec asked for.
    QCOMPARE(into.first().toDecimal()->toString(), value);

    // Typed from the driver's description of the column: a decimal, with
    // the places its digits show.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 商品进货价 from 库存信息"), {}, &into), 0);
    QCOMPARE(into.first().type(), vr::ValueType::Decimal);
    // Compared by value and not by text: without a spec the places follow the digits, and SQLite
    // does not keep trailing zeros.
    QCOMPARE(*into.first().toDecimal(), d);

    // The same column through a cursor, which hands out rows in its own way and must agree with
    // the single select.
    vr::Cursor c = sqlca->open(QStringLiteral("select 商品进货价 from 库存信息"), {}, {ColumnSpec::decimal(2)});
    QVERIFY(c.isOpen());
    QVERIFY(c.next());
    QCOMPARE(c.value(0).toDecimal()->toString(), value);
    QVERIFY(!c.next());
    // next() is false at the end of the rows and also after a failure; hasError() tells the two
    // apart.
    QVERIFY(!c.hasError());
}

void TestDb::decimalArithmeticInSqlStaysExact()
{
    // SQLite keeps decimals as binary floating point: ten times "minus 0.10"
    // from 1.00 leaves a tiny remainder that must read back as 0.00.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 库存信息 (商品编码, 商品数量) values (?, ?)"),
                            {QStringLiteral("P"), dec("1.00")}), 0);
    // In binary floating point 0.10 has no exact form, so the ten subtractions leave about 1.4e-16
    // instead of 0.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(sqlca->execute(QStringLiteral("update 库存信息 set 商品数量 = 商品数量 - ? where 商品编码 = ?"),
                                {dec("0.10"), QStringLiteral("P")}), 0);
    // Adding three times 0.10 to that remainder must read as 0.30, so the earlier error must not
    // show in later amounts either.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(sqlca->execute(QStringLiteral("update 库存信息 set 商品数量 = 商品数量 + ? where 商品编码 = ?"),
                                {dec("0.10"), QStringLiteral("P")}), 0);
    QList<Value> into;
    // The spec with two places turns the stored binary number into an exact decimal; the
    // comparison with 0.30 then needs no tolerance.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 商品数量 from 库存信息"), {}, &into, {ColumnSpec::decimal(2)}), 0);
    QCOMPARE(*into.first().toDecimal(), dec("0.30"));
    QCOMPARE(into.first().toDecimal()->toString(), QStringLiteral("0.30"));
    QCOMPARE(sqlca->execute(QStringLiteral("update 库存信息 set 商品数量 = 商品数量 - ? where 商品编码 = ?"),
                            {dec("0.30"), QStringLiteral("P")}), 0);
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 商品数量 from 库存信息"), {}, &into, {ColumnSpec::decimal(2)}), 0);
    QCOMPARE(into.first().toDecimal()->toString(), QStringLiteral("0.00"));
    // The block interface reads cells by another call than selectInto and must clear the remainder
    // as well. The first index is the row in the block, the second the column.
    vr::Cursor c = sqlca->open(QStringLiteral("select 商品数量 from 库存信息"), {}, {ColumnSpec::decimal(2)});
    QVERIFY(c.fetchBlock());
    QCOMPARE(c.decimal(0, 0)->toString(), QStringLiteral("0.00"));
}

void TestDb::datesAreStoredAsIsoText()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    // Only the date is bound here; the second insert further down binds a date with a time to the
    // same column.
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 销售信息 (销售人员, 时间) values (?, ?)"),
                            {QStringLiteral("S1"), QDate(2011, 3, 5)}), 0);
    QCOMPARE(sqlca->commit(), 0);
    // SQLite keeps the text; PostgreSQL a date, which it shows the same.
    const QList<QStringList> rows = db.query(db.isSqlite() ? QStringLiteral("select 时间, typeof(时间) from 销售信息")
                                                           : QStringLiteral("select 时间, pg_typeof(时间) from 销售信息"));
    QCOMPARE(rows, (QList<QStringList>{{QStringLiteral("2011-03-05"), db.isSqlite() ? QStringLiteral("text")
                                                                                   : QStringLiteral("date")}}));

    QList<Value> into;
    // The bound date must match the stored form. On SQLite this is a comparison of texts, so both
    // have to be written as 2011-03-05.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 时间 from 销售信息 where 时间 = ?"), {QDate(2011, 3, 5)}, &into,
                               {ColumnSpec::date()}), 0);
    QCOMPARE(into.first(), Value(QDate(2011, 3, 5)));
    // In ISO form the order of the texts is the order of the dates, which is why BETWEEN works on
    // SQLite's text column too.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select count(*) from 销售信息 where 时间 between ? and ?"),
                               {QDate(2011, 3, 1), QDate(2011, 3, 31)}, &into, {ColumnSpec::longInt()}), 0);
    QCOMPARE(into.first(), Value(1));
    // Without a spec the type is the driver's, and the cell still has to convert to the same date.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 时间 from 销售信息"), {}, &into), 0);
    QCOMPARE(into.first().toDate(), std::optional<QDate>(QDate(2011, 3, 5)));

    // SQLite keeps the time of day because its column holds whatever text it is given.
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 销售信息 (销售人员, 时间) values (?, ?)"),
                            {QStringLiteral("S2"), QDateTime(QDate(2011, 3, 6), QTime(8, 9, 10))}), 0);
    QCOMPARE(sqlca->commit(), 0);
    // A date column of PostgreSQL keeps only the date.
    QCOMPARE(db.scalar(QStringLiteral("select 时间 from 销售信息 where 销售人员 = 'S2'")),
             db.isSqlite() ? QStringLiteral("2011-03-06 08:09:10") : QStringLiteral("2011-03-06"));
}

void TestDb::defaultDateIsToday()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    // Only the product's name is given, so the other columns show their defaults.
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 进货信息 (商品名称) values (?)"), {QStringLiteral("P1")}), 0);
    QList<Value> into;
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 时间, 数量, 花销 from 进货信息"), {}, &into), 0);
    QCOMPARE(into.at(0), Value(QDate::currentDate()));
    // The quantity has a default of zero, the expense has none and stays null; the two must not be
    // confused.
    QCOMPARE(into.at(1), Value(dec("0.00")));
    QVERIFY(into.at(2).isNull());
}

void TestDb::defaultDateIsTheSeatsLocalDate_data()
{
    // A seat whose local date is not the date in UTC (the test server's
    // time zone): ahead of UTC late in the UTC day, behind it early.
    QTest::addColumn<QByteArray>("lateZone");
    // Kiritimati is 14 hours ahead of UTC, and Etc/GMT+12 is 12 hours behind it, as the signs in
    // these names are reversed. At 12:00 UTC it is 02:00 of the next day in the first; at 11:59
    // UTC it is 23:59 of the day before in the second.
    QTest::addColumn<QByteArray>("earlyZone");
    QTest::addColumn<QString>("lateSession");  // the zones as the session is given them
    QTest::addColumn<QString>("earlySession");
    QTest::newRow("a zone by its name") << QByteArray("Pacific/Kiritimati") << QByteArray("Etc/GMT+12")
                                        << "'Pacific/Kiritimati'" << "'Etc/GMT+12'";
    // POSIX time zone texts: the part in brackets is the displayed name, and the number after it
    // counts hours west of UTC, so "<+14>-14" is 14 hours ahead. There is no zone name for the
    // server here, so the session gets an interval.
    QTest::newRow("a zone without a name: its offset") << QByteArray("<+14>-14") << QByteArray("<-12>+12")
                                                       << "INTERVAL '+14:00' HOUR TO MINUTE"
                                                       << "INTERVAL '-12:00' HOUR TO MINUTE";
}

void TestDb::defaultDateIsTheSeatsLocalDate()
{
    QFETCH(QByteArray, lateZone);
    QFETCH(QByteArray, earlyZone);
    QFETCH(QString, lateSession);
    QFETCH(QString, earlySession);
    // The value and whether it existed are saved separately, because an unset variable and an
    // empty one both read as an empty array.
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    // From noon UTC the zone ahead is on the next day; before noon the zone behind is still on the
    // previous one. With this choice the test's condition holds at whatever hour it runs.
    const bool late = QDateTime::currentDateTimeUtc().time().hour() >= 12;
    qputenv("TZ", late ? lateZone : earlyZone);
    // Changing the variable is not enough: tzset makes the C library read it again.
    tzset();
    // Taken while the changed zone is in force; after the restore below it would be the date of
    // the machine's own zone.
    const QDate local = QDate::currentDate();
    const QString session = vr::DataSource::sessionTimeZone();
    // Built after the zone was changed; created earlier, its data source would carry the machine's
    // own zone.
    TestDatabase db;  // its data source written with the seat's time zone
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 销售信息 (销售人员) values (?)"), {QStringLiteral("S1")}), 0);
    QList<Value> into;
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 时间 from 销售信息"), {}, &into, {ColumnSpec::date()}), 0);
    // The connection is closed and the zone restored before the values are compared, so that a
    // failing comparison cannot leave the following tests in the wrong zone.
    sqlca.reset();
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    tzset();
    // The premise of the test: if both dates were the same, a default taken in UTC would pass
    // unnoticed.
    QVERIFY(local != QDateTime::currentDateTimeUtc().date());
    QCOMPARE(into.first(), Value(local));
    QCOMPARE(session, late ? lateSession : earlySession);
}

void TestDb::nullsBindAndReadBack()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    // Value() is null, while Value(QString()) is an empty text even though the QString itself is
    // null. The two must be stored differently.
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 库存信息 (商品名称, 商品编码, 商品数量, 备注) values (?, ?, ?, ?)"),
                            {Value(), QStringLiteral("P"), Value(), Value(QString())}), 0);
    QCOMPARE(sqlca->commit(), 0);
    // The database itself classifies the cells, so a mix-up in reading nulls could not hide one
    // made in binding them.
    QCOMPARE(db.query(QStringLiteral("select case when 商品名称 is null then 'null' else 'value' end, "
                                     "case when 商品数量 is null then 'null' else 'value' end, "
                                     "case when 备注 is null then 'null' when 备注 = '' then 'empty' else 'text' end "
                                     "from 库存信息")),
             (QList<QStringList>{{QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("empty")}}));
    QList<Value> into;
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 商品名称, 商品数量, 备注 from 库存信息"), {}, &into,
                               {ColumnSpec::text(), ColumnSpec::decimal(2), ColumnSpec::text()}), 0);
    QVERIFY(into.at(0).isNull());
    QVERIFY(into.at(1).isNull());
    QCOMPARE(into.at(2), Value(QString()));
    // The empty text has to come back as a value; the forms above that read as null are the other
    // two columns.
    QVERIFY(!into.at(2).isNull());
}

void TestDb::executeReportsRowsAffected()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    db.exec(QStringLiteral("insert into 库存信息 (商品编码, 商品数量) values ('P1', 5), ('P2', 5), ('P3', 1)"));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    // P1 and P2 hold 5 and become 6, P3 holds 1 and stays: two rows affected.
    QCOMPARE(sqlca->execute(QStringLiteral("update 库存信息 set 商品数量 = 商品数量 + 1 where 商品数量 = ?"), {5}), 0);
    QCOMPARE(sqlca->sqlnrows(), 2);
    // No row changed is still a success; the count says so.
    QCOMPARE(sqlca->execute(QStringLiteral("update 库存信息 set 商品数量 = 0 where 商品编码 = ?"), {QStringLiteral("none")}), 0);
    QCOMPARE(sqlca->sqlnrows(), 0);
    QVERIFY(sqlca->execute(QStringLiteral("update no_such_table set x = 1")) < 0);
    QVERIFY(!sqlca->sqlerrtext().isEmpty());
    // The count does not keep the number of an earlier statement after a failure, so a caller that
    // checks sqlnrows() is not misled.
    QCOMPARE(sqlca->sqlnrows(), 0);
    // A unique business key refuses a second row.
    QVERIFY(sqlca->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P1")}) < 0);
}

void TestDb::generatedKeyIsReadBack()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 销售信息 (销售人员) values (?)"), {QStringLiteral("S1")}), 0);
    // Asked on the same connection and before the commit, directly after the insert the key
    // belongs to.
    const std::optional<std::int64_t> first = sqlca->lastInsertKey();
    QVERIFY(first);
    QCOMPARE(sqlca->sqlcode(), 0);
    QCOMPARE(sqlca->execute(QStringLiteral("insert into 销售信息 (销售人员) values (?)"), {QStringLiteral("S2")}), 0);
    const std::optional<std::int64_t> second = sqlca->lastInsertKey();
    QVERIFY(second);
    // Nobody else writes to this database, so the second key follows the first without a gap.
    QCOMPARE(*second, *first + 1);
    QCOMPARE(sqlca->commit(), 0);
    // Compares the answered key with the one stored in the row of S2, not just with the other
    // answer.
    QCOMPARE(db.scalar(QStringLiteral("select 编号 from 销售信息 where 销售人员 = 'S2'")), QString::number(*second));
}

// The insert and its key in one statement, INSERT ... RETURNING (on SQLite
// behind a common table expression, so that its driver reads the row), in
// the open transaction.
void TestDb::insertAnswersItsKey()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    // Records what is really sent, to show that the key arrives with the insert and not through a
    // second query.
    QStringList sent;
    sqlca->setStatementHook([&sent](const QString &statement) {
        sent << statement;
        return true;
    });
    const QString insert = QStringLiteral("insert into 销售信息 (销售人员) values (?)");
    const std::optional<std::int64_t> first = sqlca->insertReturningKey(insert, {QStringLiteral("S1")}, QStringLiteral("编号"));
    QVERIFY2(first, qPrintable(sqlca->sqlerrtext()));
    QCOMPARE(sqlca->sqlcode(), 0);
    const std::optional<std::int64_t> second = sqlca->insertReturningKey(insert, {QStringLiteral("S2")}, QStringLiteral("编号"));
    QVERIFY(second);
    QCOMPARE(*second, *first + 1);
    // Two inserts, two statements: no separate question for either key.
    QCOMPARE(sent.size(), 2);
    // Searched for as a part, since on SQLite more text stands around the insert.
    QVERIFY2(sent.first().contains(insert + QStringLiteral(" RETURNING 编号")), qPrintable(sent.first()));
    // Nothing was committed by the reading of a key.
    QCOMPARE(sqlca->rollback(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 销售信息")), QStringLiteral("0"));

    // A refused insert answers no key and reads none.
    sent.clear();
    sqlca->setStatementHook([&sent](const QString &statement) {
        sent << statement;
        return false;
    });
    QVERIFY(!sqlca->insertReturningKey(insert, {QStringLiteral("S3")}, QStringLiteral("编号")));
    QVERIFY(sqlca->sqlcode() < 0);
    QVERIFY(!sqlca->sqlerrtext().isEmpty());
    // The refused insert is the only statement sent; no attempt to find a key follows it.
    QCOMPARE(sent.size(), 1);
    sqlca->setStatementHook({});
    QCOMPARE(sqlca->rollback(), 0);
}

void TestDb::yearMonthEscapesAreRewritten_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlite");
    // strftime returns a text such as '2011'; the cast makes it an integer that compares equal to
    // a bound number.
    QTest::newRow("year") << "select {fn YEAR(时间)} from t"
                          << "select CAST(strftime('%Y', 时间) AS INTEGER) from t";
    // The name of the function may be in any case and blanks around the parts are dropped, but the
    // argument itself is kept as written.
    QTest::newRow("month, lower case, blanks") << "where { fn month ( a.时间 ) } = ?"
                                               << "where CAST(strftime('%m', a.时间) AS INTEGER) = ?";
    // The argument ends at the parenthesis that matches the opening one, not at the first closing
    // one, so nested calls stay whole.
    QTest::newRow("nested parentheses") << "{fn YEAR(coalesce(x, date('now')))}"
                                        << "CAST(strftime('%Y', coalesce(x, date('now'))) AS INTEGER)";
    // What stands between single quotes is data and is copied as it is, even if it looks like an
    // escape; the real one after it is still rewritten.
    QTest::newRow("inside a quoted text untouched") << "select '{fn YEAR(x)}', {fn MONTH(x)}"
                                                   << "select '{fn YEAR(x)}', CAST(strftime('%m', x) AS INTEGER)";
    QTest::newRow("date literal untouched") << "where 时间 >= {d '2011-03-05'}" << "where 时间 >= {d '2011-03-05'}";
    QTest::newRow("other function untouched") << "{fn UCASE(x)}" << "{fn UCASE(x)}";
    // The closing parenthesis is absent, so the end of the argument is unknown and the text is
    // passed on unchanged.
    QTest::newRow("unclosed left alone") << "{fn YEAR(x}" << "{fn YEAR(x}";
}

void TestDb::yearMonthEscapesAreRewritten()
{
    QFETCH(QString, sql);
    QFETCH(QString, sqlite);
    // A dialect can be created from the product alone, so the rewriting is checked without sending
    // anything.
    QCOMPARE(vr::SqlDialect::create(vr::SqlDialect::Product::SQLite)->rewrite(sql), sqlite);
    // For PostgreSQL the text stays as it is, with the escape left to the ODBC driver;
    // yearMonthEscapesRun shows that it then runs.
    QCOMPARE(vr::SqlDialect::create(vr::SqlDialect::Product::PostgreSQL)->rewrite(sql), sql);
}

void TestDb::yearMonthEscapesRun()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // The dates are chosen so that year 2011 alone and month 3 alone match two rows each, and both
    // together match one.
    db.exec(QStringLiteral("insert into 销售信息 (销售人员, 时间) values ('S1', '2011-03-05'), ('S2', '2011-12-31'),"
                           " ('S3', '2012-03-01')"));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    QList<Value> into;
    QCOMPARE(sqlca->selectInto(QStringLiteral("select {fn YEAR(时间)}, {fn MONTH(时间)} from 销售信息 where 销售人员 = ?"),
                               {QStringLiteral("S2")}, &into, {ColumnSpec::longInt(), ColumnSpec::longInt()}), 0);
    QCOMPARE(into, (QList<Value>{Value(2011), Value(12)}));
    QCOMPARE(sqlca->selectInto(QStringLiteral("select count(*) from 销售信息 where {fn YEAR(时间)} = ? and {fn MONTH(时间)} = ?"),
                               {2011, 3}, &into, {ColumnSpec::longInt()}), 0);
    QCOMPARE(into.first(), Value(1));
}

void TestDb::cursorFetchesInBlocks()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // Both statements produce the same 1234 rows, one with a recursive expression and one with
    // generate_series. The columns follow from the counter i, so the loop below can compute each
    // expected cell.
    const QString rows = db.isSqlite()
        ? QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1234) "
                         "select '人员' || i, 'P' || (i % 7), (i % 100) + 0.25, i % 3, "
                         "date('2011-01-01', '+' || i || ' days'), case when i % 10 = 0 then null else '备注' end from n")
        : QStringLiteral("select '人员' || i, 'P' || (i % 7), (i % 100) + 0.25, i % 3, date '2011-01-01' + i, "
                         "case when i % 10 = 0 then null else '备注' end from generate_series(1, 1234) as n(i)");
    QVERIFY2(db.exec(QStringLiteral("insert into 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) ") + rows),
             qPrintable(db.sqlError()));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    // One type for each column, in the order of the select list.
    const QList<ColumnSpec> types{ColumnSpec::longInt(), ColumnSpec::text(), ColumnSpec::text(), ColumnSpec::decimal(2),
                                  ColumnSpec::decimal(2), ColumnSpec::date(), ColumnSpec::text()};
    // The last argument is the block size: at most 500 rows are fetched at a time.
    vr::Cursor c = sqlca->open(QStringLiteral("select 编号, 销售人员, 商品名称, 单价, 数量, 时间, 备注 from 销售信息 "
                                              "where 编号 > ? order by 编号"), {0}, types, 500);
    QVERIFY2(c.isOpen(), qPrintable(c.error().text()));
    QCOMPARE(c.columnCount(), 7);
    QCOMPARE(c.columnName(1), QStringLiteral("销售人员"));
    QList<int> blocks;
    // Counts over all blocks, while r starts again at 0 in each one; a row lost or repeated at a
    // block's edge would put the two out of step.
    int i = 0;
    while (c.fetchBlock()) {
        blocks << c.rowsInBlock();
        for (int r = 0; r < c.rowsInBlock(); ++r) {
            ++i;
            // The table was empty and filled in the order of the counter, so the generated key
            // equals i.
            QCOMPARE(c.longValue(r, 0), i);
            QCOMPARE(QString::fromUtf8(c.text(r, 1).data(), qsizetype(c.text(r, 1).size())),
                     QStringLiteral("人员%1").arg(i));
            // For i = 7 this is 7 * 100 + 25 = 725 with two places, or 7.25, the same as (7 % 100)
            // + 0.25 in the statement.
            QCOMPARE(*c.decimal(r, 3), Decimal((i % 100) * 100 + 25, 2));
            QCOMPARE(c.value(r, 4), Value(Decimal::fromInt(i % 3).rescaled(2)));
            QCOMPARE(*c.date(r, 5), QDate(2011, 1, 1).addDays(i));
            // Every tenth remark is null. The flag and the value must agree, since callers may use
            // either.
            QCOMPARE(c.isNull(r, 6), i % 10 == 0);
            QCOMPARE(c.value(r, 6).isNull(), i % 10 == 0);
        }
    }
    QVERIFY(!c.hasError());
    // 1234 rows make two full blocks and one of 234; the last, shorter block must report its own
    // size.
    QCOMPARE(blocks, (QList<int>{500, 500, 234}));
    // The cursor closes itself once the rows run out, without a call to close it.
    QVERIFY(!c.isOpen());
}

void TestDb::cursorReadsLongTextsInFull()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // 3001 characters, 9003 bytes in UTF-8. The different last character shows a text cut off near
    // its end.
    const QString longText = QString(QStringLiteral("长")).repeated(3000) + QStringLiteral("尾");
    // A table of its own: the shop's texts are at most 50 characters wide.
    QVERIFY(db.exec(QStringLiteral("create table 长文本 (商品编码 varchar(10), 备注 varchar(4000))")));
    // The long text stands between two short ones, so a cell that needs more room must not disturb
    // the rows before and after it.
    QVERIFY(db.exec(QStringLiteral("insert into 长文本 (商品编码, 备注) values ('P1', 'short'), ('P2', ?), ('P3', 'x')"),
                    {longText}));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    vr::Cursor c = sqlca->open(QStringLiteral("select 商品编码, 备注 from 长文本 order by 商品编码"));
    QStringList remarks;
    while (c.next())
        remarks << *c.value(1).text();
    QVERIFY(!c.hasError());
    QCOMPARE(remarks, (QStringList{QStringLiteral("short"), longText, QStringLiteral("x")}));
    // Read as a whole column of the block, too.
    vr::Cursor blocks = sqlca->open(QStringLiteral("select 商品编码, 备注 from 长文本 order by 商品编码"));
    // The three rows fit in one block of the default size, so the second fetchBlock further down
    // finds nothing.
    QVERIFY(blocks.fetchBlock());
    QCOMPARE(blocks.rowsInBlock(), 3);
    // A whole column of the current block, whose cells are then asked for by row: row 1 is P2 with
    // the long text.
    const vr::Cursor::Block remarkColumn = blocks.block(1);
    QVERIFY(!remarkColumn.holdsIntegers());
    const std::string_view cell = remarkColumn.chars(1);
    // The cell is a view of bytes, not a QString, so it is built with its explicit length; a view
    // need not end in a zero byte.
    QCOMPARE(QString::fromUtf8(cell.data(), qsizetype(cell.size())), longText);
    QVERIFY(!remarkColumn.isNull(2));
    QVERIFY(!blocks.fetchBlock());
    QVERIFY(!blocks.hasError());
    QList<Value> into;
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 备注 from 长文本 where 商品编码 = 'P2'"), {}, &into), 0);
    QCOMPARE(into.first(), Value(longText));
}

void TestDb::cursorTypesFromTheDriver()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(db.exec(QStringLiteral("insert into 进货信息 (商品名称, 数量, 时间, 花销) values ('P1', 3, '2011-03-05', 7.5)")));
    auto sqlca = db.connect();
    QVERIFY(sqlca);
    vr::Cursor c = sqlca->open(QStringLiteral("select 编号, 商品名称, 数量, 时间, 花销 from 进货信息"));
    QVERIFY(c.isOpen());
    // No types were passed to open, so these come from the driver's description of the table's
    // columns.
    QCOMPARE(c.columnSpec(0).type, vr::ValueType::Long);
    QCOMPARE(c.columnSpec(1).type, vr::ValueType::Text);
    QCOMPARE(c.columnSpec(2).type, vr::ValueType::Decimal);
    QCOMPARE(c.columnSpec(3).type, vr::ValueType::Date);
    QVERIFY(c.next());
    // The stored 3 and 7.5 are compared as the decimals 3.00 and 7.50.
    QCOMPARE(c.value(2), Value(dec("3.00")));
    QCOMPARE(c.value(3), Value(QDate(2011, 3, 5)));
    QCOMPARE(c.value(4), Value(dec("7.50")));
    QVERIFY(!c.next());

    // An expression the SQLite driver calls an integer keeps its fraction;
    // PostgreSQL's is a decimal with its places.
    QList<Value> into;
    // 7.5 * 1 keeps its half on both back ends. 3 * 2 reads as the whole number 6 on SQLite, whose
    // expressions have no declared type, and as 6.00 on PostgreSQL.
    QCOMPARE(sqlca->selectInto(QStringLiteral("select 花销 * 1, 数量 * 2 from 进货信息"), {}, &into), 0);
    if (db.isSqlite())
        QCOMPARE(into, (QList<Value>{Value(dec("7.5")), Value(6)}));
    else
        QCOMPARE(into, (QList<Value>{Value(dec("7.50")), Value(dec("6.00"))}));
}

void TestDb::secondConnectionWritesDuringAnOpenRead()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    db.exec(QStringLiteral("insert into 库存信息 (商品编码) values ('P1')"));
    auto reader = db.connect();
    QVERIFY(reader);
    // In write-ahead mode a writer does not have to wait for readers; in SQLite's older journal
    // mode the open read below could block the commit.
    if (db.isSqlite())
        QCOMPARE(db.scalar(QStringLiteral("pragma journal_mode")), QStringLiteral("wal"));
    QList<Value> into;
    QCOMPARE(reader->selectInto(QStringLiteral("select count(*) from 库存信息"), {}, &into, {ColumnSpec::longInt()}), 0);
    vr::Cursor open = reader->open(QStringLiteral("select 商品编码 from 库存信息"));
    // One row is read and the end is not asked for, so the cursor still counts as reading while
    // the writer works.
    QVERIFY(open.next()); // the read stays open

    auto writer = db.connect();
    QVERIFY(writer);
    QCOMPARE(writer->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P2")}), 0);
    // Both the insert and its commit have to succeed while `open` is alive, for a window that
    // shows a list must not stop the other seats from selling.
    QCOMPARE(writer->commit(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 库存信息")), QStringLiteral("2"));
}

void TestDb::readerSeesOtherCommitsAndCanWrite()
{
    // A connection that has only read keeps no old snapshot: another
    // program's commit shows at its next read and its own write succeeds.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    auto reader = db.connect();
    auto other = db.connect();
    QVERIFY(reader && other);
    QList<Value> into;
    const QString count = QStringLiteral("select count(*) from 库存信息");
    QCOMPARE(reader->selectInto(count, {}, &into, {ColumnSpec::longInt()}), 0);
    QCOMPARE(into.first(), Value(0));
    {
        // The cursor is read to its end and destroyed with the block; the read it stood for has to
        // end as well.
        vr::Cursor c = reader->open(QStringLiteral("select 商品编码 from 库存信息"));
        QVERIFY(!c.next());
    }
    QCOMPARE(other->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P1")}), 0);
    QCOMPARE(other->commit(), 0);
    // If the first count had kept its snapshot, this would still be 0.
    QCOMPARE(reader->selectInto(count, {}, &into, {ColumnSpec::longInt()}), 0);
    QCOMPARE(into.first(), Value(1));
    // SQLite refuses a write from a connection whose snapshot is older than the latest commit, so
    // this works only because the earlier reads were really finished.
    QCOMPARE(reader->execute(QStringLiteral("insert into 库存信息 (商品编码) values (?)"), {QStringLiteral("P2")}), 0);
    // Its own change stays in its open transaction until it commits.
    QCOMPARE(reader->selectInto(count, {}, &into, {ColumnSpec::longInt()}), 0);
    QCOMPARE(into.first(), Value(2));
    // Read from outside the open transaction: the committed P1 is seen, the pending P2 is not.
    QCOMPARE(db.scalar(count), QStringLiteral("1"));
    QCOMPARE(reader->commit(), 0);
    QCOMPARE(db.scalar(count), QStringLiteral("2"));
}

void TestDb::writeWaitsForABrieflyHeldLock()
{
    // Another seat holds the row for a moment: the write waits for it
    // instead of failing.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(db.exec(QStringLiteral("insert into 库存信息 (商品编码, 商品数量) values ('P1', 10)")));
    auto sqlca = db.connect();
    auto other = db.connect();
    QVERIFY(sqlca && other);
    if (db.isSqlite())
        QCOMPARE(db.scalar(QStringLiteral("pragma journal_mode")), QStringLiteral("wal"));
    const QString take = QStringLiteral("update 库存信息 set 商品数量 = 商品数量 - ? where 商品编码 = ?");
    // Tells the main thread that the other seat has run its update, so that the second write
    // really meets the lock. It must be atomic because two threads use it.
    std::atomic<bool> locked{false};
    int otherRc = -2;
    std::thread seat([&] {
        otherRc = other->execute(take, {3, QStringLiteral("P1")});
        locked = true;
        // Held for 400 ms, well within the lock timeout, so waiting must be enough.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (otherRc == 0)
            otherRc = other->commit();
    });
    // The flag is set whether or not the update succeeded, so this loop ends even on a failure,
    // which the check of otherRc then reports.
    while (!locked)
        std::this_thread::yield();
    const int rc = sqlca->execute(take, {2, QStringLiteral("P1")});
    // Joined before the first check: a failing QCOMPARE returns, and destroying a thread that was
    // not joined ends the program. The join also makes otherRc readable without a race.
    seat.join();
    QCOMPARE(otherRc, 0);
    QCOMPARE(rc, 0);
    QCOMPARE(sqlca->commit(), 0);
    // 10 - 3 - 2 = 5: the waiting update worked on the quantity the other seat had committed, and
    // neither was lost.
    QCOMPARE(db.scalar(QStringLiteral("select 商品数量 from 库存信息")), QStringLiteral("5"));
}

void TestDb::lockWaitEndsAfterTheTimeout()
{
    // Another seat keeps its change open: the write gives up after the
    // lock timeout, and the connection works on once the other seat is done.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QVERIFY(db.exec(QStringLiteral("insert into 库存信息 (商品编码, 商品数量) values ('P1', 10)")));
    auto sqlca = db.connect();
    auto other = db.connect();
    QVERIFY(sqlca && other);
    const QString take = QStringLiteral("update 库存信息 set 商品数量 = 商品数量 - ? where 商品编码 = ?");
    // Not committed until the write below has given up, so that write cannot succeed by waiting.
    QCOMPARE(other->execute(take, {3, QStringLiteral("P1")}), 0);
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(sqlca->execute(take, {2, QStringLiteral("P1")}), -1);
    // Only the lower bound is checked, with a second of allowance; a busy machine can make the
    // wait longer.
    QVERIFY2(waited.elapsed() >= vr::DataSource::kLockTimeoutMs - 1000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(!sqlca->sqlerrtext().isEmpty());
    // The failed attempt is ended first, and only then does the other seat commit and free the
    // row.
    QCOMPARE(sqlca->rollback(), 0);
    QCOMPARE(other->commit(), 0);
    QCOMPARE(sqlca->execute(take, {2, QStringLiteral("P1")}), 0);
    QCOMPARE(sqlca->commit(), 0);
    // 10 - 3 - 2 = 5: the attempt that timed out took nothing, and its repetition took 2 once.
    QCOMPARE(db.scalar(QStringLiteral("select 商品数量 from 库存信息")), QStringLiteral("5"));
}

void TestDb::dataSourceWrittenInOrderAndOverwritten()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    // Declared after the directory and so destroyed before it: ODBCINI points elsewhere again
    // before the file is deleted.
    const OdbcIniOverride odbcIni(ini);
    const QString cwd = QStringLiteral("/home/shop");
    vr::DataSource source;
    // add returns the source itself, so the calls chain; nothing reaches the file until write().
    source.add(QStringLiteral("ODBC Data Sources"), QStringLiteral("Appdata"), QStringLiteral("Appdata"))
        .add(QStringLiteral("Appdata"), QStringLiteral("Driver"), QStringLiteral("/usr/lib/x.so"))
        .add(QStringLiteral("Appdata"), QStringLiteral("Uid"), QStringLiteral("dba"))
        .add(QStringLiteral("Appdata"), QStringLiteral("PWD"), QStringLiteral("kwt"))
        .add(QStringLiteral("Appdata"), QStringLiteral("start"), cwd + QStringLiteral("/dbeng8.exe -Q"))
        .add(QStringLiteral("Appdata"), QStringLiteral("DatabaseFile"), cwd + QStringLiteral("/appdata.db"))
        .add(QStringLiteral("Appdata"), QStringLiteral("Debug"), QStringLiteral("no"));
    // Seven entries were added, so seven results are expected, each for one entry.
    QCOMPARE(source.write(), QList<bool>(7, true));
    // Each section appears with an empty value ahead of its keys, in the order in which they were
    // added.
    const QList<QPair<QString, QString>> expected{
        {"ODBC Data Sources", ""}, {"ODBC Data Sources/Appdata", "Appdata"},
        {"Appdata", ""}, {"Appdata/Driver", "/usr/lib/x.so"}, {"Appdata/Uid", "dba"}, {"Appdata/PWD", "kwt"},
        {"Appdata/start", "/home/shop/dbeng8.exe -Q"}, {"Appdata/DatabaseFile", "/home/shop/appdata.db"},
        {"Appdata/Debug", "no"}};
    QCOMPARE(iniEntries(ini), expected);

    // Changed by hand, then written again: the values come back, in place.
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        // Both spellings of the '=' are replaced, as the test does not depend on whether the
        // writer puts blanks around it.
        text.replace("PWD = kwt", "PWD = changed").replace("PWD=kwt", "PWD=changed");
        text.replace("Debug = no", "Debug = yes").replace("Debug=no", "Debug=yes");
        // Makes sure the change took place; otherwise the second write would have nothing to put
        // right and the test would prove nothing.
        QVERIFY(text.contains("changed"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QTest::qWait(1100); // unixODBC notices a changed file by its modification time (seconds)
    QCOMPARE(source.write(), QList<bool>(7, true));
    // The same list as after the first write: the changed values are back, no key appears twice
    // and the order is kept.
    QCOMPARE(iniEntries(ini), expected);
}

void TestDb::dataSourceFileIsPrivate()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // The file the library writes to must be the test's own one, not the ini file of the user
    // running the tests.
    QCOMPARE(vr::DataSource::userFilePath(), db.odbcIniPath());
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(db.odbcIniPath()).constData(), &st), 0);
    // The mask leaves the permission bits: read and write for the owner, nothing for group and
    // others, because the file holds a password.
    QCOMPARE(st.st_mode & 0777, 0600u);

    // A file that was readable by others is made private by the next write.
    QVERIFY(::chmod(QFile::encodeName(db.odbcIniPath()).constData(), 0644) == 0);
    // Writing into an existing file would normally keep its mode of 0644, so the permissions have
    // to be set again at each write.
    QVERIFY(db.writeDataSource());
    QCOMPARE(::stat(QFile::encodeName(db.odbcIniPath()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
}

void TestDb::credentialsUnderTheDriversKeys_data()
{
    QTest::addColumn<QString>("driver");
    // Carried as an int, which Qt Test can store and print without further declarations for the
    // enum.
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("userKey");
    QTest::addColumn<QString>("passwordKey");
    const auto sqlite = int(vr::SqlDialect::Product::SQLite);
    const auto postgres = int(vr::SqlDialect::Product::PostgreSQL);
    // The product is told from the driver's file name; the directories in these rows differ and
    // play no part.
    QTest::newRow("SQLite driver") << "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so" << sqlite << "Uid" << "PWD";
    QTest::newRow("psqlODBC, Unicode") << "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so" << postgres << "Username"
                                       << "Password";
    QTest::newRow("psqlODBC, ANSI") << "/opt/lib/psqlodbca.so" << postgres << "Username" << "Password";
    // A driver that is not recognized gets the key names Uid and PWD, the same as SQLite's.
    QTest::newRow("another driver") << "/opt/lib/libmaodbc.so" << int(vr::SqlDialect::Product::Generic) << "Uid"
                                    << "PWD";
}

void TestDb::credentialsUnderTheDriversKeys()
{
    QFETCH(QString, driver);
    QFETCH(int, product);
    QFETCH(QString, userKey);
    QFETCH(QString, passwordKey);
    QCOMPARE(int(vr::DataSource::productOfDriver(driver)), product);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    const OdbcIniOverride odbcIni(ini);
    vr::DataSource source;
    source.addSource(QStringLiteral("Shop"), driver)
        .addCredentials(QStringLiteral("Shop"), vr::DataSource::productOfDriver(driver), QStringLiteral("shop"),
                        QStringLiteral("s3;cret"));
    QCOMPARE(source.write(), QList<bool>(4, true));
    // Read back from the file and not from the object, since the key names in the file are what
    // the driver looks for.
    const QList<QPair<QString, QString>> entries = iniEntries(ini);
    QVERIFY(entries.contains(qMakePair(QStringLiteral("Shop/") + userKey, QStringLiteral("shop"))));
    // The password contains a ';', which begins a comment in some ini files and separates pairs in
    // a connect string; it must be stored whole.
    QVERIFY(entries.contains(qMakePair(QStringLiteral("Shop/") + passwordKey, QStringLiteral("s3;cret"))));
    // Neither group nor others may read the file, as in dataSourceFileIsPrivate but for a source
    // written directly.
    QCOMPARE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
}

void TestDb::postgreSqlReadsOnlyItsOwnCredentialKeys()
{
    // psqlODBC takes the password from "Password" alone; under "PWD" it
    // tries without one, which the server refuses.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    if (db.isSqlite())
        QSKIP("the SQLite driver reads no credentials");
    // First shows that the database can be reached with the proper keys, so the failure below can
    // only come from the renamed ones.
    QVERIFY(db.connect());
    // The same values under the ODBC names, as a data source of its own.
    vr::DataSource odbcNames;
    const QString prefix = db.dataSource() + u'/';
    for (const auto &[key, value] : iniEntries(db.odbcIniPath())) {
        // The entry of the section itself has no '/' and is skipped here along with the entries of
        // other sections.
        if (!key.startsWith(prefix))
            continue;
        const QString name = key.mid(prefix.size());
        // Two names change and every other key is copied as it is, so the sources differ in
        // nothing but the names of the credentials.
        odbcNames.add(QStringLiteral("OdbcNames"),
                      name == QLatin1String("Username") ? QStringLiteral("Uid")
                      : name == QLatin1String("Password") ? QStringLiteral("PWD") : name,
                      value);
    }
    QVERIFY(!odbcNames.write().contains(false));
    Transaction sqlca;
    sqlca.dbParm = QStringLiteral("ConnectString='DSN=OdbcNames'");
    QVERIFY(sqlca.connect() < 0);
    // The user reads the program's own text for a failed connect, while the driver's reason is
    // kept in the detail.
    QCOMPARE(sqlca.sqlerrtext(), vr::text::dbCannotConnect());
    QVERIFY2(sqlca.lastError().detail().contains(QLatin1String("no password supplied")),
             qPrintable(sqlca.lastError().detail()));
}

// Provides a main with a QCoreApplication, so the tests run without a display. The .moc file is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDb)
#include "test_db.moc"
