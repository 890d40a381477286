// SPDX-License-Identifier: MIT
#include "runtime/dataview/definition/Definition.h"
#include "runtime/dataview/expr/Expression.h"
#include "runtime/db/SqlDialect.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace vr;

namespace {

// Checks stored view definitions against facts written down here as tables, and checks that the
// loader and the column type parser refuse bad input. Most tests come as a pair: a _data slot
// fills a table, then the slot of the same name fetches one row, loads the definition it names
// through loaded() and compares. The helpers at the top turn parts of a definition into text, so
// that one string column can state facts of very different kinds. DefinitionResolver and
// FixedClock let the stored expressions be compiled and evaluated without data rows and at a fixed
// moment. Tests share no state of their own, but repeated loads of a name give the same cached
// object, so a definition must be treated as read-only.
const QStringList kAllDefinitions = {
    "dw_employee_list", "dw_product_list", "dw_employee_search", "dw_produce_search",
    "dw_employee_manage", "dw_produce_manage",
    "dw_purchase_list", "dw_sale_list", "dw_purchase_search", "dw_purchase_manage",
    "dw_sale_search", "dw_sale_manage", "d_product_list", "d_employee_list",
    "d_cm_status_bar", "d_calendar", "dw_profit_count", "dw_stock_list",
    "d_filter", "dddw_filterlabelcol", "dddw_filtercoldata",
};

// There is no default case, so a compiler with switch warnings on can point here when ValueType
// gains a value. Until a case is added, such a value reads as an empty string, which shows up as a
// mismatch in a compared fact.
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

// A property that may be computed reads as its plain value, followed by a tilde and the expression
// when there is one. So 255 alone stays "255", while the row stripes read
// "536870912~if(mod(getrow(),2)=1, ...)".
QString expressible(const Expressible &e)
{
    return e.isExpression() ? QString::number(e.value) + "~" + e.expression : QString::number(e.value);
}

// The order is face, points, weight, charset, and expected strings such as "宋体,10,400,134" depend
// on it.
QString fontText(const Font &f)
{
    return QString("%1,%2,%3,%4").arg(f.face).arg(f.points).arg(f.weight).arg(f.charset);
}

// A stated fact of a definition as text, addressed by "col:NAME.attr",
// "obj:NAME.attr" or "def:attr". "!" when the address names nothing.
QString fact(const Definition &d, const QString &address)
{
    // The address is cut at the first colon only, so later colons stay in the rest. For
    // "col:编号.type" the scope is "col" and the rest "编号.type". Without a colon the whole text
    // becomes the scope, matches none of the three and ends in "!".
    const int colon = address.indexOf(':');
    const QString scope = address.left(colon);
    QString rest = address.mid(colon + 1);
    if (scope == "def") {
        if (rest == "presentation") return presentationName(d.presentation);
        if (rest == "source") return d.source == SourceKind::Sql ? "sql" : "external";
        if (rest == "sql") return d.sql;
        // Arguments keep their stored order, since they are bound to the placeholders by position.
        // Each one reads as name, type as written and type as parsed, so a type that is parsed
        // wrongly shows beside its source text.
        if (rest == "args") {
            QStringList out;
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
        // The text after "count." is compared with the kind names, so "count.line" gives the
        // number of line objects. A kind name that matches nothing gives "0" and not "!", so a
        // misspelt one looks like a true count of zero.
        if (rest.startsWith("count.")) {
            const QString kind = rest.mid(6);
            return QString::number(std::count_if(d.objects.begin(), d.objects.end(),
                                                 [&](const Object &o) { return objectKindName(o.kind) == kind; }));
        }
        // Band facts are tried last, as "detail.height" or "detail.color" with the band's own name
        // in front. Only when none of the four bands matches is the address taken as unknown.
        for (Band b : {Band::Header, Band::Detail, Band::Summary, Band::Footer}) {
            if (rest == bandName(b) + ".height") return QString::number(d.band(b).height);
            if (rest == bandName(b) + ".color") return expressible(d.band(b).color);
        }
        return "!";
    }
    // The split is at the first dot, so an attribute may hold dots itself:
    // "obj:NAME.graph.font.title" gives the name NAME and the attribute "graph.font.title". A name
    // with a dot in it could not be addressed this way.
    const int dot = rest.indexOf('.');
    const QString name = rest.left(dot);
    const QString attr = rest.mid(dot + 1);
    if (scope == "col") {
        const Column *c = d.column(name);
        if (!c) return "!";
        if (attr == "type") return c->typeText;
        // Type, scale and length are joined by slashes, so a decimal with scale 2 and length 0
        // reads "decimal/2/0".
        if (attr == "parsed") return typeName(c->type) + "/" + QString::number(c->scale) + "/" + QString::number(c->length);
        if (attr == "db") return c->dbName;
        if (attr == "tab") return QString::number(c->tabOrder);
        if (attr == "format") return c->format;
        // An absent initial value reads as "(none)", which keeps it apart from one that is present
        // but empty.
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
        if (attr == "index") return QString::number(d.objectIndex(name));
        if (attr == "column") return o->column;
        if (attr == "pos") return QString("%1,%2,%3,%4").arg(o->x).arg(o->y).arg(o->width).arg(o->height);
        if (attr == "line") return QString("%1,%2-%3,%4").arg(o->x1).arg(o->y1).arg(o->x2).arg(o->y2);
        // Pixel values are optional, and -1 stands for an absent one. An object with neither reads
        // "-1,-1".
        if (attr == "pixels") return QString("%1,%2").arg(o->pixelX.value_or(-1)).arg(o->pixelWidth.value_or(-1));
        if (attr == "text") return o->text;
        if (attr == "tag") return o->tag;
        if (attr == "file") return o->file;
        if (attr == "expr") return o->expression;
        if (attr == "format") return o->format;
        if (attr == "visible") return expressible(o->visible);
        if (attr == "color") return expressible(o->color);
        // Transparency wins over the stored colour. A fact about the background colour can
        // therefore only be stated for an object that is not transparent.
        if (attr == "background") return o->backgroundTransparent ? "transparent" : expressible(o->background);
        if (attr == "font") return fontText(o->font);
        if (attr == "align") return alignmentName(o->alignment);
        if (attr == "border") return QString::number(static_cast<int>(o->border));
        if (attr == "pen") return QString("%1,%2").arg(o->pen.width).arg(expressible(o->pen.color));
        // Graph facts take a second level of names: "graph.font.title" loses its first 6
        // characters here and then the 5 of "font.", which leaves "title" as the key into the font
        // map. An object without graph settings, or a font key that is not in the map, gives "!".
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
    // Only a reference is kept, so the definition must outlive the resolver. The callers meet this
    // by holding the DefinitionPtr in the same scope.
    explicit DefinitionResolver(const Definition &d) : m_d(d) {}
    expr::Binding resolve(QStringView name) const override
    {
        // Columns are searched first, so a column hides a computed field of the same name. Names
        // match without regard to case, and the binding carries the index into the columns.
        for (size_t i = 0; i < m_d.columns.size(); ++i) {
            if (m_d.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return expr::Binding::column(int(i));
        }
        // Only computed fields count here, yet the id is the index among all objects. A text
        // object standing before a computed field therefore shifts its id by one.
        for (size_t i = 0; i < m_d.objects.size(); ++i) {
            const Object &o = m_d.objects[i];
            if (o.kind == ObjectKind::Compute && o.name.compare(name, Qt::CaseInsensitive) == 0)
                return expr::Binding::computed(int(i));
        }
        // An empty binding tells the expression compiler that the name is unknown. expressionsBind
        // relies on this to catch a stored expression that names something outside its definition.
        return {};
    }

private:
    const Definition &m_d;
};

// A row context without a row: each column reads as null, so only expressions that do not depend
// on data give a useful result. The fixed moment has a one-digit month, day, hour, minute and
// second, which makes the padding of a date format visible in the expected text.
class FixedClock : public expr::RowContext {
public:
    const Value &value(int) const override { return m_null; }
    QDateTime now() const override { return QDateTime(QDate(2011, 3, 7), QTime(9, 5, 3)); }

private:
    Value m_null;
};

// Returns null on failure and writes the loader's message to the test log. QVERIFY cannot be used
// in here, because on failure it returns without a value, so each caller must check the pointer
// before using it.
DefinitionPtr loaded(const QString &name)
{
    QString error;
    DefinitionPtr d = Definition::load(name, &error);
    if (!d)
        qWarning("%s", qPrintable(error));
    return d;
}

} // namespace

// Qt Test finds the tests through the meta object, as private slots, and calls a slot NAME_data
// before NAME to fill its table. A data slot must keep exactly that name, or the test runs without
// its rows.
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
    void gridColumns_data();
    void gridColumns();
    void gridOrder_data();
    void gridOrder();
    void cardFields_data();
    void cardFields();
    void cardReadingOrder_data();
    void cardReadingOrder();
    void statusBarLineTable_data();
    void statusBarLineTable();
    void statusBarPanels_data();
    void statusBarPanels();
    void calendarPaintingOrder();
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
    // With no files found the table would stay empty and nothing would be loaded, so an empty
    // resource directory has to fail here. The chopped 5 characters are ".json", which turns
    // "d_calendar.json" into the name "d_calendar".
    QVERIFY(!files.isEmpty());
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << f.chopped(5);
}

// The name inside a definition must equal the name it was loaded by, and there must be at least
// one column. The other tests look objects up by name, so an object without a name is refused as
// well.
void TestDefinition::everyStoredDefinitionLoads()
{
    QFETCH(QString, name);
    QString error;
    DefinitionPtr d = Definition::load(name, &error);
    QVERIFY2(d, qPrintable(error));
    QCOMPARE(d->name, name);
    QVERIFY(!d->columns.empty());
    // Every computed field and colour expression is at least written down.
    for (const Object &o : d->objects) {
        QVERIFY2(!o.name.isEmpty(), qPrintable(name));
        // An object of kind Column shows a column of the same definition. Other tests dereference
        // that lookup without a check of their own, so a dangling reference should fail here.
        if (o.kind == ObjectKind::Column)
            QVERIFY(d->column(o.column));
    }
}

// The directory listing used by everyStoredDefinitionLoads cannot notice a file that is gone. This
// test goes the other way, from the expected names to the files. A new definition has to be added
// to kAllDefinitions by hand to be covered by it.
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
    // The stripe background as expressible() prints it, with the plain value before the tilde and
    // the expression after it. The expression makes odd rows white and even rows grey: row 1 gives
    // mod 1 and so rgb(255,255,255), row 2 gives mod 0 and so rgb(192,192,192). Spaces count,
    // because the comparison is by exact text.
    const QString stripes = "536870912~if(mod(getrow(),2)=1, rgb(255,255,255), rgb(192,192,192))";
    // The text included below is compiled as part of this function body, so row and stripes have
    // to be declared before it and are visible to it. Each call gives a row name, a definition, an
    // address for fact() and the text expected from it.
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

// The month grid is 6 weeks of 7 days, numbered from 1 row by row. Cell 10 has index 9, so its x
// is xs[9 % 7] = xs[2] = 416 and its y is ys[9 / 7] = ys[1] = 272.
void TestDefinition::calendarCells()
{
    DefinitionPtr d = loaded("d_calendar");
    QVERIFY(d);
    // The exact count also guards the loop below, which indexes the columns directly up to 41. A
    // failed comparison leaves the function before any access out of range.
    QCOMPARE(d->columns.size(), size_t(42));
    // The left edges are listed, not computed, because their steps are uneven: 188, 187, 187, 188,
    // 178, 188. The rows are an even 72 apart and the cells 60 high, which leaves a gap of 12.
    const int xs[] = {41, 229, 416, 603, 791, 969, 1157};
    const int ys[] = {200, 272, 344, 416, 488, 560};
    for (int n = 1; n <= 42; ++n) {
        const QString name = QString("cell%1").arg(n);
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
        // The first and the last column are the weekend: cells 1, 8, 15 and so on, and cells 7,
        // 14, 21 and so on. They carry another colour value than the five days between them.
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
        // Only the two edge colours are allowed here, the grey and the white that
        // statusBarLineTable_data names. Which line has which of them is checked there, line by
        // line.
        QVERIFY2(o.pen.color.value == 8421504 || o.pen.color.value == 16777215, qPrintable(o.name));
    }
    QCOMPARE(lines, 19);
    // Both lines stand at x 2839, the white l_7 from 4 to 72 and the grey l_8 from 0 to 68.
    // Objects are painted in index order, so the later l_8 covers the shared stretch from 4 to 68.
    // Swapping them would change the visible colour of that edge.
    QVERIFY(d->objectIndex("l_8") > d->objectIndex("l_7"));
    // The bar shows one stored row of nulls. The size is checked first, because the loop below
    // reads rows[0].
    QCOMPARE(d->rows.size(), size_t(1));
    for (const Value &v : d->rows[0])
        QVERIFY(v.isNull());
}

// One grid column as its header text and its content object state it:
// header text, width in layout units (and pixels where the grid keeps them),
// content alignment, tab order, display format, and whether it shows.
void TestDefinition::gridColumns_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixelWidth"); // -1: the grid keeps no pixels
    QTest::addColumn<QString>("alignment");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("visible");
    // The parameters follow the order of the columns declared above, and a row must supply them in
    // that order with matching types. Visibility is passed as 0 or 1 and compared as a number
    // later.
    auto row = [](const char *name, const char *def, const char *header, const char *text, const char *content,
                  int width, int pixels, const char *align, int tab, const char *format, int visible) {
        QTest::newRow(name) << QString(def) << QString(header) << QString(text) << QString(content) << width
                            << pixels << QString(align) << tab << QString(format) << visible;
    };
    // Formats are compared with case, and the definitions hold three spellings. In the rows below,
    // row number fields use the upper case one, numeric columns the capitalised one and text
    // columns the lower case one, so they must not be merged into one constant.
    const char *general = "[general]";
    const char *General = "[General]";
    const char *GENERAL = "[GENERAL]";
    // For a computed grid column both the header and the content have numbered names, such as t_1
    // over compute_1. Database columns use the column name and the same name with "_t". Computed
    // columns state tab order 0, since they cannot be edited.
    row("staff list 行号", "dw_employee_list", "t_1", "行号", "compute_1", 251, 55, "left", 0, GENERAL, 1);
    row("staff list 姓名", "dw_employee_list", "姓名_t", "姓名", "姓名", 329, 72, "left", 10, general, 1);
    row("staff list 人员编号", "dw_employee_list", "人员编号_t", "人员编号", "人员编号", 334, 73, "left", 20, general, 1);
    row("staff list 登陆密码", "dw_employee_list", "登陆密码_t", "登陆密码", "登陆密码", 471, 103, "left", 30, general, 1);
    row("staff list 权限", "dw_employee_list", "权限_t", "权限", "权限", 315, 69, "left", 40, general, 1);
    row("staff list 联系方式", "dw_employee_list", "联系方式_t", "联系方式", "联系方式", 453, 99, "left", 50, general, 1);
    row("staff list 备注", "dw_employee_list", "备注_t", "备注", "备注", 521, 114, "left", 60, general, 1);
    // A hidden column is still a full row of the table: its header, width and position are
    // compared like those of a visible one.
    row("staff list 编号", "dw_employee_list", "编号_t", "编号", "编号", 325, 71, "right", 0, General, 0);
    row("product list 行号", "dw_product_list", "t_1", "行号", "compute_1", 178, 39, "left", 0, GENERAL, 1);
    row("product list 商品名称", "dw_product_list", "商品名称_t", "商品名称", "商品名称", 421, 92, "left", 10, general, 1);
    row("product list 商品编码", "dw_product_list", "商品编码_t", "商品编码", "商品编码", 338, 74, "left", 20, general, 1);
    row("product list 商品数量", "dw_product_list", "商品数量_t", "商品数量", "商品数量", 293, 64, "right", 30, General, 1);
    row("product list 商品进货价", "dw_product_list", "商品进货价_t", "商品进货价", "商品进货价", 343, 75, "right", 40, General, 1);
    row("product list 成本", "dw_product_list", "t_2", "成本", "compute_2", 393, 86, "right", 0, "0.00", 1);
    row("product list 备注", "dw_product_list", "备注_t", "备注", "备注", 759, 166, "center", 50, general, 1);
    row("product list 编号", "dw_product_list", "编号_t", "编号", "编号", 325, 71, "right", 0, General, 0);
    row("purchase list 行号", "dw_purchase_list", "t_1", "行号", "compute_1", 160, -1, "left", 0, GENERAL, 1);
    row("purchase list 商品名称", "dw_purchase_list", "商品名称_t", "商品名称", "商品名称", 571, -1, "left", 0, general, 1);
    row("purchase list 数量", "dw_purchase_list", "数量_t", "数量", "数量", 315, -1, "right", 0, General, 1);
    row("purchase list 花销", "dw_purchase_list", "花销_t", "花销", "花销", 411, -1, "right", 0, General, 1);
    row("purchase list 时间", "dw_purchase_list", "时间_t", "时间", "时间", 398, -1, "left", 0, "yyyy-mm-dd", 1);
    row("purchase list 备注", "dw_purchase_list", "备注_t", "备注", "备注", 663, -1, "left", 0, general, 1);
    row("purchase list 编号", "dw_purchase_list", "编号_t", "编号", "编号", 325, -1, "right", 0, General, 0);
    row("sale list 行号", "dw_sale_list", "t_1", "行号", "compute_1", 251, -1, "left", 0, GENERAL, 1);
    row("sale list 销售人员", "dw_sale_list", "销售人员_t", "销售人员", "销售人员", 343, -1, "left", 0, general, 1);
    row("sale list 商品名称", "dw_sale_list", "商品名称_t", "商品名称", "商品名称", 599, -1, "left", 0, general, 1);
    row("sale list 单价", "dw_sale_list", "单价_t", "单价", "单价", 283, -1, "right", 0, General, 1);
    row("sale list 数量", "dw_sale_list", "数量_t", "数量", "数量", 274, -1, "right", 0, General, 1);
    row("sale list 金额", "dw_sale_list", "t_2", "金额", "compute_2", 434, -1, "right", 0, "0.00", 1);
    row("sale list 时间", "dw_sale_list", "时间_t", "时间", "时间", 366, -1, "left", 0, "yyyy-mm-dd", 1);
    row("sale list 备注", "dw_sale_list", "备注_t", "备注", "备注", 613, -1, "left", 0, general, 1);
    row("sale list 编号", "dw_sale_list", "编号_t", "编号", "编号", 325, -1, "right", 0, General, 0);
    row("stock list 行号", "dw_stock_list", "t_1", "行号", "compute_1", 178, -1, "left", 0, GENERAL, 1);
    row("stock list 商品名称", "dw_stock_list", "商品名称_t", "商品名称", "商品名称", 558, -1, "left", 10, general, 1);
    row("stock list 商品编码", "dw_stock_list", "商品编码_t", "商品编码", "商品编码", 567, -1, "left", 20, general, 1);
    row("stock list 商品数量", "dw_stock_list", "商品数量_t", "商品数量", "商品数量", 343, -1, "right", 30, General, 1);
    row("stock list 商品进货价", "dw_stock_list", "商品进货价_t", "商品进货价", "商品进货价", 393, -1, "right", 40, General, 1);
    row("stock list 成本", "dw_stock_list", "t_2", "成本", "compute_2", 443, -1, "right", 0, "0.00", 1);
    // Hidden although its tab order is 50. In a grid the tab order says nothing about visibility,
    // unlike in the cards, where cardFields ties the two together.
    row("stock list 备注", "dw_stock_list", "备注_t", "备注", "备注", 759, -1, "center", 50, general, 0);
    row("stock list 编号", "dw_stock_list", "编号_t", "编号", "编号", 325, -1, "right", 0, General, 0);
    row("product drop-down 商品名称", "d_product_list", "商品名称_t", "商品名称", "商品名称", 471, -1, "left", 0, general, 1);
    row("product drop-down 商品编码", "d_product_list", "商品编码_t", "商品编码", "商品编码", 375, -1, "left", 0, general, 1);
    row("product drop-down 商品数量", "d_product_list", "商品数量_t", "商品数量", "商品数量", 293, -1, "right", 0, General, 1);
    row("product drop-down 编号", "d_product_list", "编号_t", "编号", "编号", 325, -1, "right", 0, General, 0);
    row("product drop-down 商品进货价", "d_product_list", "商品进货价_t", "商品进货价", "商品进货价", 343, -1, "right", 0, General, 0);
    row("staff drop-down 姓名", "d_employee_list", "姓名_t", "姓名", "姓名", 279, -1, "left", 0, general, 1);
    row("staff drop-down 人员编号", "d_employee_list", "人员编号_t", "人员编号", "人员编号", 306, -1, "left", 0, general, 1);
    row("staff drop-down 权限", "d_employee_list", "权限_t", "权限", "权限", 206, -1, "left", 0, general, 1);
}

void TestDefinition::gridColumns()
{
    QFETCH(QString, definition);
    QFETCH(QString, header);
    QFETCH(QString, text);
    QFETCH(QString, content);
    QFETCH(int, width);
    QFETCH(int, pixelWidth);
    QFETCH(QString, alignment);
    QFETCH(int, tab);
    QFETCH(QString, format);
    QFETCH(int, visible);
    DefinitionPtr d = loaded(definition);
    QVERIFY(d);
    QCOMPARE(d->presentation, Presentation::Grid);
    const Object *h = d->object(header);
    QVERIFY(h);
    QCOMPARE(h->kind, ObjectKind::Text);
    QCOMPARE(h->band, Band::Header);
    QCOMPARE(h->text, text);
    QCOMPARE(h->tag, QString());
    QCOMPARE(h->alignment, Alignment::Center);
    QCOMPARE(h->border, Border::Raised);
    QVERIFY(!h->backgroundTransparent);
    QCOMPARE(h->background.value, SystemColor::ButtonFace);
    QCOMPARE(h->width, width);
    QCOMPARE(h->visible.value, qint64(visible));
    const Object *c = d->object(content);
    QVERIFY(c);
    QCOMPARE(c->band, Band::Detail);
    // Header and content share left edge and width, so that the title stands exactly over its
    // column. Moving or resizing one in a definition means changing the other with it.
    QCOMPARE(c->x, h->x);
    QCOMPARE(c->width, width);
    QCOMPARE(alignmentName(c->alignment), alignment);
    QCOMPARE(c->visible.value, qint64(visible));
    QVERIFY(c->backgroundTransparent);
    QCOMPARE(c->font, d->font);
    QCOMPARE(h->font, d->font);
    // Rows with -1 skip the pixel comparisons. For the others the width in units must round to the
    // stated pixels: 251 * 7 / 32 is 54.9, which gives 55. Header and content must both store the
    // same pixel width.
    if (pixelWidth >= 0) {
        QCOMPARE(h->pixelWidth.value_or(-1), pixelWidth);
        QCOMPARE(c->pixelWidth.value_or(-1), pixelWidth);
        // Horizontal positions in pixels too, at 7 pixels for 32 units.
        QCOMPARE(h->pixelX.value_or(-1), qRound(h->x * 7 / 32.0));
        QCOMPARE(c->pixelX.value_or(-1), qRound(c->x * 7 / 32.0));
        QCOMPARE(qRound(width * 7 / 32.0), pixelWidth);
    }
    // Where the format is kept depends on the kind of object. A column object takes tab order and
    // format from the column it shows, while a computed field keeps the format on the object
    // itself and has no tab order to compare.
    if (c->kind == ObjectKind::Column) {
        const Column *col = d->column(c->column);
        QVERIFY(col);
        QCOMPARE(col->tabOrder, tab);
        QCOMPARE(col->format, format);
    } else {
        QCOMPARE(c->kind, ObjectKind::Compute);
        QCOMPARE(tab, 0);
        QCOMPARE(c->format, format);
    }
    // Every text of these views is 宋体 10 point, normal weight, GB 2312.
    QCOMPARE(fontText(d->font), QString("宋体,10,400,134"));
}

// The header texts of a grid from left to right, hidden ones included.
void TestDefinition::gridOrder_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("headers");
    QTest::newRow("staff list") << "dw_employee_list" << "行号,姓名,人员编号,登陆密码,权限,联系方式,备注,编号";
    QTest::newRow("product list") << "dw_product_list" << "行号,商品名称,商品编码,商品数量,商品进货价,成本,备注,编号";
    QTest::newRow("purchase list") << "dw_purchase_list" << "行号,商品名称,数量,花销,时间,备注,编号";
    QTest::newRow("sale list") << "dw_sale_list" << "行号,销售人员,商品名称,单价,数量,金额,时间,备注,编号";
    QTest::newRow("stock list") << "dw_stock_list" << "行号,商品名称,商品编码,商品数量,商品进货价,成本,备注,编号";
    QTest::newRow("product drop-down") << "d_product_list" << "商品名称,商品编码,商品数量,编号,商品进货价";
    QTest::newRow("staff drop-down") << "d_employee_list" << "姓名,人员编号,权限";
}

