// SPDX-License-Identifier: MIT
#include "app/AppSettings.h"

#include "runtime/db/DataSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// The "key=value" lines of an INI file, keys as "section/key".
// QSettings is not used: it splits a value at its commas and cuts it at a
// semicolon, which would silently change a password.
QList<QPair<QString, QString>> readIni(const QString &path)
{
    QList<QPair<QString, QString>> out;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return out;
    QString section;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString bare = line.trimmed();
        if (bare.isEmpty() || bare.startsWith(QLatin1Char(';')) || bare.startsWith(QLatin1Char('#')))
            continue;
        if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']'))) {
            section = bare.mid(1, bare.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // A value in double quotes is what lies between them, blanks
        // included: the one way to give a password that begins or ends
        // with a blank.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (!key.isEmpty())
            out.append({section + QLatin1Char('/') + key, value});
    }
    return out;
}

bool sameKey(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The last value of `key` in `entries`, or nothing.
std::optional<QString> valueOf(const QList<QPair<QString, QString>> &entries, const QString &key)
{
    std::optional<QString> found;
    for (const auto &[k, v] : entries)
        if (sameKey(k, key))
            found = v;
    return found;
}

} // namespace

QString AppSettings::filePath()
{
    const QString fromEnv = qEnvironmentVariable("VELMORA_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/velmora/velmora.conf");
}

QString AppSettings::programFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velmora.conf");
}

AppSettings AppSettings::load()
{
    return load(filePath(), programFilePath());
}

AppSettings AppSettings::load(const QString &userFile, const QString &programFile)
{
    const auto mine = readIni(userFile);
    const auto shipped = readIni(programFile);
    auto setting = [&](const char *key) {
        const QString name = QString::fromLatin1(key);
        if (auto v = valueOf(mine, name))
            return v;
        return valueOf(shipped, name);
    };

    AppSettings s;
    s.user = setting("database/user").value_or(QStringLiteral("dba"));
    s.password = setting("database/password").value_or(QString());
    s.driver = setting("database/driver").value_or(QString());
    if (s.driver.isEmpty())
        s.driver = vr::DataSource::defaultSqliteDriver();

    // Further data-source values: the program's first, then the user's, a
    // key given twice keeping its first place and taking the later value.
    const QString prefix = QStringLiteral("datasource/");
    for (const auto *entries : {&shipped, &mine}) {
        for (const auto &[k, v] : *entries) {
            if (!k.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const QString key = k.mid(prefix.size());
            auto it = std::find_if(s.extraValues.begin(), s.extraValues.end(),
                                   [&](const auto &e) { return sameKey(e.first, key); });
            if (it != s.extraValues.end())
                it->second = v;
            else
                s.extraValues.append({key, v});
        }
    }
    return s;
}
