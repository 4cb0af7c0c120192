// Slow roads of huge or fine inputs through paths and geometric pens on a 64 x 64 picture: regions
// of paths reaching a million pixels out (a rectangle, a diamond), such a clip path played from a
// metafile, sub-pixel dashes of a geometric pen, dashes along lines far longer than the picture,
// WidenPath of a wide pen along a long path and of a star across thousands of pixels, of fine
// dashes of a pen thousands of pixels wide and of a curve of many short segments with pens thousands
// of pixels wide, fine dashes of a pen far wider than the picture along a curve, and a staircase of
// thousands of unit steps stroked with a pen thousands of pixels wide.
// Run with PLATFORM_BACKEND=headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/win32.h"

namespace {

constexpr int Size = 64;
constexpr LONG Far = 1000000;

struct Picture {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ previous;
    Picture()
    {
        BITMAPINFO info {};
        info.bmiHeader
            = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), Size, -Size, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
    }
    ~Picture()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void HugeRectangle(HDC dc)
{
    Rectangle(dc, -Far, -Far, Far, Far);
}

void HugeDiamond(HDC dc)
{
    const POINT diamond[] = { { 0, -Far }, { Far, 0 }, { 0, Far }, { -Far, 0 } };
    Polygon(dc, diamond, 4);
}

template <class Figure> void PathOf(HDC dc, Figure figure)
{
    BeginPath(dc);
    figure(dc);
    EndPath(dc);
}

template <class Figure> void RegionOfPath(benchmark::State& state, Figure figure)
{
    Picture picture;
    for (auto _ : state) {
        PathOf(picture.dc, figure);
        HRGN region = PathToRegion(picture.dc);
        benchmark::DoNotOptimize(region);
        DeleteObject(region);
    }
}

void BM_PathToRegionHugeRectangle(benchmark::State& state)
{
    RegionOfPath(state, HugeRectangle);
}

void BM_PathToRegionHugeDiamond(benchmark::State& state)
{
    RegionOfPath(state, HugeDiamond);
}

void BM_SelectClipPathHugeDiamond(benchmark::State& state)
{
    Picture picture;
    for (auto _ : state) {
        PathOf(picture.dc, HugeDiamond);
        SelectClipPath(picture.dc, RGN_COPY);
        SelectClipRgn(picture.dc, nullptr);
    }
}

// The road a picture in a show takes: a recorded clip path played into the picture's place.
void BM_PlayHugeClipPath(benchmark::State& state)
{
    RECT frame { 0, 0, 1000, 1000 };
    HDC recorder = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
    PathOf(recorder, HugeDiamond);
    SelectClipPath(recorder, RGN_COPY);
    Rectangle(recorder, 0, 0, 40, 40);
    HENHMETAFILE meta = CloseEnhMetaFile(recorder);
    Picture picture;
    RECT place { 0, 0, Size, Size };
    for (auto _ : state)
        PlayEnhMetaFile(picture.dc, meta, &place);
    DeleteEnhMetaFile(meta);
}

// A pen a thousand logical units wide drawn one pixel wide, its user style's units a thousandth
// of a pixel: a line across the picture and one from far outside through it.
void BM_SubPixelDashes(benchmark::State& state)
{
    Picture picture;
    SetMapMode(picture.dc, MM_ANISOTROPIC);
    SetWindowExtEx(picture.dc, 1000, 1000, nullptr);
    SetViewportExtEx(picture.dc, 1, 1, nullptr);
    LOGBRUSH brush { BS_SOLID, RGB(255, 255, 255), 0 };
    const DWORD style[] = { 1, 1 };
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 1000, &brush, 2, style);
    HGDIOBJ old = SelectObject(picture.dc, pen);
    for (auto _ : state) {
        MoveToEx(picture.dc, 0, 32000, nullptr);
        LineTo(picture.dc, 64000, 32000);
        MoveToEx(picture.dc, -40000, -30000, nullptr);
        LineTo(picture.dc, 64000, 60000);
    }
    SelectObject(picture.dc, old);
    DeleteObject(pen);
}