void TestDefinition::gridOrder()
{
    QFETCH(QString, definition);
    QFETCH(QString, headers);
    DefinitionPtr d = loaded(definition);
    QVERIFY(d);
    std::vector<const Object *> texts;
    for (const Object &o : d->objects) {
        if (o.band == Band::Header && o.kind == ObjectKind::Text)
            texts.push_back(&o);
    }
    // Objects are stored in painting order, which need not run from left to right, so the reading
    // order is taken from x. The pointers stay valid because d keeps the definition alive for the
    // whole test.
    std::stable_sort(texts.begin(), texts.end(), [](const Object *a, const Object *b) { return a->x < b->x; });
    QStringList got;
    // The right edge of the previous header, and 0 before the first. A header at x 41 with width
    // 100 would put it at 141, and the next one may start at 141 but not at 140. Hidden headers
    // take part, so they need a place of their own too.
    int right = 0;
    for (const Object *o : texts) {
        got << o->text;
        QVERIFY2(o->x >= right, qPrintable(o->name)); // no two headers overlap
        right = o->x + o->width;
    }
    QCOMPARE(got.join(","), headers);
}

// The fields of the free-form cards: label text, tab order, edit style, and
// where the layout is stated, the label's and the field's boxes.
void TestDefinition::cardFields_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("labelBox");  // "" when not stated
    QTest::addColumn<QString>("fieldBox");
    QTest::addColumn<QString>("alignment");
    // An empty initial value and "(none)" are different statements here, and an empty box string
    // means that no position is compared.
    auto row = [](const QString &name, const char *def, const char *col, const char *label, int tab,
                  const char *style, const char *initial, const QString &labelBox, const QString &fieldBox,
                  const char *align) {
        QTest::newRow(qPrintable(name)) << QString(def) << QString(col) << QString(label) << tab << QString(style)
                                        << QString(initial) << labelBox << fieldBox << QString(align);
    };
    const char *none = "(none)";
    // The search card and the manage sheet must agree in each field stated here, so one set of
    // rows serves both. The prefix n keeps the row names apart, so that a failure tells which of
    // the two differs.
    for (const char *def : {"dw_employee_search", "dw_employee_manage"}) {
        const QString n = QString(def) == "dw_employee_search" ? "staff card " : "staff sheet ";
        // Only x, y and width vary, and the height is 64 for labels and fields alike. box(27, 16,
        // 402) gives "27,16,402,64", the form that cardFields builds from an object.
        const auto box = [](int x, int y, int w) { return QString("%1,%2,%3,64").arg(x).arg(y).arg(w); };
        row(n + "姓名", def, "姓名", "姓名:", 10, "edit", none, box(27, 16, 402), box(448, 16, 965), "left");
        row(n + "人员编号", def, "人员编号", "人员编号:", 20, "edit", none, box(27, 140, 402), box(448, 140, 965), "left");
        row(n + "登陆密码", def, "登陆密码", "登陆密码:", 30, "edit", none, box(27, 264, 402), box(448, 264, 965), "left");
        // The only staff field with an initial value and with a drop-down list as its edit style.
        // initialValues checks that the stated text arrives as the value of a new row.
        row(n + "权限", def, "权限", "权限:", 40, "ddlb", "销售员", box(27, 388, 402), box(448, 388, 965), "left");
        row(n + "联系方式", def, "联系方式", "联系方式:", 50, "edit", none, box(27, 512, 402), box(448, 512, 965), "left");
        row(n + "备注", def, "备注", "备注:", 60, "edit", none, box(27, 636, 402), box(448, 636, 965), "left");
        // Tab order 0 marks a field that the user must not see. cardFields then demands that field
        // and label are both out of view.
        row(n + "编号", def, "编号", "编号:", 0, "edit", none, "", "", "right");
    }
    for (const char *def : {"dw_produce_search", "dw_produce_manage"}) {
        const QString n = QString(def) == "dw_produce_search" ? "product card " : "product sheet ";
        const auto box = [](int x, int y, int w) { return QString("%1,%2,%3,64").arg(x).arg(y).arg(w); };
        row(n + "商品名称", def, "商品名称", "商品名称:", 10, "edit", none, box(37, 56, 439), box(494, 56, 846), "left");
        row(n + "商品编码", def, "商品编码", "商品编码:", 20, "edit", none, box(37, 180, 439), box(494, 180, 846), "left");
        row(n + "商品数量", def, "商品数量", "商品数量:", 30, "editmask", "0", box(37, 304, 439), box(494, 304, 549), "right");
        row(n + "商品进货价", def, "商品进货价", "商品进货价:", 40, "editmask", "0", box(37, 428, 439), box(494, 428, 549), "right");
        row(n + "备注", def, "备注", "备注:", 50, "edit", none, box(37, 552, 439), box(494, 552, 846), "left");
        row(n + "编号", def, "编号", "编号:", 0, "edit", none, "", "", "right");
    }
    for (const char *def : {"dw_purchase_search", "dw_purchase_manage"}) {
        const QString n = QString(def) == "dw_purchase_search" ? "purchase card " : "purchase sheet ";
        row(n + "商品名称", def, "商品名称", "商品名称:", 10, "dddw", none, "", "", "left");
        row(n + "数量", def, "数量", "数量:", 20, "editmask", "0", "", "", "right");
        // The word today is stored as the initial text and only becomes a date when initialValue()
        // is given the current moment. This table compares the stored word, and initialValues the
        // resulting date.
        row(n + "时间", def, "时间", "时间:", 30, "edit", "today", "", "", "left");
        row(n + "备注", def, "备注", "备注:", 40, "edit", none, "", "", "left");
        row(n + "编号", def, "编号", "编号:", 0, "edit", none, "", "", "right");
        row(n + "花销", def, "花销", "花销:", 0, "edit", none, "", "", "right");
    }
    for (const char *def : {"dw_sale_search", "dw_sale_manage"}) {
        const QString n = QString(def) == "dw_sale_search" ? "sale card " : "sale sheet ";
        row(n + "销售人员", def, "销售人员", "销售人员:", 10, "dddw", none, "", "", "left");
        row(n + "商品名称", def, "商品名称", "商品名称:", 20, "dddw", none, "", "", "left");
        row(n + "单价", def, "单价", "单价:", 30, "editmask", "0", "", "", "right");
        row(n + "数量", def, "数量", "数量:", 40, "editmask", "0", "", "", "right");
        row(n + "时间", def, "时间", "时间:", 50, "edit", "today", "", "", "left");
        row(n + "备注", def, "备注", "备注:", 60, "edit", none, "", "", "left");
        row(n + "编号", def, "编号", "编号:", 0, "edit", none, "", "", "right");
    }
}

