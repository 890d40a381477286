// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"
#include "app/menu.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/Window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(programIcon());
    QApplication::setQuitOnLastWindowClosed(true);
    vr::registerFontSubstitutions();

    int rc = 0;
    {
        menu application;
        application.open();
        // A start-up that opened no window (a failed connection, whose
        // message box has been acknowledged, or a failed environment query)
        // ends here instead of waiting in an empty main loop.
        if (vr::hasOpenWindows())
            rc = QApplication::exec();
        application.close();
    }
    return rc;
}
