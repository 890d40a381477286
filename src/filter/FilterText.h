// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The filter text of the multi-condition filter dialog (w_filter): written
// from the condition rows and read back into them, without any window.
//
// Layout of a filter text: conditions joined by connectors, nothing before
// the first or after the last, no brackets grouping several conditions:
//
//   (商品名称    = '1001') And (String(时间,'yyyy-mm-dd')   >= '2011-03-01')
//
// - condition: "(" + left side + operator text + right side + ")"
// - left side: the column name, or "String(" + column + "," + format literal + ")"
// - operator text: six characters, "    = ", "    > ", "   >= ", "    < ",
//   "   <= ", "   <> " or " Like "
// - right side: a text literal of the expression language (quotes and
//   tildes inside written as its escapes); a plain number for a number column
//   under the general format (or none) compared with one of the six
//   comparisons, so that it is compared as a number
// - under " Like ", the literal is a like pattern: the value with '%', '_'
//   and '\' each written after a backslash (so that they match only
//   themselves), with the wildcard '%' after it (左匹配), before it (右匹配)
//   or on both sides (包含)
// - connector: " And " (且) or "  Or " (或), five characters each
namespace filter {

inline constexpr QStringView kAnd = u" And ";
inline constexpr QStringView kOr = u"  Or ";

// The texts of one condition row of the grid (definition d_filter). A field
// that was never given a value is unset (nothing), which is not the same as
// the empty text.
struct ConditionRow {
    std::optional<QString> colname;       // the column's name
    std::optional<QString> collabel;      // the column's label
    std::optional<QString> coltype;       // its type text: "char(50)", "date", "decimal(2)"
    std::optional<QString> eq;            // the operator label: 等于, 大于, ... 包含
    std::optional<QString> coldata;       // the shown value
    std::optional<QString> colfilterdata; // the filter value (a product's code for its name)
    std::optional<QString> logic;         // the connector kAnd or kOr
    std::optional<QString> format;        // the column's display format; empty for none
};

// What buildFilter makes of the rows.
struct BuiltFilter {
    QString filter; // the filter text; empty when no row counts
    QString label;  // the readable form: "商品名称 等于 可乐 且 时间 大于等于 2011-03-01"
    // The first counted row (1-based) whose condition cannot be written: no
    // filter value, an operator label that is none of the nine, or a value
    // that is not a number where a number is compared. 0 when built; the
    // texts are empty then.
    long refusedRow = 0;
};

// The filter text and label of the condition rows, in row order.
//
// A row without a column is left out, and so is a row without a connector
// that is not the last row; the others count. The label of a counted row is
// its column label, the operator label and the shown value joined by
// blanks, followed by " 且 " after And and " 或 " after Or; an unset label
// or shown value leaves the whole label empty. A connector after the last
// counted condition is dropped from both texts.
//
// Forms of a condition by the row's type class (the type text's first four
// letters, in any case: "char" text, "date" date, anything else or unset
// number) and format:
//   text, no format      (col op 'value')
//   date, no format      (String(col,'yyyy-mm-dd') op 'value')
//   number, general      (col op value)   the six comparisons; a general
//                        format is the empty one or "[general]" in any case
//   any other, a format  (String(col,'format') op 'value'); a number under
//                        the general format compared with like takes this
//                        form too, with its format (or '[general]')
BuiltFilter buildFilter(const QList<ConditionRow> &rows);

// The operator text for an operator label (blanks around the label
// ignored): "    = " for 等于 ... "   <> " for 不等于, and the like codes
// " LLike " (左匹配), " RLike " (右匹配), " LRLike " (包含). Empty for any
// other label.
QString of_eqdata(const QString &as_eqlabel);
// The operator label for an operator text or like code, compared exactly;
// empty for any other text (" Like " itself included).
QString of_eqlabel(const QString &as_eqdata);

// The position (from 1) of the first connector of `as_filter`, 0 when there
// is none. Connectors inside text literals do not count.
int of_getandorfirstpos(QStringView as_filter);

// One condition as read back from a filter text.
struct ReadCondition {
    QString column;  // the column's name
    QString eqLabel; // the operator label
    QString value;   // the filter value, as the builder was given it
    QString logic;   // kAnd, kOr or empty (the last condition)
};

// Reads one condition given without its brackets and followed by its
// connector when it had one ("商品名称    = '1001' And "). Nothing when
// the text is not of the layout above: no operator where one belongs, an
// operator text that is none of the seven, a value that is no closed
// literal, or a like pattern with a wildcard where the builder puts none.
std::optional<ReadCondition> readCondition(const QString &condition);

// Reads a filter text into its conditions, in order. A condition that
// cannot be taken apart ends the reading: the conditions before it are
// given back. An empty text gives none.
QList<ReadCondition> readFilter(const QString &text);

} // namespace filter
