// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/db/OdbcHandle.h"
#include "runtime/value/Decimal.h"
#include "runtime/value/Value.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vr {

struct ConnectionState;

// The type a result column is read as: Text, Long, Decimal (with `scale`
// places; -1: with the places its digits show), Date, DateTime or Time.
// Boolean reads as Long. Null is not a column type; an unknown column (Null)
// is read as text.
struct ColumnSpec {
    ValueType type = ValueType::Text;
    int scale = 0;

    static ColumnSpec text() { return {ValueType::Text, 0}; }
    static ColumnSpec longInt() { return {ValueType::Long, 0}; }
    static ColumnSpec decimal(int scale) { return {ValueType::Decimal, scale}; }
    static ColumnSpec date() { return {ValueType::Date, 0}; }
    static ColumnSpec dateTime() { return {ValueType::DateTime, 0}; }
    static ColumnSpec time() { return {ValueType::Time, 0}; }
    friend bool operator==(const ColumnSpec &, const ColumnSpec &) = default;
};

// A forward-only cursor over a result set, fetched in row blocks into
// per-column bound buffers (SQL_ATTR_ROW_ARRAY_SIZE rows at a time).
// Made by Transaction::open; must not be used after its transaction has
// disconnected (it then only frees itself).
//
// Two ways to read:
//  - block by block: while (c.fetchBlock()) for (r < c.rowsInBlock()) read
//    cells with isNull(r, col), text(r, col), longValue(r, col), ... — no
//    allocation per cell;
//  - row by row: while (c.next()) c.value(col).
// Do not mix the two on one cursor.
//
// Column types come from the caller; columns it does not type are typed from
// the driver's description (the SQLite driver calls a decimal column
// "decimal" without its places, so those read with the places their digits
// show, and an integer it describes may still hold a fraction: such a cell
// reads as a Decimal).
//
// Buffers: Long columns typed by the caller are bound as SQL_C_SBIGINT;
// every other column as character data (UTF-8), parsed here: decimals exactly from their digits,
// dates from "yyyy-mm-dd", datetimes from "yyyy-mm-dd hh:mm:ss[.fff]", times
// from "hh:mm:ss". When a text is longer than its buffer, the buffer grows
// and the block is fetched again (the cursor is static where the driver
// allows it), so nothing is cut. A cell whose text cannot be read as its column's type
// (a date column holding "abc") reads as null in the typed accessors;
// text() still gives its characters.
class Cursor {
public:
    static constexpr int kDefaultBlockRows = 500;

    Cursor() = default;
    ~Cursor();
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Open after a successful Transaction::open; false after a failed open,
    // after close(), and once the last row has been fetched.
    bool isOpen() const { return static_cast<bool>(m_stmt); }
    // A failure of the open or of a fetch; empty otherwise.
    const DbError &error() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // The result column's name as the driver reports it (UTF-8 decoded).
    QString columnName(int col) const;
    const ColumnSpec &columnSpec(int col) const;

    // Fetches the next block. False at the end of the rows or on failure
    // (then hasError()). After the end the statement is closed.
    bool fetchBlock();
    int rowsInBlock() const { return m_rowsInBlock; }
    int blockCapacity() const { return m_capacity; }

    // Cells of the current block, 0 <= row < rowsInBlock().
    bool isNull(int row, int col) const;
    // The cell's characters as UTF-8 (for Long columns: empty). Valid until
    // the next fetch. Null gives an empty view.
    std::string_view text(int row, int col) const;
    std::int64_t longValue(int row, int col) const;          // Long columns; 0 for null
    std::optional<Decimal> decimal(int row, int col) const;  // at the column's scale (Long columns too)
    std::optional<QDate> date(int row, int col) const;       // Date and DateTime columns
    std::optional<QTime> time(int row, int col) const;       // Time and DateTime columns
    std::optional<QDateTime> dateTime(int row, int col) const;
    // The cell as a Value of the column's type (null stays null).
    Value value(int row, int col) const;

    // Row by row: advances to the next row (fetching blocks as needed).
    bool next();
    Value value(int col) const { return value(m_row, col); }
    bool isNull(int col) const { return isNull(m_row, col); }

    // Frees the statement; harmless when closed.
    void close();

    // Raw buffers of the current block, for callers that copy whole columns.
    // `data` holds rowsInBlock() cells of `width` bytes each (an int64 for
    // SQL_C_SBIGINT, NUL-terminated characters for SQL_C_CHAR); `indicators`
    // the length of each cell or SQL_NULL_DATA.
    struct RawColumn {
        const char *data;
        const SQLLEN *indicators;
        std::size_t width;
        SQLSMALLINT cType;
    };
    RawColumn rawColumn(int col) const;

private:
    friend class Transaction;

    struct Column {
        QByteArray name;
        ColumnSpec spec;
        SQLSMALLINT cType = SQL_C_CHAR;
        std::size_t width = 0;
        std::vector<char> data;
        std::vector<SQLLEN> indicators;
        bool inferred = false;  // typed from the driver: integers are checked for fractions
    };
    bool bindColumns(const QList<ColumnSpec> &specs);
    bool bindColumn(std::size_t c);
    bool refetchWider();
    const char *cell(int row, int col) const;

    OdbcHandle m_stmt;
    std::weak_ptr<ConnectionState> m_connection;  // expired once the transaction disconnected
    std::shared_ptr<void> m_params;  // input buffers, kept while the statement lives
    std::vector<Column> m_columns;
    std::vector<SQLUSMALLINT> m_rowStatus;
    std::unique_ptr<SQLULEN> m_fetched = std::make_unique<SQLULEN>(0); // bound by address
    int m_capacity = kDefaultBlockRows;
    int m_rowsInBlock = 0;
    int m_row = -1;
    bool m_end = false;
    bool m_scrollable = false;     // a static cursor: a block can be fetched again
    SQLLEN m_blockStart = 1;       // absolute position of the current block's first row
    SQLLEN m_nextStart = 1;
    DbError m_error;
    QString m_statement;
};

} // namespace vr
