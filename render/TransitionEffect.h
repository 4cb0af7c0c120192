// The in- or out-effect of an item or a scene: its kind, duration and step count, and the step
// arithmetic that tells which step belongs to a time. Drawing is the renderer's.
#pragma once

#include "modelcore/DocumentObject.h"
#include "modelcore/TimeValue.h"

class MaskedImage;

class TransitionEffect : public DocumentObject {
    DECLARE_SERIAL(TransitionEffect)
public:
    static constexpr LONG PropKind = 108;
    static constexpr LONG PropDuration = 116;
    static constexpr LONG PropBandInside = 124;
    static constexpr LONG PropStepCount = 132;
    static constexpr LONG PropDirection = 140;
    static constexpr LONG PropFramesPerStep = 184;

    static constexpr LONG KindNone = 0;
    static constexpr LONG RandomKind = 39;

    // One row of the kind table: the kind code and the two values the user interface names and
    // lists the kinds by (a string id and a list position).
    struct EffectType {
        LONG kind;
        LONG nameId;
        LONG listPosition;
        LONG reserved[2];
    };
    // Codes 0 (none) to 39 (random).
    static const EffectType EffectTypeTable[40];

    TransitionEffect();
    TransitionEffect(const TransitionEffect& other);
    TransitionEffect& operator=(const TransitionEffect&) = delete;
    ~TransitionEffect() override;

    virtual TransitionEffect* Clone() const;

    // Records the change and stores max(n, 1); recomputes the frames per step.
    void SetStepCount(int n);
    // 1: the steps count forward from the effect's start (an in-effect); 0: down from its end.
    void SetInEffect(BOOL inEffect) { m_bIsInEffect = inEffect; }
    // Records the change of the duration and recomputes the frames per step.
    virtual BOOL SetDuration(const TimeValue& duration);
    // The step (1 to StepCount) of an effect-relative time; 0 for a null time or no frames per step.
    int StepAt(const TimeValue* t) const;
    // Whether the drawn picture differs between the two times.
    bool StepChanges(const TimeValue* t0, const TimeValue* t1) const;
    // The kind's name id (selector non-zero) or list position (zero); 0 when no row matches.
    virtual int GetTypeValue(int selector) const;
    // Sets Kind from the first row whose name id (selector non-zero) or list position (zero) is
    // the value; false, and nothing changed, when none is.
    virtual BOOL SetTypeByValue(int value, int selector);

    // Called on both effects when a play command restarts an item; answers 1.
    virtual BOOL Restart();
    // Called on both effects when an item lets go of its drawing.
    virtual void ReleaseTarget();
    // The mask of the step of an effect-relative time on a rectangle at the origin, or null.
    virtual MaskedImage* DrawStep(const TimeValue* t, RECT* rect);

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The notifier part, Kind, SubKind, Duration (an object), DeltaOnly, BandInside, IsInEffect,
    // StepCount, CurrentStep, Direction. Loading resets LastStep and the target rectangle.
    void Serialize(CArchive& ar) override;

    LONG GetEffectKind() const { return m_nKind; }
    LONG GetSubKind() const { return m_nSubKind; }
    virtual const TimeValue& GetDuration() const { return *m_pDuration; }
    BOOL IsDeltaOnly() const { return m_bDeltaOnly; }
    BOOL IsBandInside() const { return m_bBandInside; }
    // 1: the steps count forward from the effect's start; 0: down from its end.
    virtual BOOL IsInEffect() const { return m_bIsInEffect; }
    LONG GetStepCount() const { return m_nStepCount; }
    LONG GetCurrentStep() const { return m_nCurrentStep; }
    LONG GetDirection() const { return m_nDirection; }
    LONG GetLastStep() const { return m_nLastStep; }
    const RECT& GetTargetRect() const { return m_rcTarget; }
    float GetFramesPerStep() const { return m_fFramesPerStep; }

protected:
    void RecomputeFramesPerStep();

    LONG m_nTypeRows;
    LONG m_nKind = KindNone;
    LONG m_nSubKind = 0;
    TimeValue* m_pDuration;
    BOOL m_bDeltaOnly = TRUE;
    BOOL m_bBandInside = TRUE;
    BOOL m_bIsInEffect = TRUE;
    LONG m_nStepCount = 1;
    LONG m_nCurrentStep = 0;
    LONG m_nDirection = 0;
    LONG m_nLastStep = 0;
    RECT m_rcPreviousTarget {};
    RECT m_rcTarget {};
    float m_fFramesPerStep = 0.0f;
};

// Reads an object reference that must be a TransitionEffect or of a class derived from it.
void ReadTransitionEffect(CArchive& ar, TransitionEffect*& effect);
