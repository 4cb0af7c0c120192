// Timing helpers the benchmarks share: the mean seconds of a step over many rounds, and the
// counters of a lookup benchmark against its plain baseline.
#pragma once

#include <benchmark/benchmark.h>
#include <chrono>

namespace bench {

// The mean wall-clock seconds of step(round) over `rounds` rounds.
template <typename Step> double SecondsPerRound(int rounds, Step step)
{
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        step(round);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Nanoseconds per lookup and the ratio to the plain table's time.
inline void ReportLookups(benchmark::State& state, double seconds, double plainSeconds, int lookups)
{
    state.counters["ns_per_lookup"] = seconds * 1e9 / lookups;
    state.counters["ratio_to_plain"] = plainSeconds > 0 ? seconds / plainSeconds : 0;
}

} // namespace bench
