// SPDX-License-Identifier: MIT
#include "runtime/dataview/definition/Definition.h"
#include "runtime/dataview/expr/Expression.h"
#include "runtime/db/SqlDialect.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vr;

namespace {

// Checks data-driven and hand-written expectations against the definitions stored under
// ":/definitions", using Qt Test. Slots ending in _data fill a table and the slot of the same name
// runs once per row, fetching values by column name. Most tests load a definition through
// loaded(), stop if it is null, and then compare its contents; fact() turns one part of a
// definition into text so that expectations can be kept as plain rows. DefinitionResolver and
// FixedClock stand in for the running program when expressions are compiled and evaluated. Further
// tests cover rejected names and files, default values, column type parsing, and one select
// executed by the external sqlite3 program.
const QStringList kAllDefinitions = {
    "dw_employee_list", "dw_product_list", "dw_employee_search", "dw_produce_search",
    "dw_employee_manage", "dw_produce_manage",
    "dw_purchase_list", "dw_sale_list", "dw_purchase_search", "dw_purchase_manage",
    "dw_sale_search", "dw_sale_manage", "d_product_list", "d_employee_list",
    "d_cm_status_bar", "d_calendar", "dw_profit_count", "dw_stock_list",
    "d_filter", "dddw_filterlabelcol", "dddw_filtercoldata",
};

// There is no default label, so a compiler that checks enum switches can point out a ValueType
// added later. The empty string after the switch is reached only for a value outside the listed
// ones. Stated facts about argument and column types depend on these exact spellings.
QString typeName(ValueType t)
{
    switch (t) {
    case ValueType::Null: return "null";
    case ValueType::Text: return "text";
    case ValueType::Long: return "long";
    case ValueType::Decimal: return "decimal";
    case ValueType::Date: return "date";
    case ValueType::Time: return "time";
    case ValueType::DateTime: return "datetime";
    case ValueType::Boolean: return "boolean";
    }
    return {};
}

// Writes a plain property as its number alone and one with an expression as number, tilde,
// expression. The stripes text in statedFacts_data has this form: 536870912 is the value and the
// if(...) after the tilde is the expression.
QString expressible(const Expressible &e)
{
    return e.isExpression() ? QString::number(e.value) + "~" + e.expression : QString::number(e.value);
}

// Joins face, points, weight and charset with commas, in that order. Both the "font" attribute of
// an object and the "graph.font." attributes go through here, so a change of layout affects
// expectations for both.
QString fontText(const Font &f)
{
    return QString("%1,%2,%3,%4").arg(f.face).arg(f.points).arg(f.weight).arg(f.charset);
}

// A stated fact of a definition as text, addressed by "col:NAME.attr",
// "obj:NAME.attr" or "def:attr". "!" when the address names nothing.
QString fact(const Definition &d, const QString &address)
{
    // Only the first colon separates the scope, so later colons stay in the rest. Without any
    // colon, indexOf gives -1, and left(-1) and mid(0) both return the whole address, which then
    // ends in "!" as it matches no scope with a valid attribute.
    const int colon = address.indexOf(':');
    const QString scope = address.left(colon);
    QString rest = address.mid(colon + 1);
    if (scope == "def") {
        if (rest == "presentation") return presentationName(d.presentation);
        // Any source kind other than Sql reads as "external", so a further SourceKind would need
        // its own case here to be told apart.
        if (rest == "source") return d.source == SourceKind::Sql ? "sql" : "external";
        if (rest == "sql") return d.sql;
        if (rest == "args") {
            QStringList out;
            // Gives both the type as written in the definition and the ValueType it was parsed to,
            // so a stated fact covers the parser as well as the stored text.
            for (const Argument &a : d.arguments) out << a.name + " " + a.typeText + " " + typeName(a.type);
            return out.join(", ");
        }
        if (rest == "table") return d.update.table;
        if (rest == "key") return d.update.keyColumns.join(",");
        if (rest == "generated") return d.update.keyGenerated ? "yes" : "no";
        if (rest == "updatable") return d.update.updatableColumns.join(",");
        if (rest == "columns") {
            QStringList out;
            for (const Column &c : d.columns) out << c.name;
            return out.join(",");
        }
        if (rest == "timer") return QString::number(d.timerInterval);
        if (rest == "rows") return QString::number(d.rows.size());
        if (rest == "color") return expressible(d.color);
        // Counts the objects of one kind, with the kind's name taken from behind the six
        // characters of "count.". A misspelt kind matches no object and yields "0", not "!", so a
        // row that expects zero cannot reveal a typing error in its address.
        if (rest.startsWith("count.")) {
            const QString kind = rest.mid(6);
            return QString::number(std::count_if(d.objects.begin(), d.objects.end(),
                                                 [&](const Object &o) { return objectKindName(o.kind) == kind; }));
        }
        // Band attributes are compared with names built from bandName, so addresses must spell a
        // band just as that function does. A band missing from this list is answered with "!".
        for (Band b : {Band::Header, Band::Detail, Band::Summary, Band::Footer}) {
            if (rest == bandName(b) + ".height") return QString::number(d.band(b).height);
            if (rest == bandName(b) + ".color") return expressible(d.band(b).color);
        }
        return "!";
    }
    // Splits at the first dot only, which leaves dotted attributes whole: "obj:g.graph.title"
    // gives the name "g" and the attribute "graph.title". For the same reason a column or object
    // whose own name contains a dot cannot be addressed.
    const int dot = rest.indexOf('.');
    const QString name = rest.left(dot);
    const QString attr = rest.mid(dot + 1);
    if (scope == "col") {
        const Column *c = d.column(name);
        if (!c) return "!";
        if (attr == "type") return c->typeText;
        // Packs the parsed type, scale and length into one text. A char(50) column, parsed as in
        // columnTypes_data to scale 0 and length 50, reads "text/0/50".
        if (attr == "parsed") return typeName(c->type) + "/" + QString::number(c->scale) + "/" + QString::number(c->length);
        if (attr == "db") return c->dbName;
        if (attr == "tab") return QString::number(c->tabOrder);
        if (attr == "format") return c->format;
        // The marker keeps a column without an initial value apart from one whose initial value is
        // an empty string.
        if (attr == "initial") return c->initial.value_or("(none)");
        if (attr == "style") return c->edit.styleName();
        if (attr == "password") return c->edit.password ? "yes" : "no";
        if (attr == "limit") return QString::number(c->edit.limit);
        if (attr == "values") return c->edit.valuesText();
        if (attr == "dddw") return c->edit.childName + "|" + c->edit.displayColumn + "|" + c->edit.dataColumn;
        if (attr == "mask") return c->edit.mask;
        if (attr == "spin") return c->edit.spin ? "spin " + c->edit.spinRange : "no";
        if (attr == "validationMessage") return c->validationMessage;
        return "!";
    }
    if (scope == "obj") {
        const Object *o = d.object(name);
        if (!o) return "!";
        if (attr == "kind") return objectKindName(o->kind);
        if (attr == "band") return bandName(o->band);
        // The index is the object's place in the definition's object list. calendarCells relies on
        // the same order to tell what lies on top of what.
        if (attr == "index") return QString::number(d.objectIndex(name));
        if (attr == "column") return o->column;
        if (attr == "pos") return QString("%1,%2,%3,%4").arg(o->x).arg(o->y).arg(o->width).arg(o->height);
        if (attr == "line") return QString("%1,%2-%3,%4").arg(o->x1).arg(o->y1).arg(o->x2).arg(o->y2);
        // Each of the two pixel values is optional, and -1 marks the absent one. An object with
        // neither reads "-1,-1".
        if (attr == "pixels") return QString("%1,%2").arg(o->pixelX.value_or(-1)).arg(o->pixelWidth.value_or(-1));
        if (attr == "text") return o->text;
        if (attr == "tag") return o->tag;
        if (attr == "file") return o->file;
        if (attr == "expr") return o->expression;
        if (attr == "format") return o->format;
        if (attr == "visible") return expressible(o->visible);
        if (attr == "color") return expressible(o->color);
        // The transparent flag wins: when it is set, a background colour or expression that is
        // also stored does not show up in the fact.
        if (attr == "background") return o->backgroundTransparent ? "transparent" : expressible(o->background);
        if (attr == "font") return fontText(o->font);
        if (attr == "align") return alignmentName(o->alignment);
        if (attr == "border") return QString::number(static_cast<int>(o->border));
        if (attr == "pen") return QString("%1,%2").arg(o->pen.width).arg(expressible(o->pen.color));
        // Graph attributes have a second level behind "graph.", which is six characters long. An
        // object without graph settings answers "!" before the optional is dereferenced, and an
        // unknown graph attribute falls through to the "!" below this block.
        if (attr.startsWith("graph.")) {
            if (!o->graph) return "!";
            const GraphSettings &g = *o->graph;
            const QString ga = attr.mid(6);
            if (ga == "type") return QString::number(g.type);
            if (ga == "category") return g.category;
            if (ga == "values") return g.values;
            if (ga == "series") return g.series;
            if (ga == "title") return g.title;
            if (ga == "axes") return g.categoryAxisLabel + "|" + g.valuesAxisLabel + "|" + g.seriesAxisLabel;
            if (ga == "valuesFormat") return g.valuesFormat;
            if (ga.startsWith("font.")) {
                // The part after "font." is the key in the graph's font map. Using find keeps the
                // definition unchanged and lets a missing key answer "!".
                auto it = g.fonts.find(ga.mid(5));
                return it == g.fonts.end() ? "!" : fontText(it->second);
            }
            if (ga == "colors") {
                QStringList out;
                for (qint64 c : g.colors) out << QString::number(c);
                return out.join(",");
            }
        }
        return "!";
    }
    return "!";
}

// Names of a definition as its expressions see them: columns, then computed
// fields (ids = object indexes).
class DefinitionResolver : public expr::Resolver {
public:
    // Keeps a reference, not a copy, so the definition must outlive the resolver. The tests hold a
    // DefinitionPtr in the same scope for that purpose.
    explicit DefinitionResolver(const Definition &d) : m_d(d) {}
    // Searches columns first, so a column hides a computed field of the same name. Both searches
    // ignore case. The id in a binding is a position in columns or in objects, depending on its
    // kind, so the two sets of ids may overlap. Objects other than computed fields are passed
    // over, and a name found nowhere gives an empty binding.
    expr::Binding resolve(QStringView name) const override
    {
        for (size_t i = 0; i < m_d.columns.size(); ++i) {
            if (m_d.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return expr::Binding::column(int(i));
        }
        for (size_t i = 0; i < m_d.objects.size(); ++i) {
            const Object &o = m_d.objects[i];
            if (o.kind == ObjectKind::Compute && o.name.compare(name, Qt::CaseInsensitive) == 0)
                return expr::Binding::computed(int(i));
        }
        return {};
    }

private:
    const Definition &m_d;
};

// Row context with a constant time and no row data: each column id reads as the same default
// Value. Expressions that depend on the current time therefore give the same text on each run. The
// value is a member because value() returns a reference, which has to stay valid after the call.
class FixedClock : public expr::RowContext {
public:
    const Value &value(int) const override { return m_null; }
    // Month, day, hour, minute and second all have one digit, which makes padding visible:
    // clockTexts expects "3月7日" without leading zeros but "09:05:03" with them.
    QDateTime now() const override { return QDateTime(QDate(2011, 3, 7), QTime(9, 5, 3)); }

private:
    Value m_null;
};

// Prints the load error as a warning, since the QVERIFY in the calling test reports only that the
// pointer was null. The null pointer is still returned, so callers have to check it before use.
DefinitionPtr loaded(const QString &name)
{
    QString error;
    DefinitionPtr d = Definition::load(name, &error);
    if (!d)
        qWarning("%s", qPrintable(error));
    return d;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test itself but is called to fill the table for the slot it is named after, so
// the two names must be changed together.
class TestDefinition : public QObject {
    Q_OBJECT

private slots:
    void everyStoredDefinitionLoads_data();
    void everyStoredDefinitionLoads();
    void listedDefinitionsAreStored_data();
    void listedDefinitionsAreStored();
    void statedFacts_data();
    void statedFacts();
    void calendarCells();
    void statusBarLinesAndRow();
    void expressionsBind_data();
    void expressionsBind();
    void clockTexts_data();
    void clockTexts();
    void profitSelectRunsOnSqlite();
    void loadIsCached();
    void unknownNameIsAnError_data();
    void unknownNameIsAnError();
    void badFileIsAnError_data();
    void badFileIsAnError();
    void initialValues();
    void columnTypes_data();
    void columnTypes();
};

void TestDefinition::everyStoredDefinitionLoads_data()
{
    QTest::addColumn<QString>("name");
    const QStringList files = QDir(":/definitions").entryList({"*.json"}, QDir::Files);
    // An empty resource directory fails here, in the data slot, where the cause is plain.
    // Otherwise the table would have no rows for the test to fetch from.
    QVERIFY(!files.isEmpty());
    // Cutting five characters removes ".json", which the filter above guarantees: "d_filter.json"
    // becomes "d_filter". The row keeps the full file name as its label.
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << f.chopped(5);
}

void TestDefinition::everyStoredDefinitionLoads()
{
    QFETCH(QString, name);
    QString error;
    DefinitionPtr d = Definition::load(name, &error);
    QVERIFY2(d, qPrintable(error));
    // The name inside the loaded definition has to agree with the file name it was looked up by.
    QCOMPARE(d->name, name);
    QVERIFY(!d->columns.empty());
    // Every computed field and colour expression is at least written down.
    for (const Object &o : d->objects) {
        QVERIFY2(!o.name.isEmpty(), qPrintable(name));
        // A column object refers to its column by name, so this catches a reference left behind
        // after a column was renamed or removed.
        if (o.kind == ObjectKind::Column)
            QVERIFY(d->column(o.column));
    }
}

// Complements the directory scan above, which makes rows only for files that exist and so cannot
// notice one that has disappeared. A definition that is added should be entered in kAllDefinitions
// to get this protection.
void TestDefinition::listedDefinitionsAreStored_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &n : kAllDefinitions)
        QTest::newRow(qPrintable(n)) << n;
}

void TestDefinition::listedDefinitionsAreStored()
{
    QFETCH(QString, name);
    QVERIFY2(QFile::exists(":/definitions/" + name + ".json"), qPrintable(name));
}

void TestDefinition::statedFacts_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    const QString stripes = "536870912~if(mod(getrow(),2)=1, rgb(255,255,255), rgb(192,192,192))";
    // Streams definition, address and expected text in the order of the addColumn calls, because
    // Qt Test matches values to columns by position. The include below is expanded inside this
    // function body, so its text can use both this lambda and stripes.
    auto row = [](const char *name, const char *def, const char *address, const QString &expected) {
        QTest::newRow(name) << QString(def) << QString(address) << expected;
    };
#include "stated_facts.inc"
}

