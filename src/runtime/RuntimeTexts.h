// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Every text the run-time layer shows to a user, in the system's language.
// Log lines stay English and are written where they are logged; a text here
// is only ever shown. Each area keeps its texts together.
namespace vr::text {

// The database layer.

// The data store.

// The data view control.

// A typed value the column cannot hold (the typed text is not repeated: it
// may be a password).
inline QString refusedValueTitle() { return QStringLiteral("提示"); }
inline QString refusedValue() { return QStringLiteral("输入的值不正确，请重新输入"); }

// Windows, controls and message boxes.

} // namespace vr::text
