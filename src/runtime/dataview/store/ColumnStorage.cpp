// SPDX-License-Identifier: MIT
#include "runtime/dataview/store/ColumnStorage.h"

#include "runtime/value/Text.h"

namespace vr::store {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

bool isBlankText(const Value &v)
{
    const QString *t = v.text();
    return t && trimBlanks(*t).isEmpty();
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

ValueType ColumnStorage::valueType() const
{
    switch (m_kind) {
    case CellKind::Text: return ValueType::Text;
    case CellKind::Long: return ValueType::Long;
    case CellKind::Decimal: return ValueType::Decimal;
    case CellKind::Date: return ValueType::Date;
    case CellKind::DateTime: return ValueType::DateTime;
    case CellKind::Time: return ValueType::Time;
    }
    return ValueType::Text;
}

void ColumnStorage::resize(std::size_t count)
{
    m_nulls.resize(count, 1);
    if (m_kind == CellKind::Text) {
        m_texts.resize(count);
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
        m_texts.reserve(count);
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
    std::vector<QString>().swap(m_texts);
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
        out = Value(m_texts[slot]);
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
    if (v.isNull())
        return Value();
    switch (m_kind) {
    case CellKind::Text:
        if (v.type() == ValueType::Text)
            return v;
        return Value(v.displayText());
    case CellKind::Long:
        if (isBlankText(v))
            return Value();
        if (auto d = v.toDecimal())
            return Value(static_cast<std::int64_t>(d->toInt()));
        return std::nullopt;
    case CellKind::Decimal:
        if (isBlankText(v))
            return Value();
        if (auto d = v.toDecimal())
            return Value(m_scale >= 0 ? d->rescaled(m_scale) : *d);
        return std::nullopt;
    case CellKind::Date:
        if (isBlankText(v))
            return Value();
        if (auto d = v.toDate())
            return Value(*d);
        return std::nullopt;
    case CellKind::DateTime:
        if (isBlankText(v))
            return Value();
        if (auto d = v.toDateTime())
            return Value(*d);
        return std::nullopt;
    case CellKind::Time:
        if (isBlankText(v))
            return Value();
        if (auto t = v.toTime())
            return Value(*t);
        return std::nullopt;
    }
    return std::nullopt;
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
        m_texts[slot] = QString();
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

void ColumnStorage::setDateTime(std::uint32_t slot, const QDateTime &dt)
{
    m_ints[slot] = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
    m_nulls[slot] = 0;
}

bool ColumnStorage::sameAs(std::uint32_t slot, const Value &v) const
{
    const auto c = convert(v);
    if (!c)
        return false;
    if (c->isNull() || isNull(slot))
        return c->isNull() && isNull(slot);
    return get(slot) == *c;
}

std::size_t ColumnStorage::memoryUsage() const
{
    std::size_t bytes = m_nulls.capacity() + m_ints.capacity() * sizeof(std::int64_t)
        + m_scales.capacity() + m_texts.capacity() * sizeof(QString);
    // Text data: shared texts count once per cell here, an upper bound.
    for (const QString &s : m_texts) {
        if (!s.isNull() && s.data_ptr()->isShared())
            continue;
        if (!s.isEmpty())
            bytes += 16 + static_cast<std::size_t>(s.capacity() + 1) * sizeof(QChar);
    }
    return bytes;
}

QString TextInterner::intern(std::string_view utf8)
{
    if (utf8.empty())
        return emptyText();
    if (m_off)
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    ++m_seen;
    // FNV-1a over the bytes: cheap for the short texts of code columns.
    std::uint32_t h = 2166136261u;
    for (const char ch : utf8)
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    Recent &recent = m_recent[h % kRecent];
    if (recent.key == utf8 && !recent.value.isNull())
        return recent.value;
    auto it = m_map.find(utf8);
    if (it != m_map.end()) {
        recent.key.assign(utf8);
        recent.value = it->second;
        return it->second;
    }
    // Mostly distinct texts (remarks): stop looking them up.
    if (m_map.size() > 4096 && m_map.size() * 2 > m_seen) {
        m_off = true;
        decltype(m_map)().swap(m_map);
        std::vector<Recent>().swap(m_recent);
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    m_map.emplace(std::string(utf8), s);
    recent.key.assign(utf8);
    recent.value = s;
    return s;
}

} // namespace vr::store
