// The editing side of path motions: the drawn path with its key handles, the area the path covers
// and the selection of keys. A playing show never calls them.
#include <algorithm>

#include "docmodel/PathMotion.h"
#include "render/DrawRequest.h"
#include "render/DrawSurface.h"
#include "render/RenderContext.h"

namespace {

// Device units from a key handle's centre to its sides.
constexpr int KeyHandleHalfSize = 3;

const COLORREF PathColour = RGB(255, 0, 0);
const COLORREF PositionHandleColour = RGB(255, 0, 255);
const COLORREF ScaleHandleColour = RGB(0, 0, 255);

void FillSquare(HDC dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF outline, int width)
{
    HPEN pen = CreatePen(PS_SOLID, width, outline);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, left, top, right, bottom);
    // The previous objects go back into the device context first, because GDI does not delete a
    // pen or brush that is still selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

} // namespace

void PathMotion::ExtendByPath(RECT* rect, POINT offset) const
{
    // The rectangle only grows, so the caller must pass one that already covers something; without
    // position keys it comes back unchanged.
    const int count = m_path.KeyCount(MotionPath::PositionChannel);
    for (int i = 0; i < count; ++i) {
        POINT v = m_path.KeyValue(i, MotionPath::PositionChannel);
        LONG x = v.x + offset.x, y = v.y + offset.y;
        rect->left = std::min(rect->left, x);
        rect->right = std::max(rect->right, x);
        // Top is the greater y. A key at (10, 50) with offset (5, -20) counts as (15, 30), which
        // raises a top of 25 to 30 and leaves a bottom of 0 alone.
        rect->top = std::max(rect->top, y);
        rect->bottom = std::min(rect->bottom, y);
    }
}

void PathMotion::SelectKey(LONG index)
{
    if (!m_pKeySelection)
        m_pKeySelection = std::make_unique<std::vector<LONG>>();
    // Each index is held once, so a repeated selection changes nothing. The index is not compared
    // with the number of keys.
    if (!IsKeySelected(index))
        m_pKeySelection->push_back(index);
}

BOOL PathMotion::IsKeySelected(LONG index) const
{
    return m_pKeySelection
        && std::find(m_pKeySelection->begin(), m_pKeySelection->end(), index) != m_pKeySelection->end();
}

void PathMotion::ClearKeySelection()
{
    if (m_pKeySelection)
        m_pKeySelection->clear();
}

void PathMotion::DrawKeyHandle(DrawSurface* surface, int x, int y, int h, int kind, BOOL selected)
{
    if (!surface)
        return;
    POINT centre = { x, y };
    // The centre is converted before h is added, so the handle has the same device size at any
    // logical scale: a device centre of (100, 80) with h 3 gives 97 to 103 across and 77 to 83
    // down.
    DrawSurfaceLogicalToDevice(surface, &centre, &centre, 1);
    const int left = centre.x - h, top = centre.y - h, right = centre.x + h, bottom = centre.y + h;
    HDC dc = surface->dc;
    // Both keys share the square: the upper half shows the position colour, the lower half the
    // scale colour, and they meet at the centre line. Selection only turns the outlines black
    // here, without widening them.
    if (kind == 2) {
        const COLORREF black = RGB(0, 0, 0);
        FillSquare(
            dc, left, top, right, centre.y, PositionHandleColour, selected ? black : PositionHandleColour, 1);
        FillSquare(
            dc, left, centre.y, right, bottom, ScaleHandleColour, selected ? black : ScaleHandleColour, 1);
        return;
    }
    const COLORREF fill = kind == 0 ? PositionHandleColour : ScaleHandleColour;
    FillSquare(dc, left, top, right, bottom, fill, selected ? RGB(0, 0, 0) : fill, selected ? 2 : 1);
}

BOOL PathMotion::DrawPath(DrawRequest* request)
{
    if (!request || !request->HasTarget() || !request->TargetModeIs1() || !IsInForceAt(request->m_pT1))
        return TRUE;
    const int positions = m_path.KeyCount(MotionPath::PositionChannel);
    if (positions == 0 || !request->m_pContext || !request->m_pContext->m_pSurface)
        return TRUE;
    POINT offset
        = request->m_pBounds ? POINT { request->m_pBounds->left, request->m_pBounds->top } : POINT {};
    request->Update();
    PaintPath(request->m_pContext->m_pSurface, offset);
    return TRUE;
}

void PathMotion::PaintPath(DrawSurface* surface, POINT offset)
{
    const int positions = m_path.KeyCount(MotionPath::PositionChannel);
    if (!surface || positions == 0)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, PathColour);
    HGDIOBJ oldPen = SelectObject(surface->dc, pen);
    for (int i = 0; i < positions; ++i) {
        POINT v = m_path.KeyValue(i, MotionPath::PositionChannel);
        if (i == 0)
            DrawSurfaceMoveTo(surface, v.x + offset.x, v.y + offset.y, nullptr);
        else
            DrawSurfaceLineTo(surface, v.x + offset.x, v.y + offset.y);
    }
    SelectObject(surface->dc, oldPen);
    DeleteObject(pen);

    // The position and scale keys walked together in time order.
    const int scales = m_path.KeyCount(MotionPath::ScaleChannel);
    int p = 0, s = 0;
    // The two key lists are merged by time, with p and s as the next unread keys. Position keys at
    // 0 and 10 with scale keys at 10 and 20 give a handle of kind 0 at 0, kind 2 at 10 and kind 1
    // at 20.
    while (p < positions || s < scales) {
        const bool positionFirst = s >= scales
            || (p < positions
                && m_path.KeyTime(p, MotionPath::PositionChannel)
                    < m_path.KeyTime(s, MotionPath::ScaleChannel));
        const bool together = p < positions && s < scales
            && m_path.KeyTime(p, MotionPath::PositionChannel)
                   .IsSameAs(m_path.KeyTime(s, MotionPath::ScaleChannel));
        if (together || positionFirst) {
            POINT v = m_path.KeyValue(p, MotionPath::PositionChannel);
            DrawKeyHandle(surface, v.x + offset.x, v.y + offset.y, KeyHandleHalfSize, together ? 2 : 0,
                IsKeySelected(p));
            ++p;
            // A shared time uses up both keys; otherwise the scale key would get a second handle
            // on top.
            if (together)
                ++s;
            continue;
        }
        // A scale key has no place of its own, so its handle sits where the path is at that time.
        // The selection holds position indexes only, hence FALSE.
        TimeValue time = m_path.KeyTime(s, MotionPath::ScaleChannel);
        POINT v = m_path.PositionAt(&time);
        DrawKeyHandle(surface, v.x + offset.x, v.y + offset.y, KeyHandleHalfSize, 1, FALSE);
        ++s;
    }
}
