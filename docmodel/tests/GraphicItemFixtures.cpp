/*
 * Supplies the graphic item tests with a drawable that records its calls and a bitmap to draw on.
 * The drawable appends to its logs and otherwise does the minimum: it moves its bounds, fills them
 * or agrees. The target selects its bitmap, sets up an upward y axis and undoes the selection when
 * it goes.
 */
#include "GraphicItemFixtures.h"

namespace model_test {

FakeDrawable::FakeDrawable(const RECT& bounds, COLORREF fill)
    : m_bounds(bounds)
    , m_fill(fill)
{
}

BOOL FakeDrawable::TransformBy(const AffineTransform& transform)
{
    m_transforms.push_back(transform);
    // Mapping two opposite corners is enough for moves and scaling; a rotation would not keep the
    // outline.
    POINT corners[2] = { m_bounds.TopLeft(), m_bounds.BottomRight() };
    transform.MapPoints(corners, 2);
    m_bounds = CRect(corners[0], corners[1]);
    return TRUE;
}

BOOL FakeDrawable::Draw(DrawRequest* request)
{
    m_drawnBounds.push_back(request->m_pBounds ? CRect(*request->m_pBounds) : CRect());
    if (m_fill != CLR_INVALID && request->m_pBounds && request->m_pContext) {
        CRect area(*request->m_pBounds);
        // The fill works in device pixels. Converting may swap the edges, hence the normalizing,
        // and the fill leaves out the right and bottom edge: 8..40 covers pixels 8..39.
        request->m_pContext->LogicalToDeviceRect(&area);
        area.NormalizeRect();
        HBRUSH brush = CreateSolidBrush(m_fill);
        ::FillRect(request->m_pContext->m_pDC->GetSafeHdc(), &area, brush);
        DeleteObject(brush);
    }
    return TRUE;
}

BOOL FakeDrawable::HandleEvent(int command)
{
    m_commands.push_back(command);
    return ImageResource::HandleEvent(command);
}

BOOL FakeDrawable::HitTestPoint(POINT, LONG, const TimeValue*)
{
    m_hitBounds.push_back(m_bounds);
    return TRUE;
}

void FakeDrawable::SetStyleDescriptor(const StyleDescriptor* descriptor)
{
    m_styleDescriptors.push_back(descriptor != nullptr);
}

ImageResource* FakeDrawable::Clone() const
{
    return new FakeDrawable(m_bounds, m_fill);
}

UpwardTarget::UpwardTarget()
{
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateBitmap(Size, Size, 1, 32, nullptr);
    m_pPrevious = m_dc.SelectObject(&m_bitmap);
    m_dc.PatBlt(0, 0, Size, Size, WHITENESS);
    m_context.Begin(&m_dc);
    // The extents below take effect only in a mode that leaves them free. Device y becomes (y -
    // 64) * 64 / -64, so logical 56 lands on 8.
    DrawSurfaceSetMapMode(m_context.m_pSurface, MM_ANISOTROPIC);
    m_context.SetWindowExt(Size, -Size);
    m_context.SetViewportExt(Size, Size);
    m_context.SetWindowOrg(0, Size);
}

UpwardTarget::~UpwardTarget()
{
    // The context ends while its DC is intact, and the bitmap is deselected before it is deleted.
    m_context.End();
    m_dc.SelectObject(m_pPrevious);
}

int UpwardTarget::Count(COLORREF colour) const
{
    int count = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            count += At(x, y) == colour;
    return count;
}

GraphicItem* MakeGraphic(const RECT& bounds, FakeDrawable** drawable, COLORREF fill)
{
    auto* item = new GraphicItem;
    // Set first, so that the drawable already fits when attached and logs no transform.
    item->SetBounds(bounds, nullptr);
    auto* fake = new FakeDrawable(bounds, fill);
    item->AttachDrawable(fake);
    if (drawable)
        *drawable = fake;
    return item;
}

} // namespace model_test
