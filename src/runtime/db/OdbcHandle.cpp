// SPDX-License-Identifier: MIT
#include "runtime/db/OdbcHandle.h"
#include "runtime/db/OdbcInternal.h"

#include "runtime/RuntimeTexts.h"

namespace vr {
namespace {

// Every diagnostic record of a handle, as the driver gave them.
QList<OdbcDiagnostic> diagnosticsOf(SQLSMALLINT type, SQLHANDLE handle)
{
    QList<OdbcDiagnostic> out;
    if (handle == SQL_NULL_HANDLE)
        return out;
    // Records are numbered from 1, and the first call that does not succeed ends the loop,
    // normally SQL_NO_DATA past the last record. A message longer than the buffer still counts as
    // success and is kept cut to 1023 bytes.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        OdbcDiagnostic d;
        d.sqlState = QString::fromLatin1(reinterpret_cast<const char *>(state));
        d.nativeCode = native;
        d.message = QString::fromUtf8(reinterpret_cast<const char *>(message));
        out.append(d);
    }
    return out;
}

} // namespace

OdbcHandle::OdbcHandle(OdbcHandle &&other) noexcept
    : m_type(other.m_type), m_handle(other.m_handle)
{
    // Both objects would otherwise free the same handle in their destructors.
    other.m_handle = SQL_NULL_HANDLE;
}

OdbcHandle &OdbcHandle::operator=(OdbcHandle &&other) noexcept
{
    // Moving onto itself would free the handle in reset() and leave the object empty.
    if (this != &other) {
        reset();
        m_type = other.m_type;
        m_handle = other.m_handle;
        other.m_handle = SQL_NULL_HANDLE;
    }
    return *this;
}

OdbcHandle OdbcHandle::allocate(SQLSMALLINT type, const OdbcHandle &parent, const char *operation,
                                DbError *error, const QString &statement)
{
    SQLHANDLE h = SQL_NULL_HANDLE;
    // The driver manager keeps the diagnostics of a failed allocation on
    // the parent handle.
    if (!odbcCheck(SQLAllocHandle(type, parent.get(), &h), parent, operation, error, statement))
        return OdbcHandle();
    return OdbcHandle(type, h);
}

void OdbcHandle::reset()
{
    if (m_handle == SQL_NULL_HANDLE)
        return;
    // A handle that cannot be freed is lost either way; the check logs it.
    odbcCheck(SQLFreeHandle(m_type, m_handle), *this, "SQLFreeHandle", nullptr);
    // Cleared only after the check, which still reads the diagnostics through this handle; a later
    // reset(), such as the destructor's, then returns at once.
    m_handle = SQL_NULL_HANDLE;
}

bool odbcCheck(SQLRETURN rc, const OdbcHandle &handle, const char *operation, DbError *error,
               const QString &statement, bool noDataIsOk, bool retried)
{
    qCDebug(lcDb, "%s -> %d", operation, int(rc));
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return true;
    // A fetch past the last row ends here as true, so a caller such as selectOne() must look at
    // its own return code to tell a row from none.
    if (rc == SQL_NO_DATA && noDataIsOk)
        return true;
    DbError e;
    e.operation = QString::fromLatin1(operation);
    e.statement = statement;
    // Read before another ODBC call uses the handle, as that call would discard these records. An
    // empty handle, such as an environment's parent, gives none.
    e.diagnostics = diagnosticsOf(handle.type(), handle.get());
    if (e.diagnostics.isEmpty())
        e.message = text::dbDriverGaveNoReason();
    if (retried)
        qCDebug(lcDb, "%s failed, to be tried again: %s", operation, qUtf8Printable(e.text()));
    else
        odbc::logFailure(e, int(rc));
    // Moved last because the logging above reads it. Success leaves the caller's error untouched,
    // so one DbError can serve several calls in a row.
    if (error)
        *error = std::move(e);
    return false;
}

} // namespace vr
