/*
 * Holds a transition's kind, duration and step count and turns a time into a step number. Frames
 * per step is derived from duration and step count, so the setters and loading end in
 * RecomputeFramesPerStep, and StepAt divides by the result. Setters call RecordChange before they
 * overwrite a member. GetPropertyCopy, SwapProperty and FreePropertyCopy handle the same property
 * ids and must agree on the type behind each one. DrawStep, Restart and ReleaseTarget do no work
 * here and leave drawing to a derived class.
 */
#include "render/TransitionEffect.h"

#include <algorithm>
#include <cmath>
#include <utility>

IMPLEMENT_SERIAL(TransitionEffect, DocumentObject, 1)

namespace {

constexpr LONG KindNameBase = 3200;

// Places a kind in the list: kind 0 goes to 0, kind 39 to 1, and the others move up by one, so
// kind 1 lands at 2 and kind 38 at 39. The name id is simply 3200 plus the kind, such as 3239 for
// the random kind.
constexpr TransitionEffect::EffectType Row(LONG kind)
{
    // The list shows "none" first and "random" second, then the drawn kinds in code order.
    LONG position = kind == 0 ? 0 : kind == TransitionEffect::RandomKind ? 1 : kind + 1;
    return { kind, KindNameBase + kind, position, { 0, 0 } };
}

// Added to the step quotient before truncation: the first frame is step 1 and a new step begins
// every FramesPerStep frames.
constexpr double StepRounding = 1.0;

// Whole frames of a time: whole seconds at the frame rate plus the frames of the fraction.
double FramesOf(const TimeValue& t)
{
    double seconds = (double(t.GetHours()) * 60.0 + t.GetMinutes()) * 60.0 + t.GetSeconds();
    // The epsilon is added before truncation so that a fraction stored a hair below a frame
    // boundary still counts as that frame.
    return seconds * FramesPerSecond + std::trunc((t.GetFraction() + TimeEpsilon) * FramesPerSecond);
}

// Exchanges the member with the value behind the handle, so afterwards the handle holds the old
// value and a second swap restores it. The cell stays allocated and is released through
// FreePropertyCopy.
template <typename T> void SwapCell(TransitionEffect& effect, T& member, PropertyHandle* value)
{
    if (effect.AreNoticesEnabled())
        effect.Notify(NotifyBeforeChange, ChangeProperty);
    std::swap(member, PropertyCell<T>(*value));
    if (effect.AreNoticesEnabled())
        effect.Notify(NotifyAfterChange, ChangeProperty);
}

} // namespace

// Each row's index equals its kind code. TransitionRenderer indexes the table by kind, so the rows
// must stay in this order.
const TransitionEffect::EffectType TransitionEffect::EffectTypeTable[40]
    = { Row(0), Row(1), Row(2), Row(3), Row(4), Row(5), Row(6), Row(7), Row(8), Row(9), Row(10), Row(11),
          Row(12), Row(13), Row(14), Row(15), Row(16), Row(17), Row(18), Row(19), Row(20), Row(21), Row(22),
          Row(23), Row(24), Row(25), Row(26), Row(27), Row(28), Row(29), Row(30), Row(31), Row(32), Row(33),
          Row(34), Row(35), Row(36), Row(37), Row(38), Row(39) };

TransitionEffect::TransitionEffect()
    : m_nTypeRows(LONG(std::size(EffectTypeTable)))
    , m_pDuration(new TimeValue(0, 0, 0))
{
    RecomputeFramesPerStep();
}

