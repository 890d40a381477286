// SPDX-License-Identifier: MIT
// The report windows on a large database: 50 000 products, and 200 000 sales
// and 200 000 purchases of 200 of them over the years 2010 and 2011, entered
// day by day as a shop enters them (so a year's rows lie together).
//
//   BM_ProfitBareRetrieves     the stores of dw_purchase_list and dw_sale_list
//                              retrieved, nothing on the screen: the floor
//   BM_ProfitCount             统计 of w_profit_count over the year 2010 and
//                              the sheet's repaint (goal: at most 1.5x the floor)
//   BM_GraphBareRetrieve       the store of dw_profit_count retrieved for 2010
//   BM_GraphCount              统计 of w_profit_count_graph for 2010 and the
//                              repaint (goal: under 300 ms)
//   BM_StockBareRetrieve       the store of dw_stock_list retrieved
//   BM_StockOpen               w_stock opened as a sheet and painted
//                              (goal: at most 1.3x its store's retrieve)
//   BM_StockQueryRepaint       a query of the stock list and the repaint
//                              (goal: under 20 ms)
//
// Run with QT_QPA_PLATFORM=offscreen; the ratios are what counts.
#include "common/StoreBench.h"
#include "common/WindowBenchMain.h"
#include "globals/globals.h"
#include "reports/w_profit_count.h"
#include "reports/w_profit_count_graph.h"
#include "reports/w_stock.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/dataview/store/DataStore.h"
#include "runtime/db/Transaction.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/SingleLineEdit.h"
#include "support/TestDatabase.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSales = 200000;
constexpr int kPurchases = 200000;
constexpr int kProducts = 50000;

// One database for every benchmark, seeded once.
class ReportsBenchDatabase {
public:
    ReportsBenchDatabase()
    {
        if (!m_db.isValid())
            return;
        m_seeded = m_db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价, 备注) "
            "SELECT '商品' || i, 'P' || printf('%06d', i), (i % 60) + 0.25, ((i * 37) % 10000) / 100.0 + 1, "
            "CASE WHEN i % 7 = 0 THEN NULL ELSE '备注' || (i % 97) END FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
            "INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) SELECT '员工' || i, 'S' || i, 'x', '销售员' FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2 - 1) "
            "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) "
            "SELECT 'S' || (1 + i % 30), 'P' || printf('%06d', 1 + (i * 7919) % 200 * 250), "
            "((i * 37) % 10000) / 100.0 + 1, (i % 12) + 0.5, date('2010-01-01', '+' || (i * 730 / %2) || ' days'), "
            "CASE WHEN i % 10 = 0 THEN NULL ELSE '销售备注' || (i % 97) END FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %3 - 1) "
            "INSERT INTO 进货信息 (商品名称, 数量, 时间, 备注, 花销) "
            "SELECT 'P' || printf('%06d', 1 + (i * 7) % 200 * 250), (i % 20) + 1, "
            "date('2010-01-01', '+' || (i * 730 / %3) || ' days'), "
            "CASE WHEN i % 10 = 0 THEN NULL ELSE '进货备注' || (i % 97) END, ((i * 53) % 100000) / 100.0 FROM n;")
                           .arg(kProducts)
                           .arg(kSales)
                           .arg(kPurchases));
    }
    bool isValid() const { return m_db.isValid() && m_seeded; }

private:
    velmora::test::TestDatabase m_db;
    bool m_seeded = false;
};

ReportsBenchDatabase &sharedDatabase()
{
    static ReportsBenchDatabase db;
    return db;
}

// `sqlca` connected to the shared database for the life of a benchmark.
class Connected {
public:
    explicit Connected(benchmark::State &state)
    {
        if (!sharedDatabase().isValid()) {
            state.SkipWithError("no database");
            return;
        }
        m_t = velmora::bench::connectTransaction(QStringLiteral("ConnectString='DSN=Appdata'"), &state);
        sqlca = m_t.get();
    }
    ~Connected() { sqlca = nullptr; }
    bool isValid() const { return m_t != nullptr; }
    vr::Transaction *transaction() const { return m_t.get(); }

private:
    std::unique_ptr<vr::Transaction> m_t;
};

