// SPDX-License-Identifier: MIT
// The connection of a Transaction: making it, dropping it, making it again
// after a failure that may pass, the database file it opened, and the
// statements that wait for locks other connections hold.
#include "runtime/db/DataSource.h"
#include "runtime/db/OdbcInternal.h"
#include "runtime/db/Transaction.h"

#include "runtime/RuntimeTexts.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace vr {

namespace {

Transaction::WaitHandler &waitHandler()
{
    static Transaction::WaitHandler handler;
    return handler;
}

// Tells the wait handler that a statement waits, from the first try that
// met a lock until the statement is done.
class LockWait {
public:
    LockWait() = default;
    ~LockWait()
    {
        if (m_waiting && waitHandler())
            waitHandler()(false);
    }
    LockWait(const LockWait &) = delete;
    LockWait &operator=(const LockWait &) = delete;
    void begin()
    {
        if (m_waiting)
            return;
        m_waiting = true;
        if (waitHandler())
            waitHandler()(true);
    }

private:
    bool m_waiting = false;
};

// A try that met a lock and was quicker than this (a driver that does not
// wait at all) is followed by a pause, so that tries do not spin.
constexpr int kLockTryPauseMs = 50;

// Runs `sql` straight on a connection that is about to be dropped, beside
// the transaction's own bookkeeping. False when it fails (logged).
bool runOnConnection(const OdbcHandle &dbc, const QString &sql, const char *operation)
{
    OdbcHandle stmt = OdbcHandle::allocate(SQL_HANDLE_STMT, dbc, "SQLAllocHandle(STMT)", nullptr, sql);
    QByteArray text = sql.toUtf8();
    return stmt
        && odbcCheck(SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS), stmt, operation,
                     nullptr, sql, true);
}

} // namespace

Transaction::WaitHandler Transaction::setWaitHandler(WaitHandler handler)
{
    WaitHandler previous = std::move(waitHandler());
    waitHandler() = std::move(handler);
    return previous;
}

bool Transaction::Connection::end(SQLSMALLINT completion, const char *operation, DbError *error)
{
    waitedMs = 0;
    return odbcCheck(SQLEndTran(SQL_HANDLE_DBC, dbc.get(), completion), dbc, operation, error);
}

bool Transaction::Connection::fileStillThere(bool *missing) const
{
    if (!file)
        return true;
    struct stat st {};
    if (::stat(file->path.constData(), &st) != 0) {
        if (missing)
            *missing = true;
        return false;
    }
    return std::uint64_t(st.st_dev) == file->device && std::uint64_t(st.st_ino) == file->inode;
}

