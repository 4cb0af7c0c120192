// The times that a load made for holders that only share them (a behaviour's span) and that no
// owner has claimed yet: each lives while a sharing slot points at it, and goes when none does.
#pragma once

#include "platform/framework.h"

class TimeValue;

// The slot has just read its time from the archive; an unclaimed time becomes shared by it. Read
// within an object the archive is reading, the time is settled when that load ends: freed when no
// slot points at it any more, otherwise kept by the slots that do.
void ShareLoadedTime(const CArchive& ar, TimeValue** slot);
// The slot now points at its time: when that time is an unclaimed one, the slot shares it too.
void ShareTime(TimeValue** slot);
// The slot's holder goes: the slot shares nothing any more, and a settled time that no slot shares
// is freed.
void UnshareTime(TimeValue** slot);
// The time got an owner, or is being destroyed: it is no longer anybody's to free.
void ForgetUnclaimedTime(const TimeValue* time);
