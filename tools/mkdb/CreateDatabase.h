// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QString>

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

// The schema of the shop's database (the resource :/sql/schema.sql).
QString schemaSql();

// Creates the SQLite database file `path` from the schema, with what
// `options` asks for, in one transaction. Refuses a path that exists (the
// file is never overwritten). Answers the empty text on success, else what
// went wrong; a half-made file is removed. A password that begins or ends
// with a blank is refused: the login trims blanks from what is typed.
QString createDatabase(const QString &path, const DatabaseOptions &options = {});

} // namespace velmora
