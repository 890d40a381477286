// SPDX-License-Identifier: MIT
#include "runtime/value/Decimal.h"

#include <limits>

namespace vr {
namespace {

using i128 = __int128;

// A negative n gives 1, so callers settle the sign first. The largest power a signed 128-bit
// number holds is 10^38, and n must not go beyond it.
constexpr i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// The int64 limits are kept as 128-bit numbers so that wide intermediate results can be compared
// before they are narrowed.
constexpr i128 kMax = std::numeric_limits<std::int64_t>::max();
constexpr i128 kMin = std::numeric_limits<std::int64_t>::min();

// Divides by 10^n, rounding half away from zero.
i128 dropPlaces(i128 v, int n)
{
    if (n <= 0)
        return v;
    const i128 p = pow10(n);
    // Division truncates toward zero and the remainder has the sign of v, hence the two mirrored
    // tests: -25 with one place dropped gives q = -2, r = -5, and since -10 <= -10 the result is
    // -3.
    i128 q = v / p;
    const i128 r = v % p;
    if (r * 2 >= p)
        ++q;
    else if (r * 2 <= -p)
        --q;
    return q;
}

std::int64_t saturate(i128 v)
{
    if (v > kMax)
        return std::numeric_limits<std::int64_t>::max();
    if (v < kMin)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Brings a wide mantissa into int64 range by giving up places, then caps the scale.
Decimal fit(i128 v, int scale)
{
    // A scale above the limit is reduced first of all, because the Decimal constructor asserts it:
    // a product of scales 12 and 10 arrives with 22 and leaves with at most 18. Once the scale is
    // 0 no place is left to give up, and saturate() caps what is still too large.
    while (scale > Decimal::kMaxScale || ((v > kMax || v < kMin) && scale > 0)) {
        v = dropPlaces(v, 1);
        --scale;
    }
    return Decimal(saturate(v), scale);
}

// `scale` must not be below d.scale(), since pow10 of a negative number is 1 and the mantissa
// would come back unscaled. An int64 times 10^18 stays below 10^37, so the product fits.
i128 widen(const Decimal &d, int scale)
{
    return static_cast<i128>(d.mantissa()) * pow10(scale - d.scale());
}

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view s, bool allowGrouping)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (s.empty())
        return std::nullopt;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    i128 mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool point = false;
    bool any = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            any = true;
            // Zeros that open the integer part do not use up the 18 digits: "000123" counts three.
            if (mantissa == 0 && c == '0' && !point) {
                continue;
            }
            mantissa = mantissa * 10 + (c - '0');
            // The nineteenth digit has already been added when the count refuses it; the 128-bit
            // mantissa has room for it.
            if (++digits > 18)
                return std::nullopt;
            if (point && ++scale > kMaxScale)
                return std::nullopt;
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == ',' && allowGrouping && !point) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or a lone point gets through the loop and is refused here.
    if (!any)
        return std::nullopt;
    // Leading zeros after the point were skipped above; count them as places.
    if (point) {
        const auto dot = s.find('.');
        int places = 0;
        for (std::size_t i = dot + 1; i < s.size(); ++i)
            if (s[i] >= '0' && s[i] <= '9')
                ++places;
        if (places > kMaxScale)
            return std::nullopt;
        scale = places;
    }
    return Decimal(static_cast<std::int64_t>(negative ? -mantissa : mantissa), scale);
}

std::optional<Decimal> Decimal::parse(const QString &text, bool allowGrouping)
{
    // Held in a variable because the string_view only points into these bytes and they must live
    // through the call.
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), allowGrouping);
}

std::optional<Decimal> Decimal::fromParts(std::int64_t mantissa, int exponent, int places)
{
    assert(places >= 0 && places <= kMaxScale);
    // The mantissa at `places` places is mantissa * 10^(exponent + places).
    const int shift = exponent + places;
    // Capped at 38, the last power pow10 can hold. Nothing is lost: a mantissa has at most 19
    // digits, so such a cut already gives 0.
    if (shift < 0)
        return Decimal(saturate(dropPlaces(mantissa, std::min(-shift, 38))), places);
    // Beyond 19 more digits every mantissa but 0 leaves the int64 range.
    if (mantissa != 0 && shift > 19)
        return std::nullopt;
    // Zero does not go through pow10, because its shift has passed no upper limit: "0e9999"
    // arrives here with a shift of thousands.
    const i128 v = mantissa == 0 ? 0 : static_cast<i128>(mantissa) * pow10(shift);
    if (v > kMax || v < kMin)
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(v), places);
}

