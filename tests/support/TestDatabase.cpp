// SPDX-License-Identifier: MIT
#include "TestDatabase.h"

#include "PgCluster.h"
#include "PgSession.h"
#include "runtime/db/DataSource.h"
#include "runtime/security/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

namespace velmora::test {
namespace {

// Gives each test a disposable database on SQLite or PostgreSQL and a data source through which
// the program reaches it. The constructor makes the database first, then points ODBCINI at the
// fixture's folder and writes the data source; connect() goes through that, while exec() and
// query() bypass ODBC to seed and read back. Setup and connection failures land in m_error, direct
// SQL failures in m_sqlError. The default back end, ODBCINI and the current directory belong to
// the whole process, so fixtures whose lives overlap must go in reverse order of their making for
// the old values to return.
Backend g_defaultBackend = Backend::SQLite;

// The application name of the fixture's own PostgreSQL session.
const char kFixtureSession[] = "velmora-fixture";

// SQLite numbers parameters from 1. The first bind that fails ends the loop, as one value more
// than the statement has placeholders does; placeholders left without a value read as NULL.
bool bindAll(sqlite3_stmt *stmt, const QList<vr::Value> &params)
{
    int i = 1;
    for (const vr::Value &v : params) {
        int rc = SQLITE_OK;
        switch (v.type()) {
        case vr::ValueType::Null:
            rc = sqlite3_bind_null(stmt, i);
            break;
        case vr::ValueType::Long:
        case vr::ValueType::Boolean:
            rc = sqlite3_bind_int64(stmt, i, v.toLong().value_or(0));
            break;
        // Everything else goes in as text, so the column's affinity decides what is stored: "6.50"
        // in a numeric column becomes 6.5. SQLITE_TRANSIENT makes SQLite copy the bytes, which is
        // needed because they are gone at the end of this case, before the statement runs.
        default: {
            const QByteArray bytes = v.displayText().toUtf8();
            rc = sqlite3_bind_text(stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return false;
        ++i;
    }
    return true;
}

// The counterpart of bindAll() for libpq: longs and booleans become decimal digits, and a null
// value a null QByteArray, in the order of the placeholders.
QList<QByteArray> pgValues(const QList<vr::Value> &params)
{
    QList<QByteArray> out;
    for (const vr::Value &v : params) {
        if (v.isNull())
            out << QByteArray();
        else if (v.type() == vr::ValueType::Long || v.type() == vr::ValueType::Boolean)
            out << QByteArray::number(qlonglong(v.toLong().value_or(0)));
        else
            out << v.displayText().toUtf8();
    }
    return out;
}

// "6.50" -> "6.5", "2.00" -> "2": a number as SQLite shows what it stores.
QString shortestNumber(const QString &digits)
{
    // Without a decimal point the trailing zeros count: "100" must not become "1".
    if (!digits.contains(u'.'))
        return digits;
    // The zeros go first, then a point left bare: "2.00" is cut to "2." and then to "2". The point
    // stops the loop, so "0.00" ends as "0" and not as an empty text.
    qsizetype end = digits.size();
    while (end > 0 && digits.at(end - 1) == u'0')
        --end;
    if (end > 0 && digits.at(end - 1) == u'.')
        --end;
    return digits.left(end);
}

// One name for each pair of table and operation, so that allow() finds what refuse() made: INSERT
// on 人员信息 gives 不许insert_人员信息. A second refuse() for the same pair fails until allow() has dropped
// the first.
QString triggerName(const QString &table, const QString &operation)
{
    return QStringLiteral("不许%1_%2").arg(operation.toLower(), table);
}

} // namespace

Backend TestDatabase::defaultBackend()
{
    return g_defaultBackend;
}

void TestDatabase::setDefaultBackend(Backend backend)
{
    g_defaultBackend = backend;
}

TestDatabase::TestDatabase(const DatabaseOptions &options)
    : TestDatabase(defaultBackend(), options)
{
}

TestDatabase::TestDatabase(Backend backend, const DatabaseOptions &options)
    : m_backend(backend)
{
    // Saved ahead of every early return, because the destructor puts ODBCINI back even after a
    // setup that failed.
    m_hadOdbcIni = qEnvironmentVariableIsSet("ODBCINI");
    m_savedOdbcIni = qgetenv("ODBCINI");
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary folder");
        return;
    }
    if (m_backend == Backend::SQLite) {
        const QString error = createDatabase(databasePath(), options);
        if (!error.isEmpty()) {
            m_error = error;
            return;
        }
    } else {
        PgCluster &cluster = PgCluster::instance();
        // The template holds the empty tables; rows asked for are made in
        // an empty database by the creation tool itself.
        const bool rows = !options.adminNumber.isEmpty() || options.demo;
        QString error;
        m_databaseName = cluster.createDatabase(rows, &error);
        if (m_databaseName.isEmpty()) {
            m_error = error;
            return;
        }
        if (rows) {
            error = createPostgreSqlDatabase(cluster.conninfo(m_databaseName), options,
                                             [&] { return cluster.password(); });
            // m_databaseName stays set here, so the destructor still drops the half-made database.
            if (!error.isEmpty()) {
                m_error = error;
                return;
            }
        }
    }
    // Set before the write, since writeDataSource() hands DataSource no path.
    qputenv("ODBCINI", QFile::encodeName(odbcIniPath()));
    if (!writeDataSource())
        m_error = QStringLiteral("cannot write the data source into %1").arg(odbcIniPath());
}

TestDatabase::~TestDatabase()
{
    // The fixture's own session ends before the drop, as PostgreSQL does not drop a database in
    // use unless forced.
    m_pg.reset();
    if (!m_databaseName.isEmpty())
        PgCluster::instance().dropDatabase(m_databaseName);
    // Leaves the folder before m_dir, destroyed after this body, removes it.
    if (m_entered)
        QDir::setCurrent(m_savedCwd);
    // A variable that was set but empty is not the same as one that was unset, hence the separate
    // flag.
    if (m_hadOdbcIni)
        qputenv("ODBCINI", m_savedOdbcIni);
    else
        qunsetenv("ODBCINI");
}

bool TestDatabase::enterDirectory()
{
    // Only the first call saves the directory; a second would otherwise save the fixture's own
    // folder as the one to return to.
    if (!m_entered) {
        m_savedCwd = QDir::currentPath();
        m_entered = true;
    }
    return QDir::setCurrent(dir());
}

QString TestDatabase::dataSource() const
{
    return QString::fromLatin1(m_backend == Backend::SQLite ? kDataSource : kPostgreSqlDataSource);
}

QString TestDatabase::connectParm() const
{
    return QStringLiteral("ConnectString='DSN=%1'").arg(dataSource());
}

bool TestDatabase::writeDataSource(const QString &databaseFile)
{
    const QString ds = dataSource();
    vr::DataSource source;
    if (m_backend == Backend::SQLite) {
        source.addSource(ds, vr::DataSource::defaultSqliteDriver())
            .addSqliteDatabase(ds, databaseFile.isEmpty() ? databasePath() : databaseFile);
        // The flag outlives this call, so a later rewrite of the data source keeps foreign keys
        // enforced.
        if (m_foreignKeys)
            source.add(ds, QStringLiteral("FKSupport"), QStringLiteral("1"));
    } else {
        const PgCluster &cluster = PgCluster::instance();
        source.addSource(ds, cluster.odbcDriver())
            .addCredentials(ds, vr::SqlDialect::Product::PostgreSQL, cluster.superuser(), cluster.password())
            .add(ds, QStringLiteral("Servername"), cluster.socketDir())
            .add(ds, QStringLiteral("Port"), QString::number(cluster.port()))
            .add(ds, QStringLiteral("Database"), m_databaseName)
            .addPostgreSqlSession(ds);
    }
    const QList<bool> results = source.write();
    return !results.contains(false);
}

bool TestDatabase::pgSession()
{
    // A session the server ended (it was stopped) is made again.
    if (m_pg && m_pg->isConnected())
        return true;
    const PgCluster &cluster = PgCluster::instance();
    // Held locally until both steps succeed, so m_pg never receives a session that lacks the
    // fixture's application name.
    auto session = std::make_unique<PgSession>();
    // Named, so that a fault injected for the program's connections
    // spares the fixture's own statements (as on SQLite, whose direct
    // connection does not enforce foreign keys).
    if (!session->connect(cluster.conninfo(m_databaseName), cluster.password())
        || !session->exec(QStringLiteral("SET application_name = '%1'").arg(QLatin1String(kFixtureSession)))) {
        m_sqlError = session->error();
        return false;
    }
    m_pg = std::move(session);
    return true;
}

// Each call opens and closes its own connection, so a transaction must begin and commit within one
// exec() text; one left open is rolled back at the close.
bool TestDatabase::sqliteRun(const QString &sql, const QList<vr::Value> &params, QList<QStringList> *rows)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(databasePath());
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database. A
    // failed open usually still yields a handle, which holds the message and has to be closed.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        m_sqlError = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // Waits up to five seconds for a lock that a connection of the program holds.
    sqlite3_busy_timeout(db, 5000);
    const QByteArray text = sql.toUtf8();
    bool ok = true;
    // sqlite3_exec() runs every statement in the text, while sqlite3_prepare_v2() compiles only
    // the first. Hence several statements work only with neither parameters nor rows wanted.
    if (params.isEmpty() && !rows) {
        char *message = nullptr;
        ok = sqlite3_exec(db, text.constData(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok)
            m_sqlError = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
    } else {
        sqlite3_stmt *stmt = nullptr;
        ok = sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) == SQLITE_OK && bindAll(stmt, params);
        if (ok) {
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                // Unwanted rows are still stepped over, so that the statement runs to its end.
                if (!rows)
                    continue;
                QStringList row;
                const int n = sqlite3_column_count(stmt);
                for (int c = 0; c < n; ++c) {
                    if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                        row << QString();
                    } else {
                        // The text is fetched before its length: the fetch may convert the value,
                        // and the byte count then is that of the UTF-8 form.
                        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                        row << QString::fromUtf8(p, sqlite3_column_bytes(stmt, c));
                    }
                }
                rows->append(row);
            }
            ok = rc == SQLITE_DONE;
        }
        // Read before the finalize and the close, while the handle still holds the error of the
        // failed step.
        if (!ok)
            m_sqlError = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return ok;
}

bool TestDatabase::exec(const QString &sql, const QList<vr::Value> &params)
{
    m_sqlError.clear();
    if (m_backend == Backend::SQLite)
        return sqliteRun(sql, params, nullptr);
    if (!pgSession())
        return false;
    const bool ok = m_pg->exec(sql, pgValues(params));
    m_sqlError = m_pg->error();
    return ok;
}

// An empty list means no rows or a failure; sqlError() tells them apart. On SQLite, rows read
// before an error are still returned, on PostgreSQL none are.
QList<QStringList> TestDatabase::query(const QString &sql, const QList<vr::Value> &params)
{
    m_sqlError.clear();
    QList<QStringList> rows;
    if (m_backend == Backend::SQLite) {
        sqliteRun(sql, params, &rows);
        return rows;
    }
    if (!pgSession())
        return rows;
    QList<unsigned> types;
    // Placeholders make libpq run the statement as one prepared statement.
    if (!m_pg->exec(sql, params.isEmpty() ? QList<QByteArray>{} : pgValues(params), &rows, &types)) {
        m_sqlError = m_pg->error();
        return {};
    }
    // PostgreSQL shows a numeric with its column's scale, such as "6.50". Only columns of that
    // type are shortened; a text that looks like a number stays as stored.
    for (QStringList &row : rows)
        for (qsizetype c = 0; c < row.size() && c < types.size(); ++c)
            if (types.at(c) == PgSession::kNumericType && !row.at(c).isNull())
                row[c] = shortestNumber(row.at(c));
    return rows;
}

// The null text also stands for a NULL value and for a failed query.
QString TestDatabase::scalar(const QString &sql, const QList<vr::Value> &params)
{
    const QList<QStringList> rows = query(sql, params);
    if (rows.isEmpty() || rows.first().isEmpty())
        return QString();
    return rows.first().first();
}

// A NULL keeps its place as an empty entry: a, NULL, b gives "a,,b".
QString TestDatabase::joined(const QString &sql, const QList<vr::Value> &params)
{
    QStringList values;
    for (const QStringList &row : query(sql, params))
        values << row.value(0);
    return values.join(u',');
}

// Null texts are stored as NULL and empty ones as empty; a null password is stored as NULL, not
// hashed. Answers -1 when the insert fails, and 0 when the read-back finds no row.
qint64 TestDatabase::addStaff(const QString &number, const QString &name, const QString &password,
                              const QString &role, const QString &contact, const QString &remark)
{
    auto orNull = [](const QString &s) { return s.isNull() ? vr::Value() : vr::Value(s); };
    if (!exec(QStringLiteral("INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限, 联系方式, 备注) VALUES (?, ?, ?, ?, ?, ?)"),
              {orNull(name), orNull(number), password.isNull() ? vr::Value() : vr::Value(vr::hashPassword(password)),
               orNull(role), orNull(contact), orNull(remark)}))
        return -1;
    return scalar(QStringLiteral("SELECT 编号 FROM 人员信息 WHERE 人员编号 = ?"), {number}).toLongLong();
}

// The triggers fire per row, so a statement that touches no row still succeeds. The message sits
// inside an SQL literal, hence the doubled quotes: "can't" becomes "can''t".
bool TestDatabase::refuse(const QString &table, const QString &operation, const QString &message)
{
    const QString name = triggerName(table, operation);
    QString msg = message;
    msg.replace(u'\'', QStringLiteral("''"));
    if (m_backend == Backend::SQLite)
        return exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END;")
                        .arg(name, operation, table, msg));
    return exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION '%4'; END $$;"
                               "CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1();")
                    .arg(name, operation, table, msg));
}

