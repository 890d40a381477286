// SPDX-License-Identifier: MIT
// Display formats: a value shown under a format text. The tokens of a format
// are read in FormatTokens.cpp; edit masks are in FormatMask.cpp.
#include "runtime/value/Format.h"

#include "runtime/value/FormatTokens.h"

#include <string>
#include <vector>

namespace vr {
namespace format {
namespace {

// Turns a value into display text by walking the tokens of a compiled format's sections.
// appendFormatted is the centre: it settles null and the general format first, then the value's
// type leads to renderDecimal, appendDateOrTime or appendText. A text that reads as a number or
// date joins the same renderers as a typed value. The flags of a section (general, hasAt,
// hasNumber, hasDate) decide which renderer walks it. The renderers append to the caller's string
// and do not clear it, so a longer text can be built up in one string. Month and weekday names are
// these English ones, whatever the locale.
const char *const kMonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
const char *const kWeekdayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// `width` is the least number of digits and does not count the sign: -5 at width 2 gives "-05". A
// longer number is written in full.
void appendNumber(QString &out, long long v, int width)
{
    char buf[24];
    int n = 0;
    bool neg = v < 0;
    // The magnitude is taken in unsigned arithmetic because negating the smallest long long would
    // overflow. Its digits land in `buf` last one first and are read back in reverse; the 24
    // characters hold the 20 digits a 64-bit number can have.
    unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0 && n < 24);
    if (neg)
        out += QLatin1Char('-');
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n > 0)
        out += QLatin1Char(buf[--n]);
}

void renderDate(QString &out, const Section &sec, const QDate &date, const QTime &time)
{
    const QDate d = date.isValid() ? date : QDate(1900, 1, 1);
    const QTime t = time.isValid() ? time : QTime(0, 0);
    for (const Token &tk : sec.tokens) {
        switch (tk.kind) {
        case Tok::Year4: appendNumber(out, d.year(), 4); break;
        // The remainder of a negative year is negative, so it is shifted back into 0 to 99: year
        // -44 gives 56.
        case Tok::Year2: appendNumber(out, ((d.year() % 100) + 100) % 100, 2); break;
        case Tok::Month1: appendNumber(out, d.month(), 1); break;
        case Tok::Month2: appendNumber(out, d.month(), 2); break;
        case Tok::MonthAbbr: out += QLatin1String(kMonthNames[d.month() - 1], 3); break;
        case Tok::MonthName: out += QLatin1String(kMonthNames[d.month() - 1]); break;
        case Tok::Day1: appendNumber(out, d.day(), 1); break;
        case Tok::Day2: appendNumber(out, d.day(), 2); break;
        case Tok::WeekdayAbbr: out += QLatin1String(kWeekdayNames[d.dayOfWeek() - 1], 3); break;
        case Tok::WeekdayName: out += QLatin1String(kWeekdayNames[d.dayOfWeek() - 1]); break;
        case Tok::Hour1:
        case Tok::Hour2: {
            int h = t.hour();
            // The twelve-hour clock has no 0: hour 0 and hour 12 both show 12, and hour 13 shows
            // 1.
            if (sec.twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            appendNumber(out, h, tk.kind == Tok::Hour2 ? 2 : 1);
            break;
        }
        case Tok::Minute1: appendNumber(out, t.minute(), 1); break;
        case Tok::Minute2: appendNumber(out, t.minute(), 2); break;
        case Tok::Second1: appendNumber(out, t.second(), 1); break;
        case Tok::Second2: appendNumber(out, t.second(), 2); break;
        case Tok::Fraction: {
            QString ms;
            // The milliseconds are written with three digits first so that they keep their weight:
            // 50 ms is "050", which gives "05" at width 2 and "050000" at width 6. Places are cut,
            // not rounded.
            appendNumber(ms, t.msec(), 3);
            while (ms.size() < tk.width)
                ms += QLatin1Char('0');
            out += ms.left(tk.width);
            break;
        }
        case Tok::AmPm: {
            const bool pm = t.hour() >= 12;
            // For this token `width` is no length but the choice of case: nonzero gives capitals.
            // The one-letter form below uses it the same way.
            out += tk.width ? (pm ? QLatin1String("PM") : QLatin1String("AM"))
                            : (pm ? QLatin1String("pm") : QLatin1String("am"));
            break;
        }
        case Tok::AP: {
            const bool pm = t.hour() >= 12;
            out += QLatin1Char(tk.width ? (pm ? 'P' : 'A') : (pm ? 'p' : 'a'));
            break;
        }
        default:
            // Any other token, number places included, contributes its own text.
            out += tk.text;
            break;
        }
    }
}

// Digits of |mantissa| as text.
std::string absDigits(std::int64_t m)
{
    // Unsigned arithmetic again covers the smallest mantissa. The loop runs at least once, so 0
    // gives "0" and not an empty text.
    unsigned long long u = m < 0 ? 0ULL - static_cast<unsigned long long>(m) : static_cast<unsigned long long>(m);
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + u % 10));
        u /= 10;
    } while (u > 0);
    return s;
}