void TestDefinition::statedFacts()
{
    QFETCH(QString, definition);
    QFETCH(QString, address);
    QFETCH(QString, expected);
    DefinitionPtr d = loaded(definition);
    QVERIFY(d);
    QCOMPARE(fact(*d, address), expected);
}

// The 42 cells form six weeks of seven days, numbered from left to right and then downwards. For
// cell n the column is (n - 1) % 7 and the row (n - 1) / 7: cell9 has column 1 and row 1, hence x
// 229 and y 272.
void TestDefinition::calendarCells()
{
    DefinitionPtr d = loaded("d_calendar");
    QVERIFY(d);
    QCOMPARE(d->columns.size(), size_t(42));
    const int xs[] = {41, 229, 416, 603, 791, 969, 1157};
    const int ys[] = {200, 272, 344, 416, 488, 560};
    for (int n = 1; n <= 42; ++n) {
        const QString name = QString("cell%1").arg(n);
        // Columns are counted from 0 and cell names from 1, so the order of the columns is checked
        // along with their names.
        QCOMPARE(d->columns[n - 1].name, name);
        QCOMPARE(d->columns[n - 1].typeText, QString("char(2)"));
        QCOMPARE(d->columns[n - 1].tabOrder, 0);
        const Object *o = d->columnObject(name);
        QVERIFY2(o, qPrintable(name));
        QCOMPARE(o->x, xs[(n - 1) % 7]);
        QCOMPARE(o->y, ys[(n - 1) / 7]);
        QCOMPARE(o->width, 178);
        QCOMPARE(o->height, 60);
        QCOMPARE(o->font.face, QString("MS Sans Serif"));
        QCOMPARE(o->font.points, 8);
        QCOMPARE(o->alignment, Alignment::Center);
        // The first and last positions of a week have a different text colour: cell7 gives 6 and
        // cell8 gives 0, so both expect 255, while cell9 gives 1 and expects 0.
        const bool weekend = (n - 1) % 7 == 0 || (n - 1) % 7 == 6;
        QCOMPARE(o->color.value, weekend ? 255 : 0);
        // The selection frame lies beneath every cell.
        QVERIFY(d->objectIndex(name) > d->objectIndex("p_sel"));
    }
}

