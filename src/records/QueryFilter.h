// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordTable.h"

#include <QString>

namespace records {

// The filter expression of a list sheet's query: the column of `item` equal
// to `value`. A text column is compared with `value` as a quoted text,
// exactly as typed (blanks included); a number column with `value` read as a
// number column reads a text (vr::decimalFromText: "12" matches a stored
// 12.00, "1,234.5" as the field writes it is 1234.5). The mask of the field
// does not limit the query: a stock may exceed what one entry can type.
//
// Answers the expression, or nothing with `refusal` set to the message to
// show when `value` cannot be used: a value for a number column that is not
// a number.
struct QueryFilter {
    QString expression;
    QString refusal;
    bool isValid() const { return refusal.isEmpty(); }
};
QueryFilter buildQueryFilter(const QueryItem &item, const QString &value);

// The message for a value of a number column that is not a number.
QString notANumberText(const QString &itemText);

} // namespace records
