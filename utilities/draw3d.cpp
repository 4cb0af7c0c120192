/*
 * Draws buttons from one-colour rectangles in layers: frame and bevel rings, then the face, then
 * text or a glyph. Draw3DFrame works out the inner rectangle, Draw3DFace fills it and passes it
 * on, and the button functions place their content there. Fills go through FillSolid, which leaves
 * the DC's background colour changed, so the functions around it save that colour and put it back.
 */
#include "utilities/draw3d.h"

#include <algorithm>
#include <cstring>

#include "platform/win32.h"
#include "utilities/libgdi.h"

namespace {

// The colour is a system colour index such as COLOR_BTNFACE, not an RGB value.
void FillSolid(HDC dc, int x, int y, int width, int height, int colour)
{
    SetBkColor(dc, GetSysColor(colour));
    FillRectBkColor(dc, x, y, width, height);
}

// Disabled with checked (0x0005) becomes disabled with pressed (0x0006): the button stays sunken
// but loses the shaded face.
UINT Normalised(UINT flags)
{
    if ((flags & Look3DDisabled) && (flags & Look3DChecked))
        flags = (flags & ~Look3DChecked) | Look3DPressed;
    return flags;
}

// Expects flags that went through Normalised, or a disabled checked button would be shaded. Where
// shadow and text look alike the face stays plain, since a glyph in the text colour would vanish
// on it.
bool ShadowFace(HDC dc, UINT flags)
{
    return (flags & Look3DChecked) && !(flags & Look3DMono) && !ShadowLooksLikeText(dc);
}

// A one-pixel ring: top and left lines stop one pixel short of the far corner when asked.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight, bool shortTopLeft)
{
    // The bottom and right lines are drawn last at full length, so they own the top-right and
    // bottom-left corner pixels.
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int cut = shortTopLeft ? 1 : 0;
    FillSolid(dc, r.left, r.top, w - cut, 1, topLeft);
    FillSolid(dc, r.left, r.top, 1, h - cut, topLeft);
    FillSolid(dc, r.left, r.bottom - 1, w, 1, bottomRight);
    FillSolid(dc, r.right - 1, r.top, 1, h, bottomRight);
}

// When several glyph bits are set the first in this order wins, so the grip shows only without an
// arrow.
UINT GlyphOf(UINT flags)
{
    for (UINT glyph : { Look3DArrowRight, Look3DArrowDown, Look3DArrowLeft, Look3DArrowUp, Look3DGrip })
        if (flags & glyph)
            return glyph;
    return 0;
}

// One triangle of n lines, from the base (2n - 1 pixels) to the apex (1 pixel), its base centred on
// column cx (up, down) or row cy (left, right) and its height of n pixels centred on the other axis.
void Triangle(HDC dc, int cx, int cy, int n, UINT glyph, int colour)
{
    for (int j = 0; j < n; ++j) {
        // For n = 3 the lines are 1, 3 and 5 pixels long for up and left, and 5, 3 and 1 for down
        // and right.
        const int half = (glyph == Look3DArrowUp || glyph == Look3DArrowLeft) ? j : n - 1 - j;
        switch (glyph) {
        case Look3DArrowUp:
        case Look3DArrowDown:
            FillSolid(dc, cx - half, cy + j, 2 * half + 1, 1, colour);
            break;
        default:
            FillSolid(dc, cx + j, cy - half, 1, 2 * half + 1, colour);
            break;
        }
    }
}

} // namespace

BOOL ShadowLooksLikeText(HDC dc)
{
    // Compared after mapping to what the device can show, since two different system colours may
    // come out the same on a display with few colours.
    return GetNearestColor(dc, GetSysColor(COLOR_BTNSHADOW))
        == GetNearestColor(dc, GetSysColor(COLOR_BTNTEXT));
}

