// SPDX-License-Identifier: MIT
// Edit masks: what a mask accepts, while it is typed and when it is
// complete, and how its text reads as a value. Display formats are in
// Format.cpp; both read their tokens through FormatTokens.h.
#include "runtime/value/Format.h"

#include "runtime/value/Conversion.h"
#include "runtime/value/FormatTokens.h"

#include <string>

namespace vr {
namespace format {
namespace {

// Only space and tab count as blanks, so a line break or a non-breaking space is neither trimmed
// nor skipped and has to fit the mask like any other character.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Narrows the view without copying, so the result is valid only while the caller's string lives.
// An all-blank text ends as an empty view.
QStringView trimmed(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// Collects which sorts of token occur, then decides. '0' or '#' beside a date or time code makes
// the mask a text mask, and so does a mask of commas and points alone, because `number` stays
// false.
Format::MaskKind kindOf(const Section &sec)
{
    bool date = false, time = false, number = false, other = false;
    for (const Token &tk : sec.tokens) {
        if (isDateCode(tk.kind))
            date = true;
        else if (isTimeCode(tk.kind))
            time = true;
        else if (tk.kind == Tok::Zero || tk.kind == Tok::Hash)
            number = true;
        else if (tk.kind == Tok::Literal) {
            // Blanks are neutral, so "## " is still a number mask, while the '-' in "##-##" sets
            // `other` and makes it a text mask. For date and time codes `other` is not consulted,
            // which is how their separators are allowed.
            for (QChar c : tk.text)
                if (!isBlank(c))
                    other = true;
        } else if (tk.kind != Tok::Comma && tk.kind != Tok::Point)
            other = true;
    }
    if ((date || time) && !number) {
        if (date && time)
            return Format::MaskKind::DateTime;
        return date ? Format::MaskKind::Date : Format::MaskKind::Time;
    }
    if (number && !other && !date && !time)
        return Format::MaskKind::Number;
    return Format::MaskKind::Text;
}

// A mask read once for one question.
struct Mask {
    // `kind` is computed from `section`, so `section` must stay declared before it. `text` is a
    // reference: the mask string has to outlive this object.
    explicit Mask(const QString &text) : text(text), section(readSection(text)), kind(kindOf(section)) {}
    const QString &text;
    Section section;
    Format::MaskKind kind;
};

// A text under a number mask: how far it fits, and the number it writes
// (its digits and point, without the grouping commas).
struct NumberScan {
    // Starts as Refused so that `return {}` anywhere in scanNumber refuses the text and drops the
    // digits gathered so far.
    Format::Typing typing = Format::Typing::Refused;
    std::string number;
};

// Used both by typing(), which needs only the verdict, and by parseNumberMask, which also needs
// the digits; the two therefore agree on what fits the mask.
NumberScan scanNumber(QStringView text, const Section &sec)
{
    NumberScan scan;
    int integerDigits = 0;
    int decimals = 0;
    bool point = false;
    bool anyDigit = false;
    bool significant = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            anyDigit = true;
            if (point) {
                // Trailing zeros count as decimals too: "1.50" is refused under a mask with one
                // decimal place.
                if (++decimals > sec.fracPlaces)
                    return {};
            } else {
                // Counting starts at the first non-zero digit. Under "##", "0012" counts two
                // digits and fits; "100" counts three, as zeros after the 1 are significant, and
                // is refused.
                significant = significant || c != QLatin1Char('0');
                if (significant && ++integerDigits > sec.intPlaces)
                    return {};
            }
            scan.number += static_cast<char>(c.unicode());
        } else if (c == QLatin1Char('.') && !point && sec.point) {
            point = true;
            scan.number += '.';
        } else if (c == QLatin1Char(',') && !point && sec.grouping) {
            // The comma is dropped wherever it stands before the point, without checking groups of
            // three, so "1,2,3" under "###,###" reads as 123.
            continue;
        } else {
            return {};
        }
    }
    // Without a digit, "." or "," fits but has no value yet, hence Partial.
    scan.typing = anyDigit ? Format::Typing::Complete : Format::Typing::Partial;
    return scan;
}

std::optional<Value> parseNumberMask(QStringView text, const Section &sec)
{
    const NumberScan scan = scanNumber(text, sec);
    if (scan.typing != Format::Typing::Complete)
        return std::nullopt;
    const auto d = decimalFromText(scan.number, sec.point ? sec.fracPlaces : 0);
    if (!d)
        return std::nullopt;
    // The decimal was read at zero places here, so its mantissa is the whole number itself.
    if (!sec.point)
        return Value(d->mantissa());
    return Value(*d);
}

// The fields of a date, time or date and time as they are read.
struct DateFields {
    // Defaults stand in for fields the mask does not have: "yyyy-mm" gives the first of the month,
    // "hh:mm" gives zero seconds.
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
    int pm = -1; // -1: no am/pm; 0: am; 1: pm
};

// Reads minDigits..maxDigits digits at `i` into `out`.
bool readField(QStringView text, qsizetype &i, int minDigits, int maxDigits, int &out)
{
    int n = 0;
    int v = 0;
    // Takes as many digits as allowed, which matters when no separator follows: under "yyyymmdd",
    // "20110305" splits into 2011, 03, 05, but "2011305" gives month 30 and is refused later by
    // the date check.
    while (i < text.size() && n < maxDigits && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        v = v * 10 + (text.at(i).unicode() - '0');
        ++i;
        ++n;
    }
    // On failure `out` keeps its old value, but `i` has already moved past the digits read, so the
    // caller must give up rather than try another token.
    if (n < minDigits)
        return false;
    out = v;
    return true;
}

bool readFraction(QStringView text, qsizetype &i, int width, int &msec)
{
    const qsizetype start = i;
    int v = 0;
    if (!readField(text, i, 1, width, v))
        return false;
    // The digits are a fraction of a second, so their count sets the scale: "5" becomes 500 ms and
    // "25" becomes 250 ms. Digits past the third are cut, not rounded.
    for (qsizetype n = i - start; n < 3; ++n)
        v *= 10;
    for (qsizetype n = i - start; n > 3; --n)
        v /= 10;
    msec = v;
    return true;
}

bool readAmPm(QStringView text, qsizetype &i, Tok kind, int &pm)
{
    const qsizetype len = kind == Tok::AmPm ? 2 : 1;
    // Near the end of the text the slice is shorter than `len`, so it matches neither word and the
    // read fails.
    const QStringView s = text.mid(i, len);
    if (s.compare(len == 2 ? u"am" : u"a", Qt::CaseInsensitive) == 0)
        pm = 0;
    else if (s.compare(len == 2 ? u"pm" : u"p", Qt::CaseInsensitive) == 0)
        pm = 1;
    else
        return false;
    i += len;
    return true;
}

// A literal of the mask; a blank in it may be matched by one or more blanks.
bool readLiteral(QStringView text, qsizetype &i, const QString &literal)
{
    for (QChar c : literal) {
        if (i >= text.size() || text.at(i) != c)
            return false;
        ++i;
        if (isBlank(c))
            while (i < text.size() && isBlank(text.at(i)))
                ++i;
    }
    return true;
}

// Reads the part of `text` at `i` that token `tk` stands for.
bool readDateToken(QStringView text, qsizetype &i, const Token &tk, DateFields &f)
{
    int v = 0;
    switch (tk.kind) {
    case Tok::Year4:
        return readField(text, i, 4, 4, f.year);
    case Tok::Year2:
        if (!readField(text, i, 2, 2, v))
            return false;
        // 49 gives 2049, 50 gives 1950.
        f.year = v < 50 ? 2000 + v : 1900 + v;
        return true;
    case Tok::Month1:
    case Tok::Month2:
        return readField(text, i, 1, 2, f.month);
    case Tok::Day1:
    case Tok::Day2:
        return readField(text, i, 1, 2, f.day);
    case Tok::Hour1:
    case Tok::Hour2:
        return readField(text, i, 1, 2, f.hour);
    case Tok::Minute1:
    case Tok::Minute2:
        return readField(text, i, 1, 2, f.minute);
    case Tok::Second1:
    case Tok::Second2:
        return readField(text, i, 1, 2, f.second);
    case Tok::Fraction:
        return readFraction(text, i, tk.width, f.msec);
    case Tok::AmPm:
    case Tok::AP:
        return readAmPm(text, i, tk.kind, f.pm);
    case Tok::Literal:
        return readLiteral(text, i, tk.text);
    default:
        // Names of months and weekdays, digit places: not readable in a date mask.
        return false;
    }
}

std::optional<Value> parseDateMask(QStringView text, const Section &sec, Format::MaskKind kind)
{
    DateFields f;
    qsizetype i = 0;
    for (const Token &tk : sec.tokens)
        if (!readDateToken(text, i, tk, f))
            return std::nullopt;
    // Text left over after the last token refuses the whole input.
    if (i != text.size())
        return std::nullopt;
    if (f.pm >= 0) {
        if (f.hour < 1 || f.hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon offset: 12 am is hour 0, 12 pm is 12,
        // 1 pm is 13. Hours outside 1..12 were refused above.
        f.hour = f.hour % 12 + (f.pm ? 12 : 0);
    }
    if (!QTime::isValid(f.hour, f.minute, f.second, f.msec))
        return std::nullopt;
    const QTime t(f.hour, f.minute, f.second, f.msec);
    // Returns before the date check, as a time mask only has the default date fields.
    if (kind == Format::MaskKind::Time)
        return Value(t);
    if (!QDate::isValid(f.year, f.month, f.day))
        return std::nullopt;
    const QDate d(f.year, f.month, f.day);
    if (kind == Format::MaskKind::Date)
        return Value(d);
    return Value(QDateTime(d, t));
}

// Works on the raw characters of the mask, not on tokens, so '0' is a literal here although it is
// a digit place in a number mask.
Format::Place textPlace(QChar m)
{
    switch (m.unicode()) {
    case '#': return Format::Place::Digit;
    case 'a':
    case 'A': return Format::Place::LetterOrDigit;
    case 'x':
    case 'X': return Format::Place::Any;
    case '!': return Format::Place::Upper;
    case '^': return Format::Place::Lower;
    default: return Format::Place::Literal;
    }
}

std::optional<Value> parseTextMask(QStringView text, const QString &mask)
{
    // Only a longer text is refused. A shorter one is accepted when its characters fit: "12" under
    // "##-##" gives the text "12".
    if (text.size() > mask.size())
        return std::nullopt;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar m = mask.at(i);
        const QChar c = text.at(i);
        switch (textPlace(m)) {
        case Format::Place::Digit:
            if (!c.isDigit())
                return std::nullopt;
            out += c;
            break;
        case Format::Place::LetterOrDigit:
            if (!c.isLetterOrNumber())
                return std::nullopt;
            out += c;
            break;
        case Format::Place::Any:
            out += c;
            break;
        case Format::Place::Upper:
            // No character is refused here; one without an upper-case form is kept as it is.
            out += c.toUpper();
            break;
        case Format::Place::Lower:
            out += c.toLower();
            break;
        case Format::Place::Literal:
            // Literals must be typed and become part of the value: "12-34" under "##-##" keeps its
            // '-'.
            if (c != m)
                return std::nullopt;
            out += c;
            break;
        }
    }
    return Value(out);
}

// Expects trimmed, non-empty text; both callers answer the empty text themselves. Text masks are
// matched against the mask string, the other kinds against its tokens.
std::optional<Value> parse(QStringView text, const Mask &m)
{
    switch (m.kind) {
    case Format::MaskKind::Number:
        return parseNumberMask(text, m.section);
    case Format::MaskKind::Date:
    case Format::MaskKind::Time:
    case Format::MaskKind::DateTime:
        return parseDateMask(text, m.section, m.kind);
    case Format::MaskKind::Text:
        return parseTextMask(text, m.text);
    }
    return std::nullopt;
}

// The digits a date or time token takes.
int digitsOf(const Token &tk)
{
    switch (tk.kind) {
    case Tok::Year4: return 4;
    case Tok::Fraction: return tk.width;
    case Tok::AmPm: return 2;
    case Tok::AP: return 1;
    // Two positions even for one-letter codes such as "d", although readField accepts a single
    // digit there. 0 marks a token that is no date or time code, on which datePlaces gives up.
    default: return isDateCode(tk.kind) || isTimeCode(tk.kind) ? 2 : 0;
    }
}

std::vector<Format::MaskPlace> datePlaces(const Section &sec)
{
    std::vector<Format::MaskPlace> places;
    for (const Token &tk : sec.tokens) {
        switch (tk.kind) {
        case Tok::Literal:
            for (QChar c : tk.text)
                places.push_back({Format::Place::Literal, c});
            break;
        case Tok::MonthAbbr:
        case Tok::MonthName:
        case Tok::WeekdayAbbr:
        case Tok::WeekdayName:
            // readDateToken cannot read names, so the whole mask has no fixed positions; a partial
            // list would no longer line up with the text.
            return {};
        default: {
            const bool letters = tk.kind == Tok::AmPm || tk.kind == Tok::AP;
            const int n = digitsOf(tk);
            if (n == 0)
                return {};
            for (int k = 0; k < n; ++k)
                places.push_back({letters ? Format::Place::LetterOrDigit : Format::Place::Digit, QChar()});
            break;
        }
        }
    }
    return places;
}

} // namespace
} // namespace format

