/*
 * Creates the brushes and fonts that the library shares and hands them out through getters.
 * LibCreateGdiObjects fills the global handles, the getters answer them as they are, and
 * LibDeleteFontsAndBrushes releases them. Before creation and after deletion the getters answer
 * null or 0. A font may be borrowed rather than created, so each font carries an ownership flag
 * that decides about its deletion.
 */
#include "utilities/libgdi.h"

#include <initializer_list>

#include "platform/win32.h"
#include "utilities/ctl3d.h"
#include "utilities/uiservices.h"
#include "utilities/utilres.h"

namespace {

enum BrushIndex { FaceBrush, ShadowBrush, HighlightBrush, TextBrush, FrameBrush, PatternBrush, BrushCount };

HBRUSH g_brushes[BrushCount] = {};
HFONT g_dialogFont = nullptr;
bool g_ownsDialogFont = false;
HFONT g_smallFont = nullptr;
bool g_ownsSmallFont = false;
int g_dialogUnitWidth = 0; // pixels of 4 horizontal dialog units
int g_dialogUnitHeight = 0; // pixels of 8 vertical dialog units

void LibCreateBrushes()
{
    const int colours[]
        = { COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT, COLOR_WINDOWFRAME };
    // The colours stand in the order of BrushIndex, so i serves both arrays; the loop stops at
    // PatternBrush, which follows the five colours.
    for (int i = 0; i < PatternBrush; ++i)
        g_brushes[i] = CreateSolidBrush(GetSysColor(colours[i]));
    HBITMAP pattern = LoadBitmap(LibGetResourceInstance(), MAKEINTRESOURCE(IDB_PATTERN_BRUSH));
    if (pattern) {
        g_brushes[PatternBrush] = CreatePatternBrush(pattern);
        // A pattern brush keeps its own copy of the bitmap, so the bitmap can go at once.
        DeleteObject(pattern);
    }
}

INT_PTR CALLBACK TemplateProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

void LibCreateFonts()
{
    // The dialog serves only to read the font of its template and to measure dialog units, and is
    // destroyed below.
    HWND dialog
        = CreateDialog(LibGetResourceInstance(), MAKEINTRESOURCE(IDD_FONT_TEMPLATE), nullptr, TemplateProc);
    LOGFONT templateFont {};
    HGDIOBJ font = dialog ? HGDIOBJ(SendMessage(dialog, WM_GETFONT, 0, 0)) : nullptr;
    if (!font)
        font = GetStockObject(SYSTEM_FONT);
    GetObject(font, sizeof(templateFont), &templateFont);

    // Normal weight is tried first, then the template's own weight, and last a stock font, which
    // is not owned and must not be deleted.
    LOGFONT dialogFont = templateFont;
    dialogFont.lfWeight = FW_NORMAL;
    g_dialogFont = CreateFontIndirect(&dialogFont);
    if (!g_dialogFont)
        g_dialogFont = CreateFontIndirect(&templateFont);
    g_ownsDialogFont = g_dialogFont != nullptr;
    if (!g_dialogFont)
        g_dialogFont = HFONT(GetStockObject(ANSI_VAR_FONT));

    // Five sixths of the height, multiplied before dividing to keep precision: -13 gives -65 / 6 =
    // -10. The sign is kept, since a negative height asks for a character height and a positive
    // one for a cell height.
    const int height = templateFont.lfHeight * 5 / 6;
    for (LPCSTR face : { "Arial", "Display Sans Md" }) {
        g_smallFont = CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 2, 0x22, face);
        if (g_smallFont)
            break;
    }
    g_ownsSmallFont = g_smallFont != nullptr;
    // Both handles now name one font; the small font's flag stays false so that it is deleted
    // once.
    if (!g_smallFont)
        g_smallFont = g_dialogFont;

    // Without the dialog both measures stay 0, and GetDialogUnits answers FALSE.
    if (dialog) {
        SendMessage(dialog, WM_SETFONT, WPARAM(g_dialogFont), FALSE);
        RECT units = { 0, 0, 4, 8 };
        MapDialogRect(dialog, &units);
        g_dialogUnitWidth = units.right - units.left;
        g_dialogUnitHeight = units.bottom - units.top;
        DestroyWindow(dialog);
    }
}

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font)
{
    SendMessage(child, WM_SETFONT, WPARAM(font), FALSE);
    return TRUE;
}

} // namespace

void LibCreateGdiObjects()
{
    LibCreateBrushes();
    LibCreateFonts();
}

void LibDeleteFontsAndBrushes()
{
    for (HBRUSH& brush : g_brushes) {
        if (brush)
            DeleteObject(brush);
        brush = nullptr;
    }
    if (g_ownsSmallFont)
        DeleteObject(g_smallFont);
    if (g_ownsDialogFont)
        DeleteObject(g_dialogFont);
    g_smallFont = g_dialogFont = nullptr;
    g_ownsSmallFont = g_ownsDialogFont = false;
    g_dialogUnitWidth = g_dialogUnitHeight = 0;
}

HFONT GetDialogFont()
{
    return g_dialogFont;
}

HFONT GetSmallFont()
{
    return g_smallFont;
}

int GetDialogUnitHeight()
{
    return g_dialogUnitHeight;
}

BOOL GetDialogUnits(SIZE* size)
{
    size->cx = g_dialogUnitWidth;
    size->cy = g_dialogUnitHeight;
    return size->cx > 0 && size->cy > 0;
}

HBRUSH GetButtonFaceBrush()
{
    return g_brushes[FaceBrush];
}

HBRUSH GetButtonShadowBrush()
{
    return g_brushes[ShadowBrush];
}

HBRUSH GetButtonHighlightBrush()
{
    return g_brushes[HighlightBrush];
}

HBRUSH GetButtonTextBrush()
{
    return g_brushes[TextBrush];
}

HBRUSH GetWindowFrameBrush()
{
    return g_brushes[FrameBrush];
}

HBRUSH GetPatternBrush()
{
    return g_brushes[PatternBrush];
}

void SetDialogFontOnChildren(HWND window, BOOL use3D)
{
    if (use3D)
        Ctl3DSubclassDialog(window, 0xFFFF);
    SendMessage(window, WM_SETFONT, WPARAM(g_dialogFont), FALSE);
    // EnumChildWindows also reaches the children of children, so nested controls get the font too.
    EnumChildWindows(window, SetFontOnChild, LPARAM(g_dialogFont));
}
