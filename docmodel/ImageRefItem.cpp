/*
 * Draws another timeline item in place of content of its own and keeps references from closing a
 * circle. Copying, property swaps and loading all change the reference through SetReference, which
 * asks Shows first and keeps the observer registration in step with the pointer. Draw maps the
 * rectangle from the virtual GetFrameRect onto the placed bounds, inside a scope that puts the
 * caller's request and mapping back. Changes of the referenced item return through OnNotify and
 * become a repaint.
 */
#include "docmodel/ImageRefItem.h"

#include <unordered_set>

#include "docmodel/AttributeRecord.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/VisualItem.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"

IMPLEMENT_SERIAL(ImageRefItem, TimelineItem, 1)
IMPLEMENT_SERIAL(ImageRefKind17, ImageRefItem, 1)

namespace {

void WriteRect(CArchive& ar, const RECT& rect)
{
    // Four LONG values, 16 bytes, in the order in which ReadRect takes them.
    ar << LONG(rect.left) << LONG(rect.top) << LONG(rect.right) << LONG(rect.bottom);
}

void ReadRect(CArchive& ar, RECT& rect)
{
    LONG left = 0, top = 0, right = 0, bottom = 0;
    ar >> left >> top >> right >> bottom;
    rect = { left, top, right, bottom };
}

// Walks depth first from shown through references, children and masters. The set lets an item be
// expanded once only, so shared masters cost nothing extra and a circle that does not include
// target still ends.
BOOL ShowsItem(TimelineItem* shown, const TimelineItem* target, std::unordered_set<const TimelineItem*>& seen)
{
    if (!shown)
        return FALSE;
    if (shown == target)
        return TRUE;
    if (!seen.insert(shown).second)
        return FALSE;
    if (shown->IsKindOf(RUNTIME_CLASS(ImageRefItem)))
        return ShowsItem(static_cast<ImageRefItem*>(shown)->GetReference(), target, seen);
    if (!shown->IsKindOf(RUNTIME_CLASS(ItemGroup)))
        return FALSE;
    auto* group = static_cast<ItemGroup*>(shown);
    // Settles a target that lies in the group. The loop below is still needed for children that
    // reach target through a reference or a master.
    if (target->IsInside(group))
        return TRUE;
    for (int i = 0; i < group->GetChildCount(); ++i) {
        if (ShowsItem(group->ChildAt(i), target, seen))
            return TRUE;
    }
    if (group->IsKindOf(RUNTIME_CLASS(VisualItem)))
        return ShowsItem(static_cast<VisualItem*>(group)->GetMaster(), target, seen);
    return FALSE;
}

// The request's members and the context's mapping, put back when the scope ends.
class ReferenceDrawScope {
public:
    ReferenceDrawScope(DrawRequest& request, RenderContext& context)
        : m_request(request)
        , m_context(context)
        , m_pBounds(request.m_pBounds)
        , m_pClip(request.m_pClip)
        , m_pStage(request.m_pStage)
        , m_pT0(request.m_pT0)
        , m_pT1(request.m_pT1)
        , m_nMapMode(DrawSurfaceGetMapMode(context.m_pSurface))
        , m_windowOrg(context.GetWindowOrg())
        , m_windowExt(context.GetWindowExt())
        , m_viewportOrg(context.GetViewportOrg())
        , m_viewportExt(context.GetViewportExt())
        , m_nSavedDC(context.m_pDC ? ::SaveDC(context.m_pDC->GetSafeHdc()) : 0)
    {
    }
    ~ReferenceDrawScope()
    {
        // Brings back the clip region that Draw narrowed. SaveDC answers 0 on failure, and without
        // a device context 0 is stored, so nothing is restored in either case.
        if (m_nSavedDC)
            ::RestoreDC(m_context.m_pDC->GetSafeHdc(), m_nSavedDC);
        // The mode goes back before the extents, because GDI ignores extents set in a mode with
        // fixed scaling.
        DrawSurfaceSetMapMode(m_context.m_pSurface, m_nMapMode);
        m_context.SetWindowOrg(m_windowOrg);
        m_context.SetWindowExt(m_windowExt);
        m_context.SetViewportOrg(m_viewportOrg.x, m_viewportOrg.y);
        m_context.SetViewportExt(m_viewportExt);
        m_request.m_pBounds = m_pBounds;
        m_request.m_pClip = m_pClip;
        m_request.m_pStage = m_pStage;
        m_request.m_pT0 = m_pT0;
        m_request.m_pT1 = m_pT1;
    }
    ReferenceDrawScope(const ReferenceDrawScope&) = delete;
    ReferenceDrawScope& operator=(const ReferenceDrawScope&) = delete;

private:
    DrawRequest& m_request;
    RenderContext& m_context;
    RECT* m_pBounds;
    RECT* m_pClip;
    RECT* m_pStage;
    const TimeValue* m_pT0;
    const TimeValue* m_pT1;
    int m_nMapMode;
    CPoint m_windowOrg;
    CSize m_windowExt;
    CPoint m_viewportOrg;
    CSize m_viewportExt;
    int m_nSavedDC;
};

} // namespace

