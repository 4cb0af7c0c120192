/*
 * Keeps the program's one list of groups sorted by priority, finds groups by key and sorts a
 * touched group in again.
 */
#include "media/SoundRegistry.h"

#include <algorithm>

SoundRegistry& SoundRegistry::Instance()
{
    static SoundRegistry registry;
    return registry;
}

SoundGroup* SoundRegistry::Find(LONG key) const
{
    for (const auto& group : m_groups)
        if (group->Key() == key)
            return group.get();
    return nullptr;
}

LONG SoundRegistry::Insert(std::unique_ptr<SoundGroup> group)
{
    // The strict comparison places a group behind its equals: with priorities 5, 3, 1 another 3
    // goes before the 1.
    auto place = std::find_if(m_groups.begin(), m_groups.end(),
        [&](const std::unique_ptr<SoundGroup>& entry) { return entry->Priority() < group->Priority(); });
    m_groups.insert(place, std::move(group));
    return Count();
}

LONG SoundRegistry::Remove(LONG key)
{
    auto found = std::find_if(m_groups.begin(), m_groups.end(),
        [&](const std::unique_ptr<SoundGroup>& entry) { return entry->Key() == key; });
    if (found != m_groups.end())
        m_groups.erase(found);
    return Count();
}

int SoundRegistry::Touch(LONG key)
{
    if (m_groups.empty() || m_groups.front()->Key() == key)
        return 0;
    auto found = std::find_if(m_groups.begin(), m_groups.end(),
        [&](const std::unique_ptr<SoundGroup>& entry) { return entry->Key() == key; });
    if (found == m_groups.end())
        return 0;
    // Ownership is moved out first, so that erasing the emptied slot does not delete the group.
    // Sorted in again, it comes behind its equals.
    std::unique_ptr<SoundGroup> group = std::move(*found);
    m_groups.erase(found);
    SoundGroup* moved = group.get();
    Insert(std::move(group));
    return m_groups.front().get() == moved;
}
