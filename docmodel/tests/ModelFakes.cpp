/*
 * Gives the fakes their behaviour: calls are noted in public fields, and answers come from fields
 * a test can set beforehand. A test arranges a fake, lets the item code run and then reads the
 * notes back. The duration setters also report through RecordChange, so whatever listens for
 * changes can be exercised with a fake.
 */
#include "ModelFakes.h"

#include "docmodel/TimelineItem.h"
#include "render/DrawRequest.h"

namespace model_test {

IMPLEMENT_SERIAL(FakeEffect, TransitionEffect, 1)
IMPLEMENT_SERIAL(FakeController, AnimationController, 1)

FakeEffect::FakeEffect(const TimeValue& duration, BOOL isInEffect)
    : m_duration(duration)
    , m_bIsInEffect(isInEffect)
{
}

BOOL FakeEffect::SetDuration(const TimeValue& duration)
{
    // The change is reported before the field is assigned, so GetDuration still answers the old
    // duration during the report.
    RecordChange(PropDuration);
    m_duration = duration;
    ++m_nDurationChanges;
    return TRUE;
}

MaskedImage* FakeEffect::DrawStep(const TimeValue* t, RECT* rect)
{
    m_stepFrames.push_back(t->GetFrames());
    m_stepRect = *rect;
    return m_pStep;
}

void FakeEffect::Serialize(CArchive& ar)
{
    // The same two calls run for storing and loading, so their order is the byte layout.
    SerializeBase(ar);
    m_duration.Serialize(ar);
}

BOOL FakeController::SetTarget(TimelineItem* item)
{
    m_pTarget = item;
    return TRUE;
}

BOOL FakeController::MapRectAt(RECT* record, const TimeValue*)
{
    *record = m_placedBounds;
    return TRUE;
}

BOOL FakeController::PlacedBoundsAt(RECT* rect, const TimeValue*)
{
    *rect = m_placedBounds;
    return TRUE;
}

BOOL FakeController::SetPositionKeyAt(POINT value, const TimeValue*)
{
    m_positionKeys.push_back(value);
    return TRUE;
}

BOOL FakeController::SetScaleKeyAt(POINT value, const TimeValue*)
{
    m_scaleKeys.push_back(value);
    return TRUE;
}

BOOL FakeController::ApplyTransform(const AffineTransform&, const TimeValue*)
{
    ++m_nTransforms;
    return TRUE;
}

BOOL FakeController::HandleEvent(int command, DrawRequest*)
{
    m_commands.push_back(command);
    return TRUE;
}

BOOL FakeController::SetFirstPhaseDuration(const TimeValue& duration)
{
    RecordChange(PropFirstPhaseDuration);
    m_first = duration;
    return TRUE;
}

BOOL FakeController::SetSecondPhaseDuration(const TimeValue& duration)
{
    RecordChange(PropSecondPhaseDuration);
    m_second = duration;
    return TRUE;
}

FakePicture::FakePicture(bool* destroyed)
    : m_pDestroyed(destroyed)
{
}

BOOL FakePicture::Draw(DrawRequest* request)
{
    m_drawnMasks.push_back(request->m_pStepMask);
    m_drawnBounds.push_back(request->m_pBounds);
    // The pointer noted above is only good while the caller's rectangle exists, so its value is
    // copied too. The three vectors grow together: index n means the same draw in each.
    m_drawnRects.push_back(request->m_pBounds ? CRect(*request->m_pBounds) : CRect());
    return TRUE;
}

FakePicture::~FakePicture()
{
    if (m_pDestroyed)
        *m_pDestroyed = true;
}

} // namespace model_test
