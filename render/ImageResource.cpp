/*
 * Renders a resource by letting Draw paint into a fresh bitmap. RenderToDib and RenderMask check
 * the request, size the bitmap in device pixels and convert the rectangle to logical units;
 * DrawInto then paints through a memory context mapped like the request's. Owner events take a
 * separate path, bringing the resource's descriptors in line with the owner's through virtual
 * getters and setters that keep nothing here.
 */
#include "render/ImageResource.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "modelcore/IdDescriptor.h"
#include "modelcore/StyleDescriptor.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"
#include "render/MaskedImage.h"
#include "render/RenderContext.h"
#include "render/SharedPalette.h"

IMPLEMENT_SERIAL(ImageResource, DocumentObject, 1)

namespace {

constexpr LONG KeyStyleDescriptor = 3;
constexpr LONG KeyIdDescriptor = 4;

// Restores the request's flag bit that mask drawing sets.
class MaskFlagScope {
public:
    MaskFlagScope(DrawRequest& request, BOOL set)
        : m_request(request)
        , m_previous(request.m_dwFlags & DrawFlagMask)
        , m_bSet(set)
    {
        if (m_bSet)
            m_request.m_dwFlags |= DrawFlagMask;
    }
    ~MaskFlagScope()
    {
        // Only this bit is rewritten, so other flags changed while drawing stay as they are, and a
        // bit that was already set stays set.
        if (m_bSet)
            m_request.m_dwFlags = (m_request.m_dwFlags & ~DWORD(DrawFlagMask)) | m_previous;
    }
    MaskFlagScope(const MaskFlagScope&) = delete;
    MaskFlagScope& operator=(const MaskFlagScope&) = delete;

private:
    DrawRequest& m_request;
    DWORD m_previous;
    BOOL m_bSet;
};

// The enlargement of one axis of a rendering: converted extent over the request's extent, none
// when the request has no extent on that axis.
// The ratio of the extents from c0 to c1 and from r0 to r1, taken without overflow.
double RenderRatio(LONG c0, LONG c1, LONG r0, LONG r1)
{
    // A converted extent of 200 over a requested 100 gives 2.0; axes running in opposite
    // directions give a negative ratio.
    const double converted = double(c1) - double(c0), requested = double(r1) - double(r0);
    return requested != 0 ? converted / requested : 0.0;
}

// The pixels from a to b, both included; past the range of a bitmap's side, 0.
int SideOf(LONG a, LONG b)
{
    // From 10 to 19 is 10 pixels in either order, and equal ends give 1, so 0 can only mean too
    // large. The 64-bit sum matters: the full LONG range gives 2^32, which would wrap in 32 bits.
    const int64_t side = std::llabs(int64_t(b) - int64_t(a)) + 1;
    return side <= std::numeric_limits<int>::max() ? int(side) : 0;
}

} // namespace

ImageResource::ImageResource(const ImageResource& other)
    : DocumentObject(other)
{
}

ImageResource& ImageResource::operator=(const ImageResource& other)
{
    DocumentObject::operator=(other);
    return *this;
}

void ImageResource::OnNotify(ChangeNotifier*, int code, LONG argument)
{
    if (AreNoticesEnabled())
        Notify(code, argument, this);
}

BOOL ImageResource::InitKeys()
{
    return SetKey(KeyStyleDescriptor, 1) && SetKey(KeyIdDescriptor, 1);
}

BOOL ImageResource::OnOwnerEvent(LONG key, LONG argument)
{
    DocumentObject* owner = GetOwner();
    // Without an owner there is nothing to copy, and the base handler is not called either.
    if (!owner)
        return TRUE;
    // Only image resources answer descriptor queries; any other owner has none.
    auto* source = dynamic_cast<ImageResource*>(owner);
    if (key == KeyStyleDescriptor) {
        const StyleDescriptor* q = source ? source->GetStyleDescriptor() : nullptr;
        const StyleDescriptor* r = GetStyleDescriptor();
        if (!q) {
            SetStyleDescriptor(nullptr);
        } else if (!r || !r->IsEqual(*q)) {
            // The setter is handed a temporary that is deleted straight afterwards, so an override
            // must copy what it keeps and never hold on to the pointer.
            StyleDescriptor* copy = new StyleDescriptor(*q);
            SetStyleDescriptor(copy);
            delete copy;
        }
    } else if (key == KeyIdDescriptor) {
        const IdDescriptor* q = source ? source->GetIdDescriptor() : nullptr;
        const IdDescriptor* r = GetIdDescriptor();
        if (!q) {
            SetIdDescriptor(nullptr);
        } else if (!r || !r->IsEqual(*q)) {
            IdDescriptor* copy = new IdDescriptor(*q);
            SetIdDescriptor(copy);
            delete copy;
        }
    }
    // The base handler sees the two descriptor keys as well, after they have been dealt with here.
    return DocumentObject::OnOwnerEvent(key, argument);
}

BOOL ImageResource::HandleEvent(int command)
{
    if (command == PlayStart)
        EnableNotices(FALSE);
    else if (command == PlayStop)
        EnableNotices(TRUE);
    else if (command == PlayRefresh)
        Refresh();
    return TRUE;
}

