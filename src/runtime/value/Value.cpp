// SPDX-License-Identifier: MIT
#include "runtime/value/Value.h"

namespace vr {

// Reads a stored value as another type or renders it as text. Each conversion switches on type(),
// which is the variant's index, so ValueType and the variant's alternatives must stay in the same
// order or std::get throws. Types without a case, null among them, give nothing. Stored text goes
// through the parsers, while toText and debugText build on displayText.
std::optional<QString> Value::toText() const
{
    if (isNull())
        return std::nullopt;
    return displayText();
}

std::optional<std::int64_t> Value::toLong() const
{
    switch (type()) {
    case ValueType::Long:
        return std::get<std::int64_t>(m_v);
    case ValueType::Decimal:
        return std::get<Decimal>(m_v).toInt();
    case ValueType::Boolean:
        return std::get<bool>(m_v) ? 1 : 0;
    case ValueType::Text:
        // Going through Decimal lets "12.9" be read and cut to 12 instead of being refused.
        if (auto d = Decimal::parse(std::get<QString>(m_v)))
            return d->toInt();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// A Boolean gives nothing here, although toLong reads it as 1 or 0.
std::optional<Decimal> Value::toDecimal() const
{
    switch (type()) {
    case ValueType::Long:
        return Decimal::fromInt(std::get<std::int64_t>(m_v));
    case ValueType::Decimal:
        return std::get<Decimal>(m_v);
    case ValueType::Text:
        return Decimal::parse(std::get<QString>(m_v));
    default:
        return std::nullopt;
    }
}

std::optional<QDate> Value::toDate() const
{
    switch (type()) {
    case ValueType::Date:
        return std::get<QDate>(m_v);
    case ValueType::DateTime:
        return std::get<QDateTime>(m_v).date();
    case ValueType::Text:
        // parseDate accepts no time part, so a text with both a date and a time is caught by the
        // second attempt.
        if (auto d = parseDate(std::get<QString>(m_v)))
            return d;
        if (auto dt = parseDateTime(std::get<QString>(m_v)))
            return dt->date();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// A Date gives nothing rather than midnight, unlike in toDateTime.
std::optional<QTime> Value::toTime() const
{
    switch (type()) {
    case ValueType::Time:
        return std::get<QTime>(m_v);
    case ValueType::DateTime:
        return std::get<QDateTime>(m_v).time();
    case ValueType::Text:
        return parseTime(std::get<QString>(m_v));
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> Value::toDateTime() const
{
    switch (type()) {
    case ValueType::DateTime:
        return std::get<QDateTime>(m_v);
    case ValueType::Date:
        return QDateTime(std::get<QDate>(m_v), QTime(0, 0));
    case ValueType::Text:
        // The full form is tried first to keep the time; a bare date then becomes midnight of that
        // day.
        if (auto dt = parseDateTime(std::get<QString>(m_v)))
            return dt;
        if (auto d = parseDate(std::get<QString>(m_v)))
            return QDateTime(*d, QTime(0, 0));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Text is not parsed, so even "true" gives nothing.
std::optional<bool> Value::toBool() const
{
    switch (type()) {
    case ValueType::Boolean:
        return std::get<bool>(m_v);
    case ValueType::Long:
        return std::get<std::int64_t>(m_v) != 0;
    case ValueType::Decimal:
        return !std::get<Decimal>(m_v).isZero();
    default:
        return std::nullopt;
    }
}

QString Value::displayText() const
{
    switch (type()) {
    case ValueType::Null:
        return QString();
    case ValueType::Text:
        return std::get<QString>(m_v);
    case ValueType::Long:
        return QString::number(std::get<std::int64_t>(m_v));
    case ValueType::Decimal:
        return std::get<Decimal>(m_v).toString();
    case ValueType::Date:
        // These are Qt patterns, where case matters: MM is the month, mm the minutes and HH the
        // 24-hour clock.
        return std::get<QDate>(m_v).toString(QStringLiteral("yyyy-MM-dd"));
    case ValueType::Time:
        return std::get<QTime>(m_v).toString(QStringLiteral("HH:mm:ss"));
    case ValueType::DateTime:
        return std::get<QDateTime>(m_v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ValueType::Boolean:
        return std::get<bool>(m_v) ? QStringLiteral("true") : QStringLiteral("false");
    }
    return QString();
}

bool operator==(const Value &a, const Value &b)
{
    // Variants are equal only when they hold the same alternative, so Long 2 differs from Decimal
    // 2, while two nulls are equal.
    return a.m_v == b.m_v;
}

QString Value::debugText() const
{
    switch (type()) {
    case ValueType::Null:
        return QStringLiteral("null");
    case ValueType::Text:
        // The quotes tell the text '12' from the number 12.
        return QLatin1Char('\'') + std::get<QString>(m_v) + QLatin1Char('\'');
    case ValueType::Date:
        return QStringLiteral("date(%1)").arg(displayText());
    case ValueType::Time:
        return QStringLiteral("time(%1)").arg(displayText());
    case ValueType::DateTime:
        return QStringLiteral("datetime(%1)").arg(displayText());
    default:
        return displayText();
    }
}

} // namespace vr