void TestDefinition::statusBarLinesAndRow()
{
    DefinitionPtr d = loaded("d_cm_status_bar");
    QVERIFY(d);
    int lines = 0;
    for (const Object &o : d->objects) {
        if (o.kind != ObjectKind::Line)
            continue;
        ++lines;
        QCOMPARE(o.pen.width, 5);
        QVERIFY2(o.pen.color.value == 8421504 || o.pen.color.value == 16777215, qPrintable(o.name));
    }
    QCOMPARE(lines, 19);
    // Fixes the relative order of these two lines in the object list, which a comparison of their
    // positions and pens would not notice.
    QVERIFY(d->objectIndex("l_8") > d->objectIndex("l_7"));
    QCOMPARE(d->rows.size(), size_t(1));
    for (const Value &v : d->rows[0])
        QVERIFY(v.isNull());
}

void TestDefinition::expressionsBind_data()
{
    // Calling the other data slot directly puts its rows into the table of the test now being
    // prepared, so both tests cover the same set of definitions.
    everyStoredDefinitionLoads_data();
}

// Every computed field and every colour or visibility expression parses and
// names only the definition's own columns and computed fields.
void TestDefinition::expressionsBind()
{
    QFETCH(QString, name);
    DefinitionPtr d = loaded(name);
    QVERIFY(d);
    const DefinitionResolver resolver(*d);
    // A failing QVERIFY2 leaves only the lambda, not the test. The loops below carry on, so one
    // run can report several broken expressions of the same definition. Empty text means the
    // property has no expression and is skipped.
    auto check = [&](const QString &what, const QString &text) {
        if (text.isEmpty())
            return;
        const expr::Expression e = expr::Expression::compile(text, resolver);
        QVERIFY2(e.isValid(), qPrintable(what + ": " + text + ": " + e.error().message));
    };
    for (const BandSettings &b : d->bands)
        check("band colour", b.color.expression);
    for (const Object &o : d->objects) {
        check(o.name, o.expression);
        check(o.name + ".color", o.color.expression);
        check(o.name + ".background", o.background.expression);
        check(o.name + ".visible", o.visible.expression);
    }
}