// Makes its own TimeValue, because each effect deletes its duration in the destructor and a shared
// pointer would be deleted twice.
TransitionEffect::TransitionEffect(const TransitionEffect& other)
    : DocumentObject(other)
    , m_nTypeRows(other.m_nTypeRows)
    , m_nKind(other.m_nKind)
    , m_nSubKind(other.m_nSubKind)
    , m_pDuration(new TimeValue(*other.m_pDuration))
    , m_bDeltaOnly(other.m_bDeltaOnly)
    , m_bBandInside(other.m_bBandInside)
    , m_bIsInEffect(other.m_bIsInEffect)
    , m_nStepCount(other.m_nStepCount)
    , m_nCurrentStep(other.m_nCurrentStep)
    , m_nDirection(other.m_nDirection)
    , m_nLastStep(other.m_nLastStep)
    , m_rcTarget(other.m_rcTarget)
    , m_fFramesPerStep(other.m_fFramesPerStep)
{
}

TransitionEffect::~TransitionEffect()
{
    delete m_pDuration;
}

TransitionEffect* TransitionEffect::Clone() const
{
    return new TransitionEffect(*this);
}

void TransitionEffect::RecomputeFramesPerStep()
{
    // Relies on a step count of at least 1. A duration of no whole frames gives 0 here, which
    // StepAt tests for before dividing.
    m_fFramesPerStep = float(FramesOf(*m_pDuration) / double(m_nStepCount));
}

void TransitionEffect::SetStepCount(int n)
{
    RecordChange(PropStepCount);
    // Zero and negative counts become 1, which keeps the division in RecomputeFramesPerStep
    // defined.
    m_nStepCount = std::max(n, 1);
    // Frames per step is recorded as a property of its own because SwapProperty puts back single
    // members and does not recompute it.
    RecordChange(PropFramesPerStep);
    RecomputeFramesPerStep();
}

BOOL TransitionEffect::SetDuration(const TimeValue& duration)
{
    RecordChange(PropDuration);
    *m_pDuration = duration;
    RecordChange(PropFramesPerStep);
    RecomputeFramesPerStep();
    return TRUE;
}

// With 30 frames and 10 steps there are 3 frames per step. An in-effect gives step 1 at frame 0,
// step 2 at frame 3, and at frame 30 the computed 11 is cut to 10. An out-effect measures the
// frames left, so it starts at 10 and reaches 1 at frame 30.
int TransitionEffect::StepAt(const TimeValue* t) const
{
    if (!t || m_fFramesPerStep == 0.0f)
        return 0;
    double frames = m_bIsInEffect ? FramesOf(*t) : FramesOf(*m_pDuration) - FramesOf(*t);
    // Narrowing to float absorbs the rounding error of the stored float. For 3 frames in 30 steps,
    // frame 1 divides to about 9.99999985, which becomes 10 and so step 11; truncating the double
    // would give 10.
    double step = std::trunc(double(float(frames / m_fFramesPerStep)) + StepRounding);
    // The negated test also catches a NaN. Times past the end of an out-effect give negative
    // frames and land here too.
    if (!(step >= 1.0))
        return 1;
    return step > double(m_nStepCount) ? m_nStepCount : int(step);
}

bool TransitionEffect::StepChanges(const TimeValue* t0, const TimeValue* t1) const
{
    if (!t0 || !t1)
        return false;
    // The duration itself still counts as inside. Crossing that end is a change even if both times
    // have the same step number; two times past it show no change.
    bool inside0 = !(*t0 > *m_pDuration);
    bool inside1 = !(*t1 > *m_pDuration);
    if (inside0 != inside1)
        return true;
    if (!inside0)
        return false;
    return StepAt(t1) != StepAt(t0);
}

int TransitionEffect::GetTypeValue(int selector) const
{
    for (LONG i = 0; i < m_nTypeRows; ++i) {
        if (EffectTypeTable[i].kind == m_nKind)
            return selector ? EffectTypeTable[i].nameId : EffectTypeTable[i].listPosition;
    }
    return 0;
}

