// SPDX-License-Identifier: MIT
#include "runtime/db/Transaction.h"
#include "runtime/db/OdbcInternal.h"

#include "runtime/RuntimeTexts.h"

#include <algorithm>

namespace vr {

namespace {

QByteArray sqlBytes(const SqlDialect &dialect, const QString &sql)
{
    return dialect.rewrite(sql).toUtf8();
}

// Reads a character column of the current row, in pieces when it is longer
// than the buffer. False on a failure (with `error`); `isNull` for null.
bool readChars(const OdbcHandle &stmt, SQLUSMALLINT c, QByteArray &buf, bool &isNull, DbError *error,
               const QString &sql)
{
    buf.clear();
    isNull = false;
    char piece[1024];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(stmt.get(), c, SQL_C_CHAR, piece, sizeof piece, &ind);
        if (!odbcCheck(rc, stmt, "SQLGetData", error, sql, true))
            return false;
        if (rc == SQL_NO_DATA)
            return true;
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return true;
        }
        const bool more = rc == SQL_SUCCESS_WITH_INFO
            && (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof piece));
        buf.append(piece, more ? qsizetype(sizeof piece - 1) : qsizetype(ind));
        if (!more)
            return true;
    }
}

// What a column read as `type` must hold, as the user is told it.
QString kindOf(ValueType type)
{
    switch (type) {
    case ValueType::Long:
    case ValueType::Boolean:
        return text::dbCellKindWholeNumber();
    case ValueType::Date:
        return text::dbCellKindDate();
    case ValueType::Time:
        return text::dbCellKindTime();
    case ValueType::DateTime:
        return text::dbCellKindDateTime();
    default:
        return text::dbCellKindNumber();
    }
}

// Reads column `c` of the current row as `spec` says (`inferred`: the type
// came from the driver's description): its characters, through the one
// text conversion, for every type. (A whole number the driver converted
// itself would read "abc" as 0 and "1e30" as 1 without a word.) False on a
// failure, with `error`, also for a cell that is no value of the type: it
// is never handed back as an empty one.
bool readCell(const OdbcHandle &stmt, SQLUSMALLINT c, const ColumnSpec &spec, bool inferred, Value &out,
              DbError *error, const QString &sql)
{
    QByteArray buf;
    bool isNull = false;
    if (!readChars(stmt, c, buf, isNull, error, sql))
        return false;
    if (isNull) {
        out = Value();
        return true;
    }
    std::optional<Value> v = odbc::cellFromChars(std::string_view(buf.constData(), std::size_t(buf.size())), spec,
                                                 inferred);
    if (!v) {
        QByteArray name;
        odbc::describeColumn(stmt, c, &name, nullptr, sql);
        const QString column = name.isEmpty() ? QString::number(c) : QString::fromUtf8(name);
        *error = odbc::programError(QStringLiteral("select"), text::dbUnreadableCell(column, kindOf(spec.type)),
                                    sql);
        return false;
    }
    out = std::move(*v);
    return true;
}

} // namespace

Transaction::Transaction()
    : m_dialect(SqlDialect::create(SqlDialect::Product::Generic))
{
}

Transaction::~Transaction()
{
    disconnect();
}

int Transaction::succeed(std::int64_t rows)
{
    m_sqlcode = 0;
    m_sqlnrows = rows;
    m_error = DbError();
    return 0;
}

int Transaction::fail(const DbError &error)
{
    m_error = error;
    m_sqlcode = -1;
    m_sqlnrows = 0;
    classify(m_error);
    return -1;
}

int Transaction::fail(const QString &operation, QStringView message, const QString &statement)
{
    return fail(odbc::programError(operation, message, statement));
}

