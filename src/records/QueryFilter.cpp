// SPDX-License-Identifier: MIT
#include "records/QueryFilter.h"

#include "runtime/dataview/expr/Literal.h"
#include "runtime/value/Decimal.h"

namespace records {

QString notANumberText(const QString &itemText)
{
    return itemText + QStringLiteral("的查询内容必须是数字");
}

QueryFilter buildQueryFilter(const QueryItem &item, const QString &value)
{
    if (!item.numeric)
        return {item.text + QLatin1Char('=') + vr::expr::quoteText(value), QString()};
    // The number is written out again by the program, so nothing typed
    // reaches the expression but the digits of a number.
    const auto number = vr::Decimal::parse(value);
    if (!number)
        return {QString(), notANumberText(item.text)};
    return {item.text + QLatin1Char('=') + number->toString(), QString()};
}

} // namespace records
