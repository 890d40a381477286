// SPDX-License-Identifier: MIT
// The type a result column is read as, from the driver's description.
#include "runtime/db/OdbcInternal.h"

#include <algorithm>

namespace vr::odbc {

// Maps a driver's description of a result column to the ColumnSpec its cells are read with.
// describeColumn asks the driver for the SQL type and digits and passes them through
// specFromSqlType, then looks at the declared type name if the answer was text. A type without a
// case of its own also ends as text, so no column is refused.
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
        // The clamp keeps a driver's odd digits within what Decimal can hold: 2 stays 2, -3
        // becomes 0.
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

ColumnSpec describeColumn(const OdbcHandle &stmt, SQLUSMALLINT col, QByteArray *name, SQLULEN *size,
                          const QString &statement)
{
    SQLCHAR buf[512] = {};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN columnSize = 0;
    // On failure the column reads as text and `*name` and `*size` keep what the caller had in
    // them, so callers must initialise both.
    if (!odbcCheck(SQLDescribeCol(stmt.get(), col, buf, sizeof buf, &nameLength, &type, &columnSize, &digits,
                                  &nullable),
                   stmt, "SQLDescribeCol", nullptr, statement))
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
        if (odbcCheck(SQLColAttribute(stmt.get(), col, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &length,
                                      nullptr),
                      stmt, "SQLColAttribute(TYPE_NAME)", nullptr, statement)) {
            const QByteArray t = QByteArray(typeName).toLower();
            // Only the start is compared, in lower case, so "DECIMAL(12,2)" matches while
            // "varchar(20)" stays text.
            if (t.startsWith("decimal") || t.startsWith("numeric"))
                spec = ColumnSpec{ValueType::Decimal, -1};
        }
    }
    return spec;
}

} // namespace vr::odbc
