// The program-wide list of sound groups, ordered by group priority (higher first, equal
// priorities in arrival order). Its first group is the foreground group, whose level and place
// decide how the mixer weights and orders the sounds.
#pragma once

#include <memory>
#include <vector>

#include "media/SoundGroup.h"

class SoundRegistry {
public:
    static SoundRegistry& Instance();

    // The first group with the key, or null.
    SoundGroup* Find(LONG key) const;
    LONG Count() const { return LONG(m_groups.size()); }
    SoundGroup* First() const { return m_groups.empty() ? nullptr : m_groups.front().get(); }
    // Sorted insertion; answers the new count.
    LONG Insert(std::unique_ptr<SoundGroup> group);
    // Answers the new count.
    LONG Remove(LONG key);
    // Moves the key's group to its sorted place again; 1 when it is first afterwards, 0 when
    // nothing moved.
    int Touch(LONG key);
    const std::vector<std::unique_ptr<SoundGroup>>& Groups() const { return m_groups; }
    // Forgets every group (test isolation and program exit).
    void Clear() { m_groups.clear(); }

private:
    std::vector<std::unique_ptr<SoundGroup>> m_groups;
};