bool Transaction::makeConnection(DbError *error)
{
    QByteArray connectString = connectStringOf(dbParm).toUtf8();
    auto c = std::make_unique<Connection>();
    c->env = OdbcHandle::allocate(SQL_HANDLE_ENV, OdbcHandle(), "SQLAllocHandle(ENV)", error);
    if (!c->env
        || !odbcCheck(SQLSetEnvAttr(c->env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                      c->env, "SQLSetEnvAttr(ODBC_VERSION)", error))
        return false;
    c->dbc = OdbcHandle::allocate(SQL_HANDLE_DBC, c->env, "SQLAllocHandle(DBC)", error);
    if (!c->dbc)
        return false;
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(c->dbc.get(), nullptr, reinterpret_cast<SQLCHAR *>(connectString.data()),
                                          SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    // The connect string may hold a password: it never goes into the error.
    if (!odbcCheck(rc, c->dbc, "SQLDriverConnect", error))
        return false;
    const SQLULEN mode = autoCommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    if (!odbcCheck(SQLSetConnectAttr(c->dbc.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(mode), 0),
                   c->dbc, "SQLSetConnectAttr(AUTOCOMMIT)", error)) {
        odbcCheck(SQLDisconnect(c->dbc.get()), c->dbc, "SQLDisconnect", nullptr);
        return false;
    }
    c->state = std::make_shared<ConnectionState>();
    c->state->owner = this;
    m_connection = std::move(c);
    m_state = State::Connected;
    const OdbcHandle &dbc = m_connection->dbc;

    // Without the product's name the generic dialect serves.
    char name[256] = {};
    SQLSMALLINT nameLength = 0;
    const bool named = odbcCheck(SQLGetInfo(dbc.get(), SQL_DBMS_NAME, name, sizeof name, &nameLength), dbc,
                                 "SQLGetInfo(DBMS_NAME)", nullptr);
    m_dialect = SqlDialect::forDbmsName(named ? QString::fromUtf8(name) : QString());

    // The file the database was opened from, to tell later whether its path
    // still names it. A database without a file (in memory) has none.
    if (const QString sql = m_dialect->databaseFileSql(); !sql.isEmpty()) {
        QList<Value> row;
        if (selectInto(sql, {}, &row, {ColumnSpec::text()}) == 0 && !row.isEmpty() && !row.first().isNull()) {
            const QByteArray path = QFile::encodeName(row.first().displayText());
            struct stat st {};
            if (!path.isEmpty() && ::stat(path.constData(), &st) == 0)
                m_connection->file = Connection::File{path, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
        }
    }
    return true;
}

bool Transaction::dropConnection(State after, DbError *error)
{
    if (!m_connection) {
        m_state = after;
        return true;
    }
    const OdbcHandle &dbc = m_connection->dbc;
    // Work not committed is given up, never committed by leaving. A failed
    // rollback is logged; the disconnect gives the work up all the same.
    if (!autoCommit)
        m_connection->end(SQL_ROLLBACK, "SQLEndTran(ROLLBACK)", nullptr);
    bool ok = odbcCheck(SQLDisconnect(dbc.get()), dbc, "SQLDisconnect", error);
    if (!ok && !autoCommit && !m_dialect->beginSql().isEmpty()) {
        // The driver still counts a transaction that the database itself
        // ended on a failure (SQLite does on a damaged or unwritable file),
        // so it refuses both to end it and to disconnect: a transaction
        // begun for it to end puts its count right.
        if (runOnConnection(dbc, m_dialect->beginSql(), "SQLExecDirect before disconnecting")) {
            m_connection->end(SQL_ROLLBACK, "SQLEndTran(ROLLBACK)", nullptr);
            ok = odbcCheck(SQLDisconnect(dbc.get()), dbc, "SQLDisconnect", error);
        }
    }
    m_connection.reset();
    m_state = after;
    if (after == State::Closed)
        m_dialect = SqlDialect::create(SqlDialect::Product::Generic);
    return ok;
}

void Transaction::classify(DbError &error)
{
    if (error.diagnostics.isEmpty())
        return;
    error.cause = m_dialect->causeOf(error);
    Connection *c = m_connection.get();
    if (!c || c->madeAgainNext)
        return;
    bool dead = false;
    if (!m_dialect->mayPass(error)) {
        // A driver that tells a lost connection by no SQLSTATE of its own
        // still knows it is dead.
        SQLUINTEGER state = SQL_CD_FALSE;
        dead = odbcCheck(SQLGetConnectAttr(c->dbc.get(), SQL_ATTR_CONNECTION_DEAD, &state, 0, nullptr), c->dbc,
                         "SQLGetConnectAttr(CONNECTION_DEAD)", nullptr)
            && state == SQL_CD_TRUE;
        if (!dead)
            return;
        if (error.cause == DbError::Cause::Unknown)
            error.cause = DbError::Cause::ConnectionLost;
    }
    c->madeAgainNext = true;
    qCInfo(lcDb, "%s: the connection is made again before the next statement that finds no work held",
           dead ? "the connection is dead" : "a failure that may pass");
}

Transaction::Connection *Transaction::connectionFor(Use use, const char *operation, const QString &sql)
{
    switch (m_state) {
    case State::Closed:
        fail(QString::fromLatin1(operation), text::dbNotConnected(), sql);
        return nullptr;
    case State::Lost:
        if (use == Use::End) {
            fail(QString::fromLatin1(operation), text::dbConnectionLost(), sql);
            return nullptr;
        }
        return madeAgain(sql);
    case State::Connected:
        break;
    }
    Connection *c = m_connection.get();
    if (use == Use::End || c->holdsWork(autoCommit))
        return c;
    bool missing = false;
    const bool sameFile = c->fileStillThere(&missing);
    if (sameFile && !c->madeAgainNext)
        return c;
    // Nothing is connected to a missing file, which a driver might create
    // empty: the connection is kept until the file is back.
    if (missing) {
        c->madeAgainNext = true;
        fail(odbc::programError(QString::fromLatin1(operation), text::dbFileMissing(), sql));
        return nullptr;
    }
    qCInfo(lcDb, "making the connection again%s", sameFile ? "" : ": the database file was replaced");
    if (!sameFile && !m_dialect->emptyLogSql().isEmpty()) {
        // What this connection wrote into the log beside the file it opened
        // goes into that file, and the log is emptied: the file now at the
        // path would take the log for its own.
        const OdbcHandle &dbc = c->dbc;
        c->end(SQL_ROLLBACK, "SQLEndTran(ROLLBACK)", nullptr);
        odbcCheck(SQLSetConnectAttr(dbc.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
                  dbc, "SQLSetConnectAttr(AUTOCOMMIT)", nullptr);
        runOnConnection(dbc, m_dialect->emptyLogSql(), "SQLExecDirect before making the connection again");
    }
    dropConnection(State::Lost);
    return madeAgain(sql);
}

Transaction::Connection *Transaction::madeAgain(const QString &sql)
{
    DbError error;
    if (makeConnection(&error))
        return m_connection.get();
    // Still lost: the next statement tries again.
    error.message = text::dbConnectionLost();
    error.statement = sql;
    fail(error);
    return nullptr;
}

int Transaction::checkDatabaseFile()
{
    if (!m_connection || m_connection->fileStillThere())
        return 0;
    m_connection->madeAgainNext = true;
    return fail(odbc::programError(QStringLiteral("checkDatabaseFile"), text::dbFileChanged()));
}

bool Transaction::executeWithLockTries(Connection &c, odbc::Statement &stmt, const QString &sql, DbError *error)
{
    if (autoCommit)
        c.waitedMs = 0; // each statement is a transaction of its own
    LockWait wait;
    // The session's wait set longer for a last try comes back to its own
    // when the statement is done.
    struct SessionWaitBack {
        const OdbcHandle *dbc = nullptr;
        QString sql;
        ~SessionWaitBack()
        {
            if (dbc)
                runOnConnection(*dbc, sql, "SQLExecDirect after waiting for a lock");
        }
    } sessionWaitBack;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QElapsedTimer tried;
        tried.start();
        const SQLRETURN rc = SQLExecute(stmt.handle.get());
        // A searched update or delete that changes no row answers SQL_NO_DATA.
        if (odbcCheck(rc, stmt.handle, "SQLExecute", error, sql, true, true)) {
            if (waited.elapsed() > tried.elapsed())
                qCInfo(lcDb, "a statement waited %lld ms for a lock; statement: %s",
                       static_cast<long long>(waited.elapsed()), qUtf8Printable(sql));
            return true;
        }
        const qint64 took = tried.elapsed();
        if (took < kLockTryPauseMs && m_dialect->isLockWait(*error))
            std::this_thread::sleep_for(std::chrono::milliseconds(kLockTryPauseMs - took));
        const qint64 thisTry = std::max<qint64>(took, kLockTryPauseMs);
        c.waitedMs += thisTry;
        const qint64 left = DataSource::kLockTimeoutMs - c.waitedMs;
        // Another try only while it would end within the time to wait.
        if (!m_dialect->isLockWait(*error) || left < thisTry || sessionWaitBack.dbc) {
            odbc::logFailure(*error, int(rc));
            return false;
        }
        wait.begin();
        // A server that logs every wait that ran out (PostgreSQL) gets one
        // more try that waits all that is left, not a try every short
        // while: a blocked statement leaves two lines in its log, not one
        // per try.
        if (const QString longer = m_dialect->lockWaitSql(int(left)); !longer.isEmpty()) {
            if (!runOnConnection(c.dbc, longer, "SQLExecDirect before waiting for a lock")) {
                odbc::logFailure(*error, int(rc));
                return false;
            }
            sessionWaitBack.sql = m_dialect->lockWaitSql(DataSource::kLockTryMs);
            sessionWaitBack.dbc = &c.dbc;
        }
    }
}

} // namespace vr
