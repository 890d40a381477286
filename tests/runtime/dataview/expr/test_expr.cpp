// SPDX-License-Identifier: MIT
#include "runtime/dataview/expr/Expression.h"
#include "runtime/dataview/expr/Literal.h"

#include "support/TestSupport.h"

#include <QTest>

using vr::Decimal;
using vr::Value;
using velmora::test::decValue;
using namespace vr::expr;

namespace {

Value yes()
{
    return Value::boolean(true);
}

Value no()
{
    return Value::boolean(false);
}

// A small table as a data view would hold it: named columns, rows, the rows
// a filter leaves shown, and one computed field compute_2 = 单价 * 数量.
class Table : public Resolver {
public:
    // Fill order matters: `columns` must be set before compute_2 is compiled, because compiling
    // looks up 单价 and 数量 through resolve() on this same object.
    Table()
    {
        // A name's position here is its column id, and the cells of each entry in `rows` follow
        // the same order. Moving a name without moving its cells makes expressions read the wrong
        // value.
        columns = {QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("时间"), QStringLiteral("备注"),
                   QStringLiteral("编号"), QStringLiteral("单价"), QStringLiteral("空"), QStringLiteral("说明"),
                   QStringLiteral("登记")};
        const QDateTime stamp(QDate(2011, 3, 5), QTime(10, 30, 0));
        // The cells are chosen to tell near cases apart. 备注 is a text, then an empty text, then
        // null; 说明 holds "Cola" and "cola" for case; 数量 has 10 and 6, which sort differently as
        // text and as numbers; 空 is null throughout; the last 登记 is null. Many expected results
        // below depend on these exact values and on their decimal places.
        rows = {
            {Value("可乐"), decValue("2.00"), Value(QDate(2011, 3, 5)), Value("赠品一件"), Value(1), decValue("12.50"), Value(),
             Value("Cola"), Value(stamp)},
            {Value("雪碧"), decValue("10.00"), Value(QDate(2011, 3, 28)), Value(""), Value(2), decValue("3.00"), Value(),
             Value("cola"), Value(stamp.addDays(1))},
            {Value("1001"), decValue("6.00"), Value(QDate(2011, 2, 28)), Value(), Value(3), decValue("1.25"), Value(),
             Value("it's"), Value()},
        };
        shown = {0, 1, 2};
        // The blanks around the names are part of the test: they must not become part of the names
        // looked up.
        compute2 = Expression::compile(QStringLiteral(" 单价  *  数量 "), *this);
    }

    // Maps a name to a column position or to a computed field's id, ignoring case. Ids handed out
    // here come back unchanged to Row::value() and Row::computed(), so both sides must agree on
    // the numbering.
    Binding resolve(QStringView name) const override
    {
        // Id 0 is the one id Row::computed() answers with compute2; another computed field needs a
        // branch in both places.
        if (name.compare(QLatin1String("compute_2"), Qt::CaseInsensitive) == 0)
            return Binding::computed(0);
        for (int i = 0; i < columns.size(); ++i)
            if (name.compare(columns.at(i), Qt::CaseInsensitive) == 0)
                return Binding::column(i);
        // An empty binding means the name is unknown, which bind() turns into an error at that
        // name's position.
        return {};
    }

    QStringList columns;
    std::vector<std::vector<Value>> rows;
    // Indices into `rows`, from 0, in display order. Tests replace this list to imitate a filter,
    // without touching the data.
    std::vector<int> shown;
    Expression compute2;
    // A fixed time keeps now() and today() repeatable. The single-digit month, day, hour, minute
    // and second let the clock tests show which formats add a leading zero.
    QDateTime clock = QDateTime(QDate(2011, 3, 7), QTime(9, 5, 3));
};

class Row : public RowContext {
public:
    // `shownIndex` is a position in Table::shown, counted from 0, not an index into `rows`. The
    // test tables count rows from 1, so their callers subtract one.
    Row(const Table &t, int shownIndex) : m_t(t), m_i(shownIndex) {}