void TestDefinition::cardFields()
{
    QFETCH(QString, definition);
    QFETCH(QString, column);
    QFETCH(QString, label);
    QFETCH(int, tab);
    QFETCH(QString, style);
    QFETCH(QString, initial);
    QFETCH(QString, labelBox);
    QFETCH(QString, fieldBox);
    QFETCH(QString, alignment);
    DefinitionPtr d = loaded(definition);
    QVERIFY(d);
    QCOMPARE(d->presentation, Presentation::Freeform);
    const Column *c = d->column(column);
    QVERIFY(c);
    QCOMPARE(c->tabOrder, tab);
    QCOMPARE(c->edit.styleName(), style);
    QCOMPARE(c->initial.value_or("(none)"), initial);
    // The mask is compared only for masked fields, which all use the same one: grouped thousands
    // and two decimals.
    if (style == "editmask")
        QCOMPARE(c->edit.mask, QString("###,###.00"));
    QCOMPARE(c->validation, QString());
    // A label is found by the column name with "_t" added, while the field is found through the
    // column it shows, so the field object itself may have another name.
    const Object *l = d->object(column + "_t");
    QVERIFY(l);
    QCOMPARE(l->kind, ObjectKind::Text);
    QCOMPARE(l->text, label);
    QCOMPARE(l->tag, QString());
    QCOMPARE(l->alignment, Alignment::Right);
    const Object *f = d->columnObject(column);
    QVERIFY(f);
    QCOMPARE(alignmentName(f->alignment), alignment);
    // Fields on white, sunken.
    QVERIFY(!f->backgroundTransparent);
    QCOMPARE(f->background.value, qint64(16777215));
    auto box = [](const Object *o) { return QString("%1,%2,%3,%4").arg(o->x).arg(o->y).arg(o->width).arg(o->height); };
    if (!labelBox.isEmpty())
        QCOMPARE(box(l), labelBox);
    if (!fieldBox.isEmpty())
        QCOMPARE(box(f), fieldBox);
    QCOMPARE(fontText(l->font), QString("宋体,10,400,134"));
    QCOMPARE(fontText(f->font), QString("宋体,10,400,134"));
    // A field outside the tab order is never seen: hidden, or below the band.
    const int band = d->band(Band::Detail).height;
    // Something is seen when its visible value is not 0 and its lower edge lies within the detail
    // band. In the staff cards the 备注 field ends at 636 + 64 = 700, so the band has to be at least
    // 700 high. An object placed further down is cut off even if it is marked visible.
    const bool seen = f->visible.value != 0 && f->y + f->height <= band;
    const bool labelSeen = l->visible.value != 0 && l->y + l->height <= band;
    // This works in both directions: a field with a tab order must be in view, and one without
    // must not be. The label has to follow its field, or a caption would stand there without
    // anything beside it.
    QCOMPARE(seen, tab != 0);
    QCOMPARE(labelSeen, tab != 0);
}

