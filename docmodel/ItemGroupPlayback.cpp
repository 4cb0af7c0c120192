// What the player asks of groups: play commands, time steps and drawing.
#include "docmodel/ControllerLoan.h"
#include "docmodel/ItemGroup.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/PathMotion.h"
#include "modelcore/ModelArithmetic.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"
#include "render/ImageResource.h"
#include "render/MaskedImage.h"
#include "render/MetafilePicture.h"
#include "render/RenderContext.h"
#include "render/TransitionEffect.h"

namespace {

// Puts back the request members a group changes for its children, however the draw ends.
class DrawMembersScope {
public:
    // Saves the pointers, not what they point to. A change made through m_pBounds would outlast
    // the scope, which is why Draw first points the request at a copy of its own.
    explicit DrawMembersScope(DrawRequest& request)
        : m_request(request)
        , m_pBounds(request.m_pBounds)
        , m_pExtra(request.m_pExtra)
        , m_origin(request.m_origin)
    {
    }
    ~DrawMembersScope()
    {
        m_request.m_pBounds = m_pBounds;
        m_request.m_pExtra = m_pExtra;
        m_request.m_origin = m_origin;
    }
    // A copy would put the old values back a second time, at the end of its own life.
    DrawMembersScope(const DrawMembersScope&) = delete;
    DrawMembersScope& operator=(const DrawMembersScope&) = delete;

private:
    DrawRequest& m_request;
    RECT* m_pBounds;
    void* m_pExtra;
    POINT m_origin;
};

// Scales a length by a factor of the model (ModelUnitScale is 1.0).
LONG ScaleLength(LONG length, LONG factor)
{
    // The product is formed in double, because length times factor can exceed a LONG.
    return TruncToLong(double(length) * double(factor) / double(ModelUnitScale));
}

// Sizes the area by the placement's scale factors and moves it by its offset.
void PlaceArea(CRect& area, const RECT& placement)
{
    // The placement is not a rectangle in the usual sense: right and bottom hold scale factors,
    // left and top an offset. Scaling comes first and keeps the left-top corner, then the offset
    // moves all edges. An area from 100 to 300 with twice ModelUnitScale and offset 10 becomes 100
    // to 500, then 110 to 510.
    if (placement.right != ModelUnitScale)
        area.right = WrapAdd(area.left, ScaleLength(area.right - area.left, placement.right));
    if (placement.bottom != ModelUnitScale)
        area.bottom = WrapAdd(area.top, ScaleLength(area.bottom - area.top, placement.bottom));
    area.left = WrapAdd(area.left, placement.left);
    area.right = WrapAdd(area.right, placement.left);
    area.top = WrapAdd(area.top, placement.top);
    area.bottom = WrapAdd(area.bottom, placement.top);
}

BOOL StepChanges(TransitionEffect* effect, const TimeValue& t0, const TimeValue& t1)
{
    return effect && effect->StepChanges(&t0, &t1);
}

} // namespace

BOOL ItemGroup::HandleEvent(int command, DrawRequest* request)
{
    // Just this one flag is remembered. At the end it gets the caller's value back, whatever
    // happened to it below, while changes to the other flags stay in the request.
    DWORD groupContent = request ? request->m_dwFlags & DrawFlagGroupContent : 0;
    TimelineItem::HandleEvent(command, request);
    HandleItemPlayCommand(command, request);
    // The children's content is in the picture.
    if (request && GetCachedPicture())
        request->m_dwFlags &= ~DWORD(DrawFlagGroupContent);
    BOOL answer = TRUE;
    // The first child that answers 0 keeps the command from the children after it, and its answer
    // becomes the group's; the answers of the group's own handling are not looked at.
    for (int i = 0; answer && i < GetChildCount(); ++i)
        answer = ChildAt(i)->HandleEvent(command, request);
    if (request)
        request->m_dwFlags = (request->m_dwFlags & ~DWORD(DrawFlagGroupContent)) | groupContent;
    return answer;
}

BOOL ItemGroup::Update(DrawRequest* request)
{
    if (GetCachedPicture())
        return UpdateAsOnePiece(request);
    BOOL answer = TRUE;
    for (int i = 0; answer && i < GetChildCount(); ++i) {
        TimelineItem* child = ChildAt(i);
        // Lasts for one pass of the loop, so no loan is outstanding when the group's own
        // controller is asked for below.
        ControllerLoan loan(*this, *child, LoanAimed);
        answer = child->Update(request);
    }
    // Reached with answer 0 when a child cut the step short; the group's controller is then
    // updated directly.
    if (!answer && GetController())
        GetController()->Update(request, TRUE, 0, 0);
    return answer;
}

