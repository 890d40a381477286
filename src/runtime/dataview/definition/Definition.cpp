// SPDX-License-Identifier: MIT
#include "runtime/dataview/definition/Definition.h"

#include "runtime/value/Conversion.h"
#include "runtime/value/Decimal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <initializer_list>
#include <unordered_map>

namespace vr {

namespace {

// A load failure: the message names the place in the file ("columns[2].edit").
struct LoadError {
    QString message;
};

[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw LoadError{where.isEmpty() ? what : where + QStringLiteral(": ") + what};
}

void checkKeys(const QJsonObject &o, const QString &where, std::initializer_list<const char *> allowed)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const char *a : allowed) {
            if (it.key() == QLatin1String(a)) {
                known = true;
                break;
            }
        }
        if (!known)
            fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
}

QJsonObject asObject(const QJsonValue &v, const QString &where)
{
    if (!v.isObject())
        fail(where, QStringLiteral("an object expected"));
    return v.toObject();
}

QJsonArray asArray(const QJsonValue &v, const QString &where)
{
    if (!v.isArray())
        fail(where, QStringLiteral("an array expected"));
    return v.toArray();
}

QString text(const QJsonObject &o, const char *key, const QString &where, const QString &fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isString())
        fail(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("a text expected"));
    return v.toString();
}

qint64 integer(const QJsonValue &v, const QString &where)
{
    if (!v.isDouble())
        fail(where, QStringLiteral("a number expected"));
    const double d = v.toDouble();
    const qint64 i = static_cast<qint64>(d);
    if (static_cast<double>(i) != d)
        fail(where, QStringLiteral("a whole number expected"));
    return i;
}

int integer(const QJsonObject &o, const char *key, const QString &where, int fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    return static_cast<int>(integer(v, where + QLatin1Char('.') + QLatin1String(key)));
}

std::optional<int> optionalInteger(const QJsonObject &o, const char *key, const QString &where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return std::nullopt;
    return static_cast<int>(integer(v, where + QLatin1Char('.') + QLatin1String(key)));
}

bool boolean(const QJsonObject &o, const char *key, const QString &where, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        fail(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("true or false expected"));
    return v.toBool();
}

template <typename E>
E choice(const QJsonObject &o, const char *key, const QString &where, E fallback,
         std::initializer_list<std::pair<const char *, E>> names)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    const QString w = where + QLatin1Char('.') + QLatin1String(key);
    if (!v.isString())
        fail(w, QStringLiteral("a text expected"));
    for (const auto &[n, e] : names) {
        if (v.toString() == QLatin1String(n))
            return e;
    }
    fail(w, QStringLiteral("unknown value \"%1\"").arg(v.toString()));
}

std::map<QString, QString> attributeMap(const QJsonObject &o, const QString &where)
{
    std::map<QString, QString> out;
    const QJsonValue v = o.value(QLatin1String("attributes"));
    if (v.isUndefined())
        return out;
    const QJsonObject a = asObject(v, where + QStringLiteral(".attributes"));
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!it.value().isString())
            fail(where + QStringLiteral(".attributes.") + it.key(), QStringLiteral("a text expected"));
        out[it.key()] = it.value().toString();
    }
    return out;
}

Expressible expressible(const QJsonValue &v, const QString &where, const Expressible &fallback)
{
    if (v.isUndefined())
        return fallback;
    if (v.isDouble())
        return Expressible{integer(v, where), {}};
    if (v.isString()) {
        if (v.toString().trimmed().isEmpty())
            fail(where, QStringLiteral("an empty expression"));
        return Expressible{fallback.value, v.toString()};
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        checkKeys(o, where, {"value", "expression"});
        Expressible e = fallback;
        if (o.contains(QLatin1String("value")))
            e.value = integer(o.value(QLatin1String("value")), where + QStringLiteral(".value"));
        e.expression = text(o, "expression", where);
        return e;
    }
    fail(where, QStringLiteral("a number, an expression or {value, expression} expected"));
}

