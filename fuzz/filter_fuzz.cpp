// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the filter dialog's reader of filter texts, as
// the dialog reads the filter a list's view holds, and checks what the
// builder writes back from the conditions read, for the columns of a fixed
// list:
//   - the builder's text is read back whole, into the same conditions;
//   - it is a filter the view takes (it parses and binds);
//   - where the text read was wholly in the builder's own form (every
//     condition's column side and operator as the builder writes them for
//     that column), both texts keep the same rows of a fixed set of rows.
// Any crash, sanitizer report or broken property (abort) is a finding.
#include "FixedRow.h"
#include "filter/FilterText.h"
#include "runtime/dataview/expr/Expression.h"
#include "runtime/value/Decimal.h"

#include <QDate>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vr;
using namespace vr::expr;

namespace {

// The columns of the list, as the dialog's catalogue describes them.
struct Column {
    QString name;
    QString type;
    QString format;
};

const std::vector<Column> &columns()
{
    static const std::vector<Column> c = {
        {QStringLiteral("编号"), QStringLiteral("long"), QString()},
        {QStringLiteral("销售人员"), QStringLiteral("char(50)"), QString()},
        {QStringLiteral("商品名称"), QStringLiteral("char(50)"), QString()},
        {QStringLiteral("单价"), QStringLiteral("decimal(2)"), QStringLiteral("0.00")},
        {QStringLiteral("数量"), QStringLiteral("decimal(2)"), QString()},
        {QStringLiteral("时间"), QStringLiteral("date"), QString()},
        {QStringLiteral("备注"), QStringLiteral("char(50)"), QString()},
        {QStringLiteral("编码"), QStringLiteral("char(20)"), QStringLiteral("@@-@")},
    };
    return c;
}

const Column *findColumn(const QString &name)
{
    for (const Column &c : columns())
        if (c.name == name)
            return &c;
    return nullptr;
}

class Columns : public Resolver {
public:
    Binding resolve(QStringView name) const override
    {
        for (std::size_t i = 0; i < columns().size(); ++i)
            if (name.compare(columns()[i].name, Qt::CaseInsensitive) == 0)
                return Binding::column(static_cast<int>(i));
        return Binding();
    }
};

Value dec(const char *digits)
{
    return Value(*Decimal::parse(std::string_view(digits)));
}

std::vector<std::vector<Value>> makeRows()
{
    return {
        {Value(1), Value("E001"), Value("1001"), dec("2.50"), dec("5.00"), Value(QDate(2011, 3, 5)), Value("赠品一件"), Value("AB1")},
        {Value(2), Value("E002"), Value("0500"), dec("-2.50"), dec("12.25"), Value(QDate(2011, 3, 1)), Value("it's 50%"), Value("A1")},
        {Value(17), Value("e001"), Value("可乐（罐）"), dec("1234.56"), dec("0.00"), Value(QDate(2011, 12, 31)), Value("a_b\\c"),
         Value("")},
        {Value(3), Value(), Value(), Value(), Value(), Value(), Value(), Value()},
        {Value(4), Value("x) And (y"), Value("500"), dec("5.00"), dec("-5.00"), Value(QDate(1999, 1, 1)), Value("~\"q\"\n"),
         Value("ZZZ9")},
        {Value(-9), Value(""), Value("it's"), dec("0.01"), dec("5.5"), Value(QDate(2011, 3, 5)), Value("%"), Value("-")},
    };
}

const std::vector<std::vector<Value>> &rows()
{
    static const auto r = makeRows();
    return r;
}

void check(bool ok, const char *what, const QString &text, const QString &built = QString())
{
    if (ok)
        return;
    std::fprintf(stderr, "broken: %s\n  read:  %s\n  built: %s\n", what, text.toUtf8().constData(),
                 built.toUtf8().constData());
    std::abort();
}

// The conditions of a filter text as the reader splits them: the pieces
// between connectors outside literals.
QStringList pieces(const QString &text)
{
    QStringList out;
    QString rest = text;
    while (!rest.isEmpty()) {
        const int p = filter::of_getandorfirstpos(rest);
        if (p == 0) {
            out << rest;
            break;
        }
        out << rest.left(p - 1);
        rest = rest.mid(p - 1 + 5);
    }
    return out;
}

// A condition the builder writes as a bare number: a number column under
// the general format, compared with one of the six comparisons.
bool isNumberCompared(const Column &c, const QString &eqLabel)
{
    if (filter::of_eqdata(eqLabel).contains(QLatin1String("Like")))
        return false;
    const QString head = c.type.left(4).toLower();
    return head != QLatin1String("char") && head != QLatin1String("date")
        && (c.format.isEmpty() || c.format.compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0);
}

bool sameValue(const filter::ReadCondition &a, const filter::ReadCondition &b)
{
    if (a.value == b.value)
        return true;
    // A number compared as a number is written as the program writes it.
    if (!isNumberCompared(*findColumn(a.column), a.eqLabel))
        return false;
    const auto x = Decimal::parse(a.value);
    const auto y = Decimal::parse(b.value);
    return x && y && *x == *y;
}

std::vector<bool> kept(const Expression &e)
{
    std::vector<bool> out;
    for (std::size_t i = 0; i < rows().size(); ++i)
        out.push_back(e.isMet(FixedRow(rows(), i)));
    return out;
}

void fuzzFilterText(const QString &text)
{
    const QList<filter::ReadCondition> read = filter::readFilter(text);
    if (read.isEmpty())
        return;

    // The condition rows the dialog makes of them, typed by its catalogue.
    // A column the catalogue does not know is none of the view's: a view
    // holds no filter that names one (it would not bind).
    QList<filter::ConditionRow> conditionRows;
    for (const filter::ReadCondition &c : read) {
        filter::ConditionRow row;
        row.colname = c.column;
        row.collabel = c.column;
        row.eq = c.eqLabel;
        row.coldata = c.value;
        row.colfilterdata = c.value;
        if (!c.logic.isEmpty())
            row.logic = c.logic;
        const Column *col = findColumn(c.column);
        if (!col)
            return;
        row.coltype = col->type;
        row.format = col->format;
        conditionRows << row;
    }
    const filter::BuiltFilter built = filter::buildFilter(conditionRows);
    if (built.refusedRow != 0) {
        check(built.filter.isEmpty(), "a refused row leaves no text", text, built.filter);
        return;
    }
    check(!built.filter.isEmpty(), "conditions read give a text", text);

    // Read back whole, into the same conditions (the last without its connector).
    const QList<filter::ReadCondition> again = filter::readFilter(built.filter);
    check(again.size() == read.size(), "the built text is read back whole", text, built.filter);
    check(pieces(built.filter).size() == again.size(), "the built text has no piece left unread", text, built.filter);
    for (qsizetype i = 0; i < read.size(); ++i) {
        check(again[i].column == read[i].column, "same column", text, built.filter);
        check(again[i].eqLabel == read[i].eqLabel, "same operator", text, built.filter);
        check(sameValue(again[i], read[i]), "same value", text, built.filter);
        const QString logic = i + 1 == read.size() ? QString() : read[i].logic;
        check(again[i].logic == logic, "same connector", text, built.filter);
    }
    // A filter the view takes.
    const Expression builtExpression = Expression::compile(built.filter, Columns());
    check(builtExpression.isValid(), "the built text parses and binds", text, built.filter);

    // Where every condition of the text read was written in the builder's
    // form (the column side and the operator the builder writes for that
    // column, the value a literal where the builder writes one and bare
    // where it writes a number) and the view would take the text, only the
    // spelling of the values may differ: the same rows are kept.
    const QStringList readPieces = pieces(text);
    const QStringList builtPieces = pieces(built.filter);
    if (readPieces.size() != read.size())
        return; // the reader stopped before the end: the rest is not the dialog's
    for (qsizetype i = 0; i < read.size(); ++i) {
        const bool like = filter::of_eqdata(read[i].eqLabel).contains(QLatin1String("Like"));
        const QString op = like ? QStringLiteral(" Like ") : filter::of_eqdata(read[i].eqLabel);
        const qsizetype at = builtPieces[i].indexOf(op);
        check(at > 0, "the built condition holds its operator", text, built.filter);
        const qsizetype valueAt = at + op.size();
        if (!readPieces[i].startsWith(builtPieces[i].left(valueAt)))
            return;
        const auto isQuote = [](const QString &piece, qsizetype at) {
            return at < piece.size() && (piece.at(at) == u'\'' || piece.at(at) == u'"');
        };
        if (isQuote(readPieces[i], valueAt) != isQuote(builtPieces[i], valueAt))
            return;
    }
    const Expression readExpression = Expression::compile(text, Columns());
    if (!readExpression.isValid())
        return;
    check(kept(readExpression) == kept(builtExpression), "the same rows kept", text, built.filter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return 0;
    fuzzFilterText(QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
