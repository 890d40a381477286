// SPDX-License-Identifier: MIT
// describe and modify: the attributes of a data store's definition by name,
// read and written through the one attribute table (StoreAttributes.cpp).
#include "runtime/dataview/store/DataStore.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/dataview/store/StoreAttributes.h"
#include "runtime/dataview/store/StoreState.h"

#include <QStringList>

namespace vr {

using namespace store;

namespace {

// Splits a text into items at blanks outside quotes and brackets.
QStringList splitItems(const QString &text)
{
    // Items are cut out whole, with their quotes, brackets and ~ escapes still in them; nothing is
    // decoded here. "a.x  b.y" gives the two items "a.x" and "b.y".
    QStringList items;
    QString current;
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!quote.isNull()) {
            current += ch;
            // The character after ~ is copied together with it, so that an escaped quote does not
            // end the quoted part. A ~ at the very end has no partner and is copied alone.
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
            // Held at 0 because a stray ")" would otherwise make the depth negative, and no later
            // blank at depth 0 would split the text again.
            depth = std::max(0, depth - 1);
            current += ch;
        } else if ((ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\n')
                    || ch == QLatin1Char('\r')) && depth == 0) {
            // A run of blanks, or one at the start, yields no empty item.
            if (!current.isEmpty())
                items << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    // The last item has no blank after it. An unclosed quote or bracket also ends here, with the
    // rest of the text in one item.
    if (!current.isEmpty())
        items << current;
    return items;
}

// Answers a 0-based index, or -1. The exact spelling is tried first, so that of two names
// differing only in letter case each can still be reached; otherwise the first match in definition
// order wins.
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

// `column` must be a valid 0-based index. An object that states no column shows the one of its own
// name. When several objects show the column, the first in the definition stands for it.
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

// Resolves a name in a fixed order: "dataview", then "#N", then an object, then a column. Callers
// take a target that is not the data view and has both indexes negative as an unknown object.
Target findTarget(const Definition &d, const QString &name)
{
    Target t;
    if (name.compare(QLatin1String("dataview"), Qt::CaseInsensitive) == 0) {
        t.isDataView = true;
        return t;
    }
    if (name.startsWith(QLatin1Char('#'))) {
        const auto n = numberOf(name.mid(1));
        // N counts from 1 and the index from 0: "#3" gives index 2. "#0", a number past the last
        // column or a text that is no number leaves the target without a column.
        if (n && *n >= 1 && *n <= static_cast<qint64>(d.columns.size())) {
            t.column = static_cast<int>(*n - 1);
            t.object = columnObjectOf(d, t.column);
        }
        return t;
    }
    t.object = findObject(d, name);
    if (t.object >= 0 && d.objects[t.object].kind == ObjectKind::Column) {
        // The object may be named differently from the column it shows: an object "total" stating
        // column "amount" leads to the column "amount".
        const Object &o = d.objects[t.object];
        t.column = findColumn(d, o.column.isEmpty() ? o.name : o.column);
    } else if (t.object < 0) {
        t.column = findColumn(d, name);
        if (t.column >= 0)
            t.object = columnObjectOf(d, t.column);
    }
    return t;
}


// An attribute stated in a definition's "attributes" map, by name in any
// letter case.
QString attributeFromMap(const std::map<QString, QString> &attributes, const QString &lower)
{
    // The keys keep the case they were written in, so they are compared one by one. An attribute
    // stated as empty answers kNoValue, which callers can tell from one not stated at all
    // (kNoObject).
    for (const auto &[k, v] : attributes)
        if (k.compare(lower, Qt::CaseInsensitive) == 0)
            return v.isEmpty() ? kNoValue : v;
    return kNoObject;
}

QString describeDataView(const State &s, const DataStore &store, const QString &attr)
{
    // The reading carries no column or object here, so a data view entry must work from the state
    // and the store alone.
    if (const Attribute *a = findAttribute(Scope::DataView, attr))
        return a->read(Reading{s, store, nullptr, nullptr, -1});
    return attributeFromMap(s.def->attributes, attr);
}

// A column's attributes first, then those of the object that shows it;
// then what the definition states for the object and the column.
QString describeTarget(const State &s, const DataStore &store, const Target &t, const QString &attr)
{
    const Definition &def = *s.def;
    const Column *col = t.column >= 0 ? &def.columns[static_cast<std::size_t>(t.column)] : nullptr;
    const Object *obj = t.object >= 0 ? &def.objects[static_cast<std::size_t>(t.object)] : nullptr;
    const Reading reading{s, store, col, obj, t.column};
    if (col) {
        if (const Attribute *a = findAttribute(Scope::Column, attr))
            return a->read(reading);
    }
    if (obj) {
        if (const Attribute *a = findAttribute(Scope::Object, attr, obj))
            return a->read(reading);
        const QString stated = attributeFromMap(obj->attributes, attr);
        // The object's own statement wins; the column's is asked only when the object states
        // nothing. An empty statement of the object counts as stated and ends the search.
        return stated == kNoObject && col ? attributeFromMap(col->attributes, attr) : stated;
    }
    // With no object, `col` cannot be null: describe() answers targets that have neither before
    // calling this.
    const QString stated = attributeFromMap(col->attributes, attr);
    // A column without an object on screen has no position.
    static const QStringList geometry = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                         QStringLiteral("height"), QStringLiteral("visible")};
    return stated == kNoObject && geometry.contains(attr) ? kNoValue : stated;
}

// `target` is the undivided "object.attribute" text, split later by modify(); `value` is already
// without its quotes and escapes.
struct Assignment {
    QString target;
    QString value;
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A value in quotes from `i` (at the quote): ~t, ~n, ~r and ~x stand for a
// tab, a newline, a return and x. False when the closing quote is missing.
bool readQuoted(const QString &s, qsizetype &i, QString &value)
{
    // Text is appended to `value`, and on success `i` stands just after the closing quote. The
    // other kind of quote is an ordinary character inside.
    const QChar quote = s[i++];
    while (i < s.size()) {
        const QChar ch = s[i];
        // Tested before the closing quote, so that ~' adds a quote instead of ending the value.
        if (ch == QLatin1Char('~') && i + 1 < s.size()) {
            const QChar e = s[i + 1];
            if (e == QLatin1Char('t'))
                value += QLatin1Char('\t');
            else if (e == QLatin1Char('n'))
                value += QLatin1Char('\n');
            else if (e == QLatin1Char('r'))
                value += QLatin1Char('\r');
            else
                value += e;
            i += 2;
            continue;
        }
        ++i;
        if (ch == quote)
            return true;
        value += ch;
    }
    return false;
}

// A value without quotes: up to the next blank outside brackets.
QString readPlain(const QString &s, qsizetype &i)
{
    // Stops at the blank without consuming it: from "f(a b) c.x=1" it takes "f(a b)". An unclosed
    // bracket takes the rest of the text.
    const qsizetype start = i;
    int depth = 0;
    while (i < s.size() && (depth > 0 || !isBlank(s[i]))) {
        if (s[i] == QLatin1Char('('))
            ++depth;
        else if (s[i] == QLatin1Char(')'))
            depth = std::max(0, depth - 1);
        ++i;
    }
    return s.mid(start, i - start);
}

// "object.attribute=value ..." as a list; the error of the first one that
// cannot be read, so that a syntax error changes nothing.
QString parseAssignments(const QString &s, std::vector<Assignment> &list)
{
    qsizetype i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        if (i >= s.size())
            break;
        const qsizetype start = i;
        // The name ends at a blank or "=", and blanks may stand between the two, so "a.x = 5"
        // reads like "a.x=5".
        while (i < s.size() && s[i] != QLatin1Char('=') && !isBlank(s[i]))
            ++i;
        const QString target = s.mid(start, i - start);
        while (i < s.size() && isBlank(s[i]))
            ++i;
        // Reached for a name without "=" and for "=" without a name. The position reported is that
        // of the assignment's start, counted from 1.
        if (i >= s.size() || s[i] != QLatin1Char('=') || target.isEmpty())
            return text::modifySyntax(start + 1);
        ++i;
        while (i < s.size() && s[i] == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < s.size() && (s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('"'))) {
            if (!readQuoted(s, i, value))
                return text::modifyUnterminated(target);
        } else {
            value = readPlain(s, i);
        }
        list.push_back({target, value});
    }
    return QString();
}

// The entry that writes `attr` of the target: a column's first, then its
// object's. Null, with the error, when none can.
const Attribute *writableAttribute(const Target &t, const Definition &def, const QString &attr,
                                   const QString &target, QString &error)
{
    // The search stops at the first scope that knows the attribute, even if its entry is
    // read-only; a writable object entry does not stand in for it. Attributes found only in a
    // definition's map can be described but not written.
    const Attribute *a = nullptr;
    if (t.isDataView)
        a = findAttribute(Scope::DataView, attr);
    if (!a && t.column >= 0)
        a = findAttribute(Scope::Column, attr);
    if (!a && t.object >= 0)
        a = findAttribute(Scope::Object, attr, &def.objects[static_cast<std::size_t>(t.object)]);
    if (!a)
        error = text::modifyUnknownAttribute(target);
    else if (!a->write)
        error = text::modifyReadOnly(target);
    return a && a->write ? a : nullptr;
}

} // namespace

