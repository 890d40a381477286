// SPDX-License-Identifier: MIT
// The README's steps from an empty PostgreSQL server to the first login,
// followed on the test program's own server: the shop's login and database
// made by the server's administrator, the tables and the first
// administrator by velmora-mkdb, the settings file, then the program's own
// start and login window.
#include "AppTestSupport.h"
#include "PgCluster.h"
#include "TestDatabase.h"
#include "app/menu.h"
#include "app/w_login.h"
#include "app/w_main.h"
#include "globals/globals.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/SingleLineEdit.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmora::test;

namespace {

const QString kPassword = QStringLiteral("change-me");

// The README's own lines; the test runs them as they stand there.
const QStringList kAdministratorsSql{
    QStringLiteral("CREATE ROLE shop LOGIN PASSWORD 'change-me'"),
    QStringLiteral("CREATE DATABASE shop OWNER shop ENCODING 'UTF8' TEMPLATE template0"),
};
const QString kMkdbArguments = QStringLiteral("--admin 1001 --name 店长");
const QString kSettings = QStringLiteral(
    "[database]\n"
    "user=shop\n"
    "password=change-me\n"
    "driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"
    "\n"
    "[datasource]\n"
    "Servername=db.example\n"
    "Port=5432\n"
    "Database=shop\n");

// README.md with each line's indentation taken off.
QString readme()
{
    QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString &line : lines)
        line = line.trimmed();
    return lines.join(u'\n');
}

} // namespace

class TestAnotherDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vr::registerFontSubstitutions(); }
    void readmeHoldsTheSteps();
    void fromAnEmptyServerToTheFirstLogin_data() { addPostgreSqlRow(); }
    void fromAnEmptyServerToTheFirstLogin();
    void passwordWithBlanksAtItsEndsReachesTheServer_data() { addPostgreSqlRow(); }
    void passwordWithBlanksAtItsEndsReachesTheServer();
};

void TestAnotherDatabase::readmeHoldsTheSteps()
{
    const QString text = readme();
    QVERIFY(!text.isEmpty());
    for (const QString &sql : kAdministratorsSql)
        QVERIFY2(text.contains(QStringLiteral("sudo -u postgres psql -c \"%1\"").arg(sql)), qPrintable(sql));
    QVERIFY(text.contains(QStringLiteral("PGPASSWORD=change-me build/bin/velmora-mkdb --postgresql "
                                         "\"host=db.example port=5432 dbname=shop user=shop\" ")
                          + kMkdbArguments));
    QVERIFY(text.contains(kSettings));
}

