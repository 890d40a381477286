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

// The buttons of a message box.
inline QString okButton() { return QStringLiteral("确定"); }
inline QString cancelButton() { return QStringLiteral("取消"); }
inline QString yesButton() { return QStringLiteral("是"); }
inline QString noButton() { return QStringLiteral("否"); }
inline QString retryButton() { return QStringLiteral("重试"); }
inline QString abortButton() { return QStringLiteral("中止"); }
inline QString ignoreButton() { return QStringLiteral("忽略"); }

// The spin buttons of an edit mask, as assistive tools name them.
inline QString spinUp() { return QStringLiteral("增加"); }
inline QString spinDown() { return QStringLiteral("减少"); }

// A tool bar's button that shows the buttons which do not fit.
inline QString toolBarMoreButtons() { return QStringLiteral("更多按钮"); }

} // namespace vr::text