ImageRefItem::ImageRefItem(const ImageRefItem& other)
    : TimelineItem(other)
    , m_bFlag(other.m_bFlag)
    , m_frame(other.m_frame)
    , m_nValue272(other.m_nValue272)
{
    // The pointer starts null, so this call also registers the copy as an observer; copying the
    // pointer alone would leave it without notices.
    SetReference(other.m_pReference);
}

ImageRefItem::~ImageRefItem()
{
    if (m_pReference) {
        // The referenced item may outlive this one and must not keep a pointer to a destroyed
        // observer.
        m_pReference->RemoveObserver(this);
        m_pReference = nullptr;
    }
}

TimelineItem* ImageRefItem::Clone() const
{
    return new ImageRefItem(*this);
}

BOOL ImageRefItem::Shows(TimelineItem* shown, const TimelineItem* target)
{
    std::unordered_set<const TimelineItem*> seen;
    return ShowsItem(shown, target, seen);
}

BOOL ImageRefItem::SetReference(TimelineItem* item)
{
    // Setting the current item again, or null over null, succeeds without an undo record or a
    // notice.
    if (item == m_pReference)
        return TRUE;
    if (item && Shows(item, this))
        return FALSE;
    // Recorded while the member still holds the old item.
    RecordChange(PropReference);
    // The old item is still held here; the assignment below may drop its last reference.
    if (m_pReference)
        m_pReference->RemoveObserver(this);
    m_pReference = Ref(item);
    if (item)
        item->AddObserver(this, 0);
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeProperty, this);
    return TRUE;
}

void ImageRefItem::GetFrameRect(RECT& rect)
{
    rect = m_frame;
}

BOOL ImageRefItem::Refresh()
{
    if (m_pReference && !m_bBusy) {
        m_bBusy = TRUE;
        m_pReference->Refresh();
        m_bBusy = FALSE;
    }
    return TRUE;
}

