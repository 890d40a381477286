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
// The caller decides the values; a typical list for the SQLite driver:
//   ("ODBC Data Sources", "Appdata", "Appdata"), ("Appdata", "Driver", path),
//   ... ("Appdata", "Database", "/dir/appdata.db"), ("Appdata", "NoCreat", "1").
class DataSource {
public:
    struct Write {
        QString section;
        QString key;
        QString value;
    };

    DataSource() = default;
    explicit DataSource(QList<Write> writes) : m_writes(std::move(writes)) {}

    DataSource &add(const QString &section, const QString &key, const QString &value);
    const QList<Write> &writes() const { return m_writes; }

    // Performs the writes in their order, then restricts the file to its
    // owner (mode 0600), since it may hold a password. One flag per write:
    // true when it succeeded. A failed write does not stop the others.
    QList<bool> write() const;

    // The user data-source file unixODBC reads: $ODBCINI when set, else
    // ".odbc.ini" in the account's home directory.
    static QString userFilePath();
    // Sets the user data-source file to mode 0600; false when it cannot.
    static bool restrictUserFile();

    // The installed SQLite ODBC driver library: the Debian path when it
    // exists, else what odbcinst.ini gives for "SQLite3", else the Debian path.
    static QString defaultSqliteDriver();

private:
    QList<Write> m_writes;
};

} // namespace vr
