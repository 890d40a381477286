// SPDX-License-Identifier: MIT
#include "runtime/db/OdbcHandle.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDb, "velmora.db", QtWarningMsg)

namespace vr {

QString DbError::text() const
{
    for (const OdbcDiagnostic &d : diagnostics)
        if (!d.message.isEmpty())
            return d.message;
    return operation;
}

OdbcHandle::OdbcHandle(OdbcHandle &&other) noexcept
    : m_type(other.m_type), m_handle(other.m_handle)
{
    other.m_handle = SQL_NULL_HANDLE;
}

OdbcHandle &OdbcHandle::operator=(OdbcHandle &&other) noexcept
{
    if (this != &other) {
        reset();
        m_type = other.m_type;
        m_handle = other.m_handle;
        other.m_handle = SQL_NULL_HANDLE;
    }
    return *this;
}

OdbcHandle OdbcHandle::allocate(SQLSMALLINT type, SQLHANDLE parent)
{
    SQLHANDLE h = SQL_NULL_HANDLE;
    const SQLRETURN rc = SQLAllocHandle(type, parent, &h);
    if (!SQL_SUCCEEDED(rc))
        return OdbcHandle();
    return OdbcHandle(type, h);
}

void OdbcHandle::reset()
{
    if (m_handle != SQL_NULL_HANDLE) {
        SQLFreeHandle(m_type, m_handle);
        m_handle = SQL_NULL_HANDLE;
    }
}

SQLHANDLE OdbcHandle::release()
{
    SQLHANDLE h = m_handle;
    m_handle = SQL_NULL_HANDLE;
    return h;
}

QList<OdbcDiagnostic> odbcDiagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QList<OdbcDiagnostic> out;
    if (handle == SQL_NULL_HANDLE)
        return out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, message,
                                           sizeof message, &length);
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

bool odbcCheck(SQLRETURN rc, const OdbcHandle &handle, const char *operation,
               DbError *error, const QString &statement, bool noDataIsOk)
{
    qCDebug(lcDb, "%s -> %d", operation, int(rc));
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return true;
    if (rc == SQL_NO_DATA && noDataIsOk)
        return true;
    if (error) {
        error->operation = QString::fromLatin1(operation);
        error->statement = statement;
        error->diagnostics = odbcDiagnostics(handle.type(), handle.get());
        if (error->diagnostics.isEmpty()) {
            OdbcDiagnostic d;
            d.message = rc == SQL_INVALID_HANDLE
                ? QStringLiteral("%1: invalid handle").arg(QString::fromLatin1(operation))
                : QStringLiteral("%1 failed (%2)").arg(QString::fromLatin1(operation)).arg(rc);
            error->diagnostics.append(d);
        }
        qCDebug(lcDb, "%s failed: [%s] %s", operation, qPrintable(error->sqlState()),
                qPrintable(error->text()));
    }
    return false;
}

} // namespace vr
