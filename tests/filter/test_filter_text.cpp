// SPDX-License-Identifier: MIT
// The filter text of the filter dialog without any window: condition rows
// written into a filter text and a label, and the same texts read back into
// conditions, row for row.
#include "filter/FilterText.h"

#include <QTest>

using filter::ConditionRow;
using filter::ReadCondition;

// Runs one table of grid rows through filter::buildFilter and sends the texts expected from it
// through filter::readFilter, so the expected output of the builder is also the input of the
// reader. conditionRows() fills that table for both tests; the reader's data function then appends
// texts that have no grid rows behind them. Conditions read back are flattened to strings, so a
// whole result is compared as one list. The last test checks the operator lookups and the search
// for the first connector directly. The metatype declaration lets a list of rows travel through a
// QTest data column.
Q_DECLARE_METATYPE(QList<ConditionRow>)

namespace {

// A condition row; nullptr leaves a field unset. The label is the column's
// name, as in the lists, whose header texts are their column names.
ConditionRow row(const char *col, const char *type, const char *eq, const char *shown, const char *value,
                 const char *logic, const char *format = "")
{
    // Null and "" stay different here: nullptr gives an unset optional, "" a set but empty string.
    // The format defaults to "", so a row that names no format has a set, empty one.
    const auto text = [](const char *s) { return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt; };
    // The order is that of ConditionRow's fields: column, column label, type, operator label,
    // shown value, value, connector, format. The column name goes in twice, so cases that need an
    // unset column label build their row by hand.
    return {text(col), text(col), text(type), text(eq), text(shown), text(value), text(logic), text(format)};
}

// Both connectors are five characters long, Or with two leading blanks. The read-back strings
// contain them exactly, blanks included, so trimming one in the reader would fail the comparison.
constexpr const char *And = " And ";
constexpr const char *Or = "  Or ";

// A condition as read back: "column|label|value|connector".
QString read(const ReadCondition &c)
{
    // The last condition normally has an empty connector, so its text ends in a bare "|", as in
    // "备注|大于|m|".
    return c.column + QLatin1Char('|') + c.eqLabel + QLatin1Char('|') + c.value + QLatin1Char('|') + c.logic;
}

} // namespace

// conditionRows() stands outside the private slots because QTest runs the slots there as tests;
// here it is a plain helper shared by the two data functions.
class TestFilterText : public QObject {
    Q_OBJECT
    static void conditionRows();

private slots:
    void builderWritesTheFilterAndTheLabel_data() { conditionRows(); }
    void builderWritesTheFilterAndTheLabel();
    void readerGivesTheConditionsBack_data();
    void readerGivesTheConditionsBack();
    void operatorLabelsAndTexts();
};

