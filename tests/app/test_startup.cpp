// SPDX-License-Identifier: MIT
#include "AppTestSupport.h"
#include "TestDatabase.h"
#include "app/AppSettings.h"
#include "globals/globals.h"
#include "app/menu.h"
#include "app/w_login.h"
#include "menudraw/nvo_supermenu_class.h"
#include "runtime/gdi/Gdi.h"
#include "runtime/db/DataSource.h"
#include "runtime/db/Transaction.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/SingleLineEdit.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

using namespace velmora::test;

// Starts and closes the application object against a database and a settings file in a folder of
// the test's own, then checks windows, messages, the connection and the ODBC file written on the
// way. Most tests take their database from prepare(), build a menu, call open() and finish with
// close(). State of the whole process that a test may alter is put back by cleanup().
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void globalsAndSystemObjectsExistBeforeOpen();
    void goodDatabaseOpensOnlyTheLoginWindow();
    void connectionFailureShowsOnlyTheMessage_data();
    void connectionFailureShowsOnlyTheMessage();
    void dataSourceWrittenInOrderAtEveryStart();
    void handChangedValueIsOverwritten();
    void postgreSqlDriverGetsItsOwnKeys();
    void settingsSupplyUserPasswordDriverAndExtraValues();
    void settingsFromTheUsersAndTheProgramsFile_data();
    void settingsFromTheUsersAndTheProgramsFile();
    void programsSettingsFileHoldsTheDefaults();
    void failingEnvironmentQueryDoesNothing();
    void closeDisconnects();

private:
    // A database with one staff member, its folder the current directory,
    // and the settings file in it (absent unless a test writes it).
    std::unique_ptr<TestDatabase> prepare();
};

void TestStartup::initTestCase()
{
    // Done once, before a test opens the first window.
    vr::registerFontSubstitutions();
}

void TestStartup::cleanup()
{
    // Runs after each test, failed ones too. Open windows, the simulated query failure and the
    // environment variable belong to the process and would otherwise reach the next test.
    closeAllWindows();
    vr::setEnvironmentQueryFails(false);
    qunsetenv("VELMORA_SETTINGS");
}

std::unique_ptr<TestDatabase> TestStartup::prepare()
{
    // The caller owns the database and keeps it for the whole test. Null means that the folder
    // could not be entered, so each caller checks before going on.
    auto db = std::make_unique<TestDatabase>();
    if (!enterProgramFolder(*db))
        return nullptr;
    db->addStaff(QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("secret"), QStringLiteral("管理员"));
    return db;
}

void TestStartup::globalsAndSystemObjectsExistBeforeOpen()
{
    // Without an application object the runtime's own message object serves.
    const vr::Message *runtimeOwn = &vr::message();
    {
        // Lives in a block of its own, so that the checks after it see what its destruction
        // undoes.
        menu app;
        QVERIFY(&vr::message() != runtimeOwn);
        // sqlca and inv_supermenu are there as soon as the object is constructed; open() has not
        // been called in this test.
        QVERIFY(sqlca);
        QVERIFY(inv_supermenu);
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(inv_supermenu->menustyle, qint16(1));
        QCOMPARE(inv_supermenu->menubkstyle, qint16(0));
        // The gradient colours start as the system's menu and highlight colours.
        QCOMPARE(inv_supermenu->color_end, qint32(vr::gdi::GetSysColor(4)));
        QCOMPARE(inv_supermenu->color_start, qint32(vr::gdi::GetSysColor(13)));
        QCOMPARE(gi_menustyle, qint16(0));
        QVERIFY(gs_user_name.isEmpty() && gs_popedom.isEmpty() && gs_back_pic.isEmpty());
        QVERIFY(!sqlca->isConnected());
        // A statement that waits for a lock shows the busy pointer meanwhile.
        const vr::Transaction::WaitHandler told = vr::Transaction::setWaitHandler({});
        // setWaitHandler hands back the handler it replaces, so the program's one is fetched by
        // setting an empty one and is put back at once.
        vr::Transaction::setWaitHandler(told);
        QVERIFY(told);
        // Called by hand as for a wait that begins, then with false for one that ends, so no real
        // lock is needed.
        told(true);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        told(false);
        // The pointer must be taken back completely; an override cursor left behind would stay
        // over the whole application.
        QVERIFY(!QGuiApplication::overrideCursor());
    }
    QVERIFY(!sqlca);
    // The handler goes together with the application object, so later statements cannot call into
    // a destroyed one.
    QVERIFY(!vr::Transaction::setWaitHandler({}));
    QVERIFY(&vr::message() == runtimeOwn);
}

