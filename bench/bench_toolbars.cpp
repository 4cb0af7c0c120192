// The toolbar framework: laying out 8 toolbars of 20 buttons (two on each side of a 1024x768 main
// frame) and repainting them, as a resize of the frame does, against one full-screen BitBlt.
// Counters: microseconds per layout and repaint, and the ratio to the BitBlt.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "ToolBarTestIds.h"
#include "bench/BenchTiming.h"
#include "platform/framework.h"
#include "platform/win32.h"
#include "uiframework/BarsCfgFile.h"
#include "uiframework/DockLayout.h"
#include "uiframework/FrameBases.h"
#include "uiframework/ToolBarButton.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/WTovikToolBar.h"
#include "utilities/libstart.h"

namespace {

// Measures what a frame resize costs the toolbar framework. The benchmark builds a main frame,
// starts the library and the framework, registers eight toolbars and loads them into the frame. It
// then times rounds of resizing, relayout and immediate repaint, followed by rounds of a plain
// BitBlt. Everything is torn down at the end because each repetition runs the whole function
// again.
constexpr int Rounds = 50;

std::vector<ToolBarButtonDesc> ButtonTable()
{
    // One item with id 0 comes first, then buttons 1000 to 1019, whose last field cycles through 0
    // to 3. The toolbars below list the same ids, so the two ranges must change together.
    std::vector<ToolBarButtonDesc> table { { 0, 0, CreateToolBarItem, 0, 0 } };
    for (UINT id = 0; id < 20; ++id)
        table.push_back({ 1000 + id, 0, CreateToolBarButton, 0, id % 4 });
    return table;
}

void ToolBarLayoutAndPaint(benchmark::State& state)
{
    CWinApp app("Bench");
    std::vector<ToolBarButtonDesc> table = ButtonTable();
    auto* frame = new WTovikMDIFrameWnd;
    frame->Create(nullptr, "Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768));
    app.m_pMainWnd = frame;
    LibStartup();
    frame->EnableDocking(CBRS_ALIGN_ANY);
    InitToolBarFramework(
        table.data(), int(table.size()), IDB_TEST_LARGER, IDB_TEST_SMALLER, 0, 0, "", nullptr, 0, 0, 1);
    std::vector<UINT> ids;
    for (UINT id = 0; id < 20; ++id)
        ids.push_back(1000 + id);
    // Indexed by i / 2, so bars 0 and 1 add no docking flag, 2 and 3 go to the bottom, 4 and 5 to
    // the left, 6 and 7 to the right.
    const UINT sides[] = { 0, ToolBarDockBottom, ToolBarDockLeft, ToolBarDockRight };
    for (int i = 0; i < 8; ++i)
        AddDefaultToolBar(
            "Bar", i + 1, ids.data(), int(ids.size()), ToolBarVisible | sides[i / 2], nullptr, 0x7FFFFFFF);
    LoadToolBars(frame, nullptr);
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    FrameToolBars* list = GetFrameToolBars(frame);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1024, 768);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (auto _ : state) {
        double layout = bench::SecondsPerRound(Rounds, [&](int round) {
            // Alternates between 1024 x 768 and 1008 x 752, so that SetWindowPos has a real change
            // of size to handle from one round to the next.
            int grow = round & 1;
            for (WTovikToolBar* bar : list->bars)
                bar->RecalcSizes();
            frame->SetWindowPos(
                nullptr, 0, 0, 1024 - 16 * grow, 768 - 16 * grow, SWP_NOZORDER | SWP_NOACTIVATE);
            RelayoutFrameToolBars(frame);
            // RDW_UPDATENOW paints before the call returns. Invalidating alone would leave the
            // painting to a later message, outside the timed round.
            for (WTovikToolBar* bar : list->bars)
                ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        });
        double blit = bench::SecondsPerRound(
            Rounds, [&](int) { BitBlt(screen, 0, 0, 1024, 768, memory, 0, 0, SRCCOPY); });
        state.counters["us_per_layout_and_paint"] = layout * 1e6;
        state.counters["ratio_to_blit"] = blit > 0 ? layout / blit : 0;
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    frame->DestroyWindow();
    DestroyFrameToolBars(frame);
    TermToolBarFramework();
    LibShutdown();
}
// One iteration is enough because SecondsPerRound already repeats the work; the three repetitions
// supply the aggregates that are reported.
BENCHMARK(ToolBarLayoutAndPaint)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