BOOL TransitionEffect::SetTypeByValue(int value, int selector)
{
    for (LONG i = 0; i < m_nTypeRows; ++i) {
        const EffectType& row = EffectTypeTable[i];
        if ((selector ? row.nameId : row.listPosition) == value) {
            // Recorded after a row has matched, so a failed lookup leaves no change record.
            RecordChange(PropKind);
            m_nKind = row.kind;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL TransitionEffect::Restart()
{
    return TRUE;
}

void TransitionEffect::ReleaseTarget() { }

MaskedImage* TransitionEffect::DrawStep(const TimeValue*, RECT*)
{
    return nullptr;
}

PropertyHandle TransitionEffect::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropKind:
        return NewPropertyCell<LONG>(m_nKind);
    case PropDuration:
        return new TimeValue(*m_pDuration);
    case PropBandInside:
        return NewPropertyCell<LONG>(m_bBandInside);
    case PropStepCount:
        return NewPropertyCell<LONG>(m_nStepCount);
    case PropDirection:
        return NewPropertyCell<LONG>(m_nDirection);
    case PropFramesPerStep:
        return NewPropertyCell<float>(m_fFramesPerStep);
    default:
        return UndoableObject::GetPropertyCopy(id);
    }
}

void TransitionEffect::SwapProperty(LONG id, PropertyHandle* value)
{
    switch (id) {
    case PropKind:
        SwapCell(*this, m_nKind, value);
        return;
    case PropDuration:
        // Swaps the contents of the two TimeValue objects, not the pointers, so m_pDuration keeps
        // pointing at the object this effect owns.
        SwapCell(*this, *m_pDuration, value);
        return;
    case PropBandInside:
        SwapCell(*this, m_bBandInside, value);
        return;
    case PropStepCount:
        SwapCell(*this, m_nStepCount, value);
        return;
    case PropDirection:
        SwapCell(*this, m_nDirection, value);
        return;
    case PropFramesPerStep:
        SwapCell(*this, m_fFramesPerStep, value);
        return;
    default:
        UndoableObject::SwapProperty(id, value);
    }
}

void TransitionEffect::FreePropertyCopy(LONG id, PropertyHandle value)
{
    switch (id) {
    case PropKind:
    case PropBandInside:
    case PropStepCount:
    case PropDirection:
        FreePropertyCell<LONG>(value);
        return;
    case PropFramesPerStep:
        FreePropertyCell<float>(value);
        return;
    case PropDuration:
        delete static_cast<TimeValue*>(value);
        return;
    default:
        UndoableObject::FreePropertyCopy(id, value);
    }
}

void TransitionEffect::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    if (ar.IsStoring()) {
        // The order and types of these fields are the file format; the reading half below must
        // match them one for one.
        ar << m_nKind << m_nSubKind;
        ar.WriteObject(m_pDuration);
        ar << m_bDeltaOnly << m_bBandInside << m_bIsInEffect << m_nStepCount << m_nCurrentStep
           << m_nDirection;
        return;
    }
    ar >> m_nKind >> m_nSubKind;
    // The new duration is in hand before the old one goes, so a failed read leaves a valid member.
    TimeValue* duration = TimeValue::ReadOwned(ar);
    if (!duration)
        AfxThrowArchiveException(CArchiveException::badIndex);
    delete m_pDuration;
    m_pDuration = duration;
    // Read into a local so that SetStepCount can clamp it. That call also rebuilds frames per
    // step, which is not stored, and therefore must come after the new duration is in place.
    LONG stepCount = 1;
    ar >> m_bDeltaOnly >> m_bBandInside >> m_bIsInEffect >> stepCount >> m_nCurrentStep >> m_nDirection;
    m_nLastStep = 0;
    SetRectEmpty(&m_rcTarget);
    SetStepCount(stepCount);
}

void ReadTransitionEffect(CArchive& ar, TransitionEffect*& effect)
{
    // ReadObject throws when the stored object is not of the requested class, which makes the cast
    // valid. A stored null reference comes back as null.
    effect = static_cast<TransitionEffect*>(ar.ReadObject(RUNTIME_CLASS(TransitionEffect)));
}