QString Transaction::connectStringOf(const QString &dbParm)
{
    // Name='value' pairs separated by commas; a quote inside a value is doubled.
    const QString key = QStringLiteral("ConnectString");
    qsizetype i = 0;
    while (i < dbParm.size()) {
        const qsizetype at = dbParm.indexOf(key, i, Qt::CaseInsensitive);
        if (at < 0)
            return QString();
        qsizetype j = at + key.size();
        while (j < dbParm.size() && dbParm.at(j).isSpace())
            ++j;
        if (j >= dbParm.size() || dbParm.at(j) != u'=') {
            i = at + 1;
            continue;
        }
        ++j;
        while (j < dbParm.size() && dbParm.at(j).isSpace())
            ++j;
        if (j >= dbParm.size())
            return QString();
        const QChar quote = dbParm.at(j);
        if (quote != u'\'' && quote != u'"') {
            const qsizetype end = dbParm.indexOf(u',', j);
            return dbParm.mid(j, end < 0 ? -1 : end - j).trimmed();
        }
        QString value;
        for (qsizetype k = j + 1; k < dbParm.size(); ++k) {
            const QChar c = dbParm.at(k);
            if (c == quote) {
                if (k + 1 < dbParm.size() && dbParm.at(k + 1) == quote) {
                    value += c;
                    ++k;
                    continue;
                }
                return value;
            }
            value += c;
        }
        return QString(); // not closed
    }
    return QString();
}


