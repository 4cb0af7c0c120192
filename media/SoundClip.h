// The data side of a sound: a byte range of a file read through multimedia file I/O (a temporary
// store item or an ordinary file), a play range inside it with a loop setting, and play cursors
// that advance as the data are read.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework/CObject.h"
#include "platform/framework/CString.h"
#include "platform/mm/Mmio.h"

class SoundClip;

enum ClipError : LONG {
    ClipNoError = 0,
    ClipSeekFailed = 1,
    ClipCannotOpen = 2,
    ClipNotWave = 3,
    ClipAscendFailed = 4,
    ClipNoFormat = 5,
    ClipShortRead = 7,
    ClipNoCursor = 9,
    ClipBadFormat = 10,
    ClipCursorNotFound = 11,
    ClipShortWrite = 12,
};

struct PlayCursor {
    SoundClip* clip = nullptr;
    DWORD position = 0;
    LONG looping = 0;
    LONG loopsLeft = 0; // 0 while looping: without end
    LONG identifier = 0;
    LONG enabled = 1;

    // Moves on by n bytes, wrapping to the range start while looping.
    void Advance(DWORD n);
};

class SoundClip : public CObject {
    DECLARE_SERIAL(SoundClip)
public:
    SoundClip();
    ~SoundClip() override;
    SoundClip& operator=(const SoundClip& source);

    virtual int Open();
    int Seek(LONG offset);
    // 1 on failure, 0 on success.
    int SeekFromEnd(LONG offset);
    LONG ReadAt(void* buffer, LONG n);
    LONG WriteAt(const void* buffer, LONG n);
    int Close(int deleteFile);
    void SetKeepOpen(LONG flag);
    virtual void SetPlayRange(DWORD offset, DWORD length);
    int SetPosition(DWORD n);
    void Skip(DWORD n);
    LONG AddCursor(LONG enabled);
    PlayCursor* FindCursor(LONG identifier);
    LONG SelectCursor(LONG identifier);
    void EnableCursor(LONG identifier, LONG flag);
    int IsFinished(LONG identifier);
    void DeleteCursors();
    void Rewind();
    void Serialize(CArchive& ar) override;

    // An edit's new clip with the play range replaced by the bytes, in a new store item; null on
    // failure (the last error tells). A plain clip cannot be edited.
    virtual SoundClip* ReplaceRange(const void*, DWORD) { return nullptr; }
    // A copy in a new store item with the same play range.
    virtual SoundClip* Duplicate() { return nullptr; }
    // Written through WriteAt since it was made.
    BOOL IsChanged() const { return m_changed; }

    void SetLooping(LONG looping, LONG loopCount);
    DWORD DataLength() const { return m_dataEnd - m_dataStart; }
    DWORD RangeLength() const { return m_rangeEnd - m_rangeStart; }
    DWORD RangeStart() const { return m_rangeStart; }
    DWORD RangeEnd() const { return m_rangeEnd; }
    DWORD DataStart() const { return m_dataStart; }
    DWORD DataEnd() const { return m_dataEnd; }
    DWORD ReadPosition() const { return m_readCursor.position; }
    LONG LoopsLeft(LONG identifier);
    LONG Ended() const { return m_ended; }
    LONG LastError() const { return m_lastError; }
    LONG KeepOpen() const { return m_keepOpen; }
    LONG Looping() const { return m_looping; }
    LONG LoopCount() const { return m_loopCount; }
    DWORD StoreItem() const { return m_storeItem; }
    BOOL HasFile() const { return m_file != nullptr; }
    const CString& FileName() const { return m_fileName; }
    void SetFileName(const CString& name) { m_fileName = name; }

protected:
    PlayCursor* CursorOrRead(LONG identifier);
    void CopyClip(const SoundClip& source);

    CString m_fileName;
    HMMIO m_file = nullptr;
    DWORD m_storeItem = 0;
    DWORD m_dataStart = 0;
    DWORD m_dataEnd = 0;
    PlayCursor m_readCursor;
    std::vector<std::unique_ptr<PlayCursor>> m_cursors; // ascending identifiers
    LONG m_lastError = ClipNoError;
    DWORD m_rangeStart = 0;
    DWORD m_rangeEnd = 0;
    LONG m_keepOpen = 1;
    LONG m_looping = 0;
    LONG m_loopCount = 0;
    LONG m_ended = 0;
    BOOL m_changed = FALSE;
};
