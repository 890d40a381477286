// SPDX-License-Identifier: MIT
// The JSON loader of definitions (the format is described in Definition.h):
// one reader for each section of a definition, and the shared cache of the
// definitions loaded by name.
#include "runtime/dataview/definition/Definition.h"

#include "runtime/dataview/definition/DefinitionNames.h"
#include "runtime/value/Conversion.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <initializer_list>
#include <unordered_map>

namespace vr {

namespace {

// A load failure: the message names the place in the file ("columns[2].edit").
struct LoadError {
    // Holds the place and the reason only. The source of the JSON is not known here; `fromJson`
    // puts its `origin` in front when it catches the error.
    QString message;
};

// Ends reading at the first problem: the throw leaves every nested reader at once and is caught in
// `fromJson`. Being noreturn, it may stand as the last statement of functions that return a value,
// as in `choice` and `expressible`.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    // An empty `where` stands for the root object and adds no prefix; otherwise the parts join as
    // "columns[2] (price).type: unknown column type ...".
    throw LoadError{where.isEmpty() ? what : where + QStringLiteral(": ") + what};
}

// Refuses the object at the first key outside `allowed`, compared with exact letter case. A key
// added to a reader must also be added to that reader's list here, or files using it no longer
// load.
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

// An absent key arrives as an undefined value, which is no object either, so it fails here too.
// Readers of optional sections therefore test for the key before they call this; `asArray` works
// the same way.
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

// Only an absent key gives the fallback. A stated empty text is returned as empty, and a JSON null
// is refused because it is neither undefined nor a string.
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
    // JSON numbers arrive as doubles, so a whole number is recognised by converting there and
    // back: 2.0 gives 2 and passes, while 2.5 is cut to 2, differs from the original and fails.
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

// Keeps "not stated" apart from a stated 0, which the overload with a fallback cannot do.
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

// Maps a text to its value through a name table, whose size is deduced from the array. An absent
// key takes the fallback, but a stated name that the table lacks is an error and never falls back
// silently.
template <typename E, std::size_t N>
E choice(const QJsonObject &o, const char *key, const QString &where, E fallback, const names::Named<E> (&table)[N])
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    const QString w = where + QLatin1Char('.') + QLatin1String(key);
    if (!v.isString())
        fail(w, QStringLiteral("a text expected"));
    if (const auto e = names::valueNamed(table, v.toString()))
        return *e;
    fail(w, QStringLiteral("unknown value \"%1\"").arg(v.toString()));
}

// Attribute values have to be texts, so a number is written in quotes: {"key": "5"} is accepted
// and {"key": 5} fails. Without the key the map is empty.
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

// Reads the three written forms of a value that may depend on the row. What the file leaves open
// comes from `fallback`, so callers pass the field's present default.
Expressible expressible(const QJsonValue &v, const QString &where, const Expressible &fallback)
{
    if (v.isUndefined())
        return fallback;
    if (v.isDouble())
        return Expressible{integer(v, where), {}};
    if (v.isString()) {
        if (v.toString().trimmed().isEmpty())
            fail(where, QStringLiteral("an empty expression"));
        // The fallback's number stays beside the expression. For an object's "visible", whose
        // default is 1, the text "if(a, 1, 0)" gives value 1 with that expression, and
        // `isExpression` then tells that the expression counts.
        return Expressible{fallback.value, v.toString()};
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        checkKeys(o, where, {"value", "expression"});
        // Either key may be missing here: without "value" the fallback's number remains, and
        // without "expression" the text is empty, which makes the result a plain number.
        Expressible e = fallback;
        if (o.contains(QLatin1String("value")))
            e.value = integer(o.value(QLatin1String("value")), where + QStringLiteral(".value"));
        e.expression = text(o, "expression", where);
        return e;
    }
    fail(where, QStringLiteral("a number, an expression or {value, expression} expected"));
}

// Lays the stated keys over `base`. With a base of size 10 and weight 400, {"weight": 700} gives
// size 10 and weight 700 and keeps the base's face. The definition's own font starts from
// `Font()`, those of objects and graph parts from the definition's font.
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
    // Checked on the merged font, so a key left out is fine as long as the base supplies it, while
    // a stated empty face or a size of 0 or less is refused.
    if (f.face.isEmpty() || f.points <= 0)
        fail(where, QStringLiteral("a font needs a face and a size"));
    return f;
}

