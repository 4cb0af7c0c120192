/*
 * Keeps one shared set of three bitmaps under a user count: the first create loads and measures
 * them, later ones only count, and the last delete frees them. The check-mark bitmap is made with
 * the same DrawMenuCheck that callers use, so the loaded bitmaps and their size must be in place
 * before that call.
 */
#include "utilities/menucheck.h"

#include <initializer_list>

#include "platform/win32.h"
#include "utilities/uiservices.h"
#include "utilities/utilres.h"

namespace {

HBITMAP g_off = nullptr;
HBITMAP g_on = nullptr;
HBITMAP g_checkMark = nullptr;
SIZE g_size {};
int g_users = 0;

void DeleteAll()
{
    for (HBITMAP* bitmap : { &g_off, &g_on, &g_checkMark }) {
        if (*bitmap)
            DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

} // namespace

BOOL MenuCheckBitmapsCreate()
{
    if (g_users > 0) {
        ++g_users;
        return TRUE;
    }
    HINSTANCE instance = LibGetResourceInstance();
    g_off = LoadBitmap(instance, MAKEINTRESOURCE(IDB_MENU_CHECK_OFF));
    g_on = LoadBitmap(instance, MAKEINTRESOURCE(IDB_MENU_CHECK_ON));
    if (!g_off || !g_on) {
        // One bitmap may have loaded while the other failed. Both are dropped and the count stays
        // 0, so a later call tries again.
        DeleteAll();
        return FALSE;
    }
    BITMAP info {};
    GetObject(g_off, sizeof info, &info);
    g_size = { info.bmWidth, info.bmHeight };
    const DWORD dimensions = DWORD(GetMenuCheckMarkDimensions());
    const int width = LOWORD(dimensions), height = HIWORD(dimensions);
    g_checkMark = CreateBitmap(width, height, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    if (g_checkMark && dc) {
        HGDIOBJ old = SelectObject(dc, g_checkMark);
        // CreateBitmap without bits leaves the pixels undefined, and the picture may not cover
        // them all.
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        RECT all = { 0, 0, width, height };
        DrawMenuCheck(dc, &all, 1);
        SelectObject(dc, old);
    }
    if (dc)
        DeleteDC(dc);
    ++g_users;
    return TRUE;
}

void MenuCheckBitmapsDelete()
{
    if (g_users > 0 && --g_users == 0)
        DeleteAll();
}

void DrawMenuCheck(HDC dc, const RECT* rect, int which)
{
    HBITMAP bitmap = which ? g_on : g_off;
    if (!bitmap)
        return;
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return;
    HGDIOBJ old = SelectObject(source, bitmap);
    // A picture 13 wide in a rectangle from 0 to 20 starts at (20 - 13) / 2 = 3.
    const int x = rect->left + (rect->right - rect->left - g_size.cx) / 2;
    const int y = rect->top + (rect->bottom - rect->top - g_size.cy) / 2;
    BitBlt(dc, x, y, g_size.cx, g_size.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

HBITMAP GetMenuCheckMarkBitmap()
{
    return g_checkMark;
}
