// The arcball with angle boxes: one drag step (the drag's rotation, the preview ring turned and
// shaded, the ball and its feedback drawn off screen and copied to the window) against a BitBlt of
// the control's area. Counters: microseconds per step and the ratio to the BitBlt.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchTiming.h"
#include "platform/framework.h"
#include "platform/win32.h"
#include "uiframework/ArcballRTN.h"
#include "uiframework/ControlClasses.h"
#include "utilities/libstart.h"
#include "utilities/uiservices.h"

namespace {

// The setup starts the library, puts the control in a small popup host and presses the mouse
// button in its middle. The timed moves then all belong to that one drag, which ends only after
// the last iteration. The BitBlt baseline goes to the same window's device context from a memory
// bitmap of the same size.
constexpr int Rounds = 200;
constexpr int Side = 240;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

void ArcballDragStep(benchmark::State& state)
{
    // The first local, so it is destroyed last, after LibShutdown has run.
    CWinApp app("Bench");
    if (HINSTANCE resources = LoadLibrary("LAVINTL.DLL"))
        AfxSetResourceHandle(resources);
    LibSetClassInstance(GetModuleHandle(nullptr));
    LibSetControlClasses(FrameworkControlClasses());
    LibStartup();
    WNDCLASS wc {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "BenchHost";
    RegisterClass(&wc);
    // The extra 20 pixels leave a margin of 10 on each side of the control.
    HWND host = CreateWindow("BenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, Side + 20, Side + 20, nullptr,
        nullptr, GetModuleHandle(nullptr), nullptr);
    HWND ball = CreateWindow("PLM60_Arcball", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, Side, Side,
        host, HMENU(100), LibGetResourceInstance(), nullptr);
    SendMessage(ball, WM_ENABLE, TRUE, 0);
    // The button stays down across all iterations; the matching WM_LBUTTONUP follows the loop.
    SendMessage(ball, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Side / 2, Side / 2));

    HDC window = GetDC(ball);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, Side, Side);
    HGDIOBJ previous = SelectObject(memory, bitmap);

    double step = 0, blit = 0;
    for (auto _ : state) {
        step = bench::SecondsPerRound(Rounds, [&](int round) {
            // The point alternates between x = 180 and x = 183 while y runs from 120 to 124, so no
            // move repeats the position before it.
            const int x = Side / 2 + 60 + (round % 2) * 3, y = Side / 2 + (round % 5);
            SendMessage(ball, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        });
        blit = bench::SecondsPerRound(
            Rounds, [&](int) { BitBlt(window, 0, 0, Side, Side, memory, 0, 0, SRCCOPY); });
    }
    // Both times are overwritten in each iteration, so the counters show the last one.
    state.counters["us_per_step"] = step * 1e6;
    state.counters["vs_bitblt"] = blit > 0 ? step / blit : 0;

    SendMessage(ball, WM_LBUTTONUP, 0, MAKELPARAM(Side / 2, Side / 2));
    // A bitmap must be out of the device context before it is deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(ball, window);
    // Destroys the child control as well, so its device context is released first.
    DestroyWindow(host);
    LibShutdown();
}

} // namespace

BENCHMARK(ArcballDragStep)->Unit(benchmark::kMillisecond)->Iterations(3);
