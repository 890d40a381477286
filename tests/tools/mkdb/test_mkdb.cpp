// SPDX-License-Identifier: MIT
#include "CreateDatabase.h"
#include "PgCluster.h"
#include "PgSession.h"
#include "TestDatabase.h"

#include "runtime/security/PasswordHash.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

// Checks the tool that creates the shop's database, chiefly by running it as a separate process
// and then looking at its exit code, its messages and the database it leaves. Tests start it
// through pipes, or on a terminal of its own where the password questions matter. An SQLite result
// is usually copied over the file of a TestDatabase, whose query helpers then read it; a
// PostgreSQL result is read over a connection to the shared test cluster. Refusal tests check both
// halves: that the tool failed, and that what was there before is unchanged or that nothing new
// was made. The class has no fields, so what one test could pass to the next is process-wide state
// such as the umask, or the cluster.
class TestMkdb : public QObject {
    Q_OBJECT
private slots:
    void createsAnAdministratorWithAHashedPassword();
    void refusesToOverwrite();
    void createsTheFileReadableByItsOwnerOnly();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void readsThePasswordFromInput();
    void asksTheAdministratorsPasswordByNameAndNumber_data();
    void asksTheAdministratorsPasswordByNameAndNumber();
    void demoStockEqualsPurchasesMinusSales();
    // Qt Test calls a slot named like a test plus "_data" just before that test, to fill its table
    // of rows. The four PostgreSQL tests all take theirs from one shared helper.
    void schemasOfBothProductsAgree_data() { velmora::test::addPostgreSqlRow(); }
    void schemasOfBothProductsAgree();
    void createsTheShopInAPostgreSqlDatabase_data() { velmora::test::addPostgreSqlRow(); }
    void createsTheShopInAPostgreSqlDatabase();
    void refusesAPostgreSqlDatabaseThatHoldsTheTables_data() { velmora::test::addPostgreSqlRow(); }
    void refusesAPostgreSqlDatabaseThatHoldsTheTables();
    void refusesAPostgreSqlDatabaseNotInUtf8_data() { velmora::test::addPostgreSqlRow(); }
    void refusesAPostgreSqlDatabaseNotInUtf8();
};

namespace {

// An empty result means that the file could not be opened. It cannot be mistaken for a hash, since
// even an empty file has a SHA-256 of 32 bytes, so a file that has vanished compares unequal to
// its earlier hash.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs the tool with pipes in place of a terminal and answers its exit code, or a negative number
// that no exit code can equal: -100 when it did not start, -101 when it crashed. `input` is all
// that the tool can read from its standard input, and `err` is overwritten on each call, so a
// caller may use the same array for several runs.
int runMkdb(const QStringList &args, QByteArray *err = nullptr, const QByteArray &input = {},
            const QString &databasePassword = QString())
{
    QProcess p;
    // The database password goes in PGPASSWORD, which PostgreSQL's client library reads by itself,
    // and so stays out of the arguments. The system environment is copied first, because the
    // process gets the set environment in place of the inherited one.
    if (!databasePassword.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), databasePassword);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(VELMORA_MKDB), args);
    if (!p.waitForStarted())
        return -100;
    p.write(input);
    // Closing the channel gives the tool an end of file after `input`. Without it, a tool that
    // reads on for more would wait until the time limit.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -101;
}

