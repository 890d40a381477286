// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/dataview/store/DataStore.h"
#include "runtime/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>

namespace velmora::bench {

// A transaction connected by `dbParm`; null when the connect fails, with
// the benchmark skipped and why when `state` is given.
inline std::unique_ptr<vr::Transaction> connectTransaction(const QString &dbParm, benchmark::State *state = nullptr)
{
    auto t = std::make_unique<vr::Transaction>();
    t->dbParm = dbParm;
    if (t->connect() == 0)
        return t;
    if (state)
        state->SkipWithError("connect failed");
    return nullptr;
}

// The store's retrieve timed, each from an empty store; the rows it read
// as the counter "rows".
inline void timeRetrieves(benchmark::State &state, vr::DataStore &ds)
{
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
        rows = ds.retrieve();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace velmora::bench
