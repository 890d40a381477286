// SPDX-License-Identifier: MIT
// The data store on 200 000 sales rows: retrieve (with the memory it keeps
// per row) on SQLite and on PostgreSQL, each beside the bare ODBC fetch of
// the same rows through the same driver, and a retrieve of 50 000 products;
// on SQLite also a two-condition filter beside SQLite evaluating the same
// WHERE, and the write of 1 000 changed rows beside the same change through
// the bare ODBC API. Qt's QODBC fetch of the same
// rows is in bench_db.
#include "common/StoreBench.h"
#include "SalesBenchDatabase.h"

#include "runtime/db/Transaction.h"
#include "runtime/dataview/store/DataStore.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>

using velmora::bench::Backend;

namespace {

constexpr int kRows = 200000;
constexpr int kProducts = 50000;

// The filter both sides evaluate: a text equality and a number comparison.
const char *kFilter = "销售人员 = 'S7' and 数量 > 5";

velmora::bench::SalesBenchDatabase *database(Backend backend)
{
    return velmora::bench::BenchDatabases::instance(kRows).get(backend);
}

std::unique_ptr<vr::Transaction> connectSqlca(Backend backend = Backend::SQLite)
{
    velmora::bench::SalesBenchDatabase *db = database(backend);
    if (!db)
        return nullptr;
    return velmora::bench::connectTransaction(db->database().connectParm());
}

// The back end's connection, or null with the benchmark skipped and why.
std::unique_ptr<vr::Transaction> connectOrSkip(benchmark::State &state, Backend backend)
{
    auto t = connectSqlca(backend);
    if (!t)
        state.SkipWithError(qPrintable(QStringLiteral("no database: ")
                                       + velmora::bench::BenchDatabases::instance(kRows).reason(backend)));
    return t;
}

// A store of `definition` retrieved over the 200 000 rows; null (and the
// benchmark skipped) when that fails.
std::unique_ptr<vr::DataStore> retrievedStore(benchmark::State &state, vr::Transaction *sqlca, const char *definition)
{
    if (!sqlca) {
        state.SkipWithError("no database");
        return nullptr;
    }
    auto ds = std::make_unique<vr::DataStore>(QString::fromUtf8(definition));
    ds->setTransObject(sqlca);
    if (ds->retrieve() != kRows) {
        state.SkipWithError("retrieve failed");
        return nullptr;
    }
    return ds;
}

std::size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// The retrieve of `definition`; `products` rows in 库存信息 meanwhile.
void retrieve(benchmark::State &state, Backend backend, const char *definition, int products)
{
    auto sqlca = connectOrSkip(state, backend);
    if (!sqlca)
        return;
    if (!database(backend)->setProducts(products)) {
        state.SkipWithError("cannot seed the products");
        return;
    }
    vr::DataStore ds(QString::fromUtf8(definition));
    ds.setTransObject(sqlca.get());
    long rows = 0;
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ds.reset();
        const std::size_t before = heapInUse();
        state.ResumeTiming();
        rows = ds.retrieve();
        state.PauseTiming();
        bytesPerRow = rows > 0 ? static_cast<double>(heapInUse() - before) / static_cast<double>(rows) : 0;
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["heap_bytes_per_row"] = bytesPerRow;
    state.counters["store_bytes_per_row"] =
        rows > 0 ? static_cast<double>(ds.memoryUsage()) / static_cast<double>(rows) : 0;
    database(backend)->setProducts(0);
}

void BM_DataStoreRetrieve(benchmark::State &state, Backend backend)
{
    retrieve(state, backend, "dw_sale_list", 0);
}

void BM_DataStoreRetrieveProducts(benchmark::State &state, Backend backend)
{
    retrieve(state, backend, "dw_product_list", kProducts);
}

// The floor: the same select through the bare ODBC API and the same driver.
void BM_BareBoundFetch(benchmark::State &state, Backend backend)
{
    if (!connectOrSkip(state, backend))
        return;
    velmora::bench::BareFetch fetch(vr::Transaction::connectStringOf(database(backend)->database().connectParm()));
    std::int64_t rows = 0;
    for (auto _ : state)
        rows = fetch.run();
    benchmark::DoNotOptimize(fetch.checksum());
    state.counters["rows"] = static_cast<double>(rows);
}

// The floor under the retrieve, in this process: the same select through the
// database layer's cursor, fetched block by block without reading a cell.
void BM_CursorFetchOnly(benchmark::State &state, Backend backend)
{
    auto sqlca = connectOrSkip(state, backend);
    if (!sqlca)
        return;
    const QList<vr::ColumnSpec> types{vr::ColumnSpec::longInt(), vr::ColumnSpec::text(), vr::ColumnSpec::text(),
                                      vr::ColumnSpec::decimal(2), vr::ColumnSpec::decimal(2), vr::ColumnSpec::date(),
                                      vr::ColumnSpec::text()};
    std::int64_t rows = 0;
    for (auto _ : state) {
        vr::Cursor c = sqlca->open(QString::fromUtf8(velmora::bench::salesSelect()), {}, types);
        rows = 0;
        while (c.fetchBlock())
            rows += c.rowsInBlock();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_DataStoreFilter(benchmark::State &state)
{
    auto sqlca = connectSqlca();
    auto store = retrievedStore(state, sqlca.get(), "dw_sale_list");
    if (!store)
        return;
    vr::DataStore &ds = *store;
    const QString filter = QString::fromUtf8(kFilter);
    long kept = 0;
    for (auto _ : state) {
        ds.setFilter(filter);
        ds.filter();
        kept = ds.rowCount();
    }
    state.counters["kept"] = static_cast<double>(kept);
}

// SQLite scanning the same table with the same condition.
void BM_SqliteWhere(benchmark::State &state)
{
    if (!database(Backend::SQLite)) {
        state.SkipWithError("no database");
        return;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database(Backend::SQLite)->database().databasePath().toUtf8().constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("sqlite open failed");
        return;
    }
    const QByteArray sql = QByteArray("SELECT count(*) FROM 销售信息 WHERE ") + QByteArray(kFilter).replace("and", "AND");
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    std::int64_t kept = 0;
    for (auto _ : state) {
        sqlite3_reset(stmt);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            kept = sqlite3_column_int64(stmt, 0);
    }
    state.counters["kept"] = static_cast<double>(kept);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The summary total hj = sum(compute_2 for all), compute_2 = 单价 * 数量, over
// every shown row, as the list's summary band reads it.
void BM_DataStoreTotal(benchmark::State &state)
{
    auto sqlca = connectSqlca();
    auto store = retrievedStore(state, sqlca.get(), "dw_sale_list");
    if (!store)
        return;
    vr::DataStore &ds = *store;
    for (auto _ : state) {
        ds.setItem(1, "单价", vr::Value(1)); // a change, so that nothing cached is reused
        benchmark::DoNotOptimize(ds.getItemDecimal(1, "hj"));
    }
}

// 1 000 changed rows written by update() and committed; the statements it
// sent for them, the COMMIT included, as the counter "statements".
void BM_DataStoreUpdate1000(benchmark::State &state)
{
    auto sqlca = connectSqlca();
    auto store = retrievedStore(state, sqlca.get(), "dw_sale_manage");
    if (!store)
        return;
    vr::DataStore &ds = *store;
    std::int64_t statements = 0;
    sqlca->setStatementHook([&](const QString &) {
        ++statements;
        return true;
    });
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (long r = 1; r <= 1000; ++r)
            ds.setItem(r * 150, "备注", vr::Value(QStringLiteral("改%1").arg(round)));
        if (ds.update() != 1 || sqlca->commit() != 0) {
            state.SkipWithError("update failed");
            return;
        }
    }
    sqlca->setStatementHook({});
    state.counters["rows"] = 1000;
    state.counters["statements"] = round > 0 ? static_cast<double>(statements) / round : 0;
}

// The floor under the store's write, in the same run: the same change of
// 1 000 rows (备注 of every 150th sale) through the bare ODBC API and the
// same driver, one prepared UPDATE by key executed for each row, then one
// COMMIT. The store's own statements also check each row's values as it
// read them, which this one does not.
void BM_BareOdbcUpdate1000(benchmark::State &state)
{
    if (!database(Backend::SQLite)) {
        state.SkipWithError("no database");
        return;
    }
    QByteArray connect =
        vr::Transaction::connectStringOf(database(Backend::SQLite)->database().connectParm()).toUtf8();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const bool connected = SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(connect.data()),
                                                          SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    QByteArray sql = QByteArrayLiteral("UPDATE 销售信息 SET 备注 = ? WHERE 编号 = ?");
    char remark[64] = {};
    SQLLEN remarkLength = 0;
    SQLBIGINT key = 0;
    const bool ready = connected
        && SQL_SUCCEEDED(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))
        && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))
        && SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS))
        && SQL_SUCCEEDED(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 50, 0, remark,
                                          sizeof remark, &remarkLength))
        && SQL_SUCCEEDED(SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &key, 0, nullptr));
    int round = 0;
    for (auto _ : state) {
        if (!ready) {
            state.SkipWithError("cannot prepare the update");
            break;
        }
        ++round;
        const QByteArray text = QStringLiteral("裸%1").arg(round).toUtf8();
        std::memcpy(remark, text.constData(), static_cast<std::size_t>(text.size()));
        remarkLength = text.size();
        bool ok = true;
        for (int r = 1; r <= 1000 && ok; ++r) {
            key = r * 150;
            ok = SQL_SUCCEEDED(SQLExecute(stmt));
        }
        if (!ok || !SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT))) {
            state.SkipWithError("update failed");
            break;
        }
    }
    if (stmt != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (connected)
        SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    state.counters["rows"] = 1000;
    state.counters["statements"] = 1001;
}

} // namespace

BENCHMARK_CAPTURE(BM_BareBoundFetch, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_CursorFetchOnly, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_DataStoreRetrieve, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_DataStoreRetrieveProducts, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_BareBoundFetch, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_CursorFetchOnly, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_DataStoreRetrieve, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_DataStoreRetrieveProducts, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DataStoreFilter)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SqliteWhere)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DataStoreTotal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataStoreUpdate1000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareOdbcUpdate1000)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    velmora::bench::BenchDatabases &dbs = velmora::bench::BenchDatabases::instance(kRows);
    if (!dbs.get(Backend::PostgreSQL))
        std::fprintf(stderr, "PostgreSQL skipped: %s\n", qPrintable(dbs.reason(Backend::PostgreSQL)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
