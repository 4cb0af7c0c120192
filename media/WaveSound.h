// The sound class of shows: a SoundObject whose clip is a WaveClip and whose play, pause and stop
// drive the software mixer. Its queue cursor marks where, in its data, the buffer the device is
// playing now begins, so that a pause resumes at what was heard. It can also be edited (sample
// effects on mono sounds, each edit a new clip) and recorded from the sound input.
#pragma once

#include "media/SampleConversion.h"
#include "media/SoundObject.h"
#include "platform/mm/mm.h"

class WaveSound : public SoundObject {
    DECLARE_SERIAL(WaveSound)
public:
    // Told of undoable edits.
    static constexpr LONG EditNotice = 3058;
    class EditObserver {
    public:
        virtual ~EditObserver() = default;
        virtual void OnSoundEdit(WaveSound* sound, LONG code) = 0;
    };
    static void SetEditObserver(EditObserver* observer);
    static void ClearEditObserver() { SetEditObserver(nullptr); }

    WaveSound();
    // A copy with its own clip; see Clone.
    WaveSound(const WaveSound& source, LONG tag);
    ~WaveSound() override;
    WaveSound* Clone() const;

    LONG Play(DWORD startMs) override;
    LONG Pause() override;
    LONG Stop() override;

    // Reads the next samples and converts them into output (at most length bytes); length
    // answers the bytes produced. A null format means the sound's own, null pairs (100, 1).
    // Answers the source bytes read.
    DWORD ReadConverted(
        BYTE* output, DWORD& length, const PcmFormat* format, const LevelPair* left, const LevelPair* right);
    // The clip's format, or the default one without a wave clip.
    PcmFormat ClipFormat() const;
    LONG QueueCursor() const { return m_nQueueCursor; }
    // The clip's read position := the queue cursor's state.
    void SeekToQueueCursor();
    // Heard to its end: out of the active list, stopped.
    void MarkFinished() { m_nState = SoundStopped; }

    // Editing.
    DWORD RenderRaw();
    BOOL UndoNotify();
    BOOL ReplaceRangeNotify(const void* data, DWORD size);
    // Each answers 0, or the bits or channels of a format the effects do not work on.
    LONG Silence();
    LONG ScaleVolume(LONG percent);
    LONG Reverse();
    LONG Echo(DWORD delayMs);
    LONG Fade(LONG startPercent, LONG endPercent);
    void FormatText(CString& text);
    LONG GetBits();
    LONG GetChannels();
    LONG GetRate();

    // Recording from the sound input; 0 or a media control error code.
    LONG StartRecording();
    LONG FinishRecording();
    MCIDEVICEID RecordingDevice() const { return m_recordingDevice; }

protected:
    LONG TimeCursor() const override { return m_nQueueCursor; }

private:
    // Renders the raw block and checks the effects' formats: 0 when the samples can be changed.
    LONG PrepareEffect(DWORD& samples);
    LONG FinishEffect();
    LONG PauseRecording();
    LONG StopRecording();

    MCIDEVICEID m_recordingDevice = 0;
    LONG m_nQueueCursor = 0;
};
