// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"
#include "app/menu.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/Window.h"

#include <QApplication>

// Sets up Qt, then returns the application object's run result as the exit status.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(programIcon());
    QApplication::setQuitOnLastWindowClosed(true);
    vr::registerFontSubstitutions();

    // Declared after app, so its windows and database objects go before QApplication does.
    menu application;
    return application.run();
}