// Dashes a pixel and a half long on a round pen three pixels wide, along lines reaching 50000
// pixels out on either side of the picture.
void BM_DashesOfLongLines(benchmark::State& state)
{
    Picture picture;
    LOGBRUSH brush { BS_SOLID, RGB(255, 255, 255), 0 };
    const DWORD style[] = { 1, 1 };
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 2, &brush, 2, style);
    HGDIOBJ old = SelectObject(picture.dc, pen);
    SetMapMode(picture.dc, MM_ANISOTROPIC);
    SetWindowExtEx(picture.dc, 2, 2, nullptr);
    SetViewportExtEx(picture.dc, 3, 3, nullptr);
    for (auto _ : state) {
        MoveToEx(picture.dc, -33000, 10, nullptr);
        LineTo(picture.dc, 33000, 30);
        MoveToEx(picture.dc, 20, -33000, nullptr);
        LineTo(picture.dc, 25, 33000);
    }
    SelectObject(picture.dc, old);
    DeleteObject(pen);
}

// Each round: the figure drawn into a path and widened with the pen, which is deleted after.
template <class Figure> void WidenEach(benchmark::State& state, HPEN pen, Figure figure)
{
    Picture picture;
    HGDIOBJ old = SelectObject(picture.dc, pen);
    for (auto _ : state) {
        BeginPath(picture.dc);
        figure(picture.dc);
        EndPath(picture.dc);
        WidenPath(picture.dc);
        benchmark::DoNotOptimize(GetPath(picture.dc, nullptr, nullptr, 0));
        AbortPath(picture.dc);
    }
    SelectObject(picture.dc, old);
    DeleteObject(pen);
}

HPEN RoundPen(DWORD width)
{
    LOGBRUSH brush { BS_SOLID, RGB(255, 255, 255), 0 };
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, width, &brush, 0, nullptr);
}

// A zigzag of 2000 points with a round pen 40 pixels wide, widened.
void BM_WidenPathWidePen(benchmark::State& state)
{
    std::vector<POINT> zigzag;
    for (int i = 0; i < 2000; ++i)
        zigzag.push_back(POINT { i * 3, (i % 2) * 50 + (i / 100) * 20 });
    WidenEach(state, RoundPen(40), [&](HDC dc) { Polyline(dc, zigzag.data(), int(zigzag.size())); });
}

// A star of 41 points across 8000 pixels with a round pen 30 pixels wide, widened: its region
// has a band for nearly every row, many runs each.
void BM_WidenPathStar(benchmark::State& state)
{
    std::vector<POINT> star;
    for (int i = 0; i < 41; ++i) {
        double t = 2 * 3.14159265358979 * (i * 17 % 41) / 41;
        star.push_back(POINT { LONG(32 + 4000 * std::cos(t)), LONG(32 + 4000 * std::sin(t)) });
    }
    WidenEach(state, RoundPen(30), [&](HDC dc) { Polyline(dc, star.data(), int(star.size())); });
}

// A round pen 1700 pixels wide, dashed a pixel or two at a time, widened along a line two million
// pixels long through the picture: gaps its caps cover, and gaps of 20 pixels that they do not.
void WidenFineDashes(benchmark::State& state, DWORD gap)
{
    LOGBRUSH brush { BS_SOLID, RGB(255, 255, 255), 0 };
    const DWORD style[] = { 2, gap };
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 1700, &brush, 2, style);
    WidenEach(state, pen, [](HDC dc) {
        MoveToEx(dc, 15, -Far, nullptr);
        LineTo(dc, 25, Far);
    });
}

void BM_WidenPathCoveredDashesWidePen(benchmark::State& state)
{
    WidenFineDashes(state, 2);
}

void BM_WidenPathSpacedDashesWidePen(benchmark::State& state)
{
    WidenFineDashes(state, 20);
}

// A curve flattened into about a thousand short segments, reaching 1500 pixels out and back on a
// slant, widened with a pen 6941 pixels wide: a one-pixel-style pen, and a geometric one with round
// joins.
void WidenFlattenedCurve(benchmark::State& state, HPEN pen)
{
    WidenEach(state, pen, [](HDC dc) {
        const POINT curve[] = { { -640, 3900 }, { 60, 40 }, { 80, 53 } };
        MoveToEx(dc, 39, 23, nullptr);
        PolyBezierTo(dc, curve, 3);
        FlattenPath(dc);
    });
}

void BM_WidenPathFlattenedCurveWidePen(benchmark::State& state)
{
    WidenFlattenedCurve(state, CreatePen(PS_SOLID, 6941, RGB(255, 255, 255)));
}

