// SPDX-License-Identifier: MIT
#pragma once

namespace vr {

// Loads Qt's own Chinese texts (qtbase_zh_CN from Qt's translations folder,
// Debian package qt6-translations-l10n), so that what Qt itself shows reads
// in the system's language: the context menu of an edit, the system menu of
// a sheet. Once per process; a window's constructor and vr::messageBox call
// it, so the program and its tests need no call of their own. Without the
// file Qt's texts stay English and a warning is logged.
void installQtTranslations();

} // namespace vr
