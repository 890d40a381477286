// SPDX-License-Identifier: MIT
#include "CreateDatabase.h"
#include "TestDatabase.h"

#include "runtime/security/PasswordHash.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestMkdb : public QObject {
    Q_OBJECT
private slots:
    void createsAnAdministratorWithAHashedPassword();
    void refusesToOverwrite();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void readsThePasswordFromInput();
    void demoStockEqualsPurchasesMinusSales();
};

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

int runMkdb(const QStringList &args, QByteArray *err = nullptr, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_MKDB), args);
    if (!p.waitForStarted())
        return -100;
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -101;
}

} // namespace

void TestMkdb::createsAnAdministratorWithAHashedPassword()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("appdata.db"));
    QCOMPARE(runMkdb({path, QStringLiteral("--admin"), QStringLiteral("A001"), QStringLiteral("--name"),
                      QStringLiteral("管理员甲"), QStringLiteral("--password"), QStringLiteral("s3cret")}), 0);
    velmora::test::TestDatabase probe; // only for its direct-SQL helpers on another file
    QVERIFY(probe.isValid());
    QVERIFY(QFile::remove(probe.databasePath()));
    QVERIFY(QFile::copy(path, probe.databasePath()));
    const QList<QStringList> rows = probe.query(QStringLiteral("select 姓名, 人员编号, 权限, 登陆密码 from 人员信息"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].mid(0, 3), (QStringList{QStringLiteral("管理员甲"), QStringLiteral("A001"), QStringLiteral("管理员")}));
    QVERIFY(vr::isPasswordHash(rows[0][3]));
    QVERIFY(vr::verifyPassword(rows[0][3], QStringLiteral("s3cret")));
    QCOMPARE(probe.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name in "
                                         "('人员信息', '库存信息', '进货信息', '销售信息')")), QStringLiteral("4"));
}

void TestMkdb::refusesToOverwrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("appdata.db"));
    const QStringList args{path, QStringLiteral("--admin"), QStringLiteral("A001"), QStringLiteral("--name"),
                           QStringLiteral("甲"), QStringLiteral("--password"), QStringLiteral("pw")};
    QCOMPARE(runMkdb(args), 0);
    const QByteArray before = fileHash(path);
    QByteArray err;
    QCOMPARE(runMkdb(args + QStringList{QStringLiteral("--demo")}, &err), 1);
    QVERIFY2(err.contains("already exists"), err.constData());
    QCOMPARE(fileHash(path), before);

    QCOMPARE(velmora::createDatabase(path, {}).isEmpty(), false);
    QCOMPARE(fileHash(path), before);
}

void TestMkdb::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no path") << QStringList{QStringLiteral("--admin"), QStringLiteral("A"), QStringLiteral("--name"), QStringLiteral("n")};
    QTest::newRow("no admin") << QStringList{QStringLiteral("x.db"), QStringLiteral("--name"), QStringLiteral("n")};
    QTest::newRow("empty password") << QStringList{QStringLiteral("x.db"), QStringLiteral("--admin"), QStringLiteral("A"),
                                                   QStringLiteral("--name"), QStringLiteral("n"), QStringLiteral("--password"), QString()};
    // The login trims blanks from the typed password: this one could never log in.
    QTest::newRow("password with a trailing blank")
        << QStringList{QStringLiteral("x.db"), QStringLiteral("--admin"), QStringLiteral("A"), QStringLiteral("--name"),
                       QStringLiteral("n"), QStringLiteral("--password"), QStringLiteral("pw ")};
    QTest::newRow("password with a leading blank")
        << QStringList{QStringLiteral("x.db"), QStringLiteral("--admin"), QStringLiteral("A"), QStringLiteral("--name"),
                       QStringLiteral("n"), QStringLiteral("--password"), QStringLiteral(" pw")};
}

void TestMkdb::refusesBadArguments()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    for (QString &a : args)
        if (a == QLatin1String("x.db"))
            a = dir.filePath(a);
    QVERIFY(runMkdb(args) != 0);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.db"))));
}

void TestMkdb::readsThePasswordFromInput()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("appdata.db"));
    QCOMPARE(runMkdb({path, QStringLiteral("--admin"), QStringLiteral("A1"), QStringLiteral("--name"), QStringLiteral("甲")},
                     nullptr, QByteArray("piped pw\n")), 0);
    velmora::test::TestDatabase probe;
    QVERIFY(QFile::remove(probe.databasePath()));
    QVERIFY(QFile::copy(path, probe.databasePath()));
    QVERIFY(vr::verifyPassword(probe.scalar(QStringLiteral("select 登陆密码 from 人员信息")), QStringLiteral("piped pw")));
}

void TestMkdb::demoStockEqualsPurchasesMinusSales()
{
    velmora::DatabaseOptions options;
    options.adminNumber = QStringLiteral("A001");
    options.adminName = QStringLiteral("管理员甲");
    options.adminPassword = QStringLiteral("pw");
    options.demo = true;
    velmora::test::TestDatabase db(options);
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));

    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 库存信息")).toInt() >= 12, true);
    QStringList roles;
    for (const QStringList &row : db.query(QStringLiteral("select distinct 权限 from 人员信息")))
        roles << row.first();
    QVERIFY(roles.contains(QStringLiteral("管理员")));
    QVERIFY(roles.contains(QStringLiteral("销售员")));
    QVERIFY(roles.contains(QStringLiteral("库管员")));

    // Stock, purchases and sales agree, counted in cents to stay exact.
    const QList<QStringList> mismatches = db.query(QStringLiteral(
        "select 商品编码 from 库存信息 p where round(p.商品数量 * 100) <> "
        "(select round(coalesce(sum(数量), 0) * 100) from 进货信息 where 商品名称 = p.商品编码) - "
        "(select round(coalesce(sum(数量), 0) * 100) from 销售信息 where 商品名称 = p.商品编码)"));
    QCOMPARE(mismatches, QList<QStringList>());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 进货信息 j join 库存信息 p on p.商品编码 = j.商品名称 "
                                      "where round(j.花销 * 100) <> round(j.数量 * p.商品进货价 * 100)")),
             QStringLiteral("0"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 销售信息 s where not exists "
                                      "(select 1 from 人员信息 where 人员编号 = s.销售人员)")), QStringLiteral("0"));
    QVERIFY(db.scalar(QStringLiteral("select count(*) from 销售信息")).toInt() > 50);
    const QDate oldest = QDate::fromString(db.scalar(QStringLiteral("select min(时间) from 进货信息")), Qt::ISODate);
    QVERIFY(oldest.isValid());
    QVERIFY(oldest <= QDate::currentDate().addMonths(-16));
    QVERIFY(db.scalar(QStringLiteral("select max(时间) from 销售信息")) <= QDate::currentDate().toString(Qt::ISODate));
    QVERIFY(db.scalar(QStringLiteral("select count(*) from 库存信息 where 商品数量 < 0")) == QStringLiteral("0"));
    // Demo staff log in with the administrator's password.
    for (const QStringList &row : db.query(QStringLiteral("select 登陆密码 from 人员信息")))
        QVERIFY(vr::verifyPassword(row.first(), QStringLiteral("pw")));
}

QTEST_GUILESS_MAIN(TestMkdb)
#include "test_mkdb.moc"