QStringList textList(const QJsonValue &v, const QString &where)
{
    QStringList out;
    const QJsonArray a = asArray(v, where);
    // The index goes into the message, so that a wrong third entry of an update key reads
    // "update.key[2]: a text expected".
    for (int i = 0; i < a.size(); ++i) {
        if (!a[i].isString())
            fail(QStringLiteral("%1[%2]").arg(where).arg(i), QStringLiteral("a text expected"));
        out << a[i].toString();
    }
    return out;
}

// The keys each edit style takes.
void checkEditKeys(const QJsonObject &o, const QString &where, EditStyle::Kind kind)
{
    using K = EditStyle::Kind;
    // `editStyle` reads the keys of all styles whatever the kind, so this check is what keeps a
    // style from taking another's settings: "mask" in a "ddlb" is refused here, and the fields
    // foreign to the kind keep their defaults.
    switch (kind) {
    case K::Edit:
        checkKeys(o, where, {"style", "limit", "password", "autoSelect", "displayOnly", "required", "nilIsNull"});
        break;
    case K::DropDownList:
        checkKeys(o, where, {"style", "values", "allowEdit", "limit", "required", "nilIsNull"});
        break;
    case K::DropDownDataView:
        checkKeys(o, where, {"style", "name", "display", "data", "allowEdit", "limit", "width", "lines",
                             "required", "nilIsNull"});
        break;
    case K::EditMask:
        checkKeys(o, where, {"style", "mask", "spin", "spinRange", "spinIncrement", "required", "nilIsNull",
                             "autoSelect"});
        break;
    }
}

// Keeps the entries in file order and does not look for duplicates. Without "values" the table is
// empty, as it is for the styles that do not take that key.
std::vector<CodeEntry> codeTable(const QJsonObject &o, const QString &where)
{
    std::vector<CodeEntry> entries;
    if (!o.contains(QLatin1String("values")))
        return entries;
    const QString w = where + QStringLiteral(".values");
    const QJsonArray a = asArray(o.value(QLatin1String("values")), w);
    for (int i = 0; i < a.size(); ++i) {
        const QStringList pair = textList(a[i], QStringLiteral("%1[%2]").arg(w).arg(i));
        // Both parts have to be written even when they are equal: ["A", "A"] is an entry, ["A"]
        // alone is an error.
        if (pair.size() != 2)
            fail(QStringLiteral("%1[%2]").arg(w).arg(i), QStringLiteral("[display, data] expected"));
        entries.push_back({pair[0], pair[1]});
    }
    return entries;
}

EditStyle editStyle(const QJsonValue &v, const QString &where)
{
    EditStyle e;
    // A column without "edit" gets the plain edit style with the defaults of `EditStyle`: no
    // limit, automatic selection on.
    if (v.isUndefined())
        return e;
    const QJsonObject o = asObject(v, where);
    using K = EditStyle::Kind;
    const QString style = text(o, "style", where);
    const auto kind = names::valueNamed(names::kEditStyles, style);
    if (!kind)
        fail(where + QStringLiteral(".style"), QStringLiteral("unknown edit style \"%1\"").arg(style));
    // The kind has to be known before the keys can be checked, since the permitted keys depend on
    // it.
    e.kind = *kind;
    checkEditKeys(o, where, e.kind);
    e.limit = integer(o, "limit", where, 0);
    e.password = boolean(o, "password", where, false);
    e.autoSelect = boolean(o, "autoSelect", where, true);
    e.displayOnly = boolean(o, "displayOnly", where, false);
    e.required = boolean(o, "required", where, false);
    e.nilIsNull = boolean(o, "nilIsNull", where, false);
    e.allowEdit = boolean(o, "allowEdit", where, false);
    e.codeTable = codeTable(o, where);
    e.childName = text(o, "name", where);
    e.displayColumn = text(o, "display", where);
    e.dataColumn = text(o, "data", where);
    e.dropWidthPercent = integer(o, "width", where, 100);
    e.lines = integer(o, "lines", where, 0);
    // The three names work together: which definition the child view uses, which of its columns is
    // shown and which is stored. Only their presence is checked; the child definition is not
    // loaded here, so a wrong name does not show at this point.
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

// Unlike most section readers this one does not accept an absent value; `object` calls it only
// when the "graph" key exists. `base` serves the fonts of the graph's text parts.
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
        // The text part's name becomes the map key as written. A part that is not listed gets no
        // entry, so a reader of `fonts` has to expect a missing key.
        for (auto it = f.begin(); it != f.end(); ++it)
            g.fonts[it.key()] = font(it.value(), w + QLatin1Char('.') + it.key(), base);
    }
    return g;
}

