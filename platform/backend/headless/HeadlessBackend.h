// The headless backend: the virtual screen in memory, the virtual clock, a virtual sound device
// that plays as the clock moves, and queued message-box answers.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/backend/AudioSink.h"
#include "platform/backend/Backend.h"
#include "platform/backend/headless/ActionScript.h"
#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"

namespace platform {

class VirtualAudioSink final : public AudioSink {
public:
    bool Available() const override { return true; }
    bool Open(const AudioFormat& format, AudioSource source) override;
    void Close() override;
    bool IsOpen() const override;
    // Plays what ms of the clock cover.
    void Play(uint64_t ms);
    std::vector<BYTE> TakePlayed();

private:
    mutable std::mutex m_mutex;
    AudioFormat m_format;
    AudioSource m_source;
    bool m_open = false;
    uint64_t m_remainder = 0; // byte-milliseconds carried between steps
    std::vector<BYTE> m_played;
};

// The sound input headless: the WAVE file named by PLATFORM_AUDIO_INPUT, converted to the format
// asked for and delivered as the clock moves; silence once the file has been read to its end.
class VirtualAudioInput final : public AudioInput {
public:
    bool Available() const override;
    bool Open(const AudioFormat& format, AudioReceiver receiver) override;
    void Close() override;
    bool IsOpen() const override;
    // Records what ms of the clock cover.
    void Record(uint64_t ms);

private:
    mutable std::mutex m_mutex;
    AudioFormat m_format;
    AudioReceiver m_receiver;
    std::vector<BYTE> m_samples; // the input file in the open format
    size_t m_next = 0;
    bool m_open = false;
    uint64_t m_remainder = 0;
};

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();
    const char* Name() const override { return "headless"; }
    void Poll() override { }
    void Wait(DWORD timeoutMs) override;
    void Present() override { }
    AudioSink& Audio() override { return m_audio; }
    AudioInput& AudioIn() override { return m_input; }
    bool AnswersMessageBoxes() const override { return true; }
    std::optional<int> TakeMessageBoxAnswer() override;
    bool CanWaitForInput() const override;
    void ProgramRunsItself() override { m_paced = true; }
    // A test script drives the clock and the input: waits jump again.
    void Scripted() { m_paced = false; }

    // Moves the clock without delivering anything.
    void Advance(uint64_t ms);
    void QueueAnswer(int answer);
    VirtualAudioSink& VirtualAudio() { return m_audio; }

private:
    VirtualClock m_clock;
    std::atomic<bool> m_paced { false };
    VirtualAudioSink m_audio;
    VirtualAudioInput m_input;
    std::mutex m_mutex;
    std::deque<int> m_answers;
    // PLATFORM_SCRIPT, played at each wait.
    std::optional<ActionScript> m_script;
};

} // namespace platform