BOOL ImageRefItem::Draw(DrawRequest* request)
{
    if (!request)
        return FALSE;
    // A disabled or inactive item counts as drawn: FALSE is kept for a missing request. Without an
    // end time the activity test is skipped.
    if (!IsEnabled() || (request->m_pT1 && !IsActiveAt(request->m_pT1)))
        return TRUE;
    RenderContext* context = request->m_pContext;
    if (!m_pReference || m_bBusy || !context || !context->m_pSurface)
        return TRUE;
    CRect frame;
    GetFrameRect(frame);
    // An empty frame would give a window extent of zero, which cannot be scaled.
    if (frame.left == frame.right || frame.top == frame.bottom)
        return TRUE;
    CRect bounds;
    GetPlacedBounds(bounds, request->m_pT1);
    // The corners are turned into device units while the caller's mapping is still in force.
    // Bounds that shrink to a single device column or row are skipped.
    POINT corners[2] = { { bounds.left, bounds.top }, { bounds.right, bounds.bottom } };
    context->LogicalToDevicePoint(&corners[0]);
    context->LogicalToDevicePoint(&corners[1]);
    if (corners[0].x == corners[1].x || corners[0].y == corners[1].y)
        return TRUE;

    ReferenceDrawScope scope(*request, *context);
    if (context->m_pDC) {
        CRect device(corners[0], corners[1]);
        // An axis that runs upwards can put the top corner below the bottom one in device units,
        // while the clip call needs ordered edges.
        device.NormalizeRect();
        ::IntersectClipRect(
            context->m_pDC->GetSafeHdc(), device.left, device.top, device.right, device.bottom);
    }
    DrawSurfaceSetMapMode(context->m_pSurface, MM_ANISOTROPIC);
    // With frame { -50, 30, 50, -30 } and device corners (200, 100) and (400, 220), the window
    // extent is (100, -60) and the viewport extent (200, 120). The origin then lands at x = 200 +
    // 50 * 200 / 100 = 300 and y = 100 + 30 * 120 / 60 = 160, the middle of the bounds.
    context->SetWindowOrg(frame.left, frame.top);
    context->SetWindowExt(frame.right - frame.left, frame.bottom - frame.top);
    context->SetViewportOrg(corners[0].x, corners[0].y);
    context->SetViewportExt(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    // The page is drawn whole, as on a stage of its own size.
    request->m_pBounds = nullptr;
    request->m_pClip = nullptr;
    // Points at a local variable. The scope was declared after frame, so it puts the old pointer
    // back before frame goes away.
    request->m_pStage = &frame;
    request->m_pT0 = nullptr;
    request->m_pT1 = nullptr;
    m_bBusy = TRUE;
    m_pReference->Draw(request);
    m_bBusy = FALSE;
    return TRUE;
}

BOOL ImageRefItem::AcceptsHitAt(const TimeValue*)
{
    return TRUE;
}

LONG ImageRefItem::PassOnQuery()
{
    return 0;
}

void ImageRefItem::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    if (code == NotifyAfterChange && m_pReference && source == m_pReference
        && (argument == ChangeContentRefresh || argument == ChangeProperty)) {
        // The notice ends here as a repaint and is not passed to the base class.
        Invalidate();
        return;
    }
    TimelineItem::OnNotify(subject, code, argument, source == GetOwner() ? source : this);
}

// Exchanges the value in place, so the handle leaves with the old one and a second call undoes the
// first. Any id other than the frame's is taken as value 272, so callers must pass only those two.
void ImageRefItem::SwapNoticed(PropertyHandle* value, LONG id)
{
    Notify(NotifyBeforeChange, ChangeBaseProperty, this);
    if (id == PropFrameRect)
        std::swap(PropertyCell<CRect>(*value), m_frame);
    else
        std::swap(PropertyCell<LONG>(*value), m_nValue272);
    Notify(NotifyAfterChange, ChangeBaseProperty, this);
}

PropertyHandle ImageRefItem::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropReference:
        // The handle carries one reference of its own.
        return Ref(m_pReference.Get()).Leak();
    case PropFrameRect:
        return NewPropertyCell<CRect>(m_frame);
    case PropValue272:
        return NewPropertyCell<LONG>(m_nValue272);
    default:
        return TimelineItem::GetPropertyCopy(id);
    }
}