void TestDefinition::clockTexts_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("expected");
    QTest::newRow("status bar clock") << "d_cm_status_bar" << "day" << "当前时间2011年3月7日 09:05:03";
    QTest::newRow("calendar today line") << "d_calendar" << "compute_today" << "今天：2011年3月7日";
}

void TestDefinition::clockTexts()
{
    QFETCH(QString, definition);
    QFETCH(QString, object);
    QFETCH(QString, expected);
    DefinitionPtr d = loaded(definition);
    QVERIFY(d);
    const Object *o = d->object(object);
    QVERIFY(o);
    // The resolver is a temporary that ends with this statement, so it takes part in compiling
    // only. Evaluation on the last line gets its data from FixedClock.
    const expr::Expression e = expr::Expression::compile(o->expression, DefinitionResolver(*d));
    QVERIFY2(e.isValid(), qPrintable(e.error().message));
    QCOMPARE(e.evaluate(FixedClock()).displayText(), expected);
}

// The monthly profit select, as the SQLite dialect rewrites it, gives one row
// per month of the range that has sales of known products.
void TestDefinition::profitSelectRunsOnSqlite()
{
    const QString sqlite = QStandardPaths::findExecutable("sqlite3");
    // The test needs the command line program, not just a library, so a machine without it reports
    // a skip instead of a failure.
    if (sqlite.isEmpty())
        QSKIP("the sqlite3 program is not installed");
    DefinitionPtr d = loaded("dw_profit_count");
    QVERIFY(d);
    QString sql = SqlDialect::create(SqlDialect::Product::SQLite)->rewrite(d->sql);
    // "{fn" opens an ODBC function escape, which SQLite does not parse, so none may be left after
    // the rewrite.
    QVERIFY(!sql.contains("{fn"));
    // The two arguments, in their order (the CLI has no parameters).
    sql.replace(sql.indexOf('?'), 1, "'2011-01-01'");
    // The first placeholder is gone by now, so the same search finds the second one. Swapping the
    // two replacements would reverse the date range.
    sql.replace(sql.indexOf('?'), 1, "'2011-12-31'");
    // The sales rows name their product by code, such as 'A01', and that code is what links them
    // to the purchase price. The rows dated 2010-12-31 and 2012-01-01 lie one day outside the
    // range, and 'Z99' has no stock row. Leaving out 编号 lets SQLite number the rows itself.
    // Sorting by the second result column, the month, gives the output a fixed order to compare.
    const QString script =
        "create table 库存信息 (编号 integer primary key, 商品名称 char(50), 商品编码 char(50), "
        "商品数量 decimal(12,2), 商品进货价 decimal(12,2), 备注 char(50));\n"
        "create table 销售信息 (编号 integer primary key, 销售人员 char(50), 商品名称 char(50), "
        "单价 decimal(12,2), 数量 decimal(12,2), 时间 date, 备注 char(50));\n"
        "insert into 库存信息 (商品名称, 商品编码, 商品进货价) values ('笔', 'A01', 2), ('纸', 'B01', 5);\n"
        "insert into 销售信息 (商品名称, 单价, 数量, 时间) values "
        "('A01', 3, 10, '2011-03-01'), ('B01', 4, 1, '2011-03-31'), ('A01', 2.5, 2, '2011-05-15'), "
        "('A01', 9, 9, '2010-12-31'), ('A01', 9, 9, '2012-01-01'), ('Z99', 9, 9, '2011-05-01'), "
        "('A01', 3, 1, '2011-01-01'), ('A01', 3, 1, '2011-12-31');\n"
        + sql + " order by 2;\n";
    QProcess p;
    // The database lives in memory only, so each run starts empty and leaves no file behind.
    p.start(sqlite, {":memory:"});
    QVERIFY(p.waitForStarted());
    p.write(script.toUtf8());
    // Closing the input signals the end of the script. Without it sqlite3 would go on waiting for
    // more statements and waitForFinished would run into its timeout.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished());
    // Comparing the error output with an empty string, before looking at the rows, makes a failure
    // show SQLite's own message.
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    // March: 10 * (3 - 2) + 1 * (4 - 5) = 9; May: 2 * 0.5 = 1; the first and
    // last day of the year count; other years and unknown products do not.
    QStringList rows;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // The sqlite3 program separates columns with a bar by default; here the profit comes first
        // and the month second.
        const QStringList f = line.split('|');
        QCOMPARE(f.size(), 2);
        const std::optional<Decimal> profit = Decimal::parse(f[0]);
        QVERIFY2(profit, qPrintable(line));
        // Rescaling to four decimals removes differences in how the number is printed, so "9" and
        // "9.0" both become "9.0000". January and December each come from one sale at the edge of
        // the range: 1 * (3 - 2) = 1.
        rows << profit->rescaled(4).toString() + "|" + f[1];
    }
    QCOMPARE(rows, QStringList({"1.0000|1", "9.0000|3", "1.0000|5", "1.0000|12"}));
}

