// Effect frames of timeline items: one step of an in- or out-effect drawn through a step mask.
#include "docmodel/TimelineItem.h"
#include "render/DrawRequest.h"
#include "render/ImageResource.h"
#include "render/RenderContext.h"
#include "render/TransitionEffect.h"

namespace {

// Puts the request's extra and bounds back however the draw ends.
class RequestFieldsScope {
public:
    // The step mask is saved but not replaced here: DrawEffectFrame sets it once the step is made,
    // and the destructor restores the old one on every return path.
    RequestFieldsScope(DrawRequest& request, void* extra, RECT* bounds)
        : m_request(request)
        , m_pExtra(request.m_pExtra)
        , m_pBounds(request.m_pBounds)
        , m_pStepMask(request.m_pStepMask)
    {
        request.m_pExtra = extra;
        request.m_pBounds = bounds;
    }
    ~RequestFieldsScope()
    {
        m_request.m_pExtra = m_pExtra;
        m_request.m_pBounds = m_pBounds;
        m_request.m_pStepMask = m_pStepMask;
    }
    RequestFieldsScope(const RequestFieldsScope&) = delete;
    RequestFieldsScope& operator=(const RequestFieldsScope&) = delete;

private:
    DrawRequest& m_request;
    void* m_pExtra;
    RECT* m_pBounds;
    MaskedImage* m_pStepMask;
};

} // namespace

BOOL TimelineItem::DrawEffectFrame(ImageResource* target, TransitionEffect* effect, DrawRequest* request,
    const TimeValue* t, RECT* rect, void* extra)
{
    if (!target || !effect || !request || !t)
        return FALSE;
    // The effect's own flag decides, not the slot that holds it.
    BOOL isInEffect = effect->IsInEffect();
    // An in-effect counts from the start and an out-effect back from the end, so both compare with
    // the duration below. For an item ending at 5 s with a 2 s out-effect, t = 2 s leaves 3 s and
    // answers FALSE.
    TimeValue elapsed = isInEffect ? TimeValue::Subtract(*t, *m_pStart) : TimeValue::Subtract(*m_pEnd, *t);
    const TimeValue& duration = effect->GetDuration();
    if (elapsed > duration)
        return FALSE;
    if ((!isInEffect && t->IsSameAs(*m_pEnd)) || (isInEffect && t->IsSameAs(TimeValue())))
        return TRUE;
    // Turns time left into time run, so the steps go forward. With that 2 s effect, t = 4.5 s
    // leaves 0.5 s, which becomes 1.5 s.
    if (!isInEffect)
        elapsed = TimeValue::Subtract(duration, elapsed);

    RequestFieldsScope scope(*request, extra, rect);
    CRect area;
    if (m_pCachedPicture) {
        m_pCachedPicture->GetBounds(area);
    } else {
        GetBounds(area, t);
        if (request->m_pContext)
            request->m_pContext->LogicalToDeviceRect(&area);
    }

    // A DIB target is its own picture source: the step takes the target's size and the target
    // draws itself through it, not the item's cached picture.
    if (target->IsKind(KindDibImage)) {
        CRect targetRect;
        target->GetBounds(targetRect);
        if (MaskedImage* step = effect->DrawStep(&elapsed, &targetRect)) {
            request->m_pStepMask = step;
            target->Draw(request);
            return TRUE;
        }
        return FALSE;
    }

    CRect stepRect(0, 0, area.Width(), area.Height());
    MaskedImage* step = effect->DrawStep(&elapsed, &stepRect);
    if (!step)
        return FALSE;
    if (!m_pCachedPicture || target->IsDirty())
        RenderCache(request, TRUE);
    // RenderCache may leave no picture, as for a plain item; nothing is drawn then, but the answer
    // is still TRUE.
    if (m_pCachedPicture) {
        request->m_pStepMask = step;
        m_pCachedPicture->Draw(request);
    }
    return TRUE;
}
