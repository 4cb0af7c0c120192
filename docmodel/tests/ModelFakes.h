// Stand-ins for the effects, controllers and pictures that timeline items hold, recording what
// the items ask of them.
#pragma once

#include <vector>

#include "docmodel/AnimationController.h"
#include "render/ImageResource.h"
#include "render/TransitionEffect.h"

namespace model_test {

// An effect whose answers are plain fields. The default constructor is needed for loading from an
// archive, which creates the object first and then calls Serialize on it.
class FakeEffect : public TransitionEffect {
    DECLARE_SERIAL(FakeEffect)
public:
    FakeEffect() = default;
    FakeEffect(const TimeValue& duration, BOOL isInEffect);

    // The copy constructor brings the notes along, so a clone starts with the original's change
    // count and step frames rather than with none.
    TransitionEffect* Clone() const override { return new FakeEffect(*this); }
    const TimeValue& GetDuration() const override { return m_duration; }
    BOOL SetDuration(const TimeValue& duration) override;
    BOOL IsInEffect() const override { return m_bIsInEffect; }
    // Answers m_pStep and remembers what it was asked.
    MaskedImage* DrawStep(const TimeValue* t, RECT* rect) override;
    // The change notifier's part and the duration.
    void Serialize(CArchive& ar) override;

    TimeValue m_duration;
    BOOL m_bIsInEffect = TRUE;
    int m_nDurationChanges = 0;
    // Handed out by DrawStep as it is and not deleted here, so the test keeps ownership. Null
    // makes the effect answer no step.
    MaskedImage* m_pStep = nullptr;
    std::vector<LONG> m_stepFrames;
    CRect m_stepRect;
};

// A controller that accepts what it is told and does no geometry. MapRectAt and PlacedBoundsAt
// both overwrite the caller's rectangle with m_placedBounds, whatever the time.
class FakeController : public AnimationController {
    DECLARE_SERIAL(FakeController)
public:
    FakeController() = default;

    BOOL SetTarget(TimelineItem* item) override;
    PathMotion* Clone() const override { return new FakeController(*this); }
    BOOL Update(DrawRequest*, BOOL, LONG, LONG) override { return m_bUpdateAnswer; }
    // Reports success but leaves the rectangle as it was.
    BOOL ApplyToPlacement(RECT*, const TimeValue*) override { return TRUE; }
    BOOL MapRectAt(RECT* record, const TimeValue*) override;
    BOOL PlacedBoundsAt(RECT* rect, const TimeValue*) override;
    BOOL SetPositionKeyAt(POINT value, const TimeValue*) override;
    BOOL SetScaleKeyAt(POINT value, const TimeValue*) override;
    BOOL ApplyTransform(const AffineTransform& transform, const TimeValue*) override;
    BOOL HandleEvent(int command, DrawRequest*) override;
    const TimeValue& GetFirstPhaseDuration() const override { return m_first; }
    const TimeValue& GetSecondPhaseDuration() const override { return m_second; }
    BOOL SetFirstPhaseDuration(const TimeValue& duration) override;
    BOOL SetSecondPhaseDuration(const TimeValue& duration) override;
    // Adds nothing after the base part: the two phase durations, the target and the notes are not
    // written by this class.
    void Serialize(CArchive& ar) override { SerializeBase(ar); }

    // Kept as a bare pointer with no reference taken, so it must not be used after the item is
    // gone.
    TimelineItem* m_pTarget = nullptr;
    BOOL m_bUpdateAnswer = TRUE;
    TimeValue m_first;
    TimeValue m_second;
    CRect m_placedBounds;
    std::vector<int> m_commands;
    std::vector<POINT> m_positionKeys;
    std::vector<POINT> m_scaleKeys;
    int m_nTransforms = 0;
};

// A picture that notes its draws and can tell a test when it is destroyed.
class FakePicture : public ImageResource {
public:
    explicit FakePicture(bool* destroyed = nullptr);
    ~FakePicture() override;

    // A clone gets neither the flag nor the bounds, so destroying it does not set the original's
    // flag.
    ImageResource* Clone() const override { return new FakePicture(); }
    void GetBounds(RECT& rect) const override { rect = m_bounds; }
    BOOL IsDirty() const override { return FALSE; }
    // Remembers the step mask and bounds of the request it draws with.
    BOOL Draw(DrawRequest* request) override;

    CRect m_bounds;
    std::vector<MaskedImage*> m_drawnMasks;
    std::vector<RECT*> m_drawnBounds;
    // The rectangle the bounds pointed at, or all zero for none.
    std::vector<CRect> m_drawnRects;

private:
    // Set to true by the destructor if not null; the bool must outlive the picture.
    bool* m_pDestroyed;
};

} // namespace model_test