void FillRectBkColor(HDC dc, int x, int y, int width, int height)
{
    RECT r = { x, y, x + width, y + height };
    // With ETO_OPAQUE and no text this only fills the rectangle, so no brush has to be created or
    // selected.
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void Draw3DFrame(HDC dc, const RECT* rect, RECT* inner, UINT flags)
{
    flags = Normalised(flags);
    const COLORREF oldBk = GetBkColor(dc);
    const bool shadowFace = ShadowFace(dc, flags);
    const int face = shadowFace ? COLOR_BTNSHADOW : COLOR_BTNFACE;
    // On a shaded face a line in the shadow colour could not be seen, so the dark line takes the
    // window frame colour.
    const int dark = shadowFace ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW;
    RECT r = *rect;
    // Fills the whole rectangle first, which also colours the four corner pixels that a frame
    // without square corners leaves out.
    FillSolid(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, face);
    if (flags & Look3DFrame) {
        const int corner = (flags & Look3DSquareFrame) ? 0 : 1;
        const int w = r.right - r.left, h = r.bottom - r.top;
        FillSolid(dc, r.left + corner, r.top, w - 2 * corner, 1, COLOR_WINDOWFRAME);
        FillSolid(dc, r.left + corner, r.bottom - 1, w - 2 * corner, 1, COLOR_WINDOWFRAME);
        FillSolid(dc, r.left, r.top + corner, 1, h - 2 * corner, COLOR_WINDOWFRAME);
        FillSolid(dc, r.right - 1, r.top + corner, 1, h - 2 * corner, COLOR_WINDOWFRAME);
        InflateRect(&r, -1, -1);
    }
    const bool sunken = flags & (Look3DChecked | Look3DPressed);
    RECT ring = r;
    Ring(dc, ring, sunken ? COLOR_WINDOWFRAME : COLOR_BTNHIGHLIGHT,
        sunken ? COLOR_BTNHIGHLIGHT : COLOR_WINDOWFRAME, true);
    InflateRect(&ring, -1, -1);
    Ring(dc, ring, sunken ? dark : face, sunken ? face : dark, true);
    // A framed, pressed 20 x 20 button at (0, 0) shrinks to (1, 1, 19, 19), then to (3, 3, 17,
    // 17), and moves to (4, 4, 18, 18). The moved rectangle overlaps the inner ring's right and
    // bottom lines, but these have the face colour when sunken, so filling over them changes
    // nothing.
    InflateRect(&r, -2, -2);
    if (sunken)
        OffsetRect(&r, 1, 1);
    if (inner)
        *inner = r;
    SetBkColor(dc, oldBk);
}

void Draw3DFace(HDC dc, const RECT* rect, RECT* inner, UINT flags)
{
    RECT r;
    Draw3DFrame(dc, rect, &r, flags);
    const COLORREF oldBk = GetBkColor(dc);
    FillSolid(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
        ShadowFace(dc, Normalised(flags)) ? COLOR_BTNSHADOW : COLOR_BTNFACE);
    SetBkColor(dc, oldBk);
    if (inner)
        *inner = r;
}

void Draw3DButton(HDC dc, const RECT* rect, UINT flags)
{
    RECT inner;
    Draw3DFace(dc, rect, &inner, flags);
    DrawArrowGlyph(dc, &inner, flags);
}

void Draw3DTextButton(HDC dc, const RECT* rect, UINT flags, LPCSTR text)
{
    RECT inner;
    Draw3DFace(dc, rect, &inner, flags);
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldFont
        = SelectObject(dc, GetDialogFont() ? HGDIOBJ(GetDialogFont()) : GetStockObject(SYSTEM_FONT));
    const int middle = (inner.top + inner.bottom) / 2;
    TextOut(dc, inner.left + 4, middle - GetDialogUnitHeight() / 2 - 1, text, int(std::strlen(text)));
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    RECT glyph;
    // The glyph box is 8 x 8 and ends 4 pixels before the inner right edge.
    glyph.left = inner.right - 12;
    glyph.right = glyph.left + 8;
    glyph.top = middle - 4;
    glyph.bottom = glyph.top + 8;
    DrawArrowGlyph(dc, &glyph, flags);
}

void DrawArrowGlyph(HDC dc, const RECT* rect, UINT flags)
{
    const UINT glyph = GlyphOf(flags & (Look3DGlyphs & ~Look3DGrip));
    if (!glyph)
        return;
    const bool vertical = glyph == Look3DArrowUp || glyph == Look3DArrowDown;
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    // Limits the triangle's base to half a caption's height, so that arrows do not grow with large
    // buttons.
    const int most = GetSystemMetrics(SM_CYCAPTION) / 2;
    if (vertical)
        width = std::min(width, most);
    else
        height = std::min(height, most);
    // The base takes 2n - 1 pixels, hence half of that axis; a base axis of 9 and a height of 7
    // give n = 4 and a base of 7.
    const int n = vertical ? std::min(width / 2, height) : std::min(width, height / 2);
    if (n <= 0)
        return;
    // The base's centre on one axis, the triangle's first line on the other.
    int cx = (rect->left + rect->right - 1) / 2, cy = (rect->top + rect->bottom - 1) / 2;
    if (vertical)
        cy = (rect->top + rect->bottom - n) / 2;
    else
        cx = (rect->left + rect->right - n) / 2;
    const COLORREF oldBk = GetBkColor(dc);
    if (Normalised(flags) & Look3DDisabled) {
        // The highlight must come first, as the shadow triangle has to cover all but its lower
        // right edge.
        Triangle(dc, cx + 1, cy + 1, n, glyph, COLOR_BTNHIGHLIGHT);
        Triangle(dc, cx, cy, n, glyph, COLOR_BTNSHADOW);
    } else {
        Triangle(dc, cx, cy, n, glyph, COLOR_BTNTEXT);
    }
    SetBkColor(dc, oldBk);
}

void DrawCornerGlyphBox(HDC dc, const RECT* rect, UINT flags)
{
    // Two thirds of the dialog unit height, rounded up and then made even: 13 gives 9, then 10.
    int side = (2 * GetDialogUnitHeight() + 2) / 3;
    side += side & 1;
    const int smaller = std::min(rect->right - rect->left, rect->bottom - rect->top);
    // In a small rectangle the side becomes the shorter edge less 2, which may be odd; an edge of
    // 2 or less draws nothing.
    if (side * 4 / 3 > smaller)
        side = smaller - 2;
    if (side <= 0)
        return;
    RECT square = { rect->right - side, rect->bottom - side, rect->right, rect->bottom };
    DrawCornerGlyph(dc, &square, flags);
}

namespace {

// Bands two pixels deep, each two pixels shorter at both ends than the one before.
void Wedge(HDC dc, const RECT& square, int dx, int dy, UINT glyph, int colour)
{
    const int side = std::min(square.right - square.left, square.bottom - square.top);
    // A side of 10 gives 3 bands of lengths 10, 6 and 2, starting 2 pixels in so that the 6 pixels
    // of depth are centred.
    const int bands = (side + 3) / 4;
    const int offset = (side - 2 * bands) / 2;
    for (int k = 0; k < bands; ++k) {
        const int band = (glyph == Look3DArrowUp || glyph == Look3DArrowLeft) ? bands - 1 - k : k;
        const int along = offset + 2 * k, across = 2 * band, length = side - 4 * band;
        if (glyph == Look3DArrowUp || glyph == Look3DArrowDown)
            FillSolid(dc, square.left + across + dx, square.top + along + dy, length, 2, colour);
        else
            FillSolid(dc, square.left + along + dx, square.top + across + dy, 2, length, colour);
    }
}

// One-pixel columns standing on the bottom edge, higher towards the right.
void Grip(HDC dc, const RECT& square, int colour, int highlight)
{
    const int side = std::min(square.right - square.left, square.bottom - square.top);
    // Columns go in pairs, highlight then ink: heights 1 and 2, 3 and 4, up to 9 and 10 for a side
    // of 10. An odd side leaves its last column empty.
    for (int j = 0; j + 1 < side; j += 2) {
        FillSolid(dc, square.left + j, square.bottom - (j + 1), 1, j + 1, highlight);
        FillSolid(dc, square.left + j + 1, square.bottom - (j + 2), 1, j + 2, colour);
    }
}

} // namespace

void DrawCornerGlyph(HDC dc, const RECT* square, UINT flags)
{
    const UINT glyph = GlyphOf(flags);
    if (!glyph)
        return;
    const int ink = (Normalised(flags) & Look3DDisabled) ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
    const COLORREF oldBk = GetBkColor(dc);
    if (glyph == Look3DGrip) {
        Grip(dc, *square, ink, COLOR_BTNHIGHLIGHT);
    } else {
        // The highlight copy can reach one pixel past the square; DrawButtonBitmap's clip cuts it
        // off there.
        Wedge(dc, *square, 1, 1, glyph, COLOR_BTNHIGHLIGHT);
        Wedge(dc, *square, 0, 0, glyph, ink);
    }
    SetBkColor(dc, oldBk);
}
