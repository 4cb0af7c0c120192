// Raster operations on 1920 x 1080 pictures at 32 and at 1 bit, each against memcpy of the same
// number of destination bytes in the same run. The "vs_memcpy" counter is the ratio of the two
// times. Targets: SRCCOPY at most 1.25, two-operand operations at most 2, an operation without a
// fast path at most 2, StretchBlt 2x at most 3; at 1 bit (where the copied 259 KB stay in the
// cache, so that the rows' fixed costs weigh) every operation at most 16 and a copy between
// unequal alignments at most 40.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/win32.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr size_t DestBytes = size_t(Width) * Height * 4;
constexpr size_t MonoDestBytes = size_t(Width) * Height / 8;

struct Picture {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    // A bitmap of the screen's depth, or a 1-bit one when `monochrome`.
    Picture(HDC screen, int w, int h, bool monochrome = false)
        : dc(CreateCompatibleDC(screen))
        , bitmap(monochrome ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(screen, w, h))
        , previous(SelectObject(dc, bitmap))
    {
        std::vector<uint32_t> noise((size_t(GetBitmapBits(bitmap, 0, nullptr)) + 3) / 4);
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = uint32_t(i * 2654435761u);
        SetBitmapBits(bitmap, DWORD(GetBitmapBits(bitmap, 0, nullptr)), noise.data());
    }
    ~Picture()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

struct Scene {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    Picture source { screen, Width, Height };
    Picture half { screen, Width / 2, Height / 2 };
    Picture dest { screen, Width, Height };
    Picture monoSource { screen, Width, Height, true };
    Picture monoDest { screen, Width, Height, true };
    std::vector<uint8_t> from = std::vector<uint8_t>(DestBytes, 1);
    std::vector<uint8_t> to = std::vector<uint8_t>(DestBytes, 2);
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The operation against memcpy of `bytes`, the size of the destination it writes.
void AgainstMemcpy(
    benchmark::State& state, const std::function<void(Scene&)>& operation, size_t bytes = DestBytes)
{
    Scene& scene = TheScene();
    double operationTime = 0, copyTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        operation(scene);
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(scene.to.data(), scene.from.data(), bytes);
        benchmark::DoNotOptimize(scene.to.data());
        auto t2 = std::chrono::steady_clock::now();
        operationTime += std::chrono::duration<double>(t1 - t0).count();
        copyTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["vs_memcpy"] = operationTime / copyTime;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void Blit(benchmark::State& state, DWORD rop)
{
    AgainstMemcpy(state, [rop](Scene& s) { BitBlt(s.dest.dc, 0, 0, Width, Height, s.source.dc, 0, 0, rop); });
}

void BM_BitBltSrcCopy(benchmark::State& state)
{
    Blit(state, SRCCOPY);
}
void BM_BitBltSrcAnd(benchmark::State& state)
{
    Blit(state, SRCAND);
}
void BM_BitBltSrcInvert(benchmark::State& state)
{
    Blit(state, SRCINVERT);
}

void BM_BitBltMaskedCopy(benchmark::State& state)
{
    HBRUSH brush = CreateSolidBrush(RGB(12, 200, 40));
    HGDIOBJ old = SelectObject(TheScene().dest.dc, brush);
    Blit(state, 0x00B8074A);
    SelectObject(TheScene().dest.dc, old);
    DeleteObject(brush);
}

// An operation without a fast path goes through the generic evaluator.
void BM_BitBltGeneric(benchmark::State& state)
{
    HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(12, 200, 40));
    HGDIOBJ old = SelectObject(TheScene().dest.dc, brush);
    Blit(state, 0x00BA0B09);
    SelectObject(TheScene().dest.dc, old);
    DeleteObject(brush);
}

void BM_StretchBlt2x(benchmark::State& state)
{
    AgainstMemcpy(state, [](Scene& s) {
        StretchBlt(s.dest.dc, 0, 0, Width, Height, s.half.dc, 0, 0, Width / 2, Height / 2, SRCCOPY);
    });
}

void BM_PatBlt(benchmark::State& state)
{
    HBRUSH brush = CreateSolidBrush(RGB(12, 200, 40));
    HGDIOBJ old = SelectObject(TheScene().dest.dc, brush);
    // The pixel read makes the fill land: fills of a device bitmap wait until its pixels are used.
    AgainstMemcpy(state, [](Scene& s) {
        PatBlt(s.dest.dc, 0, 0, Width, Height, PATCOPY);
        benchmark::DoNotOptimize(GetPixel(s.dest.dc, Width - 1, Height - 1));
    });
    SelectObject(TheScene().dest.dc, old);
    DeleteObject(brush);
}

// 1-bit pictures: a solid brush, operations without a source, and sources at the destination's
// alignment and three pixels off it.
void MonoPatBlt(benchmark::State& state, int stockBrush, DWORD rop)
{
    HGDIOBJ old = SelectObject(TheScene().monoDest.dc, GetStockObject(stockBrush));
    AgainstMemcpy(
        state, [rop](Scene& s) { PatBlt(s.monoDest.dc, 0, 0, Width, Height, rop); }, MonoDestBytes);
    SelectObject(TheScene().monoDest.dc, old);
}

void MonoBitBlt(benchmark::State& state, DWORD rop, int sourceX)
{
    AgainstMemcpy(
        state,
        [rop, sourceX](Scene& s) {
            BitBlt(s.monoDest.dc, 0, 0, Width - sourceX, Height, s.monoSource.dc, sourceX, 0, rop);
        },
        MonoDestBytes);
}

void BM_MonoPatCopyBlack(benchmark::State& state)
{
    MonoPatBlt(state, BLACK_BRUSH, PATCOPY);
}
void BM_MonoPatInvertWhite(benchmark::State& state)
{
    MonoPatBlt(state, WHITE_BRUSH, PATINVERT);
}
void BM_MonoDstInvert(benchmark::State& state)
{
    MonoPatBlt(state, WHITE_BRUSH, DSTINVERT);
}
void BM_MonoSrcCopy(benchmark::State& state)
{
    MonoBitBlt(state, SRCCOPY, 0);
}
void BM_MonoSrcCopyUnaligned(benchmark::State& state)
{
    MonoBitBlt(state, SRCCOPY, 3);
}
void BM_MonoSrcAnd(benchmark::State& state)
{
    MonoBitBlt(state, SRCAND, 0);
}
void BM_MonoSrcInvert(benchmark::State& state)
{
    MonoBitBlt(state, SRCINVERT, 0);
}

void BM_EightBitDibToScreenBitmap(benchmark::State& state)
{
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader
        = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), Width, Height, 1, 8, BI_RGB, 0, 0, 0, 0, 0 };
    for (int i = 0; i < 256; ++i)
        info->bmiColors[i] = RGBQUAD { BYTE(i), BYTE(255 - i), BYTE(i * 7), 0 };
    std::vector<BYTE> bits(size_t(Width) * Height);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = BYTE(i * 31 + i / Width);
    Picture& dest = TheScene().dest;
    SelectObject(dest.dc, dest.previous);
    AgainstMemcpy(state,
        [&](Scene& s) { SetDIBits(s.screen, s.dest.bitmap, 0, Height, bits.data(), info, DIB_RGB_COLORS); });
    SelectObject(dest.dc, dest.bitmap);
}

} // namespace

BENCHMARK(BM_BitBltSrcCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBltSrcAnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBltSrcInvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBltMaskedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBltGeneric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBlt2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatBlt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EightBitDibToScreenBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoPatCopyBlack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoPatInvertWhite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoDstInvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoSrcCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoSrcCopyUnaligned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoSrcAnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoSrcInvert)->Unit(benchmark::kMillisecond);
