// One part of a cel sequence: a frame selection played for a duration in a play mode, one
// selection step per frame (with an offset and a speed) or spread evenly over the duration.
#pragma once

#include <memory>

#include "docmodel/FrameSelection.h"
#include "modelcore/ChangeNotifier.h"
#include "modelcore/TimeValue.h"

enum PlayMode : LONG {
    PlayFirstCel = 0,
    PlayLoop = 1,
    PlayReverse = 2,
    PlayPingPong = 3,
    PlayRandom = 4,
};

class SequenceSegment : public ChangeNotifier {
    DECLARE_SERIAL(SequenceSegment)
public:
    // Continues from the cel on which the previous segment ended.
    static constexpr LONG ContinueFromPrevious = -1;
    static constexpr LONG HalfSpeed = 0;
    static constexpr LONG DoubleSpeed = 2;

    // Adopts the selection; without one the segment plays the range (0, 10, follow end).
    explicit SequenceSegment(FrameSelection* selection = nullptr);
    // Takes a clone of other's selection.
    SequenceSegment(const SequenceSegment& other);
    ~SequenceSegment() override;

    TimeValue GetDuration() const { return m_duration; }
    // The cel of step j of the segment; previous is the cel the previous segment ended on.
    LONG CelAtStep(LONG step, LONG previous) const;
    LONG StepCel(LONG step, LONG previous) const;
    LONG StretchCel(LONG step) const;

    // Duration, play mode, step mode, start offset and speed, then the selection's reference.
    void Serialize(CArchive& ar) override;

    void SetPlayMode(LONG mode) { m_nPlayMode = mode; }
    // Non-zero steps one index per frame; 0 spreads the selection over the duration.
    void SetStepMode(LONG mode) { m_nStepMode = mode; }
    void SetStartOffset(LONG offset) { m_nStartOffset = offset; }
    void SetSpeed(LONG speed) { m_nSpeed = speed; }
    void SetDuration(const TimeValue& duration) { m_duration = duration; }
    const FrameSelection* GetSelection() const { return m_pSelection.get(); }

private:
    LONG m_nPlayMode = PlayLoop;
    LONG m_nStepMode = 1;
    LONG m_nStartOffset = ContinueFromPrevious;
    LONG m_nSpeed = 1;
    std::unique_ptr<FrameSelection> m_pSelection;
    TimeValue m_duration { 0, 0, 1 };
};