void TestDefinition::loadIsCached()
{
    DefinitionPtr a = loaded("dw_sale_list");
    DefinitionPtr b = loaded("dw_sale_list");
    QVERIFY(a);
    // Compares addresses, not contents. Since a is still held while b is loaded, equal addresses
    // can only mean that both calls returned the same object.
    QCOMPARE(a.get(), b.get());
}

void TestDefinition::unknownNameIsAnError_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no such definition") << "dw_nothing";
    QTest::newRow("empty name") << "";
    QTest::newRow("path outside the definitions") << "../image/logo";
    QTest::newRow("name with a slash") << "a/b";
}

void TestDefinition::unknownNameIsAnError()
{
    QFETCH(QString, name);
    QString error;
    QVERIFY(!Definition::load(name, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!Definition::load(name)); // no error text asked for: no crash either
}

// Each row pairs a faulty file with a fragment its error message must contain, mostly the
// offending key, type or place. Apart from its one fault a row is kept small and plausible, so
// that loading stops for the intended reason; a new mandatory key would have to be added to these
// texts too.
void TestDefinition::badFileIsAnError_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("not JSON") << QByteArray("{") << "not a JSON object";
    QTest::newRow("no presentation") << QByteArray(R"({"name":"x","columns":[]})") << "presentation";
    QTest::newRow("unknown key") << QByteArray(R"({"name":"x","presentation":"grid","source":"external","colour":1,"columns":[]})")
                                 << "colour";
    QTest::newRow("unknown column type")
        << QByteArray(R"({"name":"x","presentation":"grid","source":"external","columns":[{"name":"a","type":"blob"}]})")
        << "blob";
    QTest::newRow("placeholders and arguments differ")
        << QByteArray(R"({"name":"x","presentation":"grid","sql":"select a from t where a = ?","columns":[{"name":"a","type":"long"}]})")
        << "placeholders";
    QTest::newRow("column object without column")
        << QByteArray(R"({"name":"x","presentation":"grid","source":"external","columns":[{"name":"a","type":"long"}],"objects":[{"type":"column","name":"b"}]})")
        << "no column";
    // One column is declared but the stored row holds no values, and the message must name the row
    // by its index.
    QTest::newRow("stored row too short")
        << QByteArray(R"({"name":"x","presentation":"grid","source":"external","columns":[{"name":"a","type":"long"}],"rows":[[]]})")
        << "rows[0]";
    QTest::newRow("drop-down without child")
        << QByteArray(R"({"name":"x","presentation":"grid","source":"external","columns":[{"name":"a","type":"long","edit":{"style":"dddw"}}]})")
        << "drop-down";
}

