// SPDX-License-Identifier: MIT
// The benchmarks' databases: on SQLite and on the benchmark's own
// PostgreSQL server (where it can be had), each with many 销售信息 rows,
// and both data sources in one data-source file, so that one run measures
// both side by side. Header only; link velmora_test_support and ODBC.
#pragma once

#include "PgCluster.h"
#include "TestDatabase.h"

#include <QString>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::bench {

using velmora::test::Backend;

// The select of the sale list, with the seven columns in its order.
inline const char *salesSelect()
{
    return "SELECT 编号, 销售人员, 商品名称, 单价, 数量, 时间, 备注 FROM 销售信息";
}

// Adds `rows` sales to `db` over 24 months, 30 sellers ("S0" to "S29"),
// 200 products ("P0000" to "P0199"), two-place prices and quantities, every
// tenth remark null.
inline bool insertSales(velmora::test::TestDatabase &db, int rows)
{
    if (rows == 0)
        return true;
    const QString values = db.isSqlite()
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "SELECT 'S' || (i % 30), 'P' || printf('%04d', i % 200), ((i * 37) % 10000) / 100.0 + 1, "
                         "(i % 12) + 0.5, date('2010-01-01', '+' || (i % 730) || ' days'), "
                         "CASE WHEN i % 10 = 0 THEN NULL ELSE '销售备注' || (i % 97) END FROM n")
        : QStringLiteral("SELECT 'S' || (i % 30), 'P' || lpad((i % 200)::text, 4, '0'), "
                         "((i * 37) % 10000) / 100.0 + 1, (i % 12) + 0.5, date '2010-01-01' + (i % 730), "
                         "CASE WHEN i % 10 = 0 THEN NULL ELSE '销售备注' || (i % 97) END "
                         "FROM generate_series(1, %1) AS n(i); ANALYZE");
    return db.exec(QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) ")
                   + values.arg(rows));
}

// Adds `count` products to `db`: 商品1 P000001 ..., quantities and
// two-place prices, every seventh remark null.
inline bool insertProducts(velmora::test::TestDatabase &db, int count)
{
    if (count == 0)
        return true;
    const QString values = db.isSqlite()
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "SELECT '商品' || i, 'P' || printf('%06d', i), (i % 60) + 0.25, "
                         "((i * 37) % 10000) / 100.0 + 1, CASE WHEN i % 7 = 0 THEN NULL ELSE '备注' || (i % 97) END "
                         "FROM n")
        : QStringLiteral("SELECT '商品' || i, 'P' || lpad(i::text, 6, '0'), (i % 60) + 0.25, "
                         "((i * 37) % 10000) / 100.0 + 1, CASE WHEN i % 7 = 0 THEN NULL ELSE '备注' || (i % 97) END "
                         "FROM generate_series(1, %1) AS n(i)");
    return db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价, 备注) ")
                   + values.arg(count));
}

class SalesBenchDatabase {
public:
    // `rows` sales over 24 months, 30 sellers, 200 products, two-place
    // prices and quantities, every tenth remark null.
    SalesBenchDatabase(Backend backend, int rows)
        : m_db(backend)
    {
        if (!m_db.isValid())
            return;
        m_seeded = insertSales(m_db, rows);
    }

    bool isValid() const { return m_db.isValid() && m_seeded; }
    QString errorText() const { return m_db.isValid() ? m_db.sqlError() : m_db.errorText(); }
    velmora::test::TestDatabase &database() { return m_db; }

    // `count` products P000001 ... in 库存信息 (none when 0).
    bool setProducts(int count) { return m_db.exec(QStringLiteral("DELETE FROM 库存信息")) && insertProducts(m_db, count); }

private:
    velmora::test::TestDatabase m_db;
    bool m_seeded = false;
};

// The two back ends' databases of one benchmark program, made at first use.
class BenchDatabases {
public:
    static BenchDatabases &instance(int rows)
    {
        static BenchDatabases dbs(rows);
        return dbs;
    }

