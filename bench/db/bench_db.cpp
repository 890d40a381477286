// SPDX-License-Identifier: MIT
// Full fetch of 200 000 sales rows × 7 columns: the bare ODBC bound-column
// fetch in 500-row blocks, the database layer's cursor (block access and
// Values), and Qt's QODBC driver on the same data source. Compare ratios:
//   bench_db --benchmark_min_time=2 --benchmark_repetitions=3
#include "SalesBenchDatabase.h"

#include "runtime/db/Transaction.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 200000;

velmora::bench::SalesBenchDatabase &sharedDatabase()
{
    static velmora::bench::SalesBenchDatabase db(kRows);
    return db;
}

const QList<vr::ColumnSpec> &salesTypes()
{
    static const QList<vr::ColumnSpec> types{vr::ColumnSpec::longInt(), vr::ColumnSpec::text(),
                                             vr::ColumnSpec::text(), vr::ColumnSpec::decimal(2),
                                             vr::ColumnSpec::decimal(2), vr::ColumnSpec::date(),
                                             vr::ColumnSpec::text()};
    return types;
}

void BM_BareBoundFetch(benchmark::State &state)
{
    if (!sharedDatabase().isValid()) {
        state.SkipWithError("no database");
        return;
    }
    SQLHENV env;
    SQLHDBC dbc;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR *)"DSN=Appdata", SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT))) {
        state.SkipWithError("connect failed");
        return;
    }
    constexpr SQLULEN block = 500;
    const SQLSMALLINT cTypes[7] = {SQL_C_SBIGINT, SQL_C_CHAR, SQL_C_CHAR, SQL_C_CHAR, SQL_C_CHAR, SQL_C_CHAR, SQL_C_CHAR};
    const SQLLEN widths[7] = {8, 151, 151, 48, 48, 40, 151};
    std::vector<char> data[7];
    std::vector<SQLLEN> ind[7];
    for (int c = 0; c < 7; ++c) {
        data[c].resize(static_cast<std::size_t>(widths[c]) * block);
        ind[c].resize(block);
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        SQLHSTMT stmt;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        SQLULEN fetched = 0;
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(block), 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        SQLExecDirect(stmt, (SQLCHAR *)velmora::bench::salesSelect(), SQL_NTS);
        for (int c = 0; c < 7; ++c)
            SQLBindCol(stmt, static_cast<SQLUSMALLINT>(c + 1), cTypes[c], data[c].data(), widths[c], ind[c].data());
        std::size_t checksum = 0;
        rows = 0;
        while (SQL_SUCCEEDED(SQLFetchScroll(stmt, SQL_FETCH_NEXT, 0))) {
            rows += static_cast<std::int64_t>(fetched);
            for (SQLULEN r = 0; r < fetched; ++r)
                checksum += static_cast<std::size_t>(ind[1][r] + ind[6][r]);
        }
        benchmark::DoNotOptimize(checksum);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    state.counters["rows"] = static_cast<double>(rows);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

std::unique_ptr<vr::Transaction> connectSqlca()
{
    auto t = std::make_unique<vr::Transaction>();
    t->dbParm = QStringLiteral("ConnectString='DSN=Appdata'");
    if (t->connect() != 0)
        return nullptr;
    return t;
}

// What a data store's retrieve does: every cell read into its own type,
// without a Value per cell.
void BM_CursorBlockFetch(benchmark::State &state)
{
    if (!sharedDatabase().isValid()) {
        state.SkipWithError("no database");
        return;
    }
    auto sqlca = connectSqlca();
    if (!sqlca) {
        state.SkipWithError("connect failed");
        return;
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        vr::Cursor c = sqlca->open(QString::fromUtf8(velmora::bench::salesSelect()), {}, salesTypes());
        std::int64_t checksum = 0;
        rows = 0;
        while (c.fetchBlock()) {
            const int n = c.rowsInBlock();
            rows += n;
            for (int r = 0; r < n; ++r) {
                checksum += c.longValue(r, 0);
                checksum += static_cast<std::int64_t>(c.text(r, 1).size() + c.text(r, 2).size() + c.text(r, 6).size());
                if (auto d = c.decimal(r, 3))
                    checksum += d->mantissa();
                if (auto d = c.decimal(r, 4))
                    checksum += d->mantissa();
                if (auto d = c.date(r, 5))
                    checksum += d->day();
            }
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Row by row, a Value per cell (texts become QStrings).
void BM_CursorValueFetch(benchmark::State &state)
{
    if (!sharedDatabase().isValid()) {
        state.SkipWithError("no database");
        return;
    }
    auto sqlca = connectSqlca();
    if (!sqlca) {
        state.SkipWithError("connect failed");
        return;
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        vr::Cursor c = sqlca->open(QString::fromUtf8(velmora::bench::salesSelect()), {}, salesTypes());
        rows = 0;
        while (c.next()) {
            ++rows;
            for (int col = 0; col < 7; ++col) {
                vr::Value v = c.value(col);
                benchmark::DoNotOptimize(v);
            }
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_QodbcFetch(benchmark::State &state)
{
    if (!sharedDatabase().isValid()) {
        state.SkipWithError("no database");
        return;
    }
    {
        // QODBC prepends "DSN=" itself to a plain name, so it gets the name only.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench"));
        db.setDatabaseName(QStringLiteral("Appdata"));
        if (!db.open()) {
            state.SkipWithError("QODBC open failed");
            return;
        }
        std::int64_t rows = 0;
        for (auto _ : state) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QString::fromUtf8(velmora::bench::salesSelect()));
            rows = 0;
            while (q.next()) {
                ++rows;
                for (int col = 0; col < 7; ++col) {
                    QVariant v = q.value(col);
                    benchmark::DoNotOptimize(v);
                }
            }
        }
        state.counters["rows"] = static_cast<double>(rows);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

} // namespace

BENCHMARK(BM_BareBoundFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorBlockFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorValueFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QodbcFetch)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!sharedDatabase().isValid()) {
        std::fprintf(stderr, "cannot seed the benchmark database: %s\n", qPrintable(sharedDatabase().errorText()));
        return 1;
    }
    // One read first, so that the first benchmark does not pay for a cold
    // page cache.
    if (auto sqlca = connectSqlca()) {
        vr::Cursor c = sqlca->open(QString::fromUtf8(velmora::bench::salesSelect()), {}, salesTypes());
        while (c.fetchBlock()) {
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
