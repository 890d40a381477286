// SPDX-License-Identifier: MIT
#include "records/QueryFilter.h"

#include "runtime/dataview/expr/Literal.h"
#include "runtime/value/Conversion.h"

namespace records {

QString notANumberText(const QString &itemText)
{
    return itemText + QStringLiteral("的查询内容必须是数字");
}

QueryFilter buildQueryFilter(const QueryItem &item, const QString &value)
{
    if (!item.numeric)
        return {item.text + QLatin1Char('=') + vr::expr::quoteText(value), QString()};
    // Read as a number column reads a text (grouping commas as a masked
    // field writes them: "1,234.50"), and written out again by the program,
    // so nothing typed reaches the expression but the digits of a number.
    const auto number = vr::decimalFromText(QStringView(value));
    if (!number)
        return {QString(), notANumberText(item.text)};
    return {item.text + QLatin1Char('=') + number->toString(), QString()};
}

} // namespace records
