/*
 * Turns a step of a segment into a cel number. The step mode picks one of two mappings: walking
 * through the selection by step, offset and speed, or spreading its cels over the duration. Both
 * work out an index from the play mode and then ask the selection for the cel there, with -1 for a
 * negative index. The constructors and loading keep the selection non-null, and the mappings rely
 * on that.
 */
#include "docmodel/SequenceSegment.h"

#include <cstdlib>

#include "docmodel/LoadedObjects.h"
#include "platform/base/Random.h"

IMPLEMENT_SERIAL(SequenceSegment, ChangeNotifier, 1)

namespace {

// The next number of the runtime's generator mapped onto 0 .. count - 1.
long long RandomIndex(long long count)
{
    // Dividing by one more than RAND_MAX keeps the result below count. Each call draws anew, so
    // asking twice for the same step can give two different cels.
    double draw = double(std::rand()) * double(count) * (1.0 / double(RAND_MAX + 1));
    return static_cast<long long>(draw);
}

// A selection without cels has no index to play; index 0 stands for it, and so for a one-cel
// ping-pong, whose period is 0.
long long StepIndex(LONG mode, long long step, long long count)
{
    if (count <= 0)
        return 0;
    switch (mode) {
    case PlayLoop:
        return step % count;
    case PlayReverse:
        return count - step % count - 1;
    case PlayPingPong: {
        // The end cels are not repeated at the turns: 4 cels give a period of 6 and the indexes 0,
        // 1, 2, 3, 2, 1.
        long long period = 2 * count - 2;
        if (period == 0)
            return 0;
        if (step >= period)
            step %= period;
        return step < count ? step : period - step;
    }
    case PlayRandom:
        return RandomIndex(count);
    default:
        return 0;
    }
}

LONG CelOf(const FrameSelection* selection, long long index)
{
    if (index < 0 || index > 0x7FFFFFFF)
        return -1;
    return selection->CelAt(LONG(index));
}

} // namespace

SequenceSegment::SequenceSegment(FrameSelection* selection)
    : m_pSelection(selection ? selection : new FrameRange(0, 10, TRUE))
{
}

SequenceSegment::SequenceSegment(const SequenceSegment& other)
    : ChangeNotifier(other)
    , m_nPlayMode(other.m_nPlayMode)
    , m_nStepMode(other.m_nStepMode)
    , m_nStartOffset(other.m_nStartOffset)
    , m_nSpeed(other.m_nSpeed)
    , m_pSelection(other.m_pSelection->Clone())
    , m_duration(other.m_duration)
{
    if (!m_pSelection)
        m_pSelection = std::make_unique<FrameSelection>();
}

SequenceSegment::~SequenceSegment() = default;

LONG SequenceSegment::CelAtStep(LONG step, LONG previous) const
{
    return m_nStepMode != 0 ? StepCel(step, previous) : StretchCel(step);
}

LONG SequenceSegment::StepCel(LONG step, LONG previous) const
{
    long long a = step;
    if (m_nStartOffset == ContinueFromPrevious) {
        LONG k = m_pSelection->IndexOf(previous);
        // If the previous cel is not in this selection, the step is used without an offset.
        if (k != -1)
            a += k;
    } else {
        a += m_nStartOffset;
    }
    // The speed scales the offset along with the step: step 4 with offset 3 becomes 3 at half
    // speed and 14 at double speed.
    if (m_nSpeed == HalfSpeed)
        a /= 2;
    else if (m_nSpeed == DoubleSpeed)
        a *= 2;
    return CelOf(m_pSelection.get(), StepIndex(m_nPlayMode, a, m_pSelection->Count()));
}

LONG SequenceSegment::StretchCel(LONG step) const
{
    long long count = m_pSelection->Count();
    LONG frames = m_duration.GetFrames();
    long long e = step;
    // For 5 cels over 10 frames, step 7 gives 3.5, cut to 3. Without a whole frame of duration
    // there is nothing to divide by, so the step itself is used.
    if (frames >= 1)
        e = static_cast<long long>(double(count) / double(frames) * double(step));
    long long index = 0;
    switch (count > 0 ? m_nPlayMode : PlayFirstCel) {
    case PlayLoop:
        index = e;
        break;
    case PlayReverse:
        index = count - e - 1;
        break;
    case PlayPingPong:
        // Within the duration e stays below the count, so the selection plays backwards.
        index = (e / count) % 2 != 0 ? e : count - e - 1;
        break;
    case PlayRandom:
        index = RandomIndex(count);
        break;
    default:
        break;
    }
    return CelOf(m_pSelection.get(), index);
}

void SequenceSegment::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    m_duration.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nPlayMode << m_nStepMode << m_nStartOffset << m_nSpeed;
        ar.WriteObject(m_pSelection.get());
        return;
    }
    ar >> m_nPlayMode >> m_nStepMode >> m_nStartOffset >> m_nSpeed;
    auto* selection = static_cast<FrameSelection*>(ar.ReadObject(RUNTIME_CLASS(FrameSelection)));
    if (!selection)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // An archive returns the same pointer for repeated references to one object. When the claim is
    // refused the segment takes a clone, so that two owners never delete the same selection.
    if (!ClaimLoadedObject(selection)) {
        FrameSelection* copy = selection->Clone();
        selection = copy ? copy : new FrameSelection;
    }
    m_pSelection.reset(selection);
}
