// SPDX-License-Identifier: MIT
#include "runtime/db/SqlDialect.h"

#include <algorithm>

#include <initializer_list>

namespace vr {
namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

void skipBlanks(const QString &s, qsizetype &i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
}

// From an opening quote at `i`, the index just past its closing quote (a
// doubled quote stays inside); s.size() when it is not closed.
qsizetype skipQuoted(const QString &s, qsizetype i)
{
    const QChar q = s.at(i);
    ++i;
    while (i < s.size()) {
        if (s.at(i) == q) {
            if (i + 1 < s.size() && s.at(i + 1) == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// From an opening parenthesis at `i`, the index of its closing one, or -1.
qsizetype matchParen(const QString &s, qsizetype i)
{
    int depth = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return i;
        ++i;
    }
    return -1;
}

// True when a diagnostic's SQLSTATE starts with one of `prefixes`.
bool stateStartsWith(const DbError &error, std::initializer_list<const char *> prefixes)
{
    for (const OdbcDiagnostic &d : error.diagnostics)
        for (const char *prefix : prefixes)
            if (d.sqlState.startsWith(QLatin1String(prefix)))
                return true;
    return false;
}

class GenericDialect : public SqlDialect {
public:
    Product product() const override { return Product::Generic; }
    QString lastInsertKeySql() const override { return QString(); }
};

class PostgreSqlDialect : public SqlDialect {
public:
    Product product() const override { return Product::PostgreSQL; }
    QString lastInsertKeySql() const override { return QStringLiteral("select lastval()"); }
    // psqlODBC hands back the rows of INSERT ... RETURNING as a result set.
    QString insertReturningKeySql(const QString &insert, const QString &keyColumn) const override
    {
        return insert + QStringLiteral(" RETURNING ") + keyColumn;
    }
    // psqlODBC understands the scalar-function escapes itself.

    // psqlODBC hands on the server's SQLSTATE: 55P03 lock_not_available is
    // what lock_timeout raises.
    bool isLockWait(const DbError &error) const override { return error.sqlState() == QLatin1String("55P03"); }
    QString lockWaitSql(int ms) const override
    {
        return QStringLiteral("SET lock_timeout = %1").arg(std::max(1, ms));
    }
    // Besides the generic ones: a lock or a deadlock, a read-only
    // transaction (a server in recovery or made read-only), insufficient
    // resources (53), the operator's intervention (57P: a server shut down
    // or starting), the server's I/O errors (58) and damaged data (XX001,
    // XX002).
    bool mayPass(const DbError &error) const override
    {
        return SqlDialect::mayPass(error)
            || stateStartsWith(error, {"55P03", "40P01", "25006", "53", "57P", "58", "XX001", "XX002"});
    }
    DbError::Cause causeOf(const DbError &error) const override
    {
        using Cause = DbError::Cause;
        if (stateStartsWith(error, {"55P03", "40P01"}))
            return Cause::Busy;
        if (stateStartsWith(error, {"57P"}))
            return Cause::ConnectionLost;
        if (stateStartsWith(error, {"25006"}))
            return Cause::ReadOnly;
        if (stateStartsWith(error, {"53100"}))
            return Cause::Full;
        if (stateStartsWith(error, {"58"}))
            return Cause::Storage;
        if (stateStartsWith(error, {"XX001", "XX002"}))
            return Cause::Damaged;
        return SqlDialect::causeOf(error);
    }
};

class SqliteDialect : public SqlDialect {
public:
    Product product() const override { return Product::SQLite; }
    QString lastInsertKeySql() const override { return QStringLiteral("select last_insert_rowid()"); }
    // SQLite takes INSERT ... RETURNING (3.35 and later). Its ODBC driver
    // (0.9998) judges by the statement's first word whether it answers rows:
    // an INSERT it runs without a result, a statement that opens with WITH
    // it reads. So the insert opens with a common table expression that
    // nothing uses, and answers its key in the same statement.
    QString insertReturningKeySql(const QString &insert, const QString &keyColumn) const override
    {
        return QStringLiteral("WITH unused_ AS (SELECT 1) ") + insert + QStringLiteral(" RETURNING ") + keyColumn;
    }

    // The first write of a transaction takes the database's write lock and
    // keeps it to the end of the transaction (even an UPDATE that matches no
    // row), so nothing it has read can change meanwhile.
    QString lockingReadClause() const override { return QString(); }

    // The SQLite driver answers SQLSTATE HY000 with SQLite's primary result
    // code as the native code.
    enum Code { Busy = 5, Locked = 6, ReadOnly = 8, IoError = 10, Corrupt = 11, Full = 13, CantOpen = 14,
                Protocol = 15, TooBig = 18, Constraint = 19, NotADatabase = 26 };
    bool isLockWait(const DbError &error) const override
    {
        const int code = error.nativeCode();
        return !error.diagnostics.isEmpty() && (code == Busy || code == Locked);
    }
    bool mayPass(const DbError &error) const override
    {
        if (SqlDialect::mayPass(error))
            return true;
        if (error.diagnostics.isEmpty())
            return false;
        switch (error.nativeCode()) {
        case Busy: case Locked: case ReadOnly: case IoError: case Corrupt: case Full: case CantOpen:
        case Protocol: case NotADatabase:
            return true;
        default:
            return false;
        }
    }

    DbError::Cause causeOf(const DbError &error) const override
    {
        using Cause = DbError::Cause;
        if (error.diagnostics.isEmpty())
            return Cause::Unknown;
        switch (error.nativeCode()) {
        case Busy: case Locked: case Protocol: return Cause::Busy;
        case ReadOnly: return Cause::ReadOnly;
        case IoError: case CantOpen: return Cause::Storage;
        case Corrupt: case NotADatabase: return Cause::Damaged;
        case Full: return Cause::Full;
        case TooBig: return Cause::TooLong;
        case Constraint: return Cause::Conflict;
        default: return SqlDialect::causeOf(error);
        }
    }

    QString beginSql() const override { return QStringLiteral("BEGIN"); }
    QString emptyLogSql() const override { return QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"); }

    QString databaseFileSql() const override
    {
        return QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'");
    }

    // The SQLite ODBC driver has no scalar-function escapes ({fn MONTH(x)}
    // fails to prepare), so the date parts become strftime(), which reads the
    // 'yyyy-mm-dd' texts the dates are stored as.
    QString rewrite(const QString &sql) const override
    {
        if (!sql.contains(u'{'))
            return sql;
        QString out;
        out.reserve(sql.size() + 32);
        qsizetype i = 0;
        while (i < sql.size()) {
            const QChar c = sql.at(i);
            if (c == u'\'' || c == u'"') {
                const qsizetype end = skipQuoted(sql, i);
                out += QStringView(sql).mid(i, end - i);
                i = end;
                continue;
            }
            if (c == u'{') {
                QString replaced;
                const qsizetype end = datePart(sql, i, &replaced);
                if (end > 0) {
                    out += replaced;
                    i = end;
                    continue;
                }
            }
            out += c;
            ++i;
        }
        return out;
    }

private:
    // Recognises "{fn YEAR(x)}" or "{fn MONTH(x)}" at `start`; gives the
    // replacement and the index past '}', or 0 when it is something else.
    qsizetype datePart(const QString &s, qsizetype start, QString *replaced) const
    {
        qsizetype i = start + 1;
        skipBlanks(s, i);
        if (s.mid(i, 2).compare(QLatin1String("fn"), Qt::CaseInsensitive) != 0)
            return 0;
        i += 2;
        if (i >= s.size() || !s.at(i).isSpace())
            return 0;
        skipBlanks(s, i);
        const qsizetype nameStart = i;
        while (i < s.size() && isIdentChar(s.at(i)))
            ++i;
        const QString fn = s.mid(nameStart, i - nameStart).toUpper();
        const char *format = fn == QLatin1String("YEAR") ? "%Y"
                           : fn == QLatin1String("MONTH") ? "%m"
                           : nullptr;
        if (!format)
            return 0;
        skipBlanks(s, i);
        if (i >= s.size() || s.at(i) != u'(')
            return 0;
        const qsizetype close = matchParen(s, i);
        if (close < 0)
            return 0;
        const QString arg = rewrite(s.mid(i + 1, close - i - 1).trimmed());
        qsizetype j = close + 1;
        skipBlanks(s, j);
        if (j >= s.size() || s.at(j) != u'}')
            return 0;
        *replaced = QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)")
                        .arg(QLatin1String(format), arg);
        return j + 1;
    }
};

} // namespace

bool SqlDialect::isLockWait(const DbError &) const
{
    return false;
}

bool SqlDialect::mayPass(const DbError &error) const
{
    return stateStartsWith(error, {"08", "HYT", "40001"});
}

DbError::Cause SqlDialect::causeOf(const DbError &error) const
{
    using Cause = DbError::Cause;
    if (stateStartsWith(error, {"08"}))
        return Cause::ConnectionLost;
    if (stateStartsWith(error, {"HYT"}))
        return Cause::Timeout;
    if (stateStartsWith(error, {"40001"}))
        return Cause::Busy;
    if (stateStartsWith(error, {"22001"}))
        return Cause::TooLong;
    if (stateStartsWith(error, {"23"}))
        return Cause::Conflict;
    return Cause::Unknown;
}

std::unique_ptr<SqlDialect> SqlDialect::create(Product product)
{
    switch (product) {
    case Product::SQLite:
        return std::make_unique<SqliteDialect>();
    case Product::PostgreSQL:
        return std::make_unique<PostgreSqlDialect>();
    case Product::Generic:
        break;
    }
    return std::make_unique<GenericDialect>();
}

std::unique_ptr<SqlDialect> SqlDialect::forDbmsName(const QString &dbmsName)
{
    if (dbmsName.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return create(Product::SQLite);
    if (dbmsName.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return create(Product::PostgreSQL);
    return create(Product::Generic);
}

} // namespace vr
