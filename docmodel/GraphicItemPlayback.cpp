// What the player asks of graphic items: drawing, time steps, play commands and cached pictures.
#include "docmodel/AnimationController.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/ItemSelection.h"
#include "modelcore/ModelArithmetic.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"
#include "render/MaskedImage.h"
#include "render/MetafilePicture.h"
#include "render/RenderContext.h"
#include "render/TransitionEffect.h"

namespace {

constexpr DWORD PlaybackFlags = DrawFlagPlayback | DrawFlagPlaybackAlt;
// The parameter of an animation controller under which its item draws effect frames.
constexpr LONG EffectsParameter = 6;

// Puts back the request members the item changes while it draws, however the draw ends.
class DrawMembersScope {
public:
    explicit DrawMembersScope(DrawRequest& request)
        : m_request(request)
        , m_pBounds(request.m_pBounds)
        , m_pExtra(request.m_pExtra)
        , m_selected(request.m_dwFlags & DrawFlagSelected)
    {
    }
    ~DrawMembersScope()
    {
        m_request.m_pBounds = m_pBounds;
        m_request.m_pExtra = m_pExtra;
        // Only the selected bit is put back; changes to other flags during the draw remain in the
        // request.
        m_request.m_dwFlags = (m_request.m_dwFlags & ~DWORD(DrawFlagSelected)) | m_selected;
    }
    DrawMembersScope(const DrawMembersScope&) = delete;
    DrawMembersScope& operator=(const DrawMembersScope&) = delete;
    // Tells whether the caller supplied a placement, even after the request has been pointed at a
    // local rectangle.
    BOOL HadBounds() const { return m_pBounds != nullptr; }

private:
    DrawRequest& m_request;
    RECT* m_pBounds;
    void* m_pExtra;
    DWORD m_selected;
};

// Points the request at another rectangle for the length of a block and restores the old pointer
// however the block ends. The rectangle must outlive the scope.
class BoundsScope {
public:
    BoundsScope(DrawRequest& request, RECT* bounds)
        : m_request(request)
        , m_pBounds(request.m_pBounds)
    {
        request.m_pBounds = bounds;
    }
    ~BoundsScope() { m_request.m_pBounds = m_pBounds; }
    BoundsScope(const BoundsScope&) = delete;
    BoundsScope& operator=(const BoundsScope&) = delete;

private:
    DrawRequest& m_request;
    RECT* m_pBounds;
};

// Answers null both for no controller and for a plain path motion, so callers need a single test.
AnimationController* AsAnimation(PathMotion* controller)
{
    return controller && controller->IsKindOf(RUNTIME_CLASS(AnimationController))
        ? static_cast<AnimationController*>(controller)
        : nullptr;
}

// Overlap of two rectangles whose y grows upward.
BOOL Overlaps(const RECT& a, const RECT& b)
{
    // Touching edges count as overlap: a rectangle with top 100 meets one with bottom 100.
    return !(a.right < b.left || b.top < a.bottom || b.right < a.left || a.top < b.bottom);
}

// Sizes the area by the placement's scale factors and moves it by its offset.
void PlaceArea(CRect& area, const RECT& placement)
{
    // The factors act on the size about left and top, and the offset is added unscaled afterwards.
    // With left 100, right 300, a factor of 0.5 and an offset of 10, right becomes 200 and the
    // area ends up at 110 to 210.
    double xFactor = double(placement.right) / double(ModelUnitScale);
    double yFactor = double(placement.bottom) / double(ModelUnitScale);
    if (xFactor != 1.0)
        area.right = WrapAdd(area.left, TruncToLong(xFactor * (double(area.right) - double(area.left))));
    if (yFactor != 1.0)
        area.bottom = WrapAdd(area.top, TruncToLong(yFactor * (double(area.bottom) - double(area.top))));
    area.left = WrapAdd(area.left, placement.left);
    area.right = WrapAdd(area.right, placement.left);
    area.top = WrapAdd(area.top, placement.top);
    area.bottom = WrapAdd(area.bottom, placement.top);
}

BOOL StepChanges(TransitionEffect* effect, const TimeValue& t0, const TimeValue& t1)
{
    // A missing effect counts as one that does not change.
    return effect && effect->StepChanges(&t0, &t1);
}

} // namespace

BOOL GraphicItem::IsSelectedFor(const DrawRequest& request) const
{
    ItemSelection* selection = request.HasTarget() ? request.QueryTarget() : nullptr;
    return selection && selection->Contains(this);
}