// Runs velmora-mkdb on a terminal of its own, as a user at a terminal
// does: each time the text it writes ends with one of `prompts`, in order,
// the matching line of `answers` is typed. Answers its exit code (-100 when
// it cannot be run, -101 when it did not end in time), with everything it
// wrote to the terminal in `shown`.
int runMkdbOnTerminal(const QStringList &args, const QStringList &prompts, const QStringList &answers,
                      QString *shown)
{
    std::vector<QByteArray> bytes{QByteArray(VELMORA_MKDB)};
    for (const QString &a : args)
        bytes.push_back(a.toUtf8());
    // execv wants plain char pointers, and these point into the arrays held by `bytes`. The list
    // of arrays is therefore finished before the first pointer is taken, and stays untouched until
    // execv.
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    int terminal = -1;
    // The child gets the new terminal as its standard input, output and error and as its
    // controlling terminal; the parent holds the other end in `terminal`, where it reads what is
    // shown and writes what is typed.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return -100;
    if (pid == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit ends the forked copy of the test program without
        // running its exit handlers or flushing the buffers it inherited; the caller then sees
        // exit code 127.
        _exit(127);
    }
    QByteArray seen;
    qsizetype answered = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        // The wait is limited to 100 ms so that the loop comes back to look at the clock even when
        // the tool writes nothing.
        pollfd p{terminal, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[512];
            const ssize_t n = ::read(terminal, buf, sizeof buf);
            // On Linux a read from this end fails, instead of giving 0, once the other side is
            // closed, so both results count as the end.
            if (n <= 0)
                break;  // the tool ended and closed its terminal
            seen.append(buf, n);
        }
        // The whole text is decoded anew each time, because a read may end in the middle of a
        // Chinese character's bytes. Trimming lets a prompt match with or without a blank after
        // it. The count of answers keeps the order: the question "再输入一次管理员 店长…的密码：" also ends with
        // the text of the first question, but by then `answered` is 1 and just the second prompt
        // is compared.
        if (answered < prompts.size() && answered < answers.size()
            && QString::fromUtf8(seen).trimmed().endsWith(prompts.at(answered))) {
            const QByteArray line = answers.at(answered).toUtf8() + '\n';
            if (::write(terminal, line.constData(), size_t(line.size())) != line.size())
                break;
            ++answered;
        }
    }
    ::close(terminal);
    *shown = QString::fromUtf8(seen);
    int status = 0;
    // The time ran out with the tool perhaps still waiting for an answer. It is killed first, so
    // that the waitpid after it returns, and it is waited for so that no dead process is left
    // behind.
    if (clock.elapsed() >= 60000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -101;
    }
    // An exit code exists only after a normal exit; a tool ended by a signal gives -101, as in
    // runMkdb.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -101;
}

// What a database holds of the shop's schema, one line per column and per
// index, in the terms both products share: "table.column type [key]" and
// "table index name [unique] (columns)".
QStringList describeSchema(velmora::test::TestDatabase &db)
{
    QStringList out;
    for (const char *table : {"人员信息", "库存信息", "进货信息", "销售信息"}) {
        const QString t = QString::fromUtf8(table);
        // Both queries give name, type and key mark in column order, so that the lists can be
        // compared line by line. SQLite keeps a type as it was declared, hence lower().
        // PostgreSQL's long names are put back into the short form: "character varying" of length
        // 128 becomes varchar(128), and numeric becomes decimal with its precision and scale. The
        // left join keeps the columns that belong to no primary key and marks them 0.
        const QList<QStringList> columns = db.isSqlite()
            ? db.query(QStringLiteral("SELECT name, lower(type), pk FROM pragma_table_info(?) ORDER BY cid"), {t})
            : db.query(QStringLiteral(
                  "SELECT c.column_name, CASE c.data_type WHEN 'character varying' THEN "
                  "'varchar(' || c.character_maximum_length || ')' WHEN 'numeric' THEN "
                  "'decimal(' || c.numeric_precision || ',' || c.numeric_scale || ')' ELSE c.data_type END, "
                  "CASE WHEN k.column_name IS NULL THEN 0 ELSE 1 END "
                  "FROM information_schema.columns c LEFT JOIN (information_schema.table_constraints tc "
                  "JOIN information_schema.key_column_usage k ON k.constraint_name = tc.constraint_name "
                  "AND tc.constraint_type = 'PRIMARY KEY') ON k.table_name = c.table_name AND k.column_name = c.column_name "
                  "WHERE c.table_name = ? ORDER BY c.ordinal_position"), {t});
        for (const QStringList &c : columns)
            out << QStringLiteral("%1.%2 %3%4").arg(t, c.value(0), c.value(1), c.value(2) == QLatin1String("1") ? QStringLiteral(" key") : QString());
        // PostgreSQL backs a primary key with an index, while SQLite normally keeps none for an
        // integer primary key, so the PostgreSQL query leaves primary key indexes out. Both join
        // the column names with a comma and sort by index name.
        const QList<QStringList> indexes = db.isSqlite()
            ? db.query(QStringLiteral("SELECT il.name, il.\"unique\", group_concat(ii.name) FROM pragma_index_list(?) il, "
                                      "pragma_index_info(il.name) ii GROUP BY il.name ORDER BY il.name"), {t})
            : db.query(QStringLiteral("SELECT i.relname, CASE WHEN x.indisunique THEN 1 ELSE 0 END, string_agg(a.attname, ',') "
                                      "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class r ON r.oid = x.indrelid "
                                      "JOIN pg_attribute a ON a.attrelid = r.oid AND a.attnum = ANY(x.indkey) "
                                      "WHERE r.relname = ? AND NOT x.indisprimary GROUP BY i.relname, x.indisunique "
                                      "ORDER BY i.relname"), {t});
        for (const QStringList &i : indexes)
            out << QStringLiteral("%1 index %2%3 (%4)").arg(t, i.value(0), i.value(1) == QLatin1String("1") ? QStringLiteral(" unique") : QString(), i.value(2));
    }
    return out;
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
    // QFile::copy does not overwrite, so the probe's own database has to go before the tool's file
    // can take its place.
    QVERIFY(QFile::remove(probe.databasePath()));
    QVERIFY(QFile::copy(path, probe.databasePath()));
    const QList<QStringList> rows = probe.query(QStringLiteral("select 姓名, 人员编号, 权限, 登陆密码 from 人员信息"));
    // Without --demo the administrator is the only person in the table.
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
    // The second run differs by --demo, which would add rows: had the tool written to the file,
    // the hash below would show it.
    QCOMPARE(runMkdb(args + QStringList{QStringLiteral("--demo")}, &err), 1);
    QVERIFY2(QString::fromUtf8(err).contains(QStringLiteral("已经存在，不会覆盖它")), err.constData());
    QCOMPARE(fileHash(path), before);

    // The same check below the command line: createDatabase answers with a text, and an empty one
    // would mean success.
    QCOMPARE(velmora::createDatabase(path, {}).isEmpty(), false);
    QCOMPARE(fileHash(path), before);
}

