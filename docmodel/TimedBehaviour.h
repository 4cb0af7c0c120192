// The base of the behaviours that a timeline item holds in its controller slot: the span in which
// the behaviour is in force, carried by sharing the item's own start and end times.
#pragma once

#include "modelcore/DocumentObject.h"
#include "modelcore/TimeValue.h"

class TimelineItem;

class TimedBehaviour : public DocumentObject {
    DECLARE_SERIAL(TimedBehaviour)
public:
    TimedBehaviour() = default;
    // Takes the owner's start and end; the owner does not become the object's owner.
    explicit TimedBehaviour(TimelineItem* owner);
    // A copy shares the other's start and end.
    TimedBehaviour(const TimedBehaviour& other);
    TimedBehaviour& operator=(const TimedBehaviour& other);
    // Frees only times a load gave it that no item claimed.
    ~TimedBehaviour() override;

    // Shares other's start and end objects. Answers 1.
    BOOL CopyFields(const TimedBehaviour& other);
    // 0 for null; 1 without copying for an object of another kind.
    virtual BOOL CopyFrom(const CObject* other);
    using DocumentObject::CopyFrom;

    // Start and end as object references; the object part is not stored. Loaded times are shared
    // with the item that stores them too; those no item claims are the behaviour's own.
    void Serialize(CArchive& ar) override;

    TimeValue* GetStart() const { return m_pStart; }
    TimeValue* GetEnd() const { return m_pEnd; }
    // Borrowed: the behaviour never frees them.
    void SetSpan(TimeValue* start, TimeValue* end);
    // 0 for a null time or a behaviour without start or end.
    BOOL IsInForceAt(const TimeValue* t) const;
    // t measured from the start; 0:00:00 for a null time or a behaviour without start.
    TimeValue RelativeTime(const TimeValue* t) const;

private:
    TimeValue* m_pStart = nullptr;
    TimeValue* m_pEnd = nullptr;
};