Font font(const QJsonValue &v, const QString &where, const Font &base)
{
    if (v.isUndefined())
        return base;
    const QJsonObject o = asObject(v, where);
    checkKeys(o, where, {"face", "size", "weight", "italic", "underline", "charset", "pitch", "family"});
    Font f = base;
    f.face = text(o, "face", where, base.face);
    f.points = integer(o, "size", where, base.points);
    f.weight = integer(o, "weight", where, base.weight);
    f.italic = boolean(o, "italic", where, base.italic);
    f.underline = boolean(o, "underline", where, base.underline);
    f.charset = integer(o, "charset", where, base.charset);
    f.pitch = integer(o, "pitch", where, base.pitch);
    f.family = integer(o, "family", where, base.family);
    if (f.face.isEmpty() || f.points <= 0)
        fail(where, QStringLiteral("a font needs a face and a size"));
    return f;
}

QStringList textList(const QJsonValue &v, const QString &where)
{
    QStringList out;
    const QJsonArray a = asArray(v, where);
    for (int i = 0; i < a.size(); ++i) {
        if (!a[i].isString())
            fail(QStringLiteral("%1[%2]").arg(where).arg(i), QStringLiteral("a text expected"));
        out << a[i].toString();
    }
    return out;
}

EditStyle editStyle(const QJsonValue &v, const QString &where)
{
    EditStyle e;
    if (v.isUndefined())
        return e;
    const QJsonObject o = asObject(v, where);
    using K = EditStyle::Kind;
    const QString style = text(o, "style", where);
    if (style == QLatin1String("edit")) {
        e.kind = K::Edit;
        checkKeys(o, where, {"style", "limit", "password", "autoSelect", "displayOnly", "required", "nilIsNull"});
    } else if (style == QLatin1String("ddlb")) {
        e.kind = K::DropDownList;
        checkKeys(o, where, {"style", "values", "allowEdit", "limit", "required", "nilIsNull"});
    } else if (style == QLatin1String("dddw")) {
        e.kind = K::DropDownDataView;
        checkKeys(o, where, {"style", "name", "display", "data", "allowEdit", "limit", "width", "lines",
                             "required", "nilIsNull"});
    } else if (style == QLatin1String("editmask")) {
        e.kind = K::EditMask;
        checkKeys(o, where, {"style", "mask", "spin", "spinRange", "spinIncrement", "required", "nilIsNull",
                             "autoSelect"});
    } else {
        fail(where + QStringLiteral(".style"), QStringLiteral("unknown edit style \"%1\"").arg(style));
    }
    e.limit = integer(o, "limit", where, 0);
    e.password = boolean(o, "password", where, false);
    e.autoSelect = boolean(o, "autoSelect", where, true);
    e.displayOnly = boolean(o, "displayOnly", where, false);
    e.required = boolean(o, "required", where, false);
    e.nilIsNull = boolean(o, "nilIsNull", where, false);
    e.allowEdit = boolean(o, "allowEdit", where, false);
    if (o.contains(QLatin1String("values"))) {
        const QString w = where + QStringLiteral(".values");
        const QJsonArray a = asArray(o.value(QLatin1String("values")), w);
        for (int i = 0; i < a.size(); ++i) {
            const QStringList pair = textList(a[i], QStringLiteral("%1[%2]").arg(w).arg(i));
            if (pair.size() != 2)
                fail(QStringLiteral("%1[%2]").arg(w).arg(i), QStringLiteral("[display, data] expected"));
            e.codeTable.push_back({pair[0], pair[1]});
        }
    }
    e.childName = text(o, "name", where);
    e.displayColumn = text(o, "display", where);
    e.dataColumn = text(o, "data", where);
    e.dropWidthPercent = integer(o, "width", where, 100);
    e.lines = integer(o, "lines", where, 0);
    if (e.kind == K::DropDownDataView
        && (e.childName.isEmpty() || e.displayColumn.isEmpty() || e.dataColumn.isEmpty()))
        fail(where, QStringLiteral("a drop-down data view needs name, display and data"));
    e.mask = text(o, "mask", where);
    if (e.kind == K::EditMask && e.mask.isEmpty())
        fail(where, QStringLiteral("an edit mask needs its mask"));
    e.spin = boolean(o, "spin", where, false);
    e.spinRange = text(o, "spinRange", where);
    e.spinIncrement = text(o, "spinIncrement", where);
    return e;
}

