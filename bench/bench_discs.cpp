// A disc's rows on a full-screen (1920 x 1080) mask, as the circle and ripple transitions find
// them, against one PatBlt of the same monochrome area in the same run. The "vs_patblt" counter is
// the ratio of the two times; the radii are the steps' around the middle of a show's transition.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/win32.h"
#include "render/DiscRows.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

void BM_DiscRows(benchmark::State& state)
{
    const int r = int(state.range(0));
    HDC baseline = CreateCompatibleDC(nullptr);
    HBITMAP baselineBitmap = CreateBitmap(Width, Height, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(baseline, baselineBitmap);
    std::vector<FigureRun> rows;
    double discTime = 0, patBltTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DiscRows(Width / 2, Height / 2, r, Width, Height, rows));
        auto t1 = std::chrono::steady_clock::now();
        PatBlt(baseline, 0, 0, Width, Height, BLACKNESS);
        auto t2 = std::chrono::steady_clock::now();
        discTime += std::chrono::duration<double>(t1 - t0).count();
        patBltTime += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["vs_patblt"] = discTime / patBltTime;
    SelectObject(baseline, previous);
    DeleteObject(baselineBitmap);
    DeleteDC(baseline);
}

} // namespace

BENCHMARK(BM_DiscRows)
    ->ArgName("radius")
    ->Args({ 300 })
    ->Args({ 505 })
    ->Args({ 561 })
    ->Args({ 617 })
    ->Args({ 673 })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2);
