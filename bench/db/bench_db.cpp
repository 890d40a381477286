// SPDX-License-Identifier: MIT
// The database layer on SQLite and on PostgreSQL, side by side in one run:
// connect; a full fetch of 200 000 sales rows × 7 columns through the bare
// ODBC bound-column fetch in 500-row blocks, the layer's cursor (block
// access and Values) and Qt's QODBC driver on the same data source; an
// INSERT, an UPDATE and a COMMIT, the round trips of a sale's save. Compare
// ratios within one back end:
//   bench_db --benchmark_min_time=2 --benchmark_repetitions=3
#include "common/StoreBench.h"
#include "SalesBenchDatabase.h"

#include "runtime/db/Transaction.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using velmora::bench::Backend;

namespace {

constexpr int kRows = 200000;

// The back end's database, or null with the benchmark skipped and why.
velmora::bench::SalesBenchDatabase *database(benchmark::State &state, Backend backend)
{
    velmora::bench::BenchDatabases &dbs = velmora::bench::BenchDatabases::instance(kRows);
    velmora::bench::SalesBenchDatabase *db = dbs.get(backend);
    if (!db)
        state.SkipWithError(qPrintable(QStringLiteral("no database: ") + dbs.reason(backend)));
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

void BM_BareBoundFetch(benchmark::State &state, Backend backend)
{
    velmora::bench::SalesBenchDatabase *db = database(state, backend);
    if (!db)
        return;
    velmora::bench::BareFetch fetch(vr::Transaction::connectStringOf(db->database().connectParm()));
    if (!fetch.isConnected()) {
        state.SkipWithError("connect failed");
        return;
    }
    std::int64_t rows = 0;
    for (auto _ : state)
        rows = fetch.run();
    benchmark::DoNotOptimize(fetch.checksum());
    state.counters["rows"] = static_cast<double>(rows);
}

std::unique_ptr<vr::Transaction> connectSqlca(velmora::bench::SalesBenchDatabase &db)
{
    return velmora::bench::connectTransaction(db.database().connectParm());
}

// A connection made and ended, as the program's start makes it.
void BM_Connect(benchmark::State &state, Backend backend)
{
    velmora::bench::SalesBenchDatabase *db = database(state, backend);
    if (!db)
        return;
    for (auto _ : state) {
        vr::Transaction t;
        t.dbParm = db->database().connectParm();
        if (t.connect() != 0) {
            state.SkipWithError("connect failed");
            return;
        }
        t.disconnect();
    }
}

// The round trips of a sale's save without the program's save path: an
// INSERT of a sale row and an UPDATE of one product's stock, sent straight
// through the transaction, and one COMMIT. The sale window's own save (its
// statements, the stock rule, the editor's checks) is timed in bench_trade.
void BM_InsertUpdateCommit(benchmark::State &state, Backend backend)
{
    velmora::bench::SalesBenchDatabase *db = database(state, backend);
    if (!db)
        return;
    auto sqlca = connectSqlca(*db);
    if (!sqlca || !db->database().exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) "
                                                      "VALUES ('可乐', 'PSALE', 1000000)"))) {
        state.SkipWithError("no product to sell");
        return;
    }
    const QString sale = QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) VALUES (?, ?, ?, ?, ?, ?)");
    const QString stock = QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 - ? WHERE 商品编码 = ?");
    const vr::Decimal quantity(150, 2);
    for (auto _ : state) {
        if (sqlca->execute(sale, {QStringLiteral("S1"), QStringLiteral("PSALE"), vr::Decimal(350, 2), quantity,
                                  QDate(2011, 3, 5), QStringLiteral("bench sale")}) != 0
            || sqlca->execute(stock, {quantity, QStringLiteral("PSALE")}) != 0 || sqlca->commit() != 0) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // The table as the other benchmarks expect it.
    db->database().exec(QStringLiteral("DELETE FROM 销售信息 WHERE 备注 = 'bench sale'; DELETE FROM 库存信息"));
}

// What a data store's retrieve does: every cell read into its own type,
// without a Value per cell.
void BM_CursorBlockFetch(benchmark::State &state, Backend backend)
{
    velmora::bench::SalesBenchDatabase *db = database(state, backend);
    if (!db)
        return;
    auto sqlca = connectSqlca(*db);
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
void BM_CursorValueFetch(benchmark::State &state, Backend backend)
{
    velmora::bench::SalesBenchDatabase *db = database(state, backend);
    if (!db)
        return;
    auto sqlca = connectSqlca(*db);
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

void BM_QodbcFetch(benchmark::State &state, Backend backend)
{
    velmora::bench::SalesBenchDatabase *sales = database(state, backend);
    if (!sales)
        return;
    {
        // QODBC prepends "DSN=" itself to a plain name, so it gets the name only.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench"));
        db.setDatabaseName(sales->database().dataSource());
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

BENCHMARK_CAPTURE(BM_Connect, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Connect, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareBoundFetch, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareBoundFetch, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CursorBlockFetch, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CursorBlockFetch, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CursorValueFetch, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CursorValueFetch, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QodbcFetch, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QodbcFetch, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsertUpdateCommit, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsertUpdateCommit, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    velmora::bench::BenchDatabases &dbs = velmora::bench::BenchDatabases::instance(kRows);
    if (!dbs.get(Backend::SQLite)) {
        std::fprintf(stderr, "cannot seed the benchmark database: %s\n", qPrintable(dbs.reason(Backend::SQLite)));
        return 1;
    }
    if (!dbs.get(Backend::PostgreSQL))
        std::fprintf(stderr, "PostgreSQL skipped: %s\n", qPrintable(dbs.reason(Backend::PostgreSQL)));
    // One read of each first, so that the first benchmark does not pay for
    // a cold page cache.
    for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        if (velmora::bench::SalesBenchDatabase *db = dbs.get(backend)) {
            if (auto sqlca = connectSqlca(*db)) {
                vr::Cursor c = sqlca->open(QString::fromUtf8(velmora::bench::salesSelect()), {}, salesTypes());
                while (c.fetchBlock()) {
                }
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
