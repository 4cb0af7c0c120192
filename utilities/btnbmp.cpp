/*
 * Draws one cell of a cached bitmap into a button, plainly or through a monochrome mask when the
 * look flags ask for it. DrawButtonBitmap picks the image, doubled or not, and builds the mask
 * from it; PaintThroughMask then lays brushes over the button where the mask is black or where it
 * is white. The colour and monochrome DCs are shared through the bitmap cache, so what is selected
 * into them is taken out again before returning.
 */
#include "utilities/btnbmp.h"

#include "platform/win32.h"
#include "utilities/bmpcache.h"
#include "utilities/draw3d.h"
#include "utilities/libgdi.h"

namespace {

constexpr DWORD PSDPxax = 0x00B8074A; // the brush where the mask is black
constexpr DWORD DSPDxax = 0x00E20746; // the brush where the mask is white

// A shared brush of the library, or the system's one before the library has started.
HBRUSH Brush(HBRUSH shared, int color)
{
    return shared ? shared : GetSysColorBrush(color);
}

void PaintThroughMask(HDC dc, int x, int y, int width, int height, HDC mask, HBRUSH brush, DWORD rop)
{
    // The mask reaches the raster operation through the text and background colours of dc. Callers
    // must set these to black and white first, or the brush would be blended with what is already
    // there.
    HGDIOBJ old = SelectObject(dc, brush);
    BitBlt(dc, x, y, width, height, mask, 0, 0, rop);
    SelectObject(dc, old);
}

// White, then black where the image is not the face colour (nor the highlight colour when asked).
void BuildMask(
    HDC monoDC, int x, int y, int width, int height, HDC sourceDC, int sourceX, int sourceY, bool emboss)
{
    const COLORREF oldBk = GetBkColor(sourceDC);
    PatBlt(monoDC, 0, 0, 0x7FFF, 0x7FFF, WHITENESS);
    // A copy from colour to monochrome turns pixels of the source DC's background colour white and
    // the others black, so that colour decides what counts as background. The area around the
    // image stays white from the fill above.
    SetBkColor(sourceDC, GetSysColor(COLOR_BTNFACE));
    BitBlt(monoDC, x, y, width, height, sourceDC, sourceX, sourceY, SRCCOPY);
    if (emboss) {
        SetBkColor(sourceDC, GetSysColor(COLOR_BTNHIGHLIGHT));
        // ORed onto the first pass, so a pixel stays black only if it matched neither colour.
        BitBlt(monoDC, x, y, width, height, sourceDC, sourceX, sourceY, SRCPAINT);
    }
    SetBkColor(sourceDC, oldBk);
}

} // namespace

void BuildEmbossMask(HDC monoDC, int x, int y, int width, int height, HDC sourceDC, int sourceX, int sourceY)
{
    BuildMask(monoDC, x, y, width, height, sourceDC, sourceX, sourceY, true);
}

