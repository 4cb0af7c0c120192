/*
 * Keeps the opened sounds of a key and, separately, those now playing, sorted by priority. Both
 * lists hold plain pointers and own nothing, so a sound has to be removed before it is destroyed.
 * The stored counts are refreshed after each change to a list.
 */
#include "media/SoundGroup.h"

#include <algorithm>

#include "media/SoundObject.h"
#include "media/WaveSound.h"

namespace {

bool IsWaveSound(const SoundObject* sound)
{
    return sound && sound->IsKindOf(RUNTIME_CLASS(WaveSound));
}

} // namespace

SoundGroup::SoundGroup(LONG key)
    : m_nKey(key)
{
}

void SoundGroup::AddSound(SoundObject* sound)
{
    if (!IsWaveSound(sound))
        return;
    m_sounds.push_back(sound);
    m_nSoundCount = LONG(m_sounds.size());
}

void SoundGroup::RemoveSound(SoundObject* sound)
{
    if (!IsWaveSound(sound))
        return;
    std::erase(m_sounds, sound);
    m_nSoundCount = LONG(m_sounds.size());
    // A removed sound must leave the active list too, or its pointer would stay behind there.
    Deactivate(sound);
}

LONG SoundGroup::Activate(SoundObject* sound)
{
    if (!IsWaveSound(sound))
        return 0;
    // Stops at the first lower priority: with 5, 3, 3 playing, a new 3 goes last and answers 3,
    // while a 4 answers 1.
    auto place = std::find_if(m_active.begin(), m_active.end(),
        [&](const SoundObject* entry) { return entry->PriorityValue() < sound->PriorityValue(); });
    LONG ahead = LONG(place - m_active.begin());
    m_active.insert(place, sound);
    m_nActiveCount = LONG(m_active.size());
    return ahead;
}

void SoundGroup::Deactivate(SoundObject* sound)
{
    if (!IsWaveSound(sound))
        return;
    std::erase(m_active, sound);
    m_nActiveCount = LONG(m_active.size());
}

bool SoundGroup::IsActive(const SoundObject* sound) const
{
    return std::find(m_active.begin(), m_active.end(), sound) != m_active.end();
}

LONG SoundGroup::Reset()
{
    m_nSoundCount = 0;
    return 0;
}