ValueType argumentType(const QString &typeText, const QString &where)
{
    const QString t = typeText.toLower();
    if (t == QLatin1String("string"))
        return ValueType::Text;
    if (t == QLatin1String("number") || t == QLatin1String("decimal"))
        return ValueType::Decimal;
    if (t == QLatin1String("long") || t == QLatin1String("integer"))
        return ValueType::Long;
    if (t == QLatin1String("date"))
        return ValueType::Date;
    if (t == QLatin1String("datetime"))
        return ValueType::DateTime;
    if (t == QLatin1String("time"))
        return ValueType::Time;
    fail(where, QStringLiteral("unknown argument type \"%1\"").arg(typeText));
}

Band bandOf(const QJsonObject &o, const QString &where)
{
    return choice(o, "band", where, Band::Detail,
                  {{"header", Band::Header}, {"detail", Band::Detail},
                   {"summary", Band::Summary}, {"footer", Band::Footer}});
}

GraphSettings graphSettings(const QJsonValue &v, const QString &where, const Font &base)
{
    const QJsonObject o = asObject(v, where);
    checkKeys(o, where, {"type", "category", "values", "series", "title", "categoryAxisLabel",
                         "valuesAxisLabel", "seriesAxisLabel", "valuesFormat", "colors", "fonts"});
    GraphSettings g;
    g.type = integer(o, "type", where, 0);
    g.category = text(o, "category", where);
    g.values = text(o, "values", where);
    g.series = text(o, "series", where);
    g.title = text(o, "title", where);
    g.categoryAxisLabel = text(o, "categoryAxisLabel", where);
    g.valuesAxisLabel = text(o, "valuesAxisLabel", where);
    g.seriesAxisLabel = text(o, "seriesAxisLabel", where);
    g.valuesFormat = text(o, "valuesFormat", where);
    if (o.contains(QLatin1String("colors"))) {
        const QJsonArray a = asArray(o.value(QLatin1String("colors")), where + QStringLiteral(".colors"));
        for (int i = 0; i < a.size(); ++i)
            g.colors.push_back(integer(a[i], QStringLiteral("%1.colors[%2]").arg(where).arg(i)));
    }
    if (o.contains(QLatin1String("fonts"))) {
        const QString w = where + QStringLiteral(".fonts");
        const QJsonObject f = asObject(o.value(QLatin1String("fonts")), w);
        for (auto it = f.begin(); it != f.end(); ++it)
            g.fonts[it.key()] = font(it.value(), w + QLatin1Char('.') + it.key(), base);
    }
    return g;
}

