// SPDX-License-Identifier: MIT
// The functions of the expression language that read only the values of
// their arguments: numbers, conversions, dates and times, texts. The ones
// that read the row (getrow, rowcount, sum, count) or decide what to
// evaluate (if, isnull), and the clock, are the evaluator's (Evaluate.cpp).
#include "runtime/dataview/expr/Tree.h"
#include "runtime/value/Text.h"

#include <algorithm>
#include <limits>

namespace vr::expr {

namespace {

// Computes the value of a function call from arguments that are already evaluated. callFunction
// picks one of four helpers by the function tag, and each helper checks the argument types itself,
// giving a null Value for those it cannot use. The helpers index the argument array directly and
// rely on the argument counts the parser checked against its function table. Numeric arguments
// such as lengths, positions and date parts go through intArg, and text arguments through textOf,
// so a number can stand where a text is expected.
std::optional<std::int64_t> intArg(const Value &v)
{
    if (v.type() == ValueType::Long)
        return v.toLong();
    if (v.type() == ValueType::Decimal)
        return v.toDecimal()->toInt();
    return std::nullopt;
}

// Brings a count into 0..max while it is still 64 bits wide, so the narrowing cast cannot change
// its value.
qsizetype clampSize(std::int64_t v, qsizetype max)
{
    if (v < 0)
        return 0;
    if (v > static_cast<std::int64_t>(max))
        return max;
    return static_cast<qsizetype>(v);
}

// mod, rgb, abs, round, truncate.
Value numberFunction(const Node &n, const Value *a)
{
    switch (n.func) {
    case Func::Mod: {
        if (!a[0].isNumber() || !a[1].isNumber())
            return Value();
        // Two longs stay in integer arithmetic; any other pair of numbers goes through Decimal.
        // The result takes the sign of the dividend: mod(-7, 3) is -1.
        if (a[0].type() == ValueType::Long && a[1].type() == ValueType::Long) {
            const std::int64_t x = *a[0].toLong();
            const std::int64_t y = *a[1].toLong();
            if (y == 0)
                return Value();
            // Any whole number divides by -1 without remainder. Answering here avoids the smallest
            // 64-bit value % -1, whose quotient overflows and is undefined in C++.
            if (y == -1)
                return Value(std::int64_t(0));
            return Value(x % y);
        }
        const auto r = Decimal::mod(*a[0].toDecimal(), *a[1].toDecimal());
        return r ? Value(*r) : Value();
    }
    case Func::Rgb: {
        std::int64_t c[3];
        for (int k = 0; k < 3; ++k) {
            const auto v = intArg(a[k]);
            if (!v)
                return Value();
            // Clamping before the sum keeps one part from spilling into the next: rgb(300, -5, 1)
            // becomes 255 + 0 + 65536 = 65791.
            c[k] = std::clamp<std::int64_t>(*v, 0, 255);
        }
        return Value(c[0] + 256 * c[1] + 65536 * c[2]);
    }
    case Func::Abs:
        // Takes the sign test through Decimal for both number types but returns the original value
        // or its negation, so a long stays a long. Where negateNumber has no result, abs gives
        // null too.
        if (a[0].type() == ValueType::Long || a[0].type() == ValueType::Decimal)
            return a[0].toDecimal()->isNegative() ? negateNumber(a[0]) : a[0];
        return Value();
    case Func::Round:
    case Func::Truncate: {
        const auto places = intArg(a[1]);
        if (!a[0].isNumber() || !places || *places < 0)
            return Value();
        // A long has no places to drop, whatever the requested number.
        if (a[0].type() == ValueType::Long)
            return a[0];
        const Decimal d = *a[0].toDecimal();
        // Limiting the places while they are 64 bits wide makes the cast to int exact, even for a
        // huge argument.
        const int p = static_cast<int>(std::min<std::int64_t>(*places, Decimal::kMaxScale));
        // Nothing to cut off: the value keeps its own scale and is not padded with zeros.
        if (p >= d.scale())
            return a[0];
        if (n.func == Func::Round)
            return Value(d.rescaled(p));
        // Dividing the mantissa drops digits toward zero. For truncate(2.987, 1) the mantissa is
        // 2987 at scale 3, div becomes 100, and 29 at scale 1 is 2.9; -2.987 gives -2.9.
        std::int64_t div = 1;
        for (int k = p; k < d.scale(); ++k)
            div *= 10;
        return Value(Decimal(d.mantissa() / div, p));
    }
    default:
        return Value();
    }
}

// string, number, long, integer.
Value conversionFunction(const Node &n, const Value *a)
{
    switch (n.func) {
    case Func::String:
        if (n.count == 1)
            return Value(Format::generalText(a[0]));
        // The parser prepares the format when it is a text literal. A format that varies by row is
        // built below on each call.
        if (n.format)
            return Value(n.format->apply(a[0]));
        if (const QString *f = a[1].text())
            return Value(Format(*f).apply(a[0]));
        return Value();
    case Func::Number:
        if (a[0].isNumber())
            return a[0];
        if (const QString *t = a[0].text()) {
            if (auto d = Decimal::parse(*t))
                return Value(*d);
        }
        return Value();
    case Func::Long:
    case Func::Integer: {
        // Booleans, dates and times are turned away here, before toLong() gets a chance to convert
        // them.
        if (a[0].type() == ValueType::Boolean || !(a[0].isNumber() || a[0].type() == ValueType::Text))
            return Value();
        const auto v = a[0].toLong();
        if (!v)
            return Value();
        // integer is limited to the signed 16-bit range, so integer(40000) is null while
        // long(40000) is 40000.
        if (n.func == Func::Integer && (*v < -32768 || *v > 32767))
            return Value();
        return Value(*v);
    }
    default:
        return Value();
    }
}

// date, time, datetime, year, month, day, hour, minute, second.
Value dateFunction(const Node &n, const Value *a)
{
    switch (n.func) {
    case Func::Date: {
        if (n.count == 3) {
            const auto y = intArg(a[0]);
            const auto m = intArg(a[1]);
            const auto d = intArg(a[2]);
            // The range test comes before the casts to int, so an oversized number gives null
            // instead of wrapping into a plausible date.
            if (!y || !m || !d || *y < 1 || *y > 9999 || *m < 1 || *m > 12 || *d < 1 || *d > 31)
                return Value();
            // The calendar has the last word: date(2023, 2, 29) passes the ranges above but is no
            // day, so it gives null.
            if (!QDate::isValid(static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)))
                return Value();
            return Value(QDate(static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)));
        }
        // A lone number is refused rather than read as a day count, and a time carries no date.
        if (a[0].isNumber() || a[0].type() == ValueType::Time)
            return Value();
        const auto d = a[0].toDate();
        return d ? Value(*d) : Value();
    }
    case Func::Time: {
        if (n.count == 3) {
            const auto h = intArg(a[0]);
            const auto m = intArg(a[1]);
            const auto s = intArg(a[2]);
            // These ranges are those QTime accepts, so the constructor below gets valid parts.
            if (!h || !m || !s || *h < 0 || *h > 23 || *m < 0 || *m > 59 || *s < 0 || *s > 59)
                return Value();
            return Value(QTime(static_cast<int>(*h), static_cast<int>(*m), static_cast<int>(*s)));
        }
        if (a[0].isNumber() || a[0].type() == ValueType::Date)
            return Value();
        const auto t = a[0].toTime();
        return t ? Value(*t) : Value();
    }
    case Func::DateTime: {
        if (n.count == 2) {
            // Only the numbers are refused up front; the conversions below decide on the rest, and
            // both must succeed.
            if (a[0].isNumber() || a[1].isNumber())
                return Value();
            const auto d = a[0].toDate();
            const auto t = a[1].toTime();
            return d && t ? Value(QDateTime(*d, *t)) : Value();
        }
        if (a[0].isNumber() || a[0].type() == ValueType::Time)
            return Value();
        const auto dt = a[0].toDateTime();
        return dt ? Value(*dt) : Value();
    }
    case Func::Year:
    case Func::Month:
    case Func::Day: {
        // year, month and day share one path: the argument may be anything but a number or a time
        // that toDate() can read, texts included.
        if (a[0].isNumber() || a[0].type() == ValueType::Time)
            return Value();
        const auto d = a[0].toDate();
        if (!d)
            return Value();
        const int v = n.func == Func::Year ? d->year() : n.func == Func::Month ? d->month() : d->day();
        return Value(v);
    }
    case Func::Hour:
    case Func::Minute:
    case Func::Second: {
        if (a[0].isNumber() || a[0].type() == ValueType::Date)
            return Value();
        const auto t = a[0].toTime();
        if (!t)
            return Value();
        const int v = n.func == Func::Hour ? t->hour() : n.func == Func::Minute ? t->minute() : t->second();
        return Value(v);
    }
    default:
        return Value();
    }
}

