// SPDX-License-Identifier: MIT
// Input values bound to a statement's '?' markers.
#include "runtime/db/OdbcInternal.h"

#include <algorithm>

namespace vr::odbc {
namespace {

// How one value is bound: the C and SQL types, the column size and places,
// and the buffer with its length. A null value points at a byte of its own.
struct Binding {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT places = 0;
    SQLPOINTER buffer = nullptr;
    SQLLEN bufferLength = 0;
};

// Dates, times and datetimes: their SQL type, column size and the form
// their text takes.
struct Temporal {
    SQLSMALLINT sqlType;
    SQLULEN size;
    QByteArray text;  // empty for an invalid one, which binds as null
};

Temporal temporalOf(const Value &v)
{
    switch (v.type()) {
    case ValueType::Date: {
        const QDate d = *v.toDate();
        return {SQL_TYPE_DATE, 10, d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() : QByteArray()};
    }
    case ValueType::Time: {
        const QTime t = *v.toTime();
        return {SQL_TYPE_TIME, 8, t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")).toLatin1() : QByteArray()};
    }
    default: {
        const QDateTime dt = *v.toDateTime();
        return {SQL_TYPE_TIMESTAMP, 19,
                dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() : QByteArray()};
    }
    }
}

// Fills `b`, `text`, `number` and `length` for `v`; the buffers are the
// parameter's own in BoundParams.
void bindingOf(const Value &v, Binding &b, QByteArray &text, std::int64_t &number, SQLLEN &length)
{
    // Dates, times and decimals travel as their exact text, typed as what
    // they are: the SQLite driver stores the text as given ('yyyy-mm-dd'),
    // other drivers convert it to the column's type.
    const auto asText = [&](QByteArray bytes, SQLSMALLINT type, SQLULEN columnSize, SQLSMALLINT places) {
        text = std::move(bytes);
        b.sqlType = type;
        b.size = columnSize;
        b.places = places;
        b.buffer = text.data();
        b.bufferLength = text.size();
        length = text.size();
    };

    switch (v.type()) {
    case ValueType::Null:
        length = SQL_NULL_DATA;
        return;
    case ValueType::Text: {
        QByteArray utf8 = v.text()->toUtf8();
        const auto size = static_cast<SQLULEN>(std::max<qsizetype>(1, utf8.size()));
        asText(std::move(utf8), SQL_VARCHAR, size, 0);
        return;
    }
    case ValueType::Long:
    case ValueType::Boolean:
        b.cType = SQL_C_SBIGINT;
        b.sqlType = SQL_BIGINT;
        b.size = 19;
        number = v.type() == ValueType::Long ? *v.toLong() : (*v.toBool() ? 1 : 0);
        b.buffer = &number;
        b.bufferLength = sizeof(std::int64_t);
        length = 0;
        return;
    case ValueType::Decimal: {
        const Decimal d = *v.toDecimal();
        asText(QByteArray::fromStdString(d.toStdString()), SQL_DECIMAL, 18, static_cast<SQLSMALLINT>(d.scale()));
        return;
    }
    case ValueType::Date:
    case ValueType::Time:
    case ValueType::DateTime: {
        Temporal t = temporalOf(v);
        if (t.text.isEmpty()) {
            b.sqlType = t.sqlType;
            b.size = t.size;
            length = SQL_NULL_DATA;
            return;
        }
        asText(std::move(t.text), t.sqlType, t.size, 0);
        return;
    }
    }
}

} // namespace

bool bindParams(Statement &stmt, const QList<Value> &params, DbError *error, const QString &statement)
{
    BoundParams &bound = stmt.params;
    const auto n = static_cast<std::size_t>(params.size());
    bound.texts.assign(n, QByteArray());
    bound.longs.assign(n, 0);
    bound.indicators.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        Binding b;
        b.buffer = &bound.nullByte;
        bindingOf(params.at(static_cast<qsizetype>(i)), b, bound.texts[i], bound.longs[i], bound.indicators[i]);
        const SQLRETURN rc = SQLBindParameter(stmt.handle.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                              b.cType, b.sqlType, b.size, b.places, b.buffer, b.bufferLength,
                                              &bound.indicators[i]);
        if (!odbcCheck(rc, stmt.handle, "SQLBindParameter", error, statement))
            return false;
    }
    return true;
}

} // namespace vr::odbc
