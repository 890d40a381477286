// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Writing values into expression texts, and reading them back, by the rules
// of the expression language (see Expression.h).
namespace vr::expr {

// `value` as a text literal: in single quotes, with the quote, the double
// quote, the tilde, newline, tab and carriage return written as the
// language's escapes (~' ~" ~~ ~n ~t ~r), so that the literal stands for
// exactly `value` whatever it holds. Every other character is written as it
// is, so a value without those characters is just put between quotes.
QString quoteText(const QString &value);

// A text literal read from an expression text.
struct TextLiteral {
    QString value;      // the text it stands for
    qsizetype end = 0;  // index just after its closing quote
};

// Reads the text literal that begins at index `start` of `text` (a single
// or a double quote there) as the parser reads it: ~x stands for x (~n, ~t,
// ~r for newline, tab, carriage return), a doubled quote for one quote.
// Nothing when no quote stands at `start` or the literal is not closed.
std::optional<TextLiteral> readTextLiteral(QStringView text, qsizetype start);

// `value` as a like pattern that matches `value` itself and nothing else:
// '%', '_' and the backslash each get a backslash before them. Wildcards
// are then added around it by the caller ('%' + escapeLike(v) + '%').
QString escapeLike(const QString &value);

} // namespace vr::expr
