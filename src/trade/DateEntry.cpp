// SPDX-License-Identifier: MIT
#include "trade/DateEntry.h"

#include "calendar/DatePicker.h"
#include "runtime/dataview/control/DataView.h"

#include <QPointer>

namespace trade {

// Lets a click on a date column fill the cell from a modal picker. attachDateEntry installs the
// handler, which passes the clicked object here; the column's type then selects the picker mode,
// and the result passes one shared check before it is written.
long dateEntryClicked(vr::DataView *view, const vr::DwObject &dwo)
{
    if (view->describe(QStringLiteral("dataview.readonly")) == QStringLiteral("yes"))
        return 0;
    if (dwo.type != QStringLiteral("column"))
        return 0;
    // Read before the picker opens, so the value goes to this row even if the current row changes
    // meanwhile.
    const long ll_row = view->getRow();
    const QString ls_columnname = dwo.name;
    // Five characters are enough to tell "DATE" from "DATET" (datetime).
    const QString ls_datatype = dwo.coltype.left(5).toUpper();

    // The picker is modal, but the view must still be there when it has
    // closed before anything is written into it.
    QPointer<vr::DataView> guard(view);
    vr::Value picked;
    if (ls_datatype == QStringLiteral("DATE")) {
        const auto ld_val = view->getItemDate(ll_row, ls_columnname);
        const QString text = calendar::pickDate(ld_val ? ld_val->toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                                                view->window());
        if (text.isEmpty())
            return 0;
        picked = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    } else if (ls_datatype == QStringLiteral("DATET")) {
        const auto ld_valtime = view->getItemDateTime(ll_row, ls_columnname);
        const QString text = calendar::pickDate(
            ld_valtime ? ld_valtime->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), view->window());
        if (text.isEmpty())
            return 0;
        // The first 10 characters are the date and the last 8 the time.
        picked = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                           QTime::fromString(text.right(8), QStringLiteral("HH:mm:ss")));
    } else {
        return 0;
    }
    // The guard is null once the view is destroyed, so it is tested first. An unparsable answer
    // still holds a QDate, hence the isValid test.
    if (!guard || !picked.toDate() || !picked.toDate()->isValid())
        return 0;
    view->setItem(ll_row, ls_columnname, picked);
    view->setFocus(Qt::OtherFocusReason);
    return 1;
}

void attachDateEntry(vr::DataView *view)
{
    view->onClicked = [view](int, int, long, const vr::DwObject &dwo) { return dateEntryClicked(view, dwo); };
}

} // namespace trade