// The file holds the password hashes: no other account may read it, nor
// the -wal and -shm files beside it that the program's connection makes,
// whatever the umask of whoever creates it.
void TestMkdb::createsTheFileReadableByItsOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("appdata.db"));
    // The child process inherits the umask. With 0 nothing is masked, so the mode found is the one
    // the tool asked for: a file created with 0644 shows as 0644 here, while a umask of 077 would
    // have turned it into 0600 and hidden the difference. The exit code is kept and checked only
    // after the umask is restored, since a failing QCOMPARE returns at once.
    const mode_t umaskBefore = ::umask(0);
    const int rc = runMkdb({path, QStringLiteral("--admin"), QStringLiteral("A001"), QStringLiteral("--name"),
                            QStringLiteral("甲"), QStringLiteral("--password"), QStringLiteral("pw")});
    ::umask(umaskBefore);
    QCOMPARE(rc, 0);
    // Answers the permission bits, with the set-user, set-group and sticky bits among them, or -1
    // when there is no such file. A missing -wal or -shm file thus fails the comparison.
    const auto modeOf = [](const QString &file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QCOMPARE(modeOf(path), 0600);

    // A seat writes through its data source (WAL journal), under umask 0.
    velmora::test::TestDatabase seat(velmora::test::Backend::SQLite);
    QVERIFY2(seat.isValid(), qPrintable(seat.errorText()));
    QVERIFY(seat.writeDataSource(path));
    ::umask(0);
    auto t = seat.connect();
    // The chain stops at the first failure, a null connection included, and the outcome is only
    // remembered here. The checks wait until the umask is back.
    const bool wrote = t && t->execute(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码) VALUES ('可乐', 'P1')")) == 0
        && t->commit() == 0;
    ::umask(umaskBefore);
    QVERIFY2(t, qPrintable(seat.errorText()));
    QVERIFY(wrote);
    // `t` must still be open here: SQLite normally deletes the -wal and -shm files when the last
    // connection to the database closes.
    QCOMPARE(modeOf(path + QStringLiteral("-wal")), 0600);
    QCOMPARE(modeOf(path + QStringLiteral("-shm")), 0600);
    QCOMPARE(modeOf(path), 0600);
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
    // The rows are written before any folder exists, so "x.db" stands in for a path and is moved
    // into the temporary folder here. A file made by mistake then lands where the last check
    // looks, and is removed with the folder.
    for (QString &a : args)
        if (a == QLatin1String("x.db"))
            a = dir.filePath(a);
    // Any failure code will do. The rows without --password get an empty input, so they cannot
    // hang on a question.
    QVERIFY(runMkdb(args) != 0);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.db"))));
}

