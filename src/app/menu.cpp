// SPDX-License-Identifier: MIT
#include "app/menu.h"

#include "app/AppSettings.h"
#include "globals/globals.h"
#include "app/w_login.h"
#include "runtime/ui/BusyPointer.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Window.h"

#include <QApplication>
#include <QDir>

menu::menu()
{
    vr::setMessage(&m_message);
    sqlca = &m_sqlca;
    m_previousWaitHandler = vr::Transaction::setWaitHandler(vr::showBusyPointer);

    inv_supermenu = &m_supermenu;
    gi_menustyle = 0;
    gi_menubkstyle = 0;
    gi_lht = 0;
    gs_unit.clear();
    gs_user.clear();
    gs_back_pic.clear();
    gs_popedom.clear();
    gs_user_name.clear();
}

menu::~menu()
{
    inv_supermenu = nullptr;
    vr::Transaction::setWaitHandler(std::move(m_previousWaitHandler));
    sqlca = nullptr;
    vr::setMessage(nullptr);
}

vr::DataSource menu::dataSourceFor(const QString &li_path)
{
    const AppSettings settings = AppSettings::load();
    // The paths are appended as the current directory reports it, with
    // '/' in place of the system's backslash.
    const QString li_db = li_path + QStringLiteral("/appdata.db");
    const QString li_begin = li_path + QStringLiteral("/dbeng8.exe -Q");
    const QString li_driver = settings.driver;
    const QString dsn = QString::fromLatin1(kDataSourceName);

    const vr::SqlDialect::Product product = vr::DataSource::productOfDriver(li_driver);

    vr::DataSource ds;
    ds.addSource(dsn, li_driver);
    // The user and password under the keys the driver reads.
    ds.addCredentials(dsn, product, settings.user, settings.password);
    ds.add(dsn, QStringLiteral("start"), li_begin);
    ds.add(dsn, QStringLiteral("DatabaseFile"), li_db);
    ds.add(dsn, QStringLiteral("Debug"), QStringLiteral("no"));
    if (product == vr::SqlDialect::Product::PostgreSQL)
        ds.addPostgreSqlSession(dsn);  // bounded lock waits, the seat's time zone
    else
        ds.addSqliteDatabase(dsn, li_db);  // what the SQLite driver needs to open the file
    for (const auto &[key, value] : settings.extraValues)
        ds.add(dsn, key, value);
    return ds;
}

QString menu::dbParmFor(const QString &password)
{
    QString connect = QStringLiteral("DSN=") + QString::fromLatin1(kDataSourceName);
    // unixODBC drops the blanks at the ends of a value it writes into the
    // data source, so a password with such blanks goes into the connect
    // string as well, where the driver takes a value in braces whole ('}'
    // doubled inside).
    if (password != password.trimmed())
        connect += QStringLiteral(";PWD={") + QString(password).replace(u'}', QStringLiteral("}}")) + u'}';
    return QStringLiteral("ConnectString='") + connect.replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool menu::open()
{
    const QString li_path = QDir::currentPath();

    vr::Environment env;
    const int rtn = vr::getEnvironment(env);
    if (rtn != 1)
        return false;

    dataSourceFor(li_path).write();

    sqlca->dbms = QStringLiteral("ODBC");
    sqlca->autoCommit = false;
    sqlca->dbParm = dbParmFor(AppSettings::load().password);
    sqlca->connect();

    // The driver opens a file that is no database, or an empty one, without
    // complaint; such a database is reported like a missing one, before any
    // login is asked for, instead of refusing every staff number.
    bool usable = sqlca->sqlcode() == 0;
    if (usable && sqlca->selectInto(QStringLiteral("select 1 from 人员信息 where 1 = 0"), {}, nullptr) < 0)
        usable = false;
    if (usable) {
        vr::open(new w_login);
        return true;
    }
    // Why, as the driver tells it (a wrong password in the settings, a
    // server that is not there): the detail beneath the message, and the log.
    const vr::DbError why = sqlca->lastError();
    sqlca->disconnect();
    vr::messageBox(QStringLiteral("提示"), QStringLiteral("数据库不存在或连接失败"), vr::MessageIcon::Information,
                   vr::MessageButtons::Ok, 1, why.detail().isEmpty() ? why.text() : why.detail());
    return false;
}

void menu::close()
{
    sqlca->disconnect();
}

int menu::run()
{
    int rc = 1;
    if (open())
        rc = vr::hasOpenWindows() ? QApplication::exec() : 0;
    close();
    return rc;
}
