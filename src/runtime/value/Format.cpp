// SPDX-License-Identifier: MIT
#include "runtime/value/Format.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vr {
namespace {

enum class Tok {
    Literal,
    Year4, Year2,
    Month1, Month2, MonthAbbr, MonthName,
    Day1, Day2, WeekdayAbbr, WeekdayName,
    Hour1, Hour2, Minute1, Minute2, Second1, Second2, Fraction,
    AmPm, AP,
    Zero, Hash, Point, Comma, Percent,
    At,
};

struct Token {
    Tok kind = Tok::Literal;
    QString text; // the literal text, or the code as written (shown when the code does not apply)
    int width = 0; // Fraction: number of digits; AmPm/AP: 1 when written in upper case
};

bool isDateCode(Tok t)
{
    switch (t) {
    case Tok::Year4: case Tok::Year2: case Tok::Month1: case Tok::Month2: case Tok::MonthAbbr:
    case Tok::MonthName: case Tok::Day1: case Tok::Day2: case Tok::WeekdayAbbr: case Tok::WeekdayName:
        return true;
    default:
        return false;
    }
}

bool isTimeCode(Tok t)
{
    switch (t) {
    case Tok::Hour1: case Tok::Hour2: case Tok::Minute1: case Tok::Minute2: case Tok::Second1:
    case Tok::Second2: case Tok::Fraction: case Tok::AmPm: case Tok::AP:
        return true;
    default:
        return false;
    }
}

struct Section {
    std::vector<Token> tokens;
    bool general = false;
    bool hasDate = false;  // any date or time code
    bool hasDateOnly = false;
    bool hasTimeOnly = false;
    bool hasNumber = false; // a digit placeholder
    bool hasAt = false;
    bool twelveHour = false;
    // Number layout, valid when hasNumber.
    bool grouping = false;
    bool percent = false;
    bool point = false;
    int intZeros = 0;     // mandatory integer digits
    int intPlaces = 0;    // integer digit placeholders
    int fracPlaces = 0;   // fraction digit placeholders
    int fracMandatory = 0; // fraction places always shown
};

} // namespace

struct Format::Compiled {
    QString text;
    bool general = true;
    std::vector<Section> sections;
};

namespace {

void addLiteral(std::vector<Token> &tokens, const QString &s)
{
    if (s.isEmpty())
        return;
    if (!tokens.empty() && tokens.back().kind == Tok::Literal)
        tokens.back().text += s;
    else
        tokens.push_back({Tok::Literal, s, 0});
}

void tokenize(QStringView s, Section &sec);

void expandKeyword(const QString &word, Section &sec)
{
    if (word == QLatin1String("general")) {
        sec.general = true;
    } else if (word == QLatin1String("shortdate") || word == QLatin1String("date")) {
        tokenize(u"yyyy-mm-dd", sec);
    } else if (word == QLatin1String("longdate")) {
        tokenize(u"yyyy年m月d日", sec);
    } else if (word == QLatin1String("time")) {
        tokenize(u"hh:mm:ss", sec);
    }
    // Anything else (a colour such as [red], [currency]) is ignored.
}

int runLength(QStringView s, qsizetype i, QChar lower)
{
    int n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == lower)
        ++n;
    return n;
}