// The fields that a card shows, read from top to bottom and left to right,
// follow the tab order.
void TestDefinition::cardReadingOrder_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("fields");
    const QString staff = "姓名,人员编号,登陆密码,权限,联系方式,备注";
    const QString product = "商品名称,商品编码,商品数量,商品进货价,备注";
    const QString purchase = "商品名称,数量,时间,备注";
    const QString sale = "销售人员,商品名称,单价,数量,时间,备注";
    QTest::newRow("staff card") << "dw_employee_search" << staff;
    QTest::newRow("staff sheet") << "dw_employee_manage" << staff;
    QTest::newRow("product card") << "dw_produce_search" << product;
    QTest::newRow("product sheet") << "dw_produce_manage" << product;
    QTest::newRow("purchase card") << "dw_purchase_search" << purchase;
    QTest::newRow("purchase sheet") << "dw_purchase_manage" << purchase;
    QTest::newRow("sale card") << "dw_sale_search" << sale;
    QTest::newRow("sale sheet") << "dw_sale_manage" << sale;
}

// Uses the same rule for what is seen as cardFields, but starts from the objects and not from a
// list of names. An additional visible field therefore fails here, although cardFields would not
// look at it.
void TestDefinition::cardReadingOrder()
{
    QFETCH(QString, definition);
    QFETCH(QString, fields);
    DefinitionPtr d = loaded(definition);
    QVERIFY(d);
    const int band = d->band(Band::Detail).height;
    std::vector<const Object *> seen;
    for (const Object &o : d->objects) {
        if (o.kind == ObjectKind::Column && o.visible.value != 0 && o.y + o.height <= band)
            seen.push_back(&o);
    }
    // Orders by y and then by x. Fields on one line must have exactly the same y to be read from
    // left to right, since a difference of one unit already puts the higher one first.
    std::stable_sort(seen.begin(), seen.end(), [](const Object *a, const Object *b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    QStringList got;
    int lastTab = 0;
    for (const Object *o : seen) {
        got << o->column;
        const int tab = d->column(o->column)->tabOrder;
        // The tab order must rise strictly from above 0. This refuses two visible fields with the
        // same number as well as a visible field with tab order 0. Gaps are fine, as in 10, 20,
        // 30.
        QVERIFY2(tab > lastTab, qPrintable(o->column));
        lastTab = tab;
    }
    QCOMPARE(got.join(","), fields);
}

// The status bar's 19 panel edges.
void TestDefinition::statusBarLineTable_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("ends");
    QTest::addColumn<qint64>("colour");
    // The type is written out because Qt Test wants the row data to have exactly the type declared
    // for the column. Plain int constants would not fit the qint64 column.
    const qint64 grey = 8421504, white = 16777215;
    // The first four rows are one panel: grey along the top and the left, white along the bottom
    // and the right, which makes it look sunken. The next four draw the second panel in the same
    // way.
    QTest::newRow("l_17") << "l_17" << "9,0-1093,0" << grey;
    QTest::newRow("l_1") << "l_1" << "9,0-9,68" << grey;
    QTest::newRow("l_16") << "l_16" << "14,68-1093,68" << white;
    QTest::newRow("l_15") << "l_15" << "1093,4-1093,72" << white;
    QTest::newRow("l_12") << "l_12" << "1106,0-1609,0" << grey;
    QTest::newRow("l_11") << "l_11" << "1106,0-1106,68" << grey;
    QTest::newRow("l_13") << "l_13" << "1106,68-1609,68" << white;
    QTest::newRow("l_14") << "l_14" << "1609,4-1609,72" << white;
    // The top edge of the third panel is made of two lines that overlap, from 1627 to 2208 and
    // from 2066 to 2834.
    QTest::newRow("l_9") << "l_9" << "1627,0-2208,0" << grey;
    QTest::newRow("l_2") << "l_2" << "2066,0-2834,0" << grey;
    QTest::newRow("l_3") << "l_3" << "1623,0-1623,72" << grey;
    QTest::newRow("l_10") << "l_10" << "1623,68-2080,68" << white;
    QTest::newRow("l_6") << "l_6" << "2066,68-2450,68" << white;
    QTest::newRow("l_4") << "l_4" << "2834,0-2834,68" << white;
    QTest::newRow("l_7") << "l_7" << "2839,4-2839,72" << white;
    QTest::newRow("l_8") << "l_8" << "2839,0-2839,68" << grey;
    QTest::newRow("line_1") << "line_1" << "2894,0-3758,0" << grey;
    QTest::newRow("line_2") << "line_2" << "2459,68-3269,68" << white;
    QTest::newRow("line_3") << "line_3" << "3333,0-3333,20" << white;
}

void TestDefinition::statusBarLineTable()
{
    QFETCH(QString, line);
    QFETCH(QString, ends);
    QFETCH(qint64, colour);
    DefinitionPtr d = loaded("d_cm_status_bar");
    QVERIFY(d);
    const Object *o = d->object(line);
    QVERIFY(o);
    QCOMPARE(o->kind, ObjectKind::Line);
    QCOMPARE(o->band, Band::Detail);
    // The ends are read through fact(), which writes them as "x1,y1-x2,y2", the form used in the
    // table.
    QCOMPARE(fact(*d, "obj:" + line + ".line"), ends);
    QCOMPARE(o->pen.style, 0);
    QCOMPARE(o->pen.width, 5);
    QCOMPARE(o->pen.color.value, colour);
}

// The status bar's visible objects from left to right.
void TestDefinition::statusBarPanels_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("content");
    // The meaning of the last column depends on the kind: the file name for a picture, the
    // expression for a computed field, the text for a text object. The doubled backslash is C++
    // escaping, so the stored name holds a single one.
    QTest::newRow("p_2") << "p_2" << "picture" << "18,4,73,64" << "image\\DEPT.GIF";
    QTest::newRow("st_unitname") << "st_unitname" << "text" << "105,12,914,48" << "";
    QTest::newRow("p_3") << "p_3" << "picture" << "1125,4,73,64" << "image\\USER.GIF";
    QTest::newRow("st_user") << "st_user" << "text" << "1211,12,379,48" << "text";
    QTest::newRow("p_4") << "p_4" << "picture" << "1637,4,73,64" << "image\\TIME.GIF";
    QTest::newRow("day") << "day" << "compute" << "1723,12,1047,48"
                         << "'当前时间'+string(now(),'yyyy年m月d日 hh:mm:ss')";
    QTest::newRow("p_1") << "p_1" << "picture" << "2857,4,73,64" << "image\\INFO.GIF";
    QTest::newRow("st_mess") << "st_mess" << "text" << "2990,8,672,48" << "";
    QTest::newRow("p_resize") << "p_resize" << "picture" << "3689,0,82,80" << "image\\RESIZE.GIF";
}