Band bandOf(const QJsonObject &o, const QString &where)
{
    return choice(o, "band", where, Band::Detail, names::kBands);
}

// Tells the forms of a background apart; the order of the tests matters. Without the key the
// object keeps its defaults, transparent with the system's transparent colour. 16777215 on its own
// makes the background opaque in that colour.
void readBackground(const QJsonValue &bg, const QString &where, Object &ob)
{
    // Has to come before the general case, where any text is taken as a colour expression and
    // "transparent" would become one.
    if (bg.isString() && bg.toString() == QLatin1String("transparent")) {
        ob.backgroundTransparent = true;
    } else if (bg.isObject() && bg.toObject().contains(QLatin1String("mode"))) {
        const QJsonObject b = bg.toObject();
        checkKeys(b, where, {"mode", "color"});
        ob.backgroundTransparent = choice(b, "mode", where, true, names::kBackgroundModes);
        // "color" may be missing even in opaque mode; the background then keeps the colour it had.
        ob.background = expressible(b.value(QLatin1String("color")), where + QStringLiteral(".color"), ob.background);
    } else if (!bg.isUndefined()) {
        ob.backgroundTransparent = false;
        ob.background = expressible(bg, where, ob.background);
    }
}

// A missing "pen" or "brush" leaves the struct's defaults, and so does each missing key inside
// one: {"color": 255} alone as a pen gives a solid line of width 5. The keys are read for objects
// of every type, not only for lines and rectangles.
void readPenAndBrush(const QJsonObject &o, const QString &where, Object &ob)
{
    if (o.contains(QLatin1String("pen"))) {
        const QString pw = where + QStringLiteral(".pen");
        const QJsonObject p = asObject(o.value(QLatin1String("pen")), pw);
        checkKeys(p, pw, {"style", "width", "color"});
        ob.pen.style = choice(p, "style", pw, 0, names::kPenStyles);
        ob.pen.width = integer(p, "width", pw, 5);
        ob.pen.color = expressible(p.value(QLatin1String("color")), pw + QStringLiteral(".color"), ob.pen.color);
    }
    if (o.contains(QLatin1String("brush"))) {
        const QString brw = where + QStringLiteral(".brush");
        const QJsonObject b = asObject(o.value(QLatin1String("brush")), brw);
        checkKeys(b, brw, {"style", "color"});
        ob.brush.solid = choice(b, "style", brw, false, names::kBrushStyles);
        ob.brush.color = expressible(b.value(QLatin1String("color")), brw + QStringLiteral(".color"), ob.brush.color);
    }
}

// Coordinates not stated become 0. The two pixel values stay empty instead, so that users of a
// grid can tell a stored 0 from none stored.
void readGeometry(const QJsonObject &o, const QString &w, Object &ob)
{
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
}

