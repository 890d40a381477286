// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

// The expression language of the data view: one parser and evaluator for
// computed fields, filters, find conditions and the values of `modify`.
//
// Language
// - Numbers: 12, 12.50, .5 (exact decimals, at most 18 digits). Texts between
//   single or double quotes; inside, ~' ~" ~~ stand for the quote and the
//   tilde, ~n ~t ~r for newline, tab, carriage return, and a doubled quote
//   ('it''s') for one quote. Names: columns and computed fields, letters
//   (Chinese included), digits, '_', '$', '#'; not starting with a digit.
// - Operators, loosest first: or; and; not; comparisons = <> < > <= >= and
//   like; + - (text joining with + on two texts); * /; unary minus. Brackets
//   group. Keywords and function names are matched in any letter case.
// - like: '%' matches any run of characters, '_' one character. In the
//   pattern a backslash before '%', '_' or a backslash makes that character
//   match only itself: '50\%' matches "50%" and nothing else, '%a\_b%' any
//   text holding "a_b", '\\' one backslash (the text literal keeps each
//   backslash as it is). A backslash before any other character is an
//   ordinary character.
// - Functions: getrow(), rowcount(), sum(x for all), count(x for all),
//   if(c, a, b), mod(a, b), rgb(r, g, b) = r + 256 g + 65536 b, abs(x),
//   round(x, n), truncate(x, n), string(v), string(v, format) (vr::Format),
//   number(x), long(x), integer(x), date(x), date(y, m, d), time(x), datetime(x),
//   year(d), month(d), day(d), hour(t), minute(t), second(t), today(), now(),
//   len(s) (bytes as the system counts them, see vr::byteLength), trim(s)
//   (blanks only), lefttrim(s), righttrim(s), upper(s), lower(s), left(s, n),
//   right(s, n), mid(s, start[, n]), pos(s, t[, start]), isnull(x).
//   today() is the current date alone; now() the current date and time (so a
//   clock is string(now(), 'yyyy年m月d日 hh:mm:ss')). sum of no numbers is 0;
//   count counts the values that are not null. rgb clamps each part to 0..255.
//   string(v) without a format is the general form (2.50 -> "2.5").
//
// Meaning
// - Numbers are exact (vr::Decimal, never binary floating point); a long
//   stays a long where the result fits. A quotient has 10 places.
// - Comparisons: numbers by value (12 = 12.00); texts exactly, letter case
//   included, in UTF-16 order; a number against a text reads the text as a
//   number; a date against a text reads the text as a date ('2011-03-05'), a
//   date-time against a text reads it as a date-time (a date text is its
//   midnight), a time against a text as a time; two dates/times as points in
//   time (a date is its midnight). Values that cannot be compared (a date and
//   a number, a text that is no date) give null. like compares texts exactly
//   as well; a non-text operand of like is taken in its general text form.
// - Null (unset) propagates: through arithmetic, text joining and functions
//   (except if, isnull, and the aggregates, which skip nulls). A comparison
//   with null gives null. Logic is three-valued: false and null = false,
//   true or null = true, otherwise a null operand gives null; not null = null.
//   A test (a filter, find, if) on null is not met.
// - Evaluation errors (division by zero, wrong types, a result out of range)
//   give null; evaluation never throws.
//
// Use
//   auto e = vr::expr::Expression::compile(text, resolver);  // parse + bind
//   if (!e.isValid()) report(e.error().message, e.error().position);
//   for each row: e.isMet(rowContext) / e.evaluate(rowContext)
// Parsing and binding happen once; evaluation allocates nothing for column
// references, constants, comparisons, logic and numbers. Expression objects are
// immutable once bound and cheap to copy (the tree is shared).
namespace vr::expr {

struct Error {
    QString message;   // a short description for the user (vr::text)
    int position = -1; // 0-based index into the expression text, -1 when none
    bool isSet() const { return position >= 0 || !message.isEmpty(); }
};

// What a name of an expression stands for in the caller's data.
struct Binding {
    enum class Kind { None, Column, Computed };
    Kind kind = Kind::None;
    int index = -1; // column index or computed-field id, as the caller numbers them

    static Binding column(int i) { return {Kind::Column, i}; }
    static Binding computed(int id) { return {Kind::Computed, id}; }
};

// Supplied by the caller at bind time. A data view matches names without
// regard to letter case; that is the resolver's choice.
class Resolver {
public:
    virtual ~Resolver() = default;
    // Kind::None when the name is unknown (binding then fails with an error).
    virtual Binding resolve(QStringView name) const = 0;
};

// One row as an expression sees it. Supplied by the caller per evaluation.
class RowContext {
public:
    virtual ~RowContext() = default;
    // The value of a bound column in this row.
    virtual const Value &value(int column) const = 0;
    // The value of a bound computed field in this row. The caller guards
    // against a field that reads itself (see Expression::computedFields).
    virtual Value computed(int id) const;
    // getrow(): the row's number among the shown rows, from 1; 0 when none.
    virtual long rowNumber() const;
    // rowcount(): the number of shown rows.
    virtual long rowCount() const;
    // today() and now() read this clock; override to fix it in tests.
    virtual QDateTime now() const;
    // For sum(... for all) and count(... for all): calls `visit` once for each
    // shown row (those that pass the filter), in order, with that row's
    // context. The default visits this row only.
    virtual void forEachShownRow(const std::function<void(const RowContext &)> &visit) const;
};

class Expression {
public:
    // An empty expression: not valid, evaluates to null.
    Expression();

    // Parses `text`. A text that does not parse gives an invalid expression
    // whose error() holds a message and the position. An empty or blank text
    // is an error too ("empty expression"): a caller that means "no filter"
    // checks for the empty text before parsing. Nesting deeper than
    // kMaxDepth is refused.
    static Expression parse(const QString &text);
    // Parses and binds in one step.
    static Expression compile(const QString &text, const Resolver &resolver);

    // A bound copy: every name resolved through `resolver`. An unknown name
    // gives an invalid expression with the error at the name. Binding an
    // invalid expression gives it back unchanged.
    Expression bind(const Resolver &resolver) const;

    static constexpr int kMaxDepth = 200;

    bool isValid() const;
    bool isBound() const;
    const Error &error() const;
    // The text as it was given.
    const QString &text() const;
    // The parsed tree written out again in a canonical form (keywords in
    // lower case, blanks around operators, texts in single quotes).
    QString toString() const;

    // The value for one row. Null for an invalid or unbound expression that
    // reads columns.
    Value evaluate(const RowContext &row) const;
    // True when the value is the boolean true (or a non-zero number); null,
    // false and anything else are not met.
    bool isMet(const RowContext &row) const;

    // True when the whole expression is one sum or count over the shown rows
    // ("sum(花销 for all)"): its value is the same on every row.
    bool isWholeAggregate() const;

    struct Tree;

private:
    std::shared_ptr<const Tree> m_tree;
};

} // namespace vr::expr
