// SPDX-License-Identifier: MIT
#include "PgCluster.h"

#include "CreateDatabase.h"
#include "PgSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <odbcinst.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs one private PostgreSQL server for the test process and hands out databases copied from a
// prepared template. The first call of instance() does the whole setup: it finds the binaries and
// the ODBC driver, runs initdb in a temporary folder, starts the server and fills the template. A
// setup step that fails leaves its text in m_reason instead of throwing, and createDatabase()
// passes that text on. Server programs go through run() and spawn(), under another account when
// the tests run as root. A watchdog shell cleans up if the process ends without reaching the
// destructor.
extern char **environ;

namespace velmora::test {
namespace {

const char kDebianPsqlOdbc[] = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";
const char kTemplate[] = "velmora_template";

// Both programs must be in the same folder: initdb makes the data folder, pg_ctl starts and stops
// the server. The check for an empty name keeps the lookup from falling on the root folder.
bool hasServerBinaries(const QString &dir)
{
    return !dir.isEmpty() && QFileInfo(dir + QStringLiteral("/initdb")).isExecutable()
        && QFileInfo(dir + QStringLiteral("/pg_ctl")).isExecutable();
}

QString findBinDir()
{
    const QString fromEnv = qEnvironmentVariable("VELMORA_PG_BINDIR");
    // A folder named by the variable is final. If it lacks one of the programs the result is
    // empty, with no fallback to the places below.
    if (!fromEnv.isEmpty())
        return hasServerBinaries(fromEnv) ? fromEnv : QString();
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!onPath.isEmpty()) {
        // initdb on PATH may be a symbolic link, so pg_ctl is looked for next to the real file.
        const QString dir = QFileInfo(QFileInfo(onPath).canonicalFilePath()).absolutePath();
        if (hasServerBinaries(dir))
            return dir;
    }
    // Debian keeps them out of PATH, one folder per major version.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so that 16 comes before 9; as text, 9 would win. A name that is no
    // number counts as 0 and goes last.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : names)
        if (const QString dir = versions.filePath(v + QStringLiteral("/bin")); hasServerBinaries(dir))
            return dir;
    return QString();
}

// The Debian file is taken first when it exists; otherwise the driver registered with unixODBC
// under this name. Empty when there is neither.
QString findDriver()
{
    if (QFileInfo::exists(QString::fromLatin1(kDebianPsqlOdbc)))
        return QString::fromLatin1(kDebianPsqlOdbc);
    char buf[1024] = {};
    if (SQLGetPrivateProfileString("PostgreSQL Unicode", "Driver", "", buf, sizeof buf, "ODBCINST.INI") > 0 && buf[0])
        return QString::fromLocal8Bit(buf);
    return QString();
}

// A value of a libpq connection string, quoted.
QString quoted(const QString &value)
{
    QString v = value;
    // Backslashes must be doubled before the quotes are escaped, or the backslash put before a
    // quote would be doubled too. For example, a'b becomes 'a\'b'.
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// A shell word, quoted.
QString shellQuoted(const QString &value)
{
    QString v = value;
    // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    v.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + v + u'\'';
}

// Runs `argv` with stdin from /dev/null, stdout and stderr into `output`;
// true when it exits with 0. No Qt event loop is needed (this also runs
// after the application object is gone).
bool spawn(const QStringList &argv, const QString &workDir, QString *output)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : argv)
        bytes.push_back(QFile::encodeName(a));
    // These pointers lead into the arrays held by bytes, which therefore has to live until the
    // program is spawned. The list must end with a null pointer.
    std::vector<char *> args;
    for (QByteArray &b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);