BOOL ImageResource::DrawInto(
    DibImage& image, DrawRequest* request, const RECT& logicalRect, DWORD fill, BOOL mask)
{
    RenderContext* target = request->m_pContext;
    RenderContext context;
    context.BeginCompatible(target);
    RealizeSharedPalette(g_pSharedPalette, context.m_pDC->GetSafeHdc());
    CBitmap* previous = context.m_pDC->SelectObject(image.m_pBitmap);
    image.FillRect(&context, fill);
    // The mode goes before the extents, because GDI ignores extents set while a fixed mapping mode
    // is in force.
    DrawSurfaceSetMapMode(context.m_pSurface, DrawSurfaceGetMapMode(target->m_pSurface));
    context.SetViewportOrg(0, 0);
    // With the viewport origin at 0, the rectangle's corner maps to pixel 0: at one unit a pixel
    // and a left edge of 40, a point at x = 45 lands in column 5.
    context.SetWindowOrg(logicalRect.left, logicalRect.top);
    context.SetViewportExt(target->GetViewportExt());
    context.SetWindowExt(target->GetWindowExt());
    {
        // The inner block ends the flag scope and then the request copy before the context they
        // refer to is released.
        DrawRequest copy(*request, &context, 0);
        MaskFlagScope flag(copy, mask);
        Draw(&copy);
    }
    // GDI lets a bitmap be selected into only one DC at a time, so the image's bitmap must leave
    // this one before others can use it.
    context.m_pDC->SelectObject(previous);
    context.Release();
    return TRUE;
}

DibImage* ImageResource::RenderToDib(DrawRequest* request, const RECT& deviceRect, BOOL blackBackground)
{
    if (!request || !request->m_pContext || !request->m_pContext->m_pDC)
        return nullptr;
    RenderContext* target = request->m_pContext;
    // The Ref frees the image on an early return; Leak at the end hands the reference to the
    // caller.
    Ref<DibImage> image = adopt(new DibImage);
    int planes = target->m_pDC->GetDeviceCaps(PLANES);
    int bits = target->m_pDC->GetDeviceCaps(BITSPIXEL);
    const int width = SideOf(deviceRect.left, deviceRect.right),
              height = SideOf(deviceRect.top, deviceRect.bottom);
    if (!width || !height || !image->CreateBitmap(width, height, planes, bits))
        return nullptr;
    RECT logical = deviceRect;
    target->DeviceToLogicalRect(&logical);
    // Both extents are in logical units here. A request without bounds leaves the image's ratios
    // as they were.
    if (const RECT* bounds = request->m_pBounds) {
        image->m_yRatio = RenderRatio(logical.top, logical.bottom, bounds->top, bounds->bottom);
        image->m_xRatio = RenderRatio(logical.left, logical.right, bounds->left, bounds->right);
    }
    DrawInto(*image, request, logical, blackBackground ? BLACKNESS : WHITENESS, FALSE);
    return image.Leak();
}

MaskedImage* ImageResource::RenderMask(DrawRequest* request, const RECT& deviceRect)
{
    if (!request || !request->m_pContext || !request->m_pContext->m_pDC)
        return nullptr;
    RECT widened = deviceRect;
    // The corners are inclusive, so columns 0 to 99 become 0 to 100 and the difference below gives
    // the 100 pixels needed.
    widened.right += 1;
    widened.bottom += 1;
    Ref<MaskedImage> mask = adopt(new MaskedImage);
    if (!mask->Create(std::abs(widened.right - widened.left), std::abs(widened.bottom - widened.top)))
        return nullptr;
    RECT logical = widened;
    request->m_pContext->DeviceToLogicalRect(&logical);
    DrawInto(*mask, request, logical, WHITENESS, TRUE);
    return mask.Leak();
}

// OnOwnerEvent still calls these setters, with a temporary copy or null, and both are dropped.
void ImageResource::SetStyleDescriptor(const StyleDescriptor*) { }

void ImageResource::SetIdDescriptor(const IdDescriptor*) { }

const StyleDescriptor* ImageResource::GetStyleDescriptor() const
{
    return nullptr;
}

const IdDescriptor* ImageResource::GetIdDescriptor() const
{
    return nullptr;
}

LONG ImageResource::GetWidth()
{
    return 0;
}

LONG ImageResource::GetHeight()
{
    return 0;
}

ImageResource* ImageResource::Clone() const
{
    return nullptr;
}

void ImageResource::GetBounds(RECT& rect) const
{
    SetRectEmpty(&rect);
}

void ImageResource::GetSize(SIZE& size) const
{
    size = { 0, 0 };
}

CArchive& ReadImageResource(CArchive& ar, ImageResource*& resource)
{
    // ReadObject throws an archive exception for an object of another class, so the cast sees only
    // an ImageResource, a derived object or null.
    resource = static_cast<ImageResource*>(ar.ReadObject(RUNTIME_CLASS(ImageResource)));
    return ar;
}
