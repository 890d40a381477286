// SPDX-License-Identifier: MIT
#include "calendar/DatePicker.h"

#include "calendar/w_calendar.h"
#include "runtime/ui/Message.h"

namespace calendar {

QString pickDate(const QString &seed, QWidget *opener)
{
    // The window deletes itself once it has closed.
    auto *picker = new w_calendar;
    return vr::openResponse(picker, vr::Parm(seed), opener).value_or(QString());
}

} // namespace calendar
