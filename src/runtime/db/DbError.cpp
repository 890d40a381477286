// SPDX-License-Identifier: MIT
#include "runtime/db/DbError.h"
#include "runtime/db/OdbcInternal.h"

#include "runtime/RuntimeTexts.h"

#include <QStringList>

// Warnings are shown by default, so failures logged below appear, while debug messages of this
// category need a logging rule to enable them.
Q_LOGGING_CATEGORY(lcDb, "velmora.db", QtWarningMsg)

namespace vr {

// The program's own message wins over the cause. Without a message or diagnostics the result is
// empty, even if a cause is set.
QString DbError::text() const
{
    if (!message.isEmpty())
        return message;
    if (diagnostics.isEmpty())
        return QString();
    switch (cause) {
    case Cause::Busy: return text::dbCauseBusy();
    case Cause::Timeout: return text::dbCauseTimeout();
    case Cause::ConnectionLost: return text::dbCauseConnectionLost();
    case Cause::ReadOnly: return text::dbCauseReadOnly();
    case Cause::Damaged: return text::dbCauseDamaged();
    case Cause::Storage: return text::dbCauseStorage();
    case Cause::Full: return text::dbCauseFull();
    case Cause::Conflict: return text::dbCauseConflict();
    case Cause::TooLong: return text::dbCauseTooLong();
    case Cause::Unknown: break;
    }
    return text::dbCauseUnknown();
}

QString DbError::detail() const
{
    QStringList lines;
    for (const OdbcDiagnostic &d : diagnostics)
        if (!d.message.isEmpty() && !lines.contains(d.message))
            lines << d.message;
    return lines.join(u'\n');
}

namespace odbc {

// Joins whatever parts the error has into one line; callers without an ODBC return code leave it
// out.
void logFailure(const DbError &error, std::optional<int> returnCode)
{
    QStringList parts;
    if (returnCode)
        parts << QStringLiteral("return code %1").arg(*returnCode);
    if (!error.message.isEmpty())
        parts << error.message;
    for (const OdbcDiagnostic &d : error.diagnostics)
        parts << QStringLiteral("[%1] (%2) %3").arg(d.sqlState).arg(d.nativeCode).arg(d.message);
    if (!error.statement.isEmpty())
        parts << QStringLiteral("statement: %1").arg(error.statement);
    qCWarning(lcDb, "%s failed: %s", qUtf8Printable(error.operation), qUtf8Printable(parts.join(QStringLiteral("; "))));
}

// Logs the failure as it builds it, so callers need only store the result. The cause stays
// Unknown, which does not matter to text() as long as the message is not empty.
DbError programError(const QString &operation, QStringView message, const QString &statement)
{
    DbError e;
    e.operation = operation;
    e.statement = statement;
    e.message = message.toString();
    logFailure(e);
    return e;
}

} // namespace odbc
} // namespace vr
