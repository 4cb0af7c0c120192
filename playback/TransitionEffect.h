// The in- or out-effect of an item or a scene: what the model asks of an effect.
#pragma once

#include "docmodel/DocumentObject.h"
#include "docmodel/TimeValue.h"

class MaskedImage;

class TransitionEffect : public DocumentObject {
    DECLARE_DYNAMIC(TransitionEffect)
public:
    static constexpr LONG PropDuration = 116;

    virtual TransitionEffect* Clone() const = 0;
    virtual const TimeValue& GetDuration() const = 0;
    // Records the change of the duration and recomputes the frames per step.
    virtual BOOL SetDuration(const TimeValue& duration) = 0;
    // 1: the steps count forward from the effect's start; 0: down from its end.
    virtual BOOL IsInEffect() const = 0;
    // The mask of the step of an effect-relative time on a rectangle at the origin, or null.
    virtual MaskedImage* DrawStep(const TimeValue* t, RECT* rect) = 0;

protected:
    TransitionEffect() = default;
};
