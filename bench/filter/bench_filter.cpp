// SPDX-License-Identifier: MIT
// The filter dialog over a sales list of 200 000 rows whose 备注 differs in
// every row (the value list's worst case): opening it (catalogue and first
// row), opening it on a filter of three conditions (their rows and value
// lists), choosing a column (its value list visits every row), entering the
// value cell (its drop-down made), opening the value cell's list, and 确定 with three conditions beside
// the store's own filter and SQLite evaluating the same WHERE.
// Run with QT_QPA_PLATFORM=offscreen (set when unset); the ratios count.
#include "common/WindowBenchMain.h"
#include "SalesBenchDatabase.h"

#include "filter/w_filter.h"
#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/db/Transaction.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/Events.h"
#include "runtime/ui/Message.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kRows = 200000;

// Three conditions as the dialog writes them, and the same WHERE for SQLite.
const char *kFilter = "(销售人员    = 'S7') And (String(时间,'yyyy-mm-dd')   >= '2011-01-01') And (数量    > 5)";
const char *kWhere = "销售人员 = 'S7' AND 时间 >= '2011-01-01' AND 数量 > 5";

// The sales of SalesBenchDatabase with a remark of its own in every row, and
// the 30 sellers and 200 products their codes name.
struct FilterBenchDatabase {
    velmora::bench::SalesBenchDatabase sales{velmora::test::Backend::SQLite, kRows};
    bool seeded = sales.isValid()
               && sales.database().exec(QStringLiteral(
                   "UPDATE 销售信息 SET 备注 = '备注' || 编号 || '号';"
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29) "
                   "INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) SELECT '员工' || i, 'S' || i, 'x', '销售员' FROM n;"
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
                   "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) "
                   "SELECT '商品' || i, 'P' || printf('%04d', i), 100, 2 FROM n;"));
    bool isValid() const { return seeded; }
};

FilterBenchDatabase &sharedDatabase()
{
    static FilterBenchDatabase db;
    return db;
}

// The caller: the sales list's view with every row, as the list holds it.
struct Caller {
    std::unique_ptr<vr::Transaction> transaction;
    std::unique_ptr<vr::DataView> view;
};

// Made once, dropped before the application object goes.
std::unique_ptr<Caller> shared;

Caller *caller(benchmark::State &state)
{
    if (!shared && sharedDatabase().isValid()) {
        auto c = std::make_unique<Caller>();
        c->transaction = std::make_unique<vr::Transaction>();
        c->transaction->dbParm = QStringLiteral("ConnectString='DSN=Appdata'");
        if (c->transaction->connect() == 0) {
            sqlca = c->transaction.get();
            c->view = std::make_unique<vr::DataView>();
            c->view->setDataObject(QStringLiteral("dw_sale_list"));
            c->view->setTransObject(sqlca);
            c->view->resize(900, 600);
            if (c->view->retrieve() == kRows)
                shared = std::move(c);
        }
    }
    if (!shared)
        state.SkipWithError("no database");
    else
        shared->view->setFilter(QString());
    return shared.get();
}

// Opens the dialog over the caller as the lists do (without waiting).
QPointer<w_filter> openDialog(vr::DataView *view)
{
    QPointer<w_filter> w(new w_filter);
    vr::openWithParm(w, vr::Parm(static_cast<QObject *>(view)));
    return w;
}

// The first row's column chosen, as the user picks it: its value list read.
void chooseColumn(const QPointer<w_filter> &w, const QString &name)
{
    w->dw_filter->setItem(1, "filter_colname", vr::Value(name));
    w->dw_filter->triggerItemChanged(1, QStringLiteral("filter_colname"), name);
}