Object object(const QJsonValue &v, const QString &where, const Font &baseFont)
{
    const QJsonObject o = asObject(v, where);
    checkKeys(o, where, {"type", "name", "band", "column", "x", "y", "width", "height", "x1", "y1", "x2",
                         "y2", "pixelX", "pixelWidth", "font", "color", "background", "alignment",
                         "visible", "border", "text", "tag", "expression", "format", "file", "pen",
                         "brush", "graph", "attributes"});
    Object ob;
    ob.kind = choice(o, "type", where, ObjectKind::Text, names::kObjectKinds);
    // `choice` answers Text for a missing type, which cannot be told from a stated "text"; this
    // test turns the missing one into an error.
    if (!o.contains(QLatin1String("type")))
        fail(where, QStringLiteral("an object needs its type"));
    ob.name = text(o, "name", where);
    if (ob.name.isEmpty())
        fail(where, QStringLiteral("an object needs its name"));
    // From here on messages carry the name as well as the index, for example "objects[4]
    // (title).font", since a bare index is hard to find in a long list.
    const QString w = where + QStringLiteral(" (") + ob.name + QLatin1Char(')');
    ob.band = bandOf(o, w);
    // Only column objects fall back to their own name. For the other kinds an absent "column"
    // stays empty.
    ob.column = text(o, "column", w, ob.kind == ObjectKind::Column ? ob.name : QString());
    readGeometry(o, w, ob);
    ob.font = font(o.value(QLatin1String("font")), w + QStringLiteral(".font"), baseFont);
    ob.color = expressible(o.value(QLatin1String("color")), w + QStringLiteral(".color"), ob.color);
    readBackground(o.value(QLatin1String("background")), w + QStringLiteral(".background"), ob);
    ob.alignment = choice(o, "alignment", w, Alignment::Left, names::kAlignments);
    ob.visible = expressible(o.value(QLatin1String("visible")), w + QStringLiteral(".visible"), ob.visible);
    ob.border = choice(o, "border", w, Border::None, names::kBorders);
    ob.text = text(o, "text", w);
    ob.tag = text(o, "tag", w);
    ob.expression = text(o, "expression", w);
    ob.format = text(o, "format", w);
    ob.file = text(o, "file", w);
    readPenAndBrush(o, w, ob);
    if (o.contains(QLatin1String("graph")))
        ob.graph = graphSettings(o.value(QLatin1String("graph")), w + QStringLiteral(".graph"), baseFont);
    ob.attributes = attributeMap(o, w);
    // These checks need the whole object read. They cover only what the kind cannot do without;
    // settings that belong to other kinds are accepted and kept.
    if (ob.kind == ObjectKind::Compute && ob.expression.isEmpty())
        fail(w, QStringLiteral("a computed field needs its expression"));
    if (ob.kind == ObjectKind::Graph && !ob.graph)
        fail(w, QStringLiteral("a graph object needs its graph settings"));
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
    // A text is allowed for every column type and is read with the column's scale, so "2.50" suits
    // a decimal column where the bare number 2.5 fails in `integer`.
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
    // Counts in one pass, with `quote` holding the quote character that opened the current text,
    // or null outside. For select a from t where b = '?' and c = ? the first mark is skipped and
    // the result is 1.
    qsizetype n = 0;
    QChar quote;
    for (const QChar ch : sql) {
        // Only the same character closes the text, so a ' within "..." is ordinary. A doubled
        // quote such as 'it''s ?' closes and reopens at once, which leaves the rest of the text
        // quoted.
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

// The sections of a definition, in the order they are read: each reads
// its key of the root object into `d`.

void readHead(const QJsonObject &root, Definition &d)
{
    const QString top;
    d.name = text(root, "name", top);
    if (d.name.isEmpty())
        fail(top, QStringLiteral("the definition has no name"));
    // Tested before `choice`, whose fallback would otherwise turn a definition without a
    // presentation into a freeform one.
    if (!root.contains(QLatin1String("presentation")))
        fail(top, QStringLiteral("the definition has no presentation"));
    d.presentation = choice(root, "presentation", top, Presentation::Freeform, names::kPresentations);
    d.source = choice(root, "source", top, SourceKind::Sql, names::kSources);
    d.sql = text(root, "sql", top);
    // SQL text and source kind have to agree both ways: blanks alone do not count as a select, and
    // an external source may not carry a text that would go unused.
    if (d.source == SourceKind::Sql && d.sql.trimmed().isEmpty())
        fail(top, QStringLiteral("an SQL source needs its select"));
    if (d.source == SourceKind::External && !d.sql.isEmpty())
        fail(top, QStringLiteral("an external source has no SQL"));
}

// Needs `d.sql` from `readHead` for the final count. The arguments keep file order, which is the
// order in which the placeholders take their values.
void readArguments(const QJsonObject &root, Definition &d)
{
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
            // The type name may be written in any letter case, while `typeText` keeps the spelling
            // of the file.
            const auto type = names::valueNamed(names::kArgumentTypes, arg.typeText, Qt::CaseInsensitive);
            if (!type)
                fail(w + QStringLiteral(".type"), QStringLiteral("unknown argument type \"%1\"").arg(arg.typeText));
            arg.type = *type;
            d.arguments.push_back(arg);
        }
    }
    // Runs even when "arguments" is missing, so a select with a '?' and no arguments is refused at
    // load and not first when values are bound. An external source has no SQL, hence 0
    // placeholders, and cannot declare arguments.
    const qsizetype placeholders = placeholderCount(d.sql);
    if (placeholders != static_cast<qsizetype>(d.arguments.size()))
        fail(QStringLiteral("sql"), QStringLiteral("%1 placeholders for %2 arguments")
                                        .arg(placeholders).arg(d.arguments.size()));
}