void DrawButtonBitmap(HLIST cache, HDC dc, const RECT* rect, UINT id, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, UINT flags)
{
    if ((flags & Look3DDisabled) && (flags & Look3DChecked))
        flags = (flags & ~Look3DChecked) | Look3DPressed;
    HDC colorDC = BitmapCacheColorDC(), monoDC = BitmapCacheMonoDC();
    HBITMAP bitmap = BitmapCacheGet(cache, id, StandardColorMap(), StandardColorMapSize);
    if (!bitmap || !colorDC || !monoDC)
        return;
    const int saved = SaveDC(dc);
    // Keeps an image larger than the rectangle, and the highlight drawn one pixel down and right,
    // from spilling over. RestoreDC lifts the clip at the end.
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    BITMAP info {};
    GetObject(bitmap, sizeof info, &info);
    if (sourceWidth == 0)
        sourceWidth = info.bmWidth;
    if (sourceHeight == 0)
        sourceHeight = info.bmHeight;
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;

    HGDIOBJ oldColor = SelectObject(colorDC, bitmap);
    // The image: the cell itself, or a copy of it at twice its size when there is room.
    HDC imageDC = colorDC;
    HDC doubledDC = nullptr;
    HBITMAP doubled = nullptr;
    HGDIOBJ oldDoubled = nullptr;
    int imageX = sourceX, imageY = sourceY, imageWidth = sourceWidth, imageHeight = sourceHeight;
    // Both directions need the room: a 16 x 15 cell in a 40 x 40 rectangle becomes 32 x 30 and
    // lands at (4, 5). If the DC or the bitmap cannot be made, the cell is drawn at its own size.
    if (width >= 2 * sourceWidth && height >= 2 * sourceHeight) {
        doubledDC = CreateCompatibleDC(colorDC);
        // The cached bitmap must already be selected into colorDC here; with a memory DC's default
        // bitmap the copy would come out monochrome.
        doubled = CreateCompatibleBitmap(colorDC, 2 * sourceWidth, 2 * sourceHeight);
        if (doubledDC && doubled) {
            oldDoubled = SelectObject(doubledDC, doubled);
            StretchBlt(doubledDC, 0, 0, 2 * sourceWidth, 2 * sourceHeight, colorDC, sourceX, sourceY,
                sourceWidth, sourceHeight, SRCCOPY);
            imageDC = doubledDC;
            imageX = imageY = 0;
            imageWidth = 2 * sourceWidth;
            imageHeight = 2 * sourceHeight;
        }
    }

    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ oldMono = mask ? SelectObject(monoDC, mask) : nullptr;
    const int x = (width - imageWidth) / 2, y = (height - imageHeight) / 2;
    const COLORREF oldText = GetTextColor(dc), oldBk = GetBkColor(dc);
    bool masked = false;
    if ((flags & (Look3DDisabled | Look3DGrayed)) && mask) {
        BuildEmbossMask(monoDC, x, y, imageWidth, imageHeight, imageDC, imageX, imageY);
        masked = true;
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        // The highlight goes first, so that the shadow copy covers it where they overlap and a
        // light edge remains at the lower right.
        if (!(flags & Look3DGrayed))
            PaintThroughMask(dc, rect->left + 1, rect->top + 1, width, height, monoDC,
                Brush(GetButtonHighlightBrush(), COLOR_BTNHIGHLIGHT), PSDPxax);
        PaintThroughMask(dc, rect->left, rect->top, width, height, monoDC,
            Brush(GetButtonShadowBrush(), COLOR_BTNSHADOW), PSDPxax);
        // ANDing the mask with itself moved by one pixel spreads the black to the lower right, so
        // the brush below spares those pixels too.
        if (flags & Look3DChecked)
            BitBlt(monoDC, 1, 1, width - 1, height - 1, monoDC, 0, 0, SRCAND);
    } else {
        BitBlt(dc, rect->left + x, rect->top + y, imageWidth, imageHeight, imageDC, imageX, imageY, SRCCOPY);
    }

    if ((flags & Look3DChecked) && mask) {
        const bool dither = (flags & Look3DMono) || ShadowLooksLikeText(dc);
        // A mask left from the grayed drawing is used again. Otherwise highlight pixels count as
        // background only when dithering; under the shadow brush they keep their colour.
        if (!masked)
            BuildMask(monoDC, x, y, imageWidth, imageHeight, imageDC, imageX, imageY, dither);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        HBRUSH brush = dither ? BitmapCacheDitherBrush() : Brush(GetButtonShadowBrush(), COLOR_BTNSHADOW);
        if (brush)
            PaintThroughMask(dc, rect->left, rect->top, width, height, monoDC, brush, DSPDxax);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);

    if (mask) {
        SelectObject(monoDC, oldMono);
        DeleteObject(mask);
    }
    if (doubledDC) {
        if (oldDoubled)
            SelectObject(doubledDC, oldDoubled);
        DeleteDC(doubledDC);
    }
    if (doubled)
        DeleteObject(doubled);
    SelectObject(colorDC, oldColor);
    if (flags & Look3DGlyphs)
        DrawCornerGlyphBox(dc, rect, flags);
    RestoreDC(dc, saved);
}

void Draw3DBitmapButton(HLIST cache, HDC dc, const RECT* rect, UINT id, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, UINT flags)
{
    // For a sunken look the inner rectangle is already moved by (1, 1), so the bitmap moves with
    // the face.
    RECT inner;
    Draw3DFace(dc, rect, &inner, flags);
    DrawButtonBitmap(cache, dc, &inner, id, sourceX, sourceY, sourceWidth, sourceHeight, flags);
}
