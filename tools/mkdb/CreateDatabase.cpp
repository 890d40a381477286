// SPDX-License-Identifier: MIT
#include "CreateDatabase.h"
#include "PgSession.h"

#include "runtime/security/PasswordHash.h"
#include "runtime/value/Decimal.h"
#include "runtime/value/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

using vr::Decimal;

// Where the new database's rows go: one statement at a time, values
// bound in order (a QString as text, a Decimal as its exact digits, a null
// QString as null).
class Db {
public:
    virtual ~Db() = default;
    // Runs several statements, without values.
    virtual bool exec(const QString &sql) = 0;
    virtual bool run(const char *sql, const QList<QVariant> &values) = 0;
    QString error;
};

class SqliteDb : public Db {
public:
    sqlite3 *db = nullptr;
    ~SqliteDb() override { if (db) sqlite3_close(db); }

    bool exec(const QString &sql) override
    {
        char *message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // A decimal's digits are stored with the column's numeric affinity.
    bool run(const char *sql, const QList<QVariant> &values) override;
};

bool SqliteDb::run(const char *sql, const QList<QVariant> &values)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    int i = 1;
    for (const QVariant &v : values) {
        if (v.isNull()) {
            sqlite3_bind_null(stmt, i);
        } else {
            const QByteArray bytes = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        ++i;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

class PostgreSqlDb : public Db {
public:
    PgSession session;

    bool exec(const QString &sql) override { return check(session.exec(sql)); }
    bool run(const char *sql, const QList<QVariant> &values) override
    {
        QList<QByteArray> texts;
        for (const QVariant &v : values)
            texts << (v.isNull() ? QByteArray() : v.toString().toUtf8());
        return check(session.exec(QString::fromUtf8(sql), texts));
    }

private:
    bool check(bool ok)
    {
        if (!ok)
            error = session.error();
        return ok;
    }
};

QVariant dec(const Decimal &d)
{
    return QVariant(d.toString());
}

QVariant date(const QDate &d)
{
    return QVariant(d.toString(QStringLiteral("yyyy-MM-dd")));
}

bool addStaff(Db &db, const QString &name, const QString &number, const QString &passwordHash,
              const QString &role, const QString &contact)
{
    return db.run("INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限, 联系方式, 备注) VALUES (?, ?, ?, ?, ?, ?)",
                  {name, number, passwordHash, role, contact, QVariant(QString())});
}

struct Product {
    const char *name;
    const char *code;
    Decimal price;
    Decimal stock;
};

// The demo staff, sharing the administrator's password; answers the staff
// numbers of the salespeople (the administrator's when there is none).
bool addDemoStaff(Db &db, const DatabaseOptions &o, QStringList *sellers)
{
    struct Person { const char *name; const char *number; const char *role; const char *contact; };
    const Person people[] = {
        {"张敏", "S001", "销售员", "13800000001"},
        {"刘洋", "S002", "销售员", "13800000002"},
        {"陈静", "S003", "销售员", "13800000003"},
        {"王磊", "K001", "库管员", "13800000004"},
        {"赵刚", "M002", "管理员", "13800000005"},
    };
    for (const Person &p : people) {
        const QString number = QString::fromUtf8(p.number);
        if (number == o.adminNumber)
            continue;
        const QString hash = vr::hashPassword(o.adminPassword);
        if (hash.isEmpty()) {
            db.error = QStringLiteral("无法计算密码的散列值");
            return false;
        }
        if (!addStaff(db, QString::fromUtf8(p.name), number, hash, QString::fromUtf8(p.role),
                      QString::fromUtf8(p.contact)))
            return false;
        if (QString::fromUtf8(p.role) == QStringLiteral("销售员"))
            *sellers << number;
    }
    if (sellers->isEmpty())
        *sellers << o.adminNumber;
    return true;
}

// The demo's purchases and sales: for each of the 18 months up to `today`,
// some purchases early in the month and sales later, so that no product's
// stock goes below zero. Keeps each product's stock in `products`.
class DemoTrade {
public:
    DemoTrade(Db &db, const QStringList &sellers, const QDate &today)
        : m_db(db), m_sellers(sellers), m_today(today)
    {
    }

    bool addMonths(QList<Product> &products)
    {
        const QDate firstMonth = QDate(m_today.year(), m_today.month(), 1).addMonths(-17);
        for (int m = 0; m < 18; ++m) {
            m_month = firstMonth.addMonths(m);
            m_current = m == 17;
            for (Product &p : products)
                if (!addPurchase(p) || !addSales(p))
                    return false;
        }
        return true;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // A day from `lo` to `hi` of the month, never after today.
    QDate day(int lo, int hi)
    {
        const QDate d = m_month.addDays(pick(lo, hi) - 1);
        return m_current && d > m_today ? m_today : d;
    }

    bool addPurchase(Product &p)
    {
        if (pick(0, 2) == 0)
            return true;
        const Decimal qty = Decimal::fromInt(pick(2, 8) * 10);
        if (!m_db.run("INSERT INTO 进货信息 (商品名称, 数量, 时间, 备注, 花销) VALUES (?, ?, ?, ?, ?)",
                      {QString::fromUtf8(p.code), dec(qty), date(day(1, 10)), QVariant(QString()),
                       dec((qty * p.price).rescaled(2))}))
            return false;
        p.stock = p.stock + qty;
        return true;
    }

    bool addSales(Product &p)
    {
        const int sales = pick(0, 4);
        for (int s = 0; s < sales; ++s) {
            const std::int64_t whole = p.stock.toInt();
            if (whole < 1)
                break;
            const Decimal qty = Decimal::fromInt(pick(1, static_cast<int>(std::min<std::int64_t>(whole, 12))));
            // Sale price: 120 % to 160 % of the purchase price, in tenths.
            const Decimal price = (p.price * Decimal(pick(120, 160), 2)).rescaled(1).rescaled(2);
            if (!m_db.run("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) VALUES (?, ?, ?, ?, ?, ?)",
                          {m_sellers.at(pick(0, int(m_sellers.size()) - 1)), QString::fromUtf8(p.code), dec(price),
                           dec(qty), date(day(11, 28)), QVariant(QString())}))
                return false;
            p.stock = p.stock - qty;
        }
        return true;
    }

    Db &m_db;
    const QStringList &m_sellers;
    const QDate m_today;
    // A fixed seed: the same demo every time (dates follow `today`).
    std::mt19937 m_rng{20110305};
    QDate m_month;
    bool m_current = false;
};

bool addDemo(Db &db, const DatabaseOptions &o)
{
    QStringList sellers;
    if (!addDemoStaff(db, o, &sellers))
        return false;

    QList<Product> products = {
        {"矿泉水", "P001", Decimal(120, 2), {}}, {"可乐", "P002", Decimal(250, 2), {}},
        {"方便面", "P003", Decimal(380, 2), {}}, {"饼干", "P004", Decimal(560, 2), {}},
        {"牛奶", "P005", Decimal(420, 2), {}},   {"面包", "P006", Decimal(650, 2), {}},
        {"洗衣粉", "P007", Decimal(1280, 2), {}}, {"牙膏", "P008", Decimal(890, 2), {}},
        {"毛巾", "P009", Decimal(990, 2), {}},   {"香皂", "P010", Decimal(350, 2), {}},
        {"食用油", "P011", Decimal(4500, 2), {}}, {"大米", "P012", Decimal(3200, 2), {}},
    };
    const QDate today = o.today.isValid() ? o.today : QDate::currentDate();
    if (!DemoTrade(db, sellers, today).addMonths(products))
        return false;
    // Every product's stock: its purchases minus its sales.
    for (const Product &p : products) {
        if (!db.run("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价, 备注) VALUES (?, ?, ?, ?, ?)",
                    {QString::fromUtf8(p.name), QString::fromUtf8(p.code), dec(p.stock.rescaled(2)),
                     dec(p.price), QVariant(QString())}))
            return false;
    }
    return true;
}

} // namespace

QString schemaSql(vr::SqlDialect::Product product)
{
    QFile f(product == vr::SqlDialect::Product::PostgreSQL ? QStringLiteral(":/sql/schema-postgresql.sql")
                                                           : QStringLiteral(":/sql/schema-sqlite.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

namespace {

// What both products check before anything is touched.
QString refusedOptions(const DatabaseOptions &options)
{
    if (options.adminNumber.isEmpty() && options.demo)
        return QStringLiteral("演示数据需要一名管理员");
    // The login removes blanks from both ends of what is typed, so such a
    // password could never be entered.
    if (!options.adminNumber.isEmpty() && vr::trimBlanks(options.adminPassword) != options.adminPassword)
        return QStringLiteral("密码的开头和结尾不能是空格");
    return QString();
}

// The schema, the administrator and the demo rows, then COMMIT, inside the
// transaction the caller began. The empty text on success.
QString fill(Db &db, const QString &schema, const DatabaseOptions &options)
{
    bool ok = db.exec(schema);
    if (ok && !options.adminNumber.isEmpty()) {
        const QString hash = vr::hashPassword(options.adminPassword);
        ok = !hash.isEmpty();
        if (!ok)
            db.error = QStringLiteral("无法计算密码的散列值");
        ok = ok && addStaff(db, options.adminName, options.adminNumber, hash, QStringLiteral("管理员"), QString());
    }
    ok = ok && (!options.demo || addDemo(db, options));
    ok = ok && db.exec(QStringLiteral("COMMIT"));
    if (ok)
        return QString();
    return db.error.isEmpty() ? QStringLiteral("无法写入数据库") : db.error;
}

} // namespace

QString createDatabase(const QString &path, const DatabaseOptions &options)
{
    if (path.isEmpty())
        return QStringLiteral("没有给出数据库文件");
    if (QFileInfo::exists(path))
        return QStringLiteral("%1 已经存在，不会覆盖它").arg(path);
    const QString schema = schemaSql(vr::SqlDialect::Product::SQLite);
    if (schema.isEmpty())
        return QStringLiteral("程序中缺少数据表的定义");
    if (const QString refused = refusedOptions(options); !refused.isEmpty())
        return refused;

    // Claim the name first, so that a file appearing meanwhile is not
    // overwritten. The file holds the password hashes (and, once rows come
    // from elsewhere, clear passwords until their first login): readable by
    // its owner only, whatever the umask. SQLite gives the journal, -wal and
    // -shm files it makes beside it the database file's mode, so they are
    // private too; the README says how to share the file with a group.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return QStringLiteral("无法创建 %1：%2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    const bool privateMode = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    const int modeErrno = errno;
    ::close(fd);
    if (!privateMode) {
        QFile::remove(path);
        return QStringLiteral("无法使 %1 只供其所有者读写：%2").arg(path, QString::fromLocal8Bit(strerror(modeErrno)));
    }

    QString error;
    {
        SqliteDb db;
        if (sqlite3_open_v2(native.constData(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            error = QString::fromUtf8(db.db ? sqlite3_errmsg(db.db) : "cannot open the database");
        else if (!db.exec(QStringLiteral("BEGIN")))
            error = db.error;
        else
            error = fill(db, schema, options);
    }
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

QString createPostgreSqlDatabase(const QString &conninfo, const DatabaseOptions &options,
                                 const std::function<QString()> &askPassword)
{
    const QString schema = schemaSql(vr::SqlDialect::Product::PostgreSQL);
    if (schema.isEmpty())
        return QStringLiteral("程序中缺少数据表的定义");
    if (const QString refused = refusedOptions(options); !refused.isEmpty())
        return refused;

    PostgreSqlDb db;
    if (!db.session.connect(conninfo)) {
        const QString password = db.session.neededPassword() && askPassword ? askPassword() : QString();
        if (password.isEmpty() || !db.session.connect(conninfo, password))
            return QStringLiteral("无法连接数据库：%1").arg(db.session.error());
    }
    QList<QStringList> rows;
    if (!db.session.exec(QStringLiteral("SHOW server_encoding"), {}, &rows) || rows.isEmpty())
        return db.session.error();
    if (rows.first().first() != QLatin1String("UTF8"))
        return QStringLiteral("数据库的编码是 %1，本系统需要 UTF8（createdb -E UTF8 -T template0）")
            .arg(rows.first().first());
    // Everything in one transaction: a failure leaves the database as it was.
    if (!db.exec(QStringLiteral("BEGIN")))
        return db.error;
    if (!db.session.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                        "WHERE table_schema = current_schema() AND table_name IN (?, ?, ?, ?)"),
                         {"人员信息", "库存信息", "进货信息", "销售信息"}, &rows))
        return db.session.error();
    if (rows.first().first() != QLatin1String("0"))
        return QStringLiteral("该数据库中已有本系统的数据表，没有作任何改动");
    const QString error = fill(db, schema, options);
    if (!error.isEmpty())
        db.session.exec(QStringLiteral("ROLLBACK"));
    return error;
}

} // namespace velmora
