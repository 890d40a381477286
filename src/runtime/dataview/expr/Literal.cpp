// SPDX-License-Identifier: MIT
#include "runtime/dataview/expr/Literal.h"

namespace vr::expr {

// Turns values into expression source text and reads text literals back. quoteText and
// readTextLiteral are inverses: it's becomes 'it~'s' and reads back as it's. escapeLike works one
// level below, on the pattern, so a pattern to be placed in an expression is escaped first and
// quoted afterwards.
QString quoteText(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '~': out += QStringLiteral("~~"); break;
        case '\'': out += QStringLiteral("~'"); break;
        case '"': out += QStringLiteral("~\""); break;
        case '\n': out += QStringLiteral("~n"); break;
        case '\t': out += QStringLiteral("~t"); break;
        case '\r': out += QStringLiteral("~r"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

// Applies the same escapes as Lexer::lexText; a change to one has to be made in the other. For
// 'a~'b' at start 0 the value is a'b and end is 6.
std::optional<TextLiteral> readTextLiteral(QStringView text, qsizetype start)
{
    if (start < 0 || start >= text.size())
        return std::nullopt;
    const QChar quote = text.at(start);
    if (quote != u'\'' && quote != u'"')
        return std::nullopt;
    TextLiteral out;
    qsizetype i = start + 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'~' && i + 1 < text.size()) {
            const QChar e = text.at(i + 1);
            switch (e.unicode()) {
            case 'n': out.value += QLatin1Char('\n'); break;
            case 't': out.value += QLatin1Char('\t'); break;
            case 'r': out.value += QLatin1Char('\r'); break;
            default: out.value += e; break;
            }
            // Stepping over both characters keeps an escaped quote from being taken as the closing
            // one.
            i += 2;
        } else if (c == quote) {
            if (i + 1 < text.size() && text.at(i + 1) == quote) {
                out.value += quote;
                i += 2;
            } else {
                out.end = i + 1;
                return out;
            }
        } else {
            out.value += c;
            ++i;
        }
    }
    return std::nullopt;
}

QString escapeLike(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // The backslash needs its own escape: otherwise a value holding \% would become \\%, which
        // means one backslash followed by any text.
        if (c == u'%' || c == u'_' || c == u'\\')
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace vr::expr
