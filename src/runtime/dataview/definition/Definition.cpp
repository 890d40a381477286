// SPDX-License-Identifier: MIT
// The definition model: column types, initial values, look-ups and the
// names of its enumerations. The JSON loader is DefinitionLoader.cpp.
#include "runtime/dataview/definition/Definition.h"

#include "runtime/dataview/definition/DefinitionNames.h"
#include "runtime/value/Conversion.h"
#include "runtime/value/Decimal.h"

#include <QRegularExpression>

namespace vr {

// Answers questions about a definition: what a column's type text means, which value a new column
// starts with, which column or object bears a name, and how an enumeration value is spelled. The
// look-ups walk their lists in order, compare names with regard to case and give the first match.
// The pointers they return point into the definition's own lists, so they must not be kept when
// those lists change.
bool parseColumnType(const QString &typeText, ValueType &type, int &scale, int &length)
{
    // A name, then at most two whole numbers in brackets: "decimal(12, 2)" gives 12 and 2, while
    // "char()" and "char 10" do not match.
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(typeText);
    if (!m.hasMatch())
        return false;
    const QString base = m.captured(1).toLower();
    // The length tells a number that was given from one left out: "decimal(0)" has an argument,
    // "decimal" has none, though `arg` is 0 for both.
    const bool hasArg = m.capturedLength(2) > 0;
    const int arg = hasArg ? m.captured(2).toInt() : 0;
    const bool hasSecond = m.capturedLength(3) > 0;
    // Text that does not match leaves the results untouched, but a refusal further down may have
    // changed them; they count only when true is returned.
    scale = 0;
    length = 0;
    if (base == QLatin1String("char") || base == QLatin1String("varchar") || base == QLatin1String("string")) {
        // A text type takes one number at most, its length; 0 stands for none given.
        if (hasSecond)
            return false;
        type = ValueType::Text;
        length = arg;
        return true;
    }
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        // decimal(s) names the places; decimal(p,s) precision and places.
        type = ValueType::Decimal;
        // "decimal(12,2)" and "decimal(2)" both give 2 places, plain "decimal" gives 0. The
        // precision is not kept.
        scale = hasSecond ? m.captured(3).toInt() : arg;
        return scale <= Decimal::kMaxScale;
    }
    // The types from here on take no number, so "long(4)" is refused.
    if (hasArg)
        return false;
    if (base == QLatin1String("number") || base == QLatin1String("real") || base == QLatin1String("double")) {
        type = ValueType::Decimal;
        // Sets these types apart from a plain "decimal", whose scale is 0.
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
    return names::nameOf(names::kEditStyles, kind);
}

// Each entry is closed by a slash, the last one too: Yes with data Y and No with data N give
// "Yes", tab, "Y/No", tab, "N/".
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
    // The words count only for date and time types; in a text column "today" is ordinary text.
    if (type == ValueType::Date || type == ValueType::Time || type == ValueType::DateTime) {
        const bool isToday = t.compare(QLatin1String("today"), Qt::CaseInsensitive) == 0;
        const bool isNow = t.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0;
        if (isToday && type == ValueType::Date)
            return Value(now.date());
        // A date and time column starts at midnight of the day, not at the present time.
        if (isToday && type == ValueType::DateTime)
            return Value(QDateTime(now.date(), QTime(0, 0)));
        if (isNow)
            return *convertValue(Value(now), type, scale);
    }
    // Takes the text as stored, as trimming served only to find the words. Text that cannot be
    // read as the type gives an empty value and no error.
    return valueFromText(QStringView(*initial), type, scale).value_or(Value());
}

// Counts from 0, with -1 for none, while the control's column numbers count from 1 with 0 for
// none.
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

// Searches by the column an object shows and not by the object's own name, so a text or computed
// field of that name is passed over.
const Object *Definition::columnObject(const QString &columnName) const
{
    for (const Object &o : objects) {
        if (o.kind == ObjectKind::Column && o.column == columnName)
            return &o;
    }
    return nullptr;
}

// This and the functions below read the tables in `names`, so a spelling is changed there.
QString presentationName(Presentation p)
{
    return names::nameOf(names::kPresentations, p);
}

QString bandName(Band b)
{
    return names::nameOf(names::kBands, b);
}

QString objectKindName(ObjectKind k)
{
    return names::nameOf(names::kObjectKinds, k);
}

QString alignmentName(Alignment a)
{
    return names::nameOf(names::kAlignments, a);
}

} // namespace vr