    int out[2];
    // Close-on-exec keeps the two pipe ends out of the child; the copies that dup2 makes as
    // descriptors 1 and 2 stay open. A stray write end in some child would keep the read loop
    // below from ever ending.
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    // The server's account may not be able to enter the tests' own folder.
    const QByteArray script = "cd " + QFile::encodeName(shellQuoted(workDir)) + " && exec \"$@\"";
    // The last word is the shell's $0, so "$@" is exactly argv and its words need no quoting. The
    // exec puts the program in the shell's place, so the status waited for is the program's own.
    std::vector<char *> shell{const_cast<char *>("/bin/sh"), const_cast<char *>("-c"),
                              const_cast<char *>(script.constData()), const_cast<char *>("sh")};
    shell.insert(shell.end(), args.begin(), args.end());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, shell.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The write end had to be closed here first, or read would never report the end. Reading comes
    // before waitpid, because a child that fills the pipe would block and never exit.
    QByteArray text;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out[0], buf, sizeof buf)) > 0)
            text.append(buf, n);
    }
    ::close(out[0]);
    int status = 0;
    // waitpid runs only for a child that was really spawned. An end by a signal counts as failure,
    // like a status other than 0.
    const bool ok = rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (output)
        *output = QString::fromLocal8Bit(text).trimmed();
    return ok;
}

} // namespace

PgCluster &PgCluster::instance()
{
    // Built on the first call and destroyed at process exit, after main has returned.
    static PgCluster cluster;
    return cluster;
}

// Where the server's folder goes: the temporary folder, unless the
// server's account could not reach into it (a folder on the way not open
// to others, as /root is), then /tmp.
static QString serverFolderBase()
{
    const QString temp = QDir::tempPath();
    // Without root the server runs as the same user as the tests, so the temporary folder will do.
    if (geteuid() != 0)
        return temp;
    // Walks from the real folder up towards the root and asks for the search permission for others
    // at each step. With a temporary folder of /root/tmp and /root closed to others, the result is
    // /tmp.
    for (QString dir = QFileInfo(temp).canonicalFilePath(); !dir.isEmpty() && dir != QLatin1String("/");
         dir = QFileInfo(dir).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return QStringLiteral("/tmp");
    }
    return temp;
}

// The folder has to exist before start() runs, since everything the server needs is put into it.
// Construction itself reports nothing; m_started and m_reason hold the outcome.
PgCluster::PgCluster()
    : m_dir(serverFolderBase() + QStringLiteral("/velmora-pg-XXXXXX"))
{
    start();
}

PgCluster::~PgCluster()
{
    // The session is closed while its server still runs. The immediate stop then skips the orderly
    // shutdown, which is fine for data about to be deleted; -w waits until the server is down, so
    // that it no longer writes into the folder being removed.
    m_admin.reset();
    if (m_started)
        run(m_binDir + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("-s"), QStringLiteral("stop")});
    // The folder goes before the watchdog is let go, so that the two do
    // not remove it at once.
    m_dir.remove();
    // Closing the write end ends the watchdog's wait. Its own stop and removal then find nothing
    // left to do.
    if (m_watchdogPipe >= 0)
        ::close(m_watchdogPipe);
}

bool PgCluster::run(const QString &program, const QStringList &args, QString *output)
{
    QStringList argv;
    // The "--" keeps runuser from taking the program's options as its own.
    if (!m_runAs.isEmpty())
        argv << QStringLiteral("runuser") << QStringLiteral("-u") << m_runAs << QStringLiteral("--");
    argv << program << args;
    return spawn(argv, m_dir.path(), output);
}

