// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Fonts.h"
#include "runtime/ui/stock/StockPictures.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

namespace velmora::bench {

// The main of a benchmark program that opens windows: offscreen unless
// QT_QPA_PLATFORM names a platform, with the font names and stock pictures
// the program registers when it starts. `beforeRun` registers benchmarks
// made at run time; `afterRun` lets go of what the benchmarks kept, while
// the application still stands.
inline int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &beforeRun = {},
                               const std::function<void()> &afterRun = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vr::registerFontSubstitutions();
    vr::registerStockPictures();
    if (beforeRun)
        beforeRun();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    return 0;
}

} // namespace velmora::bench
