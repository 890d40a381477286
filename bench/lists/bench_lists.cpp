// SPDX-License-Identifier: MIT
// The list sheets through their real windows at 50 000 and 200 000 rows, on
// SQLite and on PostgreSQL (compare within one back end): the product list
// (w_produce), the stock query (w_stock), the staff list (w_employee), the
// purchase list (w_purchase) and the sales list (w_sale), each in a frame
// as the menu opens it. One benchmark per list, size and back end; each of
// its rounds times, one after the other,
//
//   bare      the list's select through the bare ODBC API (bound columns in
//             500-row arrays), the floor of every ratio
//   open      the sheet opened, its rows read, the sheet painted
//             (goal: at most 1.3x bare)
//   activate  the re-read when the sheet comes to the front again, painted
//             (goal: at most 1.2x bare)
//   refresh   刷新 and the repaint (goal: at most 1.2x bare)
//   showall   显示全部 and the repaint (goal: at most 1.2x bare)
//
// and reports the median over the rounds of each one's ratio to the bare
// fetch of its own round (a round's measures share the machine's load), and
// bare's median time. Memory is the
// heap in use (malloc's own count, not the resident size, which keeps what
// malloc does not hand back to the system): `mem_open` is the growth once
// the sheet is open and painted, `mem_reread` after its re-reads, each as a
// ratio to the rows' own data (texts in UTF-8, 8 bytes a number or date,
// nulls not counted; goal at most 2); `mem_closed_kb` is what is left once
// the sheet has closed (goal: nothing of the rows). `rss_open_mb` is the
// resident size's growth, for comparison with what a system monitor shows.
//
// The product list and the stock query read N products, the staff list N
// staff; the purchase and sales lists N purchases and N sales over the 200
// products and 30 sellers their drop-downs read.
// Run with QT_QPA_PLATFORM=offscreen (set when unset).
#include "common/WindowBenchMain.h"
#include "SalesBenchDatabase.h"

#include "forms/ListSheet.h"
#include "globals/globals.h"
#include "records/w_employee.h"
#include "records/w_produce.h"
#include "reports/w_stock.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/db/Transaction.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/Sheet.h"
#include "trade/w_purchase.h"
#include "trade/w_sale.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using velmora::bench::Backend;
using velmora::bench::BareColumn;

// What the database holds: the records' tables at N rows, or the trade
// tables at N rows over a small catalogue.
enum class Contents { None, Records, Trade };

struct ListCase {
    const char *name;
    Contents contents;
    const char *select; // the list's select, for the bare fetch
    std::vector<BareColumn> columns;
    std::function<vr::Window *()> make;
};

constexpr BareColumn kKey{true, 8, true};
constexpr BareColumn kText{false, 151, false};
constexpr BareColumn kHash{false, 385, false};
constexpr BareColumn kNumber{false, 48, true};
constexpr BareColumn kDate{false, 40, true};

const ListCase &listCase(int which)
{
    static const ListCase cases[] = {
        {"w_produce", Contents::Records, "SELECT 编号, 商品名称, 商品编码, 商品数量, 商品进货价, 备注 FROM 库存信息",
         {kKey, kText, kText, kNumber, kNumber, kText}, [] { return new w_produce; }},
        {"w_stock", Contents::Records,
         "SELECT 库存信息.编号, 库存信息.商品名称, 库存信息.商品编码, 库存信息.商品数量, 库存信息.商品进货价, "
         "库存信息.备注 FROM 库存信息",
         {kKey, kText, kText, kNumber, kNumber, kText}, [] { return new w_stock; }},
        {"w_employee", Contents::Records, "SELECT 编号, 姓名, 人员编号, 登陆密码, 权限, 联系方式, 备注 FROM 人员信息",
         {kKey, kText, kText, kHash, kText, kText, kText}, [] { return new w_employee; }},
        {"w_purchase", Contents::Trade, "SELECT 商品名称, 数量, 时间, 备注, 花销, 编号 FROM 进货信息",
         {kText, kNumber, kDate, kText, kNumber, kKey}, [] { return new w_purchase; }},
        {"w_sale", Contents::Trade, "SELECT 编号, 销售人员, 商品名称, 单价, 数量, 时间, 备注 FROM 销售信息",
         {kKey, kText, kText, kNumber, kNumber, kDate, kText}, [] { return new w_sale; }},
    };
    return cases[which];
}

