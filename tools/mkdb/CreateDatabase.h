// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/db/SqlDialect.h"

#include <QDate>
#include <QString>
#include <functional>

namespace velmora {

// What a new database holds besides its four empty tables.
struct DatabaseOptions {
    // The administrator (权限 "管理员"); no staff row when adminNumber is empty.
    QString adminNumber;
    QString adminName;
    QString adminPassword;  // stored as an argon2id hash, never in the clear
    // A small consistent set of staff, products, purchases and sales over
    // the 18 months up to `today`; every product's stock equals its
    // purchases minus its sales. Demo staff share the administrator's password.
    bool demo = false;
    QDate today = QDate::currentDate();
};

// The schema of the shop's database on `product` (the resources
// :/sql/schema-sqlite.sql and :/sql/schema-postgresql.sql): the same tables,
// columns, keys and unique indexes on both.
QString schemaSql(vr::SqlDialect::Product product = vr::SqlDialect::Product::SQLite);

// Creates the SQLite database file `path` from the schema, with what
// `options` asks for, in one transaction, readable and writable by its
// owner only (mode 0600; the journal, -wal and -shm files SQLite makes
// beside it take that mode). Refuses a path that exists (the file is never
// overwritten). Answers the empty text on success, else what
// went wrong, in the user's language; a half-made file is removed. A password that begins or ends
// with a blank is refused: the login trims blanks from what is typed.
QString createDatabase(const QString &path, const DatabaseOptions &options = {});

// Creates the shop in the existing PostgreSQL database that the libpq
// connection string `conninfo` names ("host=db.example dbname=shop
// user=shop"), with what `options` asks for, in one transaction. The
// password comes from the string, PGPASSWORD or ~/.pgpass; when the server
// asks for one that none gave, `askPassword` (if any) is asked once.
// Refuses a database that already holds any of the shop's tables (nothing
// is changed) and one whose encoding is not UTF8. Answers the empty text on
// success, else what went wrong, in the user's language (with the
// server's own text where it refused).
QString createPostgreSqlDatabase(const QString &conninfo, const DatabaseOptions &options = {},
                                 const std::function<QString()> &askPassword = {});

} // namespace velmora