    const Value &value(int column) const override
    {
        // Two lookups: the shown position gives the row index, then the column picks the cell.
        // With shown = {1, 2}, position 0 reads rows[1], the 雪碧 row. Nothing checks the range, so
        // the position must be below the size of `shown` when a column is read.
        return m_t.rows[static_cast<std::size_t>(m_t.shown[static_cast<std::size_t>(m_i)])][static_cast<std::size_t>(column)];
    }
    // The computed field is evaluated afresh against this same row, so its column names read this
    // row's cells. Ids other than 0 give null.
    Value computed(int id) const override { return id == 0 ? m_t.compute2.evaluate(*this) : Value(); }
    // Numbering follows the shown rows and starts at 1, so a row's number changes when a filter
    // hides rows before it.
    long rowNumber() const override { return m_i + 1; }
    long rowCount() const override { return static_cast<long>(m_t.shown.size()); }
    QDateTime now() const override { return m_t.clock; }
    // Each visit gets a Row of its own, positioned on that shown row. That is how an aggregate
    // over compute_2 obtains a different product for every row, whichever row it was asked from.
    void forEachShownRow(const std::function<void(const RowContext &)> &visit) const override
    {
        for (int i = 0; i < static_cast<int>(m_t.shown.size()); ++i)
            visit(Row(m_t, i));
    }

private:
    // A reference, not a copy: the table must outlive the Row, and a change to `shown` is seen by
    // a Row that already exists.
    const Table &m_t;
    int m_i;
};

} // namespace

class TestExpr : public QObject {
    Q_OBJECT
private slots:
    void evaluate_data();
    void evaluate();
    void parseErrors_data();
    void parseErrors();
    void unknownNameIsRefusedAtBind();
    void filterKeepsRowsThatMeet_data();
    void filterKeepsRowsThatMeet();
    void sumFollowsShownRows();
    void renderedTextParsesToTheSameTree_data();
    void renderedTextParsesToTheSameTree();
    void deepNestingIsRefusedNotCrashed();
    void writtenValuesReadBackExactly_data();
    void writtenValuesReadBackExactly();
    void literalReaderStopsAtItsClosingQuote();
};