Object object(const QJsonValue &v, const QString &where, const Font &baseFont)
{
    const QJsonObject o = asObject(v, where);
    checkKeys(o, where, {"type", "name", "band", "column", "x", "y", "width", "height", "x1", "y1", "x2",
                         "y2", "pixelX", "pixelWidth", "font", "color", "background", "alignment",
                         "visible", "border", "text", "tag", "expression", "format", "file", "pen",
                         "brush", "graph", "attributes"});
    Object ob;
    ob.kind = choice(o, "type", where, ObjectKind::Text,
                     {{"column", ObjectKind::Column}, {"text", ObjectKind::Text},
                      {"compute", ObjectKind::Compute}, {"line", ObjectKind::Line},
                      {"rectangle", ObjectKind::Rectangle}, {"picture", ObjectKind::Picture},
                      {"graph", ObjectKind::Graph}});
    if (!o.contains(QLatin1String("type")))
        fail(where, QStringLiteral("an object needs its type"));
    ob.name = text(o, "name", where);
    if (ob.name.isEmpty())
        fail(where, QStringLiteral("an object needs its name"));
    const QString w = where + QStringLiteral(" (") + ob.name + QLatin1Char(')');
    ob.band = bandOf(o, w);
    ob.column = text(o, "column", w, ob.kind == ObjectKind::Column ? ob.name : QString());
    ob.x = integer(o, "x", w, 0);
    ob.y = integer(o, "y", w, 0);
    ob.width = integer(o, "width", w, 0);
    ob.height = integer(o, "height", w, 0);
    ob.x1 = integer(o, "x1", w, 0);
    ob.y1 = integer(o, "y1", w, 0);
    ob.x2 = integer(o, "x2", w, 0);
    ob.y2 = integer(o, "y2", w, 0);
    ob.pixelX = optionalInteger(o, "pixelX", w);
    ob.pixelWidth = optionalInteger(o, "pixelWidth", w);
    ob.font = font(o.value(QLatin1String("font")), w + QStringLiteral(".font"), baseFont);
    ob.color = expressible(o.value(QLatin1String("color")), w + QStringLiteral(".color"), ob.color);

    const QJsonValue bg = o.value(QLatin1String("background"));
    const QString bw = w + QStringLiteral(".background");
    if (bg.isString() && bg.toString() == QLatin1String("transparent")) {
        ob.backgroundTransparent = true;
    } else if (bg.isObject() && bg.toObject().contains(QLatin1String("mode"))) {
        const QJsonObject b = bg.toObject();
        checkKeys(b, bw, {"mode", "color"});
        ob.backgroundTransparent = choice(b, "mode", bw, true, {{"opaque", false}, {"transparent", true}});
        ob.background = expressible(b.value(QLatin1String("color")), bw + QStringLiteral(".color"), ob.background);
    } else if (!bg.isUndefined()) {
        ob.backgroundTransparent = false;
        ob.background = expressible(bg, bw, ob.background);
    }

    ob.alignment = choice(o, "alignment", w, Alignment::Left,
                          {{"left", Alignment::Left}, {"right", Alignment::Right},
                           {"center", Alignment::Center}, {"justify", Alignment::Justify}});
    ob.visible = expressible(o.value(QLatin1String("visible")), w + QStringLiteral(".visible"), ob.visible);
    ob.border = choice(o, "border", w, Border::None,
                       {{"none", Border::None}, {"shadow", Border::Shadow}, {"box", Border::Box},
                        {"resize", Border::Resize}, {"underline", Border::Underline},
                        {"lowered", Border::Lowered}, {"raised", Border::Raised}});
    ob.text = text(o, "text", w);
    ob.tag = text(o, "tag", w);
    ob.expression = text(o, "expression", w);
    ob.format = text(o, "format", w);
    ob.file = text(o, "file", w);
    if (o.contains(QLatin1String("pen"))) {
        const QString pw = w + QStringLiteral(".pen");
        const QJsonObject p = asObject(o.value(QLatin1String("pen")), pw);
        checkKeys(p, pw, {"style", "width", "color"});
        ob.pen.style = choice(p, "style", pw, 0,
                              {{"solid", 0}, {"dash", 1}, {"dot", 2}, {"dashdot", 3}, {"dashdotdot", 4},
                               {"none", 5}});
        ob.pen.width = integer(p, "width", pw, 5);
        ob.pen.color = expressible(p.value(QLatin1String("color")), pw + QStringLiteral(".color"), ob.pen.color);
    }
    if (o.contains(QLatin1String("brush"))) {
        const QString brw = w + QStringLiteral(".brush");
        const QJsonObject b = asObject(o.value(QLatin1String("brush")), brw);
        checkKeys(b, brw, {"style", "color"});
        ob.brush.solid = choice(b, "style", brw, false, {{"solid", true}, {"transparent", false}});
        ob.brush.color = expressible(b.value(QLatin1String("color")), brw + QStringLiteral(".color"), ob.brush.color);
    }
    if (o.contains(QLatin1String("graph")))
        ob.graph = graphSettings(o.value(QLatin1String("graph")), w + QStringLiteral(".graph"), baseFont);
    ob.attributes = attributeMap(o, w);

    switch (ob.kind) {
    case ObjectKind::Compute:
        if (ob.expression.isEmpty())
            fail(w, QStringLiteral("a computed field needs its expression"));
        break;
    case ObjectKind::Graph:
        if (!ob.graph)
            fail(w, QStringLiteral("a graph object needs its graph settings"));
        break;
    default:
        break;
    }
    return ob;
}