void TestDefinition::statusBarPanels()
{
    QFETCH(QString, object);
    QFETCH(QString, kind);
    QFETCH(QString, box);
    QFETCH(QString, content);
    DefinitionPtr d = loaded("d_cm_status_bar");
    QVERIFY(d);
    const Object *o = d->object(object);
    QVERIFY(o);
    QCOMPARE(objectKindName(o->kind), kind);
    QCOMPARE(o->band, Band::Detail);
    QCOMPARE(fact(*d, "obj:" + object + ".pos"), box);
    QCOMPARE(o->visible.value, qint64(1));
    QCOMPARE(o->border, Border::None);
    // A picture is finished once its file name matches. The font, colour and alignment checks
    // below apply only to objects that show text.
    if (o->kind == ObjectKind::Picture) {
        QCOMPARE(o->file, content);
        return;
    }
    QCOMPARE(o->kind == ObjectKind::Compute ? o->expression : o->text, content);
    QCOMPARE(fontText(o->font), QString("宋体,9,400,134"));
    QCOMPARE(o->color.value, qint64(0));
    QCOMPARE(o->alignment, Alignment::Left);
    QVERIFY(o->backgroundTransparent);
}

// The month grid's painting order: strip, year and month texts, the frame,
// Monday to Friday, the rule, their cells, the today line, then Saturday and
// Sunday with their cells over it.
void TestDefinition::calendarPaintingOrder()
{
    DefinitionPtr d = loaded("d_calendar");
    QVERIFY(d);
    const QStringList fixed = {"r_1", "t_1", "st_month", "p_sel", "t_3", "t_4", "t_5", "t_6", "t_7",
                               "l_1", "compute_today", "t_8", "t_2"};
    // Starting at -1 makes the strict comparison also refuse an index of -1, even for the first
    // name. Each later name must have a higher index than the one before it, which rules out a
    // wrong order.
    int last = -1;
    for (const QString &name : fixed) {
        const int i = d->objectIndex(name);
        QVERIFY2(i > last, qPrintable(name));
        last = i;
    }
    const int today = d->objectIndex("compute_today");
    for (int n = 1; n <= 42; ++n) {
        const QString name = QString("cell%1").arg(n);
        const int i = d->objectIndex(name);
        QVERIFY2(i >= 0, qPrintable(name));
        // Gives the place in the week, counted from Sunday as 0. Cell 9 gives 8 % 7 = 1, a Monday,
        // and must lie between the rule l_1 and the today line. Cell 14 gives 6 and must lie after
        // t_8 but before t_2, so Saturday's cells are painted before the Sunday title.
        switch ((n - 1) % 7) {
        case 0: // Sunday
            QVERIFY2(i > d->objectIndex("t_2"), qPrintable(name));
            break;
        case 6: // Saturday
            QVERIFY2(i > d->objectIndex("t_8") && i < d->objectIndex("t_2"), qPrintable(name));
            break;
        default:
            QVERIFY2(i > d->objectIndex("l_1") && i < today, qPrintable(name));
        }
    }
    // The 13 fixed objects and the 42 cells are the whole definition. An object added to the
    // calendar has to be placed in the list above and counted here.
    QCOMPARE(d->objects.size(), size_t(13 + 42));
}

