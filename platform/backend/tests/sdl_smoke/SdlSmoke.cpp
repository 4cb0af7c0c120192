// Opens a frame window through the SDL backend, runs its message loop until a timer closes it, and
// checks that the window went through its life and the host clipboard carried text.
#include <cstdio>
#include <cstring>

#include "platform/backend/Backend.h"
#include "platform/win32.h"

namespace {

// Written by the window procedure and read by main after the loop, as evidence that the window was
// painted and destroyed.
int paints = 0;
bool destroyed = false;

LRESULT CALLBACK SmokeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        ++paints;
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(window, &ps);
        RECT r { 10, 10, 110, 60 };
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        EndPaint(window, &ps);
        return 0;
    }
    case WM_TIMER:
        // A timer repeats until killed, and one tick is enough to start the closing. WM_CLOSE then
        // reaches DefWindowProc, which destroys the window.
        KillTimer(window, wParam);
        PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        destroyed = true;
        // The 7 comes back as wParam of WM_QUIT, and main checks for it to tell this exit from
        // another.
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Puts text on the platform's clipboard and reads it back from the host's, so it passes only if
// the text crosses over.
bool ClipboardRoundTrip()
{
    const char text[] = "smoke test";
    if (!OpenClipboard(nullptr) || !EmptyClipboard())
        return false;
    // The size includes the terminating null that CF_TEXT needs, 11 bytes here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(block), text, sizeof text);
    GlobalUnlock(block);
    // The clipboard owns the block from here on, so it is not freed.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    auto host = platform::CurrentBackend().HostClipboardText();
    return host && *host == text;
}

} // namespace

int main()
{
    if (std::strcmp(platform::CurrentBackend().Name(), "sdl") != 0) {
        std::fprintf(stderr, "sdl_smoke: the sdl backend did not start\n");
        return 1;
    }
    WNDCLASS wc {};
    wc.lpfnWndProc = SmokeProc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "SmokeFrame";
    if (!RegisterClass(&wc))
        return 1;
    HWND window = CreateWindow("SmokeFrame", "Smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300,
        nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return 1;
    SetTimer(window, 1, 300, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Runs after the window is gone, which works because the clipboard is opened without an owner
    // window.
    bool clipboard = ClipboardRoundTrip();
    std::printf("sdl_smoke: paints %d, destroyed %d, exit %d, clipboard %d\n", paints, destroyed,
        int(msg.wParam), clipboard);
    return paints > 0 && destroyed && msg.wParam == 7 && !IsWindow(window) && clipboard ? 0 : 1;
}
