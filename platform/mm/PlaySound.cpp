/*
 * Plays one WAVE sound at a time from a resource, memory or a file. PlaySound loads the sound
 * through Load and ParseWave, closes the previous one, stores the new one in the shared Playing
 * state and opens the audio sink, which fetches bytes through Pull. Pull marks the sound finished;
 * the sink is then closed by the CheckFinished timer for asynchronous sounds, or by PlaySound
 * itself after waiting. The mutex covers the sound and its position while Pull runs.
 */
#include "platform/mm/PlaySound.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/backend/AudioSink.h"
#include "platform/backend/Backend.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/Resources.h"
#include "platform/user/Timers.h"

namespace platform {

namespace {

    struct Sound {
        AudioFormat format;
        std::vector<BYTE> samples;
    };

    struct Playing {
        std::mutex mutex;
        std::shared_ptr<Sound> sound;
        // Counted in bytes into samples, not in sample frames.
        size_t position = 0;
        bool loop = false;
        // Atomic because CheckFinished and the wait loop in PlaySound read it without the mutex.
        std::atomic<bool> finished { false };
        bool open = false;
        UINT_PTR timer = 0;
    };

    Playing& Current()
    {
        static Playing playing;
        return playing;
    }

    DWORD Read32(const BYTE* p)
    {
        return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
    }

    WORD Read16(const BYTE* p)
    {
        return WORD(p[0] | p[1] << 8);
    }

    // The PCM format and samples of a RIFF WAVE image; nullopt for anything else. Sizes are
    // checked against the bytes at hand.
    std::optional<Sound> ParseWave(const BYTE* data, size_t size)
    {
        if (size < 12 || std::memcmp(data, "RIFF", 4) || std::memcmp(data + 8, "WAVE", 4))
            return std::nullopt;
        // The RIFF size leaves out the first 8 bytes, hence the + 8. The smaller of claimed and
        // actual size bounds the walk.
        size_t end = std::min<size_t>(size, size_t(Read32(data + 4)) + 8);
        std::optional<Sound> sound;
        bool haveFormat = false;
        for (size_t at = 12; at + 8 <= end;) {
            size_t length = Read32(data + at + 4);
            const BYTE* body = data + at + 8;
            // Compared by subtraction, which cannot wrap since the loop condition guarantees at +
            // 8 <= end.
            if (length > end - at - 8)
                return std::nullopt;
            if (!std::memcmp(data + at, "fmt ", 4)) {
                // Format tag 1 is plain PCM; compressed sounds are refused.
                if (length < 16 || Read16(body) != 1)
                    return std::nullopt;
                sound.emplace();
                sound->format.channels = Read16(body + 2);
                sound->format.samplesPerSecond = Read32(body + 4);
                sound->format.bitsPerSample = Read16(body + 14);
                haveFormat = true;
            } else if (!std::memcmp(data + at, "data", 4) && haveFormat) {
                sound->samples.assign(body, body + length);
                bool usable = (sound->format.bitsPerSample == 8 || sound->format.bitsPerSample == 16)
                    && (sound->format.channels == 1 || sound->format.channels == 2)
                    && sound->format.samplesPerSecond >= 1000 && sound->format.samplesPerSecond <= 96000;
                return usable ? sound : std::nullopt;
            }
            // Odd chunks carry a pad byte: one at 12 with length 5 leads to 12 + 8 + 5 + 1 = 26.
            at += 8 + length + (length & 1);
        }
        return std::nullopt;
    }

    std::optional<Sound> Load(LPCSTR name, HMODULE module, DWORD flags)
    {
        // The full mask is compared, and before SND_MEMORY, because in Win32 SND_RESOURCE contains
        // the SND_MEMORY bit; otherwise a resource name could be taken for a memory image.
        if ((flags & SND_RESOURCE) == SND_RESOURCE) {
            HRSRC found = FindResource(module, name, "WAVE");
            if (!found)
                return std::nullopt;
            const void* data = LockResource(LoadResource(module, found));
            return data ? ParseWave(static_cast<const BYTE*>(data), SizeofResource(module, found))
                        : std::nullopt;
        }
        if (flags & SND_MEMORY) {
            // The image's own RIFF size says how far it goes.
            auto* data = reinterpret_cast<const BYTE*>(name);
            if (std::memcmp(data, "RIFF", 4))
                return std::nullopt;
            return ParseWave(data, size_t(Read32(data + 4)) + 8);
        }
        auto host = HostPath(name);
        if (!host)
            return std::nullopt;
        std::ifstream in(*host, std::ios::binary);
        // A file that does not open leaves this empty, and ParseWave refuses anything under 12
        // bytes.
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return in.bad() ? std::nullopt : ParseWave(bytes.data(), bytes.size());
    }

