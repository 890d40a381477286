// SPDX-License-Identifier: MIT
#include "calendar/DatePicker.h"

#include "calendar/w_calendar.h"
#include "runtime/ui/Message.h"

#include <QApplication>

namespace calendar {

QString pickDate(const QString &seed, QWidget *opener)
{
    if (!opener) {
        // A window that is closing may still be the active one for a moment;
        // the picker must not be parented to it (it would go with it).
        QWidget *active = QApplication::activeWindow();
        auto *w = qobject_cast<vr::Window *>(active);
        if (active && active->isVisible() && (!w || w->isOpen()))
            opener = active;
    }
    // The window deletes itself once it has closed.
    auto *picker = new w_calendar;
    return vr::openResponse(picker, vr::Parm(seed), opener).value_or(QString());
}

} // namespace calendar