// Each data row is an expression, the shown row it is evaluated on, and the exact result. For a
// decimal the number of places counts too, because evaluate() compares scales, so "25.00" and
// "25.0000" are different expectations.
void TestExpr::evaluate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row"); // shown row, from 1
    QTest::addColumn<Value>("expected");

    // Numbers, exact.
    QTest::newRow("long sum") << "1 + 2" << 1 << Value(3);
    QTest::newRow("decimal product") << "12.50 * 2" << 1 << decValue("25.00");
    QTest::newRow("quotient") << "10 / 4" << 1 << decValue("2.5");
    QTest::newRow("tenths add exactly") << "0.1 + 0.2 = 0.3" << 1 << yes();
    QTest::newRow("unary minus") << "-数量" << 1 << decValue("-2.00");
    QTest::newRow("multiplication before addition") << "1 + 2 * 3" << 1 << Value(7);
    QTest::newRow("brackets") << "(1 + 2) * 3" << 1 << Value(9);
    QTest::newRow("division by zero is null") << "1 / 0" << 1 << Value();
    // The product needs 20 digits, so the result is null rather than a wrapped number. The
    // 18-digit literal itself is still accepted, unlike the 20-digit one in parseErrors_data().
    QTest::newRow("overflow is null") << "999999999999999999 * 100" << 1 << Value();
    QTest::newRow("text times number is null") << "'a' * 2" << 1 << Value();
    // 12.50 * 2.00: the decimal places of both factors add up, 2 + 2, giving 25.0000.
    QTest::newRow("computed field") << "compute_2" << 1 << decValue("25.0000");
    QTest::newRow("number equals stored decimal") << "数量=2" << 1 << yes();
    QTest::newRow("number text compared as number") << "数量 = '2'" << 1 << yes();

    // Null propagates; a test on null is not met.
    QTest::newRow("null plus number") << "空 + 1" << 1 << Value();
    QTest::newRow("null joined to text") << "'a' + 空" << 1 << Value();
    QTest::newRow("null column joined to text") << "'备注:' + 备注" << 3 << Value();
    QTest::newRow("comparison with null") << "空 = 1" << 1 << Value();
    QTest::newRow("null not equal") << "空 <> 1" << 1 << Value();
    QTest::newRow("not of null") << "not (空 = 1)" << 1 << Value();
    // Three-valued logic: null or true is true, since the unknown side cannot change the outcome.
    // Likewise null and false is false, while null and true stays null.
    QTest::newRow("null or true") << "空 = 1 or 1 = 1" << 1 << yes();
    QTest::newRow("null and false") << "空 = 1 and 1 = 2" << 1 << no();
    QTest::newRow("null and true") << "空 = 1 and 1 = 1" << 1 << Value();
    QTest::newRow("if on null takes else") << "if(空 = 1, 'a', 'b')" << 1 << Value("b");
    QTest::newRow("isnull") << "isnull(空)" << 1 << yes();
    // Even '%' does not match null. The same pattern on row 2, where 备注 is an empty text, does
    // match.
    QTest::newRow("null like") << "备注 like '%'" << 3 << Value();

    // Texts: joining, exact comparison, quotes.
    QTest::newRow("text joining") << "商品名称 + '味'" << 1 << Value("可乐味");
    QTest::newRow("text equal") << "商品名称 = '可乐'" << 1 << yes();
    QTest::newRow("text equal respects case") << "说明 = 'cola'" << 1 << no();
    QTest::newRow("text equal other row") << "说明 = 'cola'" << 2 << yes();
    QTest::newRow("text order") << "'abc' < 'abd'" << 1 << yes();
    QTest::newRow("blank matters") << "商品名称 = '可乐 '" << 1 << no();
    QTest::newRow("empty text is not null") << "备注 = ''" << 2 << yes();
    QTest::newRow("tilde single quote") << "'it~'s'" << 1 << Value("it's");
    QTest::newRow("doubled single quote") << "'it''s'" << 1 << Value("it's");
    QTest::newRow("tilde double quote") << "\"say ~\"hi~\"\"" << 1 << Value("say \"hi\"");
    QTest::newRow("single quote inside double quotes") << "\"it's\"" << 1 << Value("it's");
    QTest::newRow("tilde tilde") << "'a~~b'" << 1 << Value("a~b");
    QTest::newRow("find condition with double quotes") << "说明 = \"it's\"" << 3 << yes();

    // like
    QTest::newRow("like contains") << "备注 like '%赠品%'" << 1 << yes();
    QTest::newRow("like starts") << "备注 like '赠品%'" << 1 << yes();
    QTest::newRow("like ends") << "备注 like '%一件'" << 1 << yes();
    QTest::newRow("like whole only") << "备注 like '赠品'" << 1 << no();
    // Four pattern characters for the four of 赠品一件: an underscore stands for one character, not
    // for one byte.
    QTest::newRow("like one character") << "备注 like '_品__'" << 1 << yes();
    QTest::newRow("like respects case") << "说明 like 'c%'" << 1 << no();
    QTest::newRow("like capitalised keyword") << "(备注 Like '%赠品%')" << 1 << yes();
    QTest::newRow("like percent only on empty") << "备注 like '%'" << 2 << yes();
    QTest::newRow("not like") << "备注 not like '%赠品%'" << 1 << no();
    // A backslash makes '%', '_' and itself match only themselves.
    QTest::newRow("like escaped percent matches a percent") << R"('50%' like '50\%')" << 1 << yes();
    QTest::newRow("like escaped percent is no wildcard") << R"('50 kg' like '50\%')" << 1 << no();
    QTest::newRow("like escaped underscore matches an underscore") << R"('a_b' like 'a\_b')" << 1 << yes();
    QTest::newRow("like escaped underscore is no wildcard") << R"('axb' like 'a\_b')" << 1 << no();
    QTest::newRow("like unescaped underscore is a wildcard") << R"('axb' like 'a_b')" << 1 << yes();
    // The first '%' takes 满, "100" matches itself, the escaped percent matches the real one, and
    // the last '%' takes 减.
    QTest::newRow("like escaped percent inside wildcards") << R"('满100%减' like '%100\%%')" << 1 << yes();
    QTest::newRow("like escaped percent at the end only") << R"('100%x' like '%100\%')" << 1 << no();
    QTest::newRow("like escaped backslash") << R"('a\b' like 'a\\b')" << 1 << yes();
    // The two backslashes are used up as one literal backslash, which leaves the '%' after them a
    // wildcard for "xyz".
    QTest::newRow("like escaped backslash before a wildcard") << R"('a\xyz' like 'a\\%')" << 1 << yes();
    QTest::newRow("like other backslash is ordinary") << R"('C:\dir' like 'C:\d%')" << 1 << yes();
    // This also shows that a backslash does not escape a quote in a text literal: the quote after
    // it still closes the text.
    QTest::newRow("like backslash at the end is ordinary") << R"('a\' like 'a\')" << 1 << yes();
    // The first try pairs x% at the start and then finds x where y is needed. The matcher has to
    // go back and let the leading '%' take "x%" before the rest, x%y, fits.
    QTest::newRow("like backtracks past an escape") << R"('x%x%y' like '%x\%y')" << 1 << yes();

    // Precedence: not, then and, then or.
    QTest::newRow("and before or") << "1 = 1 or 1 = 2 and 1 = 2" << 1 << yes();
    QTest::newRow("brackets around or") << "(1 = 1 or 1 = 2) and 1 = 2" << 1 << no();
    QTest::newRow("not before and") << "not 1 = 2 and 1 = 1" << 1 << yes();
    // Read as (not true) or true. If `not` covered the whole rest, the result would be false.
    QTest::newRow("not before or") << "not 1 = 1 or 1 = 1" << 1 << yes();
    QTest::newRow("keywords in upper case") << "NOT 1 = 2 AND 2 = 2 OR 1 = 2" << 1 << yes();
    QTest::newRow("keywords capitalised") << "1 = 1 And 2 = 3  Or 3 = 3" << 1 << yes();

    // Dates.
    QTest::newRow("date equals date text") << "时间 = '2011-03-05'" << 1 << yes();
    QTest::newRow("date after date text") << "时间 > '2011-03-01'" << 1 << yes();
    QTest::newRow("date before date text") << "时间 < '2011-03-01'" << 3 << yes();
    QTest::newRow("date against other form") << "时间 = '2011/3/5'" << 1 << yes();
    // The stored time is 10:30 on that day, so it comes after a text that names only the day.
    QTest::newRow("date and time against date text") << "登记 > '2011-03-05'" << 1 << yes();
    QTest::newRow("date against non-date text") << "时间 = 'abc'" << 1 << Value();
    QTest::newRow("string of date") << "string(时间,'yyyy-mm-dd')" << 1 << Value("2011-03-05");
    QTest::newRow("string of date and time") << "String(登记,'yyyy-mm-dd')" << 1 << Value("2011-03-05");
    QTest::newRow("profit range inside") << "string(时间,'yyyy-mm-dd')>='2011-03-01' and string(时间,'yyyy-mm-dd')<='2011-03-27'"
                                         << 1 << yes();
    QTest::newRow("profit range after") << "string(时间,'yyyy-mm-dd')>='2011-03-01' and string(时间,'yyyy-mm-dd')<='2011-03-27'"
                                        << 2 << no();
    QTest::newRow("profit range end included") << "string(时间,'yyyy-mm-dd')<='2011-03-28'" << 2 << yes();
    // '2011-03' is not a full date, so this is a text comparison: the prefixes are equal and the
    // longer text sorts later.
    QTest::newRow("formatted date against partial text") << "string(时间,'yyyy-mm-dd') > '2011-03'" << 1 << yes();
    QTest::newRow("formatted date and time") << "String(登记,'yyyy-mm-dd') = '2011-03-05'" << 1 << yes();
    QTest::newRow("formatted date text") << "string('2011-03-05','yyyy-mm-dd') = '2011-03-05'" << 1 << yes();
    QTest::newRow("formatted null date") << "string(登记,'yyyy-mm-dd') <= '2011-03-05'" << 3 << Value();
    QTest::newRow("formatted date, constant first") << "'2011-03-05' = string(时间,'yyyy-mm-dd')" << 1 << yes();
    QTest::newRow("filter dialog text") << "(商品名称    = '1001') And (String(时间,'yyyy-mm-dd')   >= '2011-02-01')"
                                        << 3 << yes();
    // Formatted numbers compare as text: '10' sorts before '5' because '1' comes before '5', while
    // '6' on row 3 sorts after it. Without the formatting, 数量 = '2' above compares as a number.
    QTest::newRow("general format compares as text, 10") << "(String(数量,'[General]')    > '5')" << 2 << no();
    QTest::newRow("general format compares as text, 6") << "(String(数量,'[General]')    > '5')" << 3 << yes();
    QTest::newRow("general format of a decimal") << "String(数量,'[General]')" << 1 << Value("2");
    QTest::newRow("date function") << "date('2011-03-05') = 时间" << 1 << yes();
    // 2011 is not a leap year, so the parts name no real day and the result is null instead of 1
    // March.
    QTest::newRow("date of parts") << "date(2011, 2, 29)" << 1 << Value();
    QTest::newRow("year") << "year(时间)" << 1 << Value(2011);
    QTest::newRow("month") << "month(时间)" << 1 << Value(3);

    // Row numbers, colours, sums.
    QTest::newRow("getrow") << "getrow()" << 2 << Value(2);
    QTest::newRow("odd row white") << "if(mod(getrow(),2)=1, rgb(255,255,255), rgb(192,192,192))" << 1 << Value(16777215);
    QTest::newRow("even row grey") << "if(mod(getrow(),2)=1, rgb(255,255,255), rgb(192,192,192))" << 2 << Value(12632256);
    // Blue is the highest byte: 255 * 65536 = 16711680. White and grey have equal parts, so only
    // this case shows the order.
    QTest::newRow("rgb order") << "rgb(0,0,255)" << 1 << Value(16711680);
    QTest::newRow("sum for all") << "sum(  数量  for all )" << 1 << decValue("18.00");
    QTest::newRow("sum of computed") << "sum(  compute_2  for all )" << 2 << decValue("62.5000");
    // The empty text on row 2 counts and the null on row 3 does not.
    QTest::newRow("count skips null") << "count(备注 for all)" << 1 << Value(2);
    QTest::newRow("mod of decimals") << "mod(7.5, 2)" << 1 << decValue("1.5");
    QTest::newRow("mod by zero") << "mod(5, 0)" << 1 << Value();

    // The clocks.
    QTest::newRow("status bar clock") << "'当前时间' + string(now(), 'yyyy年m月d日 hh:mm:ss')" << 1
                                      << Value("当前时间2011年3月7日 09:05:03");
    QTest::newRow("calendar today") << "'今天：' + string(today(), 'YYYY年M月D日')" << 1 << Value("今天：2011年3月7日");
    QTest::newRow("today is a date") << "today()" << 1 << Value(QDate(2011, 3, 7));

    // Text functions.
    QTest::newRow("string of decimal") << "string(2.50)" << 1 << Value("2.5");
    QTest::newRow("string with number format") << "string(compute_2, '0.00')" << 1 << Value("25.00");
    QTest::newRow("string grouped") << "string(1200.5, '#,##0.00')" << 1 << Value("1,200.50");
    // Two bytes for each Chinese character and one for the letter: 2 + 2 + 1 = 5.
    QTest::newRow("len counts bytes") << "len('可乐a')" << 1 << Value(5);
    QTest::newRow("trim blanks") << "trim('  a b ')" << 1 << Value("a b");
    QTest::newRow("upper") << "upper('ab')" << 1 << Value("AB");
    // Positions count from 1: starting at the second character, three characters give "bcd".
    QTest::newRow("mid") << "mid('abcdef', 2, 3)" << 1 << Value("bcd");
    QTest::newRow("left beyond length") << "left('ab', 10)" << 1 << Value("ab");
    QTest::newRow("pos") << "pos('abc', 'c')" << 1 << Value(3);
    QTest::newRow("number of text") << "number('12.5') + 1" << 1 << decValue("13.5");
    QTest::newRow("long truncates") << "long(12.9)" << 1 << Value(12);
    // The half moves away from zero, also below zero: -2.345 becomes -2.35, not -2.34.
    QTest::newRow("round half away") << "round(-2.345, 2)" << 1 << decValue("-2.35");
    QTest::newRow("function names any case") << "IF(MOD(5,2)=1,'odd','even')" << 1 << Value("odd");
}