int Transaction::connect()
{
    if (m_state != State::Closed)
        return fail(QStringLiteral("connect"), text::dbAlreadyConnected());
    if (dbms.trimmed().compare(QLatin1String("ODBC"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("connect"), text::dbUnsupportedInterface(dbms));
    if (connectStringOf(dbParm).isEmpty())
        return fail(QStringLiteral("connect"), text::dbNoConnectString());
    DbError error;
    if (makeConnection(&error))
        return succeed();
    error.message = text::dbCannotConnect();
    return fail(error);
}

int Transaction::disconnect()
{
    switch (m_state) {
    case State::Closed:
        return succeed();
    case State::Lost:
        m_state = State::Closed;
        return succeed();
    case State::Connected:
        break;
    }
    DbError error;
    const bool ok = dropConnection(State::Closed, &error);
    return ok ? succeed() : fail(error);
}

int Transaction::commit()
{
    const QString statement = QStringLiteral("COMMIT");
    Connection *c = connectionFor(Use::End, "commit", statement);
    if (!c)
        return m_sqlcode;
    if (m_statementHook && !m_statementHook(statement))
        return fail(QStringLiteral("commit"), text::dbStatementRefused());
    // Work written into a file that is no longer the database's would be
    // lost with that file: the caller rolls back and keeps its changes.
    if (checkDatabaseFile() != 0)
        return m_sqlcode;
    DbError error;
    if (!c->end(SQL_COMMIT, "SQLEndTran(COMMIT)", &error))
        return fail(error);
    c->written = false;
    c->snapshotLeftOpen = false;
    return succeed();
}

int Transaction::rollback()
{
    // A lost connection took its work with it: nothing is left to give up.
    if (m_state == State::Lost)
        return succeed();
    const QString statement = QStringLiteral("ROLLBACK");
    Connection *c = connectionFor(Use::End, "rollback", statement);
    if (!c)
        return m_sqlcode;
    if (m_statementHook && !m_statementHook(statement))
        return fail(QStringLiteral("rollback"), text::dbStatementRefused());
    DbError error;
    const bool ended = c->end(SQL_ROLLBACK, "SQLEndTran(ROLLBACK)", &error);
    // The work is given up either way: a connection that cannot roll back
    // is made again, which gives it up for certain.
    c->written = false;
    c->snapshotLeftOpen = false;
    if (!ended) {
        c->madeAgainNext = true;
        return fail(error);
    }
    return succeed();
}

bool Transaction::endReadOnlyTransaction(DbError *error)
{
    // Only a transaction that has written nothing, with no cursor reading
    // in it: ending it then changes nothing but the snapshot, so a rollback
    // serves where the driver refuses the commit. Should both fail (each is
    // logged), the snapshot stays open and the next statement tries again
    // before it runs.
    Connection *c = m_connection.get();
    if (autoCommit || !c || c->written || c->state->openCursors > 0)
        return true;
    c->snapshotLeftOpen = !c->end(SQL_COMMIT, "SQLEndTran(COMMIT) after reading", error)
        && !c->end(SQL_ROLLBACK, "SQLEndTran(ROLLBACK) after reading", error);
    return !c->snapshotLeftOpen;
}

bool Transaction::prepareAndExecute(odbc::Statement &stmt, const QString &sql, const QList<Value> &params,
                                    const char *operation, Use use, bool *scrollable)
{
    Connection *c = connectionFor(use, operation, sql);
    if (!c)
        return false;
    // Even a statement that fails leaves the transaction to its owner's
    // commit or rollback.
    if (use == Use::Write)
        c->written = true;
    if (m_statementHook && !m_statementHook(sql)) {
        fail(QString::fromLatin1(operation), text::dbStatementRefused(), sql);
        return false;
    }
    DbError error;
    if (c->snapshotLeftOpen && !endReadOnlyTransaction(&error)) {
        fail(error);
        return false;
    }
    stmt.handle = OdbcHandle::allocate(SQL_HANDLE_STMT, c->dbc, "SQLAllocHandle(STMT)", &error, sql);
    if (!stmt.handle) {
        fail(error);
        return false;
    }
    if (scrollable) {
        // A static cursor lets a block be fetched again with wider buffers.
        // The SQLite driver holds the whole result in memory either way. A
        // driver that gives another kind of cursor answers with information.
        const SQLRETURN rc = SQLSetStmtAttr(stmt.handle.get(), SQL_ATTR_CURSOR_TYPE,
                                            reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
        *scrollable = odbcCheck(rc, stmt.handle, "SQLSetStmtAttr(CURSOR_TYPE)", nullptr, sql) && rc == SQL_SUCCESS;
    }
    QByteArray text = sqlBytes(*m_dialect, sql);
    if (!odbcCheck(SQLPrepare(stmt.handle.get(), reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS),
                   stmt.handle, "SQLPrepare", &error, sql)
        || !odbc::bindParams(stmt, params, &error, sql)) {
        fail(error);
        return false;
    }
    if (!executeWithLockTries(*c, stmt, sql, &error)) {
        fail(error);
        return false;
    }
    return true;
}

int Transaction::execute(const QString &sql, const QList<Value> &params)
{
    odbc::Statement stmt;
    if (!prepareAndExecute(stmt, sql, params, "execute", Use::Write))
        return m_sqlcode;
    SQLLEN rows = 0;
    if (!odbcCheck(SQLRowCount(stmt.handle.get(), &rows), stmt.handle, "SQLRowCount", nullptr, sql) || rows < 0)
        rows = 0;
    return succeed(rows);
}

int Transaction::selectInto(const QString &sql, const QList<Value> &params, QList<Value> *into,
                            const QList<ColumnSpec> &intoTypes)
{
    const int rc = selectOne(sql, params, into, intoTypes, Use::Read);
    endReadOnlyTransaction();
    return rc;
}

int Transaction::selectOne(const QString &sql, const QList<Value> &params, QList<Value> *into,
                           const QList<ColumnSpec> &intoTypes, Use use)
{
    odbc::Statement stmt;
    if (!prepareAndExecute(stmt, sql, params, "select", use))
        return m_sqlcode;
    const OdbcHandle &h = stmt.handle;
    DbError error;
    SQLSMALLINT columns = 0;
    if (!odbcCheck(SQLNumResultCols(h.get(), &columns), h, "SQLNumResultCols", &error, sql))
        return fail(error);
    if (columns <= 0)
        return fail(QStringLiteral("select"), text::dbNoResultColumns(), sql);

    SQLRETURN rc = SQLFetch(h.get());
    if (!odbcCheck(rc, h, "SQLFetch", &error, sql, true))
        return fail(error);
    if (rc == SQL_NO_DATA) {
        succeed(0);
        m_sqlcode = 100;
        return 100;
    }

    QList<Value> row;
    row.reserve(columns);
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        const auto column = static_cast<SQLUSMALLINT>(c);
        const bool inferred = c - 1 >= intoTypes.size();
        const ColumnSpec spec = inferred ? odbc::describeColumn(h, column, nullptr, nullptr, sql) : intoTypes.at(c - 1);
        Value v;
        if (!readCell(h, column, spec, inferred, v, &error, sql))
            return fail(error);
        row.append(std::move(v));
    }

    rc = SQLFetch(h.get());
    if (!odbcCheck(rc, h, "SQLFetch", &error, sql, true))
        return fail(error);
    if (rc != SQL_NO_DATA)
        return fail(QStringLiteral("select"), text::dbMoreThanOneRow(), sql);
    if (into)
        *into = std::move(row);
    return succeed(1);
}

Cursor Transaction::open(const QString &sql, const QList<Value> &params, const QList<ColumnSpec> &columns,
                         int blockRows)
{
    auto state = std::make_unique<Cursor::State>();
    state->statement = sql;
    state->capacity = std::max(1, blockRows);
    bool scrollable = false;
    if (!prepareAndExecute(state->stmt, sql, params, "open", Use::Read, &scrollable)) {
        state->stmt.handle.reset();
        state->error = m_error;
        endReadOnlyTransaction();
        return Cursor(std::move(state));
    }
    const OdbcHandle &h = state->stmt.handle;
    DbError error;
    SQLSMALLINT count = 0;
    if (!odbcCheck(SQLNumResultCols(h.get(), &count), h, "SQLNumResultCols", &error, sql) || count <= 0) {
        if (error.isEmpty())
            error = odbc::programError(QStringLiteral("open"), text::dbNoResultColumns(), sql);
        fail(error);
        state->error = m_error;
        state->stmt.handle.reset();
        endReadOnlyTransaction();
        return Cursor(std::move(state));
    }
    state->columns.resize(static_cast<std::size_t>(count));
    for (SQLSMALLINT c = 0; c < count; ++c) {
        Cursor::State::Column &col = state->columns[static_cast<std::size_t>(c)];
        SQLULEN size = 0;
        col.spec = odbc::describeColumn(h, static_cast<SQLUSMALLINT>(c + 1), &col.name, &size, sql);
        col.width = size;
        col.inferred = true;
    }
    state->scrollable = scrollable;
    state->connection = m_connection->state;
    ++m_connection->state->openCursors;
    if (!state->bindColumns(columns)) {
        fail(state->error);
        state->error = m_error;
        state->close();
        return Cursor(std::move(state));
    }
    succeed();
    return Cursor(std::move(state));
}

std::optional<std::int64_t> Transaction::lastInsertKey()
{
    const QString sql = m_dialect->lastInsertKeySql();
    if (sql.isEmpty()) {
        fail(QStringLiteral("lastInsertKey"), text::dbNoGeneratedKeyQuery());
        return std::nullopt;
    }
    QList<Value> row;
    if (selectInto(sql, {}, &row, {ColumnSpec::longInt()}) != 0 || row.isEmpty())
        return std::nullopt;
    return row.first().toLong();
}

std::optional<std::int64_t> Transaction::insertReturningKey(const QString &sql, const QList<Value> &params,
                                                         const QString &keyColumn)
{
    const QString returning = m_dialect->insertReturningKeySql(sql, keyColumn);
    if (returning.isEmpty()) {
        if (execute(sql, params) != 0)
            return std::nullopt;
        return lastInsertKey();
    }
    QList<Value> row;
    const int rc = selectOne(returning, params, &row, {ColumnSpec::longInt()}, Use::Write);
    if (rc != 0 || row.isEmpty())
        return std::nullopt;
    return row.first().toLong();
}

} // namespace vr
