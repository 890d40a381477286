// SPDX-License-Identifier: MIT
#include "runtime/db/Cursor.h"
#include "runtime/db/OdbcInternal.h"
#include "runtime/db/Transaction.h"
#include "runtime/value/Conversion.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace vr {
namespace odbc {

namespace {

QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

bool bindParams(const OdbcHandle &stmt, const QList<Value> &params, BoundParams &bound,
                DbError *error, const QString &statement)
{
    const auto n = static_cast<std::size_t>(params.size());
    bound.texts.assign(n, QByteArray());
    bound.longs.assign(n, 0);
    bound.indicators.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Value &v = params.at(static_cast<qsizetype>(i));
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        SQLLEN &ind = bound.indicators[i];
        QByteArray &text = bound.texts[i];
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 1;
        SQLSMALLINT places = 0;
        SQLPOINTER buffer = &bound.nullByte;
        SQLLEN bufferLength = 0;

        // Dates, times and decimals travel as their exact text, typed as what
        // they are: the SQLite driver stores the text as given ('yyyy-mm-dd'),
        // other drivers convert it to the column's type.
        auto asText = [&](QByteArray bytes, SQLSMALLINT type, SQLULEN columnSize, SQLSMALLINT digits) {
            text = std::move(bytes);
            sqlType = type;
            size = columnSize;
            places = digits;
            buffer = text.data();
            bufferLength = text.size();
            ind = text.size();
        };

        switch (v.type()) {
        case ValueType::Null:
            ind = SQL_NULL_DATA;
            break;
        case ValueType::Text: {
            const QByteArray utf8 = v.text()->toUtf8();
            asText(utf8, SQL_VARCHAR, static_cast<SQLULEN>(std::max<qsizetype>(1, utf8.size())), 0);
            break;
        }
        case ValueType::Long:
        case ValueType::Boolean:
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            size = 19;
            bound.longs[i] = v.type() == ValueType::Long ? *v.toLong() : (*v.toBool() ? 1 : 0);
            buffer = &bound.longs[i];
            bufferLength = sizeof(std::int64_t);
            ind = 0;
            break;
        case ValueType::Decimal: {
            const Decimal d = *v.toDecimal();
            asText(QByteArray::fromStdString(d.toStdString()), SQL_DECIMAL, 18,
                   static_cast<SQLSMALLINT>(d.scale()));
            break;
        }
        case ValueType::Date: {
            const QDate d = *v.toDate();
            if (!d.isValid()) {
                ind = SQL_NULL_DATA;
                sqlType = SQL_TYPE_DATE;
                size = 10;
                break;
            }
            asText(d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1(), SQL_TYPE_DATE, 10, 0);
            break;
        }
        case ValueType::Time: {
            const QTime t = *v.toTime();
            if (!t.isValid()) {
                ind = SQL_NULL_DATA;
                sqlType = SQL_TYPE_TIME;
                size = 8;
                break;
            }
            asText(t.toString(QStringLiteral("HH:mm:ss")).toLatin1(), SQL_TYPE_TIME, 8, 0);
            break;
        }
        case ValueType::DateTime: {
            const QDateTime dt = *v.toDateTime();
            if (!dt.isValid()) {
                ind = SQL_NULL_DATA;
                sqlType = SQL_TYPE_TIMESTAMP;
                size = 19;
                break;
            }
            asText(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1(), SQL_TYPE_TIMESTAMP, 19, 0);
            break;
        }
        }
        const SQLRETURN rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, cType, sqlType,
                                              size, places, buffer, bufferLength, &ind);
        if (!odbcCheck(rc, stmt, "SQLBindParameter", error, statement))
            return false;
    }
    return true;
}

ColumnSpec specFromSqlType(SQLSMALLINT sqlType, SQLSMALLINT decimalDigits)
{
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
        return ColumnSpec::longInt();
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return ColumnSpec::decimal(std::clamp<int>(decimalDigits, 0, Decimal::kMaxScale));
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ColumnSpec{ValueType::Decimal, -1};
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return ColumnSpec::date();
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ColumnSpec::dateTime();
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return ColumnSpec::time();
    default:
        return ColumnSpec::text();
    }
}

