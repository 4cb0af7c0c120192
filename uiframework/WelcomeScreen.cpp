/*
 * Runs a single modeless dialog whose client area is painted by hand. ShowWelcomeScreen copies the
 * host's record into g_welcome and creates the dialog; WM_INITDIALOG then picks the picture, makes
 * the fonts and brush and sizes the window from measured text. Draw later walks down the same rows
 * with the same gaps, so a row changed in OnInitDialog has to be matched there. The first paint
 * sets the earliest closing time, CloseWelcomeScreen waits for it before destroying the window,
 * and WM_DESTROY releases the GDI objects.
 */
#include "uiframework/WelcomeScreen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "uiframework/FrameworkIds.h"
#include "utilities/config.h"
#include "utilities/display.h"
#include "utilities/uiservices.h"
#include "utilities/winutils.h"

namespace {

constexpr DWORD ShownAtLeastMs = 1500;
constexpr int TextBytes = 2048;
constexpr int MissingPictureWidth = 300;
constexpr int MissingPictureHeight = 400;

// The one welcome screen of the program.
struct WelcomeState {
    HWND window = nullptr;
    WelcomeInfo info;
    char text[TextBytes] = "";
    const BITMAPINFOHEADER* picture = nullptr;
    int width = MissingPictureWidth;
    int height = MissingPictureHeight;
    // Null unless the display is a 256-entry palette device and the picture's depth is one
    // MakePicturePalette handles.
    HPALETTE palette = nullptr;
    HBRUSH background = nullptr;
    HFONT titleFont = nullptr;
    HFONT bodyFont = nullptr;
    HFONT smallFont = nullptr;
    std::string extraLine;
    // Empty when the host gave no extra line, which is how Draw decides whether to leave that row
    // out.
    RECT extraRect {};
    int cxFrame = 0;
    int cyFrame = 0;
    // Tick count before which the screen must stay up; 0 means it has not been painted yet.
    DWORD closeTime = 0;
};

WelcomeState g_welcome;

std::string LoadText(HINSTANCE instance, UINT id)
{
    char buffer[256] = "";
    // Id 0 stands for "no string", so an absent text and a failed load both come back empty. The
    // buffer limits a string to 255 characters.
    if (id == 0 || LoadString(instance, id, buffer, sizeof buffer) == 0)
        return {};
    return buffer;
}

// The strings first, first + 1, ... one after another, with the separator between two of them
// unless the text so far ends with a line break; at most the text buffer's size.
std::string JoinRun(UINT first, UINT count, const char* separator)
{
    std::string joined;
    for (UINT i = 0; i < count; ++i) {
        std::string part = LoadText(g_welcome.info.stringInstance, first + i);
        // The test on joined keeps an empty first string from leaving a leading separator. With "
        // " as separator, "One\n" and "Two" give "One\nTwo", while "One" and "Two" give "One Two".
        if (i > 0 && !joined.empty() && joined.back() != '\n')
            joined += separator;
        joined += part;
    }
    if (joined.size() >= size_t(TextBytes))
        joined.resize(TextBytes - 1);
    return joined;
}

int FontHeight(HDC dc, HFONT font)
{
    // The previous font goes back into the DC before returning, because GDI cannot properly delete
    // a font that is still selected.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics {};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    return metrics.tmHeight;
}

// Measures the text as one line, since GetTextExtentPoint32 does not break at line ends. An empty
// text gives 0.
int TextWidth(HDC dc, HFONT font, const std::string& text)
{
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size {};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

// The callers pass a positive height, which GDI takes as the cell height, internal leading
// included.
HFONT MakeFont(int height, const char* face)
{
    return CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

// The title face is "Arial", or "Display Sans Md" when the system gives neither of the two.
HFONT MakeTitleFont(HDC dc, int height)
{
    HFONT font = MakeFont(height, "Arial");
    char face[LF_FACESIZE] = "";
    HGDIOBJ old = SelectObject(dc, font);
    // CreateFont succeeds even when the face is not installed and the mapper substitutes another
    // one, so the face really in use has to be read back from the DC.
    GetTextFace(dc, sizeof face, face);
    SelectObject(dc, old);
    if (strcmp(face, "Arial") != 0 && strcmp(face, "Display Sans Md") != 0) {
        DeleteObject(font);
        font = MakeFont(height, "Display Sans Md");
    }
    return font;
}

// A palette for the picture, on a palette device of 256 entries only.
HPALETTE MakePicturePalette(const BITMAPINFOHEADER* header)
{
    HDC screen = GetDC(nullptr);
    bool paletteDevice
        = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(screen, SIZEPALETTE) == 256;
    ReleaseDC(nullptr, screen);
    if (!paletteDevice)
        return nullptr;
    // A 24-bit picture has no colour table to copy from, so it gets evenly spread colours instead.
    if (header->biBitCount == 24)
        return CreateUniformPalette(256);
    if (header->biBitCount != 1 && header->biBitCount != 4 && header->biBitCount != 8)
        return nullptr;
    // The depth sets the upper limit and a smaller biClrUsed lowers it: 8 bits allow 256 entries,
    // biClrUsed 16 makes that 16, and biClrUsed 0 keeps 256.
    int entries = 1 << header->biBitCount;
    if (header->biClrUsed != 0 && int(header->biClrUsed) < entries)
        entries = int(header->biClrUsed);
    const auto* colours
        = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
    // LOGPALETTE already contains one entry, so the block is one entry larger than needed. The
    // string serves only as zeroed storage that frees itself.
    std::string block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(entries), '\0');
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = WORD(entries);
    for (int i = 0; i < entries; ++i)
        logical->palPalEntry[i]
            = PALETTEENTRY { colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0 };
    return CreatePalette(logical);
}

// The picture for the display's colour count, as its resource's header (colour table and pixels follow).
void FindPicture()
{
    WelcomeState& s = g_welcome;
    int colours = GetDisplayColorCount();
    UINT id = colours <= 2 ? s.info.bitmapMonochrome
                           : (colours >= 256 ? s.info.bitmapManyColours : s.info.bitmapFewColours);
    // Start from the missing-picture state, so that each early exit below leaves a 300 by 400 area
    // and nothing from an earlier showing.
    s.picture = nullptr;
    s.width = MissingPictureWidth;
    s.height = MissingPictureHeight;
    HRSRC found = id ? FindResource(s.info.bitmapInstance, MAKEINTRESOURCE(id), RT_BITMAP) : nullptr;
    HGLOBAL loaded = found ? LoadResource(s.info.bitmapInstance, found) : nullptr;
    // Resource memory belongs to its module, so the pointer needs no release but is good only
    // while that module stays loaded.
    const auto* header = loaded ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
    if (!header || SizeofResource(s.info.bitmapInstance, found) < sizeof(BITMAPINFOHEADER))
        return;
    s.picture = header;
    s.width = header->biWidth;
    // A negative height marks a top-down bitmap; layout and drawing need the magnitude.
    s.height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    s.palette = MakePicturePalette(header);
}

BOOL OnInitDialog(HWND window)
{
    WelcomeState& s = g_welcome;
    s.window = window;
    std::string caption = LoadText(s.info.stringInstance, s.info.captionId);
    if (!caption.empty())
        SetWindowText(window, caption.c_str());
    // Must come before the layout, which starts from the picture's width and height.
    FindPicture();
    s.cxFrame = GetSystemMetrics(SM_CXDLGFRAME);
    s.cyFrame = GetSystemMetrics(SM_CYDLGFRAME);
    RECT r { 0, 0, s.width, s.height };

    HDC dc = GetDC(window);
    int systemHeight = FontHeight(dc, HFONT(GetStockObject(SYSTEM_FONT)));
    int variableHeight = FontHeight(dc, HFONT(GetStockObject(ANSI_VAR_FONT)));
    // With a system font 16 high the title is asked for at 33. The small font below multiplies
    // before dividing, so a height of 13 gives 52 / 5 = 10, where 4 / 5 first would give 0.
    s.titleFont = MakeTitleFont(dc, 2 * systemHeight + 1);
    s.bodyFont = MakeFont(systemHeight, "MS Sans Serif");
    s.smallFont = MakeFont(variableHeight * 4 / 5, "Small Fonts");
    int titleHeight = FontHeight(dc, s.titleFont);
    int bodyHeight = FontHeight(dc, s.bodyFont);

    // Each row adds a gap of cyFrame plus its font height. Title and text line may also widen the
    // window beyond the picture.
    r.bottom += s.cyFrame + titleHeight;
    r.right = std::max<LONG>(
        r.right, TextWidth(dc, s.titleFont, LoadText(s.info.stringInstance, s.info.titleId)));
    r.bottom += s.cyFrame + bodyHeight;
    r.right = std::max<LONG>(
        r.right, TextWidth(dc, s.bodyFont, JoinRun(s.info.firstLineId, s.info.lineCount, "  ")));
    // Room for the user line. Its width is not measured here, which is why Draw falls back to
    // narrower fonts when it does not fit.
    r.bottom += s.cyFrame + bodyHeight;

    s.extraLine.clear();
    s.extraRect = RECT {};
    if (s.info.extraLineId) {
        s.extraLine = LoadText(s.info.stringInstance, s.info.extraLineId).substr(0, 99);
        s.extraRect = RECT { r.left, r.bottom, r.right, r.bottom + s.cyFrame + bodyHeight };
        r.bottom = s.extraRect.bottom;
    }
    if (s.info.noteCount != 0) {
        std::string notes = JoinRun(s.info.firstNoteId, s.info.noteCount, " ");
        // The notes wrap to the final width, so they are measured after the rows that can widen
        // it. Draw uses the same font and text, so the height found here fits what it paints.
        RECT measure { 0, 0, r.right - r.left, 0 };
        HGDIOBJ old = SelectObject(dc, s.smallFont);
        DrawText(dc, notes.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK);
        SelectObject(dc, old);
        r.bottom += s.cyFrame + (measure.bottom - measure.top);
    }
    ReleaseDC(window, dc);

    HDC ownerDC = GetDC(s.info.owner);
    // The nearest colour the device can show without dithering keeps the fill even with the opaque
    // background behind the text. A null owner makes this the screen's DC.
    s.background = CreateSolidBrush(GetNearestColor(ownerDC, GetSysColor(COLOR_BTNFACE)));
    ReleaseDC(s.info.owner, ownerDC);

    AdjustWindowRectEx(
        &r, DWORD(GetWindowLong(window, GWL_STYLE)), FALSE, DWORD(GetWindowLong(window, GWL_EXSTYLE)));
    // Leaves room on each side for the border and a margin. With a frame width of 3 the inset is
    // 8: the band covers pixels 0 to 2, the inner line is at 3, and 4 to 7 stay free. Draw derives
    // its content rectangle from the same formula.
    int insetX = 2 * s.cxFrame + 2, insetY = 2 * s.cyFrame + 2;
    SetWindowPos(window, nullptr, 0, 0, (r.right - r.left) + 2 * insetX, (r.bottom - r.top) + 2 * insetY,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The rectangle was built with the picture's corner at (0, 0); the shift turns it into client
    // coordinates.
    OffsetRect(&s.extraRect, insetX, insetY);
    CenterWindowOnScreen(window);
    // A value left from an earlier showing would otherwise keep the first paint from starting the
    // new wait.
    s.closeTime = 0;
    return TRUE;
}

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// One line in the window-frame colour along the rectangle, the band of the frame width inside it,
// raised, and another frame line along the band's inner edge.
void DrawBorder(HDC dc, RECT e)
{
    WelcomeState& s = g_welcome;
    HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, frame);
    // LineTo leaves out its end pixel, so each side stops where the next one starts and the four
    // lines close the outline.
    auto outline = [dc](const RECT& q) {
        Line(dc, q.left, q.top, q.right - 1, q.top);
        Line(dc, q.right - 1, q.top, q.right - 1, q.bottom - 1);
        Line(dc, q.right - 1, q.bottom - 1, q.left, q.bottom - 1);
        Line(dc, q.left, q.bottom - 1, q.left, q.top);
    };
    outline(e);
    int bands = std::max(s.cxFrame, s.cyFrame);
    for (int i = 0; i < bands; ++i) {
        // The two frame widths may differ. The loop runs to the larger, min holds the narrower
        // direction at its last line, and the tests on i below stop that direction from being
        // drawn again.
        RECT q { e.left + 1 + std::min(i, s.cxFrame - 1), e.top + 1 + std::min(i, s.cyFrame - 1),
            e.right - 1 - std::min(i, s.cxFrame - 1), e.bottom - 1 - std::min(i, s.cyFrame - 1) };
        if (i < s.cyFrame) {
            SelectObject(dc, i == 0 ? light : shadow);
            Line(dc, q.left, q.top, q.right, q.top);
            SelectObject(dc, i == 0 ? shadow : light);
            Line(dc, q.left, q.bottom - 1, q.right, q.bottom - 1);
        }
        if (i < s.cxFrame) {
            SelectObject(dc, i == 0 ? light : shadow);
            Line(dc, q.left, q.top, q.left, q.bottom);
            SelectObject(dc, i == 0 ? shadow : light);
            Line(dc, q.right - 1, q.top, q.right - 1, q.bottom);
        }
    }
    SelectObject(dc, frame);
    outline(RECT {
        e.left + 1 + s.cxFrame, e.top + 1 + s.cyFrame, e.right - 1 - s.cxFrame, e.bottom - 1 - s.cyFrame });
    SelectObject(dc, old);
    DeleteObject(frame);
    DeleteObject(light);
    DeleteObject(shadow);
}

// The centring comes from the DC: x is the middle of the text only while the caller has TA_CENTER
// set. Returns the font's height, so that the caller can move on to the next row.
int CentredText(HDC dc, HFONT font, int x, int y, const std::string& text)
{
    HGDIOBJ old = SelectObject(dc, font);
    TextOut(dc, x, y, text.c_str(), int(text.size()));
    SelectObject(dc, old);
    return FontHeight(dc, font);
}

void DrawPicture(HDC dc, const RECT& p)
{
    const BITMAPINFOHEADER* header = g_welcome.picture;
    WORD bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return;
    // The pixels start after the header and colour table. A 4-bit picture with a 40-byte header
    // and biClrUsed 0 has 16 colours of 4 bytes, so they start at 40 + 64 = 104.
    size_t colours = bits == 24 ? 0 : (header->biClrUsed ? header->biClrUsed : (size_t(1) << bits));
    const BYTE* pixels = reinterpret_cast<const BYTE*>(header) + header->biSize + colours * sizeof(RGBQUAD);
    SetDIBitsToDevice(dc, p.left, p.top, DWORD(g_welcome.width), DWORD(g_welcome.height), 0, 0, 0,
        UINT(g_welcome.height), pixels, reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
}

void Draw(HDC dc, const RECT& c)
{
    WelcomeState& s = g_welcome;
    FillRect(dc, &c, s.background);
    // Grown by one pixel on each side, so the outer frame line falls just outside the client area
    // and the raised band starts at its edge.
    DrawBorder(dc, RECT { c.left - 1, c.top - 1, c.right + 1, c.bottom + 1 });
    RECT k { c.left + 2 * s.cxFrame + 2, c.top + 2 * s.cyFrame + 2, c.right - 2 * s.cxFrame - 2,
        c.bottom - 2 * s.cyFrame - 2 };
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    int x = (k.left + k.right) / 2;
    // Skips the picture, which is drawn last, and starts the text rows below it in the order
    // OnInitDialog measured them.
    int y = k.top + s.cyFrame + s.height;
    y += s.cyFrame + CentredText(dc, s.titleFont, x, y, LoadText(s.info.stringInstance, s.info.titleId));
    y += s.cyFrame + CentredText(dc, s.bodyFont, x, y, JoinRun(s.info.firstLineId, s.info.lineCount, "  "));

    CfgFormatWelcomeUserLine(s.text, TextBytes);
    std::string user = s.text;
    int kWidth = k.right - k.left;
    HFONT userFont = s.bodyFont;
    // Tries the body font, then the variable system font, then the small font. The last is used
    // without another check, so a very long line can still be wider than the content.
    if (TextWidth(dc, userFont, user) > kWidth)
        userFont = HFONT(GetStockObject(ANSI_VAR_FONT));
    if (TextWidth(dc, userFont, user) > kWidth)
        userFont = s.smallFont;
    y += s.cyFrame + CentredText(dc, userFont, x, y, user);

    if (!IsRectEmpty(&s.extraRect))
        y += s.cyFrame + CentredText(dc, s.bodyFont, x, y, s.extraLine);
    RECT notes { k.left, y, k.right, k.bottom };
    // RectVisible spares loading and wrapping the notes when the area being repainted does not
    // reach them.
    if (s.info.noteCount != 0 && RectVisible(dc, &notes)) {
        std::string text = JoinRun(s.info.firstNoteId, s.info.noteCount, " ");
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        HGDIOBJ old = SelectObject(dc, s.smallFont);
        DrawText(dc, text.c_str(), -1, &notes, DT_WORDBREAK | DT_LEFT);
        SelectObject(dc, old);
        SetTextAlign(dc, TA_CENTER | TA_TOP);
    }

    RECT p { x - s.width / 2, k.top, x - s.width / 2 + s.width, k.top + s.height };
    if (RectVisible(dc, &p)) {
        HFONT system = HFONT(GetStockObject(SYSTEM_FONT));
        int textTop = k.top + s.height / 2;
        if (s.picture) {
            DrawPicture(dc, p);
        } else {
            // Without a picture the caption takes its place near the middle and pushes the picture
            // text down. With a height of 400, a gap of 3 and a caption 16 high, they start at 197
            // and 216 below the content's top.
            int captionTop = textTop - s.cyFrame;
            textTop = captionTop + s.cyFrame
                + CentredText(dc, system, x, captionTop, LoadText(s.info.stringInstance, s.info.captionId));
        }
        std::string pictureText = LoadText(s.info.stringInstance, s.info.pictureTextId);
        if (!pictureText.empty()) {
            HFONT font
                = TextWidth(dc, system, pictureText) > kWidth ? HFONT(GetStockObject(ANSI_VAR_FONT)) : system;
            CentredText(dc, font, x, textTop, pictureText);
        }
    }
    SetTextAlign(dc, oldAlign);
}

void OnPaint(HWND window)
{
    WelcomeState& s = g_welcome;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE oldPalette = nullptr;
    if (s.palette) {
        // The palette has to be selected and realized before drawing for the picture's colours to
        // map to it. It is taken out again below, so that OnDestroy can delete it.
        oldPalette = SelectPalette(dc, s.palette, FALSE);
        RealizePalette(dc);
    }
    RECT client;
    GetClientRect(window, &client);
    Draw(dc, client);
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    EndPaint(window, &ps);
    // Only the first paint starts the 1500 ms; later repaints do not prolong them.
    if (s.closeTime == 0)
        s.closeTime = GetTickCount() + ShownAtLeastMs;
}

void OnDestroy()
{
    WelcomeState& s = g_welcome;
    for (HGDIOBJ object :
        { HGDIOBJ(s.background), HGDIOBJ(s.titleFont), HGDIOBJ(s.bodyFont), HGDIOBJ(s.smallFont) })
        if (object)
            DeleteObject(object);
    s.background = nullptr;
    s.titleFont = s.bodyFont = s.smallFont = nullptr;
    if (s.palette) {
        DeleteObject(s.palette);
        s.palette = nullptr;
        // The screen's palette may have replaced the owner's colours, so an active owner is asked
        // to realize its own again.
        if (s.info.owner && GetActiveWindow() == s.info.owner)
            SendMessage(s.info.owner, WM_QUERYNEWPALETTE, 0, 0);
    }
    s.text[0] = '\0';
    s.picture = nullptr;
}

INT_PTR CALLBACK WelcomeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(window);
    case WM_ERASEBKGND:
        // A dialog procedure returns its result through DWLP_MSGRESULT. Claiming the background as
        // erased avoids flicker, since Draw fills the client area itself.
        SetWindowLongPtr(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_PAINT:
        OnPaint(window);
        return TRUE;
    case WM_CANCELMODE:
        CloseWelcomeScreen();
        return TRUE;
    case WM_ENABLE:
        if (wParam == 0)
            CloseWelcomeScreen();
        return TRUE;
    case WM_WELCOME_QUERY:
        if (lParam)
            *reinterpret_cast<int*>(lParam) = 0;
        SetWindowLongPtr(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

HWND ShowWelcomeScreen(const WelcomeInfo* info, int showCommand)
{
    if (g_welcome.window || !info)
        return nullptr;
    if (showCommand == SW_HIDE || showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE
        || showCommand == SW_SHOWMINNOACTIVE)
        return nullptr;
    // The copy must precede the creation, because WM_INITDIALOG runs inside CreateDialogParam and
    // reads the record.
    g_welcome.info = *info;
    HWND window = CreateDialogParam(
        LibGetResourceInstance(), MAKEINTRESOURCE(IDD_WELCOME_SCREEN), info->owner, &WelcomeProc, 0);
    if (!window) {
        // OnInitDialog may already have stored the handle; left in place, it would block every
        // later call.
        g_welcome.window = nullptr;
        return nullptr;
    }
    g_welcome.window = window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // Paints at once, without waiting for the host's message loop, and so also starts the minimum
    // showing time.
    UpdateWindow(window);
    return window;
}

void CloseWelcomeScreen()
{
    WelcomeState& s = g_welcome;
    HWND window = s.window;
    if (!window)
        return;
    if (s.closeTime != 0) {
        // The wait is on the tick count; sleeping lets a virtual clock move too.
        for (int left = int(s.closeTime - GetTickCount()); left > 0; left = int(s.closeTime - GetTickCount()))
            Sleep(DWORD(left));
    }
    // Cleared before the destruction, so that a WM_ENABLE or WM_CANCELMODE arriving meanwhile
    // returns at the check above and does not destroy the window twice.
    s.window = nullptr;
    DestroyWindow(window);
}
