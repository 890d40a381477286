// SPDX-License-Identifier: MIT
#include "runtime/value/Conversion.h"

#include <algorithm>

namespace vr {
namespace {

// One code unit of a UTF-8 or a UTF-16 text, as a number.
inline unsigned unit(std::string_view s, std::size_t i)
{
    // Going through unsigned char keeps a UTF-8 byte such as 0xC3 at 195 even where plain char is
    // signed, so a non-ASCII byte fails the ASCII tests below.
    return static_cast<unsigned char>(s[i]);
}

// The overload pairs unit() and length() let one set of templates read both encodings. That works
// because the characters the readers accept are ASCII, which take one code unit in UTF-8 and in
// UTF-16.
inline unsigned unit(QStringView s, std::size_t i)
{
    return s[static_cast<qsizetype>(i)].unicode();
}

inline std::size_t length(std::string_view s)
{
    return s.size();
}

inline std::size_t length(QStringView s)
{
    return static_cast<std::size_t>(s.size());
}

// ASCII white space only and independent of the locale: a no-break space (U+00A0) is not trimmed,
// so a number followed by one is refused.
inline bool isWhite(unsigned c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

inline bool isDigit(unsigned c)
{
    return c >= '0' && c <= '9';
}

// A text with its white space around cut off: [begin, end) of `s`.
template <class S>
struct Span {
    S s;
    std::size_t begin = 0;
    std::size_t end = 0;

    // For a text of white space only, the first loop runs begin up to end and the second has
    // nothing left to do, so empty() holds.
    explicit Span(S text) : s(text), end(length(text))
    {
        while (begin < end && isWhite(unit(s, begin)))
            ++begin;
        while (end > begin && isWhite(unit(s, end - 1)))
            --end;
    }
    // This constructor does not trim. mid() depends on that: with two blanks between date and
    // time, the time part still starts with a blank and is refused.
    Span(S text, std::size_t b, std::size_t e) : s(text), begin(b), end(e) {}

    bool empty() const { return begin >= end; }
    std::size_t size() const { return end - begin; }
    unsigned operator[](std::size_t i) const { return unit(s, begin + i); }
    // Both positions count from the start of this span, not of `s`, and `to` is exclusive. Nothing
    // is checked here, so the caller must keep from and to within size().
    Span mid(std::size_t from, std::size_t to) const { return Span(s, begin + from, begin + to); }
};

// Reads 1..max digits at `i` into `out`; false when there is none.
template <class S>
bool readDigits(const Span<S> &t, std::size_t &i, std::size_t max, int &out)
{
    std::size_t n = 0;
    int v = 0;
    // Digits beyond `max` stay unread, and the callers refuse them because they expect a separator
    // or the end there: "123:00" read with max 2 gives 12 and stops at '3'. The callers ask for at
    // most 6 digits, so `v` stays well inside an int.
    while (i < t.size() && n < max && isDigit(t[i])) {
        v = v * 10 + static_cast<int>(t[i] - '0');
        ++i;
        ++n;
    }
    out = v;
    return n > 0;
}

// "yyyy-mm-dd", "yyyy/mm/dd", "yyyy-m-d", "yyyy-mm" over the whole span.
template <class S>
std::optional<QDate> readDate(const Span<S> &t)
{
    std::size_t i = 0;
    // The day starts at 1 so that "2011-03", which has no day part, gives the first of the month.
    int y = 0, m = 0, d = 1;
    // The year must have exactly four digits, so "11-3-5" is refused. The size test stands before
    // t[i] because a text of just "2011" has nothing at that position.
    if (!readDigits(t, i, 4, y) || i != 4 || i >= t.size() || (t[i] != '-' && t[i] != '/'))
        return std::nullopt;
    ++i;
    if (!readDigits(t, i, 2, m))
        return std::nullopt;
    if (i < t.size()) {
        if (t[i] != '-' && t[i] != '/')
            return std::nullopt;
        ++i;
        if (!readDigits(t, i, 2, d))
            return std::nullopt;
    }
    // Both tests are needed: the first refuses trailing characters ("2011-03-05x"), the second
    // days the calendar lacks ("2011-02-30").
    if (i != t.size() || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d);
}

// "hh:mm", "hh:mm:ss", "hh:mm:ss.f" (up to six places, read to the
// millisecond) over the whole span.
template <class S>
std::optional<QTime> readTime(const Span<S> &t)
{
    std::size_t i = 0;
    int h = 0, m = 0, s = 0, ms = 0;
    // One or two digits are taken for each of hour, minute and second, so "9:05" reads like
    // "09:05". Their ranges are left to QTime::isValid at the end.
    if (!readDigits(t, i, 2, h) || i >= t.size() || t[i] != ':')
        return std::nullopt;
    ++i;
    if (!readDigits(t, i, 2, m))
        return std::nullopt;
    if (i < t.size()) {
        if (t[i] != ':')
            return std::nullopt;
        ++i;
        if (!readDigits(t, i, 2, s))
            return std::nullopt;
        if (i < t.size()) {
            if (t[i] != '.')
                return std::nullopt;
            ++i;
            // The count of digits read gives the weight of the fraction, since the number alone
            // cannot tell ".5" from ".005".
            const std::size_t from = i;
            int fraction = 0;
            if (!readDigits(t, i, 6, fraction))
                return std::nullopt;
            // Brings the fraction to three places: ".5" is 5 and becomes 500, ".2567" is 2567 and
            // becomes 256. Extra places are cut, not rounded, so ".9999" gives 999 and never the
            // 1000 that QTime::isValid would refuse.
            for (std::size_t n = i - from; n < 3; ++n)
                fraction *= 10;
            for (std::size_t n = i - from; n > 3; --n)
                fraction /= 10;
            ms = fraction;
        }
    }
    if (i != t.size() || !QTime::isValid(h, m, s, ms))
        return std::nullopt;
    return QTime(h, m, s, ms);
}

// A date, one blank or 'T', and a time.
template <class S>
std::optional<QDateTime> readDateTime(const Span<S> &t)
{
    // The first blank or 'T' decides: if the parts around it are no date and time, the text is
    // refused without trying a later one.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != ' ' && t[i] != 'T')
            continue;
        const auto d = readDate(t.mid(0, i));
        // The time is read only after the date was understood, so a set `time` also means that *d
        // may be dereferenced below.
        const auto time = d ? readTime(t.mid(i + 1, t.size())) : std::nullopt;
        if (!time)
            return std::nullopt;
        return QDateTime(*d, *time);
    }
    return std::nullopt;
}

// readDate must match the whole span, so "2011-03-05 09:05" fails there and reaches readDateTime,
// whose time part is then dropped.
template <class S>
std::optional<QDate> dateOf(const Span<S> &t)
{
    if (auto d = readDate(t))
        return d;
    if (auto dt = readDateTime(t))
        return dt->date();
    return std::nullopt;
}

// A date alone is no date and time for readDateTime; it is caught by the second step and gets
// midnight.
template <class S>
std::optional<QDateTime> dateTimeOf(const Span<S> &t)
{
    if (auto dt = readDateTime(t))
        return dt;
    if (auto d = readDate(t))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

// Eighteen is the largest count of digits for which every number fits an int64; nineteen nines do
// not.
constexpr int kMaxDigits = 18;
constexpr int kExponentPlaces = 6;

// The digits of a number as written: the value is mantissa * 10^exponent.
struct NumberParts {
    // The places written survive in the pair: "12.50" gives 1250 and -2, "5e3" gives 5 and 3.
    std::int64_t mantissa = 0;
    int exponent = 0;
    bool exponentForm = false; // written with 'e'
};

// A number: sign, digits, the point and its places, and an exponent. Commas
// group the digits before the point by three ("1,234", "12,345,678.5"): the
// first group has one to three digits, every further one three. A comma
// anywhere else ("2,37", "1,2345", ",5") makes the text no number.
template <class S>
std::optional<NumberParts> readNumberParts(const Span<S> &t)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    NumberParts n;
    // Counts from the first digit that is not zero, while `places` counts every digit after the
    // point: "0.005" has one significant digit and three places.
    int significant = 0;
    int places = 0;
    bool point = false;
    bool anyDigit = false;
    bool grouped = false;
    int group = 0; // digits since the last comma (or the start)
    for (; i < t.size(); ++i) {
        const unsigned c = t[i];
        if (isDigit(c)) {
            anyDigit = true;
            // The place is counted before leading zeros are skipped below. In the other order
            // "0.05" would lose a place and read as 0.5.
            if (point && ++places > Decimal::kMaxScale)
                return std::nullopt;
            if (!point)
                ++group;
            if (n.mantissa == 0 && c == '0')
                continue;
            n.mantissa = n.mantissa * 10 + (c - '0');
            if (++significant > kMaxDigits)
                return std::nullopt;
        } else if (c == '.' && !point) {
            // The point closes the last group, so "1,23.5" ends here.
            if (grouped && group != 3)
                return std::nullopt;
            point = true;
        } else if (c == ',' && !point) {
            // The first comma needs one to three digits before it, a later one exactly three. In
            // "1,234,567" the counts are 1 and then 3; "1234,567" arrives with 4 and is refused.
            if (grouped ? group != 3 : group < 1 || group > 3)
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            // Anything else ends the digits, also a second point or a comma after the point.
            // Unless an exponent follows, the test for the end of the text then refuses it.
            break;
        }
    }
    // Without a point nothing has checked the last group yet, so "1,23" is refused here. A lone
    // sign or "." fails for want of a digit.
    if (!anyDigit || (grouped && !point && group != 3))
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        n.exponentForm = true;
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            negativeExponent = t[i] == '-';
            ++i;
        }
        // At most four digits keep the exponent small enough for the int arithmetic after it. A
        // fifth digit stays unread and fails the end test.
        if (!readDigits(t, i, 4, n.exponent))
            return std::nullopt;
        if (negativeExponent)
            n.exponent = -n.exponent;
    }
    if (i != t.size())
        return std::nullopt;
    if (negative)
        n.mantissa = -n.mantissa;
    // The places written move into the exponent: "5.55e-17" becomes 555 with exponent -17 - 2 =
    // -19.
    n.exponent -= places;
    return n;
}