BOOL GraphicItem::Draw(DrawRequest* request)
{
    if (!IsEnabled())
        return TRUE;
    if (!request)
        return FALSE;
    AnimationController* animation = AsAnimation(GetController());
    // The animation controller gets a first try with the request as the caller sent it; the second
    // try further down sees the item's bounds and selection.
    if (animation && animation->Draw(request))
        return TRUE;
    // A picture recorded for playback does not suit other requests. For group content, RenderCache
    // notices the mismatch with m_bEffectCache and records it anew.
    if (GetCachedPicture() && !(request->m_dwFlags & PlaybackFlags) && m_bEffectCache)
        RenderCache(request, TRUE);
    BOOL selected = IsSelectedFor(*request);
    if (!selected && (request->m_dwFlags & DrawFlagSelectedOnly))
        return FALSE;

    // Must stand before the first change to the request, so that each later return puts the
    // members back.
    DrawMembersScope members(*request);
    // The item is drawn as at the end of the step. Without a time the activity test is skipped.
    const TimeValue* t = request->m_pT1;
    if (t && !IsActiveAt(t))
        return TRUE;

    // The clip is the request's own, else the surface's clip box. With neither, the item's bounds
    // stand in further down, so the overlap test does not reject the item.
    CRect clip;
    BOOL hasClip = TRUE;
    if (request->m_pClip)
        clip = *request->m_pClip;
    else if (request->m_pContext && request->m_pContext->m_pSurface)
        DrawSurfaceGetClipBox(request->m_pContext->m_pSurface, &clip);
    else
        hasClip = FALSE;

    // The item's motion is composed into a copy of the caller's placement, so that neither the
    // caller nor the item's siblings see it.
    RECT placement = { 0, 0, ModelUnitScale, ModelUnitScale };
    if (request->m_pBounds) {
        placement = *request->m_pBounds;
        request->m_pBounds = &placement;
    } else if (GetController() && t) {
        request->m_pBounds = &placement;
    }
    // The placed bounds at t already follow the item's own motion, so they are scaled by the
    // caller's placement alone, not by the one the motion is composed into.
    const RECT callerPlacement = placement;
    // Asks the scope, because m_pBounds may by now point at the local placement even though the
    // caller gave none.
    const BOOL placedByCaller = members.HadBounds();
    PrepareDraw(request);

    if (!m_pDrawable)
        return TRUE;
    CRect b;
    GetPlacedBounds(b, t);
    if (placedByCaller && (request->m_dwFlags & DrawFlagScaleBounds))
        PlaceArea(b, callerPlacement);
    if (!hasClip)
        clip = b;
    if (!Overlaps(b, clip) && !(request->m_dwFlags & DrawFlagIgnoreClip))
        return TRUE;

    if (RenderContext* context = request->m_pContext) {
        POINT corner = { b.left, b.top };
        context->LogicalToDevicePoint(&corner);
        // Ties the brush origin to the item's device corner, so a pattern moves along with the
        // item. A corner at x = 19 gives 19 % 8 = 3; a negative corner gives a negative or zero
        // remainder.
        context->SetBrushOrigin(corner.x % 8, corner.y % 8);
    }

    BOOL effectsAllowed = !animation || animation->GetParameterI() == EffectsParameter;
    if (t && effectsAllowed && (request->m_dwFlags & DrawFlagEffects)) {
        LONG scratch = 0;
        // The out effect gets its turn only when the in effect drew nothing, so at most one of
        // them supplies the frame.
        BOOL drew = GetInEffect() && DrawEffectFrame(m_pDrawable, GetInEffect(), request, t, &b, &scratch);
        if (!drew && GetOutEffect())
            drew = DrawEffectFrame(m_pDrawable, GetOutEffect(), request, t, &b, &scratch);
        if (drew)
            return TRUE;
    }

    // The flag is set from this item's own selection, whatever the caller passed in.
    request->m_dwFlags
        = (request->m_dwFlags & ~DWORD(DrawFlagSelected)) | (selected ? DWORD(DrawFlagSelected) : 0u);
    request->m_pBounds = &b;
    // Only an animation controller draws in the item's place; a plain motion draws its path for
    // editing targets alone.
    if (animation && animation->Draw(request))
        return TRUE;
    ImageResource* cached = GetCachedPicture();
    // The cached picture replaces the drawable only for group content, when no live picture is
    // asked for and the drawable has not changed since it was recorded.
    BOOL useCache = !(request->m_dwFlags & DrawFlagLivePicture) && (request->m_dwFlags & DrawFlagGroupContent)
        && cached && !m_pDrawable->IsDirty();
    return (useCache ? cached : m_pDrawable)->Draw(request);
}

