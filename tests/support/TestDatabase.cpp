// SPDX-License-Identifier: MIT
#include "TestDatabase.h"

#include "runtime/db/DataSource.h"
#include "runtime/security/PasswordHash.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace velmora::test {
namespace {

bool bindAll(sqlite3_stmt *stmt, const QList<vr::Value> &params)
{
    int i = 1;
    for (const vr::Value &v : params) {
        int rc = SQLITE_OK;
        switch (v.type()) {
        case vr::ValueType::Null:
            rc = sqlite3_bind_null(stmt, i);
            break;
        case vr::ValueType::Long:
        case vr::ValueType::Boolean:
            rc = sqlite3_bind_int64(stmt, i, v.toLong().value_or(0));
            break;
        default: {
            const QByteArray bytes = v.displayText().toUtf8();
            rc = sqlite3_bind_text(stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return false;
        ++i;
    }
    return true;
}

} // namespace

TestDatabase::TestDatabase(const DatabaseOptions &options)
{
    m_hadOdbcIni = qEnvironmentVariableIsSet("ODBCINI");
    m_savedOdbcIni = qgetenv("ODBCINI");
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary folder");
        return;
    }
    const QString error = createDatabase(databasePath(), options);
    if (!error.isEmpty()) {
        m_error = error;
        return;
    }
    qputenv("ODBCINI", QFile::encodeName(odbcIniPath()));
    if (!writeDataSource())
        m_error = QStringLiteral("cannot write the data source into %1").arg(odbcIniPath());
}

TestDatabase::~TestDatabase()
{
    if (m_entered)
        QDir::setCurrent(m_savedCwd);
    if (m_hadOdbcIni)
        qputenv("ODBCINI", m_savedOdbcIni);
    else
        qunsetenv("ODBCINI");
}

bool TestDatabase::enterDirectory()
{
    if (!m_entered) {
        m_savedCwd = QDir::currentPath();
        m_entered = true;
    }
    return QDir::setCurrent(dir());
}

bool TestDatabase::writeDataSource(const QString &databaseFile)
{
    const QString ds = QString::fromLatin1(kDataSource);
    vr::DataSource source;
    source.addSource(ds, vr::DataSource::defaultSqliteDriver())
        .addSqliteDatabase(ds, databaseFile.isEmpty() ? databasePath() : databaseFile);
    const QList<bool> results = source.write();
    return !results.contains(false);
}

bool TestDatabase::exec(const QString &sql, const QList<vr::Value> &params)
{
    m_sqlError.clear();
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(databasePath());
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        m_sqlError = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    const QByteArray text = sql.toUtf8();
    bool ok = true;
    if (params.isEmpty()) {
        char *message = nullptr;
        ok = sqlite3_exec(db, text.constData(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok)
            m_sqlError = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
    } else {
        sqlite3_stmt *stmt = nullptr;
        ok = sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) == SQLITE_OK && bindAll(stmt, params);
        if (ok) {
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            ok = rc == SQLITE_DONE;
        }
        if (!ok)
            m_sqlError = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return ok;
}

QList<QStringList> TestDatabase::query(const QString &sql, const QList<vr::Value> &params)
{
    m_sqlError.clear();
    QList<QStringList> rows;
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(databasePath());
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        m_sqlError = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 5000);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK || !bindAll(stmt, params)) {
        m_sqlError = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            const int n = sqlite3_column_count(stmt);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row << QString();
                } else {
                    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                    row << QString::fromUtf8(p, sqlite3_column_bytes(stmt, c));
                }
            }
            rows << row;
        }
        if (rc != SQLITE_DONE)
            m_sqlError = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QString TestDatabase::scalar(const QString &sql, const QList<vr::Value> &params)
{
    const QList<QStringList> rows = query(sql, params);
    if (rows.isEmpty() || rows.first().isEmpty())
        return QString();
    return rows.first().first();
}

qint64 TestDatabase::addStaff(const QString &number, const QString &name, const QString &password,
                              const QString &role, const QString &contact, const QString &remark)
{
    auto orNull = [](const QString &s) { return s.isNull() ? vr::Value() : vr::Value(s); };
    if (!exec(QStringLiteral("INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限, 联系方式, 备注) VALUES (?, ?, ?, ?, ?, ?)"),
              {orNull(name), orNull(number), password.isNull() ? vr::Value() : vr::Value(vr::hashPassword(password)),
               orNull(role), orNull(contact), orNull(remark)}))
        return -1;
    return scalar(QStringLiteral("SELECT 编号 FROM 人员信息 WHERE 人员编号 = ?"), {number}).toLongLong();
}

std::unique_ptr<vr::Transaction> TestDatabase::connect(bool autoCommit)
{
    auto t = std::make_unique<vr::Transaction>();
    t->dbms = QStringLiteral("ODBC");
    t->autoCommit = autoCommit;
    t->dbParm = QString::fromLatin1(kConnectParm);
    if (t->connect() != 0) {
        m_error = QStringLiteral("connect failed: %1").arg(t->sqlerrtext());
        return nullptr;
    }
    return t;
}

} // namespace velmora::test
