// SPDX-License-Identifier: MIT
#include "runtime/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vr {

// Loads Qt's Chinese texts into a translator owned by the application object, at most one attempt
// per process once that object exists.
void installQtTranslations()
{
    static bool done = false;
    // A call before the application object exists leaves `done` unset, so a later call can still
    // load.
    if (done || !QCoreApplication::instance())
        return;
    // Set before loading, so a failed load warns once and is not retried.
    done = true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        qWarning("Qt's Chinese texts (qtbase_zh_CN.qm) are not in %s: Qt's own texts stay English",
                 qPrintable(folder));
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

} // namespace vr