using format::Mask;

Format::MaskKind Format::maskKind(const QString &mask)
{
    return Mask(mask).kind;
}

std::optional<Value> Format::parseMasked(const QString &text, const QString &mask)
{
    const QStringView t = format::trimmed(text);
    // An engaged optional holding a null value means "accepted, no value", while nullopt means
    // "refused". Callers must keep the two apart.
    if (t.isEmpty())
        return Value();
    return format::parse(t, Mask(mask));
}

Format::Typing Format::typing(const QString &text, const QString &mask)
{
    const QStringView t = format::trimmed(text);
    // Mirrors parseMasked, which accepts the empty text as null, so clearing an editor is Complete
    // under every mask.
    if (t.isEmpty())
        return Typing::Complete;
    const Mask m(mask);
    switch (m.kind) {
    case MaskKind::Number:
        return format::scanNumber(t, m.section).typing;
    case MaskKind::Text:
        // No Partial here: parseTextMask accepts every fitting beginning, so a failure means a
        // wrong character or too long a text.
        return format::parse(t, m) ? Typing::Complete : Typing::Refused;
    case MaskKind::Date:
    case MaskKind::Time:
    case MaskKind::DateTime:
        // Failure does not tell an unfinished text from an impossible one: "2011-" and
        // "2011-13-01" under "yyyy-mm-dd" are both Partial.
        return format::parse(t, m) ? Typing::Complete : Typing::Partial;
    }
    return Typing::Refused;
}