void TestMkdb::readsThePasswordFromInput()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("appdata.db"));
    // Without --password the tool takes the line from its input, and one line is enough when there
    // is no terminal. The newline is not part of the password, but the blank inside is: "piped pw"
    // must verify.
    QCOMPARE(runMkdb({path, QStringLiteral("--admin"), QStringLiteral("A1"), QStringLiteral("--name"), QStringLiteral("甲")},
                     nullptr, QByteArray("piped pw\n")), 0);
    velmora::test::TestDatabase probe;
    QVERIFY(QFile::remove(probe.databasePath()));
    QVERIFY(QFile::copy(path, probe.databasePath()));
    QVERIFY(vr::verifyPassword(probe.scalar(QStringLiteral("select 登陆密码 from 人员信息")), QStringLiteral("piped pw")));
}

// At a terminal the tool asks for the administrator's password twice,
// saying whose it is; a second answer that differs creates nothing.
void TestMkdb::asksTheAdministratorsPasswordByNameAndNumber_data()
{
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("the same twice") << "店长的 密码" << 0 << "已创建";
    // The first answer is always "店长的 密码". This one lacks just the blank in the middle, so a
    // comparison that ignored blanks would wrongly accept it.
    QTest::newRow("a second that differs") << "店长的密码" << 1 << "两次输入的密码不一样，什么也没有创建";
}

void TestMkdb::asksTheAdministratorsPasswordByNameAndNumber()
{
    QFETCH(QString, repeated);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("appdata.db"));
    const QString first = QStringLiteral("管理员 店长（人员编号 1001）的密码：");
    const QString second = QStringLiteral("再输入一次管理员 店长（人员编号 1001）的密码：");
    QString shown;
    const int rc = runMkdbOnTerminal({path, QStringLiteral("--admin"), QStringLiteral("1001"), QStringLiteral("--name"),
                                      QStringLiteral("店长")},
                                     {first, second}, {QStringLiteral("店长的 密码"), repeated}, &shown);
    QVERIFY2(rc == exitCode, qPrintable(shown));
    // Both questions, in that order, and no echo of what was typed.
    QVERIFY2(shown.indexOf(first) >= 0 && shown.indexOf(second) > shown.indexOf(first), qPrintable(shown));
    // The terminal shows a line end as carriage return and newline, so an echoed answer would put
    // such a pair in front of it. The first answer has a blank where no prompt has one, which
    // makes it recognisable wherever it appears.
    QVERIFY2(!shown.contains(QStringLiteral("密码\r\n店长")) && !shown.contains(QStringLiteral("店长的 密码")),
             qPrintable(shown));
    QVERIFY2(shown.contains(said), qPrintable(shown));
    // After a refusal there is no file to copy, so the test ends once it has seen that.
    if (exitCode != 0) {
        QVERIFY(!QFile::exists(path));
        return;
    }
    velmora::test::TestDatabase probe;
    QVERIFY(QFile::remove(probe.databasePath()));
    QVERIFY(QFile::copy(path, probe.databasePath()));
    QVERIFY(vr::verifyPassword(probe.scalar(QStringLiteral("select 登陆密码 from 人员信息 where 人员编号 = '1001'")),
                               QStringLiteral("店长的 密码")));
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

    // These counts are lower limits, so the demo may grow without a change here.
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
    // Each purchase must cost its quantity times the product's purchase price: 3 at 2.50 is 7.50,
    // compared as 750.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 进货信息 j join 库存信息 p on p.商品编码 = j.商品名称 "
                                      "where round(j.花销 * 100) <> round(j.数量 * p.商品进货价 * 100)")),
             QStringLiteral("0"));
    // 销售人员 holds a staff number, and every sale must name one that exists.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from 销售信息 s where not exists "
                                      "(select 1 from 人员信息 where 人员编号 = s.销售人员)")), QStringLiteral("0"));
    QVERIFY(db.scalar(QStringLiteral("select count(*) from 销售信息")).toInt() > 50);
    const QDate oldest = QDate::fromString(db.scalar(QStringLiteral("select min(时间) from 进货信息")), Qt::ISODate);
    QVERIFY(oldest.isValid());
    QVERIFY(oldest <= QDate::currentDate().addMonths(-16));
    // A comparison of texts, which works because year, month and day stand in that order with
    // leading zeros: "09-30" sorts before "10-01" as the days do.
    QVERIFY(db.scalar(QStringLiteral("select max(时间) from 销售信息")) <= QDate::currentDate().toString(Qt::ISODate));
    QVERIFY(db.scalar(QStringLiteral("select count(*) from 库存信息 where 商品数量 < 0")) == QStringLiteral("0"));
    // Demo staff log in with the administrator's password.
    for (const QStringList &row : db.query(QStringLiteral("select 登陆密码 from 人员信息")))
        QVERIFY(vr::verifyPassword(row.first(), QStringLiteral("pw")));
}