// The digits a number section shows of `value`: the integer digits (grouped
// when the section groups) and the fraction places. `forceIntDigit` shows
// "0" for a zero integer part even without a '0' place (edit-mask text).
struct NumberDigits {
    std::string integer;
    std::string fraction;
    bool negative = false;
};

NumberDigits numberDigits(const Section &sec, Decimal value, bool forceIntDigit)
{
    // The percent factor comes before the rounding: 0.1256 becomes 12.56 and then 13 at no places.
    // Rounded first, it would end as 0.
    if (sec.percent)
        value = value * Decimal(100, 0);
    if (value.scale() > sec.fracPlaces)
        value = value.rescaled(sec.fracPlaces);
    NumberDigits out;
    // Read after rounding, so -0.004 at two places is no longer negative and gets no minus sign.
    out.negative = value.isNegative();
    const std::string digits = absDigits(value.mantissa());
    const int scale = value.scale();
    // Splits the digits at the scale. With fewer digits than places the integer part is empty and
    // the fraction is filled from the left: 5 at scale 3 gives "" and "005".
    std::string intDigits = static_cast<int>(digits.size()) > scale ? digits.substr(0, digits.size() - scale) : std::string();
    std::string frac = static_cast<int>(digits.size()) > scale ? digits.substr(digits.size() - scale)
                                                             : std::string(scale - digits.size(), '0') + digits;
    // The fraction is first filled to all its places and then loses trailing zeros down to the
    // mandatory ones: 2.5 with three places, two of them mandatory, goes from "5" to "500" to
    // "50".
    while (static_cast<int>(frac.size()) < sec.fracPlaces)
        frac += '0';
    while (static_cast<int>(frac.size()) > sec.fracMandatory && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    // A zero integer part becomes empty here. It shows as "0" only if intZeros or forceIntDigit
    // asks for a digit, so 0.5 can appear as ".5".
    while (!intDigits.empty() && intDigits.front() == '0')
        intDigits.erase(intDigits.begin());
    int minInt = sec.intZeros;
    if (forceIntDigit && minInt < 1)
        minInt = 1;
    while (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(intDigits.begin(), '0');
    // Grouping comes after the zero padding, so padded zeros are grouped as well. For seven digits
    // a comma goes in before positions 1 and 4: "1,234,567".
    if (sec.grouping && intDigits.size() > 3) {
        std::string g;
        const int n = static_cast<int>(intDigits.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                g += ',';
            g += intDigits[i];
        }
        intDigits = g;
    }
    out.integer = std::move(intDigits);
    out.fraction = std::move(frac);
    return out;
}

// Renders the magnitude of `value` by a number section; `withMinus` puts a
// '-' before it when the shown number is negative.
void renderNumber(QString &out, const Section &sec, const Decimal &value, bool withMinus, bool forceIntDigit)
{
    // The digits are complete, rounded and grouped before the tokens are walked; the loop only
    // decides where they go.
    const NumberDigits digits = numberDigits(sec, value, forceIntDigit);
    const std::string &intDigits = digits.integer;
    const std::string &frac = digits.fraction;
    if (withMinus && digits.negative)
        out += QLatin1Char('-');
    // Literals before the first digit place, the integer digits, literals
    // between the integer places, the point, the fraction places with their
    // literals, and the literals after the last place.
    bool intWritten = false;
    bool afterPoint = false;
    std::size_t fracUsed = 0;
    QString between;
    for (const Token &tk : sec.tokens) {
        switch (tk.kind) {
        case Tok::Zero:
        case Tok::Hash:
            if (!afterPoint) {
                // The first integer place writes the whole integer part and later ones write
                // nothing. A number with more digits than the format has places is therefore shown
                // in full.
                if (!intWritten) {
                    out += QLatin1String(intDigits.data(), static_cast<qsizetype>(intDigits.size()));
                    intWritten = true;
                }
            } else if (fracUsed < frac.size()) {
                out += QLatin1Char(frac[fracUsed++]);
            }
            break;
        case Tok::Comma:
            // A comma among the integer places is a grouping mark, already applied to the digits,
            // and is dropped. Before the digits or after the point it is an ordinary character.
            if (afterPoint || !intWritten)
                out += QLatin1Char(',');
            break;
        case Tok::Point:
            if (!afterPoint) {
                // A section without an integer place still has to show the integer digits, so they
                // are written just before the point.
                if (!intWritten) {
                    out += QLatin1String(intDigits.data(), static_cast<qsizetype>(intDigits.size()));
                    intWritten = true;
                }
                out += between;
                between.clear();
                afterPoint = true;
                // The point is written even when no fraction digit follows, so 5 under optional
                // fraction places shows "5.".
                out += QLatin1Char('.');
            } else {
                out += QLatin1Char('.');
            }
            break;
        case Tok::Percent:
            out += QLatin1Char('%');
            break;
        case Tok::At:
            out += QLatin1Char('@');
            break;
        default:
            if (intWritten && !afterPoint)
                between += tk.text;
            else
                out += tk.text;
            break;
        }
    }
    out += between;
}

void renderText(QString &out, const Section &sec, const QString &text)
{
    // Each '@' takes the next character of the text. Characters left over are not shown, and once
    // the text runs out literals still appear: "1234" under "@-@@" gives "1-23".
    qsizetype used = 0;
    for (const Token &tk : sec.tokens) {
        if (tk.kind == Tok::At) {
            if (used < text.size())
                out += text.at(used++);
        } else {
            out += tk.text;
        }
    }
}

// Plain text of a decimal with exactly its scale's places: "-12.50".
void appendDecimal(QString &out, const Decimal &d)
{
    char buf[48];
    int n = 0;
    unsigned long long u = d.mantissa() < 0 ? 0ULL - static_cast<unsigned long long>(d.mantissa())
                                            : static_cast<unsigned long long>(d.mantissa());
    const int scale = d.scale();
    // Builds the text from the right. The loop goes on until a digit stands before the point, even
    // when the digits have run out: 5 at scale 2 collects "5", "0", ".", "0" and reads "0.05".
    do {
        if (n == scale && scale > 0)
            buf[n++] = '.';
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0 || n <= scale);
    if (d.mantissa() < 0)
        buf[n++] = '-';
    while (n > 0)
        out += QLatin1Char(buf[--n]);
}

void appendGeneral(QString &out, const Value &v)
{
    switch (v.type()) {
    case ValueType::Decimal:
        // Trailing zero places are dropped here: 2.50 shows as "2.5".
        appendDecimal(out, v.toDecimal()->normalized());
        break;
    case ValueType::Long:
        appendNumber(out, *v.toLong(), 1);
        break;
    case ValueType::Text:
        out += *v.text();
        break;
    default:
        out += v.displayText();
        break;
    }
}

// Number formats give null the fourth section; date and text formats
// ("yyyy-mm-dd;none") the second.
const Section *nullSection(const Format::Compiled &c)
{
    if (c.sections.size() >= 4)
        return &c.sections[3];
    // With two sections under a number format the second one belongs to negative numbers, hence
    // the test of the first section. With three sections a null shows nothing.
    if (c.sections.size() == 2 && !c.sections[0].hasNumber)
        return &c.sections[1];
    return nullptr;
}

void renderLiteralOnly(QString &out, const Section &sec)
{
    for (const Token &tk : sec.tokens)
        out += tk.text;
}

void renderDecimal(QString &out, const Format::Compiled &c, const Decimal &d, bool forceIntDigit)
{
    // The first section with a minus sign is the fallback: for a negative number without a section
    // of its own, and where the negative or zero section is marked general.
    const Section *sec = &c.sections[0];
    bool withMinus = true;
    // The section is chosen by the number before rounding. A -0.001 still uses the negative
    // section, even if that section's places then show only zeros.
    if (d.isNegative() && c.sections.size() >= 2 && !c.sections[1].general) {
        // The negative section shows the magnitude; the number is not negated
        // here, since the smallest mantissa has no positive counterpart.
        sec = &c.sections[1];
        withMinus = false;
    } else if (d.isZero() && c.sections.size() >= 3 && !c.sections[2].general) {
        sec = &c.sections[2];
    }
    if (sec->general) {
        appendDecimal(out, d.normalized());
    } else if (sec->hasNumber) {
        renderNumber(out, *sec, d, withMinus, forceIntDigit);
    } else if (sec->hasDate) {
        appendDecimal(out, d.normalized());
    } else {
        renderLiteralOnly(out, *sec);
    }
}

// A date, time or date and time under a section with date codes; its
// general form under any other.
void appendDateOrTime(QString &out, const Section &first, const Value &v)
{
    // Only the first section is looked at for dates and times, since there is no negative or zero
    // case to choose.
    if (!first.hasDate || first.general) {
        appendGeneral(out, v);
        return;
    }
    switch (v.type()) {
    case ValueType::Date:
        renderDate(out, first, *v.toDate(), QTime());
        break;
    case ValueType::Time:
        renderDate(out, first, QDate(), *v.toTime());
        break;
    default: {
        const QDateTime dt = *v.toDateTime();
        renderDate(out, first, dt.date(), dt.time());
        break;
    }
    }
}

// A text under a format: read as the number or date the format shows when
// it is one, else shown as it is.
void appendText(QString &out, const Format::Compiled &c, const QString &s, bool forceIntDigit)
{
    // The order of the tests matters: '@' places win over number and date codes, and a section
    // with both number and date codes is treated as a date.
    const Section &first = c.sections[0];
    if (first.general) {
        out += s;
    } else if (first.hasAt) {
        renderText(out, first, s);
    } else if (first.hasNumber && !first.hasDate) {
        // Grouping commas are not accepted by this call, so "1,234" is no number here and is shown
        // as it stands.
        if (auto d = Decimal::parse(s))
            renderDecimal(out, c, *d, forceIntDigit);
        else
            out += s;
    } else if (first.hasDate) {
        // Each reader must match the whole text and takes one form only, so a date alone fails the
        // first and is found by the second.
        if (auto dt = parseDateTime(s))
            renderDate(out, first, dt->date(), dt->time());
        else if (auto d = parseDate(s))
            renderDate(out, first, *d, QTime());
        else if (auto t = parseTime(s))
            renderDate(out, first, QDate(), *t);
        else
            out += s;
    } else {
        out += s;
    }
}

} // namespace

void appendFormatted(QString &out, const Format::Compiled &c, const Value &v, bool forceIntDigit)
{
    // Null is settled first, because the cases below dereference what the value holds. Without a
    // null section nothing is appended.
    if (v.isNull()) {
        if (const Section *s = nullSection(c))
            renderLiteralOnly(out, *s);
        return;
    }
    if (c.general) {
        appendGeneral(out, v);
        return;
    }
    switch (v.type()) {
    case ValueType::Long:
    case ValueType::Decimal:
        // Whole numbers pass as decimals of scale 0, so both number types share one path.
        renderDecimal(out, c, *v.toDecimal(), forceIntDigit);
        return;
    case ValueType::Date:
    case ValueType::Time:
    case ValueType::DateTime:
        appendDateOrTime(out, c.sections[0], v);
        return;
    case ValueType::Text:
        appendText(out, c, *v.text(), forceIntDigit);
        return;
    default:
        appendGeneral(out, v);
        return;
    }
}

} // namespace format

Format::Format() : m_d(format::generalCompiled()) {}

Format::Format(const QString &text) : m_d(format::compile(text)) {}

const QString &Format::text() const
{
    return m_d->text;
}

bool Format::isGeneral() const
{
    return m_d->general;
}

QString Format::apply(const Value &value) const
{
    QString out;
    // The last argument is off for display: a zero integer part shows a "0" only where the section
    // has a '0' place for it.
    format::appendFormatted(out, *m_d, value, false);
    return out;
}

void Format::appendTo(QString &out, const Value &value) const
{
    // Writes straight into the caller's string after what it already holds, which spares a
    // temporary string per value.
    format::appendFormatted(out, *m_d, value, false);
}

QString Format::display(const Value &value, const QString &format)
{
    return Format(format).apply(value);
}

QString Format::generalText(const Value &value)
{
    QString out;
    format::appendGeneral(out, value);
    return out;
}

} // namespace vr