void TestExpr::evaluate()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(Value, expected);
    const Table table;
    const Expression e = Expression::compile(text, table);
    QVERIFY2(e.isValid(), qPrintable(e.error().message));
    const Value v = e.evaluate(Row(table, row - 1));
    QCOMPARE(v, expected);
    // Checks the number of decimal places as well as the value, so that a result of the right size
    // but the wrong scale fails.
    if (expected.type() == vr::ValueType::Decimal)
        QCOMPARE(v.toDecimal()->scale(), expected.toDecimal()->scale());
    // A filter keeps a row when the value is true (or a non-zero number).
    QCOMPARE(e.isMet(Row(table, row - 1)), expected.toBool().value_or(false));
}

// `position` counts characters from 0. An error at the end of the input reports the text's length,
// as in "1 +" with 3; a wrong function or argument count reports where the function name starts;
// an unclosed text reports its opening quote.
void TestExpr::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blank") << "   " << 0;
    // The second quote closes 'it', so the error lies at the stray s after it: index 13, not the
    // quote at 12.
    QTest::newRow("quote inside a value") << "(备注    = 'it's')" << 13;
    QTest::newRow("unclosed text") << "备注 = 'abc" << 5;
    QTest::newRow("operator at end") << "1 +" << 3;
    QTest::newRow("two operators") << "1 = = 2" << 4;
    QTest::newRow("two values") << "1 2" << 2;
    QTest::newRow("unknown character") << "a ? b" << 2;
    QTest::newRow("unknown function") << "foo(1)" << 0;
    QTest::newRow("too few arguments") << "mod(1)" << 0;
    QTest::newRow("too many arguments") << "getrow(1)" << 0;
    QTest::newRow("missing bracket") << "(1 + 2" << 6;
    QTest::newRow("extra bracket") << "1 + 2)" << 5;
    QTest::newRow("connector at end") << "商品名称 = '可乐' and" << 15;
    QTest::newRow("not alone") << "not" << 3;
    QTest::newRow("sum inside sum") << "sum(sum(1 for all) for all)" << 4;
    QTest::newRow("other range than all") << "sum(1 for each)" << 10;
    QTest::newRow("number out of range") << "99999999999999999999" << 0;
    QTest::newRow("full-width bracket") << "（1）" << 0;
}

