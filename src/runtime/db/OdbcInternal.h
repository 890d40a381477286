// SPDX-License-Identifier: MIT
// Shared by Transaction and Cursor; not part of the database layer's API.
#pragma once

#include "runtime/db/Cursor.h"
#include "runtime/db/OdbcHandle.h"
#include "runtime/value/Value.h"

#include <QByteArray>
#include <QList>
#include <string_view>
#include <vector>

namespace vr {

class Transaction;

// What a connection's cursors share with their transaction.
struct ConnectionState {
    Transaction *owner = nullptr;
    int openCursors = 0;
};

} // namespace vr

namespace vr::odbc {

// Input parameter buffers; they stay valid as long as the statement needs them.
struct BoundParams {
    std::vector<QByteArray> texts;
    std::vector<std::int64_t> longs;
    std::vector<SQLLEN> indicators;
    char nullByte = 0;
};

// Binds `params` to the '?' markers of `stmt` in order.
bool bindParams(const OdbcHandle &stmt, const QList<Value> &params, BoundParams &bound,
                DbError *error, const QString &statement);

// The column type the driver's description suggests (scale -1: a floating
// column, read with the places its digits show).
ColumnSpec specFromSqlType(SQLSMALLINT sqlType, SQLSMALLINT decimalDigits);

// A cell's characters as its column's type (vr::valueFromText); null when
// they are no value of it.
Value valueFromChars(std::string_view s, const ColumnSpec &spec);
// A number as its characters show it: an integer as Long, else a Decimal
// with its own places; text that is no number stays text.
Value numberFromChars(std::string_view s);
// The column type from the driver's description of result column `col`.
ColumnSpec describeColumn(SQLHSTMT stmt, SQLUSMALLINT col, QByteArray *name, SQLULEN *size);

} // namespace vr::odbc
