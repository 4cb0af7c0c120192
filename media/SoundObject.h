// One playable sound of a show: it owns the clip that holds its samples (with an undo clip and a
// backup clip while it is edited), carries its name, group key, two output levels with their
// source channels and its priority, and keeps its play state. Owned and deleted by its sound
// item; not reference-counted. WaveSound plays it through the mixer.
#pragma once

#include <memory>

#include "media/SoundClip.h"
#include "platform/framework.h"

enum SoundState : LONG {
    SoundNew = 0,
    SoundPlaying = 1,
    SoundPaused = 2,
    SoundStopped = 3,
    SoundRecording = 4,
};

class SoundGroup;
class WaveClip;

class SoundObject : public CObject {
    DECLARE_SERIAL(SoundObject)
public:
    // The name of a new sound, and what a copy's name starts with.
    static constexpr char DefaultName[] = "Sound";
    static constexpr char CopyPrefix[] = "Copy of ";

    // Starts the temporary store when no group exists yet.
    SoundObject();
    ~SoundObject() override;

    // 0 or an error code. The base only keeps the state and the group's active list.
    virtual LONG Play(DWORD startMs);
    virtual LONG Pause();
    virtual LONG Stop();
    virtual void SetKeepOpen(LONG flag);
    virtual BOOL CreateNotifyWindow(HINSTANCE instance);

    // Registers the sound in its group (creating the group) and makes the notification window.
    LONG Open();
    // Stops the sound, takes it out of its group and releases its clips.
    void Close();
    void Serialize(CArchive& ar) override;

    BOOL SetNameFromPath(LPCSTR path);
    void GetName(CString& name);
    // hh:mm:ss with digits 0, one or two more fraction digits with 1 or 2, all of it otherwise.
    static void FormatTime(DWORD ms, CString& text, int digits);

    // Times in milliseconds from the clip, also as text when a string is given.
    DWORD RangeStartTime(CString* text, int digits);
    DWORD RangeEndTime(CString* text, int digits);
    DWORD RangeLengthTime(CString* text, int digits);
    DWORD TotalPlayTime(CString* text, int digits);
    DWORD RemainingTime(CString* text, int digits);
    DWORD ElapsedTime(CString* text, int digits);
    DWORD PositionTime(CString* text, int digits);

    // A copy of another sound's settings and state with the given tag; clips are not copied.
    void Assign(const SoundObject& source, LONG tag);
    LONG GetPriority();
    LONG GetLoopCount();
    void SetPlayRange(DWORD start, DWORD end);
    void SetPlayRangeMs(DWORD startMs, DWORD endMs);
    void SetPosition(DWORD bytes);
    DWORD GetPosition() const;
    DWORD RangeStartOffset() const;
    DWORD RangeEndOffset() const;

    // Editing: each edit makes a new clip in a new store item; the previous clip becomes the undo
    // clip.
    BOOL BeginEdit(LPCSTR path);
    BOOL Revert();
    BOOL IsModified() const;
    BOOL Undo();
    BOOL ReplaceRange(const void* data, DWORD size);
    BOOL CutRange();
    BOOL CommitRaw();
    BOOL SelectAll();

    LONG GetTag() const { return m_nTag; }
    void SetTag(LONG tag) { m_nTag = tag; }
    LONG GetGroupKey() const { return m_nGroupKey; }
    void SetGroupKey(LONG key) { m_nGroupKey = key; }
    SoundState GetState() const { return m_nState; }
    LONG LeftLevel() const { return m_nLeftLevel; }
    LONG LeftChannel() const { return m_nLeftChannel; }
    LONG RightLevel() const { return m_nRightLevel; }
    LONG RightChannel() const { return m_nRightChannel; }
    void SetLevels(LONG left, LONG leftChannel, LONG right, LONG rightChannel);
    void SetPriority(LONG priority) { m_nPriority = priority; }
    // The priority without touching the group (the group's own ordering reads it).
    LONG PriorityValue() const { return m_nPriority; }
    SoundClip* GetClip() const { return m_pClip.get(); }
    SoundClip* GetUndoClip() const { return m_pUndoClip.get(); }
    SoundClip* GetBackupClip() const { return m_pBackupClip.get(); }
    // Takes the clip (the sound's data) over.
    void SetClip(std::unique_ptr<SoundClip> clip);
    // Hands the clip over to the caller.
    std::unique_ptr<SoundClip> TakeClip();
    const BYTE* RawBlock() const { return m_pRaw; }
    DWORD RawSize() const { return m_nRawSize; }

    // The program-wide format-adaptation flag, stored with every sound; the last one loaded wins.
    static LONG FormatAdaptation();
    static void SetFormatAdaptation(LONG flag);
    // The notification window, once a sound made it.
    static HWND NotifyWindow();

protected:
    // The clip's cursor the time queries read: 0 the read position.
    virtual LONG TimeCursor() const { return 0; }
    WaveClip* Wave() const;
    SoundGroup* Group() const;
    void TouchGroup() const;
    void FreeRaw();
    // A new raw block of n zeroed bytes; null when it cannot be had.
    BYTE* AllocateRaw(DWORD n);
    void ReleaseClips();
    DWORD TimeText(DWORD ms, CString* text, int digits) const;

    LONG m_nTag = 0;
    std::unique_ptr<SoundClip> m_pUndoClip;
    std::unique_ptr<SoundClip> m_pClip;
    std::unique_ptr<SoundClip> m_pBackupClip;
    CString m_strName;
    LONG m_nGroupKey = 0;
    SoundState m_nState = SoundNew;
    LONG m_nLeftLevel = 100;
    LONG m_nLeftChannel = 1;
    LONG m_nRightLevel = 100;
    LONG m_nRightChannel = 2;
    LONG m_nPriority = 0;
    HGLOBAL m_hRaw = nullptr;
    BYTE* m_pRaw = nullptr;
    DWORD m_nRawSize = 0;
};

// Reads an archive object reference whose class must be SoundObject or derived.
SoundObject* ReadSoundObject(CArchive& ar);