ColumnSpec describeColumn(SQLHSTMT stmt, SQLUSMALLINT col, QByteArray *name, SQLULEN *size)
{
    SQLCHAR buf[512] = {};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN columnSize = 0;
    if (!SQL_SUCCEEDED(SQLDescribeCol(stmt, col, buf, sizeof buf, &nameLength, &type, &columnSize, &digits,
                                      &nullable)))
        return ColumnSpec::text();
    if (name)
        *name = QByteArray(reinterpret_cast<const char *>(buf));
    if (size)
        *size = columnSize;
    ColumnSpec spec = specFromSqlType(type, digits);
    if (spec.type == ValueType::Text) {
        // The SQLite driver describes a decimal(12,2) column as varchar;
        // its declared type name still says what it is (without the places).
        char typeName[128] = {};
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(SQLColAttribute(stmt, col, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &length, nullptr))) {
            const QByteArray t = QByteArray(typeName).toLower();
            if (t.startsWith("decimal") || t.startsWith("numeric"))
                spec = ColumnSpec{ValueType::Decimal, -1};
        }
    }
    return spec;
}

Value numberFromChars(std::string_view s)
{
    const std::optional<Decimal> d = decimalFromText(s);
    if (!d)
        return Value(fromUtf8(s));
    if (d->scale() == 0)
        return Value(d->mantissa());
    return Value(*d);
}

Value valueFromChars(std::string_view s, const ColumnSpec &spec)
{
    return valueFromText(s, spec.type, spec.scale).value_or(Value());
}

} // namespace odbc

Cursor::~Cursor()
{
    close();
}

Cursor::Cursor(Cursor &&other) noexcept
{
    *this = std::move(other);
}

Cursor &Cursor::operator=(Cursor &&other) noexcept
{
    if (this != &other) {
        close();
        m_stmt = std::move(other.m_stmt);
        m_connection = std::move(other.m_connection);
        m_params = std::move(other.m_params);
        m_columns = std::move(other.m_columns);
        m_scrollable = other.m_scrollable;
        m_blockStart = other.m_blockStart;
        m_nextStart = other.m_nextStart;
        m_rowStatus = std::move(other.m_rowStatus);
        m_fetched = std::move(other.m_fetched);
        other.m_fetched = std::make_unique<SQLULEN>(0);
        m_capacity = other.m_capacity;
        m_rowsInBlock = other.m_rowsInBlock;
        m_row = other.m_row;
        m_end = other.m_end;
        m_error = std::move(other.m_error);
        m_statement = std::move(other.m_statement);
        other.m_rowsInBlock = 0;
        other.m_row = -1;
    }
    return *this;
}

QString Cursor::columnName(int col) const
{
    assert(col >= 0 && col < columnCount());
    return QString::fromUtf8(m_columns[static_cast<std::size_t>(col)].name);
}

const ColumnSpec &Cursor::columnSpec(int col) const
{
    assert(col >= 0 && col < columnCount());
    return m_columns[static_cast<std::size_t>(col)].spec;
}

void Cursor::close()
{
    if (m_stmt) {
        if (const std::shared_ptr<ConnectionState> state = m_connection.lock()) {
            SQLFreeStmt(m_stmt.get(), SQL_CLOSE);
            m_stmt.reset();
            --state->openCursors;
            state->owner->endReadOnlyTransaction();
        } else {
            // The connection is gone and the driver manager freed its
            // statements with it: only forget the handle.
            m_stmt.release();
        }
    }
    m_params.reset();
}

bool Cursor::bindColumn(std::size_t c)
{
    Column &col = m_columns[c];
    const auto rows = static_cast<std::size_t>(m_capacity);
    col.data.assign(col.width * rows, 0);
    col.indicators.assign(rows, 0);
    const SQLRETURN rc = SQLBindCol(m_stmt.get(), static_cast<SQLUSMALLINT>(c + 1), col.cType, col.data.data(),
                                    static_cast<SQLLEN>(col.width), col.indicators.data());
    return odbcCheck(rc, m_stmt, "SQLBindCol", &m_error, m_statement);
}

