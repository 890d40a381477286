// SPDX-License-Identifier: MIT
#pragma once

// The database layer's error report, apart from the ODBC headers so that
// code which only passes errors on does not see the C API's global names.

#include <QList>
#include <QString>

namespace vr {

// One diagnostic record of the driver or the driver manager, as it gave it.
struct OdbcDiagnostic {
    QString sqlState;      // five characters, e.g. "23000"
    int nativeCode = 0;    // the database's own error number
    QString message;
};

// What went wrong. The driver's diagnostics stay as the driver gave them;
// what the program itself has to say is in `message`, and what it was doing
// in `operation` (the ODBC function, e.g. "SQLExecute", or the transaction's
// own step, e.g. "connect") with the statement text. The statement holds '?'
// placeholders only, never a bound value.
struct DbError {
    // What the failure means for the user, as the database product's codes
    // tell it (SqlDialect::causeOf); Unknown for one they do not tell apart.
    enum class Cause {
        Unknown,
        Busy,           // another connection holds what is needed (a lock, a deadlock)
        Timeout,        // the database did not answer in time
        ConnectionLost, // the connection to the database ended
        ReadOnly,       // the database takes no writes
        Damaged,        // the database file is damaged, or no database
        Storage,        // the file or the server's storage cannot be read or written
        Full,           // the disk is full
        Conflict,       // a key or another rule of the tables refused the change
        TooLong,        // a value is longer than its column
    };

    QString operation;
    QString statement;
    // The program's own account of the failure, in the user's language (a
    // text of RuntimeTexts.h); empty when the diagnostics tell it.
    QString message;
    QList<OdbcDiagnostic> diagnostics;
    Cause cause = Cause::Unknown;

    bool isEmpty() const { return operation.isEmpty() && message.isEmpty() && diagnostics.isEmpty(); }
    // What the user is shown, in the user's language: the program's
    // message, else a sentence for the cause (what happened and what the
    // user can do; one general sentence for an unknown cause) when the
    // driver gave diagnostics; empty when there was no failure.
    QString text() const;
    // The driver's own account, as it gave it, one diagnostic a line: the
    // detail shown beneath text(). Empty when the driver gave none.
    QString detail() const;
    // The first diagnostic's native code and SQLSTATE; 0 and empty when the
    // driver gave none.
    int nativeCode() const { return diagnostics.isEmpty() ? 0 : diagnostics.first().nativeCode; }
    QString sqlState() const { return diagnostics.isEmpty() ? QString() : diagnostics.first().sqlState; }
};

} // namespace vr