// A number rounded to `scale` places (below 0: the places written; an
// exponent form gets kExponentPlaces).
template <class S>
std::optional<Decimal> readNumber(const Span<S> &t, int scale)
{
    const auto n = readNumberParts(t);
    if (!n)
        return std::nullopt;
    // Gives the places of a plain number: exponent -2 for "12.50" keeps 2. The clamp matters to
    // exponent forms, whose exponent can be positive or far below -18.
    const int written = std::clamp(-n->exponent, 0, Decimal::kMaxScale);
    const int target = scale >= 0 ? std::min(scale, Decimal::kMaxScale)
                                  : n->exponentForm ? kExponentPlaces : written;
    // Rounding happens once, from the digits as written: "2.345" at scale 2 goes from 2345 * 10^-3
    // to 2.35.
    return Decimal::fromParts(n->mantissa, n->exponent, target);
}

// A whole number; one with a fraction is none, however small the fraction.
template <class S>
std::optional<std::int64_t> readLong(const Span<S> &t)
{
    const auto n = readNumberParts(t);
    if (!n)
        return std::nullopt;
    // Zero is whole whatever its exponent, so "0e-99" must return before the test below refuses it
    // for its places.
    if (n->mantissa == 0)
        return 0;
    // With at most 18 digits, a number of more than 18 places is below 1 and cannot be whole. The
    // test also keeps the places passed to fromParts within its range.
    if (n->exponent < -Decimal::kMaxScale)
        return std::nullopt;
    // Taken at its own places, so nothing is rounded away: "12.00" is 1200 at scale 2 and
    // normalizes to 12 at scale 0, while "2.5" keeps scale 1 and is refused.
    const auto exact = Decimal::fromParts(n->mantissa, n->exponent, std::max(0, -n->exponent));
    if (!exact)
        return std::nullopt;
    const Decimal whole = exact->normalized();
    if (whole.scale() != 0)
        return std::nullopt;
    return whole.mantissa();
}

