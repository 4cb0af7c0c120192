// The window manager's hot paths: a posted message's round trip, a sent message through a chain of
// subclass procedures, and presenting a 1920x1080 screen against memcpy of its bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/backend/Presenter.h"
#include "platform/raster/Screen.h"
#include "platform/win32.h"

namespace {

// WM_USER is answered at once with wParam + 1, so a benchmark that passes 1 gets 2 back. Every
// other message, those of creation, painting and destruction among them, goes to DefWindowProc.
LRESULT CALLBACK Counting(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        return LRESULT(wParam + 1);
    return DefWindowProc(window, message, wParam, lParam);
}

HWND MakeWindow()
{
    static bool registered = false;
    // A class name can be registered once in a process, while benchmark functions are entered many
    // times. The flag keeps registration to the first call; later calls just create another
    // window.
    if (!registered) {
        WNDCLASS wc {};
        wc.lpfnWndProc = Counting;
        wc.lpszClassName = "BenchWindow";
        RegisterClass(&wc);
        registered = true;
    }
    return CreateWindow("BenchWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void PostedRoundTrip(benchmark::State& state)
{
    HWND window = MakeWindow();
    MSG msg;
    for (auto _ : state) {
        PostMessage(window, WM_USER, 1, 0);
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        benchmark::DoNotOptimize(DispatchMessage(&msg));
    }
    DestroyWindow(window);
}
BENCHMARK(PostedRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr int ChainLength = 4;
// Slot n holds the procedure that level n replaced. A window procedure is a plain function pointer
// without state, so the level is a template argument: each instance has its own address and knows
// its slot.
WNDPROC chain[ChainLength];

template <int Level> LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProc(chain[Level], window, message, wParam, lParam);
}

void SentThroughSubclassChain(benchmark::State& state)
{
    HWND window = MakeWindow();
    // Each call installs a procedure and returns the one before it, so chain[0] gets Counting and
    // chain[1] gets level 0. A sent message therefore runs levels 3, 2, 1, 0 and then Counting,
    // which answers 2. The slots must stay filled until DestroyWindow, whose messages take the
    // same path.
    chain[0] = WNDPROC(SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(&Subclass<0>)));
    chain[1] = WNDPROC(SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(&Subclass<1>)));
    chain[2] = WNDPROC(SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(&Subclass<2>)));
    chain[3] = WNDPROC(SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(&Subclass<3>)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(window, WM_USER, 1, 0));
    state.counters["subclasses"] = ChainLength;
    DestroyWindow(window);
}
BENCHMARK(SentThroughSubclassChain)->Repetitions(5)->ReportAggregatesOnly(true);

// Used as a function-local static, so the format is set and the frame allocated on first entry
// only. The frame has 1920 x 1080 = 2,073,600 pixels, or 8,294,400 bytes, and assign writes them
// all before timing.
struct FullHd {
    FullHd()
    {
        platform::SetScreenFormat(platform::ScreenFormat { 1920, 1080, 32 });
        frame.assign(size_t(1920) * 1080, 0);
    }
    std::vector<uint32_t> frame;
};

// Composes the desktop with two windows, then presents the whole screen.
void ComposeAndPresentFullHd(benchmark::State& state)
{
    static FullHd screen;
    HWND a = CreateWindow("BenchWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 900, 700, nullptr,
        nullptr, nullptr, nullptr);
    HWND b = CreateWindow("BenchWindow", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 600, 300, 800, 600, nullptr,
        nullptr, nullptr, nullptr);
    MSG msg;
    // Empties the queue before timing starts. DefWindowProc validates the window on WM_PAINT,
    // which lets this loop end.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    auto surface = platform::ScreenSurface();
    RECT all { 0, 0, 1920, 1080 };
    for (auto _ : state) {
        platform::CopyScreenToXrgb(*surface, all, screen.frame.data(), 1920);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(surface->SizeBytes()));
    // The same number of plain copies of the screen's bytes, for the ratio (target: at most 2).
    auto presentStart = std::chrono::steady_clock::now();
    // Runs after the benchmark's own loop, so it stays out of the reported time. If the 20
    // presents take 30 ms and the 20 copies 20 ms, the counter reads 1.5.
    for (int i = 0; i < 20; ++i) {
        platform::CopyScreenToXrgb(*surface, all, screen.frame.data(), 1920);
        benchmark::ClobberMemory();
    }
    auto copyStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        std::memcpy(screen.frame.data(), surface->Bits(), surface->SizeBytes());
        benchmark::ClobberMemory();
    }
    auto end = std::chrono::steady_clock::now();
    state.counters["vs_memcpy"] = std::chrono::duration<double>(copyStart - presentStart).count()
        / std::chrono::duration<double>(end - copyStart).count();
    DestroyWindow(a);
    DestroyWindow(b);
}
BENCHMARK(ComposeAndPresentFullHd)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline: memcpy of the screen's bytes.
void MemcpyFullHd(benchmark::State& state)
{
    static FullHd screen;
    auto surface = platform::ScreenSurface();
    for (auto _ : state) {
        std::memcpy(screen.frame.data(), surface->Bits(), surface->SizeBytes());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(surface->SizeBytes()));
}
BENCHMARK(MemcpyFullHd)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
