// Drawing and filling of DIB images: opaque, through the image's own mask and through the step
// mask of a transition, with the display palette realized into the target.
#include <cmath>
#include <utility>

#include "modelcore/ModelArithmetic.h"
#include "render/DibImage.h"
#include "render/DisplayPalette.h"
#include "render/DrawRequest.h"
#include "render/MaskedImage.h"
#include "render/RenderContext.h"

namespace {

// Half of a rendering's enlargement goes to each side, so the widened rectangle stays centred.
constexpr double RatioWidening = 0.5;

// The widening of one side for a span from low to high, at most the coordinate range.
LONG Widening(double ratio, LONG low, LONG high)
{
    return TruncToLong((ratio - 1.0) * (double(high) - double(low)) * RatioWidening);
}

// Moves a coordinate outward, stopping at the end of the coordinate range.
LONG Widened(LONG value, long long by)
{
    return ClampToLong(value + by);
}

} // namespace

BOOL DibImage::Draw(DrawRequest* request)
{
    MakeResident();
    // Without pixels nothing visible is copied.
    if (!m_pBitmap || !request || !request->m_pContext || !request->m_pContext->m_pDC || !request->m_pBounds)
        return TRUE;
    RenderContext* target = request->m_pContext;
    RECT r = *request->m_pBounds;
    RenderContext memory;
    memory.BeginCompatible(nullptr);

    // Either sign of zero means no enlargement.
    if (m_xRatio != 0.0 || m_yRatio != 0.0) {
        LONG dx = Widening(m_xRatio, r.left, r.right);
        LONG dy = Widening(m_yRatio, r.top, r.bottom);
        r.left = Widened(r.left, -(long long)dx);
        r.right = Widened(r.right, dx);
        r.top = Widened(r.top, -(long long)dy);
        r.bottom = Widened(r.bottom, dy);
        target->LogicalToDeviceRect(&r);
        r.right = Widened(r.right, 1);
        r.bottom = Widened(r.bottom, 1);
        target->DeviceToLogicalRect(&r);
    }

    CBitmap* previousBitmap = memory.m_pDC->SelectObject(m_pBitmap);
    if (r.left > r.right)
        std::swap(r.left, r.right);
    // Normalised, then upside down: the model's y grows upward.
    if (r.top < r.bottom)
        std::swap(r.top, r.bottom);

    CDC* dc = target->m_pDC;
    CPalette* previousPalette = nullptr;
    if (g_pDisplayPalette) {
        previousPalette = dc->SelectPalette(g_pDisplayPalette, FALSE);
        dc->RealizePalette();
    }

    const int x = r.left, y = r.top;
    const int w = ClampToLong((long long)r.right - r.left), h = ClampToLong((long long)r.bottom - r.top);
    auto copy = [&](RenderContext* source, DWORD rop) {
        target->StretchBlt(x, y, w, h, source, 0, 0, m_nWidth, m_nHeight, rop);
    };
    auto copyBitmap = [&](CBitmap* bitmap, DWORD rop) {
        if (!bitmap)
            return;
        memory.m_pDC->SelectObject(bitmap);
        copy(&memory, rop);
        memory.m_pDC->SelectObject(m_pBitmap);
    };

    // A mask without a bitmap counts as none.
    MaskedImage* t
        = request->m_pStepMask && request->m_pStepMask->GetBitmap() ? request->m_pStepMask : nullptr;
    MaskedImage* m = m_pMask && m_pMask->GetBitmap() ? m_pMask : nullptr;
    if (!t && !m) {
        copy(&memory, SRCCOPY);
    } else if (t) {
        copy(&memory, SRCINVERT);
        if (m) {
            CBitmap combined;
            RenderContext combine;
            if (combined.CreateBitmap(m_nWidth, m_nHeight, 1, 1, nullptr)
                && combine.BeginCompatible(nullptr)) {
                CBitmap* previousCombined = combine.m_pDC->SelectObject(&combined);
                memory.m_pDC->SelectObject(m->GetBitmap());
                combine.BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY);
                memory.m_pDC->SelectObject(t->GetBitmap());
                combine.BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCPAINT);
                memory.m_pDC->SelectObject(m_pBitmap);
                copy(&combine, SRCAND);
                combine.m_pDC->SelectObject(previousCombined);
            }
            combine.Release();
        } else {
            copyBitmap(t->GetBitmap(), SRCAND);
        }
        copy(&memory, SRCINVERT);
    } else {
        if (m_bOrFirst)
            copy(&memory, SRCPAINT);
        copyBitmap(m->GetBitmap(), SRCAND);
        copy(&memory, SRCPAINT);
    }

    memory.m_pDC->SelectObject(previousBitmap);
    if (g_pDisplayPalette)
        dc->SelectPalette(previousPalette, FALSE);
    memory.Release();
    return TRUE;
}

BOOL DibImage::FillRect(RenderContext* context, DWORD rop)
{
    RECT whole = { 0, 0, m_nWidth, m_nHeight };
    return FillRect(context, whole, rop);
}

BOOL DibImage::FillRect(RenderContext* context, const RECT& rect, DWORD rop)
{
    MakeResident();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (context)
        return context->PatBlt(rect.left, rect.top, width, height, rop);
    if (!m_pBitmap)
        return FALSE;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, m_pBitmap->GetSafeHandle());
    BOOL filled = PatBlt(dc, rect.left, rect.top, width, height, rop);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return filled;
}