void TestDefinition::badFileIsAnError()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, errorPart);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath("x.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
    // Closing writes out the buffered text, so that loadFile, which opens the file by name, sees
    // all of it.
    f.close();
    QString error;
    QVERIFY(!Definition::loadFile(f.fileName(), &error));
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    // A file that does not exist must fail as well. The error string is reused from the check
    // above, so the missing file's name can only be there if this call reported it.
    QVERIFY(!Definition::loadFile(dir.filePath("missing.json"), &error));
    QVERIFY(error.contains("missing.json"));
}

// Passes the current time in, which makes defaults that depend on it testable. The sale's 时间
// becomes the date alone, without the time of day, 单价 becomes a decimal zero with two places, and
// columns expected to have no default give null.
void TestDefinition::initialValues()
{
    const QDateTime now(QDate(2011, 3, 7), QTime(9, 5, 3));
    DefinitionPtr sale = loaded("dw_sale_manage");
    QVERIFY(sale);
    QCOMPARE(sale->column("时间")->initialValue(now), Value(QDate(2011, 3, 7)));
    QCOMPARE(sale->column("单价")->initialValue(now), Value(Decimal(0, 2)));
    QVERIFY(sale->column("备注")->initialValue(now).isNull());
    DefinitionPtr staff = loaded("dw_employee_manage");
    QVERIFY(staff);
    QCOMPARE(staff->column("权限")->initialValue(now), Value(QString("销售员")));
    QVERIFY(staff->column("姓名")->initialValue(now).isNull());
}