// N staff: names, numbers, an argon2id hash text of its real length (97
// characters), three roles, a telephone number, every seventh remark null.
bool insertStaff(velmora::test::TestDatabase &db, int count)
{
    const QString values = db.isSqlite()
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "SELECT '员工' || i, 'S' || printf('%06d', i), "
                         "'$argon2id$v=19$m=65536,t=2,p=1$' || printf('%022d', i) || '$' || printf('%043d', i * 7919), "
                         "CASE i % 3 WHEN 0 THEN '管理员' WHEN 1 THEN '销售员' ELSE '进货员' END, "
                         "'138' || printf('%08d', i), CASE WHEN i % 7 = 0 THEN NULL ELSE '备注' || (i % 97) END FROM n")
        : QStringLiteral("SELECT '员工' || i, 'S' || lpad(i::text, 6, '0'), "
                         "'$argon2id$v=19$m=65536,t=2,p=1$' || lpad(i::text, 22, '0') || '$' "
                         "|| lpad((i::bigint * 7919)::text, 43, '0'), "
                         "CASE i % 3 WHEN 0 THEN '管理员' WHEN 1 THEN '销售员' ELSE '进货员' END, "
                         "'138' || lpad(i::text, 8, '0'), CASE WHEN i % 7 = 0 THEN NULL ELSE '备注' || (i % 97) END "
                         "FROM generate_series(1, %1) AS n(i)");
    return db.exec(QStringLiteral("INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限, 联系方式, 备注) ")
                   + values.arg(count));
}

// N purchases of the 200 products over 24 months, every tenth remark null.
bool insertPurchases(velmora::test::TestDatabase &db, int count)
{
    const QString values = db.isSqlite()
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "SELECT 'P' || printf('%04d', i % 200), (i % 12) + 0.5, "
                         "date('2010-01-01', '+' || (i % 730) || ' days'), "
                         "CASE WHEN i % 10 = 0 THEN NULL ELSE '进货备注' || (i % 97) END, "
                         "((i * 37) % 10000) / 100.0 + 1 FROM n")
        : QStringLiteral("SELECT 'P' || lpad((i % 200)::text, 4, '0'), (i % 12) + 0.5, date '2010-01-01' + (i % 730), "
                         "CASE WHEN i % 10 = 0 THEN NULL ELSE '进货备注' || (i % 97) END, "
                         "((i * 37) % 10000) / 100.0 + 1 FROM generate_series(1, %1) AS n(i)");
    return db.exec(QStringLiteral("INSERT INTO 进货信息 (商品名称, 数量, 时间, 备注, 花销) ") + values.arg(count));
}

// The trade tables' catalogue: products P0000 to P0199, sellers S0 to S29.
bool insertCatalogue(velmora::test::TestDatabase &db)
{
    return db.exec(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
               "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) "
               "SELECT '商品' || i, 'P' || CASE WHEN i < 10 THEN '000' WHEN i < 100 THEN '00' ELSE '0' END || i, "
               "1000, (i % 50) + 0.5 FROM n"))
        && db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29) "
            "INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) SELECT '员工' || i, 'S' || i, 'x', '销售员' FROM n"));
}

// The back end's database holding `contents` at `rows` rows, seeded anew
// when it holds something else; null with the benchmark skipped and why
// where it cannot be had.
velmora::bench::SalesBenchDatabase *database(benchmark::State &state, Backend backend, Contents contents, int rows)
{
    velmora::bench::BenchDatabases &dbs = velmora::bench::BenchDatabases::instance(0);
    velmora::bench::SalesBenchDatabase *bench = dbs.get(backend);
    if (!bench) {
        state.SkipWithError(qPrintable(QStringLiteral("no database: ") + dbs.reason(backend)));
        return nullptr;
    }
    static std::pair<Contents, int> held[2] = {{Contents::None, 0}, {Contents::None, 0}};
    auto &now = held[backend == Backend::SQLite ? 0 : 1];
    if (now != std::pair(contents, rows)) {
        velmora::test::TestDatabase &db = bench->database();
        const bool ok = db.exec(QStringLiteral("DELETE FROM 销售信息; DELETE FROM 进货信息; DELETE FROM 库存信息; "
                                               "DELETE FROM 人员信息"))
            && (contents == Contents::Records
                    ? velmora::bench::insertProducts(db, rows) && insertStaff(db, rows)
                    : insertCatalogue(db) && velmora::bench::insertSales(db, rows) && insertPurchases(db, rows))
            && db.exec(db.isSqlite() ? QStringLiteral("VACUUM") : QStringLiteral("VACUUM ANALYZE"));
        now = ok ? std::pair(contents, rows) : std::pair(Contents::None, 0);
        if (!ok) {
            state.SkipWithError(qPrintable(QStringLiteral("cannot seed: ") + db.sqlError()));
            return nullptr;
        }
    }
    return bench;
}

std::size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

