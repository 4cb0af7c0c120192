/*
 * Gives a behaviour the time span of a timeline item by pointing at the item's own TimeValue
 * objects, so that a value the item writes into them is seen here at once. The owner constructor,
 * copying and assignment go through SetSpan, which passes both times to Share; loading uses
 * ReadShared instead, and the destructor hands both back through Unshare.
 */
#include "docmodel/TimedBehaviour.h"

#include "docmodel/TimelineItem.h"

IMPLEMENT_SERIAL(TimedBehaviour, DocumentObject, 1)

TimedBehaviour::TimedBehaviour(TimelineItem* owner)
{
    if (owner)
        SetSpan(owner->GetStartTime(), owner->GetEndTime());
}

TimedBehaviour::TimedBehaviour(const TimedBehaviour& other)
    : DocumentObject(other)
{
    SetSpan(other.m_pStart, other.m_pEnd);
}

TimedBehaviour& TimedBehaviour::operator=(const TimedBehaviour& other)
{
    DocumentObject::operator=(other);
    SetSpan(other.m_pStart, other.m_pEnd);
    return *this;
}

TimedBehaviour::~TimedBehaviour()
{
    TimeValue::Unshare(m_pStart);
    TimeValue::Unshare(m_pEnd);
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
    TimeValue::ReadShared(ar, m_pStart);
    TimeValue::ReadShared(ar, m_pEnd);
}

void TimedBehaviour::SetSpan(TimeValue* start, TimeValue* end)
{
    m_pStart = start;
    m_pEnd = end;
    TimeValue::Share(m_pStart);
    TimeValue::Share(m_pEnd);
}

BOOL TimedBehaviour::IsInForceAt(const TimeValue* t) const
{
    // Both ends count: a span of 0:00:02 to 0:00:05 is in force at 2 and at 5 seconds. The null
    // tests come first because the comparisons dereference all three pointers.
    return t && m_pStart && m_pEnd && *m_pStart <= *t && *t <= *m_pEnd;
}

TimeValue TimedBehaviour::RelativeTime(const TimeValue* t) const
{
    if (!t || !m_pStart)
        return TimeValue();
    return TimeValue::Subtract(*t, *m_pStart);
}