void TestMkdb::schemasOfBothProductsAgree()
{
    VELMORA_REQUIRE_POSTGRESQL();
    velmora::test::TestDatabase sqlite(velmora::test::Backend::SQLite);
    velmora::test::TestDatabase postgres(velmora::test::Backend::PostgreSQL);
    QVERIFY2(sqlite.isValid() && postgres.isValid(), qPrintable(sqlite.errorText() + postgres.errorText()));
    // The SQLite description serves as the reference. A few known lines and the total are checked
    // first, so that two lists that are equal but empty or garbled cannot pass.
    const QStringList described = describeSchema(sqlite);
    QVERIFY2(described.contains(QStringLiteral("人员信息.登陆密码 varchar(128)")), qPrintable(described.join(u'\n')));
    QVERIFY(described.contains(QStringLiteral("人员信息.编号 integer key")));
    QVERIFY(described.contains(QStringLiteral("库存信息 index 库存信息_商品编码 unique (商品编码)")));
    QCOMPARE(described.size(), 30);  // 26 columns, 4 indexes
    QCOMPARE(describeSchema(postgres), described);
    // Every text is variable-length: PostgreSQL would pad a char(n).
    QCOMPARE(postgres.scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = "
                                            "current_schema() AND data_type = 'character'")), QStringLiteral("0"));
}

void TestMkdb::createsTheShopInAPostgreSqlDatabase()
{
    VELMORA_REQUIRE_POSTGRESQL();
    velmora::test::PgCluster &cluster = velmora::test::PgCluster::instance();
    QString error;
    const QString name = cluster.createDatabase(true, &error);
    QVERIFY2(!name.isEmpty(), qPrintable(error));
    QByteArray err;
    // Two passwords are in play: the administrator's comes by standard input, the database login's
    // by the environment. The check below that "s3cret" verifies shows that they were not mixed
    // up.
    QCOMPARE(runMkdb({QStringLiteral("--postgresql"), cluster.conninfo(name), QStringLiteral("--admin"),
                      QStringLiteral("A001"), QStringLiteral("--name"), QStringLiteral("管理员甲"), QStringLiteral("--demo")},
                     &err, QByteArray("s3cret\n"), cluster.password()), 0);
    velmora::PgSession session;
    QVERIFY(session.connect(cluster.conninfo(name), cluster.password()));
    QList<QStringList> rows;
    QVERIFY(session.exec(QStringLiteral("SELECT 姓名, 权限, 登陆密码 FROM 人员信息 WHERE 人员编号 = 'A001'"), {}, &rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].mid(0, 2), (QStringList{QStringLiteral("管理员甲"), QStringLiteral("管理员")}));
    QVERIFY(vr::verifyPassword(rows[0][2], QStringLiteral("s3cret")));
    // The demo's stock agrees with its purchases and sales here too.
    QVERIFY(session.exec(QStringLiteral(
        "SELECT count(*) FROM 库存信息 p WHERE p.商品数量 <> "
        "(SELECT coalesce(sum(数量), 0) FROM 进货信息 WHERE 商品名称 = p.商品编码) - "
        "(SELECT coalesce(sum(数量), 0) FROM 销售信息 WHERE 商品名称 = p.商品编码)"), {}, &rows));
    // Query results come as text, one list per row. No rounding is needed in this query, because
    // PostgreSQL's numeric is exact.
    QCOMPARE(rows, QList<QStringList>{{QStringLiteral("0")}});
    QVERIFY(session.exec(QStringLiteral("SELECT count(*) FROM 销售信息"), {}, &rows));
    QVERIFY(rows[0][0].toInt() > 50);
    cluster.dropDatabase(name);
}