// Reuses the table of stored files, so a new definition has its expressions checked without being
// listed. The call fills the table of the test that is being prepared, not that of the other one.
void TestDefinition::expressionsBind_data()
{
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
    // A failed check inside the lambda only leaves the lambda, so the remaining expressions are
    // still compiled and reported in the same run. The text passed as what puts the object and the
    // property into the message.
    auto check = [&](const QString &what, const QString &text) {
        if (text.isEmpty())
            return;
        const expr::Expression e = expr::Expression::compile(text, resolver);
        QVERIFY2(e.isValid(), qPrintable(what + ": " + text + ": " + e.error().message));
    };
    // Only the expression part of each property is compiled, and plain values have none and are
    // skipped. A property that can hold an expression has to be added to these loops to be
    // covered.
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
    // The month and day come out without padding, while hours, minutes and seconds have two
    // digits. The format uses m for the month and mm after hh for the minutes, so the expected
    // "3月" and ":05:" show that the two are told apart.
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
    // The names are bound while compiling, against the definition, and the value is made
    // afterwards against the fixed clock. The validity check stands between them, so a compile
    // error is reported with its own message and not as a wrong text.
    const expr::Expression e = expr::Expression::compile(o->expression, DefinitionResolver(*d));
    QVERIFY2(e.isValid(), qPrintable(e.error().message));
    QCOMPARE(e.evaluate(FixedClock()).displayText(), expected);
}

