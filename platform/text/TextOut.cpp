/*
 * Draws runs of text and keeps the text alignment of a DC. TextOut narrows to ExtTextOut, which
 * checks its arguments and then hands the run to the metafile recorder, if the DC has one, or to
 * DrawRun. DrawRun places the run, paints from back to front (rectangle, cell background, glyphs,
 * lines), gathers the bounds of what changed and reports them once, then moves the current
 * position. Text under a turned world transform goes to DrawTurnedRun, unless a page device takes
 * the glyphs.
 */
#include "platform/text/TextOut.h"

#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/base/Rect.h"
#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/PageDevice.h"
#include "platform/raster/Paint.h"
#include "platform/raster/Region.h"
#include "platform/text/Font.h"
#include "platform/text/FontInternal.h"
#include "platform/text/TextRender.h"
#include "platform/text/TurnedText.h"

namespace platform {

namespace {

    RECT Union(const RECT& a, const RECT& b)
    {
        RECT both;
        UnionRect(&both, &a, &b);
        return both;
    }

    // Fills a surface rectangle with a colour, inside `limit` and what the DC may draw on.
    RECT FillSolid(DeviceContext& dc, const RECT& r, const Region& limit, COLORREF color)
    {
        // A caller's negative advances can make the run's width negative; the rectangle is then
        // inverted and nothing is filled.
        if (r.left >= r.right || r.top >= r.bottom)
            return RECT {};
        Region area = Region(r).Combine(limit, Region::Op::And);
        PaintArea(dc, area, SolidFill(dc, color), 0xF0);
        return area.Bounds();
    }

    BOOL DrawRun(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
        const INT* advances)
    {
        DcAttributes& a = dc.m_attributes;
        RunPlacement run = PlaceRun(dc, x, y, text, count, advances);
        // The rest of this function works with upright rectangles, which a rotated or sheared
        // transform would not keep.
        if (!a.world.Axial() && !dc.m_page) {
            DrawTurnedRun(dc, run, text, count, options, rect);
            AdvanceCurrentPosition(a, run);
            return TRUE;
        }
        const FontMetrics& m = run.font.font->Metrics();
        const LOGFONTA& log = SelectedFontObject(dc)->m_log;
        LONG start = run.start, baseline = run.baseline, width = run.width;

        Region drawable = dc.DrawableRegion();
        Region limit = drawable;
        RECT touched {};
        if (rect) {
            RECT box = LogicalRectToSurface(dc, *rect);
            // The rectangle fills up to the drawable region; ETO_CLIPPED narrows what follows it.
            if (options & ETO_OPAQUE)
                touched = FillSolid(dc, box, drawable, a.bkColor);
            if (options & ETO_CLIPPED)
                limit = drawable.Intersect(box);
        }
        // The cells must be filled before the glyphs, which blend with what lies beneath. With
        // baseline 100, ascent 12 and descent 3 the fill runs from row 88 up to row 103.
        if (a.bkMode == OPAQUE)
            touched = Union(touched,
                FillSolid(dc, RECT { start, baseline - m.ascent, start + width, baseline + m.descent }, limit,
                    a.bkColor));
        // Glyphs sent to a page device add nothing to the touched bounds; the fills around them
        // still do.
        if (dc.m_page)
            dc.m_page->Glyphs(
                *run.font.font, POINT { start, baseline }, text, count, run.pens.data(), a.textColor, limit);
        else
            touched = Union(touched,
                PaintGlyphs(dc, *run.font.font, POINT { start, baseline }, text, count, run.pens.data(),
                    limit, a.textColor));
        if (log.lfUnderline) {
            LONG top = baseline + m.underlineOffset;
            touched = Union(touched,
                FillSolid(
                    dc, RECT { start, top, start + width, top + m.underlineThickness }, limit, a.textColor));
        }
        if (log.lfStrikeOut) {
            LONG top = baseline - m.strikeoutOffset;
            touched = Union(touched,
                FillSolid(
                    dc, RECT { start, top, start + width, top + m.strikeoutThickness }, limit, a.textColor));
        }
        if (touched.left < touched.right)
            dc.Touched(touched);
        AdvanceCurrentPosition(a, run);
        return TRUE;
    }

} // namespace

} // namespace platform

using platform::LookupDC;

BOOL ExtTextOut(
    HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* advances)
{
    auto dc = LookupDC(hdc);
    // A null text passes with a count of 0, so a call can fill just the rectangle. The upper limit
    // keeps int(count) from turning negative.
    if (!dc || (count && !text) || count > 0x7FFFFFFF) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (dc->m_recorder)
        return platform::RecordText(*dc, x, y, options, rect, text, int(count), advances);
    return platform::DrawRun(*dc, x, y, options, rect, text, int(count), advances);
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count)
{
    // Checked before the handle is looked up, so a negative count answers ERROR_INVALID_PARAMETER
    // even with a bad handle.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return GDI_ERROR;
    UINT previous = dc->m_attributes.textAlign;
    if (dc->m_recorder)
        platform::RecordValue(*dc, EMR_SETTEXTALIGN, align & TA_MASK);
    // TA_MASK comes to 24 + 6 + 1 = 31, so higher bits are dropped and GetTextAlign does not give
    // them back.
    dc->m_attributes.textAlign = align & TA_MASK;
    return previous;
}

UINT GetTextAlign(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->m_attributes.textAlign : GDI_ERROR;
}
