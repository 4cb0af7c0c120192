// Icons: the system ones, those of a module's resources, copies, and drawing them through their
// mask (AND) and image (XOR) bitmaps.
#pragma once

#include "platform/user/UserTypes.h"

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

// WM_SETICON and WM_GETICON: which of a window's icons.
#define ICON_SMALL 0
#define ICON_BIG 1
#define ICON_SMALL2 2

// A null instance gives a system icon by its IDI_ id; otherwise the module's RT_GROUP_ICON, the
// image nearest the system icon size. Loaded icons are shared: loading one again answers the same
// handle, and DestroyIcon leaves it alive.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
#define LoadIconA LoadIcon
// An icon of its own, which DestroyIcon frees.
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
// At the icon's own size: the mask ANDed onto the destination, then the image XORed.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// Stretched to width x height (0: the icon's own size, or the system size with DI_DEFAULTSIZE);
// DI_MASK or DI_IMAGE alone copies that bitmap. A brush fills the rectangle first.
BOOL DrawIconEx(
    HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background, UINT flags);
