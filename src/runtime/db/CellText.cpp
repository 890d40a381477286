// SPDX-License-Identifier: MIT
// The conversions of a cell's characters, as the driver hands them over,
// into the column's type.
#include "runtime/db/OdbcInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vr {
namespace odbc {

namespace {

bool digits(std::string_view s, std::size_t from, std::size_t n, int *out)
{
    int v = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

std::optional<Decimal> parseDecimalCell(std::string_view s, int scale)
{
    std::optional<Decimal> d = Decimal::parse(s);
    if (!d) {
        // SQLite keeps decimals as REAL and writes a tiny or huge one with an
        // exponent ("5.55111512312578e-17"); read it as the double it is.
        if (s.empty() || s.size() > 63 || s.find_first_of("eE") == std::string_view::npos)
            return std::nullopt;
        char buf[64];
        std::memcpy(buf, s.data(), s.size());
        buf[s.size()] = 0;
        char *end = nullptr;
        const double v = std::strtod(buf, &end);
        if (end == buf)
            return std::nullopt;
        return Decimal::fromDouble(v, scale >= 0 ? scale : 6);
    }
    if (scale >= 0 && d->scale() != scale)
        return d->rescaled(scale);
    return d;
}

std::optional<QDate> parseDateCell(std::string_view s)
{
    int y = 0, m = 0, d = 0;
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-' && digits(s, 0, 4, &y) && digits(s, 5, 2, &m)
        && digits(s, 8, 2, &d) && (s.size() == 10 || s[10] == ' ' || s[10] == 'T')) {
        const QDate date(y, m, d);
        if (date.isValid())
            return date;
        return std::nullopt;
    }
    if (s.empty())
        return std::nullopt;
    return parseDate(fromUtf8(s).trimmed());
}

std::optional<QTime> parseTimeCell(std::string_view s)
{
    int h = 0, m = 0, sec = 0;
    if (s.size() >= 8 && s[2] == ':' && s[5] == ':' && digits(s, 0, 2, &h) && digits(s, 3, 2, &m)
        && digits(s, 6, 2, &sec)) {
        int ms = 0;
        if (s.size() > 9 && s[8] == '.') {
            int scaleDigits = 0;
            for (std::size_t i = 9; i < s.size() && scaleDigits < 3 && s[i] >= '0' && s[i] <= '9'; ++i, ++scaleDigits)
                ms = ms * 10 + (s[i] - '0');
            while (scaleDigits++ < 3)
                ms *= 10;
        }
        const QTime t(h, m, sec, ms);
        if (t.isValid())
            return t;
        return std::nullopt;
    }
    if (s.empty())
        return std::nullopt;
    return parseTime(fromUtf8(s).trimmed());
}

std::optional<QDateTime> parseDateTimeCell(std::string_view s)
{
    const std::optional<QDate> d = parseDateCell(s.substr(0, std::min<std::size_t>(10, s.size())));
    if (d && s.size() == 10)
        return QDateTime(*d, QTime(0, 0));
    if (d && s.size() > 11) {
        if (const std::optional<QTime> t = parseTimeCell(s.substr(11)))
            return QDateTime(*d, *t);
    }
    if (s.empty())
        return std::nullopt;
    return parseDateTime(fromUtf8(s).trimmed());
}

Value numberFromChars(std::string_view s)
{
    const std::optional<Decimal> d = parseDecimalCell(s, -1);
    if (!d)
        return Value(fromUtf8(s));
    if (d->scale() == 0)
        return Value(d->mantissa());
    return Value(*d);
}

Value valueFromChars(std::string_view s, const ColumnSpec &spec)
{
    switch (spec.type) {
    case ValueType::Long:
    case ValueType::Boolean: {
        if (const std::optional<Decimal> d = parseDecimalCell(s, -1))
            return Value(d->toInt());
        return Value();
    }
    case ValueType::Decimal:
        if (const std::optional<Decimal> d = parseDecimalCell(s, spec.scale))
            return Value(*d);
        return Value();
    case ValueType::Date:
        if (const std::optional<QDate> d = parseDateCell(s))
            return Value(*d);
        return Value();
    case ValueType::Time:
        if (const std::optional<QTime> t = parseTimeCell(s))
            return Value(*t);
        return Value();
    case ValueType::DateTime:
        if (const std::optional<QDateTime> dt = parseDateTimeCell(s))
            return Value(*dt);
        return Value();
    case ValueType::Null:
    case ValueType::Text:
        break;
    }
    return Value(fromUtf8(s));
}

} // namespace odbc
} // namespace vr
