// SPDX-License-Identifier: MIT
#include "runtime/value/FormatTokens.h"

#include <algorithm>

namespace vr::format {

// Turns a format text into sections, each a list of tokens with the flags and digit counts drawn
// from it. compile splits the text at ';', and readSection runs tokenize and then analyse over
// each part. That order matters: analyse needs the finished token list, and it settles which 'm'
// codes are minutes before it sets the date and time flags. tokenize and expandKeyword call each
// other, so a bracketed keyword ends up as ordinary tokens of the same Section. No text is
// refused: a character without a meaning becomes a literal, and an unknown bracketed word is
// dropped.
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

namespace {

// Neighbouring literals are joined, so the characters of "kg", which arrive one at a time, end up
// as one token.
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

// Expects `word` in lower case, which tokenize sees to. The expansion is appended to what the
// section already holds, and it contains no brackets itself, so the recursion stops after one
// level.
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

// Upper and lower case count as the same run ("YYyy" gives 4), provided `lower` is itself lower
// case.
int runLength(QStringView s, qsizetype i, QChar lower)
{
    int n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == lower)
        ++n;
    return n;
}

// A date or time code at `i` ("yyyy", "mm", "hh", "am/pm", ...): its token
// appended and the characters it takes; 0 when none starts there.
qsizetype dateCode(QStringView s, qsizetype i, Section &sec)
{
    const QChar c = s.at(i);
    const QChar lc = c.toLower();
    // Appends the token with its spelling kept and returns the length, so each case can finish in
    // one return.
    const auto code = [&](Tok kind, int n, int width = 0) {
        sec.tokens.push_back({kind, s.mid(i, n).toString(), width});
        return static_cast<qsizetype>(n);
    };
    switch (lc.unicode()) {
    case 'y': {
        const int n = runLength(s, i, lc);
        // The whole run is one code whatever its length: "y" and "yy" give Year2, three or more
        // give Year4.
        return code(n >= 3 ? Tok::Year4 : Tok::Year2, n);
    }
    case 'm': {
        const int n = runLength(s, i, lc);
        return code(n == 1 ? Tok::Month1 : n == 2 ? Tok::Month2 : n == 3 ? Tok::MonthAbbr : Tok::MonthName, n);
    }
    case 'd': {
        const int n = runLength(s, i, lc);
        return code(n == 1 ? Tok::Day1 : n == 2 ? Tok::Day2 : n == 3 ? Tok::WeekdayAbbr : Tok::WeekdayName, n);
    }
    case 'h': {
        const int n = runLength(s, i, lc);
        return code(n == 1 ? Tok::Hour1 : Tok::Hour2, n);
    }
    case 's': {
        const int n = runLength(s, i, lc);
        return code(n == 1 ? Tok::Second1 : Tok::Second2, n);
    }
    case 'f': {
        const int n = runLength(s, i, lc);
        // All the characters are consumed, but the width stops at 6: "ffffffff" advances by 8 and
        // asks for 6 digits.
        return code(Tok::Fraction, n, std::min(n, 6));
    }
    case 'a':
        // Near the end of the text mid() returns fewer than 5 characters, so the comparison just
        // fails. Only the first letter decides the case: "Am/pm" gets width 1.
        if (s.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            sec.twelveHour = true;
            return code(Tok::AmPm, 5, c.isUpper() ? 1 : 0);
        }
        if (s.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
            sec.twelveHour = true;
            return code(Tok::AP, 3, c.isUpper() ? 1 : 0);
        }
        // An 'a' that starts neither marker yields 0, and tokenize goes on to treat it as a
        // literal.
        return 0;
    default:
        return 0;
    }
}

// A number placeholder or sign at `i`: '0', '#', '.', ',', '%', '@'.
bool numberCode(QChar c, Section &sec)
{
    Tok kind;
    switch (c.unicode()) {
    case '0': kind = Tok::Zero; break;
    case '#': kind = Tok::Hash; break;
    case '.': kind = Tok::Point; break;
    case ',': kind = Tok::Comma; break;
    case '%': kind = Tok::Percent; break;
    case '@': kind = Tok::At; break;
    default: return false;
    }
    sec.tokens.push_back({kind, QString(c), 0});
    return true;
}

void tokenize(QStringView s, Section &sec)
{
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the literal runs to the end of the text. For "kg" in quotes
            // at position 0, the closing quote is at 3, so mid(1, 2) gives kg and reading resumes
            // at 4.
            const qsizetype stop = end < 0 ? s.size() : end;
            addLiteral(sec.tokens, s.mid(i + 1, stop - i - 1).toString());
            i = end < 0 ? s.size() : end + 1;
        } else if (c == QLatin1Char('\\')) {
            // A backslash at the very end adds nothing; `i` then passes the size by one, which
            // still ends the loop.
            if (i + 1 < s.size())
                addLiteral(sec.tokens, QString(s.at(i + 1)));
            i += 2;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = s.indexOf(QLatin1Char(']'), i + 1);
            // An unclosed '[' cannot be a keyword, so the rest of the text, bracket included, is
            // shown literally.
            if (end < 0) {
                addLiteral(sec.tokens, s.mid(i).toString());
                i = s.size();
            } else {
                expandKeyword(s.mid(i + 1, end - i - 1).toString().toLower(), sec);
                i = end + 1;
            }
        } else if (const qsizetype n = dateCode(s, i, sec)) {
            i += n;
        } else {
            if (!numberCode(c, sec))
                addLiteral(sec.tokens, QString(c));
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
        // The index is tested before it is decremented, so the unsigned counter does not wrap, and
        // for i == 0 the body never runs.
        for (std::size_t j = i; j-- > 0;) {
            if (t[j].kind == Tok::Literal)
                continue;
            minutes = t[j].kind == Tok::Hour1 || t[j].kind == Tok::Hour2;
            break;
        }
        // The code after is consulted only when the one before is no hour. In "yyyy-mm-dd hh:mm"
        // the first "mm" lies between a year and a day and stays a month; the second follows "hh"
        // and becomes minutes.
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
    // Must come before the loop: a minute still marked as a month would set hasDateOnly instead of
    // hasTimeOnly.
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
                // Remembers the place of the last '0', because a '#' in front of it has to be
                // shown too: "0.0#0#" has fracPlaces 4 and fracMandatory 3.
                if (tk.kind == Tok::Zero)
                    lastFracZero = sec.fracPlaces;
            } else {
                ++sec.intPlaces;
                if (tk.kind == Tok::Zero)
                    intZeroSeen = true;
                // From the first '0' on, every integer place is mandatory, even a '#': "#,##0"
                // gives intPlaces 4 and intZeros 1, "0##" gives 3 and 3.
                if (intZeroSeen)
                    ++sec.intZeros;
            }
            break;
        case Tok::Point:
            // Only the first point starts the fraction; digits after a second one still count as
            // fraction places.
            if (!afterPoint) {
                afterPoint = true;
                sec.point = true;
            }
            break;
        case Tok::Comma:
            // A comma asks for grouping only between the first digit place and the point, so
            // "#,##0" groups and ",0" does not.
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

// The sections of a format text, split at ';' outside quotes and brackets.
std::vector<QString> splitSections(const QString &text)
{
    std::vector<QString> out;
    QString cur;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The backslash is kept along with its character, since tokenize interprets the pair
        // later; here it only stops an escaped ';' or quote from taking effect. Inside quotes a
        // backslash is an ordinary character, as it is in tokenize.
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
    // The last part is added even when it is empty, so the result has at least one element, which
    // compile relies on when it calls front(). "0;" gives "0" and an empty part.
    out.push_back(cur);
    return out;
}

} // namespace

Section readSection(QStringView text)
{
    Section sec;
    tokenize(text, sec);
    analyse(sec);
    return sec;
}

std::shared_ptr<const Format::Compiled> compile(const QString &text)
{
    auto c = std::make_shared<Format::Compiled>();
    c->text = text;
    for (const QString &part : splitSections(text))
        c->sections.push_back(readSection(part));
    const Section &first = c->sections.front();
    // A second section rules out the general format. A single one counts as general when it holds
    // the keyword or produced no tokens, as with an empty text or a lone "[red]".
    c->general = c->sections.size() == 1 && (first.general || first.tokens.empty());
    return c;
}

const std::shared_ptr<const Format::Compiled> &generalCompiled()
{
    // Built once, on the first call, and shared from then on. It relies on `general` defaulting to
    // true, and its section list is empty, unlike that of a compiled text, so check `general`
    // before taking the first section.
    static const std::shared_ptr<const Format::Compiled> g = std::make_shared<Format::Compiled>();
    return g;
}

} // namespace vr::format
