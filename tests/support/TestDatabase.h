// SPDX-License-Identifier: MIT
#pragma once

#include "CreateDatabase.h"
#include "runtime/db/Transaction.h"
#include "runtime/value/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace velmora {
class PgSession;
}

namespace velmora::test {

// The database products the tests run on.
enum class Backend { SQLite, PostgreSQL };

// A database of its own for one test, on one back end, and a temporary
// folder with an ODBC data-source file holding the data source for it
// ("Appdata" on SQLite, "AppdataPg" on PostgreSQL). The ODBCINI variable points at that file while the fixture lives;
// the destructor restores it and the current directory.
//
// SQLite: `appdata.db` in the folder, made from the schema; the data source
// names the installed SQLite ODBC driver, Database = that file, NoCreat=1,
// JournalMode=WAL, Timeout.
// PostgreSQL: a fresh database of the test program's throw-away server
// (PgCluster), copied from its template; the data source names psqlODBC,
// the server's socket, the database, the credentials (Username, Password)
// and the session settings the program writes (ConnSettings). The
// database is dropped by the destructor.
class TestDatabase {
public:
    // The data source of a SQLite database, as the program names its own.
    static constexpr const char *kDataSource = "Appdata";
    static constexpr const char *kConnectParm = "ConnectString='DSN=Appdata'";
    // A PostgreSQL database's data source has a name of its own: unixODBC
    // keeps the driver library it first found for a data source name for
    // the rest of the process, whatever file later names it.
    static constexpr const char *kPostgreSqlDataSource = "AppdataPg";

    // The data source this fixture writes, and the connection parameters
    // (Transaction::dbParm) that name it.
    QString dataSource() const;
    QString connectParm() const;