std::optional<Format::NumberMask> Format::numberMask(const QString &mask)
{
    const Mask m(mask);
    if (m.kind != MaskKind::Number)
        return std::nullopt;
    return NumberMask{m.section.intPlaces, m.section.fracPlaces, m.section.point, m.section.grouping};
}

std::vector<Format::MaskPlace> Format::maskPlaces(const QString &mask)
{
    const Mask m(mask);
    switch (m.kind) {
    case MaskKind::Number:
        return {};
    case MaskKind::Text: {
        std::vector<MaskPlace> places;
        // One place per mask character, so position i here is the character that parseTextMask
        // checks at i.
        for (const QChar c : mask) {
            const Place p = format::textPlace(c);
            places.push_back({p, p == Place::Literal ? c : QChar()});
        }
        return places;
    }
    case MaskKind::Date:
    case MaskKind::Time:
    case MaskKind::DateTime:
        return format::datePlaces(m.section);
    }
    return {};
}

QString Format::maskedText(const Value &value, const QString &mask)
{
    // Null returns before the mask is read, so a null section in the mask has no effect here.
    if (value.isNull())
        return QString();
    const auto c = format::compile(mask);
    const MaskKind kind = format::kindOf(c->sections.front());
    // A text mask does not reshape the value; it is shown as it is.
    if (kind == MaskKind::Text)
        return value.displayText();
    QString out;
    // The last argument is true only for number masks; it asks for the "0" shown for a zero
    // integer part.
    format::appendFormatted(out, *c, value, kind == MaskKind::Number);
    return out;
}

} // namespace vr