// The monthly profit select, as the SQLite dialect rewrites it, gives one row
// per month of the range that has sales of known products, on the program's
// own tables.
void TestDefinition::profitSelectRunsOnSqlite()
{
    velmora::test::TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    DefinitionPtr d = loaded("dw_profit_count");
    QVERIFY(d);
    // The stored select uses the ODBC form {fn ...} for function calls, which SQLite does not
    // understand. The check below makes sure that none is left before the statement is run.
    const QString sql = SqlDialect::create(SqlDialect::Product::SQLite)->rewrite(d->sql);
    QVERIFY(!sql.contains("{fn"));
    // The sales name the product by its code, and the cost comes from the stock table: 2 for A01
    // and 5 for B01. The sales just outside the year would be easy to see if they slipped in,
    // since each would add 9 * (9 - 2) = 63 to December or January. Z99 has no stock row and so no
    // cost.
    QVERIFY2(db.exec("insert into 库存信息 (商品名称, 商品编码, 商品进货价) values ('笔', 'A01', 2), ('纸', 'B01', 5);"
                     "insert into 销售信息 (商品名称, 单价, 数量, 时间) values "
                     "('A01', 3, 10, '2011-03-01'), ('B01', 4, 1, '2011-03-31'), ('A01', 2.5, 2, '2011-05-15'), "
                     "('A01', 9, 9, '2010-12-31'), ('A01', 9, 9, '2012-01-01'), ('Z99', 9, 9, '2011-05-01'), "
                     "('A01', 3, 1, '2011-01-01'), ('A01', 3, 1, '2011-12-31');"),
             qPrintable(db.sqlError()));
    // The two arguments, in their order, bound as the program binds them.
    const QList<QStringList> result =
        db.query(sql + " order by 2", {Value(QDate(2011, 1, 1)), Value(QDate(2011, 12, 31))});
    // Checked before the rows are read, so a statement that SQLite refuses fails with its message
    // and not as an empty result.
    QCOMPARE(db.sqlError(), QString());
    // March: 10 * (3 - 2) + 1 * (4 - 5) = 9; May: 2 * 0.5 = 1; the first and
    // last day of the year count; other years and unknown products do not.
    QStringList rows;
    // SQLite may write a number as 9 or 9.0 depending on how it was calculated. Parsing it and
    // rescaling to 4 places gives one form, "9.0000", so the comparison does not depend on that.
    for (const QStringList &f : result) {
        QCOMPARE(f.size(), 2);
        const std::optional<Decimal> profit = Decimal::parse(f[0]);
        QVERIFY2(profit, qPrintable(f.join('|')));
        rows << profit->rescaled(4).toString() + "|" + f[1];
    }
    // Each entry is the profit and the month, in month order. January and December are 1 * (3 - 2)
    // = 1 each, and the months without sales give no row at all, not a zero.
    QCOMPARE(rows, QStringList({"1.0000|1", "9.0000|3", "1.0000|5", "1.0000|12"}));
}