// A failed parse still yields a usable object: it evaluates to null, is never met as a filter, and
// keeps the text as typed.
void TestExpr::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    const Expression e = Expression::parse(text);
    QVERIFY(!e.isValid());
    QVERIFY(!e.error().message.isEmpty());
    QCOMPARE(e.error().position, position);
    QCOMPARE(e.evaluate(Row(Table(), 0)), Value());
    QVERIFY(!e.isMet(Row(Table(), 0)));
    QCOMPARE(e.text(), text);
}

void TestExpr::unknownNameIsRefusedAtBind()
{
    const Table table;
    // Parsing needs no table, so an unknown name is not yet an error here. It shows up when bind()
    // asks the resolver, at index 11, where 不存在 starts.
    const Expression parsed = Expression::parse(QStringLiteral("数量 > 1 and 不存在 = 1"));
    QVERIFY(parsed.isValid());
    QVERIFY(!parsed.isBound());
    const Expression bound = parsed.bind(table);
    QVERIFY(!bound.isValid());
    QCOMPARE(bound.error().position, 11);
    QVERIFY(bound.error().message.contains(QStringLiteral("不存在")));
    QVERIFY(Expression::compile(QStringLiteral("数量 > 1"), table).isBound());
}

void TestExpr::filterKeepsRowsThatMeet_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("kept"); // shown rows, from 1
    QTest::newRow("role equals") << "商品名称='雪碧'" << QList<int>{2};
    QTest::newRow("number without quotes") << "数量=6" << QList<int>{3};
    QTest::newRow("or of two") << "(商品名称    = '可乐')  Or (商品名称    = '1001')" << QList<int>{1, 3};
    // Row 1 is equal, row 2 holds an empty text that differs, and row 3 is null, so its comparison
    // is null and the row is dropped.
    QTest::newRow("null remark never met") << "备注 <> '赠品一件'" << QList<int>{2};
    QTest::newRow("date range") << "string(时间,'yyyy-mm-dd')>='2011-03-01' and string(时间,'yyyy-mm-dd')<='2011-03-31'"
                                << QList<int>{1, 2};
}

