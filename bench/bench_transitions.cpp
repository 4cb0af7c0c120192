// One full-screen (1920 x 1080) step mask of each transition kind, against one PatBlt of the same
// monochrome area in the same run. The "vs_patblt" counter is the ratio of the two times; the
// target is at most 2 for every kind. Each kind is measured in delta mode, the way shows carry
// it (step 10 of 20 drawn after step 9), and in plain mode.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/win32.h"
#include "render/TransitionRenderer.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Steps = 20;
constexpr int TimedStep = 10;

class BenchRenderer : public TransitionRenderer {
public:
    BenchRenderer(LONG kind, LONG direction, BOOL deltaOnly)
    {
        m_nKind = kind;
        m_nDirection = direction;
        m_bDeltaOnly = deltaOnly;
        SetDuration(TimeValue(0, 0, 0, Steps));
        SetStepCount(Steps);
        LoadKindResources();
    }
};

// The effect-relative time of a step: one frame per step.
TimeValue TimeOfStep(int step)
{
    return TimeValue(0, 0, 0, step - 1);
}

LONG DirectionOf(LONG kind)
{
    return kind == 34 || kind == 35 ? 8 : 0;
}

void BM_TransitionStep(benchmark::State& state)
{
    const LONG kind = LONG(state.range(0));
    const BOOL deltaOnly = state.range(1) != 0;
    BenchRenderer renderer(kind, DirectionOf(kind), deltaOnly);
    HDC baseline = CreateCompatibleDC(nullptr);
    HBITMAP baselineBitmap = CreateBitmap(Width, Height, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(baseline, baselineBitmap);
    RECT rect { 0, 0, Width, Height };
    TimeValue before = TimeOfStep(TimedStep - 1), timed = TimeOfStep(TimedStep);
    double stepTime = 0, patBltTime = 0;
    for (auto _ : state) {
        renderer.DrawStep(&before, &rect);
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(renderer.DrawStep(&timed, &rect));
        auto t1 = std::chrono::steady_clock::now();
        PatBlt(baseline, 0, 0, Width, Height, BLACKNESS);
        auto t2 = std::chrono::steady_clock::now();
        stepTime += std::chrono::duration<double>(t1 - t0).count();
        patBltTime += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["vs_patblt"] = stepTime / patBltTime;
    SelectObject(baseline, previous);
    DeleteObject(baselineBitmap);
    DeleteDC(baseline);
}

void AllKinds(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({ "kind", "delta" });
    for (int delta : { 1, 0 })
        for (int kind = 1; kind <= 38; ++kind)
            benchmark->Args({ kind, delta });
}

} // namespace

BENCHMARK(BM_TransitionStep)->Apply(AllKinds)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.2);