bool TestDatabase::allow(const QString &table, const QString &operation)
{
    const QString name = triggerName(table, operation);
    if (m_backend == Backend::SQLite)
        return exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
    // The trigger goes first, because PostgreSQL refuses to drop a function that a trigger still
    // uses.
    return exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; DROP FUNCTION IF EXISTS %1();").arg(name, table));
}

// A matching write makes the trigger insert -1 into the check table, whose column refers to 编号. As
// long as no row has the 编号 -1 the reference is broken, but being deferred it is checked only at
// COMMIT.
bool TestDatabase::failCommitFor(const QString &table, const QString &column, const QString &value)
{
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    const QString check = QStringLiteral("提交检查_%1").arg(table);
    const QString fails = QStringLiteral("提交失败_%1").arg(table);
    const QString checkTable = QStringLiteral("CREATE TABLE %1 (行 integer REFERENCES %2(编号) DEFERRABLE INITIALLY DEFERRED);")
                                   .arg(check, table);
    if (m_backend == Backend::SQLite) {
        // Set before writeDataSource(), which reads it to add FKSupport.
        m_foreignKeys = true;
        return writeDataSource()
            && exec(checkTable
                    + QStringLiteral("CREATE TRIGGER %1_插入 AFTER INSERT ON %2 WHEN NEW.%3 = '%4' "
                                     "BEGIN INSERT INTO %5 VALUES (-1); END;"
                                     "CREATE TRIGGER %1_删除 AFTER DELETE ON %2 WHEN OLD.%3 = '%4' "
                                     "BEGIN INSERT INTO %5 VALUES (-1); END;")
                          .arg(fails, table, column, v, check));
    }
    // One function serves both operations, so TG_OP is tested first: NEW belongs to the INSERT and
    // OLD to the DELETE. The result of an AFTER row trigger is ignored, so returning NULL does not
    // cancel the write.
    return exec(checkTable
                + QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "IF current_setting('application_name') = '%6' THEN RETURN NULL; END IF; "
                                 "IF TG_OP = 'INSERT' THEN IF NEW.%3 = '%4' THEN INSERT INTO %5 VALUES (-1); END IF; "
                                 "ELSIF OLD.%3 = '%4' THEN INSERT INTO %5 VALUES (-1); END IF; "
                                 "RETURN NULL; END $$;"
                                 "CREATE TRIGGER %1 AFTER INSERT OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1();")
                      .arg(fails, table, column, v, check, QLatin1String(kFixtureSession)));
}