// A frame to open the sheets in, with a sheet of type W open in it.
template <class W>
class OpenSheet {
public:
    OpenSheet()
    {
        m_frame = new vr::FrameWindow;
        m_frame->setDesignSize(4000, 3200);
        vr::open(m_frame);
        sheet = static_cast<W *>(m_frame->openSheet(new W));
        QCoreApplication::processEvents();
    }
    ~OpenSheet()
    {
        if (m_frame)
            m_frame->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    vr::FrameWindow *frame() const { return m_frame; }

    // What the user sees after a change: the pending events handled, then
    // the sheet painted.
    void paint()
    {
        QCoreApplication::processEvents();
        QWidget *host = vr::sheetOf(sheet);
        if (m_image.size() != host->size())
            m_image = QImage(host->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&m_image);
        host->render(&p);
    }

    W *sheet = nullptr;

private:
    QPointer<vr::FrameWindow> m_frame;
    QImage m_image;
};

void BM_ProfitBareRetrieves(benchmark::State &state)
{
    Connected c(state);
    if (!c.isValid())
        return;
    vr::DataStore purchases(QStringLiteral("dw_purchase_list"));
    vr::DataStore sales(QStringLiteral("dw_sale_list"));
    purchases.setTransObject(c.transaction());
    sales.setTransObject(c.transaction());
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        purchases.reset();
        sales.reset();
        state.ResumeTiming();
        rows = purchases.retrieve() + sales.retrieve();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ProfitCount(benchmark::State &state)
{
    Connected c(state);
    if (!c.isValid())
        return;
    OpenSheet<w_profit_count> open;
    w_profit_count *w = open.sheet;
    w->em_1->setText(QStringLiteral("2010-01-01"));
    w->em_2->setText(QStringLiteral("2010-12-31"));
    for (auto _ : state) {
        w->cb_1->triggerEvent(QStringLiteral("clicked"));
        open.paint();
    }
    state.counters["purchases"] = static_cast<double>(w->dw_1->rowCount());
    state.counters["sales"] = static_cast<double>(w->dw_2->rowCount());
}

void BM_GraphBareRetrieve(benchmark::State &state)
{
    Connected c(state);
    if (!c.isValid())
        return;
    vr::DataStore ds(QStringLiteral("dw_profit_count"));
    ds.setTransObject(c.transaction());
    long rows = 0;
    for (auto _ : state)
        rows = ds.retrieve(QDate(2010, 1, 1), QDate(2010, 12, 31));
    state.counters["months"] = static_cast<double>(rows);
}

void BM_GraphCount(benchmark::State &state)
{
    Connected c(state);
    if (!c.isValid())
        return;
    OpenSheet<w_profit_count_graph> open;
    w_profit_count_graph *w = open.sheet;
    w->ddlb_1->selectItem(QStringLiteral("2010"));
    for (auto _ : state) {
        w->cb_1->triggerEvent(QStringLiteral("clicked"));
        open.paint();
    }
    state.counters["months"] = static_cast<double>(w->dw_1->rowCount());
}

void BM_StockBareRetrieve(benchmark::State &state)
{
    Connected c(state);
    if (!c.isValid())
        return;
    vr::DataStore ds(QStringLiteral("dw_stock_list"));
    ds.setTransObject(c.transaction());
    velmora::bench::timeRetrieves(state, ds);
}

// Opening as the menu does: a new sheet, its controls and definition, the
// read of its rows, and the first paint.
void BM_StockOpen(benchmark::State &state)
{
    Connected c(state);
    if (!c.isValid())
        return;
    auto *frame = new vr::FrameWindow;
    frame->setDesignSize(4000, 3200);
    vr::open(frame);
    QCoreApplication::processEvents();
    QImage image;
    long rows = 0;
    for (auto _ : state) {
        auto *w = static_cast<w_stock *>(frame->openSheet(new w_stock));
        QCoreApplication::processEvents();
        QWidget *host = vr::sheetOf(w);
        if (image.size() != host->size())
            image = QImage(host->size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&image);
            host->render(&p);
        }
        state.PauseTiming();
        rows = w->dw_1->rowCount();
        w->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    frame->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two queries in turn, each with its repaint: one product by its code, and
// the products of one quantity (about 830 rows).
void BM_StockQueryRepaint(benchmark::State &state)
{
    Connected c(state);
    if (!c.isValid())
        return;
    OpenSheet<w_stock> open;
    w_stock *w = open.sheet;
    open.paint();
    bool byCode = false;
    long kept = 0;
    for (auto _ : state) {
        byCode = !byCode;
        w->ddlb_1->selectItem(byCode ? QStringLiteral("商品编码") : QStringLiteral("商品数量"));
        w->sle_1->setText(byCode ? QStringLiteral("P025000") : QStringLiteral("20.25"));
        w->cb_1->triggerEvent(QStringLiteral("clicked"));
        open.paint();
        kept += w->dw_1->rowCount();
    }
    state.counters["rows_per_query"] =
        state.iterations() ? static_cast<double>(kept) / static_cast<double>(state.iterations()) : 0;
}

} // namespace

BENCHMARK(BM_ProfitBareRetrieves)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ProfitCount)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_GraphBareRetrieve)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GraphCount)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StockBareRetrieve)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StockOpen)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StockQueryRepaint)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char **argv)
{
    return velmora::bench::runWindowBenchmarks(argc, argv);
}
