// SPDX-License-Identifier: MIT
#include "filter/FilterText.h"

#include "runtime/dataview/expr/Literal.h"
#include "runtime/value/Decimal.h"
#include "runtime/value/Text.h"

#include <array>

namespace filter {

namespace {

// Turns the dialog's condition rows into one filter text plus a readable label, and reads such a
// text back into conditions. buildFilter writes one bracketed condition per counted row and joins
// them with the rows' connectors. readFilter goes the other way: it cuts the text at the
// connectors of_getandorfirstpos finds and hands the pieces to readCondition, which undoes the
// operator text, the literal and the like pattern. Both directions use kOperators, so an operator
// label survives the round trip. No state is kept between calls.
struct Operator {
    QStringView label;
    QStringView text; // the operator text, or the like code
};

// The six comparison texts are padded to exactly six characters because readCondition cuts out the
// operator by that width. The three like codes are longer and are not written to a filter text:
// they stand for " Like " plus the place of the wildcard.
constexpr std::array<Operator, 9> kOperators{{
    {u"等于", u"    = "},
    {u"大于", u"    > "},
    {u"大于等于", u"   >= "},
    {u"小于", u"    < "},
    {u"小于等于", u"   <= "},
    {u"不等于", u"   <> "},
    {u"左匹配", u" LLike "},
    {u"右匹配", u" RLike "},
    {u"包含", u" LRLike "},
}};

// The one like operator that appears in a filter text. The three codes below must equal the
// table's texts, since buildFilter compares against them and of_eqlabel looks them up.
constexpr QStringView kLike = u" Like ";
constexpr QStringView kLeftLike = u" LLike ";
constexpr QStringView kRightLike = u" RLike ";
constexpr QStringView kBothLike = u" LRLike ";
// Both label connectors must stay equally long: buildFilter cuts either one off by the size of
// kLabelAnd.
constexpr QStringView kLabelAnd = u" 且 ";
constexpr QStringView kLabelOr = u" 或 ";

enum class TypeClass { Text, Date, Number };

TypeClass typeClass(const std::optional<QString> &type)
{
    if (!type)
        return TypeClass::Number;
    // Four letters are enough to drop a length or suffix: "char(50)" is Text, "datetime" is Date,
    // "decimal(2)" is Number.
    const QString head = type->left(4).toLower();
    if (head == QLatin1String("char"))
        return TypeClass::Text;
    if (head == QLatin1String("date"))
        return TypeClass::Date;
    return TypeClass::Number;
}

bool isEmpty(const std::optional<QString> &s)
{
    return !s || s->isEmpty();
}

bool isGeneralFormat(const QString &format)
{
    return format.isEmpty() || format.compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0;
}

// "String(col,'format')": the column's value as the text the format gives.
QString formatted(const QString &column, const QString &format)
{
    return QStringLiteral("String(") + column + QLatin1Char(',') + vr::expr::quoteText(format) + QLatin1Char(')');
}

// The index of the first character of `text` that is `c`, outside text
// literals; -1 when none.
qsizetype indexOutsideLiterals(QStringView text, QChar c)
{
    // No step in the loop header: a literal is jumped over as a whole, any other character moves
    // the index by one.
    for (qsizetype i = 0; i < text.size();) {
        const QChar ch = text.at(i);
        if (ch == u'\'' || ch == u'"') {
            const auto literal = vr::expr::readTextLiteral(text, i);
            // After an unclosed quote nothing can be said to lie outside a literal, so the search
            // ends without a result.
            if (!literal)
                return -1;
            i = literal->end;
            continue;
        }
        if (ch == c)
            return i;
        ++i;
    }
    return -1;
}

// A like pattern as the builder writes it: the value (each '%', '_' and '\'
// after a backslash) with the wildcard '%' before it, after it or both. The
// like code and the value; nothing for any other pattern.
std::optional<std::pair<QStringView, QString>> readLikePattern(const QString &pattern)
{
    // "%" alone: both wildcards around an empty value.
    if (pattern == QLatin1String("%"))
        return std::make_pair(kBothLike, QString());
    QString value;
    bool leading = false;
    bool trailing = false;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    // A value that itself begins with '%' starts with a backslash here, so a bare '%' in front is
    // the operator's wildcard.
    if (n > 0 && pattern.at(0) == u'%') {
        leading = true;
        i = 1;
    }
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && i + 1 < n
            && (pattern.at(i + 1) == u'%' || pattern.at(i + 1) == u'_' || pattern.at(i + 1) == u'\\')) {
            // Taking both characters at once keeps an escaped '%' from being read as a wildcard:
            // 50\%% gives the value 50% with a trailing wildcard, %50\% the same value with a
            // leading one.
            value += pattern.at(i + 1);
            i += 2;
        } else if (c == u'%' && i == n - 1) {
            trailing = true;
            ++i;
        } else if (c == u'%' || c == u'_') {
            return std::nullopt; // a wildcard the builder never writes there
        } else {
            value += c;
            ++i;
        }
    }
    if (leading && trailing)
        return std::make_pair(kBothLike, value);
    if (leading)
        return std::make_pair(kRightLike, value);
    if (trailing)
        return std::make_pair(kLeftLike, value);
    // Without a wildcard the pattern fits none of the three like operators.
    return std::nullopt;
}

} // namespace