std::size_t residentBytes()
{
    long pages = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        long size = 0;
        if (std::fscanf(f, "%ld %ld", &size, &pages) != 2)
            pages = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The events a user's action leaves, handled, and the sheet painted.
void settleAndPaint(vr::Window *w, QImage &image)
{
    QCoreApplication::processEvents();
    QWidget *sheet = vr::sheetOf(w);
    if (image.size() != sheet->size())
        image = QImage(sheet->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    sheet->render(&p);
}

double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_List(benchmark::State &state, int which, Backend backend)
{
    const ListCase &list = listCase(which);
    const int rows = static_cast<int>(state.range(0));
    velmora::bench::SalesBenchDatabase *db = database(state, backend, list.contents, rows);
    if (!db)
        return;
    velmora::bench::BareFetch bare(vr::Transaction::connectStringOf(db->database().connectParm()));
    vr::Transaction transaction;
    transaction.dbParm = db->database().connectParm();
    if (!bare.isConnected() || transaction.connect() != 0) {
        state.SkipWithError("connect failed");
        return;
    }
    sqlca = &transaction;
    auto *frame = new vr::FrameWindow;
    frame->setDesignSize(4000, 3200);
    vr::open(frame);
    QCoreApplication::processEvents();

    QImage image;
    std::vector<double> samples[5]; // bare in ms, then each ratio to it
    double memOpen = 0, memReread = 0, memClosed = 0, rssOpen = 0;
    long shown = 0;
    std::size_t ownBytes = 0;
    bool warm = false;
    const auto round = [&](bool record) {
        const double tBare = millisecondsOf([&] { bare.run(list.select, list.columns); });
        ownBytes = bare.ownBytes();
        const std::size_t heap0 = heapInUse();
        const std::size_t rss0 = residentBytes();
        vr::Window *w = nullptr;
        const double tOpen = millisecondsOf([&] {
            w = frame->openSheet(list.make());
            settleAndPaint(w, image);
        });
        const std::size_t heapOpen = heapInUse();
        const std::size_t rssOpenNow = residentBytes();
        auto *dw = w->findChild<vr::DataView *>(QStringLiteral("dw_1"));
        shown = dw ? dw->rowCount() : -1;
        auto *sheet = static_cast<forms::ListSheet *>(w);
        const double tActivate = millisecondsOf([&] {
            w->triggerEvent(QStringLiteral("activate"));
            settleAndPaint(w, image);
        });
        const double tRefresh = millisecondsOf([&] {
            sheet->cb_2->triggerEvent(QStringLiteral("clicked"));
            settleAndPaint(w, image);
        });
        const double tShowAll = millisecondsOf([&] {
            sheet->cb_4->triggerEvent(QStringLiteral("clicked"));
            settleAndPaint(w, image);
        });
        const std::size_t heapReread = heapInUse();
        w->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const std::size_t heapClosed = heapInUse();
        if (!record)
            return;
        samples[0].push_back(tBare);
        samples[1].push_back(tOpen / tBare);
        samples[2].push_back(tActivate / tBare);
        samples[3].push_back(tRefresh / tBare);
        samples[4].push_back(tShowAll / tBare);
        const double own = static_cast<double>(ownBytes);
        memOpen = std::max(memOpen, (static_cast<double>(heapOpen) - static_cast<double>(heap0)) / own);
        memReread = std::max(memReread, (static_cast<double>(heapReread) - static_cast<double>(heap0)) / own);
        memClosed = std::max(memClosed, (static_cast<double>(heapClosed) - static_cast<double>(heap0)) / 1024.0);
        rssOpen = std::max(rssOpen, (static_cast<double>(rssOpenNow) - static_cast<double>(rss0)) / 1048576.0);
    };
    for (auto _ : state) {
        // The first opening loads definitions, fonts and pictures once for
        // the program: not what a list costs.
        if (!warm) {
            round(false);
            warm = true;
        }
        round(true);
    }
    frame->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sqlca = nullptr;
    transaction.disconnect();

    if (shown != rows)
        state.SkipWithError(qPrintable(QStringLiteral("the list shows %1 rows, not %2").arg(shown).arg(rows)));
    state.counters["bare_ms"] = median(samples[0]);
    state.counters["open"] = median(samples[1]);
    state.counters["activate"] = median(samples[2]);
    state.counters["refresh"] = median(samples[3]);
    state.counters["showall"] = median(samples[4]);
    state.counters["own_mb"] = static_cast<double>(ownBytes) / 1048576.0;
    state.counters["mem_open"] = memOpen;
    state.counters["mem_reread"] = memReread;
    state.counters["mem_closed_kb"] = memClosed;
    state.counters["rss_open_mb"] = rssOpen;
}

void registerLists()
{
    // The records' lists first at each size, then the trade lists, so that
    // each size and kind of contents is seeded once.
    for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        const char *suffix = backend == Backend::SQLite ? "sqlite" : "postgresql";
        for (const int rows : {50000, 200000}) {
            for (int which = 0; which < 5; ++which) {
                const std::string name = std::string("BM_List/") + listCase(which).name + "/" + suffix;
                benchmark::RegisterBenchmark(name.c_str(), BM_List, which, backend)
                    ->Arg(rows)
                    ->Iterations(rows > 100000 ? 7 : 11)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return velmora::bench::runWindowBenchmarks(argc, argv, registerLists);
}