void TestMkdb::refusesAPostgreSqlDatabaseThatHoldsTheTables()
{
    VELMORA_REQUIRE_POSTGRESQL();
    velmora::test::PgCluster &cluster = velmora::test::PgCluster::instance();
    velmora::test::TestDatabase db(velmora::test::Backend::PostgreSQL);  // the shop's tables, empty
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // A row to recognise the old data by: it must still be the only product after the refused run.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO 库存信息 (商品编码) VALUES ('P1')")));
    QByteArray err;
    QCOMPARE(runMkdb({QStringLiteral("--postgresql"), cluster.conninfo(db.databaseName()), QStringLiteral("--admin"),
                      QStringLiteral("A001"), QStringLiteral("--name"), QStringLiteral("甲"), QStringLiteral("--password"),
                      QStringLiteral("pw")},
                     &err, {}, cluster.password()), 1);
    QVERIFY2(QString::fromUtf8(err).contains(QStringLiteral("该数据库中已有本系统的数据表")), err.constData());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 人员信息")), QStringLiteral("0"));
    QCOMPARE(db.joined(QStringLiteral("SELECT 商品编码 FROM 库存信息")), QStringLiteral("P1"));

    // One of the four is enough to refuse, and nothing is made.
    QVERIFY(db.exec(QStringLiteral("DROP TABLE 人员信息, 库存信息, 进货信息")));
    // Only 销售信息 is left now. The count after this run must still be 1, which rules out both new
    // tables and a dropped one.
    QCOMPARE(runMkdb({QStringLiteral("--postgresql"), cluster.conninfo(db.databaseName()), QStringLiteral("--admin"),
                      QStringLiteral("A001"), QStringLiteral("--name"), QStringLiteral("甲"), QStringLiteral("--password"),
                      QStringLiteral("pw")},
                     &err, {}, cluster.password()), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()")),
             QStringLiteral("1"));

    // A server that refuses the login is reported, not asked again without a terminal.
    QCOMPARE(runMkdb({QStringLiteral("--postgresql"), cluster.conninfo(db.databaseName()), QStringLiteral("--admin"),
                      QStringLiteral("A001"), QStringLiteral("--name"), QStringLiteral("甲"), QStringLiteral("--password"),
                      QStringLiteral("pw")},
                     &err, {}, QStringLiteral("wrong")), 1);
    QVERIFY2(QString::fromUtf8(err).contains(QStringLiteral("无法连接数据库")), err.constData());
}

void TestMkdb::refusesAPostgreSqlDatabaseNotInUtf8()
{
    VELMORA_REQUIRE_POSTGRESQL();
    velmora::test::PgCluster &cluster = velmora::test::PgCluster::instance();
    QString error;
    // PostgreSQL allows an encoding other than the template's only when copying template0, and the
    // C locale goes with any encoding.
    QVERIFY2(cluster.execAsSuperuser(QStringLiteral("CREATE DATABASE latin ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' "
                                                    "TEMPLATE template0"), &error), qPrintable(error));
    QByteArray err;
    QCOMPARE(runMkdb({QStringLiteral("--postgresql"), cluster.conninfo(QStringLiteral("latin")), QStringLiteral("--admin"),
                      QStringLiteral("A001"), QStringLiteral("--name"), QStringLiteral("甲"), QStringLiteral("--password"),
                      QStringLiteral("pw")},
                     &err, {}, cluster.password()), 1);
    // Dropped before the message is checked, so that a failure there does not leave the database
    // in the shared cluster.
    cluster.dropDatabase(QStringLiteral("latin"));
    QVERIFY2(err.contains("UTF8"), err.constData());
}

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestMkdb)
#include "test_mkdb.moc"