Decimal Decimal::rescaled(int places) const
{
    // Places out of range are clamped here, where fromParts asserts them.
    if (places < 0)
        places = 0;
    if (places > kMaxScale)
        places = kMaxScale;
    if (places == m_scale)
        return *this;
    // Adding places can saturate the mantissa, which changes the value. Use fromParts where a
    // number that does not fit must be refused.
    if (places > m_scale)
        return Decimal(saturate(widen(*this, places)), places);
    return Decimal(saturate(dropPlaces(m_mantissa, m_scale - places)), places);
}

Decimal Decimal::normalized() const
{
    std::int64_t m = m_mantissa;
    int s = m_scale;
    // Stops at scale 0, so 300 stays 300 and is not shortened to 3; 0.00 becomes plain 0.
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    return Decimal(m, s);
}

std::int64_t Decimal::toInt() const
{
    return static_cast<std::int64_t>(static_cast<i128>(m_mantissa) / pow10(m_scale));
}

double Decimal::toDouble() const
{
    return static_cast<double>(static_cast<long double>(m_mantissa) / static_cast<long double>(pow10(m_scale)));
}

std::string Decimal::toStdString() const
{
    // Widened before the sign is removed, because the smallest int64 has no positive counterpart
    // in 64 bits.
    i128 v = m_mantissa;
    const bool negative = v < 0;
    if (negative)
        v = -v;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v > 0);
    // Pads until there is one digit more than places, so a digit stands before the point: 5 at
    // scale 2 becomes "005" and then "0.05".
    while (static_cast<int>(digits.size()) <= m_scale)
        digits.insert(digits.begin(), '0');
    if (m_scale > 0)
        digits.insert(digits.end() - m_scale, '.');
    if (negative)
        digits.insert(digits.begin(), '-');
    return digits;
}

QString Decimal::toString() const
{
    return QString::fromStdString(toStdString());
}

Decimal Decimal::operator-() const
{
    return Decimal(saturate(-static_cast<i128>(m_mantissa)), m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.scale(), b.scale());
    // Both sides are brought to the larger scale first: 1.5 + 2.25 is 150 + 225 = 375 at scale 2.
    // The sum of two widened mantissas still fits 128 bits.
    return fit(widen(a, s) + widen(b, s), s);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.scale(), b.scale());
    return fit(widen(a, s) - widen(b, s), s);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    // The product of two int64 numbers is at most 2^126, so it is exact until fit() gives up
    // places.
    return fit(static_cast<i128>(a.mantissa()) * b.mantissa(), a.scale() + b.scale());
}

std::optional<Decimal> Decimal::divide(const Decimal &a, const Decimal &b)
{
    if (b.isZero())
        return std::nullopt;
    // a/b at kDivisionScale places, by long division on the magnitudes with one
    // extra digit for rounding: every step stays far inside 128 bits, whatever
    // the two scales are.
    const bool negative = (a.mantissa() < 0) != (b.mantissa() < 0);
    i128 num = a.mantissa() < 0 ? -static_cast<i128>(a.mantissa()) : static_cast<i128>(a.mantissa());
    i128 den = b.mantissa() < 0 ? -static_cast<i128>(b.mantissa()) : static_cast<i128>(b.mantissa());
    // Result mantissa at scale s: a.m * 10^(s - a.scale + b.scale) / b.m.
    int shift = Decimal::kDivisionScale + 1 - a.scale() + b.scale();
    // Happens when a has over eleven more places than b. The divisor is then scaled up instead,
    // and the loop below adds no digit.
    if (shift < 0) {
        den *= pow10(-shift);
        shift = 0;
    }
    i128 q = num / den;
    i128 r = num % den;
    constexpr i128 kCap = pow10(36);
    // Each turn appends one decimal digit of the quotient. 2 / 3 takes 11 turns to 66666666666,
    // and dropping the extra digit gives 6666666667, that is 0.6666666667.
    for (int i = 0; i < shift; ++i) {
        // Beyond this cap the quotient is far outside the int64 range whatever digits follow, so
        // the largest magnitude is returned before q could outgrow 128 bits.
        if (q > kCap)
            return fit(negative ? -kMax : kMax, 0);
        r *= 10;
        q = q * 10 + r / den;
        r %= den;
    }
    q = dropPlaces(q, 1);
    return fit(negative ? -q : q, Decimal::kDivisionScale);
}

std::optional<Decimal> Decimal::mod(const Decimal &a, const Decimal &b)
{
    if (b.isZero())
        return std::nullopt;
    const int s = std::max(a.scale(), b.scale());
    // The % operator takes the sign of the dividend: -7.5 and 2 become -75 % 20 = -15 at scale 1,
    // that is -1.5.
    return fit(widen(a, s) % widen(b, s), s);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    // At the common scale both mantissas are exact, so neither rounding nor overflow can disturb
    // the order.
    const int s = std::max(a.scale(), b.scale());
    const i128 x = widen(a, s);
    const i128 y = widen(b, s);
    if (x < y)
        return std::strong_ordering::less;
    if (x > y)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

} // namespace vr
