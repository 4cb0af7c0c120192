// Text on a true-colour bitmap: a page of 2000 characters (25 lines of 80) in a 10-point face with
// the glyph cache warm, against BitBlt SRCCOPY of the page's area in the same run. The
// "vs_bitblt" counter is the ratio of the two times. Target: at most 3 for the one-bit page (the
// face's default quality) and for the anti-aliased page, blended by each pixel's coverage.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 480;
constexpr int Lines = 25;
constexpr int Columns = 80;

struct Page {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC dest = CreateCompatibleDC(screen);
    HDC source = CreateCompatibleDC(screen);
    HBITMAP destBitmap = CreateCompatibleBitmap(screen, Width, Height);
    HBITMAP sourceBitmap = CreateCompatibleBitmap(screen, Width, Height);
    std::vector<std::string> lines;
    SIZE area {};

    Page()
    {
        SelectObject(dest, destBitmap);
        SelectObject(source, sourceBitmap);
        PatBlt(dest, 0, 0, Width, Height, WHITENESS);
        PatBlt(source, 0, 0, Width, Height, BLACKNESS);
        const std::string words = "The quick brown fox jumps over the lazy dog, 0123456789; ";
        for (int i = 0; i < Lines; ++i) {
            std::string line;
            for (int k = 0; k < Columns; ++k)
                line += words[size_t(i * 7 + k) % words.size()];
            lines.push_back(line);
        }
    }
    ~Page()
    {
        DeleteDC(dest);
        DeleteDC(source);
        DeleteObject(destBitmap);
        DeleteObject(sourceBitmap);
        DeleteDC(screen);
    }
};

void AgainstBitBlt(benchmark::State& state, BYTE quality)
{
    Page page;
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, quality, 0, "Arial");
    HGDIOBJ old = SelectObject(page.dest, font);
    SetBkMode(page.dest, TRANSPARENT);
    TEXTMETRIC tm;
    GetTextMetrics(page.dest, &tm);
    LONG widest = 0;
    for (const std::string& line : page.lines) {
        SIZE size;
        GetTextExtentPoint32(page.dest, line.data(), int(line.size()), &size);
        widest = std::max(widest, size.cx);
        TextOut(page.dest, 0, 0, line.data(), int(line.size())); // warms the glyph cache
    }
    int areaHeight = Lines * tm.tmHeight;
    double textTime = 0, blitTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < Lines; ++i)
            TextOut(page.dest, 0, i * tm.tmHeight, page.lines[size_t(i)].data(), Columns);
        auto t1 = std::chrono::steady_clock::now();
        BitBlt(page.dest, 0, 0, widest, areaHeight, page.source, 0, 0, SRCCOPY);
        auto t2 = std::chrono::steady_clock::now();
        textTime += std::chrono::duration<double>(t1 - t0).count();
        blitTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["vs_bitblt"] = textTime / blitTime;
    state.SetItemsProcessed(int64_t(state.iterations()) * Lines * Columns);
    SelectObject(page.dest, old);
    DeleteObject(font);
}

void BM_TextPageOneBit(benchmark::State& state)
{
    AgainstBitBlt(state, DEFAULT_QUALITY);
}

void BM_TextPageAntialiased(benchmark::State& state)
{
    AgainstBitBlt(state, ANTIALIASED_QUALITY);
}

} // namespace

BENCHMARK(BM_TextPageOneBit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPageAntialiased)->Unit(benchmark::kMicrosecond);