Column column(const QJsonValue &v, const QString &w)
{
    const QJsonObject co = asObject(v, w);
    checkKeys(co, w, {"name", "dbName", "type", "initial", "format", "tabOrder", "edit", "validation",
                      "validationMessage", "attributes"});
    Column c;
    c.name = text(co, "name", w);
    if (c.name.isEmpty())
        fail(w, QStringLiteral("a column needs its name"));
    const QString cw = w + QStringLiteral(" (") + c.name + QLatin1Char(')');
    c.dbName = text(co, "dbName", cw, c.name);
    c.typeText = text(co, "type", cw);
    // Fills type, scale and length from the one text: "decimal(2)" gives Decimal with scale 2,
    // "char(50)" gives Text with length 50.
    if (!parseColumnType(c.typeText, c.type, c.scale, c.length))
        fail(cw + QStringLiteral(".type"), QStringLiteral("unknown column type \"%1\"").arg(c.typeText));
    // Set only when the key exists, because a column with no initial value starts as null, whereas
    // a stated text, even an empty one, has to be kept as stated.
    if (co.contains(QLatin1String("initial")))
        c.initial = text(co, "initial", cw);
    c.format = text(co, "format", cw);
    c.tabOrder = integer(co, "tabOrder", cw, 0);
    c.edit = editStyle(co.value(QLatin1String("edit")), cw + QStringLiteral(".edit"));
    c.validation = text(co, "validation", cw);
    c.validationMessage = text(co, "validationMessage", cw);
    c.attributes = attributeMap(co, cw);
    return c;
}

void readColumns(const QJsonObject &root, Definition &d)
{
    const QJsonArray cols = asArray(root.value(QLatin1String("columns")), QStringLiteral("columns"));
    for (int i = 0; i < cols.size(); ++i) {
        const QString w = QStringLiteral("columns[%1]").arg(i);
        Column c = column(cols[i], w);
        // Looks among the columns added so far, so each column has to be appended before the next
        // is checked. Names must be unique because `columnIndex` and the sections that refer to
        // columns find them by name.
        if (d.columnIndex(c.name) >= 0)
            fail(w, QStringLiteral("the column \"%1\" is named twice").arg(c.name));
        d.columns.push_back(std::move(c));
    }
}

// Has to run after `readColumns`: the default list is made from the columns, and the names are
// checked against them. Without the section the table name stays empty, which means read-only.
void readUpdate(const QJsonObject &root, Definition &d)
{
    if (!root.contains(QLatin1String("update")))
        return;
    const QString w = QStringLiteral("update");
    const QJsonObject u = asObject(root.value(QLatin1String("update")), w);
    checkKeys(u, w, {"table", "key", "generatedKey", "columns"});
    d.update.table = text(u, "table", w);
    if (d.update.table.isEmpty())
        fail(w, QStringLiteral("an update needs its table"));
    if (u.contains(QLatin1String("key")))
        d.update.keyColumns = textList(u.value(QLatin1String("key")), w + QStringLiteral(".key"));
    if (d.update.keyColumns.isEmpty())
        fail(w, QStringLiteral("an update needs its key"));
    d.update.keyGenerated = boolean(u, "generatedKey", w, false);
    // With a generated key, exactly one key column is allowed: ["id"] passes and ["id", "line"]
    // fails.
    if (d.update.keyGenerated && d.update.keyColumns.size() != 1)
        fail(w, QStringLiteral("a generated key is one column"));
    // A stated empty list is not the same as a missing one: [] makes no column updatable, while
    // leaving the key out makes all of them so.
    if (u.contains(QLatin1String("columns"))) {
        d.update.updatableColumns = textList(u.value(QLatin1String("columns")), w + QStringLiteral(".columns"));
    } else {
        for (const Column &c : d.columns)
            d.update.updatableColumns << c.name;
    }
    // Checks both lists in one go. A key column need not be among the updatable ones, but it has
    // to be a result column, written with the same letter case.
    for (const QString &n : d.update.keyColumns + d.update.updatableColumns) {
        if (d.columnIndex(n) < 0)
            fail(w, QStringLiteral("no column \"%1\"").arg(n));
    }
}

