// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct pg_conn;

namespace velmora {

// One libpq connection to a PostgreSQL database, for the tools that set a
// database up (velmora-mkdb, the tests' fixture). The program itself
// reaches its database through ODBC only.
class PgSession {
public:
    PgSession() = default;
    ~PgSession();
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    // Connects with a libpq connection string ("host=... dbname=..." or a
    // "postgresql://" URI); a non-empty `password` is used instead of one
    // from the string, PGPASSWORD or ~/.pgpass. Texts travel as UTF-8.
    bool connect(const QString &conninfo, const QString &password = QString());
    // True while the connection to the server stands.
    bool isConnected() const;
    // After a failed connect: the server wanted a password and had none.
    bool neededPassword() const { return m_neededPassword; }

    // Runs `sql`. Without values it may hold several statements; with
    // values, '?' placeholders (outside quotes) take them in order, as
    // text (a null QByteArray is SQL null) whose type the server infers.
    // `rows`, when given, receives every row as texts (null: a null QString).
    bool exec(const QString &sql, const QList<QByteArray> &values = {}, QList<QStringList> *rows = nullptr,
              QList<unsigned> *columnTypes = nullptr);

    // What went wrong last, as the server or libpq said it; empty after a success.
    const QString &error() const { return m_error; }

    // `sql` with its '?' placeholders numbered $1, $2, ... as PostgreSQL
    // wants them; a '?' inside quotes or a quoted name is left alone.
    static QString numberedPlaceholders(const QString &sql);

    // The type of a numeric column as exec() reports it.
    static constexpr unsigned kNumericType = 1700;

private:
    pg_conn *m_conn = nullptr;
    bool m_neededPassword = false;
    QString m_error;
};

} // namespace velmora
