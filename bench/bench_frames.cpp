// The framework's frame layout: one relayout of a 1024x768 main frame holding 8 docked bars (two
// on each side), a status bar and a maximised MDI document window split into two views, as a resize
// makes it, against one BitBlt of the frame's area. Counters: microseconds per relayout, and the
// ratio to the BitBlt (the target is below 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchTiming.h"
#include "platform/framework.h"
#include "platform/win32.h"

namespace {

// Bars of a fixed size, empty views and a split child window fill a real MDI frame, so that
// resizing it costs layout rather than drawing by these classes. The benchmark builds the whole
// frame first, then times SetWindowPos calls that switch between two sizes, and after them the
// BitBlt. The bars belong to the benchmark, which deletes them once the frame's window is gone.
class BenchBar : public CControlBar {
public:
    explicit BenchBar(int length)
        : m_length(length)
    {
    }
    BOOL Create(CFrameWnd* pFrame, UINT nID)
    {
        // Set before the window is created, so the style is already there for messages sent during
        // creation.
        m_dwStyle = CBRS_TOP;
        CRect rect;
        return CWnd::CreateEx(0, AFX_WNDCONTROLBAR, "bar", WS_CHILD | WS_VISIBLE, rect, pFrame, nID);
    }
    // The length runs along the docked side and the thickness is always 28: a length of 150 gives
    // 150 x 28 when horizontal and 28 x 150 when vertical.
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override
    {
        return bHorz ? CSize(m_length, 28) : CSize(28, m_length);
    }
    // Pure virtual in CControlBar, so the class needs a body even with nothing to update.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }

private:
    int m_length;
};

class BenchView : public CView {
    // The splitter creates its views from the runtime class, which needs this macro pair.
    DECLARE_DYNCREATE(BenchView)
public:
    void OnDraw(CDC*) override { }
};
IMPLEMENT_DYNCREATE(BenchView, CView)

class BenchChild : public CMDIChildWnd {
public:
    CSplitterWnd m_splitter;

protected:
    // Puts a splitter of one row and two columns where the single default view would go. The chain
    // stops at the first failure, and the FALSE it returns makes the creation of the child window
    // fail.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return m_splitter.CreateStatic(this, 1, 2)
            && m_splitter.CreateView(0, 0, RUNTIME_CLASS(BenchView), CSize(300, 200), pContext)
            && m_splitter.CreateView(0, 1, RUNTIME_CLASS(BenchView), CSize(300, 200), pContext);
    }
};

constexpr int Rounds = 200;

void FrameRelayout(benchmark::State& state)
{
    // Made with new and never deleted here, because a frame window deletes itself when its window
    // is destroyed.
    auto* pFrame = new CMDIFrameWnd;
    pFrame->Create(nullptr, "Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768));
    CStatusBar status;
    static const UINT indicators[] = { ID_SEPARATOR, ID_INDICATOR_CAPS };
    status.Create(pFrame);
    status.SetIndicators(indicators, 2);
    // The frame must allow docking before any bar is docked, as this creates the dock bars that
    // the sides name.
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    std::vector<BenchBar*> bars;
    const UINT sides[]
        = { AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT };
    for (int i = 0; i < 8; ++i) {
        auto* pBar = new BenchBar(120 + 10 * i);
        pBar->Create(pFrame, 0xE810 + UINT(i));
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        // Halving the index puts two bars on each side: 0 and 1 at the top, 2 and 3 at the bottom,
        // 4 and 5 left, 6 and 7 right.
        pFrame->DockControlBar(pBar, sides[i / 2]);
        bars.push_back(pBar);
    }
    pFrame->ShowWindow(SW_SHOW);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(BenchView);
    auto* pChild = new BenchChild;
    pChild->Create(nullptr, "Document", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
        pFrame, &context);
    pChild->MDIMaximize();
    pFrame->RecalcLayout();

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1024, 768);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (auto _ : state) {
        double relayout = bench::SecondsPerRound(Rounds, [&](int round) {
            // Even rounds ask for 1024 x 768 and odd ones for 1008 x 752, so the size changes from
            // each round to the next; an unchanged size would not force a new layout.
            int grow = round & 1;
            pFrame->SetWindowPos(
                nullptr, 0, 0, 1024 - 16 * grow, 768 - 16 * grow, SWP_NOZORDER | SWP_NOACTIVATE);
        });
        double blit = bench::SecondsPerRound(
            Rounds, [&](int) { BitBlt(screen, 0, 0, 1024, 768, memory, 0, 0, SRCCOPY); });
        state.counters["us_per_relayout"] = relayout * 1e6;
        state.counters["ratio_to_blit"] = blit > 0 ? relayout / blit : 0;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Comes before the bars are deleted and before the status bar on the stack goes out of scope,
    // so their windows are gone by then.
    pFrame->DestroyWindow();
    for (BenchBar* pBar : bars)
        delete pBar;
}
// Each of the three repetitions builds a new frame and averages over 200 rounds inside its single
// iteration.
BENCHMARK(FrameRelayout)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
