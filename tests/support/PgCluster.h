// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace velmora {
class PgSession;
}

namespace velmora::test {

// One throw-away PostgreSQL server for the whole test program, started at
// its first use and stopped when the program ends: initdb into a temporary
// folder, the server listening on a Unix socket in that folder only (no
// TCP), fsync off, its time zone UTC, password authentication for its one
// superuser. A template database holds the shop's empty tables
// (sql/schema-postgresql.sql); each test's database is a copy of it.
//
// The server binaries are $VELMORA_PG_BINDIR, else those of initdb on PATH,
// else the newest /usr/lib/postgresql/*/bin. A server may not run as root:
// when the tests run as root, the server runs as the account
// $VELMORA_PG_USER, else "postgres" (Debian's server package makes it),
// through runuser, and the folder is handed to that account.
//
// Should the test program die without stopping the server, a watchdog
// process (it waits for the program's end on a pipe) stops it and removes
// the folder.
class PgCluster {
public:
    // The program's server, started on the first call (about one second).
    static PgCluster &instance();

    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // False when the server could not be had here; reason() says why
    // ("no PostgreSQL server binaries ...").
    bool isAvailable() const { return m_reason.isEmpty(); }
    const QString &reason() const { return m_reason; }

    QString socketDir() const { return m_dir.path(); }
    // What the server logs (its errors among it).
    QString logPath() const { return m_dir.filePath(QStringLiteral("server.log")); }
    int port() const { return m_port; }
    QString superuser() const { return QStringLiteral("velmora"); }
    const QString &password() const { return m_password; }
    // The psqlODBC driver library.
    const QString &odbcDriver() const { return m_driver; }
    // libpq connection values for `database` as the superuser (no password).
    QString conninfo(const QString &database) const;

    // A new database: a copy of the template (the shop's empty tables), or
    // with `empty` a database without tables. Its name, or an empty text
    // with `error` set.
    QString createDatabase(bool empty, QString *error);
    // Drops it, also when connections remain.
    void dropDatabase(const QString &name);
    // Runs SQL as the superuser on the database "postgres" (roles, databases).
    bool execAsSuperuser(const QString &sql, QString *error = nullptr);

    // Stops the server as an administrator's fast shutdown does (every
    // connection ends), and starts it again on the same socket, for a test
    // of a server that is down for a while. False when pg_ctl fails.
    bool stopServer();
    bool startServer();

private:
    PgCluster();
    void start();
    bool startPgCtl(QString *output);
    bool run(const QString &program, const QStringList &args, QString *output = nullptr);
    void startWatchdog();

    QTemporaryDir m_dir;
    QString m_reason;
    QString m_binDir;
    QString m_driver;
    QString m_runAs;  // the account the server runs as, when the tests run as root
    QString m_serverOptions;
    QString m_password;
    int m_port = 0;
    int m_watchdogPipe = -1;
    int m_counter = 0;
    bool m_started = false;
    std::unique_ptr<PgSession> m_admin;
};

} // namespace velmora::test
