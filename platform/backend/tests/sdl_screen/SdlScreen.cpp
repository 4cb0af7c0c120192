// Under a virtual X server of a size other than the default, without PLATFORM_SCREEN: the virtual
// screen takes the display's size and keeps it, a screen-sized popup fills it, and the host window
// carries the program's name.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/Backend.h"
#include "platform/win32.h"

namespace {

int Fail(const char* what)
{
    std::fprintf(stderr, "sdl_screen: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Fail("usage: sdl_screen WIDTH HEIGHT");
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    if (std::strcmp(platform::CurrentBackend().Name(), "sdl") != 0)
        return Fail("the sdl backend did not start");
    if (GetSystemMetrics(SM_CXSCREEN) != width || GetSystemMetrics(SM_CYSCREEN) != height)
        return Fail("the screen does not have the display's size");
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ScreenTest";
    RegisterClass(&wc);
    HWND popup = CreateWindowEx(
        0, "ScreenTest", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(popup, SW_SHOW);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    RECT r {};
    GetWindowRect(popup, &r);
    if (r.right - r.left != width || r.bottom - r.top != height)
        return Fail("the popup does not cover the screen");
    SDL_Window* host = SDL_GetWindowFromID(1);
    if (!host || std::strcmp(SDL_GetWindowTitle(host), "sdl_screen") != 0)
        return Fail("the host window is not titled with the program's name");
    DestroyWindow(popup);
    // The size stays when the popup is gone.
    if (GetSystemMetrics(SM_CXSCREEN) != width)
        return Fail("the screen changed its size");
    return 0;
}
