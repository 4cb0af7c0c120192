/*
 * Mixes the playing sounds of the registered groups into the buffers of one output device. Start
 * opens the device and allocates the mixing block; after that each returned buffer leads through
 * OnBufferDone to Refill, which converts one sound at a time into the block and has the device mix
 * it in. MixNew adds a sound to buffers already queued, and Remix makes those buffers again when
 * the set of sounds changes. All methods share one state, whose null mixing pointer marks the
 * output as stopped.
 */
#include "media/SoundMixer.h"

#include <algorithm>
#include <vector>

#include "media/SoundGroup.h"
#include "media/SoundRegistry.h"
#include "media/WaveClip.h"
#include "media/WaveSound.h"
#include "platform/win32.h"

namespace {

constexpr LONG NoMixingBlock = 8;

struct Entry {
    WaveSound* sound;
    LONG level;
};

// The playing sounds in mixing order, with the level of their group: the first group's
// foreground level, every other group's background level.
std::vector<Entry> MixingOrder()
{
    // The list is a copy, so Refill can take finished sounds out of their groups while walking
    // through it.
    std::vector<Entry> order;
    bool first = true;
    for (const auto& group : SoundRegistry::Instance().Groups()) {
        LONG level = first ? group->ForegroundLevel() : group->BackgroundLevel();
        first = false;
        // The cast relies on SoundGroup, which lists nothing but WaveSound objects.
        for (SoundObject* sound : group->Active())
            order.push_back({ static_cast<WaveSound*>(sound), level });
    }
    return order;
}

// Follows the level rule of MixingOrder for a single sound; a sound whose group is not found gets
// 100.
LONG GroupLevelOf(const WaveSound* sound)
{
    SoundRegistry& registry = SoundRegistry::Instance();
    SoundGroup* group = registry.Find(sound->GetGroupKey());
    if (!group)
        return 100;
    return group == registry.First() ? group->ForegroundLevel() : group->BackgroundLevel();
}

} // namespace

SoundMixer::MixerState& SoundMixer::State()
{
    static MixerState state;
    return state;
}

LONG SoundMixer::PlayingCount()
{
    return State().playing;
}

void SoundMixer::CommonFormat(PcmFormat& format)
{
    // The lowest common format is 8-bit stereo at 11025. Each opened sound, playing or not, can
    // raise it: 8-bit mono at 22050 and 16-bit mono at 11025 together give 16-bit stereo at 22050.
    format.bitsPerSample = 8;
    format.channels = 2;
    format.rate = 11025;
    for (const auto& group : SoundRegistry::Instance().Groups()) {
        for (SoundObject* sound : group->Sounds()) {
            const PcmFormat clip = static_cast<WaveSound*>(sound)->ClipFormat();
            format.bitsPerSample = std::max(format.bitsPerSample, clip.bitsPerSample);
            format.channels = std::max(format.channels, clip.channels);
            format.rate = std::max(format.rate, clip.rate);
        }
    }
}

LONG SoundMixer::Start(LONG groupKey)
{
    MixerState& state = State();
    // A call made while another Start is under way answers 0 and does nothing. Each way out below
    // clears the guard, or later starts would be ignored.
    if (state.startGuard)
        return 0;
    state.startGuard = 1;
    // The ring is closed before the settings and format change, and the mixing block is sized
    // after it has opened again.
    state.device.CloseRing();
    if (SoundGroup* group = SoundRegistry::Instance().Find(groupKey))
        state.device.CopySettings(group->DeviceSettings());
    state.inUse = &state.device;
    if (SoundObject::FormatAdaptation()) {
        PcmFormat common = state.device.Format();
        CommonFormat(common);
        state.device.SetFormat(common);
    }
    if (!state.device.OpenRing(SoundObject::NotifyWindow())) {
        state.startGuard = 0;
        // Without an error from the device, NotOpened is answered in its place.
        return state.device.LastError() ? state.device.LastError() : LONG(WaveOutDevice::NotOpened);
    }
    // At least one byte is asked for, because a movable block of size 0 would be allocated as
    // discarded.
    state.mixingBlock = GlobalAlloc(
        GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, std::max<DWORD>(state.device.BufferBytes(), 1));
    if (!state.mixingBlock) {
        state.device.CloseRing();
        state.startGuard = 0;
        return NoMixingBlock;
    }
    state.mixing = static_cast<BYTE*>(GlobalLock(state.mixingBlock));
    state.startGuard = 0;
    return 0;
}

DWORD SoundMixer::ReadBuffer(WaveSound* sound, LONG level)
{
    MixerState& state = State();
    const LONG groupLevel = std::max<LONG>(level, 0);
    // Sound and group levels multiply as percentages: 80 in a group at 50 gives 40. Negative
    // levels count as 0.
    LevelPair left { LONG(LONGLONG(std::max<LONG>(sound->LeftLevel(), 0)) * groupLevel / 100),
        sound->LeftChannel() };
    LevelPair right { LONG(LONGLONG(std::max<LONG>(sound->RightLevel(), 0)) * groupLevel / 100),
        sound->RightChannel() };
    DWORD length = state.device.BufferBytes();
    sound->ReadConverted(state.mixing, length, &state.device.Format(), &left, &right);
    return length;
}

