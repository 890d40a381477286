// SPDX-License-Identifier: MIT
// The purchase and sale windows on 200 000 sales (bench/db/SalesBenchDatabase.h:
// 30 sellers, 200 products), with the products and the sellers the rows name,
// on SQLite and on PostgreSQL side by side (compare ratios within one back end).
//
//   BM_SaleListBareRetrieve  the store of dw_sale_list retrieved, nothing on
//                            the screen: the floor
//   BM_SaleListOpen          w_sale opened as a sheet, its rows read and the
//                            sheet painted (goal: at most 1.3x the floor)
//   BM_SaleSave              one sale saved in w_sale_manage: 销售, the row
//                            filled, 保存 answered Yes; counts the statements
//                            each save sends (goal: the INSERT with the read-back
//                            of its key, one relative UPDATE of the stock, the
//                            COMMIT), and the time per save
//
// Run with QT_QPA_PLATFORM=offscreen; the ratio is what counts.
#include "common/StoreBench.h"
#include "common/WindowBenchMain.h"
#include "SalesBenchDatabase.h"
#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/dataview/store/DataStore.h"
#include "runtime/db/Transaction.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/MessageBox.h"
#include "trade/w_sale.h"
#include "trade/w_sale_manage.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using velmora::bench::Backend;

constexpr int kSales = 200000;

// The sales of SalesBenchDatabase on `backend`, with the products ("P0000"
// to "P0199") and the sellers ("S0" to "S29") they name, seeded once; null
// with the benchmark skipped and why where it cannot be had.
velmora::bench::SalesBenchDatabase *database(benchmark::State &state, Backend backend)
{
    velmora::bench::BenchDatabases &dbs = velmora::bench::BenchDatabases::instance(kSales);
    velmora::bench::SalesBenchDatabase *db = dbs.get(backend);
    static bool seeded[2] = {false, false};
    bool &done = seeded[backend == Backend::SQLite ? 0 : 1];
    if (db && !done)
        done = db->database().exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) "
            "SELECT '商品' || i, 'P' || CASE WHEN i < 10 THEN '000' WHEN i < 100 THEN '00' ELSE '0' END || i, "
            "1000, (i % 50) + 0.5 FROM n"))
            && db->database().exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29) "
                "INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) SELECT '员工' || i, 'S' || i, 'x', '销售员' FROM n"));
    if (!db || !done) {
        state.SkipWithError(qPrintable(QStringLiteral("no database: ")
                                       + (db ? db->errorText() : dbs.reason(backend))));
        return nullptr;
    }
    return db;
}

// sqlca connected to the benchmark's database while it lives.
struct Seat {
    Seat(benchmark::State &state, Backend backend)
    {
        velmora::bench::SalesBenchDatabase *db = database(state, backend);
        if (!db)
            return;
        t = velmora::bench::connectTransaction(db->database().connectParm(), &state);
        sqlca = t.get();
    }
    ~Seat() { sqlca = nullptr; }
    std::unique_ptr<vr::Transaction> t;
};

// A frame for the sheets, closed with what it holds when it goes.
struct Frame {
    Frame()
    {
        frame = new vr::FrameWindow;
        frame->setDesignSize(4000, 3200);
        vr::open(frame);
        QCoreApplication::processEvents();
    }
    ~Frame()
    {
        frame->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    vr::FrameWindow *frame;
};

void paint(QWidget *w, QImage &image)
{
    if (image.size() != w->size())
        image = QImage(w->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    w->render(&p);
}

void BM_SaleListBareRetrieve(benchmark::State &state, Backend backend)
{
    Seat seat(state, backend);
    if (!seat.t)
        return;
    vr::DataStore ds(QStringLiteral("dw_sale_list"));
    ds.setTransObject(seat.t.get());
    velmora::bench::timeRetrieves(state, ds);
}

// Opening as the menu does: a new sheet, its controls and definitions, the
// read of its rows (and of the names its drop-downs show), the first paint.
void BM_SaleListOpen(benchmark::State &state, Backend backend)
{
    Seat seat(state, backend);
    if (!seat.t)
        return;
    Frame f;
    QImage image;
    long rows = 0;
    for (auto _ : state) {
        auto *w = static_cast<w_sale *>(f.frame->openSheet(new w_sale));
        QCoreApplication::processEvents();
        paint(vr::sheetOf(w), image);
        state.PauseTiming();
        rows = w->dw_1->rowCount();
        w->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SaleSave(benchmark::State &state, Backend backend)
{
    Seat seat(state, backend);
    if (!seat.t)
        return;
    Frame f;
    auto *w = static_cast<w_sale_manage *>(f.frame->openSheet(new w_sale_manage));
    QCoreApplication::processEvents();
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    qint64 statements = 0;
    seat.t->setStatementHook([&statements](const QString &) {
        ++statements;
        return true;
    });
    qint64 saves = 0;
    for (auto _ : state) {
        w->cb_1->triggerEvent(QStringLiteral("clicked"));
        const long row = w->dw_1->getRow();
        w->dw_1->setItem(row, QStringLiteral("销售人员"), QStringLiteral("S7"));
        w->dw_1->setItem(row, QStringLiteral("商品名称"), QStringLiteral("P0042"));
        w->dw_1->setItem(row, QStringLiteral("单价"), vr::Value(vr::Decimal(1250, 2)));
        w->dw_1->setItem(row, QStringLiteral("数量"), vr::Value(vr::Decimal(3, 0)));
        script.answer(1);
        w->cb_3->triggerEvent(QStringLiteral("clicked"));
        // What the event loop does between two saves of a user.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++saves;
    }
    seat.t->setStatementHook({});
    if (script.texts().isEmpty() || script.texts().last() != QStringLiteral("保存成功"))
        state.SkipWithError("a save failed");
    state.counters["statements_per_save"] = saves ? static_cast<double>(statements) / static_cast<double>(saves) : 0;
    state.counters["saves"] = static_cast<double>(saves);
}

} // namespace

BENCHMARK_CAPTURE(BM_SaleListBareRetrieve, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_SaleListOpen, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_SaleSave, sqlite, Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_SaleListBareRetrieve, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_SaleListOpen, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_SaleSave, postgresql, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv)
{
    return velmora::bench::runWindowBenchmarks(argc, argv);
}
