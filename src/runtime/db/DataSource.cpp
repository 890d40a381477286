// SPDX-License-Identifier: MIT
#include "runtime/db/DataSource.h"
#include "runtime/db/OdbcInternal.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstdlib>

#include <fcntl.h>
#include <odbcinst.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vr {

namespace {

const char kDebianSqliteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// The installer API's counterpart of odbcCheck: it answers a flag and keeps
// its own error records. A failure is logged with `operation`, which names
// what was written but never its value.
bool installerCheck(bool ok, const QString &operation)
{
    qCDebug(lcDb, "%s -> %d", qUtf8Printable(operation), int(ok));
    if (ok)
        return true;
    DbError e;
    e.operation = operation;
    for (WORD i = 1; i <= 8; ++i) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        if (!SQL_SUCCEEDED(SQLInstallerError(i, &code, message, sizeof message, &length)))
            break;
        e.diagnostics.append({QString(), static_cast<int>(code), QString::fromLocal8Bit(message)});
    }
    odbc::logFailure(e);
    return false;
}

// Sets the user data-source file to mode 0600; false when it cannot.
bool restrictUserFile()
{
    const QString path = DataSource::userFilePath();
    if (path.isEmpty())
        return false;
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

} // namespace

DataSource &DataSource::add(const QString &section, const QString &key, const QString &value)
{
    m_writes.append({section, key, value});
    return *this;
}

DataSource &DataSource::addSource(const QString &name, const QString &driver)
{
    return add(QStringLiteral("ODBC Data Sources"), name, name).add(name, QStringLiteral("Driver"), driver);
}

DataSource &DataSource::addSqliteDatabase(const QString &name, const QString &databaseFile)
{
    return add(name, QStringLiteral("Database"), databaseFile)
        .add(name, QStringLiteral("NoCreat"), QStringLiteral("1"))
        .add(name, QStringLiteral("JournalMode"), QStringLiteral("WAL"))
        .add(name, QStringLiteral("Timeout"), QString::number(kLockTryMs / 2));
}

DataSource &DataSource::addCredentials(const QString &name, SqlDialect::Product product, const QString &user,
                                       const QString &password)
{
    const bool postgres = product == SqlDialect::Product::PostgreSQL;
    return add(name, postgres ? QStringLiteral("Username") : QStringLiteral("Uid"), user)
        .add(name, postgres ? QStringLiteral("Password") : QStringLiteral("PWD"), password);
}

DataSource &DataSource::addPostgreSqlSession(const QString &name)
{
    return add(name, QStringLiteral("ConnSettings"),
               QStringLiteral("SET lock_timeout = %1; SET TIME ZONE %2").arg(kLockTryMs).arg(sessionTimeZone()));
}

QString DataSource::sessionTimeZone()
{
    // A name goes into the session's SQL: only the characters zone names
    // are made of.
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_+/-]*$"));
    if (plainName.match(id).hasMatch() && id != QLatin1String("localtime"))
        return u'\'' + id + u'\'';
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60;
    return QStringLiteral("INTERVAL '%1%2:%3' HOUR TO MINUTE")
        .arg(QChar(offset < 0 ? u'-' : u'+'))
        .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

SqlDialect::Product DataSource::productOfDriver(const QString &driver)
{
    QString library = driver.trimmed();
    if (!library.contains(u'/')) {
        // A registered driver's name; a name that is not registered answers nothing.
        char buf[1024] = {};
        const QByteArray section = library.toUtf8();
        if (SQLGetPrivateProfileString(section.constData(), "Driver", "", buf, sizeof buf, "ODBCINST.INI") > 0 && buf[0])
            library = QString::fromLocal8Bit(buf);
    }
    const QString file = QFileInfo(library).fileName();
    if (file.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return SqlDialect::Product::SQLite;
    if (file.startsWith(QLatin1String("psqlodbc"), Qt::CaseInsensitive))
        return SqlDialect::Product::PostgreSQL;
    return SqlDialect::Product::Generic;
}

QString DataSource::userFilePath()
{
    const QByteArray env = qgetenv("ODBCINI");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // unixODBC takes the home directory from the account, not from $HOME.
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return QString::fromLocal8Bit(pw->pw_dir) + QStringLiteral("/.odbc.ini");
    return QString();
}

QList<bool> DataSource::write() const
{
    // Create a missing file private from the start, so the password is
    // never readable by others, not even between the first write and chmod.
    const QString path = userFilePath();
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd >= 0)
            ::close(fd);
    }
    QList<bool> results;
    results.reserve(m_writes.size());
    installerCheck(SQLSetConfigMode(ODBC_USER_DSN), QStringLiteral("SQLSetConfigMode(USER_DSN)"));
    for (const Write &w : m_writes) {
        const QByteArray section = w.section.toUtf8();
        const QByteArray key = w.key.toUtf8();
        const QByteArray value = w.value.toUtf8();
        results.append(installerCheck(
            SQLWritePrivateProfileString(section.constData(), key.constData(), value.constData(), "ODBC.INI"),
            QStringLiteral("SQLWritePrivateProfileString(%1/%2)").arg(w.section, w.key)));
    }
    installerCheck(SQLSetConfigMode(ODBC_BOTH_DSN), QStringLiteral("SQLSetConfigMode(BOTH_DSN)"));
    restrictUserFile();
    return results;
}

QString DataSource::defaultSqliteDriver()
{
    if (QFileInfo::exists(QString::fromLatin1(kDebianSqliteDriver)))
        return QString::fromLatin1(kDebianSqliteDriver);
    // A driver that is not registered answers nothing: no failure.
    char buf[1024] = {};
    if (SQLGetPrivateProfileString("SQLite3", "Driver", "", buf, sizeof buf, "ODBCINST.INI") > 0 && buf[0])
        return QString::fromLocal8Bit(buf);
    return QString::fromLatin1(kDebianSqliteDriver);
}

} // namespace vr