void readBands(const QJsonObject &root, Definition &d)
{
    if (!root.contains(QLatin1String("bands")))
        return;
    const QString w = QStringLiteral("bands");
    const QJsonObject b = asObject(root.value(QLatin1String("bands")), w);
    checkKeys(b, w, {"header", "detail", "summary", "footer"});
    // Goes through the name table and not the JSON keys, so each name comes with its `Band`, whose
    // number is the index into `d.bands`. Bands not stated keep height 0 and the transparent
    // colour.
    for (const names::Named<Band> &band : names::kBands) {
        const QString key = QLatin1String(band.name);
        if (!b.contains(key))
            continue;
        const QString bw = w + QLatin1Char('.') + key;
        const QJsonObject bo = asObject(b.value(key), bw);
        checkKeys(bo, bw, {"height", "color"});
        BandSettings &s = d.bands[static_cast<int>(band.value)];
        s.height = integer(bo, "height", bw, 0);
        s.color = expressible(bo.value(QLatin1String("color")), bw + QStringLiteral(".color"), s.color);
    }
}

void readGrid(const QJsonObject &root, Definition &d)
{
    if (!root.contains(QLatin1String("grid")))
        return;
    const QString w = QStringLiteral("grid");
    const QJsonObject g = asObject(root.value(QLatin1String("grid")), w);
    checkKeys(g, w, {"lines", "columnMove"});
    d.grid.lines = boolean(g, "lines", w, true);
    d.grid.columnMove = boolean(g, "columnMove", w, true);
}

void readTimer(const QJsonObject &root, Definition &d)
{
    d.timerInterval = integer(root, "timer", QString(), 0);
    // 0 is valid and means no timer; only values below it are refused.
    if (d.timerInterval < 0)
        fail(QStringLiteral("timer"), QStringLiteral("a negative interval"));
}

// Depends on `readColumns`, as each value is read by the type and scale of the column at the same
// position.
void readRows(const QJsonObject &root, Definition &d)
{
    if (!root.contains(QLatin1String("rows")))
        return;
    const QJsonArray rows = asArray(root.value(QLatin1String("rows")), QStringLiteral("rows"));
    for (int r = 0; r < rows.size(); ++r) {
        const QString w = QStringLiteral("rows[%1]").arg(r);
        const QJsonArray row = asArray(rows[r], w);
        // A row has to state every column, null included: two values for three columns fail with
        // "2 values for 3 columns". The check also keeps `d.columns[c]` below within range.
        if (row.size() != static_cast<qsizetype>(d.columns.size()))
            fail(w, QStringLiteral("%1 values for %2 columns").arg(row.size()).arg(d.columns.size()));
        std::vector<Value> values;
        values.reserve(row.size());
        for (int c = 0; c < row.size(); ++c)
            values.push_back(storedValue(row[c], d.columns[c], QStringLiteral("%1[%2]").arg(w).arg(c)));
        d.rows.push_back(std::move(values));
    }
}

