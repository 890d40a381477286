// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/db/Cursor.h"
#include "runtime/db/DbError.h"
#include "runtime/db/SqlDialect.h"
#include "runtime/value/Value.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vr {

namespace odbc {
struct Statement;
}

// The transaction object (the system's `sqlca`): one connection to the
// database through an ODBC data source, with embedded SQL on it.
//
// Settings are plain members, set before connect():
//   dbms        "ODBC" (the only interface there is; anything else fails connect)
//   autoCommit  false: every change stays in the open transaction until
//               commit() or rollback(); true: each statement commits itself
//   dbParm      "ConnectString='DSN=Appdata'": the ODBC connect string in
//               quotes; a quote inside is doubled. Further comma-separated
//               Name='value' parameters are allowed and ignored.
//
// After each operation the result is held until the next one:
//   sqlcode()    0 success; 100 a singleton select found no row; negative a
//                failure (-1), also a singleton select that found more than one row
//   sqlerrtext() what went wrong: the program's own message (in the user's
//                language) or the database's, else empty
//   lastError()  all of it: the driver's diagnostics as it gave them
//   sqlnrows()   rows affected by execute(), rows read by selectInto() (0 or 1)
// Each operation also returns its sqlcode.
//
// Statements use '?' placeholders; every value is bound as a parameter:
// texts as UTF-8 characters, Decimals as their exact digits (SQL_DECIMAL,
// character data), dates as SQL_TYPE_DATE "yyyy-mm-dd", datetimes as
// SQL_TYPE_TIMESTAMP "yyyy-mm-dd hh:mm:ss", times as SQL_TYPE_TIME
// "hh:mm:ss", longs and booleans as SQL_BIGINT, null as SQL_NULL_DATA. Every
// statement goes through the dialect's rewrite() before it is prepared.
//
// A transaction that has only read (no execute() since the last commit or
// rollback) is ended after each singleton select and when the last open
// cursor closes, so that a reader never keeps an old snapshot of the
// database: another program's committed changes show at the next read, and
// the next write does not fail on a stale snapshot (SQLite in WAL mode).
// Once execute() has run, everything stays in the open transaction until
// commit() or rollback(). Should the driver refuse to end a transaction that
// has only read, the next statement tries again before it runs, and fails
// when it cannot.
//
// Lock waits: a statement that meets a lock another connection holds waits
// as long as the session lets one try wait (DataSource::kLockTryMs), and is
// then tried again, while the transaction has waited less than
// DataSource::kLockTimeoutMs in all (since its last commit or rollback, the
// ends of read-only transactions included), however many statements it
// has; then it fails. Where the dialect can set the session's wait
// (SqlDialect::lockWaitSql) the second try waits all that is left, once.
// The wait handler (setWaitHandler) is told when a statement begins to wait
// this way and when the wait is over.
//
// State: the transaction is Closed, Connected or Lost (state()), and every
// operation looks at that one state before it uses a connection.
//
// Recovery: a failure that may pass (SqlDialect::mayPass: a lost
// connection, a lock held too long, a read-only, unreadable or damaged
// database) marks the connection, and the next statement makes it again
// first, but only when no transaction holds work (nothing executed since the
// last commit or rollback, no cursor open); so does a database file that
// was removed or replaced (SQLite: its path names another file, or none,
// than the one opened). A connection that cannot be made again leaves the
// transaction Lost, connected in name: each next statement tries to make it
// again first and fails with the reason while it cannot; commit() fails
// (the work went with the connection) and rollback() has nothing left to
// give up. commit() refuses to commit into a database file that was removed
// or replaced, since the work would be lost with it.
//
// Every failure is logged at warning level (category "velmora.db") with the
// statement and the driver's diagnostics; bound values and the connect
// string never are.
//
// Everything runs on the GUI thread; there is no locking.
class Transaction {
public:
    QString dbms = QStringLiteral("ODBC");
    bool autoCommit = false;
    QString dbParm;