// Each step relies on the ones before it, and the first that fails sets m_reason and returns. A
// failure after m_started is set still leaves a running server, which the destructor stops.
void PgCluster::start()
{
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("cannot make a temporary folder for the PostgreSQL server");
        return;
    }
    m_binDir = findBinDir();
    if (m_binDir.isEmpty()) {
        m_reason = QStringLiteral("no PostgreSQL server binaries (initdb, pg_ctl) on this machine; "
                                  "tools/setup installs them (Debian: postgresql)");
        return;
    }
    m_driver = findDriver();
    if (m_driver.isEmpty()) {
        m_reason = QStringLiteral("no PostgreSQL ODBC driver (psqlodbcw.so) on this machine; "
                                  "tools/setup installs it (Debian: odbc-postgresql)");
        return;
    }
    if (geteuid() == 0) {
        // The server refuses to run as root.
        m_runAs = qEnvironmentVariable("VELMORA_PG_USER", QStringLiteral("postgres"));
        const passwd *pw = getpwnam(m_runAs.toLocal8Bit().constData());
        if (!pw) {
            m_reason = QStringLiteral("the tests run as root and there is no account \"%1\" to run the PostgreSQL "
                                      "server as (VELMORA_PG_USER names another)").arg(m_runAs);
            return;
        }
        // The temporary folder is open to its owner only, so initdb could not write into it under
        // the other account without this change of owner.
        if (::chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_reason = QStringLiteral("cannot hand %1 to the account \"%2\"").arg(m_dir.path(), m_runAs);
            return;
        }
    }

    // Two random 64-bit numbers in base 36, so the password holds only digits and lower-case
    // letters. It is new for each process.
    m_password = QString::number(QRandomGenerator::system()->generate64(), 36)
        + QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    {
        // The inner block closes the file, and so writes it out, before initdb reads it.
        QFile f(passwordFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(m_password.toUtf8() + '\n') < 0) {
            m_reason = QStringLiteral("cannot write %1").arg(passwordFile);
            return;
        }
    }
    if (!m_runAs.isEmpty()) {
        const passwd *pw = getpwnam(m_runAs.toLocal8Bit().constData());
        if (!pw || ::chown(QFile::encodeName(passwordFile).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_reason = QStringLiteral("cannot hand %1 to the account \"%2\"").arg(passwordFile, m_runAs);
            return;
        }
    }

    const QString data = m_dir.filePath(QStringLiteral("data"));
    QString output;
    // The fixed locale keeps sorting the same on every machine, and -N skips flushing the new
    // files to disk. With scram-sha-256 for all connections, even those over the local socket need
    // the password.
    const bool made = run(m_binDir + QStringLiteral("/initdb"),
                          {QStringLiteral("-D"), data, QStringLiteral("-E"), QStringLiteral("UTF8"),
                           QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N"), QStringLiteral("-U"), superuser(),
                           QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("-A"),
                           QStringLiteral("scram-sha-256")},
                          &output);
    // Only initdb needs the file, so it goes whether or not initdb worked.
    QFile::remove(passwordFile);
    if (!made) {
        m_reason = QStringLiteral("initdb failed: %1").arg(output);
        return;
    }

    // The socket alone names the server; the port only names the socket.
    m_port = 20000 + int(getpid() % 20000);
    // No network address is listened on; clients come through the socket in the temporary folder.
    // Durability is switched off for speed, since the data need not outlive a crash. pg_ctl passes
    // these options through a shell, hence the shell quoting of the folder.
    m_serverOptions = QStringLiteral("-c listen_addresses='' -k %1 -p %2 -c fsync=off -c synchronous_commit=off "
                                     "-c full_page_writes=off -c timezone=UTC")
                          .arg(shellQuoted(m_dir.path()))
                          .arg(m_port);
    if (!startPgCtl(&output)) {
        // The server writes its messages to this log, not to the output of pg_ctl, so the reason
        // needs both.
        QFile log(m_dir.filePath(QStringLiteral("server.log")));
        m_reason = QStringLiteral("the PostgreSQL server did not start: %1 %2")
                       .arg(output, log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
        return;
    }
    // Set before the first connection, so that the server is stopped even if the steps below fail.
    m_started = true;
    startWatchdog();

    m_admin = std::make_unique<PgSession>();
    QString error;
    // The admin session stays on the postgres database. PostgreSQL refuses to copy a template that
    // other sessions are connected to, so this session must not sit on the template.
    if (!m_admin->connect(conninfo(QStringLiteral("postgres")), m_password)
        || !m_admin->exec(QStringLiteral("CREATE DATABASE %1").arg(QLatin1String(kTemplate)))) {
        m_reason = QStringLiteral("cannot reach the PostgreSQL server: %1").arg(m_admin->error());
        return;
    }
    // This helper gets the password inside the connection string and makes its own connection. An
    // empty result means success.
    error = createPostgreSqlDatabase(conninfo(QLatin1String(kTemplate)) + QStringLiteral(" password=")
                                     + quoted(m_password));
    if (!error.isEmpty())
        m_reason = QStringLiteral("cannot make the template database: %1").arg(error);
}

void PgCluster::startWatchdog()
{
    // It waits for the end of its standard input, the read end of a pipe
    // whose write end only this process holds: at this process's end, however
    // it ends, the server stops and the folder goes.
    int fds[2];
    // The write end must not pass to any child, the watchdog included: as long as one copy is
    // open, its cat sees no end of input. If the pipe cannot be made, the tests go on without a
    // watchdog.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    QString stop = shellQuoted(m_binDir + QStringLiteral("/pg_ctl")) + QStringLiteral(" -D ")
        + shellQuoted(m_dir.filePath(QStringLiteral("data"))) + QStringLiteral(" -m immediate -w -s stop");
    if (!m_runAs.isEmpty())
        stop = QStringLiteral("runuser -u %1 -- %2").arg(shellQuoted(m_runAs), stop);
    // Steps parted by semicolons run even if the one before failed, so the folder goes when the
    // server was already down. The stop waits for the server's end before rm starts.
    const QByteArray script = QFile::encodeName(QStringLiteral("cat >/dev/null; %1; rm -rf %2")
                                                    .arg(stop, shellQuoted(m_dir.path())));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The watchdog can outlive the tests, so it must not hold their output open, or a reader of
    // that output would wait for it too.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group: a terminal's Ctrl+C reaches the tests, not it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    char *argv[] = {const_cast<char *>("/bin/sh"), const_cast<char *>("-c"), const_cast<char *>(script.constData()),
                    nullptr};
    pid_t pid = 0;
    // The write end stays open in m_watchdogPipe for the life of this object. If the shell did not
    // start, nobody reads the pipe and the end is closed at once.
    if (posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ) == 0)
        m_watchdogPipe = fds[1];
    else
        ::close(fds[1]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
}

