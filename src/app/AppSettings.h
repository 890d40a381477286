// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The program's settings: the database user and password that the data
// source "Appdata" holds, and the ODBC driver that serves it.
//
// Read from two files, a key in the first winning over the second:
//   the user's settings file: $VELMORA_SETTINGS when that is set, else the
//     user's ~/.config/velmora/velmora.conf (optional);
//   the program's settings file: velmora.conf beside the program, shipped
//     with it; it holds the defaults user=dba and password=kwt.
// Format:
//
//   [database]
//   user=dba
//   password=kwt
//   driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so
//                       (default: the installed SQLite ODBC driver)
//   [datasource]
//   Servername=db.example   (optional: further values written into the data
//   Port=5432                source after the program's own, e.g. for a
//   Database=shop            server database; a key given here wins)
//
// A value is the whole text after the first '=' of its line, without the
// blanks around it: commas, quotes and semicolons in it are kept as they
// are. A value that begins and ends with a double quote is the text between
// the two, blanks included (password=" pw " is " pw "); a value that is
// itself in double quotes is written in one more pair. Lines beginning with ';' or '#' are comments; section and key names
// do not depend on letter case. When neither file names a user it is "dba";
// when neither names a password it is empty. Nothing is written back.
struct AppSettings {
    QString user;
    QString password;
    QString driver;
    QList<QPair<QString, QString>> extraValues;

    static AppSettings load();
    // The same from the two files given (a missing file is an empty one).
    static AppSettings load(const QString &userFile, const QString &programFile);
    // The user's settings file read by load().
    static QString filePath();
    // The program's settings file read by load().
    static QString programFilePath();
};
