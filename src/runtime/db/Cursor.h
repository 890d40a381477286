// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/db/DbError.h"
#include "runtime/value/Decimal.h"
#include "runtime/value/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace vr {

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
// per-column buffers (SQL_ATTR_ROW_ARRAY_SIZE rows at a time).
// Made by Transaction::open; must not be used after its transaction has
// disconnected (it then only frees itself). A cursor that was moved from
// may only be assigned or destroyed.
//
// Two ways to read:
//  - block by block: while (c.fetchBlock()) for (r < c.rowsInBlock()) read
//    cells with isNull(r, col), text(r, col), longValue(r, col), ... or a
//    whole column with block(col) — no allocation per cell;
//  - row by row: while (c.next()) c.value(col).
// Do not mix the two on one cursor.
//
// Column types come from the caller; columns it does not type are typed from
// the driver's description (the SQLite driver calls a decimal column
// "decimal" without its places, so those read with the places their digits
// show, and an integer it describes may still hold a fraction: such a cell
// reads as a Decimal).
//
// Buffers: Long columns typed by the caller are bound as 64-bit integers;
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

    ~Cursor();
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Open after a successful Transaction::open; false after a failed open,
    // after close(), and once the last row has been fetched.
    bool isOpen() const;
    // A failure of the open or of a fetch; empty otherwise.
    const DbError &error() const;
    bool hasError() const { return !error().isEmpty(); }

    int columnCount() const;
    // The result column's name as the driver reports it (UTF-8 decoded).
    QString columnName(int col) const;
    const ColumnSpec &columnSpec(int col) const;

    // Fetches the next block. False at the end of the rows or on failure
    // (then hasError()). After the end the statement is closed.
    bool fetchBlock();
    int rowsInBlock() const;

    // One column of the current block as it was read, for a caller that
    // copies whole columns without a call per cell. Valid until the next
    // fetch; 0 <= row < rowsInBlock().
    class Block {
    public:
        bool isNull(int row) const { return m_lengths[row] == kNullLength; }
        // True when the column was read as 64-bit integers (a Long column
        // typed by the caller); integer() then gives a cell's value.
        bool holdsIntegers() const { return m_integers; }
        std::int64_t integer(int row) const
        {
            std::int64_t v;
            std::memcpy(&v, m_data + static_cast<std::size_t>(row) * m_width, sizeof v);
            return v;
        }
        // The characters of a cell of a column read as characters (UTF-8);
        // empty for null and for an integer column.
        std::string_view chars(int row) const
        {
            const std::int64_t length = m_lengths[row];
            if (m_integers || length == kNullLength)
                return {};
            const char *cell = m_data + static_cast<std::size_t>(row) * m_width;
            if (length < 0 || length >= static_cast<std::int64_t>(m_width))
                return std::string_view(cell, m_width - 1);  // no total given, or cut
            return std::string_view(cell, static_cast<std::size_t>(length));
        }

        // The length the driver writes for a null cell.
        static constexpr std::int64_t kNullLength = -1;

    private:
        friend class Cursor;
        Block(const char *data, const std::int64_t *lengths, std::size_t width, bool integers)
            : m_data(data), m_lengths(lengths), m_width(width), m_integers(integers) {}
        const char *m_data;
        const std::int64_t *m_lengths;
        std::size_t m_width;
        bool m_integers;
    };
    Block block(int col) const;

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
    Value value(int col) const;

    // Frees the statement; harmless when closed.
    void close();

private:
    friend class Transaction;
    struct State;
    explicit Cursor(std::unique_ptr<State> state);

    std::unique_ptr<State> d;
};

} // namespace vr
