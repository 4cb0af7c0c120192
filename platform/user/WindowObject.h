// The window manager's record of a window and the handle table that maps HWNDs to it. Handlers
// hold a reference while they run, so a window destroyed inside its own handler stays readable
// until they return; its handle is invalid from WM_NCDESTROY on.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/Region.h"
#include "platform/user/UserTypes.h"
#include "platform/user/WindowStyles.h"

namespace platform {

struct WindowClass;

struct ScrollBarState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool shown = false;
    UINT disabledArrows = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0; // child windows: the control id
    HMENU menu = nullptr; // top-level windows: the menu bar
    HMENU systemMenu = nullptr;
    std::string text;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::map<std::string, HANDLE> properties;
    DWORD contextHelpId = 0;
    HICON bigIcon = nullptr; // WM_SETICON
    HICON smallIcon = nullptr;

    // Window rectangle in the parent's client coordinates (screen coordinates for top-level
    // windows) and the client rectangle relative to the window rectangle's top-left corner.
    RECT rect {};
    RECT client {};
    RECT restoreRect {};
    bool minimized = false;
    bool maximized = false;

    Window* parent = nullptr; // the desktop for top-level windows
    HWND owner = nullptr;
    // Top-level windows: the window of those it owns (itself included) that was active last.
    HWND lastActivePopup = nullptr;
    std::vector<Window*> children; // z-order: front first

    // Painting state: the update region in client coordinates, and what BeginPaint still owes.
    Region update;
    bool erasePending = false;
    bool frameDirty = false;
    bool internalPaint = false;
    bool painting = false;
    bool frameActive = false; // the caption drawn active (WM_NCACTIVATE)

    ScrollBarState scrollBars[2]; // SB_HORZ, SB_VERT
    bool destroying = false;
    bool destroyed = false;
    bool created = false;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

// The window of a handle, or null for a stale or foreign one (setting ERROR_INVALID_WINDOW_HANDLE).
std::shared_ptr<Window> LookupWindow(HWND window);
// The same, quiet: no error is set.
std::shared_ptr<Window> FindWindowRecord(HWND window);
// Gives a new window its handle.
HWND InsertWindow(std::shared_ptr<Window> window);
void RemoveWindow(HWND window);
// Every live window, in creation order.
std::vector<std::shared_ptr<Window>> AllWindows();
// A handle is live (safe to call from any thread).
bool IsLiveWindow(HWND window);

} // namespace platform
