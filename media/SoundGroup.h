// The sounds of one group key: every opened sound of the key, the playing ones in priority order
// (higher first, equal priorities in the order they started), two group levels and the output
// device settings the mixer adopts when it starts for a sound of the group.
#pragma once

#include <vector>

#include "media/WaveOutDevice.h"

class SoundObject;

class SoundGroup {
public:
    explicit SoundGroup(LONG key);

    // Only sounds of class WaveSound (or derived) are listed; the others are ignored.
    void AddSound(SoundObject* sound);
    // From both lists.
    void RemoveSound(SoundObject* sound);
    // Sorted insertion into the active list; answers how many entries stand before it.
    LONG Activate(SoundObject* sound);
    void Deactivate(SoundObject* sound);
    LONG Reset();

    LONG Key() const { return m_nKey; }
    LONG SoundCount() const { return m_nSoundCount; }
    LONG ActiveCount() const { return m_nActiveCount; }
    const std::vector<SoundObject*>& Sounds() const { return m_sounds; }
    const std::vector<SoundObject*>& Active() const { return m_active; }
    bool IsActive(const SoundObject* sound) const;
    LONG ForegroundLevel() const { return m_nForegroundLevel; }
    LONG BackgroundLevel() const { return m_nBackgroundLevel; }
    SHORT Priority() const { return m_nPriority; }
    const WaveOutDevice& DeviceSettings() const { return m_device; }

private:
    LONG m_nKey;
    LONG m_nSoundCount = 0;
    LONG m_nActiveCount = 0;
    std::vector<SoundObject*> m_sounds;
    std::vector<SoundObject*> m_active;
    LONG m_nForegroundLevel = 100;
    LONG m_nBackgroundLevel = 100;
    SHORT m_nPriority = 0;
    WaveOutDevice m_device;
};