// Each case: the grid's rows, the filter text and label built from them (the
// refused row, when one is), and the conditions read back from that text.
void TestFilterText::conditionRows()
{
    // The values streamed into a row must follow this column order and match these types exactly.
    // That is why the refused row is written 0L and not 0: an int does not fit a column of long.
    QTest::addColumn<QList<ConditionRow>>("rows");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("label");
    // Row number counted from 1, with 0 for no refusal.
    QTest::addColumn<long>("refused");
    QTest::addColumn<QStringList>("readBack");

    // The first row shows 可乐 but holds 1001: the label takes the shown text, the filter takes the
    // value, and reading back therefore gives 1001. The date column is compared as text, wrapped
    // in String() with its own format.
    QTest::newRow("worked example: product code and date")
        << QList<ConditionRow>{row("商品名称", "char(50)", "等于", "可乐", "1001", And),
                               row("时间", "date", "大于等于", "2011-03-01", "2011-03-01", nullptr, "yyyy-mm-dd")}
        << "(商品名称    = '1001') And (String(时间,'yyyy-mm-dd')   >= '2011-03-01')"
        << "商品名称 等于 可乐 且 时间 大于等于 2011-03-01" << 0L
        << QStringList{"商品名称|等于|1001| And ", "时间|大于等于|2011-03-01|"};
    QTest::newRow("mixed connectors, no further brackets")
        << QList<ConditionRow>{row("备注", "char(50)", "等于", "a", "a", And), row("备注", "char(50)", "不等于", "b", "b", Or),
                               row("备注", "char(50)", "小于", "c", "c", nullptr)}
        << "(备注    = 'a') And (备注   <> 'b')  Or (备注    < 'c')" << "备注 等于 a 且 备注 不等于 b 或 备注 小于 c" << 0L
        << QStringList{"备注|等于|a| And ", "备注|不等于|b|  Or ", "备注|小于|c|"};
    // The second row has an operator but no column, so it does not count. That makes the first row
    // the last one, and its Or has nothing left to join.
    QTest::newRow("the last row's connector is dropped")
        << QList<ConditionRow>{row("备注", "char(50)", "大于", "m", "m", Or), row(nullptr, nullptr, "等于", nullptr, nullptr, nullptr)}
        << "(备注    > 'm')" << "备注 大于 m" << 0L << QStringList{"备注|大于|m|"};
    // The middle row has a column and a value but no connector, and it is not the last. It
    // vanishes from filter and label alike, and the And of the first row now joins the third.
    QTest::newRow("a row without connector before the last is left out")
        << QList<ConditionRow>{row("备注", "char(50)", "大于等于", "a", "a", And),
                               row("备注", "char(50)", "等于", "b", "b", nullptr),
                               row("备注", "char(50)", "小于等于", "c", "c", nullptr)}
        << "(备注   >= 'a') And (备注   <= 'c')" << "备注 大于等于 a 且 备注 小于等于 c" << 0L
        << QStringList{"备注|大于等于|a| And ", "备注|小于等于|c|"};
    // An unset column and an empty one are treated alike, even where the row has an operator, a
    // value and a connector.
    QTest::newRow("rows without a column give no filter")
        << QList<ConditionRow>{row(nullptr, nullptr, "等于", "a", "a", And), row("", nullptr, "等于", nullptr, nullptr, nullptr)}
        << "" << "" << 0L << QStringList{};
    QTest::newRow("no rows give no filter") << QList<ConditionRow>{} << "" << "" << 0L << QStringList{};

    // The like codes: the wildcards are the operator's; a typed % or _ is
    // written after a backslash and matches only itself.
    QTest::newRow("左匹配")
        << QList<ConditionRow>{row("备注", "char(50)", "左匹配", "赠品", "赠品", nullptr)} << "(备注 Like '赠品%')"
        << "备注 左匹配 赠品" << 0L << QStringList{"备注|左匹配|赠品|"};
    QTest::newRow("右匹配")
        << QList<ConditionRow>{row("备注", "char(50)", "右匹配", "一件", "一件", nullptr)} << "(备注 Like '%一件')"
        << "备注 右匹配 一件" << 0L << QStringList{"备注|右匹配|一件|"};
    QTest::newRow("包含, Chinese value")
        << QList<ConditionRow>{row("备注", "char(50)", "包含", "赠品", "赠品", nullptr)} << "(备注 Like '%赠品%')"
        << "备注 包含 赠品" << 0L << QStringList{"备注|包含|赠品|"};
    // In '%\%a%' the outer two percents come from the operator and the one after the backslash is
    // the typed one. Reading back strips the outer pair and the escape, which leaves %a.
    QTest::newRow("包含 a typed percent")
        << QList<ConditionRow>{row("备注", "char(50)", "包含", "%a", "%a", nullptr)} << R"((备注 Like '%\%a%'))"
        << "备注 包含 %a" << 0L << QStringList{"备注|包含|%a|"};
    QTest::newRow("左匹配 a typed underscore and backslash")
        << QList<ConditionRow>{row("备注", "char(50)", "左匹配", R"(a_b\)", R"(a_b\)", nullptr)} << R"((备注 Like 'a\_b\\%'))"
        << R"(备注 左匹配 a_b\)" << 0L << QStringList{R"(备注|左匹配|a_b\|)"};
    // The pattern ends in a percent, but an escaped one. A reader that looked only at the last
    // character would take this for 包含.
    QTest::newRow("右匹配 a value ending with a percent")
        << QList<ConditionRow>{row("备注", "char(50)", "右匹配", "50%", "50%", nullptr)} << R"((备注 Like '%50\%'))"
        << "备注 右匹配 50%" << 0L << QStringList{"备注|右匹配|50%|"};
    // Escaping with a backslash belongs to like patterns; in a plain comparison the percent goes
    // into the literal unchanged.
    QTest::newRow("等于 a value with a percent stays 等于")
        << QList<ConditionRow>{row("备注", "char(50)", "等于", "abc%", "abc%", nullptr)} << "(备注    = 'abc%')"
        << "备注 等于 abc%" << 0L << QStringList{"备注|等于|abc%|"};

    // Quotes, connector texts and brackets inside a value.
    QTest::newRow("a value with a quote")
        << QList<ConditionRow>{row("备注", "char(50)", "等于", "it's", "it's", nullptr)} << "(备注    = 'it~'s')"
        << "备注 等于 it's" << 0L << QStringList{"备注|等于|it's|"};
    // The And inside the first literal must not split the condition, nor its bracket close it. In
    // the second value the quote and the tilde each get a tilde in front, so "~ is written ~"~~
    // between the wildcards.
    QTest::newRow("a value holding a connector and brackets")
        << QList<ConditionRow>{row("备注", "char(50)", "等于", "x) And (y", "x) And (y", Or),
                               row("备注", "char(50)", "包含", "\"~", "\"~", nullptr)}
        << "(备注    = 'x) And (y')  Or (备注 Like '%~\"~~%')" << "备注 等于 x) And (y 或 备注 包含 \"~" << 0L
        << QStringList{"备注|等于|x) And (y|  Or ", "备注|包含|\"~|"};
    QTest::newRow("Chinese names and values throughout")
        << QList<ConditionRow>{row("销售人员", "char(50)", "等于", "张三", "E001", Or),
                               row("备注", "char(50)", "不等于", "赠品（大）", "赠品（大）", And),
                               row("商品名称", "char(50)", "等于", "可乐", "可乐（罐）", nullptr)}
        << "(销售人员    = 'E001')  Or (备注   <> '赠品（大）') And (商品名称    = '可乐（罐）')"
        << "销售人员 等于 张三 或 备注 不等于 赠品（大） 且 商品名称 等于 可乐" << 0L
        << QStringList{"销售人员|等于|E001|  Or ", "备注|不等于|赠品（大）| And ", "商品名称|等于|可乐（罐）|"};

    // Forms by type and format.
    QTest::newRow("date without a format: its yyyy-mm-dd text")
        << QList<ConditionRow>{row("时间", "datetime", "小于", "2011-03-05", "2011-03-05", nullptr)}
        << "(String(时间,'yyyy-mm-dd')    < '2011-03-05')" << "时间 小于 2011-03-05" << 0L
        << QStringList{"时间|小于|2011-03-05|"};
    QTest::newRow("char column with a format")
        << QList<ConditionRow>{row("编码", "char(10)", "等于", "A-1", "A-1", nullptr, "@@-@")}
        << "(String(编码,'@@-@')    = 'A-1')" << "编码 等于 A-1" << 0L << QStringList{"编码|等于|A-1|"};
    // The format name is matched without regard to case. Such a number is written without quotes
    // and its column without String().
    QTest::newRow("number under [General]: bare and compared as a number")
        << QList<ConditionRow>{row("数量", "decimal(2)", "大于", "5", "5", And, "[General]"),
                               row("编号", "long", "不等于", "17", "17", nullptr, "[GENERAL]")}
        << "(数量    > 5) And (编号   <> 17)" << "数量 大于 5 且 编号 不等于 17" << 0L
        << QStringList{"数量|大于|5| And ", "编号|不等于|17|"};
    QTest::newRow("number without a format, negative with places")
        << QList<ConditionRow>{row("单价", "decimal(2)", "小于等于", "-2.50", "-2.50", nullptr)} << "(单价   <= -2.50)"
        << "单价 小于等于 -2.50" << 0L << QStringList{"单价|小于等于|-2.50|"};
    // The filter gets the number normalised to 5, while the label keeps the shown text with its
    // blanks, hence the two blanks before +5. Reading back gives 5, not what was typed.
    QTest::newRow("number written as the program writes it")
        << QList<ConditionRow>{row("数量", "decimal(2)", "等于", " +5 ", " +5 ", nullptr, "[General]")} << "(数量    = 5)"
        << "数量 等于  +5 " << 0L << QStringList{"数量|等于|5|"};
    // Any text format other than [General] turns the comparison into one between strings, so the
    // value is quoted and keeps its two places.
    QTest::newRow("number with another format: compared as its text")
        << QList<ConditionRow>{row("数量", "decimal(2)", "大于", "5.00", "5.00", nullptr, "0.00")}
        << "(String(数量,'0.00')    > '5.00')" << "数量 大于 5.00" << 0L << QStringList{"数量|大于|5.00|"};
    QTest::newRow("number matched with like: as its general text")
        << QList<ConditionRow>{row("数量", "decimal(2)", "包含", "5", "5", nullptr, "[General]")}
        << "(String(数量,'[General]') Like '%5%')" << "数量 包含 5" << 0L << QStringList{"数量|包含|5|"};

    QTest::newRow("date with a format matched with like: as its text in that format")
        << QList<ConditionRow>{row("时间", "date", "包含", "3月", "3月", nullptr, "yyyy年mm月")}
        << "(String(时间,'yyyy年mm月') Like '%3月%')" << "时间 包含 3月" << 0L << QStringList{"时间|包含|3月|"};

    // The label is empty when a piece of it is unset; the filter is not.
    QTest::newRow("label of a row without a column label")
        << QList<ConditionRow>{{QStringLiteral("备注"), std::nullopt, QStringLiteral("char(50)"), QStringLiteral("等于"),
                                QStringLiteral("a"), QStringLiteral("a"), std::nullopt, QString()}}
        << "(备注    = 'a')" << "" << 0L << QStringList{"备注|等于|a|"};
    // One unset piece empties the whole label, not just the part of its own row; the filter still
    // has both conditions.
    QTest::newRow("label of rows, one without a column label")
        << QList<ConditionRow>{{QStringLiteral("备注"), std::nullopt, QStringLiteral("char(50)"), QStringLiteral("等于"),
                                QStringLiteral("a"), QStringLiteral("a"), QString::fromUtf8(And), QString()},
                               row("备注", "char(50)", "等于", "b", "b", nullptr)}
        << "(备注    = 'a') And (备注    = 'b')" << "" << 0L << QStringList{"备注|等于|a| And ", "备注|等于|b|"};
    QTest::newRow("label of rows, one without a shown value")
        << QList<ConditionRow>{row("备注", "char(50)", "等于", "a", "a", And),
                               {QStringLiteral("备注"), QStringLiteral("备注"), QStringLiteral("char(50)"),
                                QStringLiteral("等于"), std::nullopt, QStringLiteral("b"), std::nullopt, QString()}}
        << "(备注    = 'a') And (备注    = 'b')" << "" << 0L << QStringList{"备注|等于|a| And ", "备注|等于|b|"};

    // Refused rows: nothing is built.
    QTest::newRow("refused: a counted row without a value")
        << QList<ConditionRow>{row("备注", "char(50)", "等于", "a", "a", And), row("备注", "char(50)", "等于", nullptr, nullptr, nullptr)}
        << "" << "" << 2L << QStringList{};
    // A set but empty value is refused like an unset one, so 包含 never becomes a bare '%%'.
    QTest::newRow("refused: an empty value")
        << QList<ConditionRow>{row("备注", "char(50)", "包含", "", "", nullptr)} << "" << "" << 1L << QStringList{};
    // A number goes into the filter without quotes, so the value has to be a number as a whole.
    // Written as it stands, this one would close the bracket and add a condition of its own.
    QTest::newRow("refused: not a number for a number compared as a number")
        << QList<ConditionRow>{row("数量", "decimal(2)", "大于", "5) or (1=1", "5) or (1=1", nullptr, "[General]")} << ""
        << "" << 1L << QStringList{};
    QTest::newRow("refused: no operator")
        << QList<ConditionRow>{row("备注", "char(50)", nullptr, "a", "a", nullptr)} << "" << "" << 1L << QStringList{};
    // The first row has no value either, but it also has no connector and is not the last, so it
    // is dropped before its value matters. In the refused case above, the row without a value is
    // the last one and therefore counts.
    QTest::newRow("a row left out is not refused")
        << QList<ConditionRow>{row("备注", "char(50)", "等于", nullptr, nullptr, nullptr), row("备注", "char(50)", "等于", "a", "a", nullptr)}
        << "(备注    = 'a')" << "备注 等于 a" << 0L << QStringList{"备注|等于|a|"};
}