void tokenize(QStringView s, Section &sec)
{
    auto &t = sec.tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            addLiteral(t, s.mid(i + 1, stop - i - 1).toString());
            i = end < 0 ? s.size() : end + 1;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size())
                addLiteral(t, QString(s.at(i + 1)));
            i += 2;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = s.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                addLiteral(t, s.mid(i).toString());
                i = s.size();
            } else {
                expandKeyword(s.mid(i + 1, end - i - 1).toString().toLower(), sec);
                i = end + 1;
            }
        } else if (lc == QLatin1Char('y')) {
            const int n = runLength(s, i, lc);
            t.push_back({n >= 3 ? Tok::Year4 : Tok::Year2, s.mid(i, n).toString(), 0});
            i += n;
        } else if (lc == QLatin1Char('m')) {
            const int n = runLength(s, i, lc);
            const Tok k = n == 1 ? Tok::Month1 : n == 2 ? Tok::Month2 : n == 3 ? Tok::MonthAbbr : Tok::MonthName;
            t.push_back({k, s.mid(i, n).toString(), 0});
            i += n;
        } else if (lc == QLatin1Char('d')) {
            const int n = runLength(s, i, lc);
            const Tok k = n == 1 ? Tok::Day1 : n == 2 ? Tok::Day2 : n == 3 ? Tok::WeekdayAbbr : Tok::WeekdayName;
            t.push_back({k, s.mid(i, n).toString(), 0});
            i += n;
        } else if (lc == QLatin1Char('h')) {
            const int n = runLength(s, i, lc);
            t.push_back({n == 1 ? Tok::Hour1 : Tok::Hour2, s.mid(i, n).toString(), 0});
            i += n;
        } else if (lc == QLatin1Char('s')) {
            const int n = runLength(s, i, lc);
            t.push_back({n == 1 ? Tok::Second1 : Tok::Second2, s.mid(i, n).toString(), 0});
            i += n;
        } else if (lc == QLatin1Char('f')) {
            const int n = runLength(s, i, lc);
            t.push_back({Tok::Fraction, s.mid(i, n).toString(), std::min(n, 6)});
            i += n;
        } else if (lc == QLatin1Char('a') && s.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            t.push_back({Tok::AmPm, s.mid(i, 5).toString(), c.isUpper() ? 1 : 0});
            sec.twelveHour = true;
            i += 5;
        } else if (lc == QLatin1Char('a') && s.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
            t.push_back({Tok::AP, s.mid(i, 3).toString(), c.isUpper() ? 1 : 0});
            sec.twelveHour = true;
            i += 3;
        } else if (c == QLatin1Char('0')) {
            t.push_back({Tok::Zero, QStringLiteral("0"), 0});
            ++i;
        } else if (c == QLatin1Char('#')) {
            t.push_back({Tok::Hash, QStringLiteral("#"), 0});
            ++i;
        } else if (c == QLatin1Char('.')) {
            t.push_back({Tok::Point, QStringLiteral("."), 0});
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.push_back({Tok::Comma, QStringLiteral(","), 0});
            ++i;
        } else if (c == QLatin1Char('%')) {
            t.push_back({Tok::Percent, QStringLiteral("%"), 0});
            ++i;
        } else if (c == QLatin1Char('@')) {
            t.push_back({Tok::At, QStringLiteral("@"), 0});
            ++i;
        } else {
            addLiteral(t, QString(c));
            ++i;
        }
    }
}

// "mm" is the minutes when the nearest code before it is an hour or the
// nearest code after it is a second.
void resolveMinutes(std::vector<Token> &t)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Tok::Month1 && t[i].kind != Tok::Month2)
            continue;
        bool minutes = false;
        for (std::size_t j = i; j-- > 0;) {
            if (t[j].kind == Tok::Literal)
                continue;
            minutes = t[j].kind == Tok::Hour1 || t[j].kind == Tok::Hour2;
            break;
        }
        if (!minutes) {
            for (std::size_t j = i + 1; j < t.size(); ++j) {
                if (t[j].kind == Tok::Literal)
                    continue;
                minutes = t[j].kind == Tok::Second1 || t[j].kind == Tok::Second2;
                break;
            }
        }
        if (minutes)
            t[i].kind = t[i].kind == Tok::Month1 ? Tok::Minute1 : Tok::Minute2;
    }
}

void analyse(Section &sec)
{
    resolveMinutes(sec.tokens);
    bool afterPoint = false;
    bool seenDigit = false;
    int lastFracZero = 0;
    bool intZeroSeen = false;
    for (const Token &tk : sec.tokens) {
        if (isDateCode(tk.kind)) {
            sec.hasDate = sec.hasDateOnly = true;
        } else if (isTimeCode(tk.kind)) {
            sec.hasDate = sec.hasTimeOnly = true;
        } else if (tk.kind == Tok::At) {
            sec.hasAt = true;
        }
        switch (tk.kind) {
        case Tok::Zero:
        case Tok::Hash:
            sec.hasNumber = true;
            seenDigit = true;
            if (afterPoint) {
                ++sec.fracPlaces;
                if (tk.kind == Tok::Zero)
                    lastFracZero = sec.fracPlaces;
            } else {
                ++sec.intPlaces;
                if (tk.kind == Tok::Zero)
                    intZeroSeen = true;
                if (intZeroSeen)
                    ++sec.intZeros;
            }
            break;
        case Tok::Point:
            if (!afterPoint) {
                afterPoint = true;
                sec.point = true;
            }
            break;
        case Tok::Comma:
            if (seenDigit && !afterPoint)
                sec.grouping = true;
            break;
        case Tok::Percent:
            sec.percent = true;
            break;
        default:
            break;
        }
    }
    sec.fracMandatory = lastFracZero;
}