void ImageRefItem::SwapProperty(LONG id, PropertyHandle* value)
{
    switch (id) {
    case PropReference: {
        // The current item goes back with a reference of its own; the handle's is let go once the
        // new item holds one.
        auto* incoming = static_cast<TimelineItem*>(*value);
        // Keeps the old item alive while SetReference lets go of it; the same reference is later
        // handed out through the handle.
        Ref<TimelineItem> previous = m_pReference;
        Notify(NotifyBeforeChange, ChangeBaseProperty, this);
        if (!SetReference(incoming)) {
            // A refused item leaves the handle and its reference as they were, and the closing
            // notice still matches the one sent before.
            Notify(NotifyAfterChange, ChangeBaseProperty, this);
            return;
        }
        Notify(NotifyAfterChange, ChangeBaseProperty, this);
        // Also balances when incoming is the current item: previous added one reference and this
        // release takes one away.
        if (incoming)
            incoming->Release();
        *value = previous.Leak();
        return;
    }
    case PropFrameRect:
    case PropValue272:
        SwapNoticed(value, id);
        return;
    default:
        TimelineItem::SwapProperty(id, value);
        return;
    }
}

void ImageRefItem::FreePropertyCopy(LONG id, PropertyHandle value)
{
    switch (id) {
    // Gives back the reference that GetPropertyCopy or SwapProperty left in the handle.
    case PropReference:
        if (value)
            static_cast<TimelineItem*>(value)->Release();
        return;
    case PropFrameRect:
        FreePropertyCell<CRect>(value);
        return;
    case PropValue272:
        FreePropertyCell<LONG>(value);
        return;
    default:
        TimelineItem::FreePropertyCopy(id, value);
        return;
    }
}

void ImageRefItem::Serialize(CArchive& ar)
{
    TimelineItem::Serialize(ar);
    StoringScope storing(*this);
    if (ar.IsStoring()) {
        ar.WriteObject(m_pReference);
        CRect frame;
        // Taken from the virtual method, so a kind-17 item stores its centred page size rather
        // than its own frame member.
        GetFrameRect(frame);
        WriteRect(ar, frame);
        WriteRect(ar, frame);
        ar << LONG(m_bFlag);
        return;
    }
    // With the old reference gone, a stored null passes the check below as unchanged, and only an
    // item that would close a circle fails the load.
    SetReference(nullptr);
    auto* item = static_cast<TimelineItem*>(ReadHeldObject(ar, RUNTIME_CLASS(TimelineItem)));
    if (!SetReference(item))
        AfxThrowArchiveException(CArchiveException::badIndex);
    ReadRect(ar, m_frame);
    CRect dropped;
    ReadRect(ar, dropped);
    LONG flag = 0;
    ar >> flag;
    m_bFlag = flag != 0;
}

int ImageRefKind17::GetKind() const
{
    return KindImageRefKind17;
}

BOOL ImageRefKind17::IsKind(int kind) const
{
    return ObjectKindIncludes(KindImageRefKind17, kind);
}

TimelineItem* ImageRefKind17::Clone() const
{
    return new ImageRefKind17(*this);
}

void ImageRefKind17::GetFrameRect(RECT& rect)
{
    GetCentredBounds(rect);
}

void ImageRefKind17::GetCentredBounds(RECT& rect)
{
    TimelineItem* item = GetReference();
    AttributeHolder* holder = item && item->IsKindOf(RUNTIME_CLASS(VisualItem))
        ? static_cast<VisualItem*>(item)->GetPageSizeHolder()
        : nullptr;
    // No reference, a reference that is not a visual item, or a holder without a record falls back
    // to the stored frame.
    if (!holder || !holder->GetRecord()) {
        ImageRefItem::GetFrameRect(rect);
        return;
    }
    LONG width = holder->GetWidth();
    LONG height = holder->GetHeight();
    // The top is positive, so y runs upwards: 640 by 480 gives { -320, 240, 320, -240 }. Halves
    // are cut to whole units, so a width of 5 spans -2 to 2, and a width of 1 gives an empty frame
    // that Draw skips.
    rect = { -(width / 2), height / 2, width / 2, -(height / 2) };
}
