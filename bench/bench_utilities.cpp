// The shared library's memory manager on its hot paths: turning a handle into a pointer against
// indexing a plain array of pointers, and reading a record of a 30-entry keyed list against
// std::map. Counters: nanoseconds per look-up, and the ratio to the plain baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "bench/BenchTiming.h"
#include "utilities/listman.h"
#include "utilities/memman.h"

namespace {

constexpr int HandleCount = 1000;
constexpr DWORD ListKeys = 30;
constexpr int Rounds = 1000;

void HandleLock(benchmark::State& state)
{
    MHStartup();
    std::vector<MHANDLE> handles;
    std::vector<void*> pointers;
    for (int i = 0; i < HandleCount; ++i) {
        handles.push_back(MHAlloc(16));
        pointers.push_back(MHLock(handles.back(), 0));
    }
    for (auto _ : state) {
        double seconds = bench::SecondsPerRound(Rounds, [&](int) {
            for (MHANDLE handle : handles)
                benchmark::DoNotOptimize(MHLock(handle, 0));
        });
        double plain = bench::SecondsPerRound(Rounds, [&](int round) {
            for (int i = 0; i < HandleCount; ++i)
                benchmark::DoNotOptimize(pointers[size_t((i + round) % HandleCount)]);
        });
        bench::ReportLookups(state, seconds, plain, HandleCount);
    }
    MHShutdown();
}
BENCHMARK(HandleLock)->Unit(benchmark::kMillisecond);

void ListGet(benchmark::State& state)
{
    MHStartup();
    HLIST list = LMCreate(0);
    std::map<DWORD, std::vector<BYTE>> map;
    for (DWORD key = 0; key < ListKeys; ++key) {
        std::vector<BYTE> record(8, BYTE(key));
        LMSet(list, key * 7, record.data(), UINT(record.size()));
        map[key * 7] = record;
    }
    BYTE buffer[8];
    for (auto _ : state) {
        double seconds = bench::SecondsPerRound(Rounds, [&](int) {
            for (DWORD key = 0; key < ListKeys; ++key)
                benchmark::DoNotOptimize(LMGet(list, key * 7, buffer, sizeof buffer));
        });
        double plain = bench::SecondsPerRound(Rounds, [&](int) {
            for (DWORD key = 0; key < ListKeys; ++key) {
                const auto& record = map.find(key * 7)->second;
                std::memcpy(buffer, record.data(), record.size());
                benchmark::DoNotOptimize(buffer);
            }
        });
        bench::ReportLookups(state, seconds, plain, ListKeys);
    }
    LMDestroy(list);
    MHShutdown();
}
BENCHMARK(ListGet)->Unit(benchmark::kMillisecond);

} // namespace
