// SPDX-License-Identifier: MIT
// Internal to the database layer: none of the headers it shows to the rest
// of the program includes this one, so the ODBC C API stays inside it.
#pragma once

#include "runtime/db/DbError.h"

#include <QList>
#include <QString>

#include <sql.h>
#include <sqlext.h>

namespace vr {

// Owns one ODBC handle (environment, connection, statement) and frees it in
// its destructor. Movable, not copyable. A connection handle that is still
// connected is not disconnected here: Transaction does that first.
class OdbcHandle {
public:
    OdbcHandle() = default;
    ~OdbcHandle() { reset(); }
    OdbcHandle(OdbcHandle &&other) noexcept;
    OdbcHandle &operator=(OdbcHandle &&other) noexcept;
    OdbcHandle(const OdbcHandle &) = delete;
    OdbcHandle &operator=(const OdbcHandle &) = delete;

    // Allocates a handle of `type` under `parent` (an empty parent for an
    // environment). An empty handle on failure, with `error` filled from the
    // parent's diagnostics.
    static OdbcHandle allocate(SQLSMALLINT type, const OdbcHandle &parent, const char *operation,
                               DbError *error, const QString &statement = QString());

    SQLHANDLE get() const { return m_handle; }
    SQLSMALLINT type() const { return m_type; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }
    void reset();
    // Gives the handle up without freeing it (the driver manager already has).
    void release() { m_handle = SQL_NULL_HANDLE; }

private:
    OdbcHandle(SQLSMALLINT type, SQLHANDLE handle) : m_type(type), m_handle(handle) {}

    SQLSMALLINT m_type = 0;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// The one checking function every ODBC call goes through. Answers true for
// SQL_SUCCESS and SQL_SUCCESS_WITH_INFO (and SQL_NO_DATA when `noDataIsOk`).
// On failure it reads the diagnostic records of `handle`, logs them at
// warning level with `operation` and `statement` (logging category
// "velmora.db"), and fills `error` with them when it is given. With the
// category enabled at debug level every call is traced (operation and return
// code). Nothing of a bound value or of a connect string is ever logged.
// `retried`: the call is a try that the caller makes again on a failure it
// expects (a lock another connection holds); its failure is then traced at
// debug level only, and the caller logs the outcome of the last try.
bool odbcCheck(SQLRETURN rc, const OdbcHandle &handle, const char *operation, DbError *error,
               const QString &statement = QString(), bool noDataIsOk = false, bool retried = false);

} // namespace vr