QString of_eqdata(const QString &as_eqlabel)
{
    const QString label = vr::trimBlanks(as_eqlabel);
    for (const Operator &o : kOperators)
        if (o.label == label)
            return o.text.toString();
    return QString();
}

QString of_eqlabel(const QString &as_eqdata)
{
    for (const Operator &o : kOperators)
        if (o.text == as_eqdata)
            return o.label.toString();
    return QString();
}

BuiltFilter buildFilter(const QList<ConditionRow> &rows)
{
    BuiltFilter out;
    bool labelUnset = false;
    const long count = static_cast<long>(rows.size());
    for (long r = 1; r <= count; ++r) {
        const ConditionRow &row = rows.at(r - 1);
        // A row still without a column, such as the blank one a connector opens, does not block
        // the others.
        if (isEmpty(row.colname))
            continue;
        if (isEmpty(row.logic) && r != count)
            continue;
        const QString &column = *row.colname;
        const QString connector = row.logic.value_or(QString());
        // Any connector that is neither empty nor kAnd is shown as "或" in the label.
        const QStringView labelConnector = connector == kAnd ? kLabelAnd : connector.isEmpty() ? QStringView() : kLabelOr;

        const QString filtereq = of_eqdata(row.eq.value_or(QString()));
        // Refusing drops the conditions already built as well. Past this point row.eq and
        // row.colfilterdata hold values, which the dereferences below rely on.
        if (filtereq.isEmpty() || isEmpty(row.colfilterdata))
            return {QString(), QString(), r};
        const QString &value = *row.colfilterdata;
        const QString format = row.format.value_or(QString());
        const TypeClass kind = typeClass(row.coltype);

        QString condition;
        if (filtereq.contains(QLatin1String("Like"))) {
            // The value matches only itself; the wildcards are the operator's.
            QString pattern = vr::expr::escapeLike(value);
            if (filtereq == kLeftLike)
                pattern += QLatin1Char('%');
            else if (filtereq == kRightLike)
                pattern.prepend(QLatin1Char('%'));
            else
                pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
            // Like compares text, so a date or number column is first turned into text, by its own
            // format or a default one. A text column without a format stays bare.
            QString left = column;
            if (kind == TypeClass::Date && format.isEmpty())
                left = formatted(column, QStringLiteral("yyyy-mm-dd"));
            else if (kind == TypeClass::Number && format.isEmpty())
                left = formatted(column, QStringLiteral("[general]"));
            else if (!format.isEmpty())
                left = formatted(column, format);
            // The code gives way to " Like ", its meaning now being in the pattern: 左匹配 with 可乐 on
            // 商品名称 gives (商品名称 Like '可乐%').
            condition = QLatin1Char('(') + left + kLike.toString() + vr::expr::quoteText(pattern) + QLatin1Char(')');
        } else if (kind == TypeClass::Number && isGeneralFormat(format)) {
            // Compared as a number; only a number is written, as the program
            // writes it, so nothing else typed reaches the expression.
            const auto number = vr::Decimal::parse(value);
            if (!number)
                return {QString(), QString(), r};
            condition = QLatin1Char('(') + column + filtereq + number->toString() + QLatin1Char(')');
        } else {
            // These comparisons are between texts. For dates the default yyyy-mm-dd makes text
            // order match date order, as in (String(时间,'yyyy-mm-dd')   >= '2011-03-01').
            QString left = column;
            if (!format.isEmpty())
                left = formatted(column, format);
            else if (kind == TypeClass::Date)
                left = formatted(column, QStringLiteral("yyyy-mm-dd"));
            condition = QLatin1Char('(') + left + filtereq + vr::expr::quoteText(value) + QLatin1Char(')');
        }
        out.filter += condition + connector;

        // One row with an unset label or shown value is enough to empty the whole label at the
        // end, while the filter text is still built.
        if (!row.collabel || !row.coldata)
            labelUnset = true;
        else
            out.label += *row.collabel + QLatin1Char(' ') + *row.eq + QLatin1Char(' ') + *row.coldata
                       + labelConnector.toString();
    }
    // The last counted row may carry a connector, for example when a blank row follows it. Both
    // connectors are five characters, and a condition ends in ")", so nothing else is cut.
    if (out.filter.endsWith(kAnd) || out.filter.endsWith(kOr))
        out.filter.chop(5);
    if (out.label.endsWith(kLabelAnd) || out.label.endsWith(kLabelOr))
        out.label.chop(kLabelAnd.size());
    if (labelUnset)
        out.label.clear();
    return out;
}

