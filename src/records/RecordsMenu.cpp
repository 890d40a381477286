// SPDX-License-Identifier: MIT
#include "records/RecordsMenu.h"

#include "records/w_employee.h"
#include "records/w_employee_manage.h"
#include "records/w_produce.h"
#include "records/w_produce_manage.h"

namespace records {

// Pairs each window's class name with a function that makes it, so listing the windows constructs
// none of them. The list is built once, on the first call; each maker returns a new window without
// a parent.
const QList<forms::MenuWindow> &menuWindows()
{
    static const QList<forms::MenuWindow> items{
        {QStringLiteral("w_employee"), [] { return new w_employee; }},
        {QStringLiteral("w_employee_manage"), [] { return new w_employee_manage; }},
        {QStringLiteral("w_produce"), [] { return new w_produce; }},
        {QStringLiteral("w_produce_manage"), [] { return new w_produce_manage; }},
    };
    return items;
}

} // namespace records
