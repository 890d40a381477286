// SPDX-License-Identifier: MIT
#include "runtime/dataview/store/ColumnStorage.h"

#include "runtime/db/Cursor.h"
#include "runtime/value/Text.h"
#include "runtime/value/Conversion.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace vr::store {

namespace {

// Keeps one column of typed cells in flat vectors, one entry per slot, and converts between those
// and Value. Number, date and time cells are a 64-bit integer plus a null flag; a text cell is an
// offset into one buffer of length-prefixed UTF-8, so several slots can share one text. Slots must
// exist through resize before a setter writes them. Bulk reading goes through readBlock, which
// tries a quick read of a cell before the general conversion, and finishReading then gives back
// spare memory. Single values go in through set and come out through get or load.
constexpr std::int64_t kMsPerDay = 86'400'000;

ValueType valueTypeOf(CellKind kind)
{
    switch (kind) {
    case CellKind::Text: return ValueType::Text;
    case CellKind::Long: return ValueType::Long;
    case CellKind::Decimal: return ValueType::Decimal;
    case CellKind::Date: return ValueType::Date;
    case CellKind::DateTime: return ValueType::DateTime;
    case CellKind::Time: return ValueType::Time;
    }
    return ValueType::Text;
}

// Decodes well-formed UTF-8 into `to`, which has room for one unit a byte,
// and answers the units written; -1 for bytes that are no well-formed UTF-8
// and for a leading byte order mark, which QString::fromUtf8 then reads its
// own way. A filter reads one text a row, so this is written out rather than
// made a decoder object per cell.
qsizetype decodeUtf8(std::string_view bytes, char16_t *to)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    if (bytes.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return -1;
    char16_t *out = to;
    while (p < end) {
        // The lead byte decides the length. 0x80 to 0xBF cannot start a character, and 0xC0 and
        // 0xC1 could only start overlong forms, so both fall through to -1. For example E2 82 AC:
        // the lead gives 2, then 0x82, then 0x20AC.
        const unsigned lead = *p;
        if (lead < 0x80) {
            *out++ = static_cast<char16_t>(lead);
            ++p;
            continue;
        }
        char32_t c;
        int follow;
        if (lead >= 0xC2 && lead <= 0xDF) {
            c = lead & 0x1F;
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F;
            follow = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            c = lead & 0x07;
            follow = 3;
        } else {
            return -1;
        }
        // The character needs follow + 1 bytes, so a text cut off inside a character is refused
        // before p[k] reads past the end.
        if (end - p <= follow)
            return -1;
        for (int k = 1; k <= follow; ++k) {
            const unsigned next = p[k];
            if ((next & 0xC0) != 0x80)
                return -1;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and what lies beyond U+10FFFF.
        if ((follow == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (follow == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return -1;
        p += follow + 1;
        // Beyond U+FFFF a character takes two units: U+1F600 leaves 0xF600, which splits into D83D
        // and DE00. Four bytes became two units, so the output still never outgrows the byte
        // count.
        if (c >= 0x10000) {
            c -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(c);
        }
    }
    return out - to;
}

// Encodes `text` as UTF-8 into `out`; false at a surrogate without its
// other half, which QString::toUtf8 then writes its own way.
bool encodeUtf8(QStringView text, std::string &out)
{
    // Room for the worst case: a single unit takes at most three bytes, and a surrogate pair takes
    // four for its two units. The last resize cuts this to what was written; after a false return
    // `out` holds leftovers and must not be used.
    out.resize(static_cast<std::size_t>(text.size()) * 3);
    auto *to = reinterpret_cast<unsigned char *>(out.data());
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *to++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c < 0x800) {
            *to++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *to++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Refuses a low half that comes first, a high half at the end of the text, and a high
            // half followed by anything but a low one. The test of p == end must come before *p is
            // read.
            if (c >= 0xDC00 || p == end || *p < 0xDC00 || *p > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
            *to++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *to++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *to++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *to++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        *to++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *to++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    out.resize(static_cast<std::size_t>(to - reinterpret_cast<unsigned char *>(out.data())));
    return true;
}

} // namespace

// Hands out one static instance by reference, so reading empty cells builds no new string each
// time.
const QString &emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

// The scale counts for decimals alone. A negative one means that the column has no common scale
// and each cell keeps its own in m_scales.
ColumnStorage::ColumnStorage(CellKind kind, int scale)
    : m_kind(kind), m_scale(kind == CellKind::Decimal ? scale : 0)
{
}

// Occupies the first two offsets, so that no appended text gets offset 0 or 1. intern relies on
// this: an entry of m_seen is never 0, which marks a free place there.
void ColumnStorage::startTexts()
{
    if (m_bytes.empty()) {
        m_bytes.push_back(0); // null
        m_bytes.push_back(0); // the empty text: length 0
    }
}

// Slots added here start out null. readBlock depends on it, because it skips null cells instead of
// writing them.
void ColumnStorage::resize(std::size_t count)
{
    m_size = count;
    if (m_kind == CellKind::Text) {
        startTexts();
        m_index.resize(count, kNullText);
    } else {
        m_nulls.resize(count, 1);
        m_ints.resize(count, 0);
        if (hasCellScales())
            m_scales.resize(count, static_cast<std::int8_t>(std::max(m_scale, 0)));
    }
}

// For texts only the offsets can be reserved; how many bytes the texts will take is not known
// here, so m_bytes grows as they arrive.
void ColumnStorage::reserve(std::size_t count)
{
    if (m_kind == CellKind::Text) {
        m_index.reserve(count);
    } else {
        m_nulls.reserve(count);
        m_ints.reserve(count);
        if (hasCellScales())
            m_scales.reserve(count);
    }
}

void ColumnStorage::clear(bool keepCapacity)
{
    m_size = 0;
    if (keepCapacity) {
        m_nulls.clear();
        m_ints.clear();
        m_scales.clear();
        m_bytes.clear();
        m_index.clear();
    } else {
        // Swapping with an empty temporary frees the memory, which clear() alone would keep.
        std::vector<std::uint8_t>().swap(m_nulls);
        std::vector<std::int64_t>().swap(m_ints);
        std::vector<std::int8_t>().swap(m_scales);
        std::vector<char>().swap(m_bytes);
        std::vector<std::uint32_t>().swap(m_index);
    }
    // Needed in both cases: the offsets in m_seen point into the bytes just dropped, and a later
    // intern would take them for stored texts.
    forgetSeen();
    m_internOff = false;
}

// Writes the length in groups of seven bits, lowest first, with the high bit set on all but the
// last, and then the bytes. A length of 300 becomes AC 02: 300 & 0x7f is 44, marked 0x80, and 300
// >> 7 is 2. `utf8` must not point into m_bytes, which the resize may move before the copy.
std::uint32_t ColumnStorage::append(std::string_view utf8)
{
    if (utf8.empty())
        return kEmptyText;
    startTexts();
    // Ten groups of seven bits are enough for any 64-bit length.
    char length[10];
    int k = 0;
    for (std::size_t n = utf8.size();; n >>= 7) {
        if (n < 0x80) {
            length[k++] = static_cast<char>(n);
            break;
        }
        length[k++] = static_cast<char>((n & 0x7f) | 0x80);
    }
    const std::size_t at = m_bytes.size();
    // Offsets are 32 bits wide. Comparing with what is left above `at` keeps the sum from
    // wrapping, and throwing before the resize leaves the column as it was.
    if (utf8.size() + static_cast<std::size_t>(k) > std::numeric_limits<std::uint32_t>::max() - at)
        throw std::length_error("vr::store::ColumnStorage: more than 4 GiB of text in one column");
    m_bytes.resize(at + static_cast<std::size_t>(k) + utf8.size());
    std::memcpy(m_bytes.data() + at, length, static_cast<std::size_t>(k));
    std::memcpy(m_bytes.data() + at + k, utf8.data(), utf8.size());
    return static_cast<std::uint32_t>(at);
}

// Reads back the length written by append: AC 02 gives 44 | (2 << 7) = 300. The view points into
// m_bytes and holds only until the next append, which may move the buffer.
std::string_view ColumnStorage::bytesAt(std::uint32_t offset) const
{
    const char *p = m_bytes.data() + offset;
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= static_cast<std::size_t>(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    return {p, n};
}

std::string_view ColumnStorage::textBytes(std::uint32_t slot) const
{
    return bytesAt(m_index[slot]);
}

QString ColumnStorage::textAt(std::uint32_t slot) const
{
    const std::string_view bytes = textBytes(slot);
    if (bytes.empty())
        return emptyText();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Appends the new text and points the slot at it rather than overwriting the old bytes, which
// other slots may share through intern. Replaced texts therefore stay in m_bytes until clear.
void ColumnStorage::setText(std::uint32_t slot, const QString &s)
{
    if (s.isEmpty()) {
        m_index[slot] = kEmptyText;
        return;
    }
    // Encoded into memory kept from one call to the next: a value list
    // writes a text a row.
    thread_local std::string scratch;
    // Declared outside the branch because `bytes` may view its data until the append below.
    QByteArray other;
    std::string_view bytes;
    if (encodeUtf8(s, scratch)) {
        bytes = scratch;
    } else {
        other = s.toUtf8();
        bytes = std::string_view(other.constData(), static_cast<std::size_t>(other.size()));
    }
    // The same text again adds nothing.
    if (m_index[slot] != kNullText && bytesAt(m_index[slot]) == bytes)
        return;
    m_index[slot] = append(bytes);
}

void ColumnStorage::setTextUtf8(std::uint32_t slot, std::string_view utf8)
{
    m_index[slot] = utf8.empty() ? kEmptyText : intern(utf8);
}

// Answers the offset of an equal text already stored, or appends it. m_seen is an open-addressing
// hash table with linear probing; an entry holds the hash in its upper 32 bits and the offset in
// its lower 32.
std::uint32_t ColumnStorage::intern(std::string_view utf8)
{
    if (m_internOff)
        return append(utf8);
    ++m_textsRead;
    // FNV-1a over the bytes: cheap for the short texts of code columns.
    std::uint32_t h = 2166136261u;
    for (const char ch : utf8)
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    if (m_seen.empty())
        m_seen.assign(1024, 0);
    // The table size is a power of two, 1024 doubled as needed, so the mask picks a place without
    // a division.
    std::size_t mask = m_seen.size() - 1;
    std::size_t i = h & mask;
    for (; m_seen[i] != 0; i = (i + 1) & mask) {
        if (static_cast<std::uint32_t>(m_seen[i] >> 32) != h)
            continue;
        const auto at = static_cast<std::uint32_t>(m_seen[i]);
        // Equal hashes do not prove equal texts, so the bytes decide; on a difference the probe
        // goes on.
        if (bytesAt(at) == utf8)
            return at;
    }
    // Reached only when the lookup missed. With 4097 distinct texts among 8000 read, 8194 > 8000
    // ends the sharing; among 9000 it goes on. Offsets handed out before stay valid.
    if (m_seenCount > 4096 && m_seenCount * 2 > m_textsRead) {
        // Mostly distinct texts (remarks): stop looking them up.
        m_internOff = true;
        forgetSeen();
        return append(utf8);
    }
    const std::uint32_t at = append(utf8);
    m_seen[i] = (std::uint64_t(h) << 32) | at;
    // Kept at most half full, so a probe always meets a free place and ends. The 513th text in
    // 1024 places doubles the table.
    if (++m_seenCount * 2 > m_seen.size()) {
        std::vector<std::uint64_t> grown(m_seen.size() * 2, 0);
        mask = grown.size() - 1;
        for (const std::uint64_t e : m_seen) {
            if (e == 0)
                continue;
            // Entries are placed again from their stored hash, without reading the texts; they are
            // known to be distinct, so any free place will do.
            std::size_t j = (e >> 32) & mask;
            while (grown[j] != 0)
                j = (j + 1) & mask;
            grown[j] = e;
        }
        m_seen.swap(grown);
    }
    return at;
}

// The slot keeps its content when this answers false, since set writes only after a successful
// conversion.
bool ColumnStorage::readAnyway(std::uint32_t slot, std::string_view chars)
{
    const auto v = valueFromText(chars, valueTypeOf(m_kind), m_scale);
    return v && set(slot, *v);
}

// Fills the slots from `base` on with the cursor's current block and answers -1, or the row in the
// block that could not be read. Rows before that one are already stored. The slots must exist and
// still be null, as null cells are passed over.
int ColumnStorage::readBlock(const Cursor &cursor, int col, std::uint32_t base)
{
    const int n = cursor.rowsInBlock();
    const Cursor::Block block = cursor.block(col);
    // Each loop reads its cells the fast way; a cell that does not read so
    // is read by the one conversion (readAnyway), and the first that does
    // not read either ends the block.
    switch (m_kind) {
    case CellKind::Long:
        if (block.holdsIntegers()) {
            for (int r = 0; r < n; ++r)
                if (!block.isNull(r))
                    setLong(base + r, block.integer(r));
            return -1;
        }
        for (int r = 0; r < n; ++r)
            if (!block.isNull(r) && !readAnyway(base + r, block.chars(r)))
                return r;
        return -1;
    case CellKind::Decimal:
        for (int r = 0; r < n; ++r) {
            // The order matters: the plain digits come first, then storedDecimal, whose result may
            // keep more places than the column has, and only then the cursor's own decimal and the
            // general conversion.
            if (block.isNull(r) || setDecimalText(base + r, block.chars(r)))
                continue;
            if (const auto v = storedDecimal(block.chars(r), m_scale))
                setStoredDecimal(base + r, *v);
            else if (const auto v = cursor.decimal(r, col))
                setDecimal(base + r, *v);
            else if (!readAnyway(base + r, block.chars(r)))
                return r;
        }
        return -1;
    case CellKind::Date:
        for (int r = 0; r < n; ++r) {
            if (block.isNull(r))
                continue;
            if (const auto v = cursor.date(r, col))
                setDate(base + r, *v);
            else if (!readAnyway(base + r, block.chars(r)))
                return r;
        }
        return -1;
    case CellKind::DateTime:
        for (int r = 0; r < n; ++r) {
            if (block.isNull(r))
                continue;
            if (const auto v = cursor.dateTime(r, col))
                setDateTime(base + r, *v);
            else if (!readAnyway(base + r, block.chars(r)))
                return r;
        }
        return -1;
    case CellKind::Time:
        for (int r = 0; r < n; ++r) {
            if (block.isNull(r))
                continue;
            if (const auto v = cursor.time(r, col))
                setTime(base + r, *v);
            else if (!readAnyway(base + r, block.chars(r)))
                return r;
        }
        return -1;
    case CellKind::Text:
        for (int r = 0; r < n; ++r)
            if (!block.isNull(r))
                setTextUtf8(base + r, block.chars(r));
        return -1;
    }
    return -1;
}

namespace {

// A vector grown by doubling holds up to twice what it needs: the rest goes
// back once a retrieve has read every row (the copy costs less than a
// hundredth of reading them).
template <class T>
void fit(std::vector<T> &v)
{
    // With 1600 elements, up to 164 spare ones are left alone, so a small gain does not cost a
    // copy.
    if (v.capacity() - v.size() > v.size() / 16 + 64)
        v.shrink_to_fit();
}

} // namespace

// Leaves m_internOff alone: intern sets it just before calling this, and only clear lifts it.
void ColumnStorage::forgetSeen()
{
    std::vector<std::uint64_t>().swap(m_seen);
    m_seenCount = 0;
    m_textsRead = 0;
}

// Offsets in the slots stay valid, but texts read afterwards are looked up in a new table and may
// be stored a second time.
void ColumnStorage::finishReading()
{
    forgetSeen();
    fit(m_nulls);
    fit(m_ints);
    fit(m_scales);
    fit(m_bytes);
    fit(m_index);
}

Value ColumnStorage::get(std::uint32_t slot) const
{
    if (m_kind == CellKind::Text)
        return isNull(slot) ? Value() : Value(textAt(slot));
    Value v;
    load(slot, v);
    return v;
}

void ColumnStorage::load(std::uint32_t slot, Value &out) const
{
    if (isNull(slot)) {
        out = Value();
        return;
    }
    switch (m_kind) {
    case CellKind::Text: {
        const std::string_view bytes = textBytes(slot);
        QString &text = out.textForWriting();
        if (bytes.empty()) {
            text = emptyText();
            return;
        }
        const auto size = static_cast<qsizetype>(bytes.size());
        // Sized for one unit a byte, then cut down. Plain ASCII fills it exactly and needs no
        // truncation.
        text.resize(size);
        const qsizetype units = decodeUtf8(bytes, reinterpret_cast<char16_t *>(text.data()));
        if (units < 0)
            text = QString::fromUtf8(bytes.data(), size); // its way with what the fast path leaves
        else if (units != size)
            text.truncate(units);
        return;
    }
    case CellKind::Long:
        out = Value(m_ints[slot]);
        return;
    case CellKind::Decimal:
        // Once m_scales exists it speaks for every cell, because setStoredDecimal may have stored
        // some with more places than m_scale.
        out = Value(Decimal(m_ints[slot], m_scales.empty() ? m_scale : m_scales[slot]));
        return;
    case CellKind::Date:
        out = Value(QDate::fromJulianDay(m_ints[slot]));
        return;
    case CellKind::Time:
        out = Value(QTime::fromMSecsSinceStartOfDay(static_cast<int>(m_ints[slot])));
        return;
    case CellKind::DateTime: {
        const std::int64_t v = m_ints[slot];
        std::int64_t day = v / kMsPerDay;
        std::int64_t ms = v % kMsPerDay;
        // Division rounds towards zero, but a time of day must not be negative: -1 gives day 0 and
        // ms -1, corrected to day -1 and 86399999.
        if (ms < 0) {
            ms += kMsPerDay;
            --day;
        }
        out = Value(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))));
        return;
    }
    }
}

std::optional<Value> ColumnStorage::convert(const Value &v) const
{
    return convertValue(v, valueTypeOf(m_kind), m_scale);
}

// Converts to the column's type first, so the dereferences below rely on convert having produced
// that type. False means no conversion exists and nothing was written; a null value succeeds and
// clears the slot.
bool ColumnStorage::set(std::uint32_t slot, const Value &v)
{
    const auto c = convert(v);
    if (!c)
        return false;
    if (c->isNull()) {
        setNull(slot);
        return true;
    }
    switch (m_kind) {
    case CellKind::Text:
        // A null QString inside a value that is not null is stored as the empty text, not as a
        // null cell.
        setText(slot, c->text()->isNull() ? emptyText() : *c->text());
        break;
    case CellKind::Long:
        setLong(slot, *c->toLong());
        break;
    case CellKind::Decimal:
        setDecimal(slot, *c->toDecimal());
        break;
    case CellKind::Date:
        setDate(slot, *c->toDate());
        break;
    case CellKind::DateTime:
        setDateTime(slot, *c->toDateTime());
        break;
    case CellKind::Time:
        setTime(slot, *c->toTime());
        break;
    }
    return true;
}

void ColumnStorage::setNull(std::uint32_t slot)
{
    if (m_kind == CellKind::Text) {
        m_index[slot] = kNullText;
    } else {
        m_nulls[slot] = 1;
        m_ints[slot] = 0;
    }
}

void ColumnStorage::setDecimal(std::uint32_t slot, const Decimal &d)
{
    if (m_scale >= 0) {
        m_ints[slot] = d.scale() == m_scale ? d.mantissa() : d.rescaled(m_scale).mantissa();
        // The slot may have held a value with more places; without this its old scale would be
        // applied to the new mantissa.
        if (!m_scales.empty())
            m_scales[slot] = static_cast<std::int8_t>(m_scale);
    } else {
        m_ints[slot] = d.mantissa();
        m_scales[slot] = static_cast<std::int8_t>(d.scale());
    }
    m_nulls[slot] = 0;
}

// Reads plain digits straight into the mantissa and writes the slot only once the whole text has
// passed. At scale 2, "12.5" gives 125 and is padded to 1250, and "12.500" gives the same, while
// "12.505" is refused. Signs other than '-', exponents, blanks and texts without a counted digit
// are also left to the slower conversions.
bool ColumnStorage::setDecimalText(std::uint32_t slot, std::string_view text)
{
    if (m_scale < 0)
        return false;
    const char *p = text.data();
    const char *const end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::int64_t mantissa = 0;
    int digits = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        mantissa = mantissa * 10 + (*p - '0');
        if (++digits > 15)
            return false;
    }
    int places = 0;
    if (p < end && *p == '.') {
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p) {
            if (places < m_scale) {
                mantissa = mantissa * 10 + (*p - '0');
                ++places;
                ++digits;
            } else if (*p != '0') {
                return false; // would need rounding
            }
        }
    }
    if (p != end || digits == 0 || digits > 17)
        return false;
    for (; places < m_scale; ++places)
        mantissa *= 10;
    m_ints[slot] = negative ? -mantissa : mantissa;
    m_nulls[slot] = 0;
    if (!m_scales.empty())
        m_scales[slot] = static_cast<std::int8_t>(m_scale);
    return true;
}

// Keeps the places a value has beyond the column's scale instead of rescaling it. At scale 2,
// 1.234 is stored as 1234 with scale 3.
void ColumnStorage::setStoredDecimal(std::uint32_t slot, const Decimal &d)
{
    if (m_scale < 0 || d.scale() <= m_scale) {
        setDecimal(slot, d);
        return;
    }
    // The first such value gives every slot a scale of its own, filled with the column's, so the
    // cells already stored read as before.
    if (m_scales.empty())
        m_scales.assign(m_size, static_cast<std::int8_t>(m_scale));
    m_ints[slot] = d.mantissa();
    m_scales[slot] = static_cast<std::int8_t>(d.scale());
    m_nulls[slot] = 0;
}

// Packs the Julian day and the time of day into one integer that load takes apart: day 2 at 01:00
// is 2 * 86400000 + 3600000 = 176400000. Only date and time to the millisecond are kept, not a
// time zone.
void ColumnStorage::setDateTime(std::uint32_t slot, const QDateTime &dt)
{
    m_ints[slot] = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
    m_nulls[slot] = 0;
}

// Counts capacity rather than size, so spare room left by growth and the lookup table of intern
// are included.
std::size_t ColumnStorage::memoryUsage() const
{
    return m_nulls.capacity() + m_ints.capacity() * sizeof(std::int64_t) + m_scales.capacity()
        + m_index.capacity() * sizeof(std::uint32_t) + m_bytes.capacity() + m_seen.capacity() * sizeof(std::uint64_t);
}

} // namespace vr::store
