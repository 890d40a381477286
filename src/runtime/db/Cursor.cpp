// SPDX-License-Identifier: MIT
#include "runtime/db/Cursor.h"
#include "runtime/db/OdbcInternal.h"
#include "runtime/db/Transaction.h"
#include "runtime/value/Conversion.h"

#include "runtime/RuntimeTexts.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vr {

Cursor::Cursor(std::unique_ptr<State> state)
    : d(std::move(state))
{
}

// Defined here rather than in the header because unique_ptr needs State to be a complete type when
// it deletes it.
Cursor::~Cursor()
{
    close();
}

Cursor::Cursor(Cursor &&other) noexcept = default;

Cursor &Cursor::operator=(Cursor &&other) noexcept
{
    if (this != &other) {
        // Closing first settles this cursor's entry in the connection's open-cursor count before
        // its State is dropped. The self-assignment test above matters: without it the cursor
        // would close its own result.
        close();
        d = std::move(other.d);
    }
    return *this;
}

bool Cursor::isOpen() const
{
    return d && d->stmt.handle;
}

const DbError &Cursor::error() const
{
    // A moved-from cursor has no State, so the reference returned must point at something that
    // outlives the call.
    static const DbError none;
    return d ? d->error : none;
}

int Cursor::columnCount() const
{
    return static_cast<int>(d->columns.size());
}

int Cursor::rowsInBlock() const
{
    return d->rowsInBlock;
}

QString Cursor::columnName(int col) const
{
    assert(col >= 0 && col < columnCount());
    return QString::fromUtf8(d->columns[static_cast<std::size_t>(col)].name);
}

const ColumnSpec &Cursor::columnSpec(int col) const
{
    assert(col >= 0 && col < columnCount());
    return d->columns[static_cast<std::size_t>(col)].spec;
}

void Cursor::close()
{
    if (d)
        d->close();
}

// Shared by the destructor, the end of the rows and failed fetches, so it may run repeatedly; an
// empty handle skips the release. It leaves `error` alone, so a fetch failure can still be read
// afterwards.
void Cursor::State::close()
{
    if (stmt.handle) {
        if (const std::shared_ptr<ConnectionState> state = connection.lock()) {
            // The null error argument keeps a failure to close from replacing the fetch error
            // already stored in the cursor.
            odbcCheck(SQLFreeStmt(stmt.handle.get(), SQL_CLOSE), stmt.handle, "SQLFreeStmt(CLOSE)", nullptr,
                      statement);
            stmt.handle.reset();
            // The count goes down before the owner is called, so endReadOnlyTransaction() no
            // longer sees this cursor as open.
            --state->openCursors;
            state->owner->endReadOnlyTransaction();
        } else {
            // The connection is gone and the driver manager freed its
            // statements with it: only forget the handle.
            stmt.handle.release();
        }
    }
    stmt.params = odbc::BoundParams();
}

// Allocates one contiguous buffer of width * capacity bytes and hands its address to the driver,
// which writes there on each later fetch. The vectors must therefore be resized only together with
// a new SQLBindCol. With width 48, row 2 starts at byte 96. Existing cell contents are lost.
bool Cursor::State::bindColumn(std::size_t c)
{
    Column &col = columns[c];
    const auto rows = static_cast<std::size_t>(capacity);
    col.data.assign(col.width * rows, 0);
    col.indicators.assign(rows, 0);
    // ODBC numbers result columns from 1; column 0 is the bookmark column.
    const SQLRETURN rc = SQLBindCol(stmt.handle.get(), static_cast<SQLUSMALLINT>(c + 1), col.cType, col.data.data(),
                                    static_cast<SQLLEN>(col.width), col.indicators.data());
    return odbcCheck(rc, stmt.handle, "SQLBindCol", &error, statement);
}