bool Cursor::bindColumns(const QList<ColumnSpec> &specs)
{
    m_rowStatus.assign(static_cast<std::size_t>(m_capacity), 0);
    SQLHSTMT h = m_stmt.get();
    const auto rows = static_cast<std::size_t>(m_capacity);
    if (!odbcCheck(SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
                   m_stmt, "SQLSetStmtAttr(ROW_BIND_TYPE)", &m_error, m_statement)
        || !odbcCheck(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0),
                      m_stmt, "SQLSetStmtAttr(ROW_ARRAY_SIZE)", &m_error, m_statement)
        || !odbcCheck(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, m_fetched.get(), 0),
                      m_stmt, "SQLSetStmtAttr(ROWS_FETCHED_PTR)", &m_error, m_statement)
        || !odbcCheck(SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0),
                      m_stmt, "SQLSetStmtAttr(ROW_STATUS_PTR)", &m_error, m_statement))
        return false;

    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        Column &col = m_columns[c];
        if (static_cast<qsizetype>(c) < specs.size()) {
            col.spec = specs.at(static_cast<qsizetype>(c));
            col.inferred = false;
        }
        if (col.spec.type == ValueType::Null)
            col.spec.type = ValueType::Text;
        switch (col.spec.type) {
        case ValueType::Long:
        case ValueType::Boolean:
            // A column typed only by the driver may hold fractions (SQLite
            // calls "price * 2" an integer): read its characters instead.
            col.cType = col.inferred ? SQL_C_CHAR : SQL_C_SBIGINT;
            col.width = col.inferred ? 48 : sizeof(std::int64_t);
            break;
        case ValueType::Decimal:
            col.cType = SQL_C_CHAR;
            col.width = 48;
            break;
        case ValueType::Date:
        case ValueType::Time:
        case ValueType::DateTime:
            col.cType = SQL_C_CHAR;
            col.width = 40;
            break;
        default:
            col.cType = SQL_C_CHAR;
            // col.width holds the driver's column size here (characters);
            // three UTF-8 bytes cover a Chinese character. A longer text
            // makes the buffer grow (refetchWider).
            col.width = std::clamp<std::size_t>(col.width * 3 + 1, 64, 4096);
            break;
        }
        if (!bindColumn(c))
            return false;
    }
    return true;
}

bool Cursor::fetchBlock()
{
    m_rowsInBlock = 0;
    m_row = -1;
    if (!m_stmt || m_end)
        return false;
    *m_fetched = 0;
    const SQLRETURN rc = SQLFetchScroll(m_stmt.get(), SQL_FETCH_NEXT, 0);
    if (rc == SQL_NO_DATA) {
        m_end = true;
        close();
        return false;
    }
    if (!odbcCheck(rc, m_stmt, "SQLFetchScroll", &m_error, m_statement)) {
        m_end = true;
        close();
        return false;
    }
    m_blockStart = m_nextStart;
    m_rowsInBlock = static_cast<int>(*m_fetched);
    m_nextStart = m_blockStart + m_rowsInBlock;
    if (rc == SQL_SUCCESS_WITH_INFO && !refetchWider()) {
        m_end = true;
        close();
        return false;
    }
    return m_rowsInBlock > 0;
}

bool Cursor::refetchWider()
{
    // A cut text reports its full length in its indicator (or no total):
    // grow those buffers and read the same block again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool grown = false;
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            Column &col = m_columns[c];
            if (col.cType != SQL_C_CHAR)
                continue;
            std::size_t need = col.width;
            for (int r = 0; r < m_rowsInBlock; ++r) {
                const SQLLEN ind = col.indicators[static_cast<std::size_t>(r)];
                if (ind == SQL_NO_TOTAL)
                    need = std::max(need, col.width * 4);
                else if (ind != SQL_NULL_DATA && ind >= static_cast<SQLLEN>(col.width))
                    need = std::max(need, static_cast<std::size_t>(ind) + 1);
            }
            if (need > col.width) {
                col.width = need;
                if (!bindColumn(c))
                    return false;
                grown = true;
            }
        }
        if (!grown)
            return true;
        if (!m_scrollable) {
            m_error.operation = QStringLiteral("SQLFetchScroll");
            m_error.statement = m_statement;
            m_error.diagnostics = {{QStringLiteral("01004"), 0,
                                    QStringLiteral("a text is longer than its buffer and cannot be read again")}};
            return false;
        }
        *m_fetched = 0;
        const SQLRETURN rc = SQLFetchScroll(m_stmt.get(), SQL_FETCH_ABSOLUTE, m_blockStart);
        if (!odbcCheck(rc, m_stmt, "SQLFetchScroll(ABSOLUTE)", &m_error, m_statement))
            return false;
        m_rowsInBlock = static_cast<int>(*m_fetched);
        if (rc == SQL_SUCCESS)
            return true;
    }
    return true;
}

