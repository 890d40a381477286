// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cassert>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vr {

// An exact decimal number: an integer mantissa and a count of decimal places
// (the scale, 0 to 18). 12.50 is mantissa 1250 at scale 2. No binary floating
// point is involved anywhere, so money and quantities stay exact.
//
// Arithmetic keeps every place it can: a sum takes the larger scale, a product
// the sum of both scales (reduced, rounding half away from zero, when it would
// not fit). A quotient is carried to `kDivisionScale` places. Comparison is by
// numeric value: 2.5 equals 2.50.
class Decimal {
public:
    static constexpr int kMaxScale = 18;
    static constexpr int kDivisionScale = 10;

    constexpr Decimal() = default;
    // `scale` must lie in 0 to kMaxScale (a programming error otherwise).
    constexpr Decimal(std::int64_t mantissa, int scale) : m_mantissa(mantissa), m_scale(scale)
    {
        assert(scale >= 0 && scale <= kMaxScale);
    }
    static constexpr Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }

    // Parses "12", "-3.50", "+0.5", ".5", "1,234.50" (grouping commas are taken
    // when `allowGrouping`), with blanks around. Anything else, an empty text or
    // more than kMaxScale places or 18 digits: nothing.
    static std::optional<Decimal> parse(std::string_view text, bool allowGrouping = false);
    static std::optional<Decimal> parse(const QString &text, bool allowGrouping = false);
    // mantissa * 10^exponent at `places` places (0 to kMaxScale), rounded half
    // away from zero where places are cut; nothing when it does not fit.
    static std::optional<Decimal> fromParts(std::int64_t mantissa, int exponent, int places);

    std::int64_t mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }

    // The same value at `places` decimal places, rounding half away from zero
    // when places are cut. Saturates at the int64 range.
    Decimal rescaled(int places) const;
    // Drops trailing zero places (2.50 -> 2.5, 3.00 -> 3).
    Decimal normalized() const;

    // Truncated toward zero.
    std::int64_t toInt() const;
    double toDouble() const;
    // Plain text with exactly scale() places and no grouping: "-12.50".
    QString toString() const;
    std::string toStdString() const;

    // Saturates: the negation of the smallest mantissa is the largest.
    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // Nothing when b is zero.
    static std::optional<Decimal> divide(const Decimal &a, const Decimal &b);
    // Remainder with the sign of a (as mod() of the expression language); nothing when b is zero.
    static std::optional<Decimal> mod(const Decimal &a, const Decimal &b);

    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return (a <=> b) == 0; }

private:
    std::int64_t m_mantissa = 0;
    int m_scale = 0;
};

} // namespace vr