void TestFilterText::builderWritesTheFilterAndTheLabel()
{
    QFETCH(QList<ConditionRow>, rows);
    QFETCH(QString, filter);
    QFETCH(QString, label);
    QFETCH(long, refused);
    const filter::BuiltFilter built = filter::buildFilter(rows);
    // QCOMPARE takes a null and an empty QString as equal, so the refused cases check for no text,
    // not for which of the two it is.
    QCOMPARE(built.filter, filter);
    QCOMPARE(built.label, label);
    QCOMPARE(built.refusedRow, refused);
}

// The texts the builder wrote, row for row, and texts it cannot have
// written: the reader keeps the conditions before the first it cannot take
// apart.
void TestFilterText::readerGivesTheConditionsBack_data()
{
    // The refused cases come along too: their filter is empty and must read back as no conditions.
    conditionRows();
    const auto text = [](const char *name, const char *filter, const QStringList &readBack) {
        // The reader's test fetches just the filter and the conditions, but a data row has to fill
        // every column, so the rows, the label and the refused number are fillers.
        QTest::newRow(name) << QList<ConditionRow>{} << QString::fromUtf8(filter) << QString() << 0L << readBack;
    };
    text("a matching condition", "(备注 Like '%赠品%')", {"备注|包含|赠品|"});
    // Reading stops at the unknown operator and does not resume at the valid third condition. The
    // first one keeps its connector although nothing follows it in the result.
    text("an operator that is none of the seven", "(备注    = 'a') And (备注 == 'b') And (备注    = 'c')",
         {"备注|等于|a| And "});
    text("a value that is no closed literal", "(备注    = 'a)", {});
    text("a quote the builder would have escaped", "(备注    = 'it's')", {});
    // With the outer wildcards taken off, %a is left, and its unescaped percent cannot come from a
    // typed value.
    text("a wildcard inside the pattern", "(备注 Like '%%a%')", {});
    text("like without a wildcard", "(备注 Like 'a')", {});
    text("no brackets", "备注 = 'a'", {});
    text("a connector at the very end", "(备注    = 'a') And ", {"备注|等于|a| And "});
    // The column side ends at the ")" that closes "String(", outside its
    // format's literal: a blank or a bracket in the format is the format's.
    text("a blank in the format", "(String(时间,'yyyy-mm-dd hh:mm')   >= '2011-03-01 10:00')",
         {"时间|大于等于|2011-03-01 10:00|"});
    text("a bracket in the format", "(String(数量,'0.00)')    = '5.00)')", {"数量|等于|5.00)|"});
    text("a bracket in a format in double quotes", "(String(数量,\"0.00)\")    = '5.00)')", {"数量|等于|5.00)|"});
    // Like patterns: a backslash escapes only '%', '_' and itself.
    text("a backslash before an ordinary character stays", "(备注 Like '%a\\b%')", {"备注|包含|a\\b|"});
    // There is a wildcard in front but none behind, so this is 右匹配, and the lone backslash belongs
    // to the value.
    text("a backslash at the pattern's end stays", "(备注 Like '%a\\')", {"备注|右匹配|a\\|"});
    text("like with an empty pattern", "(备注 Like '')", {});
    text("an unescaped underscore in a pattern", "(备注 Like '%a_b%')", {});
    text("a one-letter column", "(a    = 'x')", {"a|等于|x|"});
    text("a value in double quotes holding a connector", "(备注    = \"a And b\")", {"备注|等于|a And b|"});
    // Each condition in its brackets: reading stops at one that lacks one.
    text("a first condition without its opening bracket", "备注    = 'a') And (备注    = 'b')", {});
    // The numbers are bare in these bracket cases, so no literal is left open and the missing
    // bracket alone stops the reading.
    text("a first condition without its closing bracket", "(编号    = 1 And (编号    = 2)", {});
    text("a last condition without its opening bracket", "(备注    = 'a') And 备注    = 'b')", {"备注|等于|a| And "});
    text("a last condition without its closing bracket", "(编号    = 1) And (编号    = 5", {"编号|等于|1| And "});
    // The operator ends before the connector: its blank is not the operator's.
    text("a condition without a value before a connector", "(编号   >= 1) And (编号    <) And (编号    < 2)",
         {"编号|大于等于|1| And "});
}

