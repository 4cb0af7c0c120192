// The drawable operations of image resources that holders forward: recording into a picture,
// and the geometry and document hooks whose answers the image classes keep.
#include <algorithm>
#include <cmath>
#include <limits>

#include "modelcore/Ref.h"
#include "render/DrawRequest.h"
#include "render/ImageResource.h"
#include "render/MetafilePicture.h"
#include "render/RenderContext.h"

namespace {

// Values past the coordinate range stay at its ends.
LONG Scaled(LONG value, double factor)
{
    // Fractions are cut towards zero. On a display 508 mm and 1920 pixels wide the factor is about
    // 26.458, so pixel 100 becomes 2645. The clamp must come before the cast, since converting an
    // out-of-range double to LONG is undefined.
    const double scaled = std::trunc(double(value) * factor);
    return LONG(std::clamp(
        scaled, double(std::numeric_limits<LONG>::min()), double(std::numeric_limits<LONG>::max())));
}

} // namespace

MetafilePicture* ImageResource::RenderToPicture(DrawRequest* request, const RECT& deviceRect)
{
    if (!request || !request->m_pContext || !request->m_pContext->m_pDC)
        return nullptr;
    RenderContext* target = request->m_pContext;
    CDC* dc = target->m_pDC;
    // Both pixel counts are divisors below, so a device that reports none is turned away first.
    const int horizontalPixels = dc->GetDeviceCaps(HORZRES), verticalPixels = dc->GetDeviceCaps(VERTRES);
    if (horizontalPixels <= 0 || verticalPixels <= 0)
        return nullptr;
    // A metafile's frame is in hundredths of a millimetre.
    const double horizontal = 100.0 * dc->GetDeviceCaps(HORZSIZE) / horizontalPixels;
    const double vertical = 100.0 * dc->GetDeviceCaps(VERTSIZE) / verticalPixels;
    RECT r = deviceRect;
    // The last column and row belong to the rectangle, so the frame must reach one pixel further
    // to hold them.
    r.right += 1;
    r.bottom += 1;

    Ref<MetafilePicture> picture = adopt(new MetafilePicture);
    CDC* recording = picture->BeginRecording(Scaled(r.left, horizontal), Scaled(r.top, vertical),
        Scaled(r.right, horizontal), Scaled(r.bottom, vertical));
    if (!recording)
        return nullptr;
    RenderContext context;
    context.Begin(recording);
    DrawSurfaceSetMapMode(context.m_pSurface, DrawSurfaceGetMapMode(target->m_pSurface));
    context.SetViewportOrg(0, 0);
    // The window origin stays the target's instead of moving to the rectangle's corner as in a
    // bitmap rendering, because the frame already carries the rectangle's position.
    context.SetWindowOrg(target->GetWindowOrg());
    context.SetViewportExt(target->GetViewportExt());
    context.SetWindowExt(target->GetWindowExt());
    {
        // The request copy goes out of scope before EndRecording closes the metafile it draws
        // into.
        DrawRequest copy(*request, &context, 0);
        Draw(&copy);
    }
    picture->EndRecording();
    context.Release();
    return picture.Leak();
}

BOOL ImageResource::IsComplex()
{
    return FALSE;
}

BOOL ImageResource::TransformBy(const AffineTransform&)
{
    return TRUE;
}

BOOL ImageResource::HitTestPoint(POINT, LONG, const TimeValue*)
{
    return TRUE;
}

BOOL ImageResource::IntersectsRect(const RECT&, const TimeValue*)
{
    return TRUE;
}

BOOL ImageResource::SetDocument(TimelineDocument*)
{
    return TRUE;
}
