// SPDX-License-Identifier: MIT
#include "runtime/value/Text.h"

namespace vr {

// Independent, stateless helpers that trim, measure, check and search UTF-16 strings. Their units
// differ: byteLength gives code-page bytes, characterCount whole characters, and pos a position in
// UTF-16 units.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

int byteLength(const QString &s)
{
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A surrogate pair is one character, so both units are taken together for 2; counted
        // singly they would make 4.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            n += 2;
            ++i;
        } else {
            n += c.unicode() < 0x80 ? 1 : 2;
        }
    }
    return n;
}

qsizetype characterCount(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!(s.at(i).isLowSurrogate() && i > 0 && s.at(i - 1).isHighSurrogate()))
            ++n;
    return n;
}

bool holdsControlCharacter(QStringView s)
{
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            return true;
    return false;
}

int pos(const QString &haystack, const QString &needle, int start)
{
    if (start < 1)
        start = 1;
    // Converts to Qt's 0-based index and back, so -1 for absent becomes 0.
    const qsizetype at = haystack.indexOf(needle, start - 1);
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

} // namespace vr
