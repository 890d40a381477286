// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/db/SqlDialect.h"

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
//   addSource("Appdata", driver) ... addSqliteDatabase("Appdata", "/dir/appdata.db"),
// one for PostgreSQL
//   addSource("Appdata", driver).addCredentials("Appdata", Product::PostgreSQL, user, password)
//   ... (Servername, Port, Database) ... addPostgreSqlSession("Appdata").
class DataSource {
public:
    // How long a transaction waits in all for locks other connections hold
    // before the statement that waits fails, on every database product
    // (Transaction tries a statement that met a lock again until then).
    static constexpr int kLockTimeoutMs = 5000;
    // How long one try of a statement waits for a lock: what the data source
    // sets as the session's own limit. Short, so that a wait is noticed
    // soon (and the busy pointer shown), and the wait in all stays within
    // kLockTimeoutMs however many statements meet a lock (on PostgreSQL the
    // try after it waits all that is left, SqlDialect::lockWaitSql).
    static constexpr int kLockTryMs = 200;

    DataSource &add(const QString &section, const QString &key, const QString &value);

    // Lists `name` under "ODBC Data Sources" and names its driver library:
    // ("ODBC Data Sources", name, name), (name, "Driver", driver).
    DataSource &addSource(const QString &name, const QString &driver);
    // What the SQLite driver needs to serve `databaseFile` as `name`:
    // "Database" (the file), "NoCreat=1" (a missing file fails the
    // connection instead of creating an empty database), "JournalMode=WAL"
    // and "Timeout" (kLockTryMs / 2: the driver waits twice its Timeout
    // before a statement fails on a lock, once in SQLite's busy handler
    // and once more in its own loop).
    DataSource &addSqliteDatabase(const QString &name, const QString &databaseFile);
    // The database user and password under the keys the product's driver
    // reads from a data source: psqlODBC "Username" and "Password" (it
    // ignores "Uid" and "PWD" there); any other driver the ODBC names "Uid"
    // and "PWD" (the SQLite driver reads none).
    DataSource &addCredentials(const QString &name, SqlDialect::Product product, const QString &user,
                               const QString &password);
    // What psqlODBC runs at the start of every session ("ConnSettings"):
    // lock_timeout kLockTryMs, so that a statement blocked by another
    // session's lock fails instead of waiting without limit, and the time
    // zone of this machine (sessionTimeZone()), so that CURRENT_DATE is the
    // seat's local date as SQLite's date('now', 'localtime') is.
    DataSource &addPostgreSqlSession(const QString &name);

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

    // The database product a driver library serves, told from its file
    // name: "...sqlite..." SQLite, "psqlodbc..." PostgreSQL, anything else
    // Generic. A driver given by the name it is registered under in
    // odbcinst.ini ("PostgreSQL Unicode") is looked up there first.
    static SqlDialect::Product productOfDriver(const QString &driver);

    // This machine's time zone as PostgreSQL's SET TIME ZONE takes it: its
    // name ("'Asia/Shanghai'"), or, for a zone without a usable name, its
    // current offset from UTC ("INTERVAL '+08:00' HOUR TO MINUTE").
    static QString sessionTimeZone();

private:
    struct Write {
        QString section;
        QString key;
        QString value;
    };
    QList<Write> m_writes;
};

} // namespace vr