    Transaction();
    // Disconnects (rolling back what is not committed).
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Connects through the connect string of dbParm and sets automatic
    // commit as `autoCommit` says. Fails (-1) when already connected, when
    // dbms is not "ODBC", when dbParm holds no connect string, or when the
    // driver refuses.
    int connect();
    // Rolls back what is not committed, then disconnects. Harmless (0)
    // without a connection.
    int disconnect();
    int commit();
    // Rolls back the open transaction. A rollback the driver refuses gives
    // the work up all the same (it cannot be committed any more): the
    // connection is made again before the next statement. Lost: 0, since
    // the work went with the connection.
    int rollback();

    // Where the transaction stands with its database:
    //   Closed     not connected: before connect() and after disconnect()
    //   Connected  a connection stands (it may be marked to be made again
    //              before the next statement that finds no work held)
    //   Lost       connected in name: the connection was dropped to be made
    //              again and could not be; each statement tries again first
    enum class State { Closed, Connected, Lost };
    State state() const { return m_state; }
    // True from a successful connect() to disconnect(), also while Lost.
    bool isConnected() const { return m_state != State::Closed; }

    // 0 when the database file the connection opened is still the one its
    // path names, and for a database that keeps no file of its own; -1 (with
    // the program's message) when the file was removed or replaced meanwhile:
    // work written since is in a file that is gone. The connection is then
    // made again once no transaction holds work. commit() makes this test
    // itself; a writer that reports its own failures asks before the commit.
    int checkDatabaseFile();

    // Singleton select: reads the one row of `sql` into `into` (resized to
    // the number of result columns). The columns are read as `intoTypes`
    // says; missing types come from the driver's description of the column
    // as for a Cursor (character -> Text, integer -> Long, or a Decimal when
    // the value has a fraction, decimal/numeric/float -> Decimal with the
    // places its digits show, date, timestamp, time). Every cell is read as
    // its characters through vr::valueFromText; a Decimal keeps the places
    // it is stored with where they are more (vr::storedDecimal), as a
    // retrieve keeps them. A null column gives a null
    // Value; a cell that is no value of its type (1e30 or "abc" read as a
    // number, "2.5" as a Long) fails the select, with a message that names
    // the column, rather than read as null.
    // 0 one row; 100 no row; -1 more than one row or a failure. `into` is
    // left as it was unless the result is 0.
    int selectInto(const QString &sql, const QList<Value> &params, QList<Value> *into,
                   const QList<ColumnSpec> &intoTypes = {});

    // Runs a statement with input host values (insert, update, delete, DDL).
    // 0 on success (also when no row was affected: see sqlnrows()); -1 on failure.
    int execute(const QString &sql, const QList<Value> &params = {});

    // Opens a forward-only cursor for a bulk read. `columns` gives the type of
    // each result column in order; columns beyond it are typed from the
    // driver's description as in selectInto. Sets sqlcode (0 or -1); on
    // failure the cursor is not open and carries the error.
    Cursor open(const QString &sql, const QList<Value> &params = {},
                const QList<ColumnSpec> &columns = {}, int blockRows = Cursor::kDefaultBlockRows);

    // The key the database generated for this connection's last insert
    // (through the dialect). Sets sqlcode; nothing on failure.
    std::optional<std::int64_t> lastInsertKey();

    // Runs `sql`, an INSERT of one row, as execute() does and answers the
    // key `keyColumn` the database generated for the row: in the same
    // statement where the dialect can (INSERT ... RETURNING), else read back
    // after it (lastInsertKey). Nothing when the insert fails or the key
    // cannot be read; sqlerrtext() then says why, or is empty when the
    // database answered no key.
    std::optional<std::int64_t> insertReturningKey(const QString &sql, const QList<Value> &params,
                                                   const QString &keyColumn);

    int sqlcode() const { return m_sqlcode; }
    QString sqlerrtext() const { return m_error.text(); }
    std::int64_t sqlnrows() const { return m_sqlnrows; }
    // The full diagnostics of the last failure (empty after a success).
    const DbError &lastError() const { return m_error; }

    // The database product's dialect; the generic one while Closed.
    const SqlDialect &dialect() const { return *m_dialect; }