void TestFilterText::readerGivesTheConditionsBack()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, readBack);
    QStringList seen;
    // Each condition is flattened in order, so a missing, extra or misplaced one fails the
    // comparison as much as a wrong field does.
    for (const ReadCondition &c : filter::readFilter(filter))
        seen << read(c);
    QCOMPARE(seen, readBack);
}

void TestFilterText::operatorLabelsAndTexts()
{
    // The two lists are paired by index and must keep the same order and length.
    const QStringList labels{"等于", "大于", "大于等于", "小于", "小于等于", "不等于", "左匹配", "右匹配", "包含"};
    const QStringList texts{"    = ", "    > ", "   >= ", "    < ", "   <= ", "   <> ", " LLike ", " RLike ", " LRLike "};
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(filter::of_eqdata(labels.at(i)), texts.at(i));
        // Blanks around a label are ignored. The opposite lookup is strict: below, "=" without its
        // padding finds no label.
        QCOMPARE(filter::of_eqdata(QLatin1Char(' ') + labels.at(i) + QLatin1Char(' ')), texts.at(i));
        QCOMPARE(filter::of_eqlabel(texts.at(i)), labels.at(i));
    }
    // Plain Like does not say which of the three like operators is meant; that depends on where
    // the wildcards stand, so there is no label for it.
    QCOMPARE(filter::of_eqlabel(QStringLiteral(" Like ")), QString());
    QCOMPARE(filter::of_eqlabel(QStringLiteral("=")), QString());
    QCOMPARE(filter::of_eqdata(QStringLiteral("相等")), QString());
    // Positions count characters; every piece searched for is one byte in
    // the system's code page, so the cuts are the same as counted in bytes.
    QCOMPARE(filter::of_getandorfirstpos(u"(商品名称    = '1001') And (x)"), 19);
    // The result is the position, counted from 1, of the connector's first blank. Here the bracket
    // closes at 19 and the two blanks of Or start at 20; the And at 12 lies inside the literal and
    // is passed over.
    QCOMPARE(filter::of_getandorfirstpos(u"(备注    = 'a And b')  Or (x)"), 20);
    QCOMPARE(filter::of_getandorfirstpos(u"(备注    = 'a')"), 0);
    // A connector at the very start gives 1, which keeps it apart from 0 for none found.
    QCOMPARE(filter::of_getandorfirstpos(u" And (x)"), 1);
    QCOMPARE(filter::of_getandorfirstpos(u"'a And b' And x"), 10);
    // Inside a literal that is never closed: no connector.
    QCOMPARE(filter::of_getandorfirstpos(u"(备注    = 'a And b"), 0);
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFilterText)
#include "test_filter_text.moc"