// The server is shared by the whole test program, so the connections of other living fixtures end
// too.
bool TestDatabase::stopServer()
{
    m_pg.reset();
    return m_backend == Backend::PostgreSQL && PgCluster::instance().stopServer();
}

bool TestDatabase::startServer()
{
    return m_backend == Backend::PostgreSQL && PgCluster::instance().startServer();
}

// The process number is asked for over the connection of `t` itself; the fixture's own session
// then ends that process.
bool TestDatabase::endConnectionOf(vr::Transaction &t)
{
    QList<vr::Value> pid;
    if (m_backend != Backend::PostgreSQL || t.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, &pid) != 0
        || pid.isEmpty() || !exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.first()}))
        return false;
    // pg_terminate_backend() only sends a signal, so the end is polled for: 250 rounds of 20 ms,
    // about five seconds. A failed query gives a null text, not "0", and so does not pass for
    // success.
    for (int i = 0; i < 250; ++i) {
        if (scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid.first()}) == QLatin1String("0"))
            return true;
        QThread::msleep(20);
    }
    return false;
}

std::unique_ptr<vr::Transaction> TestDatabase::connect(bool autoCommit)
{
    auto t = std::make_unique<vr::Transaction>();
    t->dbms = QStringLiteral("ODBC");
    t->autoCommit = autoCommit;
    t->dbParm = connectParm();
    if (t->connect() != 0) {
        // This also makes isValid() false from here on, even if a later connect() succeeds.
        m_error = QStringLiteral("connect failed: %1").arg(t->sqlerrtext());
        return nullptr;
    }
    return t;
}

