// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the expression language and the display formats:
// parse as UTF-8, bind against a fixed set of columns, evaluate on fixed rows,
// write the tree out again; use the bytes as a format and an edit mask too.
// Any crash, sanitizer report or broken invariant (abort) is a finding.
#include "FixedRow.h"
#include "runtime/dataview/expr/Expression.h"
#include "runtime/value/Format.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vr;
using namespace vr::expr;

namespace {

// The position of a name here is its column index: `Columns::resolve` returns it and
// `FixedRow::value` uses it to pick a cell, so the order must match the cells of each row in
// `makeRows`.
const QStringList &columnNames()
{
    static const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                      QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("时间"),
                                      QStringLiteral("备注"), QStringLiteral("空"), QStringLiteral("登记"),
                                      QStringLiteral("t")};
    return names;
}

class Columns : public Resolver {
public:
    Binding resolve(QStringView name) const override
    {
        // Id 0 is the one computed id handed out, and `Row::computed` aborts on any other.
        if (name.compare(QLatin1String("compute_2"), Qt::CaseInsensitive) == 0)
            return Binding::computed(0);
        for (int i = 0; i < columnNames().size(); ++i)
            if (name.compare(columnNames().at(i), Qt::CaseInsensitive) == 0)
                return Binding::column(i);
        // An unknown name gets an empty binding, so text that parses may still fail to bind.
        return Binding();
    }
};

std::vector<std::vector<Value>> makeRows()
{
    const QDateTime stamp(QDate(2011, 3, 5), QTime(10, 30, 0));
    // Ten cells per row, one for each column name. The later rows hold extremes: both ends of the
    // 64-bit integers, nulls, quotes and wildcards, a text date with month 13, and a stamp moved
    // to the year 10011.
    return {
        {Value(1), Value(*Decimal::parse(std::string_view("2.50"))), Value("x"), Value("可乐"),
         Value(Decimal(200, 2)), Value(QDate(2011, 3, 5)), Value("赠品一件"), Value(), Value(stamp), Value(QTime(9, 5, 3))},
        {Value(std::int64_t(-9223372036854775807LL - 1)), Value(Decimal(999999999999999999LL, 18)), Value(""),
         Value("it's"), Value(Decimal(-1, 2)), Value(QDate(1, 1, 1)), Value(), Value(), Value(), Value()},
        {Value(std::int64_t(9223372036854775807LL)), Value(Decimal(-999999999999999999LL, 0)), Value("%_~'\""),
         Value("2011-03-05"), Value("12"), Value("2011-13-45"), Value("abc"), Value(), Value(stamp.addYears(8000)),
         Value(QTime(23, 59, 59))},
    };
}

// Built once and kept for the whole run, because each `FixedRow` holds only a reference to the
// set.
const std::vector<std::vector<Value>> &rows()
{
    static const auto r = makeRows();
    return r;
}

const Expression &computeField()
{
    // Names plain columns only, so evaluating it from `Row::computed` cannot recurse. The first
    // row gives 1 * 2.00 + 2.50 = 4.50.
    static const Expression e = Expression::compile(QStringLiteral("a * 数量 + b"), Columns());
    return e;
}

class Row : public FixedRow {
public:
    explicit Row(std::size_t i) : FixedRow(rows(), i) {}
    Value computed(int id) const override
    {
        if (id != 0)
            std::abort();
        return computeField().evaluate(*this);
    }
    long rowNumber() const override { return static_cast<long>(m_index) + 1; }
    long rowCount() const override { return static_cast<long>(rows().size()); }
    void forEachShownRow(const std::function<void(const RowContext &)> &visit) const override
    {
        // Each `Row` is a temporary that lives for one call of `visit`, so a visitor must not keep
        // its address.
        for (std::size_t i = 0; i < rows().size(); ++i)
            visit(Row(i));
    }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void fuzzExpression(const QString &text)
{
    const Expression parsed = Expression::parse(text);
    if (!parsed.isValid()) {
        check(parsed.error().isSet());
        // A position equal to the length is allowed: the error may lie just past the last
        // character.
        check(parsed.error().position >= 0 && parsed.error().position <= text.size());
        return;
    }
    // Writing the tree out gives a text that parses to the same tree.
    const QString rendered = parsed.toString();
    const Expression again = Expression::parse(rendered);
    check(again.isValid());
    // Trees are compared through their text: writing out the reparsed tree must reproduce
    // `rendered` exactly.
    check(again.toString() == rendered);

    const Expression bound = parsed.bind(Columns());
    // Not a finding, since the input may name columns outside the fixed set.
    if (!bound.isValid())
        return;
    const Expression boundAgain = again.bind(Columns());
    check(boundAgain.isValid());
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const Row row(i);
        const Value v = bound.evaluate(row);
        // A result with no boolean reading must count as not met.
        check(bound.isMet(row) == v.toBool().value_or(false));
        const Value w = boundAgain.evaluate(row);
        check(v == w);
    }
}

void fuzzFormat(const QString &text)
{
    const Format f(text);
    // Results are dropped here; the call just has to survive every kind of cell.
    for (const auto &r : rows())
        for (const Value &v : r)
            (void)f.apply(v);
    (void)Format::maskKind(text);
    // First the input is typed text under known masks; the loop after this swaps the roles and
    // uses the input as the mask, without demanding a read-back.
    for (const char *mask : {"###,###.00", "####", "yyyy-mm-dd", "hh:mm:ss", "yyyy-mm-dd hh:mm:ss", "!!##"}) {
        const auto v = Format::parseMasked(text, QString::fromLatin1(mask));
        if (v && !v->isNull()) {
            // What the editor would show for the value reads back as the same value.
            const auto back = Format::parseMasked(Format::maskedText(*v, QString::fromLatin1(mask)), QString::fromLatin1(mask));
            check(back && *back == *v);
        }
    }
    for (const char *input : {"2011-03-05", "12.5", "999,999.99", "09:05:03", "ab12"}) {
        const auto v = Format::parseMasked(QString::fromUtf8(input), text);
        if (v)
            (void)Format::maskedText(*v, text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Bounds the work per input; exactly 4096 bytes still run.
    if (size > 4096)
        return 0;
    // The data has no terminating zero, so the length is passed; invalid UTF-8 becomes replacement
    // characters instead of failing.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzzExpression(text);
    fuzzFormat(text);
    return 0;
}