QString DataStore::describe(const QString &attributes) const
{
    QStringList answers;
    for (const QString &item : splitItems(attributes)) {
        // The first dot divides the item: "dataview.table.filter" asks "dataview" for
        // "table.filter". Every item gets an answer, bad ones included, so the answers stay in
        // step with the items.
        const qsizetype dot = item.indexOf(QLatin1Char('.'));
        if (!d->def || dot <= 0) {
            answers << kNoObject;
            continue;
        }
        const QString attr = item.mid(dot + 1).toLower();
        const Target t = findTarget(*d->def, item.left(dot));
        if (t.isDataView)
            answers << describeDataView(*d, *this, attr);
        else if (t.column < 0 && t.object < 0)
            answers << kNoObject;
        else
            answers << describeTarget(*d, *this, t, attr);
    }
    return answers.join(QLatin1Char('\n'));
}

QString DataStore::modify(const QString &assignments)
{
    if (!d->def)
        return text::modifyNoDefinition();
    std::vector<Assignment> list;
    QString error = parseAssignments(assignments, list);
    if (!error.isEmpty())
        return error;

    // One record serves all assignments; its indexes are set anew before each write.
    Writing writing{*d, *this, -1, -1};
    bool anyChange = false;
    for (const Assignment &as : list) {
        const qsizetype dot = as.target.indexOf(QLatin1Char('.'));
        if (dot <= 0) {
            error = text::modifyUnknownAttribute(as.target);
            break;
        }
        const QString objectName = as.target.left(dot);
        // The definition is looked up again for each assignment, because the store may have
        // received its own copy since the previous one.
        const Target t = findTarget(*d->def, objectName);
        if (!t.isDataView && t.column < 0 && t.object < 0) {
            error = text::modifyUnknownObject(objectName);
            break;
        }
        const Attribute *a = writableAttribute(t, *d->def, as.target.mid(dot + 1).toLower(), as.target, error);
        if (!a)
            break;
        writing.columnIndex = t.column;
        writing.objectIndex = t.object;
        error = a->write(writing, as.value, as.target);
        if (!error.isEmpty())
            break;
        anyChange = true;
    }
    // Also runs after a failed assignment, as those before it stay applied, and comes before the
    // signal so that listeners meet the rebuilt state.
    if (writing.metaChanged)
        d->rebuildMeta();
    // Emitted once however many assignments were applied, and not at all when the first one
    // failed.
    if (anyChange)
        emit definitionModified();
    return error;
}

} // namespace vr