namespace {

// Moves a sound that is not heard on by what one buffer of output takes from it.
void SkipBuffer(WaveSound* sound, const WaveOutDevice& device)
{
    sound->GetClip()->Skip(SourceBytesFor(device.BufferBytes(), sound->ClipFormat(), device.Format()));
}

} // namespace

// Each round fills one buffer from all playing sounds and submits it, and goes on for as long as
// Submit asks for another.
void SoundMixer::Refill()
{
    MixerState& state = State();
    if (state.playing == 0 || !state.mixing)
        return;
    do {
        LONG mixed = 0;
        for (const Entry& entry : MixingOrder()) {
            WaveSound* sound = entry.sound;
            SoundClip* clip = sound->GetClip();
            // The queue cursor decides the end, so it must be tested before DeleteCursors removes
            // it. The last sound to finish also stops the output.
            if (clip->IsFinished(sound->QueueCursor())) {
                if (SoundGroup* group = SoundRegistry::Instance().Find(sound->GetGroupKey()))
                    group->Deactivate(sound);
                sound->MarkFinished();
                clip->DeleteCursors();
                if (--state.playing == 0)
                    StopOutput();
            } else if (mixed >= MostHeard) {
                // Sounds beyond the limit are not heard but still move on, so they are at the
                // right place if they become audible later.
                SkipBuffer(sound, state.device);
            } else if (DWORD produced = ReadBuffer(sound, entry.level)) {
                state.device.WriteCurrent(state.mixing, produced);
                ++mixed;
            }
        }
    } while (state.device.Submit());
}

void SoundMixer::OnBufferDone(const WAVEHDR* header)
{
    if (State().device.IsReturnedCurrent(header))
        Refill();
}

// Mixes the sound on top of what the queued buffers already hold, so it need not wait for the next
// refill. Without running output nothing happens.
void SoundMixer::MixNew(WaveSound* sound)
{
    MixerState& state = State();
    if (state.playing == 0 || !state.mixing)
        return;
    const LONG level = GroupLevelOf(sound);
    do {
        DWORD produced = ReadBuffer(sound, level);
        state.device.WriteLookAhead(state.mixing, produced, 0);
    } while (state.device.AdvanceLookAhead());
}

void SoundMixer::Remix()
{
    MixerState& state = State();
    if (!state.mixing)
        return;
    const std::vector<Entry> order = MixingOrder();
    for (const Entry& entry : order) {
        // Each sound goes back to its queue cursor, which is then disabled so that it holds its
        // place while the clip is read ahead again.
        entry.sound->SeekToQueueCursor();
        entry.sound->GetClip()->EnableCursor(entry.sound->QueueCursor(), 0);
    }
    do {
        LONG mixed = 0;
        for (const Entry& entry : order) {
            if (mixed >= MostHeard) {
                // Uses the same limit and order as Refill, so the sounds heard in the remade
                // buffers are chosen by the same rule.
                SkipBuffer(entry.sound, state.device);
            } else if (DWORD produced = ReadBuffer(entry.sound, entry.level)) {
                state.device.WriteLookAhead(state.mixing, produced, 1);
                ++mixed;
            }
        }
    } while (state.device.AdvanceLookAhead());
    // Enabled again once the buffers are done, so that later skips carry the queue cursors along.
    for (const Entry& entry : order)
        entry.sound->GetClip()->EnableCursor(entry.sound->QueueCursor(), 1);
}

// The sound must already be off its group's active list, because Remix mixes whatever is still
// listed there. The count does not fall below 0.
void SoundMixer::RemovePlaying()
{
    MixerState& state = State();
    if (state.playing > 0)
        --state.playing;
    if (state.playing > 0)
        Remix();
    else
        StopOutput();
}

void SoundMixer::StopOutput()
{
    MixerState& state = State();
    // The device is reset before the mixing block is freed. The null pointers then make Refill,
    // MixNew and Remix return at once and a second stop free nothing.
    if (state.inUse)
        state.inUse->Reset();
    if (state.mixingBlock) {
        GlobalUnlock(state.mixingBlock);
        GlobalFree(state.mixingBlock);
    }
    state.mixingBlock = nullptr;
    state.mixing = nullptr;
}

BOOL SoundMixer::GetDeviceFormat(LONG groupKey, LONG* bits, LONG* channels, LONG* rate)
{
    const PcmFormat* format = nullptr;
    // Key -1 asks for the mixer's own device, other keys for their group's settings. An unknown
    // key answers FALSE and leaves the outputs untouched; null outputs are skipped.
    if (groupKey == -1) {
        format = &State().device.Format();
    } else if (SoundGroup* group = SoundRegistry::Instance().Find(groupKey)) {
        format = &group->DeviceSettings().Format();
    }
    if (!format)
        return FALSE;
    if (bits)
        *bits = format->bitsPerSample;
    if (channels)
        *channels = format->channels;
    if (rate)
        *rate = format->rate;
    return TRUE;
}