// Collects the met rows in display order, so a row wrongly kept and a row wrongly dropped both
// fail the one comparison.
void TestExpr::filterKeepsRowsThatMeet()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, kept);
    const Table table;
    const Expression e = Expression::compile(filter, table);
    QVERIFY2(e.isValid(), qPrintable(e.error().message));
    QList<int> met;
    for (int i = 0; i < 3; ++i)
        if (e.isMet(Row(table, i)))
            met << i + 1;
    QCOMPARE(met, kept);
}

void TestExpr::sumFollowsShownRows()
{
    Table table;
    table.shown = {1, 2}; // the first row is held back by a filter
    const Expression e = Expression::compile(QStringLiteral("sum(compute_2 for all)"), table);
    // The rows left give 3.00 * 10.00 + 1.25 * 6.00 = 37.5. Had the hidden first row been counted,
    // the sum would be 62.5.
    QCOMPARE(e.evaluate(Row(table, 0)), decValue("37.5"));
    QVERIFY(e.isWholeAggregate());
    // Adding a column beside the sum is enough to make the expression no longer a whole aggregate.
    QVERIFY(!Expression::compile(QStringLiteral("sum(compute_2 for all) + 数量"), table).isWholeAggregate());
    // With no rows shown, a sum is 0 and not null. Position 0 has no row behind it now, so the
    // expression must not read a column outside the aggregate.
    table.shown = {};
    const Expression none = Expression::compile(QStringLiteral("sum(数量 for all)"), table);
    QCOMPARE(none.evaluate(Row(table, 0)), Value(0));
}

