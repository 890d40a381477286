// SPDX-License-Identifier: MIT
#include "runtime/db/Transaction.h"
#include "runtime/db/OdbcInternal.h"

#include <algorithm>

namespace vr {

struct Transaction::Bound : odbc::BoundParams {};

namespace {

const char kNotConnected[] = "not connected to the database";

QByteArray sqlBytes(const SqlDialect &dialect, const QString &sql)
{
    return dialect.rewrite(sql).toUtf8();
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
    m_sqldbcode = 0;
    m_sqlerrtext.clear();
    m_sqlnrows = rows;
    m_error = DbError();
    return 0;
}

int Transaction::fail(const DbError &error)
{
    m_error = error;
    m_sqlcode = -1;
    m_sqldbcode = error.nativeCode();
    m_sqlerrtext = error.text();
    m_sqlnrows = 0;
    return -1;
}

int Transaction::fail(const QString &operation, const QString &message, const QString &statement)
{
    DbError e;
    e.operation = operation;
    e.statement = statement;
    OdbcDiagnostic d;
    d.message = message;
    e.diagnostics.append(d);
    return fail(e);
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

QString Transaction::dataSourceNameOf(const QString &connectString)
{
    const QStringList parts = connectString.split(u';', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        if (part.left(eq).trimmed().compare(QLatin1String("DSN"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = part.mid(eq + 1).trimmed();
        if (value.startsWith(u'{') && value.endsWith(u'}'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

int Transaction::connect()
{
    if (isConnected())
        return fail(QStringLiteral("connect"), QStringLiteral("already connected"));
    if (dbms.trimmed().compare(QLatin1String("ODBC"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("connect"),
                    QStringLiteral("unsupported database interface '%1'").arg(dbms));
    const QString connectString = this->connectString();
    if (connectString.isEmpty())
        return fail(QStringLiteral("connect"), QStringLiteral("no connect string in the connection parameters"));

    DbError error;
    m_env = OdbcHandle::allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!m_env)
        return fail(QStringLiteral("SQLAllocHandle(ENV)"), QStringLiteral("cannot allocate an ODBC environment"));
    if (!odbcCheck(SQLSetEnvAttr(m_env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                   m_env, "SQLSetEnvAttr(ODBC_VERSION)", &error)) {
        m_env.reset();
        return fail(error);
    }
    m_dbc = OdbcHandle::allocate(SQL_HANDLE_DBC, m_env.get());
    if (!m_dbc) {
        m_env.reset();
        return fail(QStringLiteral("SQLAllocHandle(DBC)"), QStringLiteral("cannot allocate an ODBC connection"));
    }
    QByteArray cs = connectString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(m_dbc.get(), nullptr, reinterpret_cast<SQLCHAR *>(cs.data()),
                                          SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    // The connect string may hold a password: it never goes into the error.
    if (!odbcCheck(rc, m_dbc, "SQLDriverConnect", &error)) {
        m_dbc.reset();
        m_env.reset();
        return fail(error);
    }
    m_connected = true;
    m_written = false;
    m_state = std::make_shared<ConnectionState>();
    m_state->owner = this;

    const SQLULEN mode = autoCommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    if (!odbcCheck(SQLSetConnectAttr(m_dbc.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(mode), 0),
                   m_dbc, "SQLSetConnectAttr(AUTOCOMMIT)", &error)) {
        disconnect();
        return fail(error);
    }

    char name[256] = {};
    SQLSMALLINT nameLength = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(m_dbc.get(), SQL_DBMS_NAME, name, sizeof name, &nameLength)))
        m_dbmsName = QString::fromUtf8(name);
    else
        m_dbmsName.clear();
    m_dialect = SqlDialect::forDbmsName(m_dbmsName);
    return succeed();
}

int Transaction::disconnect()
{
    if (!isConnected()) {
        m_dbc.reset();
        m_env.reset();
        return succeed();
    }
    // Work not committed is given up, never committed by leaving.
    if (!autoCommit)
        SQLEndTran(SQL_HANDLE_DBC, m_dbc.get(), SQL_ROLLBACK);
    DbError error;
    const bool ok = odbcCheck(SQLDisconnect(m_dbc.get()), m_dbc, "SQLDisconnect", &error);
    m_connected = false;
    m_state.reset();
    m_dbc.reset();
    m_env.reset();
    m_dialect = SqlDialect::create(SqlDialect::Product::Generic);
    return ok ? succeed() : fail(error);
}

int Transaction::commit()
{
    if (!isConnected())
        return fail(QStringLiteral("commit"), QString::fromLatin1(kNotConnected));
    DbError error;
    if (!odbcCheck(SQLEndTran(SQL_HANDLE_DBC, m_dbc.get(), SQL_COMMIT), m_dbc, "SQLEndTran(COMMIT)", &error))
        return fail(error);
    m_written = false;
    return succeed();
}

int Transaction::rollback()
{
    if (!isConnected())
        return fail(QStringLiteral("rollback"), QString::fromLatin1(kNotConnected));
    DbError error;
    if (!odbcCheck(SQLEndTran(SQL_HANDLE_DBC, m_dbc.get(), SQL_ROLLBACK), m_dbc, "SQLEndTran(ROLLBACK)", &error))
        return fail(error);
    m_written = false;
    return succeed();
}

void Transaction::endReadOnlyTransaction()
{
    // Only a transaction that has written nothing, with no cursor reading
    // in it: ending it then changes nothing but the snapshot.
    if (autoCommit || m_written || !isConnected() || !m_state || m_state->openCursors > 0)
        return;
    SQLEndTran(SQL_HANDLE_DBC, m_dbc.get(), SQL_COMMIT);
}

bool Transaction::prepareAndExecute(OdbcHandle &stmt, const QString &sql, const QList<Value> &params,
                                    Bound &bound, const char *operation, bool *scrollable)
{
    DbError error;
    stmt = OdbcHandle::allocate(SQL_HANDLE_STMT, m_dbc.get());
    if (!stmt) {
        fail(QString::fromLatin1(operation), QStringLiteral("cannot allocate a statement"), sql);
        return false;
    }
    if (scrollable) {
        // A static cursor lets a block be fetched again with wider buffers.
        // The SQLite driver holds the whole result in memory either way.
        *scrollable = SQLSetStmtAttr(stmt.get(), SQL_ATTR_CURSOR_TYPE,
                                     reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0) == SQL_SUCCESS;
    }
    QByteArray text = sqlBytes(*m_dialect, sql);
    if (!odbcCheck(SQLPrepare(stmt.get(), reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS),
                   stmt, "SQLPrepare", &error, sql)
        || !odbc::bindParams(stmt, params, bound, &error, sql)) {
        fail(error);
        return false;
    }
    // A searched update or delete that changes no row answers SQL_NO_DATA.
    if (!odbcCheck(SQLExecute(stmt.get()), stmt, "SQLExecute", &error, sql, true)) {
        fail(error);
        return false;
    }
    return true;
}

int Transaction::execute(const QString &sql, const QList<Value> &params)
{
    if (!isConnected())
        return fail(QStringLiteral("execute"), QString::fromLatin1(kNotConnected), sql);
    m_written = true;
    OdbcHandle stmt;
    Bound bound;
    if (!prepareAndExecute(stmt, sql, params, bound, "execute"))
        return m_sqlcode;
    SQLLEN rows = 0;
    if (!SQL_SUCCEEDED(SQLRowCount(stmt.get(), &rows)) || rows < 0)
        rows = 0;
    SQLFreeStmt(stmt.get(), SQL_CLOSE);
    return succeed(rows);
}

int Transaction::selectInto(const QString &sql, const QList<Value> &params, QList<Value> *into,
                            const QList<ColumnSpec> &intoTypes)
{
    const int rc = selectOne(sql, params, into, intoTypes);
    endReadOnlyTransaction();
    return rc;
}

int Transaction::selectOne(const QString &sql, const QList<Value> &params, QList<Value> *into,
                           const QList<ColumnSpec> &intoTypes)
{
    if (!isConnected())
        return fail(QStringLiteral("select"), QString::fromLatin1(kNotConnected), sql);
    OdbcHandle stmt;
    Bound bound;
    if (!prepareAndExecute(stmt, sql, params, bound, "select"))
        return m_sqlcode;
    DbError error;
    SQLSMALLINT columns = 0;
    if (!odbcCheck(SQLNumResultCols(stmt.get(), &columns), stmt, "SQLNumResultCols", &error, sql))
        return fail(error);
    if (columns <= 0)
        return fail(QStringLiteral("select"), QStringLiteral("the statement returns no columns"), sql);

    SQLRETURN rc = SQLFetch(stmt.get());
    if (rc == SQL_NO_DATA) {
        SQLFreeStmt(stmt.get(), SQL_CLOSE);
        succeed(0);
        m_sqlcode = 100;
        return 100;
    }
    if (!odbcCheck(rc, stmt, "SQLFetch", &error, sql))
        return fail(error);

    QList<Value> row;
    row.reserve(columns);
    QByteArray buf;
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        ColumnSpec spec;
        const bool inferred = c - 1 >= intoTypes.size();
        if (!inferred)
            spec = intoTypes.at(c - 1);
        else
            spec = odbc::describeColumn(stmt.get(), static_cast<SQLUSMALLINT>(c), nullptr, nullptr);
        if (!inferred && (spec.type == ValueType::Long || spec.type == ValueType::Boolean)) {
            std::int64_t v = 0;
            SQLLEN ind = 0;
            rc = SQLGetData(stmt.get(), static_cast<SQLUSMALLINT>(c), SQL_C_SBIGINT, &v, sizeof v, &ind);
            if (!odbcCheck(rc, stmt, "SQLGetData", &error, sql))
                return fail(error);
            if (ind == SQL_NULL_DATA)
                row.append(Value());
            else
                row.append(spec.type == ValueType::Boolean ? Value::boolean(v != 0) : Value(v));
            continue;
        }
        // Character data, in pieces when it is longer than the buffer.
        buf.clear();
        bool isNull = false;
        char piece[1024];
        for (;;) {
            SQLLEN ind = 0;
            rc = SQLGetData(stmt.get(), static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, piece, sizeof piece, &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!odbcCheck(rc, stmt, "SQLGetData", &error, sql))
                return fail(error);
            if (ind == SQL_NULL_DATA) {
                isNull = true;
                break;
            }
            const bool more = rc == SQL_SUCCESS_WITH_INFO
                && (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof piece));
            buf.append(piece, more ? qsizetype(sizeof piece - 1) : qsizetype(ind));
            if (!more)
                break;
        }
        const std::string_view chars(buf.constData(), std::size_t(buf.size()));
        if (isNull)
            row.append(Value());
        else if (inferred && spec.type == ValueType::Long)
            row.append(odbc::numberFromChars(chars));
        else
            row.append(odbc::valueFromChars(chars, spec));
    }

    rc = SQLFetch(stmt.get());
    if (SQL_SUCCEEDED(rc)) {
        SQLFreeStmt(stmt.get(), SQL_CLOSE);
        return fail(QStringLiteral("select"), QStringLiteral("Select returned more than one row"), sql);
    }
    if (rc != SQL_NO_DATA && !odbcCheck(rc, stmt, "SQLFetch", &error, sql))
        return fail(error);
    SQLFreeStmt(stmt.get(), SQL_CLOSE);
    if (into)
        *into = std::move(row);
    return succeed(1);
}

Cursor Transaction::open(const QString &sql, const QList<Value> &params, const QList<ColumnSpec> &columns,
                         int blockRows)
{
    Cursor cursor;
    cursor.m_statement = sql;
    cursor.m_capacity = std::max(1, blockRows);
    if (!isConnected()) {
        fail(QStringLiteral("open"), QString::fromLatin1(kNotConnected), sql);
        cursor.m_error = m_error;
        return cursor;
    }
    auto bound = std::make_shared<Bound>();
    OdbcHandle stmt;
    bool scrollable = false;
    if (!prepareAndExecute(stmt, sql, params, *bound, "open", &scrollable)) {
        cursor.m_error = m_error;
        endReadOnlyTransaction();
        return cursor;
    }
    DbError error;
    SQLSMALLINT count = 0;
    if (!odbcCheck(SQLNumResultCols(stmt.get(), &count), stmt, "SQLNumResultCols", &error, sql) || count <= 0) {
        if (error.isEmpty()) {
            error.operation = QStringLiteral("open");
            error.statement = sql;
            error.diagnostics.append({QString(), 0, QStringLiteral("the statement returns no columns")});
        }
        fail(error);
        cursor.m_error = error;
        stmt.reset();
        endReadOnlyTransaction();
        return cursor;
    }
    cursor.m_columns.resize(static_cast<std::size_t>(count));
    for (SQLSMALLINT c = 0; c < count; ++c) {
        Cursor::Column &col = cursor.m_columns[static_cast<std::size_t>(c)];
        SQLULEN size = 0;
        col.spec = odbc::describeColumn(stmt.get(), static_cast<SQLUSMALLINT>(c + 1), &col.name, &size);
        col.width = size;
        col.inferred = true;
    }
    cursor.m_stmt = std::move(stmt);
    cursor.m_scrollable = scrollable;
    cursor.m_params = bound;
    cursor.m_connection = m_state;
    ++m_state->openCursors;
    if (!cursor.bindColumns(columns)) {
        fail(cursor.m_error);
        cursor.close();
        return cursor;
    }
    succeed();
    return cursor;
}

std::optional<std::int64_t> Transaction::lastInsertKey()
{
    const QString sql = m_dialect->lastInsertKeySql();
    if (sql.isEmpty()) {
        fail(QStringLiteral("lastInsertKey"),
             QStringLiteral("the database product has no generated-key query"));
        return std::nullopt;
    }
    QList<Value> row;
    if (selectInto(sql, {}, &row, {ColumnSpec::longInt()}) != 0 || row.isEmpty())
        return std::nullopt;
    return row.first().toLong();
}

} // namespace vr