// The expected scale and length depend on the type: the number in char(50) is a length, the single
// number in decimal(2) is a scale, and in decimal(12,4) the second number is the scale while the
// length stays 0. Rows with ok set to false carry zeros only to fill the columns.
void TestDefinition::columnTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("length");
    QTest::newRow("char(50)") << "char(50)" << true << int(ValueType::Text) << 0 << 50;
    QTest::newRow("decimal(2)") << "decimal(2)" << true << int(ValueType::Decimal) << 2 << 0;
    QTest::newRow("decimal(12,4)") << "decimal(12,4)" << true << int(ValueType::Decimal) << 4 << 0;
    QTest::newRow("long") << "long" << true << int(ValueType::Long) << 0 << 0;
    QTest::newRow("date") << "date" << true << int(ValueType::Date) << 0 << 0;
    QTest::newRow("datetime") << "datetime" << true << int(ValueType::DateTime) << 0 << 0;
    QTest::newRow("time") << "time" << true << int(ValueType::Time) << 0 << 0;
    QTest::newRow("upper case") << "CHAR(10)" << true << int(ValueType::Text) << 0 << 10;
    QTest::newRow("unknown") << "blob" << false << 0 << 0 << 0;
    QTest::newRow("long with a size") << "long(4)" << false << 0 << 0 << 0;
    QTest::newRow("scale too large") << "decimal(19)" << false << 0 << 0 << 0;
}

void TestDefinition::columnTypes()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    ValueType t = ValueType::Null;
    // Starting from -1 shows whether the parser really set both results, because the accepted rows
    // expect 0 or more.
    int gotScale = -1, gotLength = -1;
    QCOMPARE(parseColumnType(text, t, gotScale, gotLength), ok);
    // For rejected text only the return value counts; what the output variables hold then is not
    // checked.
    if (!ok)
        return;
    QFETCH(int, type);
    QFETCH(int, scale);
    QFETCH(int, length);
    QCOMPARE(int(t), type);
    QCOMPARE(gotScale, scale);
    QCOMPARE(gotLength, length);
}

// Generates a main function with a QCoreApplication, so the tests run without a display. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDefinition)
#include "test_definition.moc"
