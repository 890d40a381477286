// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The program's settings: the database user and password that the data
// source "Appdata" holds, and the ODBC driver that serves it.
//
// Read from the settings file: $VELMORA_SETTINGS when that is set, else the
// user's ~/.config/velmora/velmora.conf. INI format:
//
//   [database]
//   user=dba            (default "dba")
//   password=kwt        (default "kwt")
//   driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so
//                       (default: the installed SQLite ODBC driver)
//   [datasource]
//   Servername=db.example   (optional: further values written into the data
//   Port=5432                source after the program's own, e.g. for a
//   Database=shop            server database; a key given here wins)
//
// A missing file gives the defaults. Nothing is written back.
struct AppSettings {
    QString user;
    QString password;
    QString driver;
    QList<QPair<QString, QString>> extraValues;

    static AppSettings load();
    // The file read by load().
    static QString filePath();
};