void TestAnotherDatabase::fromAnEmptyServerToTheFirstLogin()
{
    VELMORA_REQUIRE_POSTGRESQL();
    PgCluster &server = PgCluster::instance();
    // The server machine's address is this server's socket.
    const QString host = server.socketDir();
    const QString port = QString::number(server.port());

    // 2. The server's administrator makes the login and the database.
    for (const QString &sql : kAdministratorsSql) {
        QString error;
        QVERIFY2(server.execAsSuperuser(sql, &error), qPrintable(error));
    }

    // 3. velmora-mkdb, as the shop's login, asks the administrator's password.
    QProcess mkdb;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), kPassword);
    mkdb.setProcessEnvironment(env);
    mkdb.start(QStringLiteral(VELMORA_MKDB),
               QStringList{QStringLiteral("--postgresql"),
                           QStringLiteral("host=%1 port=%2 dbname=shop user=shop").arg(host, port)}
                   + kMkdbArguments.split(u' '));
    QVERIFY(mkdb.waitForStarted());
    mkdb.write("店长的密码\n");
    mkdb.closeWriteChannel();
    QVERIFY(mkdb.waitForFinished(60000));
    QVERIFY2(mkdb.exitCode() == 0, mkdb.readAllStandardError().constData());

    // 4. The settings file of the seat.
    QTemporaryDir seat;
    QVERIFY(seat.isValid());
    const QString settingsFile = seat.filePath(QStringLiteral("velmora.conf"));
    {
        QFile f(settingsFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QString settings = kSettings;
        settings.replace(QStringLiteral("Servername=db.example"), QStringLiteral("Servername=") + host)
            .replace(QStringLiteral("Port=5432"), QStringLiteral("Port=") + port);
        f.write(settings.toUtf8());
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    qputenv("VELMORA_SETTINGS", QFile::encodeName(settingsFile));
    qputenv("ODBCINI", QFile::encodeName(seat.filePath(QStringLiteral("odbc.ini"))));

    // A password mistyped in the settings: the start fails with the
    // program's message, the server's reason beneath it, and a status that
    // says so.
    {
        const QString mistyped = seat.filePath(QStringLiteral("mistyped.conf"));
        QFile original(settingsFile);
        QFile f(mistyped);
        QVERIFY(original.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly));
        f.write(original.readAll().replace("password=change-me", "password=change-it"));
        f.close();
        qputenv("VELMORA_SETTINGS", QFile::encodeName(mistyped));
        vr::MessageBoxScript script;
        script.acknowledgeNotices();
        menu app;
        QCOMPARE(app.run(), 1);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("数据库不存在或连接失败")});
        QVERIFY2(script.asked().first().detail.contains(QLatin1String("password authentication failed")),
                 qPrintable(script.asked().first().detail));
        qputenv("VELMORA_SETTINGS", QFile::encodeName(settingsFile));
    }

    // 5. The program starts and the administrator logs in.
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    menu app;
    app.open();
    QVERIFY2(sqlca->isConnected(), qPrintable(script.texts().join(u' ') + sqlca->sqlerrtext()));
    QCOMPARE(sqlca->dialect().product(), vr::SqlDialect::Product::PostgreSQL);
    w_login *login = findOpen<w_login>();
    QVERIFY(login);
    QVERIFY(activate(login));
    login->sle_1->setText(QStringLiteral("1001"));
    login->sle_2->setText(QStringLiteral("店长的密码"));
    QTest::mouseClick(login->cb_1, Qt::LeftButton);
    vr::processPostedEvents();
    QVERIFY2(findOpen<w_main>(), qPrintable(script.texts().join(u' ')));
    QVERIFY(script.asked().isEmpty());
    QCOMPARE(gs_popedom, QStringLiteral("管理员"));  // no blanks padded on

    // What the program wrote: the driver's own credential keys and its
    // session settings, no SQLite values.
    const auto values = iniSection(seat.filePath(QStringLiteral("odbc.ini")), QStringLiteral("Appdata"));
    QVERIFY(values.contains(qMakePair(QStringLiteral("Username"), QStringLiteral("shop"))));
    QVERIFY(values.contains(qMakePair(QStringLiteral("Password"), kPassword)));
    QStringList keys;
    for (const auto &[key, value] : values)
        keys << key;
    QVERIFY(keys.contains(QStringLiteral("ConnSettings")));
    QVERIFY(!keys.contains(QStringLiteral("PWD")) && !keys.contains(QStringLiteral("NoCreat")));

    closeAllWindows();
    app.close();
    qunsetenv("VELMORA_SETTINGS");
    qunsetenv("ODBCINI");
}

// A password the settings keep with blanks at its ends (between double
// quotes) reaches the server whole, although the data source file cannot
// hold such blanks: the program's connect string carries it as well.
void TestAnotherDatabase::passwordWithBlanksAtItsEndsReachesTheServer()
{
    VELMORA_REQUIRE_POSTGRESQL();
    PgCluster &server = PgCluster::instance();
    QString error;
    QVERIFY2(server.execAsSuperuser(QStringLiteral("CREATE ROLE blanks LOGIN PASSWORD ' two words '"), &error),
             qPrintable(error));
    QTemporaryDir seat;
    QVERIFY(seat.isValid());
    const QString settingsFile = seat.filePath(QStringLiteral("velmora.conf"));
    {
        QFile f(settingsFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[database]\nuser=blanks\npassword=\" two words \"\ndriver=%1\n\n"
                               "[datasource]\nServername=%2\nPort=%3\nDatabase=postgres\n")
                    .arg(server.odbcDriver(), server.socketDir(), QString::number(server.port()))
                    .toUtf8());
    }
    qputenv("VELMORA_SETTINGS", QFile::encodeName(settingsFile));
    qputenv("ODBCINI", QFile::encodeName(seat.filePath(QStringLiteral("odbc.ini"))));
    QVERIFY(!menu::dataSourceFor(seat.path()).write().contains(false));

    vr::Transaction dataSourceAlone;
    dataSourceAlone.dbParm = QStringLiteral("ConnectString='DSN=Appdata'");
    QVERIFY(dataSourceAlone.connect() < 0);
    vr::Transaction program;
    program.dbParm = menu::dbParmFor(QStringLiteral(" two words "));
    QVERIFY2(program.connect() == 0, qPrintable(program.lastError().detail()));
    QCOMPARE(menu::dbParmFor(QStringLiteral("kwt")), QStringLiteral("ConnectString='DSN=Appdata'"));
    qunsetenv("VELMORA_SETTINGS");
    qunsetenv("ODBCINI");
}

QTEST_MAIN(TestAnotherDatabase)
#include "test_another_database.moc"
