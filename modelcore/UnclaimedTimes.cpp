#include "modelcore/UnclaimedTimes.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "modelcore/TimeValue.h"

namespace {

struct Unclaimed {
    // The archive whose load end settles the time; null once settled (or read outside any load).
    const CArchive* archive = nullptr;
    std::vector<TimeValue**> slots;
};

std::unordered_map<TimeValue*, Unclaimed>& UnclaimedTimes()
{
    static std::unordered_map<TimeValue*, Unclaimed> times;
    return times;
}

void AddSlot(Unclaimed& entry, TimeValue** slot)
{
    if (std::find(entry.slots.begin(), entry.slots.end(), slot) == entry.slots.end())
        entry.slots.push_back(slot);
}

// Frees the time when it is settled and no slot points at it; answers whether it went.
bool FreeIfUnshared(std::unordered_map<TimeValue*, Unclaimed>::iterator entry)
{
    TimeValue* time = entry->first;
    std::erase_if(entry->second.slots, [time](TimeValue** slot) { return *slot != time; });
    if (entry->second.archive || !entry->second.slots.empty())
        return false;
    UnclaimedTimes().erase(entry);
    delete time;
    return true;
}

// Settles the times the load made that no owner claimed. A failed load is settled the same way:
// the holders it frees give up their slots as they go.
void EndLoad(const CArchive& ar, bool)
{
    auto& times = UnclaimedTimes();
    std::vector<TimeValue*> settled;
    for (auto& [time, entry] : times) {
        if (entry.archive == &ar)
            settled.push_back(time);
    }
    for (TimeValue* time : settled) {
        auto entry = times.find(time);
        if (entry == times.end())
            continue;
        entry->second.archive = nullptr;
        FreeIfUnshared(entry);
    }
}

[[maybe_unused]] const bool g_bLoadEndHandled = (CArchive::AddLoadEndHandler(EndLoad), true);

} // namespace

void ShareLoadedTime(const CArchive& ar, TimeValue** slot)
{
    if (!*slot)
        return;
    Unclaimed& entry = UnclaimedTimes()[*slot];
    if (!entry.archive && entry.slots.empty() && ar.GetObjectBeingRead())
        entry.archive = &ar;
    AddSlot(entry, slot);
}

void ShareTime(TimeValue** slot)
{
    auto& times = UnclaimedTimes();
    if (times.empty() || !*slot)
        return;
    if (auto entry = times.find(*slot); entry != times.end())
        AddSlot(entry->second, slot);
}

void UnshareTime(TimeValue** slot)
{
    auto& times = UnclaimedTimes();
    if (times.empty())
        return;
    std::vector<TimeValue*> left;
    for (auto& [time, entry] : times) {
        auto found = std::find(entry.slots.begin(), entry.slots.end(), slot);
        if (found == entry.slots.end())
            continue;
        entry.slots.erase(found);
        left.push_back(time);
    }
    for (TimeValue* time : left) {
        auto entry = times.find(time);
        if (entry != times.end() && !entry->second.archive && entry->second.slots.empty()) {
            times.erase(entry);
            delete time;
        }
    }
}

void ForgetUnclaimedTime(const TimeValue* time)
{
    auto& times = UnclaimedTimes();
    if (!times.empty())
        times.erase(const_cast<TimeValue*>(time));
}
