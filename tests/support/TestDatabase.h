// SPDX-License-Identifier: MIT
#pragma once

#include "CreateDatabase.h"
#include "runtime/db/Transaction.h"
#include "runtime/value/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace velmora::test {

// A database of its own for one test: a temporary folder holding
// `appdata.db` (made from the schema) and an ODBC data-source file with the
// data source "Appdata" on it (the installed SQLite ODBC driver, Database =
// that file, NoCreat=1, JournalMode=WAL, Timeout). The ODBCINI variable
// points at that file while the fixture lives; the destructor restores it
// and the current directory.
class TestDatabase {
public:
    static constexpr const char *kDataSource = "Appdata";
    static constexpr const char *kConnectParm = "ConnectString='DSN=Appdata'";

    // `options` as for the database-creation tool (no rows by default).
    explicit TestDatabase(const DatabaseOptions &options = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // False when something could not be set up; errorText() says what.
    bool isValid() const { return m_error.isEmpty(); }
    const QString &errorText() const { return m_error; }

    QString dir() const { return m_dir.path(); }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("appdata.db")); }
    QString odbcIniPath() const { return m_dir.filePath(QStringLiteral("odbc.ini")); }

    // Makes the folder the current directory (as the program expects);
    // the previous one comes back in the destructor.
    bool enterDirectory();

    // Writes the data source "Appdata" again (e.g. after a test changed it).
    // With `databaseFile` the data source names that file instead.
    bool writeDataSource(const QString &databaseFile = QString());

    // Runs SQL straight on the file through libsqlite3 (not through ODBC),
    // to seed and to read back what the database holds. '?' placeholders
    // take `params`: texts, longs, Decimals as their digits, dates as
    // 'yyyy-mm-dd', null as null. exec() takes several statements when
    // there are no params.
    bool exec(const QString &sql, const QList<vr::Value> &params = {});
    // Every row as texts, exactly as SQLite renders them; null is a null QString.
    QList<QStringList> query(const QString &sql, const QList<vr::Value> &params = {});
    // The first column of the first row; a null QString when there is none.
    QString scalar(const QString &sql, const QList<vr::Value> &params = {});
    // The last direct-SQL error (empty after a success).
    const QString &sqlError() const { return m_sqlError; }

    // Adds a staff member with the password stored hashed; answers the 编号.
    qint64 addStaff(const QString &number, const QString &name, const QString &password,
                    const QString &role, const QString &contact = QString(), const QString &remark = QString());

    // A Transaction connected through "Appdata" (automatic commit as given),
    // or nothing when the connection fails (then errorText() tells why).
    std::unique_ptr<vr::Transaction> connect(bool autoCommit = false);

private:
    QTemporaryDir m_dir;
    QString m_error;
    QString m_sqlError;
    QByteArray m_savedOdbcIni;
    bool m_hadOdbcIni = false;
    QString m_savedCwd;
    bool m_entered = false;
};

} // namespace velmora::test