BOOL ItemGroup::UpdateAsOnePiece(DrawRequest* request)
{
    if (!request || !request->m_hWindow || !request->m_pContext || !request->m_pT0 || !request->m_pT1)
        return TRUE;
    const TimeValue& t0 = *request->m_pT0;
    const TimeValue& t1 = *request->m_pT1;
    // The controller is stepped before the activity test, so it gets its step even while the group
    // is inactive at both times.
    if (PathMotion* controller = GetController()) {
        ItemSelection* selection = request->QueryTarget();
        CRect placed;
        GetPlacedBounds(placed, nullptr);
        controller->Update(request, selection && selection->Contains(this), placed.left, placed.top);
    }
    BOOL active0 = IsActiveAt(&t0);
    BOOL active1 = IsActiveAt(&t1);
    if (!active0 && !active1)
        return TRUE;
    const TimeValue& start = *GetStartTime();
    const TimeValue& end = *GetEndTime();
    // The in effect is measured by the time since the start, the out effect by the time left until
    // the end. For a group from 100 to 200 and a step from 104 to 105, the in effect compares 4
    // with 5 and the out effect 96 with 95.
    BOOL stepChanges
        = StepChanges(GetInEffect(), TimeValue::Subtract(t0, start), TimeValue::Subtract(t1, start))
        || StepChanges(GetOutEffect(), TimeValue::Subtract(end, t0), TimeValue::Subtract(end, t1));
    if (!stepChanges && active0 == active1)
        return TRUE;
    InvalidateAreaAt(*request, t0);
    return TRUE;
}

BOOL ItemGroup::Draw(DrawRequest* request)
{
    if (!request)
        return FALSE;
    DrawMembersScope members(*request);
    // The group's motion is composed into a copy of the caller's placement, so that neither the
    // caller nor the group's siblings see it.
    RECT placement {};
    if (request->m_pBounds) {
        placement = *request->m_pBounds;
        request->m_pBounds = &placement;
    }
    if (!PrepareDraw(request))
        return FALSE;
    // An inactive group draws nothing, and that counts as success.
    const TimeValue* t = request->m_pT1;
    if (t && !IsActiveAt(t))
        return TRUE;
    // Without a placement the group's motion had nothing to be composed into. A neutral one, with
    // no offset and unit scale, is supplied and the preparation is run again to fill it.
    if (!request->m_pBounds && GetController() && t) {
        placement = { 0, 0, ModelUnitScale, ModelUnitScale };
        request->m_pBounds = &placement;
        PrepareDraw(request);
    }

    ImageResource* picture = GetCachedPicture();
    if (t && picture && (request->m_dwFlags & DrawFlagEffects)) {
        CRect area;
        GetPlacedBounds(area, t);
        if (request->m_pBounds && (request->m_dwFlags & DrawFlagScaleBounds))
            PlaceArea(area, *request->m_pBounds);
        // The out effect is tried only when the in effect drew no frame; when neither did, the
        // whole picture is drawn below.
        if (DrawEffectFrame(picture, GetInEffect(), request, t, &area, request->m_pExtra)
            || DrawEffectFrame(picture, GetOutEffect(), request, t, &area, request->m_pExtra))
            return TRUE;
    }
    if (picture) {
        CRect bounds;
        GetBounds(bounds, t);
        // Points at a local, which is sound because the members scope puts the caller's pointer
        // back before Draw returns.
        request->m_pBounds = &bounds;
        picture->Draw(request);
        return TRUE;
    }

    // A child that fails does not keep the later ones from being drawn; it only turns the final
    // answer to 0. Disabled children are passed over without counting as failures.
    BOOL failed = FALSE;
    for (int i = 0; i < GetChildCount(); ++i) {
        TimelineItem* child = ChildAt(i);
        if (child->IsEnabled() && !child->Draw(request))
            failed = TRUE;
    }
    // Done after the children have drawn, and only on this path; a group shown by its cached
    // picture returns earlier and keeps its placed bounds.
    FitPlacedBounds(nullptr);
    return !failed;
}

BOOL ItemGroup::RenderCache(DrawRequest* request, BOOL)
{
    // Answers 1 when there is nothing to convert; 0 is kept for a conversion that was tried and
    // failed.
    ImageResource* picture = GetCachedPicture();
    if (!request || !(request->m_dwFlags & DrawFlagGroupContent) || !picture
        || !picture->IsKindOf(RUNTIME_CLASS(MetafilePicture)))
        return TRUE;
    // The recorded picture becomes an image of the group, drawn into its placed bounds.
    CRect placed;
    GetPlacedBounds(placed, nullptr);
    CRect area = placed;
    if (request->m_pContext)
        request->m_pContext->LogicalToDeviceRect(&area);
    const BOOL withMask = (request->m_dwFlags & DrawFlagRenderMask) != 0;
    DibImage* image = nullptr;
    {
        DrawMembersScope members(*request);
        // The bounds stay in logical units while the area has been turned into device units, if
        // there is a context. The scope ends with this block, so the request never keeps a pointer
        // to the local rectangle.
        request->m_pBounds = &placed;
        image = picture->RenderToDib(request, area, withMask);
        if (image && withMask)
            image->SetMask(picture->RenderMask(request, area));
    }
    // The recorded picture is still cached at this point, so a failure leaves the group drawable
    // from it.
    if (!image)
        return FALSE;
    // Comes last because both the image and its mask are rendered from the picture that is
    // replaced here.
    SetCache(image);
    return TRUE;
}
