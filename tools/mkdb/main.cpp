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

// Reads one line from the terminal without echoing it; from a pipe, plainly.
QString readSecret(const char *prompt)
{
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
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

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the shop's SQLite database file, or the shop's tables in an existing, empty\n"
        "PostgreSQL database (--postgresql), with one administrator.\n"
        "Without --password the password is asked on the terminal (not echoed)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("the database file to create, e.g. appdata.db"));
    const QCommandLineOption postgresql(
        QStringLiteral("postgresql"),
        QStringLiteral("instead of a file: the PostgreSQL database to create the shop in, as libpq connection "
                       "values, e.g. \"host=db.example port=5432 dbname=shop user=shop\" (the database "
                       "password from PGPASSWORD or ~/.pgpass, else asked on the terminal)"),
        QStringLiteral("CONNECTION"));
    const QCommandLineOption admin(QStringLiteral("admin"), QStringLiteral("the administrator's staff number"),
                                   QStringLiteral("NUMBER"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("the administrator's name"),
                                  QStringLiteral("NAME"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("the administrator's password (visible to other users of "
                                                     "this machine while the tool runs; prefer the prompt)"),
                                      QStringLiteral("PASSWORD"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("add demo staff, products, purchases and sales"));
    parser.addOptions({admin, name, password, demo, postgresql});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const bool server = parser.isSet(postgresql);
    if (args.size() != (server ? 0 : 1) || !parser.isSet(admin) || !parser.isSet(name)) {
        err << "usage: velmora-mkdb PATH --admin NUMBER --name NAME [--password PASSWORD] [--demo]\n"
               "       velmora-mkdb --postgresql CONNECTION --admin NUMBER --name NAME [--password PASSWORD] [--demo]\n";
        return 2;
    }
    velmora::DatabaseOptions options;
    options.adminNumber = parser.value(admin).trimmed();
    options.adminName = parser.value(name);
    options.demo = parser.isSet(demo);
    if (options.adminNumber.isEmpty()) {
        err << "velmora-mkdb: the administrator's staff number must not be empty\n";
        return 2;
    }
    if (parser.isSet(password)) {
        options.adminPassword = parser.value(password);
    } else {
        options.adminPassword = readSecret("Password: ");
        if (isatty(STDIN_FILENO) && readSecret("Repeat password: ") != options.adminPassword) {
            err << "velmora-mkdb: the passwords differ; nothing was created\n";
            return 1;
        }
    }
    if (options.adminPassword.isEmpty()) {
        err << "velmora-mkdb: the password must not be empty\n";
        return 2;
    }

    const auto askPassword = [] {
        return isatty(STDIN_FILENO) ? readSecret("Database password: ") : QString();
    };
    const QString error = server ? velmora::createPostgreSqlDatabase(parser.value(postgresql), options, askPassword)
                                 : velmora::createDatabase(args.first(), options);
    if (!error.isEmpty()) {
        err << "velmora-mkdb: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "created " << (server ? QStringLiteral("the shop in the PostgreSQL database") : args.first())
                        << (options.demo ? " with demo data" : "") << "\n";
    return 0;
}