BOOL GraphicItem::Update(DrawRequest* request)
{
    if (!request || !request->m_hWindow || !request->m_pContext)
        return FALSE;
    if (!request->m_pT0 || !request->m_pT1)
        return TRUE;
    const TimeValue& t0 = *request->m_pT0;
    const TimeValue& t1 = *request->m_pT1;
    if (PathMotion* controller = GetController()) {
        CRect placed;
        // Taken without a time, and passed on before the activity tests, so the controller is
        // updated even when the item is out of view.
        GetPlacedBounds(placed, nullptr);
        controller->Update(request, IsSelectedFor(*request), placed.left, placed.top);
    }
    BOOL active0 = IsActiveAt(&t0);
    BOOL active1 = IsActiveAt(&t1);
    // Out of view at both ends of the step, the item has nothing to invalidate.
    if (!active0 && !active1)
        return TRUE;
    const TimeValue& start = *GetStartTime();
    const TimeValue& end = *GetEndTime();
    // The in effect counts time from the start and the out effect counts the time left. For an
    // item from 1000 to 5000, a step from 1200 to 1300 gives the in effect 200 and 300; a step
    // from 4800 to 4900 gives the out effect 200 and 100.
    BOOL inChanges
        = StepChanges(GetInEffect(), TimeValue::Subtract(t0, start), TimeValue::Subtract(t1, start));
    BOOL outChanges = StepChanges(GetOutEffect(), TimeValue::Subtract(end, t0), TimeValue::Subtract(end, t1));
    // An item in view throughout the step is redrawn only when an effect steps; otherwise the
    // change of view is the reason.
    if (!inChanges && !outChanges && active0 == active1)
        return TRUE;
    InvalidateAreaAt(*request, t0);
    return TRUE;
}

BOOL GraphicItem::HandleEvent(int command, DrawRequest* request)
{
    HandleItemPlayCommand(command, request);
    if (command == PlayMarkDirty && m_pDrawable)
        m_pDrawable->SetDirty(TRUE);
    // The effects are not sent the command itself, so the item has them release their targets.
    if (command == PlayReset) {
        if (GetInEffect())
            GetInEffect()->ReleaseTarget();
        if (GetOutEffect())
            GetOutEffect()->ReleaseTarget();
    }
    if (m_pDrawable)
        m_pDrawable->HandleEvent(command);
    return TRUE;
}

BOOL GraphicItem::RenderCache(DrawRequest* request, BOOL)
{
    // A DIB image is drawn directly and needs no recorded copy. TRUE here means that there is
    // nothing to do.
    if (!request || !(request->m_dwFlags & DrawFlagGroupContent) || !m_pDrawable
        || m_pDrawable->IsKind(KindDibImage))
        return TRUE;
    const DWORD flags = request->m_dwFlags;
    if (m_pDrawable->IsDirty() && GetCachedPicture())
        SetCache(nullptr);
    // A request that bakes pictures wants a metafile picture, so a cached DIB image cannot serve
    // it.
    if (GetCachedPicture() && GetCachedPicture()->IsKind(KindDibImage) && (flags & DrawFlagBakePicture))
        SetCache(nullptr);
    const BOOL forEffects = (flags & PlaybackFlags) != 0;
    if (GetCachedPicture()) {
        // A picture is reused only by the kind of request it was recorded for, playback or not.
        if (m_bEffectCache == forEffects)
            return TRUE;
        SetCache(nullptr);
    }
    m_bEffectCache = forEffects;
    // Cleared before rendering, so a change made meanwhile can mark the drawable dirty again. If
    // rendering fails, no cached picture exists and the next call tries again.
    m_pDrawable->SetDirty(FALSE);

    CRect b;
    GetPlacedBounds(b, nullptr);
    ImageResource* picture = nullptr;
    {
        BoundsScope bounds(*request, &b);
        RenderContext* context = request->m_pContext;
        if (!(flags & DrawFlagBakePicture)) {
            CRect r;
            GetInvalidRect(r, nullptr);
            if (context)
                context->LogicalToDeviceRect(&r);
            DibImage* image = m_pDrawable->RenderToDib(request, r, (flags & DrawFlagRenderMask) != 0);
            // The mask is rendered from the same device rectangle as the image, so the two cover
            // the same area.
            if (image && (flags & DrawFlagRenderMask))
                image->SetMask(m_pDrawable->RenderMask(request, r));
            picture = image;
        } else {
            // A copy is converted because the request points at b, which has to stay in logical
            // units while the picture is recorded.
            CRect r = b;
            if (context)
                context->LogicalToDeviceRect(&r);
            picture = m_pDrawable->RenderToPicture(request, r);
        }
    }
    if (!picture)
        return FALSE;
    SetCache(picture);
    return TRUE;
}
