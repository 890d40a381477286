// SPDX-License-Identifier: MIT
// Shared by the database layer's sources; not part of its API.
#pragma once

#include "runtime/db/Cursor.h"
#include "runtime/db/OdbcHandle.h"
#include "runtime/db/Transaction.h"
#include "runtime/value/Value.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QStringView>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace vr {

class Transaction;

// What a connection's cursors share with their transaction.
struct ConnectionState {
    Transaction *owner = nullptr;
    int openCursors = 0;
};

// The ODBC handles of a connection that stands, and what the transaction
// knows of it.
struct Transaction::Connection {
    OdbcHandle env;
    OdbcHandle dbc;
    std::shared_ptr<ConnectionState> state;  // cursors watch it to know the connection still stands
    bool written = false;                    // execute() ran since the last commit or rollback
    bool snapshotLeftOpen = false;           // a read-only transaction could not be ended
    // A statement failed for a reason that may pass: the connection is made
    // again before the next statement that finds no work held.
    bool madeAgainNext = false;
    // The database file as it was opened (a product that keeps one), by its
    // device and inode; empty otherwise.
    struct File {
        QByteArray path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };
    std::optional<File> file;
    // How long tries that met a lock waited since the transaction began.
    std::int64_t waitedMs = 0;

    // Ends the open transaction with COMMIT or ROLLBACK; a new one starts
    // with the whole time to wait for locks.
    bool end(SQLSMALLINT completion, const char *operation, DbError *error);
    // The transaction holds work: something executed since the last commit
    // or rollback (unless each statement commits itself), or a cursor is open.
    bool holdsWork(bool autoCommit) const { return (written && !autoCommit) || state->openCursors > 0; }
    // False when the path no longer names the file that was opened: it was
    // removed (`missing`) or replaced by another file.
    bool fileStillThere(bool *missing = nullptr) const;
};

} // namespace vr

namespace vr::odbc {

// Logs a failure at warning level: what was done, the program's message,
// the driver's diagnostics and the statement text, never a bound value.
// `returnCode`: the ODBC return code of the call that failed, if one did.
void logFailure(const DbError &error, std::optional<int> returnCode = std::nullopt);

// A failure the program finds itself (no ODBC call failed); `message` is a
// text of RuntimeTexts.h. Logged like every failure.
DbError programError(const QString &operation, QStringView message, const QString &statement = QString());

// Input parameter buffers; they stay valid as long as the statement needs them.
struct BoundParams {
    std::vector<QByteArray> texts;
    std::vector<std::int64_t> longs;
    std::vector<SQLLEN> indicators;
    char nullByte = 0;
};

// A statement handle with the buffers of its parameters.
struct Statement {
    OdbcHandle handle;
    BoundParams params;
};

// Binds `params` to the '?' markers of `stmt` in order.
bool bindParams(Statement &stmt, const QList<Value> &params, DbError *error, const QString &statement);

// The column type the driver's description suggests (scale -1: a floating
// column, read with the places its digits show).
ColumnSpec specFromSqlType(SQLSMALLINT sqlType, SQLSMALLINT decimalDigits);

// The column type from the driver's description of result column `col`;
// with the name and the column size the driver gives. Text when the driver
// cannot describe it.
ColumnSpec describeColumn(const OdbcHandle &stmt, SQLUSMALLINT col, QByteArray *name, SQLULEN *size,
                          const QString &statement);

// A cell's characters as its column's type (vr::valueFromText); null when
// they are no value of it.
Value valueFromChars(std::string_view s, const ColumnSpec &spec);
// A number as its characters show it: an integer as Long, else a Decimal
// with its own places; text that is no number stays text.
Value numberFromChars(std::string_view s);
// A cell's characters as `spec` says, through the same conversion, for a
// reader that must not take a cell it cannot hold for an empty one: a Long
// column typed by the driver (`inferred`) reads as a number with its own
// places, as numberFromChars; a Boolean as a whole number, not 0. Nothing
// when the characters are no value of the type; a blank cell is null.
std::optional<Value> cellFromChars(std::string_view s, const ColumnSpec &spec, bool inferred);

} // namespace vr::odbc

namespace vr {

// The cell lengths are handed out as 64-bit integers (Cursor::Block).
static_assert(std::is_same_v<SQLLEN, std::int64_t>, "SQLLEN is expected to be a 64-bit integer");
static_assert(Cursor::Block::kNullLength == SQL_NULL_DATA);

// A cursor's statement and buffers. On the heap, so that the addresses bound
// to the statement stay where they are when the cursor moves.
struct Cursor::State {
    struct Column {
        QByteArray name;
        ColumnSpec spec;
        SQLSMALLINT cType = SQL_C_CHAR;
        std::size_t width = 0;
        std::vector<char> data;
        std::vector<SQLLEN> indicators;
        bool inferred = false;  // typed from the driver: integers are checked for fractions
    };

    odbc::Statement stmt;
    std::weak_ptr<ConnectionState> connection;  // expired once the transaction disconnected
    std::vector<Column> columns;
    std::vector<SQLUSMALLINT> rowStatus;
    SQLULEN fetched = 0;
    int capacity = kDefaultBlockRows;
    int rowsInBlock = 0;
    int row = -1;
    bool end = false;
    bool scrollable = false;  // a static cursor: a block can be fetched again
    SQLLEN blockStart = 1;    // absolute position of the current block's first row
    SQLLEN nextStart = 1;
    DbError error;
    QString statement;

    bool bindColumns(const QList<ColumnSpec> &specs);
    bool bindColumn(std::size_t c);
    bool fetchBlock();
    bool refetchWider();
    void failed();
    void close();
    const char *cell(int row, int col) const;
};

} // namespace vr
