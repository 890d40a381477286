// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Decimal.h"
#include "runtime/value/Value.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vr {
class Cursor;
}

namespace vr::store {

// How a column keeps its cells. Decimals keep their mantissa at the column's
// scale; a column without a fixed scale ("number", "real") keeps a scale per
// cell. Dates are Julian days, times milliseconds of the day, date-times
// Julian day * 86 400 000 + milliseconds (a wall-clock reading, no time zone).
enum class CellKind : std::uint8_t { Text, Long, Decimal, Date, DateTime, Time };

// One column of a data store: a typed vector indexed by row slot, with a null
// flag per slot. Cells are addressed by slot, never by row number; the store's
// buffers hold slots in their order.
//
// A text column keeps a dictionary of texts and a 4-byte index per cell, so
// that repeated codes (staff numbers, product codes) are held once; a read
// shares the dictionary's QString (no copy of the characters).
class ColumnStorage {
public:
    // scale < 0 for a decimal column without a fixed scale.
    ColumnStorage(CellKind kind, int scale);

    CellKind kind() const { return m_kind; }
    int scale() const { return m_scale; }

    std::size_t size() const { return m_nulls.size(); }
    void resize(std::size_t count);           // new slots are null
    void reserve(std::size_t count);
    void clear();

    bool isNull(std::uint32_t slot) const { return m_nulls[slot] != 0; }
    Value get(std::uint32_t slot) const;
    // Writes the cell into `out` without allocating (texts share their data).
    void load(std::uint32_t slot, Value &out) const;
    const QString &textAt(std::uint32_t slot) const { return m_dict[m_index[slot]]; }

    // Stores `v` converted to the column's kind (vr::convertValue: texts are
    // read as numbers or dates where the column wants one, numbers are
    // rounded to the column's scale, half away from zero). False, and nothing
    // stored, when `v` cannot be read as the column's kind. Null always fits.
    bool set(std::uint32_t slot, const Value &v);
    void setNull(std::uint32_t slot);

    // Fast paths for the retrieve.
    void setLong(std::uint32_t slot, std::int64_t v) { m_ints[slot] = v; m_nulls[slot] = 0; }
    void setDecimal(std::uint32_t slot, const Decimal &d);
    // A decimal written plainly ("-12.5", "3"), stored exactly at the
    // column's scale. False, and nothing stored, for any other text (an
    // exponent, places that would need rounding, a column without a fixed
    // scale): the caller then parses it the general way.
    bool setDecimalText(std::uint32_t slot, std::string_view text);
    void setText(std::uint32_t slot, QString s);
    // A text read from the database as UTF-8; repeated texts share one entry.
    void setTextUtf8(std::uint32_t slot, std::string_view utf8);
    // Copies column `col` of the cursor's current block into the slots from
    // `base` on (already there and null), through the fast paths above.
    // Answers the row (within the block) of the first cell that holds what
    // the column cannot hold (1e30 or "abc" in a decimal(2) column, "abc" in
    // a date column), which is never taken for null; -1 when every cell was
    // read. A text cell is always read; a column the cursor reads as
    // integers is converted by the driver.
    int readBlock(const Cursor &cursor, int col, std::uint32_t base);
    // Forgets the look-up of repeated texts (after a retrieve), keeping the texts.
    void finishReading();
    void setDate(std::uint32_t slot, const QDate &d) { m_ints[slot] = d.toJulianDay(); m_nulls[slot] = 0; }
    void setTime(std::uint32_t slot, const QTime &t) { m_ints[slot] = t.msecsSinceStartOfDay(); m_nulls[slot] = 0; }
    void setDateTime(std::uint32_t slot, const QDateTime &dt);

    // Bytes held by the cells (vector capacities and text data), an estimate.
    std::size_t memoryUsage() const;

    // Converts `v` to the column's kind (vr::convertValue), or nothing when
    // it does not fit.
    std::optional<Value> convert(const Value &v) const;

private:
    // A cell the fast paths of readBlock did not read, read by the one
    // conversion (vr::valueFromText): a blank cell is null. False when it is
    // no value of the column's kind.
    bool readAnyway(std::uint32_t slot, std::string_view chars);

    CellKind m_kind;
    int m_scale;
    std::vector<std::uint8_t> m_nulls;
    std::vector<std::int64_t> m_ints;   // every kind but Text
    std::vector<std::int8_t> m_scales;  // decimals without a fixed scale
    // Text: entry 0 is null, entry 1 the empty text.
    std::vector<QString> m_dict;
    std::vector<std::uint32_t> m_index;

    // While a column is read: the dictionary entry of each text seen, with a
    // small direct-mapped cache in front of the map (most cells of a code
    // column hit it with one cheap hash and one comparison). Given up on a
    // column whose texts are mostly distinct.
    struct Recent {
        std::string key;
        std::uint32_t entry = 0;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };
    static constexpr std::size_t kRecent = 256;
    std::vector<Recent> m_recent;
    std::unordered_map<std::string, std::uint32_t, Hash, Equal> m_seenTexts;
    std::size_t m_textsRead = 0;
    bool m_internOff = false;
    std::uint32_t addEntry(QString s);
};

// The empty text that is not null.
const QString &emptyText();

} // namespace vr::store
