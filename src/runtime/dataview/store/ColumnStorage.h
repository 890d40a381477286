// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Decimal.h"
#include "runtime/value/Value.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vr {
class Cursor;
}

namespace vr::store {

// How a column keeps its cells. Decimals keep their mantissa at the column's
// scale; a column without a fixed scale ("number", "real") keeps a scale per
// cell, and so does a column with one once the database gave it a cell with
// more places (vr::storedDecimal): such a cell keeps them. Dates are Julian days, times milliseconds of the day, date-times
// Julian day * 86 400 000 + milliseconds (a wall-clock reading, no time zone).
enum class CellKind : std::uint8_t { Text, Long, Decimal, Date, DateTime, Time };

// One column of a data store: a typed vector indexed by row slot, with a null
// flag per slot. Cells are addressed by slot, never by row number; the store's
// buffers hold slots in their order.
//
// A text column keeps its texts as the database gives them, in UTF-8, one
// after the other in one buffer, each behind its length; a cell holds the
// offset of its text (4 bytes), so that a row costs little more than its
// characters. While a retrieve reads a column, repeated texts (staff
// numbers, product codes) are stored once and their cells share it. A text
// is decoded when it is read.
class ColumnStorage {
public:
    // scale < 0 for a decimal column without a fixed scale.
    ColumnStorage(CellKind kind, int scale);

    CellKind kind() const { return m_kind; }
    int scale() const { return m_scale; }

    std::size_t size() const { return m_size; }
    void resize(std::size_t count);           // new slots are null
    void reserve(std::size_t count);
    // No slots left. `keepCapacity`: the memory stays for the next rows (a
    // retrieve that replaces the rows); else it is given back.
    void clear(bool keepCapacity = false);

    bool isNull(std::uint32_t slot) const
    {
        return m_kind == CellKind::Text ? m_index[slot] == kNullText : m_nulls[slot] != 0;
    }
    Value get(std::uint32_t slot) const;
    // Writes the cell into `out`. A text is decoded into the text `out`
    // holds, whose memory is reused where `out` alone holds it, so that
    // reading one row after another into one value allocates nothing.
    void load(std::uint32_t slot, Value &out) const;
    // The text of a text cell that is not null (the empty text for '').
    QString textAt(std::uint32_t slot) const;
    // Its UTF-8 bytes, valid until the column changes.
    std::string_view textBytes(std::uint32_t slot) const;

    // Stores `v` converted to the column's kind (vr::convertValue: texts are
    // read as numbers or dates where the column wants one, numbers are
    // rounded to the column's scale, half away from zero). False, and nothing
    // stored, when `v` cannot be read as the column's kind. Null always fits.
    bool set(std::uint32_t slot, const Value &v);
    void setNull(std::uint32_t slot);

    // Fast paths for the retrieve.
    void setLong(std::uint32_t slot, std::int64_t v) { m_ints[slot] = v; m_nulls[slot] = 0; }
    // At the column's scale (rounded half away from zero).
    void setDecimal(std::uint32_t slot, const Decimal &d);
    // As the database stores it: more places than the column's are kept.
    void setStoredDecimal(std::uint32_t slot, const Decimal &d);
    // A decimal written plainly ("-12.5", "3"), stored exactly at the
    // column's scale. False, and nothing stored, for any other text (an
    // exponent, places that would need rounding, a column without a fixed
    // scale): the caller then parses it the general way.
    bool setDecimalText(std::uint32_t slot, std::string_view text);
    void setText(std::uint32_t slot, const QString &s);
    // A text read from the database as UTF-8; while a column is read,
    // repeated texts share one copy.
    void setTextUtf8(std::uint32_t slot, std::string_view utf8);
    // Copies column `col` of the cursor's current block into the slots from
    // `base` on (already there and null), through the fast paths above.
    // Answers the row (within the block) of the first cell that holds what
    // the column cannot hold (1e30 or "abc" in a decimal(2) column, "abc" in
    // a date column), which is never taken for null; -1 when every cell was
    // read. A text cell is always read; a column the cursor reads as
    // integers is converted by the driver.
    int readBlock(const Cursor &cursor, int col, std::uint32_t base);
    // Forgets the look-up of repeated texts (after a retrieve), keeping the
    // texts, and gives back what the column's growth reserved beyond them.
    void finishReading();
    void setDate(std::uint32_t slot, const QDate &d) { m_ints[slot] = d.toJulianDay(); m_nulls[slot] = 0; }
    void setTime(std::uint32_t slot, const QTime &t) { m_ints[slot] = t.msecsSinceStartOfDay(); m_nulls[slot] = 0; }
    void setDateTime(std::uint32_t slot, const QDateTime &dt);

    // Bytes held by the cells (vector capacities and text data).
    std::size_t memoryUsage() const;

    // Converts `v` to the column's kind (vr::convertValue), or nothing when
    // it does not fit.
    std::optional<Value> convert(const Value &v) const;

private:
    // Offsets in m_bytes of a null cell and of the empty text.
    static constexpr std::uint32_t kNullText = 0;
    static constexpr std::uint32_t kEmptyText = 1;

    // A cell the fast paths of readBlock did not read, read by the one
    // conversion (vr::valueFromText): a blank cell is null. False when it is
    // no value of the column's kind.
    bool readAnyway(std::uint32_t slot, std::string_view chars);

    CellKind m_kind;
    int m_scale;
    std::size_t m_size = 0;
    std::vector<std::uint8_t> m_nulls;  // every kind but Text
    std::vector<std::int64_t> m_ints;   // every kind but Text
    // Per slot, the scale of a decimal: in a column without a fixed scale,
    // and in one with a fixed scale that holds a cell with more places
    // (empty until then: every cell at m_scale).
    std::vector<std::int8_t> m_scales;
    bool hasCellScales() const { return m_kind == CellKind::Decimal && (m_scale < 0 || !m_scales.empty()); }
    // Text: each text's length (7 bits a byte, the low bits first, the high
    // bit set on all but the last) and its UTF-8 bytes; byte 0 stands for
    // null, byte 1 is the empty text. A text written over stays behind
    // until the column is cleared.
    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_index; // per slot, the offset of its text

    // Appends a text, answering its offset.
    std::uint32_t append(std::string_view utf8);
    std::string_view bytesAt(std::uint32_t offset) const;
    void startTexts();

    // While a column is read: the texts seen so far, as an open-addressing
    // table of (hash << 32 | offset), 0 for a free place. Given up on a
    // column whose texts are mostly distinct.
    std::vector<std::uint64_t> m_seen;
    std::size_t m_seenCount = 0;
    std::size_t m_textsRead = 0;
    bool m_internOff = false;
    std::uint32_t intern(std::string_view utf8);
    void forgetSeen();
};

// The empty text that is not null.
const QString &emptyText();

} // namespace vr::store