    // Null (with reason()) where that back end cannot be had.
    SalesBenchDatabase *get(Backend backend) { return backend == Backend::SQLite ? m_sqlite.get() : m_postgres.get(); }
    QString reason(Backend backend) const
    {
        return backend == Backend::SQLite ? m_sqliteReason : m_postgresReason;
    }

private:
    explicit BenchDatabases(int rows)
    {
        m_sqlite = std::make_unique<SalesBenchDatabase>(Backend::SQLite, rows);
        if (!m_sqlite->isValid()) {
            m_sqliteReason = m_sqlite->errorText();
            m_sqlite.reset();
        }
        if (!velmora::test::PgCluster::instance().isAvailable()) {
            m_postgresReason = velmora::test::PgCluster::instance().reason();
            return;
        }
        m_postgres = std::make_unique<SalesBenchDatabase>(Backend::PostgreSQL, rows);
        if (!m_postgres->isValid()) {
            m_postgresReason = m_postgres->errorText();
            m_postgres.reset();
            return;
        }
        // The PostgreSQL fixture's data-source file is the one in force:
        // the SQLite data source goes into it too.
        if (m_sqlite)
            m_sqlite->database().writeDataSource();
    }

    std::unique_ptr<SalesBenchDatabase> m_sqlite;
    std::unique_ptr<SalesBenchDatabase> m_postgres;
    QString m_sqliteReason;
    QString m_postgresReason;
};

// One column of a bare fetch: bound as a 64-bit integer or as characters
// of at most `width` bytes (the terminator included). `isNumber` counts the
// cell as a number in ownBytes() (8 bytes), else as its UTF-8 text.
struct BareColumn {
    bool isInteger;
    SQLLEN width;
    bool isNumber;
};

// The sale list's seven columns, as its select gives them.
inline std::vector<BareColumn> salesColumns()
{
    return {{true, 8, true},     {false, 151, false}, {false, 151, false}, {false, 48, true},
            {false, 48, true},   {false, 40, true},   {false, 151, false}};
}

// The floor of every fetch: a select through the bare ODBC API on
// `connectString`, bound columns in 500-row arrays (by default the sale
// list's select). Rows fetched; -1 when the connection fails.
class BareFetch {
public:
    explicit BareFetch(const QString &connectString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        QByteArray text = connectString.toUtf8();
        m_connected = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS,
                                                     nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    }
    ~BareFetch()
    {
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    BareFetch(const BareFetch &) = delete;
    BareFetch &operator=(const BareFetch &) = delete;

    bool isConnected() const { return m_connected; }

    // One full fetch of the sale list; the rows it read.
    std::int64_t run() { return run(salesSelect(), salesColumns()); }

    // One full fetch of `select`, whose result columns are `columns`.
    std::int64_t run(const char *select, const std::vector<BareColumn> &columns)
    {
        const std::size_t count = columns.size();
        m_data.resize(count);
        m_ind.resize(count);
        for (std::size_t c = 0; c < count; ++c) {
            m_data[c].resize(static_cast<std::size_t>(columns[c].width) * kBlock);
            m_ind[c].resize(kBlock);
        }
        SQLHSTMT stmt;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
        SQLULEN fetched = 0;
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlock), 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        SQLExecDirect(stmt, (SQLCHAR *)select, SQL_NTS);
        for (std::size_t c = 0; c < count; ++c)
            SQLBindCol(stmt, static_cast<SQLUSMALLINT>(c + 1), columns[c].isInteger ? SQL_C_SBIGINT : SQL_C_CHAR,
                       m_data[c].data(), columns[c].width, m_ind[c].data());
        std::size_t checksum = 0;
        std::int64_t rows = 0;
        std::size_t bytes = 0;
        while (SQL_SUCCEEDED(SQLFetchScroll(stmt, SQL_FETCH_NEXT, 0))) {
            rows += static_cast<std::int64_t>(fetched);
            for (std::size_t c = 0; c < count; ++c) {
                const SQLLEN *ind = m_ind[c].data();
                for (SQLULEN r = 0; r < fetched; ++r) {
                    if (ind[r] == SQL_NULL_DATA)
                        continue;
                    checksum += static_cast<std::size_t>(ind[r]);
                    bytes += columns[c].isNumber ? 8 : static_cast<std::size_t>(ind[r]);
                }
            }
        }
        m_checksum += checksum;
        m_ownBytes = bytes;
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        // The statement only read: end its transaction as the layer does.
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
        return rows;
    }
    std::size_t checksum() const { return m_checksum; }
    // The last fetch's own data: texts in UTF-8 and 8 bytes a number, nulls
    // not counted.
    std::size_t ownBytes() const { return m_ownBytes; }

private:
    static constexpr SQLULEN kBlock = 500;
    SQLHENV m_env = SQL_NULL_HANDLE;
    SQLHDBC m_dbc = SQL_NULL_HANDLE;
    bool m_connected = false;
    std::vector<std::vector<char>> m_data;
    std::vector<std::vector<SQLLEN>> m_ind;
    std::size_t m_checksum = 0;
    std::size_t m_ownBytes = 0;
};

} // namespace velmora::bench
