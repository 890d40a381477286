// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

namespace vr {

// Writes the current user's ODBC data sources through the ODBC installer API
// (SQLSetConfigMode(ODBC_USER_DSN), SQLWritePrivateProfileString(section,
// key, value, "ODBC.INI")). The file is the one the ODBCINI variable names,
// else ~/.odbc.ini of the account (unixODBC ignores $HOME). A key that exists
// keeps its place and gets the new value; a missing section or key is added.
//
// The caller decides the values and their order; a data source for the
// SQLite driver is typically
//   addSource("Appdata", driver) ... addSqliteDatabase("Appdata", "/dir/appdata.db").
class DataSource {
public:
    DataSource &add(const QString &section, const QString &key, const QString &value);

    // Lists `name` under "ODBC Data Sources" and names its driver library:
    // ("ODBC Data Sources", name, name), (name, "Driver", driver).
    DataSource &addSource(const QString &name, const QString &driver);
    // What the SQLite driver needs to serve `databaseFile` as `name`:
    // "Database" (the file), "NoCreat=1" (a missing file fails the
    // connection instead of creating an empty database), "JournalMode=WAL"
    // and "Timeout=5000" (another program's open read or brief write lock
    // does not make a write here fail at once).
    DataSource &addSqliteDatabase(const QString &name, const QString &databaseFile);

    // Performs the writes in their order, then restricts the file to its
    // owner (mode 0600), since it may hold a password. One flag per write:
    // true when it succeeded. A failed write does not stop the others; it is
    // logged (section and key, never the value).
    QList<bool> write() const;

    // The user data-source file unixODBC reads: $ODBCINI when set, else
    // ".odbc.ini" in the account's home directory.
    static QString userFilePath();

    // The installed SQLite ODBC driver library: the Debian path when it
    // exists, else what odbcinst.ini gives for "SQLite3", else the Debian path.
    static QString defaultSqliteDriver();

private:
    struct Write {
        QString section;
        QString key;
        QString value;
    };
    QList<Write> m_writes;
};

} // namespace vr