// Only parsing is involved, so the names need not be columns of Table. Rendering writes keywords
// and function names in lower case, evens out blanks, and writes a quote inside a text as ~'
// whichever way it was typed.
void TestExpr::renderedTextParsesToTheSameTree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rendered");
    // The second pair of brackets changes the result: 9 - (4 - 5) is 10, while 9 - 4 - 5 is 0.
    QTest::newRow("precedence kept") << "(1 + 2) * 3 - (4 - 5)" << "(1 + 2) * 3 - (4 - 5)";
    QTest::newRow("logic") << "a = 1 OR NOT b = 2 AND c LIKE 'x%'" << "a = 1 or not b = 2 and c like 'x%'";
    QTest::newRow("brackets for or inside and") << "(a = 1 or b = 2) and c = 3" << "(a = 1 or b = 2) and c = 3";
    QTest::newRow("quote in text") << "'it''s ~~'" << "'it~'s ~~'";
    QTest::newRow("aggregate") << "sum(  花销  for all )" << "sum(花销 for all)";
    QTest::newRow("functions") << "String(时间,'yyyy-mm-dd')" << "string(时间, 'yyyy-mm-dd')";
}

void TestExpr::renderedTextParsesToTheSameTree()
{
    QFETCH(QString, text);
    QFETCH(QString, rendered);
    const Expression e = Expression::parse(text);
    QVERIFY(e.isValid());
    QCOMPARE(e.toString(), rendered);
    // Parsing the rendered text and rendering it again must change nothing, which would fail if a
    // needed bracket or escape had been lost.
    QCOMPARE(Expression::parse(e.toString()).toString(), rendered);
}