int of_getandorfirstpos(QStringView as_filter)
{
    for (qsizetype i = 0; i < as_filter.size();) {
        const QChar c = as_filter.at(i);
        if (c == u'\'' || c == u'"') {
            const auto literal = vr::expr::readTextLiteral(as_filter, i);
            // An unclosed literal counts as "no connector", so readFilter takes the remainder as
            // one last piece.
            if (!literal)
                return 0;
            i = literal->end;
            continue;
        }
        const QStringView here = as_filter.mid(i, kAnd.size());
        // Counting from 1 leaves 0 free for "none": in "(a    = 1) And (b    = 2)" the connector
        // starts at index 10 and the result is 11.
        if (here == kAnd || here == kOr)
            return static_cast<int>(i + 1);
        ++i;
    }
    return 0;
}

std::optional<ReadCondition> readCondition(const QString &condition)
{
    // The connector first: the operator and the value lie before it, so
    // that a condition without a value cannot take the connector's blank
    // into its operator.
    QString s = condition;
    QString logic;
    if (s.endsWith(kAnd) || s.endsWith(kOr)) {
        logic = s.right(5);
        s.chop(5);
    }
    // The operator begins right after the ")" that closes the String( part
    // of the left side, or at the first blank after a plain column name.
    qsizetype i = indexOutsideLiterals(s, u')');
    // Step past the ")" so that i is where the operator starts, as it is for a plain name, whose
    // first blank already belongs to the operator.
    if (i >= 0)
        ++i;
    else
        i = s.indexOf(QLatin1Char(' '));
    // Neither a bracket nor a blank was found, or the text starts with a blank and so has no
    // column name.
    if (i <= 0)
        return std::nullopt;

    ReadCondition out;
    out.column = s.left(i);
    // From "String(时间,'yyyy-mm-dd')" the part between the bracket and the first comma is kept, 时间.
    // The format is dropped, as the column's catalogue entry supplies it again.
    if (const qsizetype open = out.column.indexOf(QLatin1Char('(')); open >= 0) {
        const qsizetype comma = out.column.indexOf(QLatin1Char(','), open);
        if (comma < 0)
            return std::nullopt;
        out.column = out.column.mid(open + 1, comma - open - 1);
    }
    if (out.column.isEmpty())
        return std::nullopt;

    // "商品名称    = '1001'" has i = 4, so the operator is "    = " and the value starts at index 10.
    QString op = s.mid(i, 6);
    QString value = s.mid(i + 6);
    if (op.size() < 6)
        return std::nullopt;
    out.logic = logic;
    // A value without a quote is a plain number and is kept as written. A literal must reach the
    // end of the text, otherwise the condition is refused.
    if (value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char('"'))) {
        const auto literal = vr::expr::readTextLiteral(value, 0);
        if (!literal || literal->end != value.size())
            return std::nullopt;
        value = literal->value;
    }
    // of_eqlabel does not know " Like " itself, so the pattern's wildcards first decide which of
    // the three codes it was.
    if (op == kLike) {
        const auto like = readLikePattern(value);
        if (!like)
            return std::nullopt;
        op = like->first.toString();
        value = like->second;
    }
    out.eqLabel = of_eqlabel(op);
    if (out.eqLabel.isEmpty())
        return std::nullopt;
    out.value = value;
    return out;
}

QList<ReadCondition> readFilter(const QString &text)
{
    QList<ReadCondition> out;
    QString rest = text;
    // Each pass either stops or takes a piece off the front of rest, so the loop ends.
    while (!rest.isEmpty()) {
        const int p = of_getandorfirstpos(rest);
        QString piece;
        if (p == 0) {
            // The last condition, without its brackets.
            if (rest.size() < 2 || !rest.startsWith(QLatin1Char('(')) || !rest.endsWith(QLatin1Char(')')))
                break;
            piece = rest.mid(1, rest.size() - 2);
            rest.clear();
        } else {
            // The first condition without its brackets, then its connector.
            const qsizetype at = p - 1;
            if (at < 2 || !rest.startsWith(QLatin1Char('(')) || rest.at(at - 1) != QLatin1Char(')'))
                break;
            // The brackets go but the five-character connector stays on the piece, because
            // readCondition takes the condition's logic from there.
            piece = rest.mid(1, at - 2) + rest.mid(at, 5);
            rest = rest.mid(at + 5);
        }
        const auto condition = readCondition(piece);
        if (!condition)
            break;
        out.append(*condition);
    }
    return out;
}

} // namespace filter