QString textOf(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString textOf(QStringView text)
{
    return text.toString();
}

// Three outcomes must stay apart for callers: a filled Value, a null Value for a blank text, and
// nullopt for a text that is no value of the type.
template <class S>
std::optional<Value> fromText(S text, ValueType type, int scale)
{
    // Handled before the trimming Span is built, so the blanks of a text are kept.
    if (type == ValueType::Text || type == ValueType::Null)
        return Value(textOf(text));
    const Span<S> t(text);
    if (t.empty())
        return Value();
    switch (type) {
    case ValueType::Long:
    case ValueType::Boolean:
        if (const auto v = readLong(t))
            return Value(*v);
        return std::nullopt;
    case ValueType::Decimal:
        if (const auto d = readNumber(t, scale))
            return Value(*d);
        return std::nullopt;
    case ValueType::Date:
        if (const auto d = dateOf(t))
            return Value(*d);
        return std::nullopt;
    case ValueType::Time:
        if (const auto v = readTime(t))
            return Value(*v);
        return std::nullopt;
    case ValueType::DateTime:
        if (const auto v = dateTimeOf(t))
            return Value(*v);
        return std::nullopt;
    case ValueType::Text:
    case ValueType::Null:
        break;
    }
    return std::nullopt;
}

// `d` at `places` places, rounded half away from zero where places are cut;
// nothing when it does not fit (never saturated: 9223372036854775807 is no
// decimal(2)).
std::optional<Decimal> atPlaces(const Decimal &d, int places)
{
    // The scale goes in as a negative exponent: 12.345 at 2 places is fromParts(12345, -3, 2),
    // which gives 12.35.
    return Decimal::fromParts(d.mantissa(), -d.scale(), places);
}

} // namespace