void addBackendRows()
{
    // enterBackendRow() fetches the column by this name and type, so the two must change together.
    QTest::addColumn<Backend>("backend");
    QTest::newRow("SQLite") << Backend::SQLite;
    QTest::newRow("PostgreSQL") << Backend::PostgreSQL;
}

void addPostgreSqlRow()
{
    QTest::addColumn<Backend>("backend");
    QTest::newRow("PostgreSQL") << Backend::PostgreSQL;
}

QString postgreSqlMissing()
{
    const PgCluster &cluster = PgCluster::instance();
    return cluster.isAvailable() ? QString() : QStringLiteral("PostgreSQL: %1").arg(cluster.reason());
}

bool postgreSqlRowsMaySkip()
{
    // Only the exact text "1" counts; "true" or "yes" does not allow a skip.
    return qEnvironmentVariable("VELMORA_SKIP_POSTGRESQL") == QLatin1String("1");
}

bool enterBackendRow(QString *reason)
{
    QFETCH_GLOBAL(Backend, backend);
    // The default changes before the server is checked, so it stays PostgreSQL even when this
    // returns false. A SQLite row does not start the server and leaves `reason` untouched.
    TestDatabase::setDefaultBackend(backend);
    if (backend == Backend::PostgreSQL) {
        *reason = postgreSqlMissing();
        return reason->isEmpty();
    }
    return true;
}

} // namespace velmora::test