// Compares addresses, not contents: both loads must give the very same object. With a known to be
// non-null, equal pointers also prove that the second load succeeded.
void TestDefinition::loadIsCached()
{
    DefinitionPtr a = loaded("dw_sale_list");
    DefinitionPtr b = loaded("dw_sale_list");
    QVERIFY(a);
    QCOMPARE(a.get(), b.get());
}

// A name is not a path. The last two rows hold slashes and must be refused like a name that does
// not exist, with an error text.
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

// Apart from the first row, each text is a small definition in JSON with one thing wrong, and the
// second column is a piece of the message that names it. Matching only a piece lets the wording
// change, as long as the message still points at the cause.
void TestDefinition::badFileIsAnError_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("not JSON") << QByteArray("{") << "not a JSON object";
    QTest::newRow("no presentation") << QByteArray(R"({"name":"x","columns":[]})") << "presentation";
    // A key that is not known is an error and is not skipped, so a misspelt property cannot go
    // unnoticed.
    QTest::newRow("unknown key") << QByteArray(R"({"name":"x","presentation":"grid","source":"external","colour":1,"columns":[]})")
                                 << "colour";
    QTest::newRow("unknown column type")
        << QByteArray(R"({"name":"x","presentation":"grid","source":"external","columns":[{"name":"a","type":"blob"}]})")
        << "blob";
    // The statement has one placeholder and the definition lists no arguments. The two numbers
    // must agree, since arguments are bound by position.
    QTest::newRow("placeholders and arguments differ")
        << QByteArray(R"({"name":"x","presentation":"grid","sql":"select a from t where a = ?","columns":[{"name":"a","type":"long"}]})")
        << "placeholders";
    QTest::newRow("column object without column")
        << QByteArray(R"({"name":"x","presentation":"grid","source":"external","columns":[{"name":"a","type":"long"}],"objects":[{"type":"column","name":"b"}]})")
        << "no column";
    // The stored row has 0 values for 1 column. The message is expected to give the index of the
    // row, counted from 0.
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
    // The directory and the file in it are removed when the test function ends, also when a check
    // fails and returns early.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath("x.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
    // Closing writes out what is still buffered. The loader opens the file by name, and without
    // this it could find it empty or cut short.
    f.close();
    QString error;
    QVERIFY(!Definition::loadFile(f.fileName(), &error));
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    // The error string still holds the message about x.json at this point. Looking for the other
    // file name therefore also shows that the failed call has written a new message.
    QVERIFY(!Definition::loadFile(dir.filePath("missing.json"), &error));
    QVERIFY(error.contains("missing.json"));
}

void TestDefinition::initialValues()
{
    // The moment is passed in, so the result does not depend on the day on which the test runs.
    const QDateTime now(QDate(2011, 3, 7), QTime(9, 5, 3));
    DefinitionPtr sale = loaded("dw_sale_manage");
    QVERIFY(sale);
    // The word today becomes a plain date: the time 09:05:03 of the given moment is dropped, and
    // the value is compared as a date, not as a date with time.
    QCOMPARE(sale->column("时间")->initialValue(now), Value(QDate(2011, 3, 7)));
    QCOMPARE(sale->column("单价")->initialValue(now), Value(Decimal(0, 2)));
    // A column without a stated initial value starts as null, not as an empty text.
    QVERIFY(sale->column("备注")->initialValue(now).isNull());
    DefinitionPtr staff = loaded("dw_employee_manage");
    QVERIFY(staff);
    QCOMPARE(staff->column("权限")->initialValue(now), Value(QString("销售员")));
    QVERIFY(staff->column("姓名")->initialValue(now).isNull());
}

void TestDefinition::columnTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // The enum travels through the table as an int and is cast on both sides of the comparison.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("length");
    QTest::newRow("char(50)") << "char(50)" << true << int(ValueType::Text) << 0 << 50;
    // A single number means different things: the scale for a decimal, but the length for a char.
    // With two numbers the second is the scale, so decimal(12,4) gives scale 4, and the first is
    // not reported as a length.
    QTest::newRow("decimal(2)") << "decimal(2)" << true << int(ValueType::Decimal) << 2 << 0;
    QTest::newRow("decimal(12,4)") << "decimal(12,4)" << true << int(ValueType::Decimal) << 4 << 0;
    QTest::newRow("long") << "long" << true << int(ValueType::Long) << 0 << 0;
    QTest::newRow("date") << "date" << true << int(ValueType::Date) << 0 << 0;
    QTest::newRow("datetime") << "datetime" << true << int(ValueType::DateTime) << 0 << 0;
    QTest::newRow("time") << "time" << true << int(ValueType::Time) << 0 << 0;
    QTest::newRow("upper case") << "CHAR(10)" << true << int(ValueType::Text) << 0 << 10;
    // The zeros in the refused rows only fill the columns, and columnTypes returns before it would
    // read them.
    QTest::newRow("unknown") << "blob" << false << 0 << 0 << 0;
    QTest::newRow("long with a size") << "long(4)" << false << 0 << 0 << 0;
    QTest::newRow("scale too large") << "decimal(19)" << false << 0 << 0 << 0;
}

void TestDefinition::columnTypes()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // The start values differ from anything an accepted row expects, since those have a type other
    // than Null and no negative scale or length. A parser that accepts a text without setting its
    // results would therefore be caught.
    ValueType t = ValueType::Null;
    int gotScale = -1, gotLength = -1;
    QCOMPARE(parseColumnType(text, t, gotScale, gotLength), ok);
    if (!ok)
        return;
    QFETCH(int, type);
    QFETCH(int, scale);
    QFETCH(int, length);
    QCOMPARE(int(t), type);
    QCOMPARE(gotScale, scale);
    QCOMPARE(gotLength, length);
}

// Supplies main() with a core application only, so the tests run without a display. The moc output
// is included afterwards because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDefinition)
#include "test_definition.moc"