// A value of a stored row: null, a text read as the column's type, or a
// whole number for a number column (fractions are written as texts, so that
// no value passes through binary floating point).
Value storedValue(const QJsonValue &v, const Column &c, const QString &where)
{
    if (v.isNull())
        return Value();
    std::optional<Value> value;
    if (v.isString())
        value = valueFromText(QStringView(v.toString()), c.type, c.scale);
    else if (v.isDouble() && (c.type == ValueType::Long || c.type == ValueType::Decimal))
        value = convertValue(Value(static_cast<std::int64_t>(integer(v, where))), c.type, c.scale);
    if (!value)
        fail(where, QStringLiteral("not a value of the type \"%1\"").arg(c.typeText));
    return *value;
}

// '?' outside quoted texts and quoted names.
qsizetype placeholderCount(const QString &sql)
{
    qsizetype n = 0;
    QChar quote;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            ++n;
        }
    }
    return n;
}

std::shared_ptr<Definition> parse(const QJsonObject &root, const QString &origin)
{
    const QString top = QString();
    checkKeys(root, top, {"name", "presentation", "source", "sql", "arguments", "update", "columns", "font",
                          "color", "bands", "grid", "timer", "rows", "objects", "attributes"});
    auto d = std::make_shared<Definition>();
    d->name = text(root, "name", top);
    if (d->name.isEmpty())
        fail(top, QStringLiteral("the definition has no name"));
    if (!root.contains(QLatin1String("presentation")))
        fail(top, QStringLiteral("the definition has no presentation"));
    d->presentation = choice(root, "presentation", top, Presentation::Freeform,
                             {{"grid", Presentation::Grid}, {"freeform", Presentation::Freeform},
                              {"graph", Presentation::Graph}});
    d->source = choice(root, "source", top, SourceKind::Sql,
                       {{"sql", SourceKind::Sql}, {"external", SourceKind::External}});
    d->sql = text(root, "sql", top);
    if (d->source == SourceKind::Sql && d->sql.trimmed().isEmpty())
        fail(top, QStringLiteral("an SQL source needs its select"));
    if (d->source == SourceKind::External && !d->sql.isEmpty())
        fail(top, QStringLiteral("an external source has no SQL"));

    if (root.contains(QLatin1String("arguments"))) {
        const QJsonArray a = asArray(root.value(QLatin1String("arguments")), QStringLiteral("arguments"));
        for (int i = 0; i < a.size(); ++i) {
            const QString w = QStringLiteral("arguments[%1]").arg(i);
            const QJsonObject ao = asObject(a[i], w);
            checkKeys(ao, w, {"name", "type"});
            Argument arg;
            arg.name = text(ao, "name", w);
            arg.typeText = text(ao, "type", w);
            if (arg.name.isEmpty())
                fail(w, QStringLiteral("an argument needs its name"));
            arg.type = argumentType(arg.typeText, w + QStringLiteral(".type"));
            d->arguments.push_back(arg);
        }
    }
    const qsizetype placeholders = placeholderCount(d->sql);
    if (placeholders != static_cast<qsizetype>(d->arguments.size()))
        fail(QStringLiteral("sql"), QStringLiteral("%1 placeholders for %2 arguments")
                                        .arg(placeholders).arg(d->arguments.size()));

    d->font = font(root.value(QLatin1String("font")), QStringLiteral("font"), Font());

    const QJsonArray cols = asArray(root.value(QLatin1String("columns")), QStringLiteral("columns"));
    QSet<QString> names;
    for (int i = 0; i < cols.size(); ++i) {
        const QString w = QStringLiteral("columns[%1]").arg(i);
        const QJsonObject co = asObject(cols[i], w);
        checkKeys(co, w, {"name", "dbName", "type", "initial", "format", "tabOrder", "edit", "validation",
                          "validationMessage", "attributes"});
        Column c;
        c.name = text(co, "name", w);
        if (c.name.isEmpty())
            fail(w, QStringLiteral("a column needs its name"));
        if (names.contains(c.name))
            fail(w, QStringLiteral("the column \"%1\" is named twice").arg(c.name));
        names.insert(c.name);
        const QString cw = w + QStringLiteral(" (") + c.name + QLatin1Char(')');
        c.dbName = text(co, "dbName", cw, c.name);
        c.typeText = text(co, "type", cw);
        if (!parseColumnType(c.typeText, c.type, c.scale, c.length))
            fail(cw + QStringLiteral(".type"), QStringLiteral("unknown column type \"%1\"").arg(c.typeText));
        if (co.contains(QLatin1String("initial")))
            c.initial = text(co, "initial", cw);
        c.format = text(co, "format", cw);
        c.tabOrder = integer(co, "tabOrder", cw, 0);
        c.edit = editStyle(co.value(QLatin1String("edit")), cw + QStringLiteral(".edit"));
        c.validation = text(co, "validation", cw);
        c.validationMessage = text(co, "validationMessage", cw);
        c.attributes = attributeMap(co, cw);
        d->columns.push_back(std::move(c));
    }

    if (root.contains(QLatin1String("update"))) {
        const QString w = QStringLiteral("update");
        const QJsonObject u = asObject(root.value(QLatin1String("update")), w);
        checkKeys(u, w, {"table", "key", "generatedKey", "columns"});
        d->update.table = text(u, "table", w);
        if (d->update.table.isEmpty())
            fail(w, QStringLiteral("an update needs its table"));
        if (u.contains(QLatin1String("key")))
            d->update.keyColumns = textList(u.value(QLatin1String("key")), w + QStringLiteral(".key"));
        if (d->update.keyColumns.isEmpty())
            fail(w, QStringLiteral("an update needs its key"));
        d->update.keyGenerated = boolean(u, "generatedKey", w, false);
        if (d->update.keyGenerated && d->update.keyColumns.size() != 1)
            fail(w, QStringLiteral("a generated key is one column"));
        if (u.contains(QLatin1String("columns"))) {
            d->update.updatableColumns = textList(u.value(QLatin1String("columns")), w + QStringLiteral(".columns"));
        } else {
            for (const Column &c : d->columns)
                d->update.updatableColumns << c.name;
        }
        for (const QString &n : d->update.keyColumns + d->update.updatableColumns) {
            if (!names.contains(n))
                fail(w, QStringLiteral("no column \"%1\"").arg(n));
        }
    }

    d->color = expressible(root.value(QLatin1String("color")), QStringLiteral("color"), d->color);

    if (root.contains(QLatin1String("bands"))) {
        const QString w = QStringLiteral("bands");
        const QJsonObject b = asObject(root.value(QLatin1String("bands")), w);
        checkKeys(b, w, {"header", "detail", "summary", "footer"});
        for (Band band : {Band::Header, Band::Detail, Band::Summary, Band::Footer}) {
            const QString key = bandName(band);
            if (!b.contains(key))
                continue;
            const QString bw = w + QLatin1Char('.') + key;
            const QJsonObject bo = asObject(b.value(key), bw);
            checkKeys(bo, bw, {"height", "color"});
            BandSettings &s = d->bands[static_cast<int>(band)];
            s.height = integer(bo, "height", bw, 0);
            s.color = expressible(bo.value(QLatin1String("color")), bw + QStringLiteral(".color"), s.color);
        }
    }

    if (root.contains(QLatin1String("grid"))) {
        const QString w = QStringLiteral("grid");
        const QJsonObject g = asObject(root.value(QLatin1String("grid")), w);
        checkKeys(g, w, {"lines", "columnMove"});
        d->grid.lines = boolean(g, "lines", w, true);
        d->grid.columnMove = boolean(g, "columnMove", w, true);
    }

    d->timerInterval = integer(root, "timer", top, 0);
    if (d->timerInterval < 0)
        fail(QStringLiteral("timer"), QStringLiteral("a negative interval"));

    if (root.contains(QLatin1String("rows"))) {
        const QJsonArray rows = asArray(root.value(QLatin1String("rows")), QStringLiteral("rows"));
        for (int r = 0; r < rows.size(); ++r) {
            const QString w = QStringLiteral("rows[%1]").arg(r);
            const QJsonArray row = asArray(rows[r], w);
            if (row.size() != static_cast<qsizetype>(d->columns.size()))
                fail(w, QStringLiteral("%1 values for %2 columns").arg(row.size()).arg(d->columns.size()));
            std::vector<Value> values;
            values.reserve(row.size());
            for (int c = 0; c < row.size(); ++c)
                values.push_back(storedValue(row[c], d->columns[c], QStringLiteral("%1[%2]").arg(w).arg(c)));
            d->rows.push_back(std::move(values));
        }
    }

    if (root.contains(QLatin1String("objects"))) {
        const QJsonArray objs = asArray(root.value(QLatin1String("objects")), QStringLiteral("objects"));
        QSet<QString> objectNames;
        for (int i = 0; i < objs.size(); ++i) {
            Object ob = object(objs[i], QStringLiteral("objects[%1]").arg(i), d->font);
            if (objectNames.contains(ob.name))
                fail(QStringLiteral("objects[%1]").arg(i), QStringLiteral("the object \"%1\" is named twice").arg(ob.name));
            objectNames.insert(ob.name);
            if (ob.kind == ObjectKind::Column && !names.contains(ob.column))
                fail(QStringLiteral("objects[%1]").arg(i), QStringLiteral("no column \"%1\"").arg(ob.column));
            d->objects.push_back(std::move(ob));
        }
    }

    d->attributes = attributeMap(root, QStringLiteral("definition"));
    Q_UNUSED(origin);
    return d;
}

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