// Each input nests in a different way: brackets, a long chain of additions, repeated minus signs
// and repeated `not`. All must come back as an invalid expression instead of exhausting the stack.
void TestExpr::deepNestingIsRefusedNotCrashed()
{
    const int n = 100000;
    const QString brackets = QString(n, QLatin1Char('(')) + QLatin1Char('1') + QString(n, QLatin1Char(')'));
    QVERIFY(!Expression::parse(brackets).isValid());
    // There are no brackets here, but every + takes the sum so far as its left operand, so the
    // tree is as deep as the chain is long.
    QString chain = QStringLiteral("1");
    for (int i = 0; i < n; ++i)
        chain += QLatin1String("+1");
    QVERIFY(!Expression::parse(chain).isValid());
    QVERIFY(!Expression::parse(QString(n, QLatin1Char('-')) + QLatin1Char('1')).isValid());
    QVERIFY(!Expression::parse(QString(n, QLatin1Char('n')).replace(QLatin1String("n"), QLatin1String("not ")) + QLatin1Char('1'))
                 .isValid());
    // Ordinary depths stay accepted.
    QVERIFY(Expression::parse(QString(50, QLatin1Char('(')) + QLatin1Char('1') + QString(50, QLatin1Char(')'))).isValid());
}

// Values with characters that mean something to the literal syntax, to `like`, or to the filter
// grammar. The last one looks like the end of one condition and the start of another, and must
// stay plain text.
void TestExpr::writtenValuesReadBackExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "赠品";
    QTest::newRow("empty") << "";
    QTest::newRow("single quote") << "it's";
    QTest::newRow("double quotes") << "say \"hi\"";
    QTest::newRow("tilde") << "a~b~";
    QTest::newRow("tab, newline, return") << "a\tb\nc\rd";
    QTest::newRow("wildcards and backslash") << R"(50%_a\b\%)";
    QTest::newRow("connector text and brackets") << "a) And (b  Or c";
}

// A value written as a text literal is the value the parser reads, and the
// literal reader gives it back whole; written as a like pattern it matches
// itself and nothing that only a wildcard would.
void TestExpr::writtenValuesReadBackExactly()
{
    QFETCH(QString, value);
    const QString literal = quoteText(value);
    const Row row(Table(), 0);
    QCOMPARE(Expression::parse(literal).evaluate(row), Value(value));
    const auto read = readTextLiteral(literal, 0);
    QVERIFY(read);
    QCOMPARE(read->value, value);
    // `end` is the index just past the closing quote, so for a literal standing alone it equals
    // the whole length.
    QCOMPARE(read->end, literal.size());
    const QString pattern = quoteText(escapeLike(value));
    // The value is escaped for `like` first and quoted second. Unescaped, a value ending in \%
    // would have that pair read as a literal percent, and would no longer match its own backslash.
    QCOMPARE(Expression::parse(quoteText(value) + QStringLiteral(" like ") + pattern).evaluate(row), yes());
    // One extra character must break the match, which shows that no '%' from the value still acts
    // as a wildcard.
    QCOMPARE(Expression::parse(quoteText(value + QStringLiteral("x")) + QStringLiteral(" like ") + pattern).evaluate(row),
             no());
}

void TestExpr::literalReaderStopsAtItsClosingQuote()
{
    const QString text = QStringLiteral("(备注    = 'it''s') And (x = \"a~\"b\")");
    const auto first = readTextLiteral(text, text.indexOf(QLatin1Char('\'')));
    QVERIFY(first);
    QCOMPARE(first->value, QStringLiteral("it's"));
    // `end` counts from the start of the whole text, not from the literal, so a caller can go on
    // reading from there. The doubled quote inside did not end the literal early.
    QCOMPARE(text.mid(first->end, 6), QStringLiteral(") And "));
    const auto second = readTextLiteral(text, text.indexOf(QLatin1Char('"')));
    QVERIFY(second);
    QCOMPARE(second->value, QStringLiteral("a\"b"));
    QVERIFY(!readTextLiteral(QStringLiteral("'not closed"), 0));
    // Index 8 is the length of the text, so there is no character to start from; the reader
    // returns nothing, as it does for an unclosed literal or a start that is not a quote.
    QVERIFY(!readTextLiteral(QStringLiteral("'closed'"), 1 + 7));
    QVERIFY(!readTextLiteral(QStringLiteral("no quote"), 0));
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestExpr)
#include "test_expr.moc"