void TestStartup::goodDatabaseOpensOnlyTheLoginWindow()
{
    auto db = prepare();
    QVERIFY(db);
    // In place before open(), so that a box shown during the start is recorded instead of waiting
    // for a user.
    vr::MessageBoxScript script;
    menu app;
    app.open();
    QVERIFY(script.asked().isEmpty());
    QVERIFY(sqlca->isConnected());
    // Without autocommit a change lasts only once it is committed, which the program has to do
    // itself.
    QVERIFY(!sqlca->autoCommit);
    // The name after DSN= is the section in the ODBC file that
    // dataSourceWrittenInOrderAtEveryStart() reads.
    QCOMPARE(sqlca->dbParm, QStringLiteral("ConnectString='DSN=Appdata'"));

    const auto shown = visibleTopLevels();
    QCOMPARE(shown.size(), 1);
    auto *login = qobject_cast<w_login *>(shown.first());
    QVERIFY(login);
    // The focus widget can be asked for only when the window is active.
    QVERIFY(activate(login));
    QCOMPARE(QApplication::focusWidget(), login->sle_1);
    const QRect screen = login->screen()->availableGeometry();
    // QRect::center() works in whole pixels, so window and screen may differ by one although the
    // window is centred.
    QVERIFY(qAbs(login->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(login->frameGeometry().center().y() - screen.center().y()) <= 1);
    app.close();
}

void TestStartup::connectionFailureShowsOnlyTheMessage_data()
{
    QTest::addColumn<bool>("removeDatabase");
    QTest::addColumn<QString>("driver");
    // A null array leaves the database file alone, while an empty but non-null one cuts it to zero
    // bytes; the row for the empty file relies on that difference.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("detail"); // the driver's reason beneath the message, a pattern
    // unixODBC keeps the driver library of a data source it has connected
    // through once for the rest of the process, so a missing driver can only
    // be seen by a process that has not connected yet: the startup driver
    // test runs this case alone (VELMORA_ONLY_DRIVER_CASE).
    if (qEnvironmentVariableIsSet("VELMORA_ONLY_DRIVER_CASE"))
        QTest::newRow("driver library missing") << false << QStringLiteral("/nonexistent/libnodriver.so") << QByteArray()
                                                << "libnodriver";
    else {
        QTest::newRow("database file missing") << true << QString() << QByteArray() << "connect failed";
        QTest::newRow("database file that is no database")
            << false << QString() << QByteArray("this is not a database file, only text. ").repeated(100)
            << "not a database";
        // SQLite takes a file of zero bytes for a new database, so connecting works and the
        // failure appears with the first table asked for. The program reports it with the same
        // message.
        QTest::newRow("empty database file") << false << QString() << QByteArray("") << "no such table";
    }
}

void TestStartup::connectionFailureShowsOnlyTheMessage()
{
    QFETCH(bool, removeDatabase);
    QFETCH(QString, driver);
    QFETCH(QByteArray, content);
    QFETCH(QString, detail);
    auto db = prepare();
    QVERIFY(db);
    if (removeDatabase)
        QVERIFY(QFile::remove(db->databasePath()));
    // isNull() and not isEmpty(), so that the row with "" still truncates the file.
    if (!content.isNull()) {
        QFile f(db->databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    if (!driver.isEmpty()) {
        // Lives in this block because its destructor writes the file, which must be on disk before
        // the application reads it.
        QSettings s(db->dir() + QStringLiteral("/velmora.conf"), QSettings::IniFormat);
        s.setValue(QStringLiteral("database/driver"), driver);
    }
    vr::MessageBoxScript script;
    script.answer(1);
    QList<QWidget *> shownDuringBox;
    menu app;
    // The run ends at once, saying that it failed.
    QCOMPARE(app.run(), 1);
    QCOMPARE(script.asked().size(), 1);
    QCOMPARE(script.asked().at(0).title, QStringLiteral("提示"));
    QCOMPARE(script.asked().at(0).text, QStringLiteral("数据库不存在或连接失败"));
    // The driver's wording is matched as a pattern without regard to case, since just its key
    // words matter.
    QVERIFY2(script.asked().at(0).detail.contains(QRegularExpression(detail, QRegularExpression::CaseInsensitiveOption)),
             qPrintable(script.asked().at(0).detail));
    QCOMPARE(script.asked().at(0).icon, vr::MessageIcon::Information);
    QCOMPARE(script.asked().at(0).buttons, vr::MessageButtons::Ok);
    QVERIFY(visibleTopLevels().isEmpty());
    QVERIFY(!vr::hasOpenWindows());
    QVERIFY(!sqlca->isConnected());
    // SQLite creates a missing file on connecting unless told not to, and an empty new database
    // would hide the real trouble.
    if (removeDatabase)
        QVERIFY(!QFile::exists(db->databasePath()));  // nothing was created
    // Rows without content and the row with the empty file are both skipped; the comparison is for
    // a file that holds foreign data.
    if (!content.isEmpty()) {
        QFile f(db->databasePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);  // left as it was
    }
    // Closing has to work without a connection as well.
    app.close();
}

void TestStartup::dataSourceWrittenInOrderAtEveryStart()
{
    auto db = prepare();
    QVERIFY(db);
    // The first pass has to create the file, the second finds it written. Both must give the same
    // list, so no entry may be doubled or moved.
    QVERIFY(QFile::remove(db->odbcIniPath()));
    // prepare() made the database's folder the current one, and the expected paths are built on
    // it.
    const QString cwd = QDir::currentPath();
    for (int run = 0; run < 2; ++run) {
        vr::MessageBoxScript script;
        menu app;
        app.open();
        QVERIFY2(sqlca->isConnected(), qPrintable(sqlca->sqlerrtext()));
        const auto values = iniSection(db->odbcIniPath(), QStringLiteral("Appdata"));
        const QList<QPair<QString, QString>> expected = {
            {"Driver", vr::DataSource::defaultSqliteDriver()},
            {"Uid", "dba"},
            {"PWD", "kwt"},
            {"start", cwd + "/dbeng8.exe -Q"},
            {"DatabaseFile", cwd + "/appdata.db"},
            {"Debug", "no"},
            {"Database", cwd + "/appdata.db"},
            {"NoCreat", "1"},
            {"JournalMode", "WAL"},
            {"Timeout", QString::number(vr::DataSource::kLockTryMs / 2)},
        };
        // Lists of pairs are compared, so the order of the entries counts as well as their values.
        QCOMPARE(values, expected);
        const auto list = iniSection(db->odbcIniPath(), QStringLiteral("ODBC Data Sources"));
        QCOMPARE(list, (QList<QPair<QString, QString>>{{"Appdata", "Appdata"}}));
        // The file holds the password in clear text, so no permission bit may be set for the group
        // or for others.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(db->odbcIniPath()) & others, QFileDevice::Permissions());
        // Windows go before the connection is closed, and the second pass starts with none open.
        closeAllWindows();
        app.close();
    }
}

void TestStartup::handChangedValueIsOverwritten()
{
    auto db = prepare();
    QVERIFY(db);
    {
        menu app;
        app.open();
        closeAllWindows();
        app.close();
    }
    QFile f(db->odbcIniPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // Blanks around the equals sign are allowed for, so the replacement does not depend on how the
    // file is laid out.
    text.replace(QRegularExpression(QStringLiteral("Uid\\s*=\\s*dba")), QStringLiteral("Uid=someone"));
    text.replace(QRegularExpression(QStringLiteral("Debug\\s*=\\s*no")), QStringLiteral("Debug=yes"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();
    // Makes sure that the edit took hold; otherwise the checks after the second start would pass
    // without anything having been overwritten.
    QVERIFY(iniSection(db->odbcIniPath(), "Appdata").contains(qMakePair(QStringLiteral("Uid"), QStringLiteral("someone"))));

    menu app;
    app.open();
    const auto values = iniSection(db->odbcIniPath(), QStringLiteral("Appdata"));
    QVERIFY(values.contains(qMakePair(QStringLiteral("Uid"), QStringLiteral("dba"))));
    QVERIFY(values.contains(qMakePair(QStringLiteral("Debug"), QStringLiteral("no"))));
    app.close();
}

void TestStartup::postgreSqlDriverGetsItsOwnKeys()
{
    auto db = prepare();
    QVERIFY(db);
    {
        // The block ends the QSettings object, which writes the file before dataSourceFor() reads
        // it.
        QSettings s(db->dir() + QStringLiteral("/velmora.conf"), QSettings::IniFormat);
        s.setValue(QStringLiteral("database/user"), QStringLiteral("shop"));
        s.setValue(QStringLiteral("database/password"), QStringLiteral("s3cret"));
        s.setValue(QStringLiteral("database/driver"), QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"));
        s.setValue(QStringLiteral("datasource/Servername"), QStringLiteral("db.example"));
        s.setValue(QStringLiteral("datasource/Database"), QStringLiteral("shop"));
    }
    QVERIFY(QFile::remove(db->odbcIniPath()));
    const QString cwd = QDir::currentPath();
    // Called directly, without an application object or a connection, so no PostgreSQL server is
    // needed. write() reports success value by value, and not one may be false.
    QVERIFY(!menu::dataSourceFor(cwd).write().contains(false));
    // No SQLite values, the credentials under psqlODBC's keys.
    const QList<QPair<QString, QString>> expected = {
        {"Driver", "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"},
        {"Username", "shop"},
        {"Password", "s3cret"},
        {"start", cwd + "/dbeng8.exe -Q"},
        {"DatabaseFile", cwd + "/appdata.db"},
        {"Debug", "no"},
        {"ConnSettings", QStringLiteral("SET lock_timeout = %1; SET TIME ZONE ").arg(vr::DataSource::kLockTryMs)
                             + vr::DataSource::sessionTimeZone()},
        {"Database", "shop"},  // the settings' own values, in their file's order
        {"Servername", "db.example"},
    };
    // Compared with the SQLite list, the lock limit moves from Timeout into ConnSettings, and
    // Database comes from the settings instead of being the path of appdata.db.
    QCOMPARE(iniSection(db->odbcIniPath(), QStringLiteral("Appdata")), expected);
}

void TestStartup::settingsSupplyUserPasswordDriverAndExtraValues()
{
    auto db = prepare();
    QVERIFY(db);
    {
        QSettings s(db->dir() + QStringLiteral("/velmora.conf"), QSettings::IniFormat);
        s.setValue(QStringLiteral("database/user"), QStringLiteral("shop"));
        s.setValue(QStringLiteral("database/password"), QStringLiteral("s3cret"));
        // Keys under "datasource" are passed on to the data source under their own names, beside
        // the values the program writes itself.
        s.setValue(QStringLiteral("datasource/BigInt"), QStringLiteral("1"));
    }
    menu app;
    app.open();
    // No driver is given, so the SQLite one serves, and the other user and password do not hinder
    // the connection.
    QVERIFY(sqlca->isConnected());
    const auto values = iniSection(db->odbcIniPath(), QStringLiteral("Appdata"));
    QVERIFY(values.contains(qMakePair(QStringLiteral("Uid"), QStringLiteral("shop"))));
    QVERIFY(values.contains(qMakePair(QStringLiteral("PWD"), QStringLiteral("s3cret"))));
    QVERIFY(values.contains(qMakePair(QStringLiteral("BigInt"), QStringLiteral("1"))));
    app.close();
}

void TestStartup::settingsFromTheUsersAndTheProgramsFile_data()
{
    // A null array stands for a file that does not exist, which the test function turns into a
    // path with nothing behind it.
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<QByteArray>("programFile");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("driver");
    const QByteArray shipped = "[database]\nuser=dba\npassword=kwt\n";
    const QString sqlite = vr::DataSource::defaultSqliteDriver();
    QTest::newRow("defaults from the program's file") << QByteArray() << shipped << "dba" << "kwt" << sqlite;
    // Section and key are found in spite of their capitals. The user's file replaces value by
    // value: user is not in it and still comes from the program's file.
    QTest::newRow("the user's file wins")
        << QByteArray("[Database]\nPassword = mine\ndriver=/opt/x.so\n") << shipped << "dba" << "mine" << "/opt/x.so";
    // A key given with no value counts as given, so the default "kwt" does not come back.
    QTest::newRow("an empty password given by the user") << QByteArray("[database]\npassword=\n") << shipped << "dba"
                                                         << "" << sqlite;
    QTest::newRow("no password anywhere is empty, the user dba") << QByteArray() << QByteArray() << "dba" << ""
                                                                 << sqlite;
    // The value is the rest of the line as it stands: neither the semicolon nor the hash starts a
    // comment inside it, and the comma does not split it.
    QTest::newRow("commas, semicolons, quotes and hashes kept")
        << QByteArray("[database]\npassword=a,b; c\"d#e\n") << shipped << "dba" << "a,b; c\"d#e" << sqlite;
    QTest::newRow("blanks around the value and the = left out")
        << QByteArray("[database]\npassword =  mine  \n") << shipped << "dba" << "mine" << sqlite;
    // One surrounding pair of quotes is taken off after the outer blanks, and what stood between
    // them is kept, so " pw " keeps both its blanks.
    QTest::newRow("blanks kept between double quotes")
        << QByteArray("[database]\nuser=\" 店长\"\npassword = \" pw \"\n") << shipped << " 店长" << " pw " << sqlite;
    // Just the outer pair is removed: ""pw"" becomes "pw" with its quotes.
    QTest::newRow("a value in double quotes of its own, in one more pair")
        << QByteArray("[database]\npassword=\"\"pw\"\"\n") << shipped << "dba" << "\"pw\"" << sqlite;
    // A single character cannot be both opening and closing quote, so it stays as the value.
    QTest::newRow("a lone double quote kept")
        << QByteArray("[database]\npassword=\"\n") << shipped << "dba" << "\"" << sqlite;
    // The carriage return belongs to the line end and must not stick to a value, and text is read
    // as UTF-8.
    QTest::newRow("chinese text, comment lines, CRLF")
        << QByteArray("; mine\r\n[database]\r\n# note\r\nuser=店长\r\npassword=密码 1\r\n") << shipped << "店长"
        << "密码 1" << sqlite;
}

void TestStartup::settingsFromTheUsersAndTheProgramsFile()
{
    QFETCH(QByteArray, userFile);
    QFETCH(QByteArray, programFile);
    QTemporaryDir dir;
    // Writes a file and gives its path. The file object is destroyed on return, so the text is on
    // disk before load() opens it.
    auto write = [&](const QString &name, const QByteArray &text) {
        if (text.isNull())
            return dir.filePath(name + QStringLiteral(".absent"));
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return f.fileName();
    };
    const AppSettings s = AppSettings::load(write(QStringLiteral("user.conf"), userFile),
                                            write(QStringLiteral("program.conf"), programFile));
    // QTEST compares with the column of that name in the current row, which is why the three
    // expected values are not fetched above.
    QTEST(s.user, "user");
    QTEST(s.password, "password");
    QTEST(s.driver, "driver");
}

void TestStartup::programsSettingsFileHoldsTheDefaults()
{
    // The password's default is read from the file shipped beside the
    // program, not built into it.
    QVERIFY(QFile::exists(AppSettings::programFilePath()));
    // The empty path stands for no file of the user's, so all values come from the program's file.
    const AppSettings s = AppSettings::load(QString(), AppSettings::programFilePath());
    QCOMPARE(s.user, QStringLiteral("dba"));
    QCOMPARE(s.password, QStringLiteral("kwt"));
    QCOMPARE(s.driver, vr::DataSource::defaultSqliteDriver());
    QVERIFY(s.extraValues.isEmpty());
}

void TestStartup::failingEnvironmentQueryDoesNothing()
{
    auto db = prepare();
    QVERIFY(db);
    // Removed beforehand, so that a file found afterwards could only come from open().
    QVERIFY(QFile::remove(db->odbcIniPath()));
    // Must be set before open(); cleanup() takes it back, also when a check fails.
    vr::setEnvironmentQueryFails(true);
    vr::MessageBoxScript script;
    menu app;
    app.open();
    // The start stops without a word: no box, no data source, no connection and no window.
    QVERIFY(script.asked().isEmpty());
    QVERIFY(!QFile::exists(db->odbcIniPath()));
    QVERIFY(!sqlca->isConnected());
    QVERIFY(visibleTopLevels().isEmpty());
    app.close();
}

void TestStartup::closeDisconnects()
{
    auto db = prepare();
    QVERIFY(db);
    menu app;
    app.open();
    QVERIFY(sqlca->isConnected());
    closeAllWindows();
    app.close();
    QVERIFY(!sqlca->isConnected());
    // The code checked below must still be 0 after the second call, so closing twice leaves no
    // error behind.
    app.close();  // a second disconnect is harmless
    QCOMPARE(sqlca->sqlcode(), 0);
}

// Supplies main() and the QApplication for this test program; as the class is declared in this
// source file, its moc output is included right after.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
