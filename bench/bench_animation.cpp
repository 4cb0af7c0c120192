// The animation lookups that every draw and time step makes: the position and scale of a motion
// path at a frame, and the cel of a cel sequence at a frame, against reading the same entries
// from plain arrays. Counters: nanoseconds per look-up, and the ratio to the plain baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchTiming.h"
#include "docmodel/FrameToCelTable.h"
#include "docmodel/MotionPath.h"

namespace {

// Each benchmark builds its model object once, takes the answers for all frames into plain
// vectors, and only then starts timing. Inside the state loop the model and the vectors are read
// with the same frame order and number of rounds, so the two mean times can be divided. FrameTime
// turns frame numbers into the TimeValue that keys and durations take.
constexpr LONG Frames = 10 * FramesPerSecond;
constexpr int Rounds = 1000;

TimeValue FrameTime(LONG frame)
{
    TimeValue time;
    time.SetFrames(frame);
    return time;
}

void MotionPathLookup(benchmark::State& state)
{
    auto* path = new MotionPath;
    for (LONG frame = 0; frame <= Frames; frame += 10) {
        // Keys stand at every tenth frame, with the last one on Frames itself, so each frame
        // looked up lies on or between keys. Frame 20, for example, gets position (140, -60) and
        // scale (10020000, 9980000).
        path->SetPositionKey(FrameTime(frame), { frame * 7, -frame * 3 });
        path->SetScaleKey(FrameTime(frame), { 10000000 + frame * 1000, 10000000 - frame * 1000 });
    }
    std::vector<POINT> positions;
    std::vector<POINT> scales;
    for (LONG frame = 0; frame < Frames; ++frame) {
        positions.push_back(path->PositionAtFrame(frame));
        scales.push_back(path->ScaleAtFrame(frame));
    }
    for (auto _ : state) {
        double seconds = bench::SecondsPerRound(Rounds, [&](int round) {
            for (LONG frame = 0; frame < Frames; ++frame) {
                // Adding the round shifts the starting frame, and the remainder keeps it below
                // Frames: round 3 starts at frame 3 and ends at frame 2.
                benchmark::DoNotOptimize(path->PositionAtFrame((frame + round) % Frames));
                benchmark::DoNotOptimize(path->ScaleAtFrame((frame + round) % Frames));
            }
        });
        double plain = bench::SecondsPerRound(Rounds, [&](int round) {
            for (LONG frame = 0; frame < Frames; ++frame) {
                benchmark::DoNotOptimize(positions[size_t((frame + round) % Frames)]);
                benchmark::DoNotOptimize(scales[size_t((frame + round) % Frames)]);
            }
        });
        // Each pass makes two lookups per frame, position and scale.
        bench::ReportLookups(state, seconds, plain, 2 * Frames);
    }
    path->Release();
}
BENCHMARK(MotionPathLookup)->Unit(benchmark::kMillisecond);

void CelLookup(benchmark::State& state)
{
    FrameToCelTable table;
    auto* loop = new SequenceSegment;
    // Frames is a multiple of ten, so the two halves add up to exactly Frames.
    loop->SetDuration(FrameTime(Frames / 2));
    table.AppendSegment(loop);
    auto* pingPong = new SequenceSegment(new FrameRange(0, 7, TRUE));
    pingPong->SetPlayMode(PlayPingPong);
    pingPong->SetDuration(FrameTime(Frames / 2));
    table.AppendSegment(pingPong);
    table.Rebuild();
    // Taken after Rebuild; the baseline indexes it up to Frames - 1.
    std::vector<LONG> cels = table.GetCels();
    for (auto _ : state) {
        double seconds = bench::SecondsPerRound(Rounds, [&](int round) {
            for (LONG frame = 0; frame < Frames; ++frame)
                benchmark::DoNotOptimize(table.CelAtFrame((frame + round) % Frames));
        });
        double plain = bench::SecondsPerRound(Rounds, [&](int round) {
            for (LONG frame = 0; frame < Frames; ++frame)
                benchmark::DoNotOptimize(cels[size_t((frame + round) % Frames)]);
        });
        bench::ReportLookups(state, seconds, plain, Frames);
    }
}
BENCHMARK(CelLookup)->Unit(benchmark::kMillisecond);

} // namespace
