// SPDX-License-Identifier: MIT
#include "filter/FilterDialog.h"

#include "filter/w_filter.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/Message.h"

namespace filter {

QString openFilterDialog(vr::DataView *view)
{
    // The window deletes itself once it has closed.
    auto *dialog = new w_filter;
    return vr::openResponse(dialog, vr::Parm(static_cast<QObject *>(view)), view ? view->window() : nullptr)
        .value_or(QString());
}

} // namespace filter