    // A watcher of the statements sent through this transaction, for tests
    // and benchmarks that count them or make one of them fail. It is called
    // with each statement's text before it is prepared (execute, selectInto,
    // open, lastInsertKey, insertReturningKey) and with "COMMIT" or "ROLLBACK" before commit()
    // or rollback() ends a transaction; the ends of read-only transactions
    // after a read are not shown to it. Answering false makes that statement
    // fail as a refusal by the database would (sqlcode -1, nothing sent,
    // the transaction left as it was). None by default.
    using StatementHook = std::function<bool(const QString &statement)>;
    void setStatementHook(StatementHook hook) { m_statementHook = std::move(hook); }

    // "ConnectString='DSN=Appdata'" -> "DSN=Appdata"; empty when there is none.
    static QString connectStringOf(const QString &dbParm);

    // The one handler told when a statement of any transaction begins to
    // wait for a lock (true) and when that wait is over (false); the UI
    // shows the busy pointer meanwhile. Everything runs on the GUI thread,
    // which waits in the statement: the handler must show its sign before
    // it returns. Returns the previous handler.
    using WaitHandler = std::function<void(bool waiting)>;
    static WaitHandler setWaitHandler(WaitHandler handler);

private:
    friend struct Cursor::State;
    struct Connection;  // the ODBC handles of a connection that stands

    // What an operation does with the connection it asks for.
    enum class Use {
        Read,  // a statement that only reads
        Write, // a statement that may write: the transaction holds work from then on
        End,   // commit or rollback: never makes the connection again
    };
    // The one check of the state before any use of the connection: the
    // connection to use, or null with the failure set (sqlcode -1). For a
    // statement, a connection marked to be made again (or a Lost one) is
    // made again first when no work is held.
    Connection *connectionFor(Use use, const char *operation, const QString &sql);
    Connection *madeAgain(const QString &sql);

    // Connects through dbParm: Connected on success; on failure the state
    // stays as it was.
    bool makeConnection(DbError *error);
    // Drops the connection (rolling back what it holds) and leaves the
    // transaction `after` (Closed or Lost).
    bool dropConnection(State after, DbError *error = nullptr);
    // Gives a failure of the driver its cause, and marks the connection to
    // be made again when the failure may pass (or left it dead).
    void classify(DbError &error);
    bool executeWithLockTries(Connection &c, odbc::Statement &stmt, const QString &sql, DbError *error);
    int selectOne(const QString &sql, const QList<Value> &params, QList<Value> *into,
                  const QList<ColumnSpec> &intoTypes, Use use);
    bool endReadOnlyTransaction(DbError *error = nullptr);
    bool prepareAndExecute(odbc::Statement &stmt, const QString &sql, const QList<Value> &params,
                           const char *operation, Use use, bool *scrollable = nullptr);
    int succeed(std::int64_t rows = 0);
    int fail(const DbError &error);
    int fail(const QString &operation, QStringView message, const QString &statement = QString());

    State m_state = State::Closed;
    std::unique_ptr<Connection> m_connection; // set exactly while m_state is Connected
    // The product's once connected; it stays while Lost, so that what fails
    // meanwhile is still told by that product's codes.
    std::unique_ptr<SqlDialect> m_dialect;
    int m_sqlcode = 0;
    std::int64_t m_sqlnrows = 0;
    DbError m_error;
    StatementHook m_statementHook;
};

// Rolls back on destruction unless a commit() succeeded, so that neither an
// early return nor a failed commit leaves half a change behind. Both answer
// the transaction's result code.
class TransactionGuard {
public:
    explicit TransactionGuard(Transaction &t) : m_t(t) {}
    ~TransactionGuard() { if (!m_done) m_t.rollback(); }
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;
    int commit()
    {
        const int rc = m_t.commit();
        m_done = rc == 0;
        return rc;
    }
    int rollback()
    {
        m_done = true;
        return m_t.rollback();
    }

private:
    Transaction &m_t;
    bool m_done = false;
};

} // namespace vr
