// SPDX-License-Identifier: MIT
// A menu of the frame opening: the init-menu message (registration of the
// frame's menus again), the measure message of each item and its painting,
// until the popup has been painted and is closed again; the same for the
// frame's system menu; beside a plain QMenu with the same items, which Qt
// lays out and paints itself. Run with QT_QPA_PLATFORM=offscreen; the
// registry's row count is reported, and does not grow with the openings.
#include "common/WindowBenchMain.h"
#include "app/m_menu.h"
#include "app/menu.h"
#include "app/w_main.h"
#include "globals/globals.h"
#include "menudraw/nvo_supermenu_class.h"
#include "runtime/menus/NativeMenu.h"
#include "runtime/menus/SystemMenu.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Pictures.h"

#include <QMenu>
#include <QPointer>
#include <benchmark/benchmark.h>

namespace {

// The program's globals and its frame, opened once for all benchmarks.
struct Frame {
    menu app;
    vr::MessageBoxScript script;
    QPointer<w_main> frame;
    Frame()
    {
        script.acknowledgeNotices();
        gs_popedom = QStringLiteral("管理员");
        gs_user_name = QStringLiteral("测试员");
        frame = qobject_cast<w_main *>(vr::open(new w_main));
    }
};

Frame &shared()
{
    static Frame f;
    return f;
}

// Opens `m`, lets it be laid out and painted, and closes it; the number of
// draw messages sent.
int openOnce(QMenu *m, const QPoint &at)
{
    vr::menus::MessageRecorder recorder;
    m->popup(at);
    QCoreApplication::processEvents();
    m->close();
    QCoreApplication::processEvents();
    return static_cast<int>(std::count_if(recorder.sent().cbegin(), recorder.sent().cend(), [](const auto &s) {
        return s.message == vr::menus::MenuMessage::DrawItem;
    }));
}

void openRepeatedly(benchmark::State &state, QMenu *m)
{
    const QPoint at = shared().frame->mapToGlobal(QPoint(0, 0));
    openOnce(m, at);
    const int rows = inv_supermenu->rowCount();
    int draws = 0;
    for (auto _ : state)
        draws = openOnce(m, at);
    state.counters["draw messages"] = draws;
    state.counters["registry rows"] = inv_supermenu->rowCount();
    state.counters["rows added"] = inv_supermenu->rowCount() - rows;
}

void BM_FrameMenuOpening(benchmark::State &state)
{
    if (!shared().frame) {
        state.SkipWithError("the frame did not open");
        return;
    }
    openRepeatedly(state, shared().frame->menuid()->find(QStringLiteral("m_人员管理"))->menu());
}

void BM_SystemMenuOpening(benchmark::State &state)
{
    if (!shared().frame) {
        state.SkipWithError("the frame did not open");
        return;
    }
    openRepeatedly(state, vr::menus::systemMenuOf(shared().frame));
}

void BM_PlainMenuOpening(benchmark::State &state)
{
    if (!shared().frame) {
        state.SkipWithError("the frame did not open");
        return;
    }
    // The same two items, with the same picture, drawn by Qt.
    QMenu plain;
    plain.addAction(QStringLiteral("人员信息"));
    plain.addAction(QIcon(vr::picture(QStringLiteral("Custom026!"))), QStringLiteral("人员信息管理"));
    const QPoint at = shared().frame->mapToGlobal(QPoint(0, 0));
    for (auto _ : state)
        openOnce(&plain, at);
}

} // namespace

BENCHMARK(BM_FrameMenuOpening)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_SystemMenuOpening)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_PlainMenuOpening)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char **argv)
{
    return velmora::bench::runWindowBenchmarks(argc, argv, {}, [] {
        if (shared().frame)
            shared().frame->closeWindow();
    });
}