std::unordered_map<QString, DefinitionPtr> &cache()
{
    static std::unordered_map<QString, DefinitionPtr> c;
    return c;
}

const QRegularExpression &validName()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

} // namespace

bool parseColumnType(const QString &typeText, ValueType &type, int &scale, int &length)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(typeText);
    if (!m.hasMatch())
        return false;
    const QString base = m.captured(1).toLower();
    const bool hasArg = m.capturedLength(2) > 0;
    const int arg = hasArg ? m.captured(2).toInt() : 0;
    const bool hasSecond = m.capturedLength(3) > 0;
    scale = 0;
    length = 0;
    if (base == QLatin1String("char") || base == QLatin1String("varchar") || base == QLatin1String("string")) {
        if (hasSecond)
            return false;
        type = ValueType::Text;
        length = arg;
        return true;
    }
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        // decimal(s) names the places; decimal(p,s) precision and places.
        type = ValueType::Decimal;
        scale = hasSecond ? m.captured(3).toInt() : arg;
        return scale <= Decimal::kMaxScale;
    }
    if (hasArg)
        return false;
    if (base == QLatin1String("number") || base == QLatin1String("real") || base == QLatin1String("double")) {
        type = ValueType::Decimal;
        scale = -1;
        return true;
    }
    if (base == QLatin1String("long") || base == QLatin1String("ulong") || base == QLatin1String("int")
        || base == QLatin1String("integer")) {
        type = ValueType::Long;
        return true;
    }
    if (base == QLatin1String("date")) {
        type = ValueType::Date;
        return true;
    }
    if (base == QLatin1String("datetime") || base == QLatin1String("timestamp")) {
        type = ValueType::DateTime;
        return true;
    }
    if (base == QLatin1String("time")) {
        type = ValueType::Time;
        return true;
    }
    return false;
}

