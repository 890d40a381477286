// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Every text the run-time layer shows to a user, in the system's language.
// Log lines stay English and are written where they are logged; a text here
// is only ever shown. Each area keeps its texts together.
namespace vr::text {

// The database layer.

// The data store.

// A sort criterion that does not parse or names no column; `why` says what.
inline QString invalidSort(const QString &why)
{
    return QStringLiteral("排序条件无效：%1").arg(why);
}

// The data view control.

// Windows, controls and message boxes.

} // namespace vr::text
