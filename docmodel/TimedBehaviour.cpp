#include "docmodel/TimedBehaviour.h"

#include "docmodel/TimelineItem.h"

IMPLEMENT_SERIAL(TimedBehaviour, DocumentObject, 1)

TimedBehaviour::TimedBehaviour(TimelineItem* owner)
{
    if (owner)
        SetSpan(owner->GetStartTime(), owner->GetEndTime());
}

BOOL TimedBehaviour::CopyFields(const TimedBehaviour& other)
{
    SetSpan(other.m_pStart, other.m_pEnd);
    return TRUE;
}

BOOL TimedBehaviour::CopyFrom(const CObject* other)
{
    if (!other)
        return FALSE;
    if (!other->IsKindOf(RUNTIME_CLASS(TimedBehaviour)))
        return TRUE;
    return CopyFields(*static_cast<const TimedBehaviour*>(other));
}

void TimedBehaviour::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_pStart);
        ar.WriteObject(m_pEnd);
        return;
    }
    // The times belong to the item; they load shared with it, so the old ones are only forgotten.
    m_pStart = nullptr;
    m_pEnd = nullptr;
    m_pStart = TimeValue::ReadFrom(ar);
    m_pEnd = TimeValue::ReadFrom(ar);
}

void TimedBehaviour::SetSpan(TimeValue* start, TimeValue* end)
{
    m_pStart = start;
    m_pEnd = end;
}

BOOL TimedBehaviour::IsInForceAt(const TimeValue* t) const
{
    return t && m_pStart && m_pEnd && *m_pStart <= *t && *t <= *m_pEnd;
}

TimeValue TimedBehaviour::RelativeTime(const TimeValue* t) const
{
    if (!t || !m_pStart)
        return TimeValue();
    return TimeValue::Subtract(*t, *m_pStart);
}