    // On defaultBackend(); `options` as for the database-creation tool (no
    // rows by default).
    explicit TestDatabase(const DatabaseOptions &options = {});
    TestDatabase(Backend backend, const DatabaseOptions &options = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // The back end a fixture made without naming one uses: SQLite, unless
    // a test program that runs its tests once per back end chose the row's
    // (VELMORA_BACKEND_ROW()).
    static Backend defaultBackend();
    static void setDefaultBackend(Backend backend);

    // False when something could not be set up; errorText() says what.
    bool isValid() const { return m_error.isEmpty(); }
    const QString &errorText() const { return m_error; }
    Backend backend() const { return m_backend; }
    bool isSqlite() const { return m_backend == Backend::SQLite; }

    QString dir() const { return m_dir.path(); }
    // The SQLite database file (none exists on PostgreSQL).
    QString databasePath() const { return m_dir.filePath(QStringLiteral("appdata.db")); }
    QString odbcIniPath() const { return m_dir.filePath(QStringLiteral("odbc.ini")); }
    // PostgreSQL: the database's name.
    const QString &databaseName() const { return m_databaseName; }

    // Makes the folder the current directory (as the program expects);
    // the previous one comes back in the destructor.
    bool enterDirectory();

    // Writes the data source again (e.g. after a test changed it).
    // With `databaseFile` (SQLite) the data source names that file instead.
    bool writeDataSource(const QString &databaseFile = QString());

    // Runs SQL straight on the database (libsqlite3 on the file, libpq on
    // PostgreSQL; not through ODBC), to seed and to read back what the
    // database holds. '?' placeholders take `params`: texts, longs,
    // Decimals as their digits, dates as 'yyyy-mm-dd', null as null.
    // exec() takes several statements when there are no params.
    bool exec(const QString &sql, const QList<vr::Value> &params = {});
    // Every row as texts, as the database renders them, numbers in their
    // shortest form on both products (a decimal 6.50 reads "6.5", 2.00
    // reads "2", as SQLite keeps them); null is a null QString.
    QList<QStringList> query(const QString &sql, const QList<vr::Value> &params = {});
    // The first column of the first row; a null QString when there is none.
    QString scalar(const QString &sql, const QList<vr::Value> &params = {});
    // The first column of every row, joined with commas.
    QString joined(const QString &sql, const QList<vr::Value> &params = {});
    // The last direct-SQL error (empty after a success).
    const QString &sqlError() const { return m_sqlError; }

    // Adds a staff member with the password stored hashed; answers the 编号.
    qint64 addStaff(const QString &number, const QString &name, const QString &password,
                    const QString &role, const QString &contact = QString(), const QString &remark = QString());

    // Faults injected by triggers, with the same effect on both products.
    // refuse(): every `operation` ("INSERT", "UPDATE" or "DELETE") on
    // `table` fails with `message` until allow() lifts it.
    bool refuse(const QString &table, const QString &operation, const QString &message = QStringLiteral("locked"));
    bool allow(const QString &table, const QString &operation);
    // The COMMIT of a transaction that inserted or deleted a row of `table`
    // whose `column` holds `value` fails (the write itself succeeds): such a
    // row adds one that breaks a deferred foreign key. On SQLite the data
    // source enforces foreign keys from then on (FKSupport=1). The
    // fixture's own statements are spared.
    bool failCommitFor(const QString &table, const QString &column, const QString &value);

    // PostgreSQL: the server ends the connection of `t`, as a restart of the
    // server or a network fault would; true once it has ended.
    bool endConnectionOf(vr::Transaction &t);
    // PostgreSQL: stops the test program's server, as an administrator's
    // fast shutdown does (every connection ends), and starts it again; the
    // fixture's own session is made again at its next use.
    bool stopServer();
    bool startServer();

    // A Transaction connected through the data source (automatic commit as given),
    // or nothing when the connection fails (then errorText() tells why).
    std::unique_ptr<vr::Transaction> connect(bool autoCommit = false);

private:
    bool pgSession();
    bool sqliteRun(const QString &sql, const QList<vr::Value> &params, QList<QStringList> *rows);

    Backend m_backend;
    QTemporaryDir m_dir;
    QString m_error;
    QString m_sqlError;
    QString m_databaseName;
    std::unique_ptr<PgSession> m_pg;
    QByteArray m_savedOdbcIni;
    bool m_hadOdbcIni = false;
    QString m_savedCwd;
    bool m_entered = false;
    bool m_foreignKeys = false;
};

// For a test program whose tests run once for each back end: its
// initTestCase_data() calls addBackendRows() (a global column "backend",
// rows "SQLite" and "PostgreSQL"), its init() starts with
// VELMORA_BACKEND_ROW(), which makes fixtures use the row's back end.
// A PostgreSQL row whose server cannot be had here fails, saying why; it
// is skipped instead only where the machine says so (postgreSqlRowsMaySkip()).
void addBackendRows();
// For a test of PostgreSQL alone, in a program whose other tests name no
// back end: its _data() adds this one row, "PostgreSQL" (a column
// "backend"), so that the run's tally of rows per back end counts it;
// its body starts with VELMORA_REQUIRE_POSTGRESQL().
void addPostgreSqlRow();
// The row's back end made the default; false, with `reason`, when it cannot run here.
bool enterBackendRow(QString *reason);
// Why the test program's PostgreSQL server cannot be had here; empty
// when it can (it is started on the first call).
QString postgreSqlMissing();
// True where the environment variable VELMORA_SKIP_POSTGRESQL is "1": a
// developer's machine without a PostgreSQL server, whose PostgreSQL rows
// are then skipped with the reason. Nowhere else is a missing server a
// skip; tools/test (and so CI) never sets it.
bool postgreSqlRowsMaySkip();

// Ends the test because PostgreSQL cannot be had: a failure with
// `reason`, or a skip where postgreSqlRowsMaySkip() allows it.
#define VELMORA_POSTGRESQL_MISSING_(reason)                                                                           \
    do {                                                                                                              \
        if (velmora::test::postgreSqlRowsMaySkip())                                                                       \
            QSKIP(qPrintable((reason) + QStringLiteral(" (skipped: VELMORA_SKIP_POSTGRESQL=1)")));                     \
        QFAIL(qPrintable((reason) + QStringLiteral(" (a machine without a PostgreSQL server may set "                  \
                                                   "VELMORA_SKIP_POSTGRESQL=1 to skip these rows)")));                \
    } while (false)

#define VELMORA_BACKEND_ROW()                                                                                         \
    do {                                                                                                              \
        QString velmoraMissing_;                                                                                      \
        if (!velmora::test::enterBackendRow(&velmoraMissing_))                                                        \
            VELMORA_POSTGRESQL_MISSING_(velmoraMissing_);                                                             \
    } while (false)

// In a test that needs the PostgreSQL server outside a back-end row.
#define VELMORA_REQUIRE_POSTGRESQL()                                                                                  \
    do {                                                                                                              \
        const QString velmoraMissing_ = velmora::test::postgreSqlMissing();                                           \
        if (!velmoraMissing_.isEmpty())                                                                               \
            VELMORA_POSTGRESQL_MISSING_(velmoraMissing_);                                                             \
    } while (false)

// In a test of SQLite's own behaviour: its PostgreSQL row is skipped.
#define VELMORA_SQLITE_ONLY()                                                                                         \
    do {                                                                                                              \
        if (velmora::test::TestDatabase::defaultBackend() != velmora::test::Backend::SQLite)                          \
            QSKIP("SQLite's own behaviour");                                                                          \
    } while (false)

} // namespace velmora::test

Q_DECLARE_METATYPE(velmora::test::Backend)
