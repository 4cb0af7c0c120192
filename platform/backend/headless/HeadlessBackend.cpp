/*
 * Runs the program on virtual time. Advance moves the clock and gives both sound devices the same
 * milliseconds, so sound and timers stay in step. Wait chooses how time passes: by the script, in
 * real time, by a jump over the timeout, or not at all until something is posted.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/backend/StopSignals.h"
#include "platform/base/ClockInternal.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/TimerTable.h"

namespace platform {

namespace {

    // With sound playing, an idle wait lets the clock run in steps so the device keeps playing.
    constexpr DWORD IdlePollMs = 10;
    // A paced wait looks at the queue and for stop requests this often.
    constexpr DWORD PacedSliceMs = 5;

} // namespace

bool VirtualAudioSink::Open(const AudioFormat& format, AudioSource source)
{
    std::lock_guard lock(m_mutex);
    if (m_open || !source || format.BytesPerSecond() == 0)
        return false;
    m_format = format;
    m_source = std::move(source);
    m_open = true;
    m_remainder = 0;
    return true;
}

void VirtualAudioSink::Close()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_source = nullptr;
}

bool VirtualAudioSink::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void VirtualAudioSink::Play(uint64_t ms)
{
    AudioSource source;
    size_t bytes = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return;
        // The remainder is kept in byte-milliseconds, so rounding loses no sound. At 22050 bytes a
        // second with 2-byte frames, 10 ms give 220500: 220 bytes are played and 500 carried over.
        uint64_t total = m_remainder + ms * m_format.BytesPerSecond();
        size_t frame = size_t(m_format.channels) * (m_format.bitsPerSample / 8);
        bytes = size_t(total / 1000);
        if (frame > 1)
            bytes -= bytes % frame;
        m_remainder = total - uint64_t(bytes) * 1000;
        // The source is copied and called after the lock is released, so it can call back into
        // this sink without deadlocking on m_mutex.
        source = m_source;
    }
    if (!bytes)
        return;
    std::vector<BYTE> buffer(bytes);
    source(buffer.data(), bytes);
    std::lock_guard lock(m_mutex);
    // A block that would take the stored sound past 64 MiB is dropped whole; TakePlayed makes room
    // again.
    constexpr size_t Keep = 64u << 20;
    if (m_played.size() + bytes <= Keep)
        m_played.insert(m_played.end(), buffer.begin(), buffer.end());
}

std::vector<BYTE> VirtualAudioSink::TakePlayed()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_played, {});
}

HeadlessBackend::HeadlessBackend()
    : m_script(ActionScriptFromEnvironment())
{
    SetClockSource(&m_clock);
}

void HeadlessBackend::Advance(uint64_t ms)
{
    // Sound plays in steps of at most 10 ms, as a real device would ask for it.
    while (ms > 0) {
        uint64_t step = std::min<uint64_t>(ms, 10);
        m_clock.Advance(step);
        m_audio.Play(step);
        m_input.Record(step);
        ms -= step;
    }
}

void HeadlessBackend::Wait(DWORD timeoutMs)
{
    if (m_script && m_script->Step(*this, timeoutMs))
        return;
    if (m_paced && !m_script) {
        // Real time passes in slices, so that posts and stop requests end the wait early.
        const DWORD limit = timeoutMs != 0xFFFFFFFF ? timeoutMs : m_audio.IsOpen() ? IdlePollMs : 0xFFFFFFFF;
        DWORD waited = 0;
        while (waited < limit && !Queue().HasMessages() && !StopRequested()) {
            const DWORD slice = std::min<DWORD>(PacedSliceMs, limit - waited);
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            // Without a limit, waited stays 0, and the virtual clock does not move however long
            // the wait lasts.
            if (limit != 0xFFFFFFFF)
                waited += slice;
        }
        if (limit != 0xFFFFFFFF)
            Advance(waited);
        return;
    }
    if (timeoutMs != 0xFFFFFFFF) {
        // No real time passes here: the clock jumps over the whole timeout at once.
        Advance(timeoutMs);
        return;
    }
    if (m_audio.IsOpen() || m_input.IsOpen()) {
        Advance(IdlePollMs);
        return;
    }
    // With no timeout and no sound device open there is nothing to move the clock for, so the
    // thread blocks until a message is posted.
    Queue().WaitForPost(0xFFFFFFFF);
}

// False means that none of the sources checked here, from the script to the queue, could end a
// wait.
bool HeadlessBackend::CanWaitForInput() const
{
    return (m_script && !m_script->Ended()) || NextTimerDue().has_value() || m_audio.IsOpen()
        || m_input.IsOpen() || Queue().HasMessages();
}

std::optional<int> HeadlessBackend::TakeMessageBoxAnswer()
{
    std::lock_guard lock(m_mutex);
    if (m_answers.empty())
        return std::nullopt;
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void HeadlessBackend::QueueAnswer(int answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

} // namespace platform
