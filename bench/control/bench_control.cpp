// SPDX-License-Identifier: MIT
// The data view control on a product grid (dw_product_list) of 50 000 rows:
// opening it (definition, retrieve and the first paint) beside the store's
// retrieve alone, a filter with its repaint beside the store's filter alone,
// and a scroll to the middle with its repaint beside a repaint in place.
// Run with QT_QPA_PLATFORM=offscreen; the ratios are what counts.
#include "common/StoreBench.h"
#include "common/WindowBenchMain.h"
#include "support/TestDatabase.h"

#include "runtime/dataview/control/DataView.h"
#include "runtime/dataview/store/DataStore.h"
#include "runtime/db/Transaction.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 50000;
constexpr const char *kDefinition = "dw_product_list";
// Keeps about a third of the rows: a number comparison and a text pattern.
constexpr const char *kFilter = "商品数量 > 20 and 商品名称 like '商品1%'";
const QSize kViewSize(900, 600);

// A temporary database with `rows` products (names, codes, quantities and
// two-place prices; every seventh remark null) and the data source on it.
class ProductBenchDatabase {
public:
    explicit ProductBenchDatabase(int rows)
    {
        if (!m_db.isValid())
            return;
        m_seeded = m_db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价, 备注) "
            "SELECT '商品' || i, 'P' || printf('%06d', i), (i % 60) + 0.25, ((i * 37) % 10000) / 100.0 + 1, "
            "CASE WHEN i % 7 = 0 THEN NULL ELSE '备注' || (i % 97) END FROM n").arg(rows));
    }
    bool isValid() const { return m_db.isValid() && m_seeded; }

private:
    velmora::test::TestDatabase m_db;
    bool m_seeded = false;
};

ProductBenchDatabase &sharedDatabase()
{
    static ProductBenchDatabase db(kRows);
    return db;
}

std::unique_ptr<vr::Transaction> connectSqlca(benchmark::State &state)
{
    if (!sharedDatabase().isValid()) {
        state.SkipWithError("no database");
        return nullptr;
    }
    return velmora::bench::connectTransaction(QStringLiteral("ConnectString='DSN=Appdata'"), &state);
}

// What the user sees after a change: the pending events handled, then the
// whole control painted into an image.
void paintInto(vr::DataView &dw, QImage &image)
{
    QCoreApplication::processEvents();
    QPainter p(&image);
    dw.render(&p);
}

// Sets a control up as a window shows the grid, and retrieves: the rows.
long openGrid(vr::DataView &dw, vr::Transaction *sqlca)
{
    dw.setDataObject(QString::fromUtf8(kDefinition));
    dw.setVScrollBar(true);
    dw.setHScrollBar(true);
    dw.resize(kViewSize);
    dw.show();
    dw.setTransObject(sqlca);
    return dw.retrieve();
}

// A grid shown with every row and painted once; isValid() false (and the
// benchmark skipped) when that fails.
struct ShownGrid {
    explicit ShownGrid(benchmark::State &state) : sqlca(connectSqlca(state))
    {
        if (!sqlca)
            return;
        if (openGrid(dw, sqlca.get()) != kRows) {
            state.SkipWithError("retrieve failed");
            return;
        }
        paint();
        valid = true;
    }
    void paint() { paintInto(dw, image); }
    bool isValid() const { return valid; }

    std::unique_ptr<vr::Transaction> sqlca;
    vr::DataView dw;
    QImage image{kViewSize, QImage::Format_ARGB32_Premultiplied};
    bool valid = false;
};

// The floor: the store's retrieve of the same rows, nothing on the screen.
void BM_StoreRetrieve(benchmark::State &state)
{
    auto sqlca = connectSqlca(state);
    if (!sqlca)
        return;
    vr::DataStore ds(QString::fromUtf8(kDefinition));
    ds.setTransObject(sqlca.get());
    velmora::bench::timeRetrieves(state, ds);
}

// Opening the grid as a window does: a new control, its definition, the
// retrieve and the first paint.
void BM_GridOpen(benchmark::State &state)
{
    auto sqlca = connectSqlca(state);
    if (!sqlca)
        return;
    QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
    long rows = 0;
    for (auto _ : state) {
        vr::DataView dw;
        rows = openGrid(dw, sqlca.get());
        paintInto(dw, image);
        state.PauseTiming();
        dw.hide();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The store's filter alone, on the same rows.
void BM_StoreFilter(benchmark::State &state)
{
    auto sqlca = connectSqlca(state);
    if (!sqlca)
        return;
    vr::DataStore ds(QString::fromUtf8(kDefinition));
    ds.setTransObject(sqlca.get());
    if (ds.retrieve() != kRows) {
        state.SkipWithError("retrieve failed");
        return;
    }
    long kept = 0;
    for (auto _ : state) {
        ds.setFilter(QString::fromUtf8(kFilter));
        ds.filter();
        kept = ds.rowCount();
        state.PauseTiming();
        ds.setFilter(QString());
        ds.filter();
        state.ResumeTiming();
    }
    state.counters["kept"] = static_cast<double>(kept);
}

// A filter set and applied on the shown grid, then its repaint.
void BM_GridFilterRepaint(benchmark::State &state)
{
    ShownGrid grid(state);
    if (!grid.isValid())
        return;
    long kept = 0;
    for (auto _ : state) {
        grid.dw.setFilter(QString::fromUtf8(kFilter));
        grid.dw.filter();
        grid.paint();
        kept = grid.dw.rowCount();
        state.PauseTiming();
        grid.dw.setFilter(QString());
        grid.dw.filter();
        grid.paint();
        state.ResumeTiming();
    }
    state.counters["kept"] = static_cast<double>(kept);
}

// A repaint with nothing changed: what every screenful costs.
void BM_GridRepaint(benchmark::State &state)
{
    ShownGrid grid(state);
    if (!grid.isValid())
        return;
    for (auto _ : state)
        grid.paint();
    state.counters["shown_rows"] = static_cast<double>(grid.dw.visibleRowCount());
}

// The current row moved to the middle and brought into view, then the
// repaint; back at the top between rounds, untimed.
void BM_GridScrollToMiddleRepaint(benchmark::State &state)
{
    ShownGrid grid(state);
    if (!grid.isValid())
        return;
    long first = 0;
    for (auto _ : state) {
        grid.dw.scrollToRow(kRows / 2);
        grid.paint();
        first = grid.dw.firstVisibleRow();
        state.PauseTiming();
        grid.dw.scrollToRow(1);
        grid.paint();
        state.ResumeTiming();
    }
    state.counters["first_shown"] = static_cast<double>(first);
}

} // namespace

BENCHMARK(BM_StoreRetrieve)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GridOpen)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StoreFilter)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GridFilterRepaint)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GridRepaint)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_GridScrollToMiddleRepaint)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char **argv)
{
    return velmora::bench::runWindowBenchmarks(argc, argv);
}
