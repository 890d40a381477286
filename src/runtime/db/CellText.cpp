// SPDX-License-Identifier: MIT
// A cell's characters, as the driver hands them over, as a value of the
// column's type: through the one text conversion of the value layer.
#include "runtime/db/OdbcInternal.h"
#include "runtime/value/Conversion.h"

namespace vr {
namespace odbc {

namespace {

QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

Value numberFromChars(std::string_view s)
{
    const std::optional<Decimal> d = decimalFromText(s);
    if (!d)
        return Value(fromUtf8(s));
    if (d->scale() == 0)
        return Value(d->mantissa());
    return Value(*d);
}

Value valueFromChars(std::string_view s, const ColumnSpec &spec)
{
    return valueFromText(s, spec.type, spec.scale).value_or(Value());
}

std::optional<Value> cellFromChars(std::string_view s, const ColumnSpec &spec, bool inferred)
{
    if (inferred && spec.type == ValueType::Long) {
        // SQLite calls "price * 2" an integer: its fraction is kept.
        std::optional<Value> v = valueFromText(s, ValueType::Decimal);
        if (v && !v->isNull() && v->toDecimal()->scale() == 0)
            return Value(v->toDecimal()->mantissa());
        return v;
    }
    std::optional<Value> v = valueFromText(s, spec.type, spec.scale);
    if (v && spec.type == ValueType::Boolean && !v->isNull())
        return Value::boolean(*v->toLong() != 0);
    // A decimal keeps the places it is stored with, as a data store's read
    // keeps them (a file another program wrote may hold more than its
    // column's): what is computed from it rounds only what it stores.
    if (v && spec.type == ValueType::Decimal && !v->isNull())
        if (const std::optional<Decimal> stored = storedDecimal(s, spec.scale))
            return Value(*stored);
    return v;
}

} // namespace odbc
} // namespace vr
