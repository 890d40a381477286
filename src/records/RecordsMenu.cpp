// SPDX-License-Identifier: MIT
#include "records/RecordsMenu.h"

#include "records/w_employee.h"
#include "records/w_employee_manage.h"
#include "records/w_produce.h"
#include "records/w_produce_manage.h"
#include "runtime/ui/FrameWindow.h"

namespace records {

const QList<MenuWindow> &menuWindows()
{
    static const QList<MenuWindow> items{
        {QStringLiteral("人员信息"), QStringLiteral("w_employee"), [] { return new w_employee; }},
        {QStringLiteral("人员信息管理"), QStringLiteral("w_employee_manage"), [] { return new w_employee_manage; }},
        {QStringLiteral("商品信息"), QStringLiteral("w_produce"), [] { return new w_produce; }},
        {QStringLiteral("商品信息管理"), QStringLiteral("w_produce_manage"), [] { return new w_produce_manage; }},
    };
    return items;
}

vr::Window *openMenuWindow(vr::FrameWindow &frame, const QString &itemText)
{
    for (const MenuWindow &item : menuWindows())
        if (item.itemText == itemText)
            return frame.openSheet(item.create(), vr::SheetArrangement::Cascaded);
    return nullptr;
}

} // namespace records