    // Fills the whole buffer, with silence after the sound's end. With 1000 bytes of samples,
    // position 900 and a request for 256, it copies 100; a looping sound then adds 156 from the
    // start, another one finishes and gets 156 bytes of silence.
    void Pull(BYTE* out, size_t size)
    {
        Playing& p = Current();
        std::lock_guard lock(p.mutex);
        size_t done = 0;
        while (p.sound && done < size && !p.finished) {
            const std::vector<BYTE>& samples = p.sound->samples;
            size_t n = std::min(size - done, samples.size() - p.position);
            std::memcpy(out + done, samples.data() + p.position, n);
            done += n;
            p.position += n;
            if (p.position >= samples.size()) {
                // Without the empty check, a looping sound with no samples would keep this loop
                // running forever with the mutex held.
                if (p.loop && !samples.empty())
                    p.position = 0;
                else
                    p.finished = true;
            }
        }
        // 8-bit samples are unsigned with their midpoint at 0x80; 16-bit samples are signed and
        // rest at 0.
        BYTE silence = p.sound && p.sound->format.bitsPerSample == 8 ? 0x80 : 0;
        std::memset(out + done, silence, size - done);
    }

    // May be called when nothing plays, since the timer and the sink are each tested first. It
    // must not be called from Pull, which already holds the mutex taken below.
    void CloseOutput()
    {
        Playing& p = Current();
        if (p.timer) {
            KillTimer(nullptr, p.timer);
            p.timer = 0;
        }
        // Closed before the mutex is taken: a sink that waits for a running Pull would otherwise
        // wait forever.
        if (p.open)
            CurrentBackend().Audio().Close();
        p.open = false;
        std::lock_guard lock(p.mutex);
        p.sound.reset();
        p.finished = true;
    }

    void CALLBACK CheckFinished(HWND, UINT, UINT_PTR, DWORD)
    {
        if (Current().finished)
            CloseOutput();
    }

} // namespace

} // namespace platform

BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags)
{
    using namespace platform;
    Playing& p = Current();
    // A sound that has ended but is not yet closed by the timer does not count as playing, so
    // SND_NOSTOP lets a new one start.
    bool playing = p.open && !p.finished;
    if (!sound || (flags & SND_PURGE)) {
        CloseOutput();
        return TRUE;
    }
    if ((flags & SND_NOSTOP) && playing)
        return FALSE;
    std::optional<Sound> loaded = Load(sound, module, flags);
    // The old sound plays on while the new one loads, but stops even if loading failed.
    CloseOutput();
    if (!loaded)
        return FALSE;
    {
        std::lock_guard lock(p.mutex);
        p.sound = std::make_shared<Sound>(std::move(*loaded));
        p.position = 0;
        // Looping needs SND_ASYNC, because a looping sound does not finish by itself and the wait
        // below would not end.
        p.loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
        p.finished = false;
    }
    // The state is complete before the sink opens, as Pull may be called from then on.
    if (!CurrentBackend().Audio().Open(p.sound->format, [](BYTE* out, size_t size) { Pull(out, size); })) {
        std::lock_guard lock(p.mutex);
        p.sound.reset();
        p.finished = true;
        return FALSE;
    }
    p.open = true;
    if (flags & SND_ASYNC) {
        // Checks every 50 ms whether Pull has reached the end, then closes the sink from outside
        // the callback.
        p.timer = SetTimer(nullptr, 0, 50, CheckFinished);
        return TRUE;
    }
    while (!p.finished)
        CurrentBackend().Wait(10);
    CloseOutput();
    return TRUE;
}