QString EditStyle::styleName() const
{
    switch (kind) {
    case Kind::Edit: return QStringLiteral("edit");
    case Kind::DropDownList: return QStringLiteral("ddlb");
    case Kind::DropDownDataView: return QStringLiteral("dddw");
    case Kind::EditMask: return QStringLiteral("editmask");
    }
    return QStringLiteral("edit");
}

QString EditStyle::valuesText() const
{
    QString out;
    for (const CodeEntry &e : codeTable)
        out += e.display + QLatin1Char('\t') + e.data + QLatin1Char('/');
    return out;
}

Value Column::initialValue(const QDateTime &now) const
{
    if (!initial)
        return Value();
    const QString t = initial->trimmed();
    if (type == ValueType::Date || type == ValueType::Time || type == ValueType::DateTime) {
        const bool isToday = t.compare(QLatin1String("today"), Qt::CaseInsensitive) == 0;
        const bool isNow = t.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0;
        if (isToday && type == ValueType::Date)
            return Value(now.date());
        if (isToday && type == ValueType::DateTime)
            return Value(QDateTime(now.date(), QTime(0, 0)));
        if (isNow)
            return *convertValue(Value(now), type, scale);
    }
    return valueFromText(QStringView(*initial), type, scale).value_or(Value());
}

int Definition::columnIndex(const QString &columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == columnName)
            return static_cast<int>(i);
    }
    return -1;
}