void closeDialog(const QPointer<w_filter> &w)
{
    if (w && w->isOpen())
        w->cb_cancel->click();
    vr::processPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opening without a filter: the caller's filter removed, the catalogue, one
// blank row.
void BM_DialogOpen(benchmark::State &state)
{
    Caller *c = caller(state);
    if (!c)
        return;
    for (auto _ : state) {
        const QPointer<w_filter> w = openDialog(c->view.get());
        state.PauseTiming();
        closeDialog(w);
        state.ResumeTiming();
    }
}

// Opening on a filter: the caller's filter removed, the catalogue, the rows
// read back, each with its column's value list (and, as a row is filled,
// its value cell's drop-down filled by the control).
void BM_DialogOpenRestoring(benchmark::State &state, const char *filter)
{
    Caller *c = caller(state);
    if (!c)
        return;
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c->view->setFilter(QString::fromUtf8(filter));
        c->view->filter();
        state.ResumeTiming();
        const QPointer<w_filter> w = openDialog(c->view.get());
        state.PauseTiming();
        rows = w ? w->dw_filter->rowCount() : 0;
        closeDialog(w);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Choosing a column in the first row: its value list over every caller row.
void BM_DialogChooseColumn(benchmark::State &state, const char *column)
{
    Caller *c = caller(state);
    if (!c)
        return;
    const QPointer<w_filter> w = openDialog(c->view.get());
    const QString name = QString::fromUtf8(column);
    long values = 0;
    for (auto _ : state) {
        chooseColumn(w, name);
        values = w->idw_coldata->rowCount();
    }
    state.counters["values"] = static_cast<double>(values);
    closeDialog(w);
}

// Entering the value cell of a row whose column is chosen: its drop-down is
// filled with the value list (the data view control's work).
void BM_DialogEnterValueCell(benchmark::State &state, const char *column)
{
    Caller *c = caller(state);
    if (!c)
        return;
    const QPointer<w_filter> w = openDialog(c->view.get());
    chooseColumn(w, QString::fromUtf8(column));
    for (auto _ : state) {
        w->dw_filter->setColumn(QStringLiteral("filter_coldata"));
        state.PauseTiming();
        w->dw_filter->setColumn(QStringLiteral("filter_eq"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["values"] = static_cast<double>(w->idw_coldata->rowCount());
    closeDialog(w);
}

// Opening the value cell's list, as a click on its arrow does, and the
// list painted: what a user sees of a value list of many entries.
void BM_DialogOpenValueList(benchmark::State &state, const char *column)
{
    Caller *c = caller(state);
    if (!c)
        return;
    const QPointer<w_filter> w = openDialog(c->view.get());
    chooseColumn(w, QString::fromUtf8(column));
    w->dw_filter->setColumn(QStringLiteral("filter_coldata"));
    auto *combo = qobject_cast<QComboBox *>(w->dw_filter->editor());
    if (!combo) {
        state.SkipWithError("no drop-down editor");
        closeDialog(w);
        return;
    }
    QImage image(combo->view()->size().expandedTo(QSize(400, 300)), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        combo->showPopup();
        QCoreApplication::processEvents();
        QPainter p(&image);
        combo->view()->render(&p);
        state.PauseTiming();
        p.end();
        combo->hidePopup();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["values"] = static_cast<double>(combo->count());
    closeDialog(w);
}

// 确定 on three conditions read back: the filter text built, checked and
// applied to the caller's 200 000 rows, the caller redrawn, the dialog closed.
void BM_DialogOkThreeConditions(benchmark::State &state)
{
    Caller *c = caller(state);
    if (!c)
        return;
    long kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c->view->setFilter(QString::fromUtf8(kFilter));
        c->view->filter();
        const QPointer<w_filter> w = openDialog(c->view.get());
        state.ResumeTiming();
        w->cb_ok->click();
        state.PauseTiming();
        kept = c->view->rowCount();
        closeDialog(w);
        state.ResumeTiming();
    }
    state.counters["kept"] = static_cast<double>(kept);
}

// The store alone applying the same filter text.
void BM_StoreFilterThreeConditions(benchmark::State &state)
{
    Caller *c = caller(state);
    if (!c)
        return;
    vr::DataStore *ds = c->view->store();
    long kept = 0;
    for (auto _ : state) {
        ds->setFilter(QString::fromUtf8(kFilter));
        ds->filter();
        kept = ds->rowCount();
        state.PauseTiming();
        ds->setFilter(QString());
        ds->filter();
        state.ResumeTiming();
    }
    state.counters["kept"] = static_cast<double>(kept);
}

// SQLite scanning the table with the same three conditions.
void BM_SqliteWhereThreeConditions(benchmark::State &state)
{
    if (!sharedDatabase().isValid()) {
        state.SkipWithError("no database");
        return;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(sharedDatabase().sales.database().databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        state.SkipWithError("sqlite open failed");
        return;
    }
    const QByteArray sql = QByteArray("SELECT count(*) FROM 销售信息 WHERE ") + kWhere;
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

} // namespace

BENCHMARK(BM_DialogOpen)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogOpenRestoring, three_conditions, kFilter)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogOpenRestoring, 备注, "(备注    = '备注7号')")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DialogChooseColumn, 销售人员, "销售人员")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogChooseColumn, 时间, "时间")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogChooseColumn, 数量, "数量")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogChooseColumn, 编号, "编号")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogChooseColumn, 备注, "备注")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogEnterValueCell, 商品名称, "商品名称")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogEnterValueCell, 备注, "备注")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DialogOpenValueList, 商品名称, "商品名称")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK_CAPTURE(BM_DialogOpenValueList, 备注, "备注")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DialogOkThreeConditions)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_StoreFilterThreeConditions)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_SqliteWhereThreeConditions)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char **argv)
{
    return velmora::bench::runWindowBenchmarks(argc, argv, {}, [] {
        shared.reset();
        sqlca = nullptr;
    });
}
