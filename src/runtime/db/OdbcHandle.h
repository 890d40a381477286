// SPDX-License-Identifier: MIT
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
    OdbcHandle(SQLSMALLINT type, SQLHANDLE handle) : m_type(type), m_handle(handle) {}
    ~OdbcHandle() { reset(); }
    OdbcHandle(OdbcHandle &&other) noexcept;
    OdbcHandle &operator=(OdbcHandle &&other) noexcept;
    OdbcHandle(const OdbcHandle &) = delete;
    OdbcHandle &operator=(const OdbcHandle &) = delete;

    // Allocates a handle of `type` under `parent` (SQL_NULL_HANDLE for an
    // environment). An empty handle on failure.
    static OdbcHandle allocate(SQLSMALLINT type, SQLHANDLE parent);

    SQLHANDLE get() const { return m_handle; }
    SQLSMALLINT type() const { return m_type; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }
    void reset();
    // Gives the handle up without freeing it (the driver manager already has).
    SQLHANDLE release();

private:
    SQLSMALLINT m_type = 0;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// The one checking function every ODBC call goes through. Answers true for
// SQL_SUCCESS and SQL_SUCCESS_WITH_INFO (and SQL_NO_DATA when `noDataIsOk`).
// On failure fills `error` with `operation`, `statement` and the handle's
// diagnostic records. With the logging category "velmora.db" enabled at debug
// level each call is traced (operation and return code; never a value).
bool odbcCheck(SQLRETURN rc, const OdbcHandle &handle, const char *operation,
               DbError *error, const QString &statement = QString(), bool noDataIsOk = false);

// All diagnostic records of a handle (for information after SUCCESS_WITH_INFO).
QList<OdbcDiagnostic> odbcDiagnostics(SQLSMALLINT type, SQLHANDLE handle);

} // namespace vr