const Column *Definition::column(const QString &columnName) const
{
    const int i = columnIndex(columnName);
    return i < 0 ? nullptr : &columns[i];
}

int Definition::objectIndex(const QString &objectName) const
{
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].name == objectName)
            return static_cast<int>(i);
    }
    return -1;
}

const Object *Definition::object(const QString &objectName) const
{
    const int i = objectIndex(objectName);
    return i < 0 ? nullptr : &objects[i];
}

const Object *Definition::columnObject(const QString &columnName) const
{
    for (const Object &o : objects) {
        if (o.kind == ObjectKind::Column && o.column == columnName)
            return &o;
    }
    return nullptr;
}

bool Definition::isKey(const QString &columnName) const
{
    return update.keyColumns.contains(columnName);
}

bool Definition::isUpdatable(const QString &columnName) const
{
    return update.updatableColumns.contains(columnName);
}

DefinitionPtr Definition::fromJson(const QByteArray &json, const QString &origin, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) {
            *error = QStringLiteral("%1: not a JSON object (%2 at offset %3)")
                         .arg(origin, pe.errorString()).arg(pe.offset);
        }
        return nullptr;
    }
    try {
        return parse(doc.object(), origin);
    } catch (const LoadError &e) {
        if (error)
            *error = origin + QStringLiteral(": ") + e.message;
        return nullptr;
    }
}

DefinitionPtr Definition::loadFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot be read (%2)").arg(path, f.errorString());
        return nullptr;
    }
    return fromJson(f.readAll(), path, error);
}

DefinitionPtr Definition::load(const QString &name, QString *error)
{
    {
        QMutexLocker lock(&cacheMutex());
        auto it = cache().find(name);
        if (it != cache().end())
            return it->second;
    }
    // The name becomes part of a resource path: only plain names are looked up.
    if (!validName().match(name).hasMatch()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a definition name").arg(name);
        return nullptr;
    }
    const QString path = QStringLiteral(":/definitions/%1.json").arg(name);
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("no definition named \"%1\"").arg(name);
        return nullptr;
    }
    DefinitionPtr d = loadFile(path, error);
    if (!d)
        return nullptr;
    if (d->name != name) {
        if (error)
            *error = QStringLiteral("%1: names the definition \"%2\"").arg(path, d->name);
        return nullptr;
    }
    QMutexLocker lock(&cacheMutex());
    auto [it, inserted] = cache().emplace(name, d);
    return it->second;
}

QString presentationName(Presentation p)
{
    switch (p) {
    case Presentation::Grid: return QStringLiteral("grid");
    case Presentation::Freeform: return QStringLiteral("freeform");
    case Presentation::Graph: return QStringLiteral("graph");
    }
    return {};
}

QString bandName(Band b)
{
    switch (b) {
    case Band::Header: return QStringLiteral("header");
    case Band::Detail: return QStringLiteral("detail");
    case Band::Summary: return QStringLiteral("summary");
    case Band::Footer: return QStringLiteral("footer");
    }
    return {};
}

QString objectKindName(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Column: return QStringLiteral("column");
    case ObjectKind::Text: return QStringLiteral("text");
    case ObjectKind::Compute: return QStringLiteral("compute");
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::Rectangle: return QStringLiteral("rectangle");
    case ObjectKind::Picture: return QStringLiteral("picture");
    case ObjectKind::Graph: return QStringLiteral("graph");
    }
    return {};
}

QString alignmentName(Alignment a)
{
    switch (a) {
    case Alignment::Left: return QStringLiteral("left");
    case Alignment::Right: return QStringLiteral("right");
    case Alignment::Center: return QStringLiteral("center");
    case Alignment::Justify: return QStringLiteral("justify");
    }
    return {};
}

} // namespace vr
