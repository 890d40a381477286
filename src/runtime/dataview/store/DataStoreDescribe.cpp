// SPDX-License-Identifier: MIT
// describe and modify: attributes of a data store's definition by name.
#include "runtime/dataview/store/DataStore.h"

#include "runtime/dataview/store/StoreState.h"

#include <QStringList>

namespace vr {

using namespace store;

namespace {

const QString kNoObject = QStringLiteral("!");
const QString kNoValue = QStringLiteral("?");

QString num(qint64 v)
{
    return QString::number(v);
}

QString expressible(const Expressible &e)
{
    if (e.isExpression())
        return num(e.value) + QLatin1Char('\t') + e.expression;
    return num(e.value);
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// The type names the platform answers for an object's "type": the
// definition's names, but "bitmap" for a picture.
QString typeName(ObjectKind k)
{
    return k == ObjectKind::Picture ? QStringLiteral("bitmap") : objectKindName(k);
}

QString borderCode(Border b)
{
    return num(static_cast<int>(b));
}

QString alignmentCode(Alignment a)
{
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

std::optional<Band> bandOf(const QString &lower)
{
    if (lower == QLatin1String("header")) return Band::Header;
    if (lower == QLatin1String("detail")) return Band::Detail;
    if (lower == QLatin1String("summary")) return Band::Summary;
    if (lower == QLatin1String("footer")) return Band::Footer;
    return std::nullopt;
}

// Splits a text into items at blanks outside quotes and brackets.
QStringList splitItems(const QString &text)
{
    QStringList items;
    QString current;
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!quote.isNull()) {
            current += ch;
            if (ch == QLatin1Char('~') && i + 1 < text.size()) {
                current += text[++i];
                continue;
            }
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            current += ch;
        } else if (ch == QLatin1Char('(')) {
            ++depth;
            current += ch;
        } else if (ch == QLatin1Char(')')) {
            depth = std::max(0, depth - 1);
            current += ch;
        } else if ((ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\n')
                    || ch == QLatin1Char('\r')) && depth == 0) {
            if (!current.isEmpty())
                items << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.isEmpty())
        items << current;
    return items;
}

std::optional<qint64> intOf(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        return v;
    return std::nullopt;
}

std::vector<CodeEntry> parseCodeTable(const QString &text)
{
    std::vector<CodeEntry> entries;
    for (const QString &entry : text.split(QLatin1Char('/'))) {
        if (entry.isEmpty())
            continue;
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            entries.push_back({entry, entry});
        else
            entries.push_back({entry.left(tab), entry.mid(tab + 1)});
    }
    return entries;
}

// Where a name points in a definition: a column, an object, or both (a
// column and the object that shows it).
struct Target {
    int column = -1;
    int object = -1;
    bool isDataView = false;
};

int findColumn(const Definition &d, const QString &name)
{
    const int exact = d.columnIndex(name);
    if (exact >= 0)
        return exact;
    for (int i = 0; i < static_cast<int>(d.columns.size()); ++i)
        if (d.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int findObject(const Definition &d, const QString &name)
{
    const int exact = d.objectIndex(name);
    if (exact >= 0)
        return exact;
    for (int i = 0; i < static_cast<int>(d.objects.size()); ++i)
        if (d.objects[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int columnObjectOf(const Definition &d, int column)
{
    const QString &name = d.columns[column].name;
    for (int i = 0; i < static_cast<int>(d.objects.size()); ++i) {
        const Object &o = d.objects[i];
        if (o.kind == ObjectKind::Column
            && (o.column.isEmpty() ? o.name : o.column).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Target findTarget(const Definition &d, const QString &name)
{
    Target t;
    if (name.compare(QLatin1String("dataview"), Qt::CaseInsensitive) == 0) {
        t.isDataView = true;
        return t;
    }
    if (name.startsWith(QLatin1Char('#'))) {
        const auto n = intOf(name.mid(1));
        if (n && *n >= 1 && *n <= static_cast<qint64>(d.columns.size())) {
            t.column = static_cast<int>(*n - 1);
            t.object = columnObjectOf(d, t.column);
        }
        return t;
    }
    t.object = findObject(d, name);
    if (t.object >= 0 && d.objects[t.object].kind == ObjectKind::Column) {
        const Object &o = d.objects[t.object];
        t.column = findColumn(d, o.column.isEmpty() ? o.name : o.column);
    } else if (t.object < 0) {
        t.column = findColumn(d, name);
        if (t.column >= 0)
            t.object = columnObjectOf(d, t.column);
    }
    return t;
}

QString fromMap(const std::map<QString, QString> &attributes, const QString &lower)
{
    for (const auto &[k, v] : attributes)
        if (k.compare(lower, Qt::CaseInsensitive) == 0)
            return v.isEmpty() ? kNoValue : v;
    return kNoObject;
}

} // namespace

QString DataStore::describe(const QString &attributes) const
{
    const Definition *def = d->def.get();
    QStringList answers;
    for (const QString &item : splitItems(attributes)) {
        if (!def) {
            answers << kNoObject;
            continue;
        }
        const qsizetype dot = item.indexOf(QLatin1Char('.'));
        if (dot <= 0) {
            answers << kNoObject;
            continue;
        }
        const QString objectName = item.left(dot);
        const QString attr = item.mid(dot + 1).toLower();
        const Target t = findTarget(*def, objectName);

        if (t.isDataView) {
            QString a = kNoObject;
            if (attr == QLatin1String("column.count"))
                a = num(static_cast<qint64>(def->columns.size()));
            else if (attr == QLatin1String("table.filter"))
                a = filterText();
            else if (attr == QLatin1String("table.select"))
                a = def->sql.isEmpty() ? kNoValue : def->sql;
            else if (attr == QLatin1String("table.updatetable"))
                a = def->update.table.isEmpty() ? kNoValue : def->update.table;
            else if (attr == QLatin1String("table.arguments")) {
                QStringList args;
                for (const Argument &arg : def->arguments)
                    args << arg.name + QLatin1Char('\t') + arg.typeText;
                a = args.isEmpty() ? kNoValue : args.join(QLatin1Char('\n'));
            } else if (attr == QLatin1String("readonly"))
                a = yesNo(d->readOnly);
            else if (attr == QLatin1String("processing"))
                a = processingCode(def->presentation);
            else if (attr == QLatin1String("color"))
                a = expressible(def->color);
            else if (attr == QLatin1String("timer_interval"))
                a = num(def->timerInterval);
            else if (attr == QLatin1String("name"))
                a = def->name;
            else if (attr.endsWith(QLatin1String(".height")) || attr.endsWith(QLatin1String(".color"))) {
                const qsizetype p = attr.indexOf(QLatin1Char('.'));
                if (const auto b = bandOf(attr.left(p))) {
                    const BandSettings &bs = def->band(*b);
                    a = attr.endsWith(QLatin1String(".height")) ? num(bs.height) : expressible(bs.color);
                }
            } else {
                a = fromMap(def->attributes, attr);
            }
            answers << a;
            continue;
        }
        if (t.column < 0 && t.object < 0) {
            answers << kNoObject;
            continue;
        }

        const Column *col = t.column >= 0 ? &def->columns[t.column] : nullptr;
        const Object *obj = t.object >= 0 ? &def->objects[t.object] : nullptr;
        QString a = kNoObject;
        if (col) {
            const EditStyle &e = col->edit;
            const bool dddw = e.kind == EditStyle::Kind::DropDownDataView;
            if (attr == QLatin1String("name"))
                a = col->name;
            else if (attr == QLatin1String("id"))
                a = num(t.column + 1);
            else if (attr == QLatin1String("coltype"))
                a = col->typeText.isEmpty() ? kNoValue : col->typeText;
            else if (attr == QLatin1String("dbname"))
                a = col->dbName.isEmpty() ? col->name : col->dbName;
            else if (attr == QLatin1String("type"))
                a = QStringLiteral("column");
            else if (attr == QLatin1String("edit.style"))
                a = e.styleName();
            else if (attr == QLatin1String("format"))
                a = col->format.isEmpty() ? QStringLiteral("[general]") : col->format;
            else if (attr == QLatin1String("values")) {
                const QString v = e.valuesText();
                a = v.isEmpty() ? kNoValue : v;
            } else if (attr == QLatin1String("dddw.name"))
                a = dddw ? e.childName : kNoValue;
            else if (attr == QLatin1String("dddw.displaycolumn"))
                a = dddw ? e.displayColumn : kNoValue;
            else if (attr == QLatin1String("dddw.datacolumn"))
                a = dddw ? e.dataColumn : kNoValue;
            else if (attr == QLatin1String("edit.limit") || attr == QLatin1String("dddw.limit") || attr == QLatin1String("ddlb.limit"))
                a = num(e.limit);
            else if (attr == QLatin1String("edit.password"))
                a = yesNo(e.password);
            else if (attr == QLatin1String("editmask.mask"))
                a = e.kind == EditStyle::Kind::EditMask ? e.mask : kNoValue;
            else if (attr == QLatin1String("initial"))
                a = col->initial ? *col->initial : kNoValue;
            else if (attr == QLatin1String("tabsequence"))
                a = num(col->tabOrder);
            else if (attr == QLatin1String("validation"))
                a = col->validation.isEmpty() ? kNoValue : col->validation;
            else if (attr == QLatin1String("validationmsg"))
                a = col->validationMessage.isEmpty() ? kNoValue : col->validationMessage;
            else if (attr == QLatin1String("key"))
                a = yesNo(d->columnMeta[t.column].key);
            else if (attr == QLatin1String("update"))
                a = yesNo(d->columnMeta[t.column].updatable);
            else if (!obj)
                a = fromMap(col->attributes, attr);
        }
        if (a == kNoObject && obj) {
            const bool isLine = obj->kind == ObjectKind::Line;
            if (attr == QLatin1String("name"))
                a = obj->name;
            else if (attr == QLatin1String("type"))
                a = typeName(obj->kind);
            else if (attr == QLatin1String("band"))
                a = bandName(obj->band);
            else if (attr == QLatin1String("x") && !isLine)
                a = num(obj->x);
            else if (attr == QLatin1String("y") && !isLine)
                a = num(obj->y);
            else if (attr == QLatin1String("width") && !isLine)
                a = num(obj->width);
            else if (attr == QLatin1String("height") && !isLine)
                a = num(obj->height);
            else if (attr == QLatin1String("x1") && isLine)
                a = num(obj->x1);
            else if (attr == QLatin1String("y1") && isLine)
                a = num(obj->y1);
            else if (attr == QLatin1String("x2") && isLine)
                a = num(obj->x2);
            else if (attr == QLatin1String("y2") && isLine)
                a = num(obj->y2);
            else if (attr == QLatin1String("visible"))
                a = expressible(obj->visible);
            else if (attr == QLatin1String("color"))
                a = expressible(obj->color);
            else if (attr == QLatin1String("background.color"))
                a = expressible(obj->background);
            else if (attr == QLatin1String("background.mode"))
                a = obj->backgroundTransparent ? QStringLiteral("1") : QStringLiteral("0");
            else if (attr == QLatin1String("alignment"))
                a = alignmentCode(obj->alignment);
            else if (attr == QLatin1String("border"))
                a = borderCode(obj->border);
            else if (attr == QLatin1String("tag"))
                a = obj->tag.isEmpty() ? kNoValue : obj->tag;
            else if (attr == QLatin1String("text") && obj->kind == ObjectKind::Text)
                a = obj->text;
            else if (attr == QLatin1String("expression") && obj->kind == ObjectKind::Compute)
                a = obj->expression;
            else if (attr == QLatin1String("format") && obj->kind == ObjectKind::Compute)
                a = obj->format.isEmpty() ? QStringLiteral("[general]") : obj->format;
            else if (attr == QLatin1String("filename") && obj->kind == ObjectKind::Picture)
                a = obj->file;
            else if (attr == QLatin1String("pen.width") && (isLine || obj->kind == ObjectKind::Rectangle))
                a = num(obj->pen.width);
            else if (attr == QLatin1String("pen.color") && (isLine || obj->kind == ObjectKind::Rectangle))
                a = expressible(obj->pen.color);
            else if (attr == QLatin1String("brush.color") && obj->kind == ObjectKind::Rectangle)
                a = expressible(obj->brush.color);
            else if (attr == QLatin1String("font.face"))
                a = obj->font.face;
            else if (attr == QLatin1String("font.height"))
                a = num(-obj->font.points);
            else if (attr == QLatin1String("font.weight"))
                a = num(obj->font.weight);
            else {
                a = fromMap(obj->attributes, attr);
                if (a == kNoObject && col)
                    a = fromMap(col->attributes, attr);
            }
        } else if (a == kNoObject && col && !obj) {
            // A column without an object on screen has no position.
            static const QStringList geometry = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                                 QStringLiteral("height"), QStringLiteral("visible")};
            if (geometry.contains(attr))
                a = kNoValue;
        }
        answers << a;
    }
    return answers.join(QLatin1Char('\n'));
}

QString DataStore::modify(const QString &assignments)
{
    if (!d->def)
        return QStringLiteral("No definition");

    // Parses the assignments first, so that a syntax error changes nothing.
    struct Assignment {
        QString target;
        QString value;
    };
    std::vector<Assignment> list;
    const QString &s = assignments;
    qsizetype i = 0;
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    };
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        if (i >= s.size())
            break;
        const qsizetype start = i;
        while (i < s.size() && s[i] != QLatin1Char('=') && !isBlank(s[i]))
            ++i;
        QString target = s.mid(start, i - start);
        while (i < s.size() && isBlank(s[i]))
            ++i;
        if (i >= s.size() || s[i] != QLatin1Char('=') || target.isEmpty())
            return QStringLiteral("Incorrect syntax at position %1: expected object.attribute=value").arg(start + 1);
        ++i;
        while (i < s.size() && (s[i] == QLatin1Char(' ')))
            ++i;
        QString value;
        if (i < s.size() && (s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('"'))) {
            const QChar quote = s[i++];
            bool closed = false;
            while (i < s.size()) {
                const QChar ch = s[i];
                if (ch == QLatin1Char('~') && i + 1 < s.size()) {
                    const QChar e = s[i + 1];
                    if (e == QLatin1Char('t')) value += QLatin1Char('\t');
                    else if (e == QLatin1Char('n')) value += QLatin1Char('\n');
                    else if (e == QLatin1Char('r')) value += QLatin1Char('\r');
                    else value += e;
                    i += 2;
                    continue;
                }
                if (ch == quote) {
                    closed = true;
                    ++i;
                    break;
                }
                value += ch;
                ++i;
            }
            if (!closed)
                return QStringLiteral("Unterminated text in the assignment to %1").arg(target);
        } else {
            const qsizetype vstart = i;
            int depth = 0;
            while (i < s.size() && (depth > 0 || !isBlank(s[i]))) {
                if (s[i] == QLatin1Char('('))
                    ++depth;
                else if (s[i] == QLatin1Char(')'))
                    depth = std::max(0, depth - 1);
                ++i;
            }
            value = s.mid(vstart, i - vstart);
        }
        list.push_back({target, value});
    }

    bool metaChanged = false;
    bool anyChange = false;
    QString error;
    for (const Assignment &as : list) {
        const qsizetype dot = as.target.indexOf(QLatin1Char('.'));
        if (dot <= 0) {
            error = QStringLiteral("Unknown attribute: %1").arg(as.target);
            break;
        }
        const QString objectName = as.target.left(dot);
        const QString attr = as.target.mid(dot + 1).toLower();
        const Target t = findTarget(*d->def, objectName);
        const auto number = intOf(as.value);
        const auto needNumber = [&]() {
            if (!number)
                error = QStringLiteral("Bad value for %1: %2").arg(as.target, as.value);
            return number.has_value();
        };
        const auto expressibleValue = [&](Expressible &e) {
            if (number) {
                e.value = *number;
                e.expression.clear();
            } else {
                e.expression = as.value;
            }
        };

        if (t.isDataView) {
            if (attr == QLatin1String("readonly")) {
                d->readOnly = as.value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
                d->mutableDefinition().attributes[QStringLiteral("readonly")] = yesNo(d->readOnly);
            } else if (attr == QLatin1String("table.filter")) {
                if (setFilter(as.value) != 1)
                    error = QStringLiteral("Bad filter: %1").arg(as.value);
            } else if (attr == QLatin1String("table.select")) {
                d->mutableDefinition().sql = as.value;
            } else if (attr == QLatin1String("color")) {
                expressibleValue(d->mutableDefinition().color);
            } else if (attr == QLatin1String("timer_interval")) {
                if (needNumber())
                    d->mutableDefinition().timerInterval = static_cast<int>(*number);
            } else if (attr.endsWith(QLatin1String(".height")) || attr.endsWith(QLatin1String(".color"))) {
                const auto b = bandOf(attr.left(attr.indexOf(QLatin1Char('.'))));
                if (!b) {
                    error = QStringLiteral("Unknown attribute: %1").arg(as.target);
                } else if (attr.endsWith(QLatin1String(".height"))) {
                    if (needNumber())
                        d->mutableDefinition().bands[static_cast<int>(*b)].height = static_cast<int>(*number);
                } else {
                    expressibleValue(d->mutableDefinition().bands[static_cast<int>(*b)].color);
                }
            } else {
                error = QStringLiteral("Unknown attribute: %1").arg(as.target);
            }
            if (!error.isEmpty())
                break;
            anyChange = true;
            continue;
        }
        if (t.column < 0 && t.object < 0) {
            error = QStringLiteral("Unknown object: %1").arg(objectName);
            break;
        }

        bool done = false;
        if (t.column >= 0) {
            done = true;
            if (attr == QLatin1String("values")) {
                Column &c = d->mutableDefinition().columns[t.column];
                c.edit.codeTable = parseCodeTable(as.value);
            } else if (attr == QLatin1String("format")) {
                d->mutableDefinition().columns[t.column].format = as.value;
                metaChanged = true;
            } else if (attr == QLatin1String("initial")) {
                d->mutableDefinition().columns[t.column].initial = as.value;
            } else if (attr == QLatin1String("edit.limit")) {
                if (needNumber())
                    d->mutableDefinition().columns[t.column].edit.limit = static_cast<int>(*number);
            } else if (attr == QLatin1String("tabsequence")) {
                if (needNumber())
                    d->mutableDefinition().columns[t.column].tabOrder = static_cast<int>(*number);
            } else if (attr == QLatin1String("validation")) {
                d->mutableDefinition().columns[t.column].validation = as.value;
            } else if (attr == QLatin1String("validationmsg")) {
                d->mutableDefinition().columns[t.column].validationMessage = as.value;
            } else {
                done = false;
            }
        }
        if (!done && t.object >= 0) {
            done = true;
            Object &o = d->mutableDefinition().objects[t.object];
            const bool isLine = o.kind == ObjectKind::Line;
            int *geometry = nullptr;
            if (attr == QLatin1String("x")) geometry = isLine ? nullptr : &o.x;
            else if (attr == QLatin1String("y")) geometry = isLine ? nullptr : &o.y;
            else if (attr == QLatin1String("width")) geometry = isLine ? nullptr : &o.width;
            else if (attr == QLatin1String("height")) geometry = isLine ? nullptr : &o.height;
            else if (attr == QLatin1String("x1")) geometry = isLine ? &o.x1 : nullptr;
            else if (attr == QLatin1String("y1")) geometry = isLine ? &o.y1 : nullptr;
            else if (attr == QLatin1String("x2")) geometry = isLine ? &o.x2 : nullptr;
            else if (attr == QLatin1String("y2")) geometry = isLine ? &o.y2 : nullptr;
            if (geometry) {
                if (needNumber()) {
                    *geometry = static_cast<int>(*number);
                    // The stored pixel values of a grid no longer hold.
                    if (attr == QLatin1String("x"))
                        o.pixelX.reset();
                    else if (attr == QLatin1String("width"))
                        o.pixelWidth.reset();
                }
            } else if (attr == QLatin1String("visible")) {
                expressibleValue(o.visible);
            } else if (attr == QLatin1String("color")) {
                expressibleValue(o.color);
            } else if (attr == QLatin1String("background.color")) {
                expressibleValue(o.background);
            } else if (attr == QLatin1String("tag")) {
                o.tag = as.value;
            } else if (attr == QLatin1String("text") && o.kind == ObjectKind::Text) {
                o.text = as.value;
            } else if (attr == QLatin1String("expression") && o.kind == ObjectKind::Compute) {
                o.expression = as.value;
                metaChanged = true;
            } else if (attr == QLatin1String("format") && o.kind == ObjectKind::Compute) {
                o.format = as.value;
                metaChanged = true;
            } else if (attr == QLatin1String("filename") && o.kind == ObjectKind::Picture) {
                o.file = as.value;
            } else if (attr == QLatin1String("pen.width") && (isLine || o.kind == ObjectKind::Rectangle)) {
                if (needNumber())
                    o.pen.width = static_cast<int>(*number);
            } else if (attr == QLatin1String("pen.color") && (isLine || o.kind == ObjectKind::Rectangle)) {
                expressibleValue(o.pen.color);
            } else if (attr == QLatin1String("brush.color") && o.kind == ObjectKind::Rectangle) {
                expressibleValue(o.brush.color);
            } else {
                done = false;
            }
        }
        if (!error.isEmpty())
            break;
        if (!done) {
            error = QStringLiteral("Unknown attribute: %1").arg(as.target);
            break;
        }
        anyChange = true;
    }
    if (metaChanged)
        d->rebuildMeta();
    if (anyChange)
        emit definitionModified();
    return error;
}

} // namespace vr