std::vector<QString> splitSections(const QString &text)
{
    std::vector<QString> out;
    QString cur;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && !quoted && i + 1 < text.size()) {
            cur += c;
            cur += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('"') && !bracket)
            quoted = !quoted;
        else if (c == QLatin1Char('[') && !quoted)
            bracket = true;
        else if (c == QLatin1Char(']') && !quoted)
            bracket = false;
        if (c == QLatin1Char(';') && !quoted && !bracket) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

const char *const kMonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
const char *const kWeekdayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

void appendNumber(QString &out, long long v, int width)
{
    char buf[24];
    int n = 0;
    bool neg = v < 0;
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
            appendNumber(ms, t.msec(), 3);
            while (ms.size() < tk.width)
                ms += QLatin1Char('0');
            out += ms.left(tk.width);
            break;
        }
        case Tok::AmPm: {
            const bool pm = t.hour() >= 12;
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
            out += tk.text;
            break;
        }
    }
}

// Digits of |mantissa| as text.
std::string absDigits(std::int64_t m)
{
    unsigned long long u = m < 0 ? 0ULL - static_cast<unsigned long long>(m) : static_cast<unsigned long long>(m);
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + u % 10));
        u /= 10;
    } while (u > 0);
    return s;
}

// Renders the magnitude of `value` by a number section; `withMinus` puts a
// '-' before it when the shown number is negative. `forceIntDigit` shows "0"
// for a zero integer part even without a '0' place (edit-mask text).
void renderNumber(QString &out, const Section &sec, Decimal value, bool withMinus, bool forceIntDigit)
{
    if (sec.percent)
        value = value * Decimal(100, 0);
    if (value.scale() > sec.fracPlaces)
        value = value.rescaled(sec.fracPlaces);
    const bool negative = value.isNegative();
    const std::string digits = absDigits(value.mantissa());
    const int scale = value.scale();
    std::string intDigits = static_cast<int>(digits.size()) > scale ? digits.substr(0, digits.size() - scale) : std::string();
    std::string frac = static_cast<int>(digits.size()) > scale ? digits.substr(digits.size() - scale)
                                                             : std::string(scale - digits.size(), '0') + digits;
    while (static_cast<int>(frac.size()) < sec.fracPlaces)
        frac += '0';
    while (static_cast<int>(frac.size()) > sec.fracMandatory && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    while (!intDigits.empty() && intDigits.front() == '0')
        intDigits.erase(intDigits.begin());
    int minInt = sec.intZeros;
    if (forceIntDigit && minInt < 1)
        minInt = 1;
    while (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(intDigits.begin(), '0');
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

    if (withMinus && negative)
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
                if (!intWritten) {
                    out += QLatin1String(intDigits.data(), static_cast<qsizetype>(intDigits.size()));
                    intWritten = true;
                }
            } else if (fracUsed < frac.size()) {
                out += QLatin1Char(frac[fracUsed++]);
            }
            break;
        case Tok::Comma:
            if (afterPoint || !intWritten)
                out += QLatin1Char(',');
            break;
        case Tok::Point:
            if (!afterPoint) {
                if (!intWritten) {
                    out += QLatin1String(intDigits.data(), static_cast<qsizetype>(intDigits.size()));
                    intWritten = true;
                }
                out += between;
                between.clear();
                afterPoint = true;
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

std::shared_ptr<const Format::Compiled> generalCompiled()
{
    static const std::shared_ptr<const Format::Compiled> g = std::make_shared<Format::Compiled>();
    return g;
}

std::shared_ptr<const Format::Compiled> compile(const QString &text)
{
    auto c = std::make_shared<Format::Compiled>();
    c->text = text;
    for (const QString &part : splitSections(text)) {
        Section sec;
        tokenize(part, sec);
        analyse(sec);
        c->sections.push_back(std::move(sec));
    }
    const Section &first = c->sections.front();
    c->general = c->sections.size() == 1 && (first.general || first.tokens.empty());
    return c;
}

// Plain text of a decimal with exactly its scale's places: "-12.50".
void appendDecimal(QString &out, const Decimal &d)
{
    char buf[48];
    int n = 0;
    unsigned long long u = d.mantissa() < 0 ? 0ULL - static_cast<unsigned long long>(d.mantissa())
                                            : static_cast<unsigned long long>(d.mantissa());
    const int scale = d.scale();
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
    const Section *sec = &c.sections[0];
    bool withMinus = true;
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

void appendFormatted(QString &out, const Format::Compiled &c, const Value &v, bool forceIntDigit)
{
    if (v.isNull()) {
        if (const Section *s = nullSection(c))
            renderLiteralOnly(out, *s);
        return;
    }
    if (c.general) {
        appendGeneral(out, v);
        return;
    }
    const Section &first = c.sections[0];
    switch (v.type()) {
    case ValueType::Long:
    case ValueType::Decimal:
        renderDecimal(out, c, *v.toDecimal(), forceIntDigit);
        return;
    case ValueType::Date:
        if (first.hasDate && !first.general)
            renderDate(out, first, *v.toDate(), QTime());
        else
            appendGeneral(out, v);
        return;
    case ValueType::Time:
        if (first.hasDate && !first.general)
            renderDate(out, first, QDate(), *v.toTime());
        else
            appendGeneral(out, v);
        return;
    case ValueType::DateTime:
        if (first.hasDate && !first.general) {
            const QDateTime dt = *v.toDateTime();
            renderDate(out, first, dt.date(), dt.time());
        } else {
            appendGeneral(out, v);
        }
        return;
    case ValueType::Text: {
        const QString &s = *v.text();
        if (first.general) {
            out += s;
        } else if (first.hasAt) {
            renderText(out, first, s);
        } else if (first.hasNumber && !first.hasDate) {
            if (auto d = Decimal::parse(s))
                renderDecimal(out, c, *d, forceIntDigit);
            else
                out += s;
        } else if (first.hasDate) {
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
        return;
    }
    default:
        appendGeneral(out, v);
        return;
    }
}

// --- Edit masks --------------------------------------------------------------

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimmed(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

std::optional<Value> parseNumberMask(QStringView text, const Section &sec)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    std::string intDigits;
    std::string fracDigits;
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            anyDigit = true;
            if (point)
                fracDigits += static_cast<char>(c.unicode());
            else
                intDigits += static_cast<char>(c.unicode());
        } else if (c == QLatin1Char('.') && !point && sec.point) {
            point = true;
        } else if (c == QLatin1Char(',') && !point && sec.grouping && !intDigits.empty()) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    while (!intDigits.empty() && intDigits.front() == '0')
        intDigits.erase(intDigits.begin());
    if (static_cast<int>(intDigits.size()) > sec.intPlaces)
        return std::nullopt;
    if (static_cast<int>(fracDigits.size()) > sec.fracPlaces)
        return std::nullopt;
    const std::string all = (negative ? "-" : "") + (intDigits.empty() ? std::string("0") : intDigits)
                            + (fracDigits.empty() ? std::string() : "." + fracDigits);
    const auto d = Decimal::parse(all);
    if (!d)
        return std::nullopt;
    if (!sec.point)
        return Value(static_cast<std::int64_t>(d->toInt()));
    return Value(d->rescaled(sec.fracPlaces));
}

// Reads 1..maxDigits digits (exactly `exact` when above 0).
bool readField(QStringView text, qsizetype &i, int minDigits, int maxDigits, int &out)
{
    int n = 0;
    int v = 0;
    while (i < text.size() && n < maxDigits && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        v = v * 10 + (text.at(i).unicode() - '0');
        ++i;
        ++n;
    }
    if (n < minDigits)
        return false;
    out = v;
    return true;
}

std::optional<Value> parseDateMask(QStringView text, const Section &sec, Format::MaskKind kind)
{
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
    int pm = -1;
    qsizetype i = 0;
    for (const Token &tk : sec.tokens) {
        int v = 0;
        switch (tk.kind) {
        case Tok::Year4:
            if (!readField(text, i, 4, 4, year))
                return std::nullopt;
            break;
        case Tok::Year2:
            if (!readField(text, i, 2, 2, v))
                return std::nullopt;
            year = v < 50 ? 2000 + v : 1900 + v;
            break;
        case Tok::Month1:
        case Tok::Month2:
            if (!readField(text, i, 1, 2, month))
                return std::nullopt;
            break;
        case Tok::Day1:
        case Tok::Day2:
            if (!readField(text, i, 1, 2, day))
                return std::nullopt;
            break;
        case Tok::Hour1:
        case Tok::Hour2:
            if (!readField(text, i, 1, 2, hour))
                return std::nullopt;
            break;
        case Tok::Minute1:
        case Tok::Minute2:
            if (!readField(text, i, 1, 2, minute))
                return std::nullopt;
            break;
        case Tok::Second1:
        case Tok::Second2:
            if (!readField(text, i, 1, 2, second))
                return std::nullopt;
            break;
        case Tok::Fraction: {
            const qsizetype start = i;
            if (!readField(text, i, 1, tk.width, v))
                return std::nullopt;
            for (qsizetype n = i - start; n < 3; ++n)
                v *= 10;
            for (qsizetype n = i - start; n > 3; --n)
                v /= 10;
            msec = v;
            break;
        }
        case Tok::AmPm:
        case Tok::AP: {
            const qsizetype len = tk.kind == Tok::AmPm ? 2 : 1;
            const QStringView s = text.mid(i, len);
            if (s.compare(len == 2 ? u"am" : u"a", Qt::CaseInsensitive) == 0)
                pm = 0;
            else if (s.compare(len == 2 ? u"pm" : u"p", Qt::CaseInsensitive) == 0)
                pm = 1;
            else
                return std::nullopt;
            i += len;
            break;
        }
        case Tok::Literal: {
            // A blank in the mask may be matched by one or more blanks.
            const QString &lit = tk.text;
            for (QChar c : lit) {
                if (i >= text.size() || text.at(i) != c)
                    return std::nullopt;
                ++i;
                if (isBlank(c))
                    while (i < text.size() && isBlank(text.at(i)))
                        ++i;
            }
            break;
        }
        default:
            // Names of months and weekdays, digit places: not readable in a date mask.
            return std::nullopt;
        }
    }
    if (i != text.size())
        return std::nullopt;
    if (pm >= 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (!QTime::isValid(hour, minute, second, msec))
        return std::nullopt;
    const QTime t(hour, minute, second, msec);
    if (kind == Format::MaskKind::Time)
        return Value(t);
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    const QDate d(year, month, day);
    if (kind == Format::MaskKind::Date)
        return Value(d);
    return Value(QDateTime(d, t));
}

std::optional<Value> parseTextMask(QStringView text, const QString &mask)
{
    if (text.size() > mask.size())
        return std::nullopt;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar m = mask.at(i);
        const QChar c = text.at(i);
        switch (m.unicode()) {
        case '#':
            if (!c.isDigit())
                return std::nullopt;
            out += c;
            break;
        case 'a':
        case 'A':
            if (!c.isLetterOrNumber())
                return std::nullopt;
            out += c;
            break;
        case 'x':
        case 'X':
            out += c;
            break;
        case '!':
            out += c.toUpper();
            break;
        case '^':
            out += c.toLower();
            break;
        default:
            if (c != m)
                return std::nullopt;
            out += c;
            break;
        }
    }
    return Value(out);
}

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

} // namespace

Format::Format() : m_d(generalCompiled()) {}

Format::Format(const QString &text) : m_d(compile(text)) {}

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
    appendFormatted(out, *m_d, value, false);
    return out;
}

void Format::appendTo(QString &out, const Value &value) const
{
    appendFormatted(out, *m_d, value, false);
}

QString Format::display(const Value &value, const QString &format)
{
    return Format(format).apply(value);
}

QString Format::generalText(const Value &value)
{
    QString out;
    appendGeneral(out, value);
    return out;
}

Format::MaskKind Format::maskKind(const QString &mask)
{
    Section sec;
    tokenize(mask, sec);
    analyse(sec);
    return kindOf(sec);
}

std::optional<Value> Format::parseMasked(const QString &text, const QString &mask)
{
    const QStringView t = trimmed(text);
    if (t.isEmpty())
        return Value();
    Section sec;
    tokenize(mask, sec);
    analyse(sec);
    const MaskKind kind = kindOf(sec);
    switch (kind) {
    case MaskKind::Number:
        return parseNumberMask(t, sec);
    case MaskKind::Date:
    case MaskKind::Time:
    case MaskKind::DateTime:
        return parseDateMask(t, sec, kind);
    case MaskKind::Text:
        return parseTextMask(t, mask);
    }
    return std::nullopt;
}

QString Format::maskedText(const Value &value, const QString &mask)
{
    if (value.isNull())
        return QString();
    const auto c = compile(mask);
    QString out;
    const MaskKind kind = kindOf(c->sections.front());
    if (kind == MaskKind::Text) {
        out = value.displayText();
        return out;
    }
    appendFormatted(out, *c, value, kind == MaskKind::Number);
    return out;
}

} // namespace vr
