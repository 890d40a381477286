// SPDX-License-Identifier: MIT
#include "runtime/db/DataSource.h"

#include <QByteArray>
#include <QFileInfo>

#include <fcntl.h>
#include <odbcinst.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vr {

namespace {
const char kDebianSqliteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

DataSource &DataSource::add(const QString &section, const QString &key, const QString &value)
{
    m_writes.append({section, key, value});
    return *this;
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

bool DataSource::restrictUserFile()
{
    const QString path = userFilePath();
    if (path.isEmpty())
        return false;
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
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
    SQLSetConfigMode(ODBC_USER_DSN);
    for (const Write &w : m_writes) {
        const QByteArray section = w.section.toUtf8();
        const QByteArray key = w.key.toUtf8();
        const QByteArray value = w.value.toUtf8();
        results.append(SQLWritePrivateProfileString(section.constData(), key.constData(), value.constData(),
                                                    "ODBC.INI") != 0);
    }
    SQLSetConfigMode(ODBC_BOTH_DSN);
    restrictUserFile();
    return results;
}

QString DataSource::defaultSqliteDriver()
{
    if (QFileInfo::exists(QString::fromLatin1(kDebianSqliteDriver)))
        return QString::fromLatin1(kDebianSqliteDriver);
    char buf[1024] = {};
    if (SQLGetPrivateProfileString("SQLite3", "Driver", "", buf, sizeof buf, "ODBCINST.INI") > 0 && buf[0])
        return QString::fromLocal8Bit(buf);
    return QString::fromLatin1(kDebianSqliteDriver);
}

} // namespace vr
