// SPDX-License-Identifier: MIT
#include "runtime/dataview/store/ColumnStorage.h"

#include "runtime/db/Cursor.h"
#include "runtime/value/Text.h"
#include "runtime/value/Conversion.h"

namespace vr::store {

namespace {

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

} // namespace

const QString &emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

ColumnStorage::ColumnStorage(CellKind kind, int scale)
    : m_kind(kind), m_scale(kind == CellKind::Decimal ? scale : 0)
{
}

void ColumnStorage::resize(std::size_t count)
{
    m_nulls.resize(count, 1);
    if (m_kind == CellKind::Text) {
        if (m_dict.empty()) {
            m_dict.push_back(QString());
            m_dict.push_back(emptyText());
        }
        m_index.resize(count, 0);
    } else {
        m_ints.resize(count, 0);
        if (m_kind == CellKind::Decimal && m_scale < 0)
            m_scales.resize(count, 0);
    }
}

void ColumnStorage::reserve(std::size_t count)
{
    m_nulls.reserve(count);
    if (m_kind == CellKind::Text) {
        m_index.reserve(count);
    } else {
        m_ints.reserve(count);
        if (m_kind == CellKind::Decimal && m_scale < 0)
            m_scales.reserve(count);
    }
}

void ColumnStorage::clear()
{
    std::vector<std::uint8_t>().swap(m_nulls);
    std::vector<std::int64_t>().swap(m_ints);
    std::vector<std::int8_t>().swap(m_scales);
    std::vector<QString>().swap(m_dict);
    std::vector<std::uint32_t>().swap(m_index);
    finishReading();
    m_internOff = false;
}

std::uint32_t ColumnStorage::addEntry(QString s)
{
    m_dict.push_back(std::move(s));
    return static_cast<std::uint32_t>(m_dict.size() - 1);
}

void ColumnStorage::setText(std::uint32_t slot, QString s)
{
    if (s.isEmpty())
        m_index[slot] = 1;
    else if (m_dict[m_index[slot]] != s) // the same text again adds no entry
        m_index[slot] = addEntry(std::move(s));
    m_nulls[slot] = 0;
}

void ColumnStorage::setTextUtf8(std::uint32_t slot, std::string_view utf8)
{
    m_nulls[slot] = 0;
    if (utf8.empty()) {
        m_index[slot] = 1;
        return;
    }
    const auto fresh = [&] {
        return addEntry(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    };
    if (m_internOff) {
        m_index[slot] = fresh();
        return;
    }
    ++m_textsRead;
    // FNV-1a over the bytes: cheap for the short texts of code columns.
    std::uint32_t h = 2166136261u;
    for (const char ch : utf8)
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    if (m_recent.empty())
        m_recent.resize(kRecent);
    Recent &recent = m_recent[h % kRecent];
    if (recent.entry != 0 && recent.key == utf8) {
        m_index[slot] = recent.entry;
        return;
    }
    auto it = m_seenTexts.find(utf8);
    std::uint32_t entry;
    if (it != m_seenTexts.end()) {
        entry = it->second;
    } else if (m_seenTexts.size() > 4096 && m_seenTexts.size() * 2 > m_textsRead) {
        // Mostly distinct texts (remarks): stop looking them up.
        m_internOff = true;
        finishReading();
        m_index[slot] = fresh();
        return;
    } else {
        entry = fresh();
        m_seenTexts.emplace(std::string(utf8), entry);
    }
    recent.key.assign(utf8);
    recent.entry = entry;
    m_index[slot] = entry;
}

bool ColumnStorage::readAnyway(std::uint32_t slot, std::string_view chars)
{
    const auto v = valueFromText(chars, valueTypeOf(m_kind), m_scale);
    return v && set(slot, *v);
}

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
            if (block.isNull(r) || setDecimalText(base + r, block.chars(r)))
                continue;
            if (const auto v = cursor.decimal(r, col))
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

void ColumnStorage::finishReading()
{
    decltype(m_seenTexts)().swap(m_seenTexts);
    std::vector<Recent>().swap(m_recent);
    m_textsRead = 0;
}

Value ColumnStorage::get(std::uint32_t slot) const
{
    Value v;
    load(slot, v);
    return v;
}

void ColumnStorage::load(std::uint32_t slot, Value &out) const
{
    if (m_nulls[slot]) {
        out = Value();
        return;
    }
    switch (m_kind) {
    case CellKind::Text:
        out = Value(m_dict[m_index[slot]]);
        return;
    case CellKind::Long:
        out = Value(m_ints[slot]);
        return;
    case CellKind::Decimal:
        out = Value(Decimal(m_ints[slot], m_scale >= 0 ? m_scale : m_scales[slot]));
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
    m_nulls[slot] = 1;
    if (m_kind == CellKind::Text)
        m_index[slot] = 0;
    else
        m_ints[slot] = 0;
}

void ColumnStorage::setDecimal(std::uint32_t slot, const Decimal &d)
{
    if (m_scale >= 0) {
        m_ints[slot] = d.scale() == m_scale ? d.mantissa() : d.rescaled(m_scale).mantissa();
    } else {
        m_ints[slot] = d.mantissa();
        m_scales[slot] = static_cast<std::int8_t>(d.scale());
    }
    m_nulls[slot] = 0;
}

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
    return true;
}

void ColumnStorage::setDateTime(std::uint32_t slot, const QDateTime &dt)
{
    m_ints[slot] = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
    m_nulls[slot] = 0;
}

std::size_t ColumnStorage::memoryUsage() const
{
    std::size_t bytes = m_nulls.capacity() + m_ints.capacity() * sizeof(std::int64_t) + m_scales.capacity()
        + m_index.capacity() * sizeof(std::uint32_t) + m_dict.capacity() * sizeof(QString);
    for (const QString &s : m_dict)
        if (!s.isEmpty())
            bytes += 16 + static_cast<std::size_t>(s.capacity() + 1) * sizeof(QChar);
    return bytes;
}

} // namespace vr::store