void BM_WidenPathFlattenedCurveRoundJoins(benchmark::State& state)
{
    WidenFlattenedCurve(state, RoundPen(6941));
}

// The curve widened with a round pen 6941 pixels wide dashed 20 pixels on, 10 off: short dashes
// over short segments, each capped and joined.
void BM_WidenPathDashedFlattenedCurve(benchmark::State& state)
{
    LOGBRUSH brush { BS_SOLID, RGB(255, 255, 255), 0 };
    const DWORD style[] = { 20, 10 };
    WidenFlattenedCurve(state,
        ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 6941, &brush, 2, style));
}

// A closed curve reaching 650000 pixels out and an ellipse 65000 pixels below the picture, stroked
// with a geometric pen 260000 pixels wide, square-capped and mitred, dashed a few pixels at a
// time: tens of thousands of dashes, each far wider than the picture.
void BM_StrokeFineDashesHugePen(benchmark::State& state)
{
    Picture picture;
    LOGBRUSH brush { BS_SOLID, RGB(255, 255, 255), 0 };
    const DWORD style[] = { 5, 2, 1 };
    HPEN pen = ExtCreatePen(
        PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 262147, &brush, 3, style);
    HGDIOBJ old = SelectObject(picture.dc, pen);
    SetMiterLimit(picture.dc, 2, nullptr);
    for (auto _ : state) {
        BeginPath(picture.dc);
        const POINT curve[] = { { 655360, 0 }, { 30, 0 }, { 38, 30 } };
        MoveToEx(picture.dc, 2, 30, nullptr);
        PolyBezierTo(picture.dc, curve, 3);
        LineTo(picture.dc, 10, 0);
        CloseFigure(picture.dc);
        Ellipse(picture.dc, -10, 65525, 30, 30);
        EndPath(picture.dc);
        StrokePath(picture.dc);
    }
    SelectObject(picture.dc, old);
    DeleteObject(pen);
}

// A staircase of 12,800 unit steps, as a widened outline is, stroked with a geometric pen 5,400
// pixels wide and round-capped, its joins round or mitred; against the straight line between its
// ends with that pen. The staircase passes the picture so far from it that the pen's edge crosses
// the picture (the argument 618) or just misses it (1000).
void StrokeStaircase(benchmark::State& state, DWORD join)
{
    Picture picture;
    std::vector<POINT> stairs;
    POINT at { -3200, LONG(state.range(0)) };
    for (int i = 0; i < 12800; ++i) {
        stairs.push_back(at);
        (i % 2 ? at.y : at.x) += 1;
    }
    const POINT straight[] = { stairs.front(), stairs.back() };
    LOGBRUSH brush { BS_SOLID, RGB(255, 255, 255), 0 };
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | join, 5400, &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(picture.dc, pen);
    double stairsTime = 0, straightTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Polyline(picture.dc, stairs.data(), int(stairs.size()));
        auto t1 = std::chrono::steady_clock::now();
        Polyline(picture.dc, straight, 2);
        auto t2 = std::chrono::steady_clock::now();
        stairsTime += std::chrono::duration<double>(t1 - t0).count();
        straightTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["vs_straight"] = stairsTime / straightTime;
    SelectObject(picture.dc, old);
    DeleteObject(pen);
}

void BM_StrokeStaircaseRoundJoins(benchmark::State& state)
{
    StrokeStaircase(state, PS_JOIN_ROUND);
}

void BM_StrokeStaircaseMiterJoins(benchmark::State& state)
{
    StrokeStaircase(state, PS_JOIN_MITER);
}

} // namespace

BENCHMARK(BM_PathToRegionHugeRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathToRegionHugeDiamond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectClipPathHugeDiamond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayHugeClipPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubPixelDashes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashesOfLongLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidenPathWidePen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidenPathStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidenPathCoveredDashesWidePen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidenPathSpacedDashesWidePen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidenPathFlattenedCurveWidePen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidenPathFlattenedCurveRoundJoins)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidenPathDashedFlattenedCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeFineDashesHugePen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeStaircaseRoundJoins)->Arg(618)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeStaircaseMiterJoins)->Arg(618)->Arg(1000)->Unit(benchmark::kMillisecond);
