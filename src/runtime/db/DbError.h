// SPDX-License-Identifier: MIT
#pragma once

// The database layer's error report, apart from the ODBC headers so that
// code which only passes errors on does not see the C API's global names.

#include <QList>
#include <QString>

namespace vr {

// One diagnostic record of the driver or the driver manager.
struct OdbcDiagnostic {
    QString sqlState;      // five characters, e.g. "23000"
    int nativeCode = 0;    // the database's own error number
    QString message;
};

// What went wrong: the database's diagnostics kept apart from what the
// program was doing (`operation`, e.g. "prepare") and the statement text.
// The statement holds '?' placeholders only, never a bound value.
struct DbError {
    QString operation;
    QString statement;
    QList<OdbcDiagnostic> diagnostics;

    bool isEmpty() const { return operation.isEmpty() && diagnostics.isEmpty(); }
    // The first diagnostic's message, or the operation when the driver gave none.
    QString text() const;
    int nativeCode() const { return diagnostics.isEmpty() ? 0 : diagnostics.first().nativeCode; }
    QString sqlState() const { return diagnostics.isEmpty() ? QString() : diagnostics.first().sqlState; }
};

} // namespace vr