std::optional<Value> valueFromText(QStringView text, ValueType type, int scale)
{
    return fromText(text, type, scale);
}

std::optional<Value> valueFromText(std::string_view utf8, ValueType type, int scale)
{
    return fromText(utf8, type, scale);
}

std::optional<Decimal> decimalFromText(std::string_view utf8, int scale)
{
    return readNumber(Span<std::string_view>(utf8), scale);
}

std::optional<Decimal> decimalFromText(QStringView text, int scale)
{
    return readNumber(Span<QStringView>(text), scale);
}

std::optional<Decimal> storedDecimal(std::string_view utf8, int scale)
{
    const Span<std::string_view> t(utf8);
    const auto n = readNumberParts(t);
    if (!n)
        return std::nullopt;
    const int written = -n->exponent;
    if (scale < 0 || n->exponentForm || written <= scale || written > Decimal::kMaxScale)
        return readNumber(t, scale);
    const auto exact = Decimal::fromParts(n->mantissa, n->exponent, written);
    if (!exact)
        return std::nullopt;
    // A binary floating value written in decimal ends in a residue
    // ("12.4999999999999" for 12.5 after a sum of many): the fewest places
    // that differ from it by less than a ten-thousand-millionth of it.
    using i128 = __int128;
    // Widened first because the difference is multiplied by 10^10 below, which can exceed 64 bits.
    const i128 m = exact->mantissa();
    const i128 size = m < 0 ? -m : m;
    // `unit` becomes 10^(written - scale), the weight of one step at the column's places measured
    // in steps of the written number. It shrinks by ten with each place added.
    i128 unit = 1;
    for (int i = scale; i < written; ++i)
        unit *= 10;
    for (int places = scale; places < written; ++places, unit /= 10) {
        // Each candidate is rounded from `exact`, not from the previous candidate, so roundings do
        // not add up.
        const Decimal fewer = exact->rescaled(places);
        const i128 diff = m - static_cast<i128>(fewer.mantissa()) * unit;
        // Compares by multiplication to stay in whole numbers. For scale 2, 30000000000001 at 14
        // places differs from 0.30 by 1, and 10^10 <= 3 * 10^13, so 0.30 is returned. For 2.005
        // the difference from 2.01 is 5, and 5 * 10^10 > 2005, so its third place is kept.
        if ((diff < 0 ? -diff : diff) * i128(10'000'000'000) <= size)
            return fewer;
    }
    return exact;
}

std::optional<QDate> dateFromText(std::string_view utf8)
{
    return dateOf(Span<std::string_view>(utf8));
}

std::optional<QTime> timeFromText(std::string_view utf8)
{
    return readTime(Span<std::string_view>(utf8));
}

std::optional<QDateTime> dateTimeFromText(std::string_view utf8)
{
    return dateTimeOf(Span<std::string_view>(utf8));
}

std::optional<Value> convertValue(const Value &value, ValueType type, int scale)
{
    if (value.isNull())
        return Value();
    // Texts leave before the switch, so its cases deal only with values that are already typed.
    if (const QString *text = value.text()) {
        if (type == ValueType::Text || type == ValueType::Null)
            return value; // the same text, shared rather than copied
        return valueFromText(QStringView(*text), type, scale);
    }
    switch (type) {
    case ValueType::Text:
    case ValueType::Null:
        return Value(value.displayText());
    case ValueType::Long:
    case ValueType::Boolean:
        // The type is tested first because the result of toDecimal() is dereferenced. A number is
        // rounded here, so 2.5 becomes 3, whereas the text "2.5" is refused by readLong.
        if (const auto d = value.isNumber() ? atPlaces(*value.toDecimal(), 0) : std::nullopt)
            return Value(d->mantissa());
        return std::nullopt;
    case ValueType::Decimal:
        if (!value.isNumber())
            return std::nullopt;
        if (scale < 0)
            return Value(*value.toDecimal());
        // Capped because fromParts asserts places of at most kMaxScale.
        if (const auto d = atPlaces(*value.toDecimal(), std::min(scale, Decimal::kMaxScale)))
            return Value(*d);
        return std::nullopt;
    case ValueType::Date:
        if (value.type() == ValueType::Date || value.type() == ValueType::DateTime)
            return Value(*value.toDate());
        return std::nullopt;
    case ValueType::DateTime:
        if (value.type() == ValueType::Date || value.type() == ValueType::DateTime)
            return Value(*value.toDateTime());
        return std::nullopt;
    case ValueType::Time:
        // A plain date holds no time and is refused here, although a date converts to a date and
        // time at midnight.
        if (value.type() == ValueType::Time || value.type() == ValueType::DateTime)
            return Value(*value.toTime());
        return std::nullopt;
    }
    return std::nullopt;
}

// Stricter than dateFromText: a text with a time after the date gives nothing.
std::optional<QDate> parseDate(const QString &text)
{
    return readDate(Span<QStringView>(text));
}

std::optional<QTime> parseTime(const QString &text)
{
    return readTime(Span<QStringView>(text));
}

// Stricter than dateTimeFromText: a date alone gives nothing, so a caller can tell the two forms
// apart and try parseDate next.
std::optional<QDateTime> parseDateTime(const QString &text)
{
    return readDateTime(Span<QStringView>(text));
}

} // namespace vr