bool Cursor::State::bindColumns(const QList<ColumnSpec> &specs)
{
    rowStatus.assign(static_cast<std::size_t>(capacity), 0);
    const OdbcHandle &h = stmt.handle;
    const auto rows = static_cast<std::size_t>(capacity);
    // The driver keeps the addresses of `fetched` and `rowStatus` and writes through them on each
    // fetch. They stay valid when a Cursor is moved, because only the pointer to State changes
    // hands. The array size must equal the capacity used to size the buffers, or the driver would
    // write past them.
    if (!odbcCheck(SQLSetStmtAttr(h.get(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
                   h, "SQLSetStmtAttr(ROW_BIND_TYPE)", &error, statement)
        || !odbcCheck(SQLSetStmtAttr(h.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0),
                      h, "SQLSetStmtAttr(ROW_ARRAY_SIZE)", &error, statement)
        || !odbcCheck(SQLSetStmtAttr(h.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0),
                      h, "SQLSetStmtAttr(ROWS_FETCHED_PTR)", &error, statement)
        || !odbcCheck(SQLSetStmtAttr(h.get(), SQL_ATTR_ROW_STATUS_PTR, rowStatus.data(), 0),
                      h, "SQLSetStmtAttr(ROW_STATUS_PTR)", &error, statement))
        return false;

    for (std::size_t c = 0; c < columns.size(); ++c) {
        Column &col = columns[c];
        // The caller may type fewer columns than the result has; the remaining ones keep the type
        // they already carry, and surplus specs are ignored.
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
    return d->fetchBlock();
}

bool Cursor::State::fetchBlock()
{
    // Cleared before anything can fail, so after a false return no row of the previous block
    // counts as current.
    rowsInBlock = 0;
    row = -1;
    if (!stmt.handle || end)
        return false;
    fetched = 0;
    const SQLRETURN rc = SQLFetchScroll(stmt.handle.get(), SQL_FETCH_NEXT, 0);
    // Running out of rows is the normal end and skips failed(); a real error is classified before
    // close() gives up the statement. Either way `end` stays set, so later calls return false
    // without touching the driver.
    if (!odbcCheck(rc, stmt.handle, "SQLFetchScroll", &error, statement, true) || rc == SQL_NO_DATA) {
        if (rc != SQL_NO_DATA)
            failed();
        end = true;
        close();
        return false;
    }
    // Remembers the block's absolute position for a possible second read: a block starting at row
    // 501 with 500 rows makes the next one start at 1001.
    blockStart = nextStart;
    rowsInBlock = static_cast<int>(fetched);
    nextStart = blockStart + rowsInBlock;
    // SQL_SUCCESS_WITH_INFO is how a driver reports cut text, but it covers other warnings too;
    // refetchWider() tells them apart by the indicators.
    if (rc == SQL_SUCCESS_WITH_INFO && !refetchWider()) {
        failed();
        end = true;
        close();
        return false;
    }
    return rowsInBlock > 0;
}

void Cursor::State::failed()
{
    // As any failure of the transaction: its cause told, and a connection
    // the failure may have left unusable made again before the next statement.
    if (const std::shared_ptr<ConnectionState> state = connection.lock())
        state->owner->classify(error);
}

bool Cursor::State::refetchWider()
{
    // A cut text reports its full length in its indicator (or no total):
    // grow those buffers and read the same block again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool grown = false;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            Column &col = columns[c];
            if (col.cType != SQL_C_CHAR)
                continue;
            std::size_t need = col.width;
            // Takes the largest need over all rows, so a column is bound again at most once per
            // attempt. The indicator excludes the terminating zero: a width of 64 holds 63 bytes,
            // so 63 fits, while 64 is cut and asks for 65. Without a total the width grows
            // fourfold, from 64 to 256.
            for (int r = 0; r < rowsInBlock; ++r) {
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
        // Nothing was cut, so the warning concerned something else and the block stands as read.
        if (!grown)
            return true;
        // Rebinding has already emptied the grown buffers, so without a way back to the block the
        // fetch has to fail.
        if (!scrollable) {
            error = odbc::programError(QStringLiteral("SQLFetchScroll"), text::dbTextCannotBeReadAgain(), statement);
            return false;
        }
        fetched = 0;
        // Reading from blockStart puts the cursor on the same rows again, so the next
        // SQL_FETCH_NEXT continues after this block.
        const SQLRETURN rc = SQLFetchScroll(stmt.handle.get(), SQL_FETCH_ABSOLUTE, blockStart);
        if (!odbcCheck(rc, stmt.handle, "SQLFetchScroll(ABSOLUTE)", &error, statement))
            return false;
        rowsInBlock = static_cast<int>(fetched);
        // A further warning may mean text is still cut, so only a plain success skips another look
        // at the indicators.
        if (rc == SQL_SUCCESS)
            return true;
    }
    return true;
}

// Walks the current block and fetches another when it is used up: with 500 rows, row 499 is the
// last one served. A fresh cursor or a failed fetch has no current row.
bool Cursor::next()
{
    if (d->row + 1 < d->rowsInBlock) {
        ++d->row;
        return true;
    }
    if (!d->fetchBlock())
        return false;
    d->row = 0;
    return true;
}

const char *Cursor::State::cell(int r, int col) const
{
    const Column &c = columns[static_cast<std::size_t>(col)];
    return c.data.data() + c.width * static_cast<std::size_t>(r);
}

// The Block points into the cursor's own buffers and copies no cells, so it must not outlive the
// cursor either.
Cursor::Block Cursor::block(int col) const
{
    assert(col >= 0 && col < columnCount());
    const State::Column &c = d->columns[static_cast<std::size_t>(col)];
    return Block(c.data.data(), c.indicators.data(), c.width, c.cType == SQL_C_SBIGINT);
}

bool Cursor::isNull(int row, int col) const
{
    assert(col >= 0 && col < columnCount());
    assert(row >= 0 && row < d->rowsInBlock);
    return d->columns[static_cast<std::size_t>(col)].indicators[static_cast<std::size_t>(row)] == SQL_NULL_DATA;
}

std::string_view Cursor::text(int row, int col) const
{
    assert(row >= 0 && row < d->rowsInBlock);
    return block(col).chars(row);
}

std::int64_t Cursor::longValue(int row, int col) const
{
    // Zero also results from text that is no number, so a caller who must tell null from zero has
    // to ask isNull().
    if (isNull(row, col))
        return 0;
    const State::Column &c = d->columns[static_cast<std::size_t>(col)];
    if (c.cType == SQL_C_SBIGINT) {
        std::int64_t v;
        // The buffer is plain bytes, so the integer is copied out instead of being read through a
        // cast pointer.
        std::memcpy(&v, d->cell(row, col), sizeof v);
        return v;
    }
    if (const std::optional<Decimal> parsed = decimalFromText(text(row, col)))
        return parsed->toInt();
    return 0;
}

std::optional<Decimal> Cursor::decimal(int row, int col) const
{
    if (isNull(row, col))
        return std::nullopt;
    const State::Column &c = d->columns[static_cast<std::size_t>(col)];
    if (c.cType == SQL_C_SBIGINT)
        return Decimal::fromInt(longValue(row, col));
    // Only a column typed Decimal imposes its scale; for others -1 leaves the places to the digits
    // found.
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
    // A DateTime cell starts with its date, so it is parsed whole before the time is taken from
    // it.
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
    // Tested first because text() gives an empty view for null as well as for an empty string,
    // which would make the two indistinguishable below.
    if (isNull(row, col))
        return Value();
    const State::Column &c = d->columns[static_cast<std::size_t>(col)];
    if (c.cType == SQL_C_SBIGINT) {
        const std::int64_t v = longValue(row, col);
        // Any nonzero integer counts as true, so 2 reads the same as 1.
        return c.spec.type == ValueType::Boolean ? Value::boolean(v != 0) : Value(v);
    }
    // Such a column was bound as characters because it may hold fractions; going by its Long type
    // alone would lose them.
    if (c.inferred && c.spec.type == ValueType::Long)
        return odbc::numberFromChars(text(row, col));
    return odbc::valueFromChars(text(row, col), c.spec);
}

// Valid only after next() has returned true; until then the current row is -1.
Value Cursor::value(int col) const
{
    return value(d->row, col);
}

} // namespace vr