// len, trim, lefttrim, righttrim, upper, lower, left, right, mid, pos.
Value textFunction(const Node &n, const Value *a)
{
    switch (n.func) {
    case Func::Len:
        return Value(byteLength(textOf(a[0])));
    case Func::Trim:
        return Value(trimBlanks(textOf(a[0])));
    case Func::LeftTrim: {
        const QString s = textOf(a[0]);
        qsizetype b = 0;
        // Strips the blank character alone; tabs and line breaks stay.
        while (b < s.size() && s.at(b) == QLatin1Char(' '))
            ++b;
        return Value(s.mid(b));
    }
    case Func::RightTrim: {
        QString s = textOf(a[0]);
        qsizetype e = s.size();
        while (e > 0 && s.at(e - 1) == QLatin1Char(' '))
            --e;
        s.truncate(e);
        return Value(s);
    }
    case Func::Upper:
        return Value(textOf(a[0]).toUpper());
    case Func::Lower:
        return Value(textOf(a[0]).toLower());
    case Func::Left:
    case Func::Right: {
        const QString s = textOf(a[0]);
        const auto k = intArg(a[1]);
        if (!k)
            return Value();
        // A negative count gives an empty text and one beyond the end gives the whole text.
        const qsizetype len = clampSize(*k, s.size());
        return Value(n.func == Func::Left ? s.left(len) : s.right(len));
    }
    case Func::Mid: {
        const QString s = textOf(a[0]);
        const auto start = intArg(a[1]);
        // A start that is no number or lies before the first character gives an empty text, not
        // null, unlike an unusable length below.
        if (!start || *start < 1)
            return Value(QString());
        // Positions count from 1. mid('abcdef', 3, 2) has from = 2 and len = 2, giving "cd"; a
        // start past the end is clamped to the size and leaves an empty text.
        const qsizetype from = clampSize(*start - 1, s.size());
        qsizetype len = s.size() - from;
        if (n.count == 3) {
            const auto k = intArg(a[2]);
            if (!k)
                return Value();
            len = clampSize(*k, len);
        }
        return Value(s.mid(from, len));
    }
    case Func::Pos: {
        const QString s = textOf(a[0]);
        const QString t = textOf(a[1]);
        std::int64_t start = 1;
        if (n.count == 3) {
            const auto k = intArg(a[2]);
            if (!k)
                return Value();
            start = *k;
        }
        // The position just after the last character is still a legal start; anything outside
        // gives 0, the answer for "not found". The test also makes the cast to int below exact.
        if (start < 1 || start > static_cast<std::int64_t>(s.size()) + 1)
            return Value(0);
        return Value(pos(s, t, static_cast<int>(start)));
    }
    default:
        return Value();
    }
}

} // namespace

