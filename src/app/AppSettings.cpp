// SPDX-License-Identifier: MIT
#include "app/AppSettings.h"

#include "runtime/db/DataSource.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString AppSettings::filePath()
{
    const QString fromEnv = qEnvironmentVariable("VELMORA_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/velmora/velmora.conf");
}

AppSettings AppSettings::load()
{
    QSettings file(filePath(), QSettings::IniFormat);
    AppSettings s;
    s.user = file.value(QStringLiteral("database/user"), QStringLiteral("dba")).toString();
    s.password = file.value(QStringLiteral("database/password"), QStringLiteral("kwt")).toString();
    s.driver = file.value(QStringLiteral("database/driver")).toString();
    if (s.driver.isEmpty())
        s.driver = vr::DataSource::defaultSqliteDriver();
    file.beginGroup(QStringLiteral("datasource"));
    const QStringList keys = file.childKeys();
    for (const QString &key : keys)
        s.extraValues.append({key, file.value(key).toString()});
    file.endGroup();
    return s;
}