void readObjects(const QJsonObject &root, Definition &d)
{
    if (!root.contains(QLatin1String("objects")))
        return;
    const QJsonArray objs = asArray(root.value(QLatin1String("objects")), QStringLiteral("objects"));
    for (int i = 0; i < objs.size(); ++i) {
        const QString w = QStringLiteral("objects[%1]").arg(i);
        // The definition's font has to be read by now, since it is the base of every object's
        // font.
        Object ob = object(objs[i], w, d.font);
        // Object names share one space across all kinds and bands, so a text in the header and a
        // column in the detail band cannot have the same name. Columns are a separate space: an
        // object may be named like the column it shows.
        if (d.objectIndex(ob.name) >= 0)
            fail(w, QStringLiteral("the object \"%1\" is named twice").arg(ob.name));
        // Only column objects are tied to a result column here; a "column" stated on another kind
        // is not checked.
        if (ob.kind == ObjectKind::Column && d.columnIndex(ob.column) < 0)
            fail(w, QStringLiteral("no column \"%1\"").arg(ob.column));
        d.objects.push_back(std::move(ob));
    }
}

// The order of the calls matters: the head gives the SQL that the arguments are counted against,
// the font is the base for objects, and the columns come before update, rows and objects, which
// refer to them. When a reader throws, the half-filled definition is dropped with its pointer.
std::shared_ptr<Definition> parse(const QJsonObject &root)
{
    checkKeys(root, QString(), {"name", "presentation", "source", "sql", "arguments", "update", "columns", "font",
                                "color", "bands", "grid", "timer", "rows", "objects", "attributes"});
    auto d = std::make_shared<Definition>();
    readHead(root, *d);
    readArguments(root, *d);
    d->font = font(root.value(QLatin1String("font")), QStringLiteral("font"), Font());
    readColumns(root, *d);
    readUpdate(root, *d);
    d->color = expressible(root.value(QLatin1String("color")), QStringLiteral("color"), d->color);
    readBands(root, *d);
    readGrid(root, *d);
    readTimer(root, *d);
    readRows(root, *d);
    readObjects(root, *d);
    d->attributes = attributeMap(root, QStringLiteral("definition"));
    return d;
}

// A static inside a function is created on first use, and C++ makes that creation thread safe, so
// definitions can be loaded even while other static objects are still being initialised.
QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

// Hold `cacheMutex` for every access. Entries are only added, never replaced or removed, so a
// loaded definition lives on for the rest of the program and all callers share it as const.
std::unordered_map<QString, DefinitionPtr> &cache()
{
    static std::unordered_map<QString, DefinitionPtr> c;
    return c;
}

// Compiled once. Accepts a letter or underscore followed by letters, digits and underscores, ASCII
// only: "d_product_list" passes, "a/b" and "2x" do not.
const QRegularExpression &validName()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

} // namespace

// The one place where a `LoadError` turns into the null pointer and text that callers see.
// `*error` is written only on failure, so callers should judge by the pointer and not by the text.
DefinitionPtr Definition::fromJson(const QByteArray &json, const QString &origin, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // Well-formed JSON whose top level is an array is refused here as well, since `parse` needs an
    // object.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) {
            *error = QStringLiteral("%1: not a JSON object (%2 at offset %3)")
                         .arg(origin, pe.errorString()).arg(pe.offset);
        }
        return nullptr;
    }
    try {
        return parse(doc.object());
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
    // The path serves as origin, so messages about the content begin with the file they come from.
    return fromJson(f.readAll(), path, error);
}

DefinitionPtr Definition::load(const QString &name, QString *error)
{
    {
        // The lock covers only the look-up and is released at the end of this block. Reading and
        // parsing run without it, so a slow load does not hold up threads that want other
        // definitions.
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
    // Asked separately to give a plain message about the name; `loadFile` would report an
    // unreadable path instead.
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("no definition named \"%1\"").arg(name);
        return nullptr;
    }
    DefinitionPtr d = loadFile(path, error);
    if (!d)
        return nullptr;
    // The cache key is the requested name, so a file that states another name, perhaps after being
    // copied, would be served under a name that its own `name` field contradicts.
    if (d->name != name) {
        if (error)
            *error = QStringLiteral("%1: names the definition \"%2\"").arg(path, d->name);
        return nullptr;
    }
    QMutexLocker lock(&cacheMutex());
    // Two threads may have loaded the same name at the same time. `emplace` keeps the entry that
    // came first, and returning `it->second` instead of `d` gives both threads the same object;
    // the second copy is simply released.
    auto [it, inserted] = cache().emplace(name, d);
    return it->second;
}

} // namespace vr
