// SPDX-License-Identifier: MIT
// velmora-mkdb: creates the shop's database, an SQLite file or the tables
// in a PostgreSQL database, with one administrator.
#include "CreateDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns the command line into DatabaseOptions and passes them to createDatabase() or, with
// --postgresql, to createPostgreSqlDatabase(). The arguments are checked and the administrator's
// password is read before either is called, so a refusal here creates nothing. Exit status 0 means
// success or help, 2 a wrong command line or an empty password, and 1 that the two typed passwords
// differ or the creation failed.
const char kUsage[] =
    "用法：velmora-mkdb 文件 --admin 人员编号 --name 姓名 [--password 密码] [--demo]\n"
    "      velmora-mkdb --postgresql 连接 --admin 人员编号 --name 姓名 [--password 密码] [--demo]\n";

const char kHelp[] =
    "\n"
    "创建本系统的 SQLite 数据库文件，或在一个已有的空 PostgreSQL 数据库里创建本系统的\n"
    "数据表（--postgresql），并加入一名管理员。不给 --password 时，在终端上询问管理员的\n"
    "密码（输入时不显示）。\n"
    "\n"
    "  文件                  要创建的数据库文件，例如 appdata.db\n"
    "  --postgresql 连接     不建文件，在这个 PostgreSQL 数据库里创建；连接写成 libpq 的\n"
    "                        连接参数，例如 \"host=db.example port=5432 dbname=shop user=shop\"\n"
    "                        （数据库的密码取自 PGPASSWORD 或 ~/.pgpass，否则在终端上询问）\n"
    "  --admin 人员编号      管理员的人员编号\n"
    "  --name 姓名           管理员的姓名\n"
    "  --password 密码       管理员的密码（工具运行时本机的其他用户看得到它，最好在终端上输入）\n"
    "  --demo                加入演示用的人员、商品、进货和销售\n"
    "  -h, --help            显示这段说明\n";

// Reads one line from the terminal without echoing it, after `prompt`;
// from a pipe, plainly and without a prompt.
QString readSecret(const QString &prompt)
{
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // The settings are kept whole in `saved`, and only a copy loses ECHO, so the terminal gets
        // back exactly what it had.
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also drops keys typed before the echo went off, so they do not end up in the
        // password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // An int, not a char, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::getchar()) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's own Enter was not echoed, so the line is ended here.
        std::fputs("\n", stderr);
    }
    // Piped input may end its line with CR LF; the CR is not part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const QString s = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-mkdb"));
    QTextStream err(stderr);
    QTextStream out(stdout);

    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption postgresql(QStringLiteral("postgresql"), QString(), QStringLiteral("CONNECTION"));
    const QCommandLineOption admin(QStringLiteral("admin"), QString(), QStringLiteral("NUMBER"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption password(QStringLiteral("password"), QString(), QStringLiteral("PASSWORD"));
    const QCommandLineOption demo(QStringLiteral("demo"), QString());
    parser.addOptions({help, admin, name, password, demo, postgresql});
    // parse() only reports a mistake, where process() would print its own text and exit; usage,
    // help and exit status thus stay in this function.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "velmora-mkdb：参数不对\n" << QString::fromUtf8(kUsage);
        return 2;
    }
    if (parser.isSet(help)) {
        out << QString::fromUtf8(kUsage) << QString::fromUtf8(kHelp);
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    const bool server = parser.isSet(postgresql);
    // With --postgresql no file may be named, without it exactly one: "--postgresql dbname=shop
    // appdata.db" leaves one positional argument where 0 are wanted and ends in the usage text.
    if (args.size() != (server ? 0 : 1) || !parser.isSet(admin) || !parser.isSet(name)) {
        err << QString::fromUtf8(kUsage);
        return 2;
    }
    velmora::DatabaseOptions options;
    options.adminNumber = parser.value(admin).trimmed();
    options.adminName = parser.value(name);
    options.demo = parser.isSet(demo);
    // Tested after trimming, so a number of blanks alone is refused too; an empty one would create
    // a database without an administrator.
    if (options.adminNumber.isEmpty()) {
        err << "velmora-mkdb：管理员的人员编号不能为空\n";
        return 2;
    }
    if (parser.isSet(password)) {
        options.adminPassword = parser.value(password);
    } else {
        // Whose password: the administrator's, by name and staff number.
        const QString whose = QStringLiteral("管理员 %1（人员编号 %2）的密码").arg(options.adminName, options.adminNumber);
        options.adminPassword = readSecret(whose + QStringLiteral("："));
        // Only a terminal is asked twice, since a typing mistake there is invisible; from a pipe a
        // single line is read.
        if (isatty(STDIN_FILENO) && readSecret(QStringLiteral("再输入一次") + whose + QStringLiteral("："))
                                        != options.adminPassword) {
            err << "velmora-mkdb：两次输入的密码不一样，什么也没有创建\n";
            return 1;
        }
    }
    // Covers the option, the terminal and a pipe that ends before giving a line.
    if (options.adminPassword.isEmpty()) {
        err << "velmora-mkdb：密码不能为空\n";
        return 2;
    }

    // Without a terminal it answers a null text instead of reading standard input, which may
    // already have supplied the administrator's password.
    const auto askPassword = [] {
        return isatty(STDIN_FILENO) ? readSecret(QStringLiteral("连接数据库的密码：")) : QString();
    };
    const QString error = server ? velmora::createPostgreSqlDatabase(parser.value(postgresql), options, askPassword)
                                 : velmora::createDatabase(args.first(), options);
    if (!error.isEmpty()) {
        err << "velmora-mkdb：" << error << "\n";
        return 1;
    }
    const QString demoText = options.demo ? QStringLiteral("，含演示数据") : QString();
    if (server)
        out << "已在 PostgreSQL 数据库里创建本系统的数据表" << demoText << "\n";
    else
        out << "已创建 " << args.first() << demoText << "\n";
    return 0;
}
