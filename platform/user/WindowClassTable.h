// The class table behind RegisterClass: the record of a class and its lookup at create time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

namespace platform {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtraBytes = 0;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    LPCSTR menuResource = nullptr; // the name as given: a string in menuName or an integer id
    std::vector<BYTE> extra;
    bool system = false;
    int windows = 0;
};

// The class a window made with this instance gets: the instance's own, then global and system
// classes. A name may be an atom (MAKEINTATOM).
std::shared_ptr<WindowClass> FindWindowClass(LPCSTR name, HINSTANCE instance);
// Registers a class the window manager provides (the desktop, menus, message boxes).
void RegisterSystemClass(
    const char* name, WNDPROC proc, UINT style, int windowExtraBytes, HCURSOR cursor, HBRUSH background);

} // namespace platform
