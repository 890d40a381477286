// SPDX-License-Identifier: MIT
// The one table of the attributes describe reads and modify writes.
#include "runtime/dataview/store/StoreAttributes.h"

#include "runtime/RuntimeTexts.h"

#include <QStringList>
#include <vector>

namespace vr::store {

namespace {

// Builds one static list of attribute entries and looks entries up in it by scope, name and object
// kind. Each entry pairs a reader, which turns a piece of the store's state into text, with an
// optional writer, which takes text and returns an error message or an empty string. Most writers
// reach their field through Writing's definition(), column() or object(), so a shared definition
// is copied before it is changed. Writers whose value feeds the store's derived data set
// metaChanged, and whoever runs the write has to act on that flag afterwards.
QString num(qint64 v)
{
    return QString::number(v);
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// A number or, with a tab, a number and the expression that replaces it.
QString expressible(const Expressible &e)
{
    if (e.isExpression())
        return num(e.value) + QLatin1Char('\t') + e.expression;
    return num(e.value);
}

QString orNoValue(const QString &text)
{
    return text.isEmpty() ? kNoValue : text;
}

// The type names an object's "type" answers: the definition's names, but
// "bitmap" for a picture.
QString typeName(ObjectKind k)
{
    return k == ObjectKind::Picture ? QStringLiteral("bitmap") : objectKindName(k);
}

// The codes describe answers for an object's alignment and for the
// presentation ("processing").
QString alignmentCode(Alignment a)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when one is added. A value outside the enumerators falls through to the last return and
    // reads like Left.
    switch (a) {
    case Alignment::Left: return QStringLiteral("0");
    case Alignment::Right: return QStringLiteral("1");
    case Alignment::Center: return QStringLiteral("2");
    case Alignment::Justify: return QStringLiteral("3");
    }
    return QStringLiteral("0");
}

QString processingCode(Presentation p)
{
    switch (p) {
    case Presentation::Grid: return QStringLiteral("1");
    case Presentation::Graph: return QStringLiteral("3");
    case Presentation::Freeform: return QStringLiteral("0");
    }
    return QStringLiteral("0");
}

// Splits text such as "Open\t1/Closed\t2" into the pairs (Open, 1) and (Closed, 2). Only the first
// tab of an entry separates; later ones stay in the second part.
std::vector<CodeEntry> parseCodeTable(const QString &text)
{
    std::vector<CodeEntry> entries;
    for (const QString &entry : text.split(QLatin1Char('/'))) {
        // Doubled or trailing slashes give empty pieces, which add no entry. Empty text therefore
        // gives an empty table.
        if (entry.isEmpty())
            continue;
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        // An entry without a tab stands for both halves, so "A/B" gives (A, A) and (B, B).
        if (tab < 0)
            entries.push_back({entry, entry});
        else
            entries.push_back({entry.left(tab), entry.mid(tab + 1)});
    }
    return entries;
}

using Write = std::function<QString(Writing &, const QString &, const QString &)>;

// Writers of the common kinds of value.
Write writeNumber(std::function<int &(Writing &)> field)
{
    // The field is passed as a function and looked up at write time, because the definition it
    // lives in depends on the Writing and may be replaced by a private copy at the first change.
    return [field](Writing &w, const QString &value, const QString &target) {
        // The check comes before field(w), so a bad value such as "abc" neither changes the number
        // nor causes the definition to be copied.
        const auto n = numberOf(value);
        if (!n)
            return text::modifyBadValue(target, value);
        field(w) = static_cast<int>(*n);
        return QString();
    };
}

// A number sets the value and drops an expression; any other text is the
// expression.
Write writeExpressible(std::function<Expressible &(Writing &)> field)
{
    // This write cannot fail: "255" sets the number, while "if(qty > 5, 255, 0)" is stored without
    // being compiled, so a mistake in the expression is not reported here.
    return [field](Writing &w, const QString &value, const QString &) {
        Expressible &e = field(w);
        if (const auto n = numberOf(value)) {
            e.value = *n;
            e.expression.clear();
        } else {
            // The number is left as it was, so a later read can still give it in front of the new
            // expression.
            e.expression = value;
        }
        return QString();
    };
}

// Stores the text exactly as given, without trimming. Pass rebinds for a field from which
// rebuildMeta derives something, such as a parsed format or a compiled expression.
Write writeText(std::function<QString &(Writing &)> field, bool rebinds = false)
{
    return [field, rebinds](Writing &w, const QString &value, const QString &) {
        field(w) = value;
        // The flag is only ever raised here, so a write that needs no rebinding does not cancel
        // the request of an earlier one on the same Writing.
        w.metaChanged = w.metaChanged || rebinds;
        return QString();
    };
}

bool isLine(const Object &o) { return o.kind == ObjectKind::Line; }
bool isNotLine(const Object &o) { return o.kind != ObjectKind::Line; }
bool isText(const Object &o) { return o.kind == ObjectKind::Text; }
bool isCompute(const Object &o) { return o.kind == ObjectKind::Compute; }
bool isPicture(const Object &o) { return o.kind == ObjectKind::Picture; }
bool isRectangle(const Object &o) { return o.kind == ObjectKind::Rectangle; }
bool isLineOrRectangle(const Object &o) { return isLine(o) || isRectangle(o); }

void addDataViewAttributes(std::vector<Attribute> &t)
{
    // Leaving out the writer gives an empty function, which is what marks an entry as read-only.
    // The helper captures the list by reference, which is fine because it is not used after this
    // function returns.
    const auto dv = [&t](const char *name, std::function<QString(const Reading &)> read, Write write = {}) {
        t.push_back({QLatin1String(name), Scope::DataView, nullptr, std::move(read), std::move(write)});
    };
    dv("column.count", [](const Reading &r) { return num(static_cast<qint64>(r.s.def->columns.size())); });
    dv("table.filter", [](const Reading &r) { return r.store.filterText(); },
       [](Writing &w, const QString &value, const QString &) {
           // The filter goes through the store's own setFilter instead of a definition field, and
           // any answer other than 1 is turned into the error text.
           return w.store.setFilter(value) == 1 ? QString() : text::storeFilterInvalid(value);
       });
    dv("table.select", [](const Reading &r) { return orNoValue(r.s.def->sql); },
       writeText([](Writing &w) -> QString & { return w.definition().sql; }));
    dv("table.updatetable", [](const Reading &r) { return orNoValue(r.s.def->update.table); });
    dv("table.arguments", [](const Reading &r) {
        QStringList args;
        // One line per argument, name and type separated by a tab: two arguments read like
        // "id\tnumber\nname\tstring".
        for (const Argument &arg : r.s.def->arguments)
            args << arg.name + QLatin1Char('\t') + arg.typeText;
        return args.isEmpty() ? kNoValue : args.join(QLatin1Char('\n'));
    });
    dv("readonly", [](const Reading &r) { return yesNo(r.s.readOnly); },
       [](Writing &w, const QString &value, const QString &) {
           // Only "yes", in any case, turns the flag on; "YES" does, while "1" or "true" turns it
           // off.
           w.s.readOnly = value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
           // The definition's attribute is kept in step with the state flag, and is stored in the
           // normalized form "yes" or "no".
           w.definition().attributes[QStringLiteral("readonly")] = yesNo(w.s.readOnly);
           return QString();
       });
    dv("processing", [](const Reading &r) { return processingCode(r.s.def->presentation); });
    dv("color", [](const Reading &r) { return expressible(r.s.def->color); },
       writeExpressible([](Writing &w) -> Expressible & { return w.definition().color; }));
    dv("timer_interval", [](const Reading &r) { return num(r.s.def->timerInterval); },
       writeNumber([](Writing &w) -> int & { return w.definition().timerInterval; }));
    dv("name", [](const Reading &r) { return r.s.def->name; });
    // Gives each band a height and a color entry, such as "detail.height". The enumerator's value
    // is the index into bands, so the enum and that array must keep the same order.
    for (const Band band : {Band::Header, Band::Detail, Band::Summary, Band::Footer}) {
        const auto b = static_cast<std::size_t>(band);
        // The index is captured by value because the lambdas live on in the static table long
        // after the loop variable is gone.
        t.push_back({bandName(band) + QStringLiteral(".height"), Scope::DataView, nullptr,
                     [b](const Reading &r) { return num(r.s.def->bands[b].height); },
                     writeNumber([b](Writing &w) -> int & { return w.definition().bands[b].height; })});
        t.push_back({bandName(band) + QStringLiteral(".color"), Scope::DataView, nullptr,
                     [b](const Reading &r) { return expressible(r.s.def->bands[b].color); },
                     writeExpressible([b](Writing &w) -> Expressible & { return w.definition().bands[b].color; })});
    }
}

void addColumnAttributes(std::vector<Attribute> &t)
{
    // Readers of this scope use r.column and r.columnIndex unchecked, so a Reading for a column
    // must have both set.
    const auto col = [&t](const char *name, std::function<QString(const Reading &)> read, Write write = {}) {
        t.push_back({QLatin1String(name), Scope::Column, nullptr, std::move(read), std::move(write)});
    };
    // Copied into each lambda that uses it, since those outlive this function. The dddw names read
    // "?" on a column with another edit style, whatever its edit fields hold.
    const auto isDddw = [](const Reading &r) { return r.column->edit.kind == EditStyle::Kind::DropDownDataView; };
    col("name", [](const Reading &r) { return r.column->name; });
    // Column numbers are 1-based in answers and 0-based inside: index 0 reads "1".
    col("id", [](const Reading &r) { return num(r.columnIndex + 1); });
    col("coltype", [](const Reading &r) { return orNoValue(r.column->typeText); });
    col("dbname", [](const Reading &r) { return r.column->dbName.isEmpty() ? r.column->name : r.column->dbName; });
    col("type", [](const Reading &) { return QStringLiteral("column"); });
    col("edit.style", [](const Reading &r) { return r.column->edit.styleName(); });
    // An empty format reads "[general]". Writing asks for a rebind because ColumnMeta keeps a
    // Format parsed from this text, which would otherwise stay the old one.
    col("format",
        [](const Reading &r) { return r.column->format.isEmpty() ? QStringLiteral("[general]") : r.column->format; },
        writeText([](Writing &w) -> QString & { return w.column().format; }, true));
    col("values", [](const Reading &r) { return orNoValue(r.column->edit.valuesText()); },
        [](Writing &w, const QString &value, const QString &) {
            // The new table replaces the old one as a whole; entries are not merged.
            w.column().edit.codeTable = parseCodeTable(value);
            return QString();
        });
    col("dddw.name", [isDddw](const Reading &r) { return isDddw(r) ? r.column->edit.childName : kNoValue; });
    col("dddw.displaycolumn", [isDddw](const Reading &r) { return isDddw(r) ? r.column->edit.displayColumn : kNoValue; });
    col("dddw.datacolumn", [isDddw](const Reading &r) { return isDddw(r) ? r.column->edit.dataColumn : kNoValue; });
    // One limit, named by each edit style that has it.
    for (const char *limit : {"edit.limit", "dddw.limit", "ddlb.limit"})
        col(limit, [](const Reading &r) { return num(r.column->edit.limit); },
            writeNumber([](Writing &w) -> int & { return w.column().edit.limit; }));
    col("edit.password", [](const Reading &r) { return yesNo(r.column->edit.password); });
    col("editmask.mask", [](const Reading &r) {
        return r.column->edit.kind == EditStyle::Kind::EditMask ? r.column->edit.mask : kNoValue;
    });
    // Not set and set to empty are different here: after writing an empty text the attribute reads
    // as empty, not "?".
    col("initial", [](const Reading &r) { return r.column->initial ? *r.column->initial : kNoValue; },
        [](Writing &w, const QString &value, const QString &) {
            w.column().initial = value;
            return QString();
        });
    col("tabsequence", [](const Reading &r) { return num(r.column->tabOrder); },
        writeNumber([](Writing &w) -> int & { return w.column().tabOrder; }));
    col("validation", [](const Reading &r) { return orNoValue(r.column->validation); },
        writeText([](Writing &w) -> QString & { return w.column().validation; }));
    col("validationmsg", [](const Reading &r) { return orNoValue(r.column->validationMessage); },
        writeText([](Writing &w) -> QString & { return w.column().validationMessage; }));
    // Key and update are read from columnMeta, which rebuildMeta derives from the update settings
    // with one entry per column in the same order, so columnIndex fits both lists.
    col("key", [](const Reading &r) { return yesNo(r.s.columnMeta[static_cast<std::size_t>(r.columnIndex)].key); });
    col("update",
        [](const Reading &r) { return yesNo(r.s.columnMeta[static_cast<std::size_t>(r.columnIndex)].updatable); });
}

// The position of an object; a new x or width voids a grid's stored pixels.
void addGeometry(std::vector<Attribute> &t)
{
    using Field = int Object::*;
    // The member pointer lets one reader and one writer serve all eight positions, and appliesTo
    // decides which kinds of object have the name.
    const auto geometry = [&t](const char *name, bool (*appliesTo)(const Object &), Field field, bool voidsPixelX,
                               bool voidsPixelWidth) {
        Write base = writeNumber([field](Writing &w) -> int & { return w.object().*field; });
        t.push_back({QLatin1String(name), Scope::Object, appliesTo,
                     [field](const Reading &r) { return num(r.object->*field); },
                     [base, voidsPixelX, voidsPixelWidth](Writing &w, const QString &value, const QString &target) {
                         // The number is written first, and stored pixels are dropped only if that
                         // worked. A rejected value such as "wide" leaves both the field and its
                         // pixels as they were.
                         const QString error = base(w, value, target);
                         if (error.isEmpty() && voidsPixelX)
                             w.object().pixelX.reset();
                         if (error.isEmpty() && voidsPixelWidth)
                             w.object().pixelWidth.reset();
                         return error;
                     }});
    };
    // A line has two end points and no box, so it answers to x1, y1, x2 and y2 but not to x, y,
    // width or height; every other kind is the reverse.
    geometry("x", isNotLine, &Object::x, true, false);
    geometry("y", isNotLine, &Object::y, false, false);
    geometry("width", isNotLine, &Object::width, false, true);
    geometry("height", isNotLine, &Object::height, false, false);
    geometry("x1", isLine, &Object::x1, false, false);
    geometry("y1", isLine, &Object::y1, false, false);
    geometry("x2", isLine, &Object::x2, false, false);
    geometry("y2", isLine, &Object::y2, false, false);
}

void addObjectAttributes(std::vector<Attribute> &t)
{
    // A null appliesTo offers the attribute on every kind of object. Otherwise findAttribute skips
    // the entry for kinds that fail the test, as if the name did not exist.
    const auto obj = [&t](const char *name, bool (*appliesTo)(const Object &),
                          std::function<QString(const Reading &)> read, Write write = {}) {
        t.push_back({QLatin1String(name), Scope::Object, appliesTo, std::move(read), std::move(write)});
    };
    obj("name", nullptr, [](const Reading &r) { return r.object->name; });
    obj("type", nullptr, [](const Reading &r) { return typeName(r.object->kind); });
    obj("band", nullptr, [](const Reading &r) { return bandName(r.object->band); });
    addGeometry(t);
    obj("visible", nullptr, [](const Reading &r) { return expressible(r.object->visible); },
        writeExpressible([](Writing &w) -> Expressible & { return w.object().visible; }));
    obj("color", nullptr, [](const Reading &r) { return expressible(r.object->color); },
        writeExpressible([](Writing &w) -> Expressible & { return w.object().color; }));
    obj("background.color", nullptr, [](const Reading &r) { return expressible(r.object->background); },
        writeExpressible([](Writing &w) -> Expressible & { return w.object().background; }));
    obj("background.mode", nullptr,
        [](const Reading &r) { return r.object->backgroundTransparent ? QStringLiteral("1") : QStringLiteral("0"); });
    obj("alignment", nullptr, [](const Reading &r) { return alignmentCode(r.object->alignment); });
    obj("border", nullptr, [](const Reading &r) { return num(static_cast<int>(r.object->border)); });
    obj("tag", nullptr, [](const Reading &r) { return orNoValue(r.object->tag); },
        writeText([](Writing &w) -> QString & { return w.object().tag; }));
    // Empty text is a valid value here and reads as empty, unlike the tag, which reads "?" when
    // empty.
    obj("text", isText, [](const Reading &r) { return r.object->text; },
        writeText([](Writing &w) -> QString & { return w.object().text; }));
    // Needs a rebind: ComputeMeta keeps the compiled expression, and without rebuildMeta the field
    // would go on evaluating the old one.
    obj("expression", isCompute, [](const Reading &r) { return r.object->expression; },
        writeText([](Writing &w) -> QString & { return w.object().expression; }, true));
    obj("format", isCompute,
        [](const Reading &r) { return r.object->format.isEmpty() ? QStringLiteral("[general]") : r.object->format; },
        writeText([](Writing &w) -> QString & { return w.object().format; }, true));
    obj("filename", isPicture, [](const Reading &r) { return r.object->file; },
        writeText([](Writing &w) -> QString & { return w.object().file; }));
    obj("pen.width", isLineOrRectangle, [](const Reading &r) { return num(r.object->pen.width); },
        writeNumber([](Writing &w) -> int & { return w.object().pen.width; }));
    obj("pen.color", isLineOrRectangle, [](const Reading &r) { return expressible(r.object->pen.color); },
        writeExpressible([](Writing &w) -> Expressible & { return w.object().pen.color; }));
    obj("brush.color", isRectangle, [](const Reading &r) { return expressible(r.object->brush.color); },
        writeExpressible([](Writing &w) -> Expressible & { return w.object().brush.color; }));
    obj("font.face", nullptr, [](const Reading &r) { return r.object->font.face; });
    // The sign is flipped on the way out, so 10 points read "-10".
    obj("font.height", nullptr, [](const Reading &r) { return num(-r.object->font.points); });
    obj("font.weight", nullptr, [](const Reading &r) { return num(r.object->font.weight); });
}

const std::vector<Attribute> &table()
{
    // Filled once, on the first call, and const from then on, so the pointers findAttribute hands
    // out stay valid until the program ends.
    static const std::vector<Attribute> t = [] {
        std::vector<Attribute> out;
        addDataViewAttributes(out);
        addColumnAttributes(out);
        addObjectAttributes(out);
        return out;
    }();
    return t;
}

} // namespace

// The whole text must be a decimal integer that fits 64 bits; "1.5", "12px" and the empty text
// give nothing.
std::optional<qint64> numberOf(const QString &text)
{
    bool ok = false;
    // A failed conversion also returns 0, so ok is the only way to tell it from a real "0".
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        return v;
    return std::nullopt;
}

const Attribute *findAttribute(Scope scope, const QString &name, const Object *object)
{
    for (const Attribute &a : table()) {
        // The comparison is exact, so the caller has to lower the name first; "Color" finds
        // nothing.
        if (a.scope != scope || a.name != name)
            continue;
        // An entry limited to certain kinds also needs an object to test. Without one, "x1" is not
        // found, while "visible" is.
        if (a.appliesTo && (!object || !a.appliesTo(*object)))
            continue;
        return &a;
    }
    return nullptr;
}

} // namespace vr::store
