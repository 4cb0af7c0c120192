// One tick of the playback window (a time step through the show group and the scene) and a repaint
// of the whole 1024 x 768 screen, against one BitBlt of the screen from a memory bitmap in the same
// run. The "vs_bitblt" counter is the ratio of the two times. Run with PLATFORM_BACKEND=headless
// PLATFORM_SCREEN=1024x768x32.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "docmodel/ItemGroup.h"
#include "docmodel/TimelineDocument.h"
#include "modelcore/ModelUnits.h"
#include "platform/win32.h"
#include "player/PlaybackWindow.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"
#include "tools/mkshow/ShowDescription.h"

namespace {

constexpr int ItemsPerScene = 8;

// A rectangle of one colour, drawn through the request's context.
class BenchItem : public TimelineItem {
public:
    BenchItem(COLORREF colour, const RECT& bounds)
        : m_colour(colour)
    {
        SetBounds(bounds, nullptr);
        TimeValue end(1, 0, 0);
        SetEndTime(&end);
    }
    BOOL Draw(DrawRequest* request) override
    {
        if (!IsActiveAt(request->m_pT1))
            return TRUE;
        CRect area = GetOwnBounds();
        request->m_pContext->LogicalToDeviceRect(&area);
        area.NormalizeRect();
        HBRUSH brush = CreateSolidBrush(m_colour);
        FillRect(request->m_pContext->m_pDC->GetSafeHdc(), &area, brush);
        DeleteObject(brush);
        return TRUE;
    }

private:
    COLORREF m_colour;
};

// One scene of an hour with overlapping rectangles over a stage the size of the screen.
void FillShow(TimelineDocument& document, int width, int height)
{
    const LONG stageWidth = width * UnitsPerInch / 96, stageHeight = height * UnitsPerInch / 96;
    std::ostringstream description;
    description << "stage " << stageWidth << " " << stageHeight << "\nsettings autoadvance 1\n"
                << "scene Scene\n  times 0 " << 3600 * FramesPerSecond << "\n";
    std::istringstream in(description.str());
    mkshow::BuildShow(in, ".", document);
    auto* scene = static_cast<ItemGroup*>(document.GetSceneGroup()->ChildAt(0));
    for (int i = 0; i < ItemsPerScene; ++i) {
        const LONG inset = i * stageWidth / (4 * ItemsPerScene);
        CRect bounds(-stageWidth / 2 + inset, stageHeight / 2 - inset, stageWidth / 2 - inset,
            -stageHeight / 2 + inset);
        auto* item = new BenchItem(RGB(30 * i, 255 - 30 * i, 128), bounds);
        scene->InsertChild(item, nullptr, TRUE);
        item->Release();
    }
}

void BM_PlaybackTickAndRepaint(benchmark::State& state)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    TimelineDocument document;
    FillShow(document, width, height);
    auto* window = new PlaybackWindow;
    window->StartShow(&document);
    const HWND hwnd = window->GetSafeHwnd();
    UpdateWindow(hwnd);

    HDC screen = GetDC(nullptr);
    HDC baseline = CreateCompatibleDC(screen);
    HBITMAP baselineBitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(baseline, baselineBitmap);
    PatBlt(baseline, 0, 0, width, height, WHITENESS);

    double tickTime = 0, bltTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        SendMessage(hwnd, WM_TIMER, PlaybackTimerId, 0);
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        auto t1 = std::chrono::steady_clock::now();
        BitBlt(screen, 0, 0, width, height, baseline, 0, 0, SRCCOPY);
        auto t2 = std::chrono::steady_clock::now();
        tickTime += std::chrono::duration<double>(t1 - t0).count();
        bltTime += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["vs_bitblt"] = tickTime / bltTime;

    SelectObject(baseline, previous);
    DeleteObject(baselineBitmap);
    DeleteDC(baseline);
    ReleaseDC(nullptr, screen);
    window->StopShow();
}
BENCHMARK(BM_PlaybackTickAndRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