// A folder as host makes libpq use the Unix socket in it. The password is left out; callers pass
// it separately or append it.
QString PgCluster::conninfo(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(quoted(socketDir()))
        .arg(m_port)
        .arg(quoted(database), superuser());
}

// Returns the new name, or a null string with the reason in *error, which is written without a
// check and so must not be null.
QString PgCluster::createDatabase(bool empty, QString *error)
{
    if (!isAvailable() || !m_admin) {
        *error = m_reason;
        return QString();
    }
    // The number rises with each attempt and is never reused, giving test_1, test_2 and so on.
    // Names made this way need no quoting in SQL.
    const QString name = QStringLiteral("test_%1").arg(++m_counter);
    // template0 is PostgreSQL's own bare template, without what was put into ours.
    const QString from = empty ? QStringLiteral("template0") : QString::fromLatin1(kTemplate);
    if (!m_admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, from))) {
        *error = m_admin->error();
        return QString();
    }
    return name;
}

void PgCluster::dropDatabase(const QString &name)
{
    // FORCE ends sessions still connected, which would otherwise block the drop. Dropping a name
    // twice does no harm, and a failure is not reported.
    if (m_admin && !name.isEmpty())
        m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

// Waits up to 60 seconds for the server to be ready. m_serverOptions comes from start(), so a
// restart uses the same socket and port and earlier connection strings stay good.
bool PgCluster::startPgCtl(QString *output)
{
    return run(m_binDir + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                QStringLiteral("60"), QStringLiteral("-s"), QStringLiteral("-o"), m_serverOptions,
                QStringLiteral("start")},
               output);
}

// A fast stop ends the sessions but shuts down in order, so the databases are there again after
// startServer(). Until then there is no admin session: createDatabase() and execAsSuperuser()
// fail, and dropDatabase() does nothing.
bool PgCluster::stopServer()
{
    if (!isAvailable())
        return false;
    m_admin.reset();
    return run(m_binDir + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-s"), QStringLiteral("stop")});
}

bool PgCluster::startServer()
{
    if (!isAvailable() || !startPgCtl(nullptr))
        return false;
    // The old session went with stopServer(), so a new one has to be connected before databases
    // can be made again.
    m_admin = std::make_unique<PgSession>();
    return m_admin->connect(conninfo(QStringLiteral("postgres")), m_password);
}

bool PgCluster::execAsSuperuser(const QString &sql, QString *error)
{
    const bool ok = m_admin && m_admin->exec(sql);
    // The text is cleared on success. Without a session it is m_reason, which can be empty after
    // stopServer(), so the return value is what tells failure.
    if (error)
        *error = ok ? QString() : m_admin ? m_admin->error() : m_reason;
    return ok;
}

} // namespace velmora::test