QString textOf(const Value &v)
{
    if (const QString *t = v.text())
        return *t;
    return Format::generalText(v);
}

// Negates a long or a decimal, keeping its type; other types give null.
Value negateNumber(const Value &v)
{
    if (v.type() == ValueType::Long) {
        const std::int64_t x = *v.toLong();
        // The smallest 64-bit value has no positive counterpart, and negating it would overflow.
        // The decimal branch guards its mantissa for the same reason.
        if (x == std::numeric_limits<std::int64_t>::min())
            return Value();
        return Value(-x);
    }
    if (v.type() == ValueType::Decimal) {
        const Decimal d = *v.toDecimal();
        if (d.mantissa() == std::numeric_limits<std::int64_t>::min())
            return Value();
        return Value(-d);
    }
    return Value();
}

// `args` must hold n.count values. A function tag missing from the cases goes to textFunction,
// which gives null for tags it does not know, so a new number, conversion or date function needs
// its case here as well as in its helper.
Value callFunction(const Node &n, const Value *args)
{
    switch (n.func) {
    case Func::Mod:
    case Func::Rgb:
    case Func::Abs:
    case Func::Round:
    case Func::Truncate:
        return numberFunction(n, args);
    case Func::String:
    case Func::Number:
    case Func::Long:
    case Func::Integer:
        return conversionFunction(n, args);
    case Func::Date:
    case Func::Time:
    case Func::DateTime:
    case Func::Year:
    case Func::Month:
    case Func::Day:
    case Func::Hour:
    case Func::Minute:
    case Func::Second:
        return dateFunction(n, args);
    default:
        return textFunction(n, args);
    }
}

} // namespace vr::expr