bool Cursor::next()
{
    if (m_row + 1 < m_rowsInBlock) {
        ++m_row;
        return true;
    }
    if (!fetchBlock())
        return false;
    m_row = 0;
    return true;
}

const char *Cursor::cell(int row, int col) const
{
    assert(col >= 0 && col < columnCount());
    assert(row >= 0 && row < m_rowsInBlock);
    const Column &c = m_columns[static_cast<std::size_t>(col)];
    return c.data.data() + c.width * static_cast<std::size_t>(row);
}

bool Cursor::isNull(int row, int col) const
{
    assert(col >= 0 && col < columnCount());
    assert(row >= 0 && row < m_rowsInBlock);
    return m_columns[static_cast<std::size_t>(col)].indicators[static_cast<std::size_t>(row)] == SQL_NULL_DATA;
}

std::string_view Cursor::text(int row, int col) const
{
    const Column &c = m_columns[static_cast<std::size_t>(col)];
    const SQLLEN ind = c.indicators[static_cast<std::size_t>(row)];
    if (ind == SQL_NULL_DATA || c.cType != SQL_C_CHAR)
        return {};
    if (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(c.width))
        return std::string_view(cell(row, col), c.width - 1);
    return std::string_view(cell(row, col), static_cast<std::size_t>(ind));
}

std::int64_t Cursor::longValue(int row, int col) const
{
    if (isNull(row, col))
        return 0;
    const Column &c = m_columns[static_cast<std::size_t>(col)];
    if (c.cType == SQL_C_SBIGINT) {
        std::int64_t v;
        std::memcpy(&v, cell(row, col), sizeof v);
        return v;
    }
    if (const std::optional<Decimal> d = decimalFromText(text(row, col)))
        return d->toInt();
    return 0;
}

std::optional<Decimal> Cursor::decimal(int row, int col) const
{
    if (isNull(row, col))
        return std::nullopt;
    const Column &c = m_columns[static_cast<std::size_t>(col)];
    if (c.cType == SQL_C_SBIGINT)
        return Decimal::fromInt(longValue(row, col));
    return decimalFromText(text(row, col), c.spec.type == ValueType::Decimal ? c.spec.scale : -1);
}

std::optional<QDate> Cursor::date(int row, int col) const
{
    if (isNull(row, col))
        return std::nullopt;
    return dateFromText(text(row, col));
}

std::optional<QTime> Cursor::time(int row, int col) const
{
    if (isNull(row, col))
        return std::nullopt;
    const std::string_view s = text(row, col);
    if (columnSpec(col).type == ValueType::DateTime) {
        if (const std::optional<QDateTime> dt = dateTimeFromText(s))
            return dt->time();
        return std::nullopt;
    }
    return timeFromText(s);
}

std::optional<QDateTime> Cursor::dateTime(int row, int col) const
{
    if (isNull(row, col))
        return std::nullopt;
    return dateTimeFromText(text(row, col));
}

Value Cursor::value(int row, int col) const
{
    if (isNull(row, col))
        return Value();
    const Column &c = m_columns[static_cast<std::size_t>(col)];
    if (c.cType == SQL_C_SBIGINT) {
        const std::int64_t v = longValue(row, col);
        return c.spec.type == ValueType::Boolean ? Value::boolean(v != 0) : Value(v);
    }
    if (c.inferred && c.spec.type == ValueType::Long)
        return odbc::numberFromChars(text(row, col));
    return odbc::valueFromChars(text(row, col), c.spec);
}

Cursor::RawColumn Cursor::rawColumn(int col) const
{
    assert(col >= 0 && col < columnCount());
    const Column &c = m_columns[static_cast<std::size_t>(col)];
    return RawColumn{c.data.data(), c.indicators.data(), c.width, c.cType};
}

} // namespace vr
