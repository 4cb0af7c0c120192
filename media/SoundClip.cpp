/*
 * Keeps a byte range of a multimedia file and the cursors that walk through it. Positions are
 * absolute file offsets, so a cursor's position goes straight to Seek. SetPlayRange and SetLooping
 * change the settings; SetPosition then places the read cursor by them. ReadAt leaves the cursor
 * where it is and Skip moves it along with the enabled extra cursors, whereas WriteAt moves the
 * read cursor itself. A clip with a store item owns that item and deletes it at its end; an
 * ordinary file is merely closed.
 */
#include "media/SoundClip.h"

#include <algorithm>

#include "media/BlockAllocation.h"
#include "media/TempStore.h"
#include "platform/framework/CArchive.h"
#include "platform/framework/Exceptions.h"
#include "platform/kernel/GlobalMemory.h"

IMPLEMENT_SERIAL(SoundClip, CObject, 1)

void PlayCursor::Advance(DWORD n)
{
    if (!enabled)
        return;
    const DWORD start = clip->RangeStart(), end = clip->RangeEnd();
    // Summed in 64 bits, so a large n cannot wrap past the end of the DWORD range.
    uint64_t moved = uint64_t(position) + n;
    if (!looping || end <= start) {
        // An empty range cannot wrap: the cursor stops at its end.
        position = DWORD(std::min<uint64_t>(moved, end));
        return;
    }
    const uint64_t length = end - start;
    while (moved >= end) {
        // Endless looping folds the overshoot back in one step. With range 100 to 200 and moved
        // 450: 200 + 250 % 100 - 100 = 150.
        if (loopsLeft == 0) {
            moved = end + (moved - end) % length - length;
            break;
        }
        moved -= length;
        // Looping must be switched off with the last loop, since a count of 0 while looping means
        // without end. With range 100 to 200, one loop left and moved 250, the cursor lands on 150
        // and then plays out; moved 350 would stop at 200.
        if (--loopsLeft == 0) {
            looping = 0;
            moved = std::min<uint64_t>(moved, end);
            break;
        }
    }
    position = DWORD(moved);
}

SoundClip::SoundClip()
{
    // Advance takes the range from this pointer, so it has to be set before the cursor moves.
    m_readCursor.clip = this;
}

SoundClip::~SoundClip()
{
    DeleteCursors();
    if (m_storeItem) {
        if (m_file)
            TempStoreCloseItem(m_file);
        TempStoreDeleteItem(m_storeItem);
    } else if (m_file) {
        mmioClose(m_file, 0);
    }
}

int SoundClip::Open()
{
    // An open file is left as it is, so repeated calls are harmless and keep the same handle.
    if (m_file)
        return 1;
    CString name = m_fileName;
    m_file = mmioOpen(name.GetBuffer(0), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    name.ReleaseBuffer();
    if (!m_file) {
        m_lastError = ClipCannotOpen;
        return 0;
    }
    return 1;
}

int SoundClip::Seek(LONG offset)
{
    if (!m_file || mmioSeek(m_file, offset, SEEK_SET) == -1) {
        m_lastError = ClipSeekFailed;
        return 0;
    }
    return 1;
}

int SoundClip::SeekFromEnd(LONG offset)
{
    return !m_file || mmioSeek(m_file, offset, SEEK_END) == -1;
}

LONG SoundClip::ReadAt(void* buffer, LONG n)
{
    if (n <= 0 || !Seek(LONG(m_readCursor.position)))
        return 0;
    LONG read = mmioRead(m_file, static_cast<LPSTR>(buffer), n);
    // A failed read gives -1, which is turned into 0, so callers see a plain byte count.
    return std::max<LONG>(read, 0);
}

LONG SoundClip::WriteAt(const void* buffer, LONG n)
{
    if (n <= 0 || !Seek(LONG(m_readCursor.position)))
        return 0;
    // A failed write counts as 0 bytes. The cursor then moves by what was really written, not by
    // what was asked for.
    LONG written = std::max<LONG>(mmioWrite(m_file, static_cast<const char*>(buffer), n), 0);
    if (written < n)
        m_lastError = ClipShortWrite;
    m_changed = TRUE;
    m_readCursor.Advance(DWORD(written));
    return written;
}

// Without deleteFile, a store item and its number stay with the clip. The handle is closed before
// any deletion and is null afterwards in every case.
int SoundClip::Close(int deleteFile)
{
    if (m_storeItem) {
        if (m_file)
            TempStoreCloseItem(m_file);
        if (deleteFile) {
            TempStoreDeleteItem(m_storeItem);
            m_storeItem = 0;
        }
    } else {
        if (m_file)
            mmioClose(m_file, 0);
        if (deleteFile) {
            CString name = m_fileName;
            // With MMIO_DELETE this call deletes the named file and opens nothing.
            mmioOpen(name.GetBuffer(0), nullptr, MMIO_DELETE);
            name.ReleaseBuffer();
        }
    }
    m_file = nullptr;
    return 1;
}

void SoundClip::SetKeepOpen(LONG flag)
{
    // Flags are compared as yes or no, so going from 1 to 2 changes nothing and the stored value
    // stays 1.
    if ((flag != 0) == (m_keepOpen != 0))
        return;
    m_keepOpen = flag;
    if (flag)
        Open();
    else
        Close(0);
}

void SoundClip::SetPlayRange(DWORD offset, DWORD length)
{
    // The offset counts from the data start, and length 0 means up to the data end. With data from
    // 44 to 1044, offset 100 gives 144 to 1044 for length 0 as well as for length 2000. Cursors
    // are not moved.
    m_rangeStart = std::min(m_dataStart + offset, m_dataEnd);
    m_rangeEnd
        = length == 0 || uint64_t(m_rangeStart) + length > m_dataEnd ? m_dataEnd : m_rangeStart + length;
}

void SoundClip::SetLooping(LONG looping, LONG loopCount)
{
    m_looping = looping;
    // A negative count becomes 0, which means without end while looping. Cursors take the new
    // setting at the next SetPosition or Rewind.
    m_loopCount = std::max<LONG>(loopCount, 0);
}

int SoundClip::SetPosition(DWORD n)
{
    m_readCursor.position = m_rangeStart;
    m_readCursor.looping = m_looping;
    m_readCursor.loopsLeft = m_loopCount;
    // Going through Advance applies the wrapping and the stop at the range end to n as well. A
    // disabled read cursor stays at the range start.
    m_readCursor.Advance(n);
    return 0;
}

// Disabled cursors hold their place here, because Advance ignores them.
void SoundClip::Skip(DWORD n)
{
    m_readCursor.Advance(n);
    for (auto& cursor : m_cursors)
        cursor->Advance(n);
}

LONG SoundClip::AddCursor(LONG enabled)
{
    LONG identifier = 1;
    auto place = m_cursors.begin();
    // Finds the smallest free identifier, relying on the ascending order: with 1, 2 and 4 present
    // the new cursor becomes 3 and goes in before 4, which keeps the order.
    while (place != m_cursors.end() && (*place)->identifier == identifier) {
        ++identifier;
        ++place;
    }
    // The new cursor starts as a copy of the read cursor, with its position and remaining loops.
    auto cursor = std::make_unique<PlayCursor>(m_readCursor);
    cursor->identifier = identifier;
    cursor->enabled = enabled;
    m_cursors.insert(place, std::move(cursor));
    return identifier;
}

PlayCursor* SoundClip::FindCursor(LONG identifier)
{
    if (m_cursors.empty()) {
        m_lastError = ClipNoCursor;
        return nullptr;
    }
    for (auto& cursor : m_cursors)
        if (cursor->identifier == identifier)
            return cursor.get();
    m_lastError = ClipCursorNotFound;
    return nullptr;
}

PlayCursor* SoundClip::CursorOrRead(LONG identifier)
{
    // AddCursor numbers from 1, so 0 is free to stand for the read cursor.
    return identifier == 0 ? &m_readCursor : FindCursor(identifier);
}

LONG SoundClip::SelectCursor(LONG identifier)
{
    PlayCursor* cursor = FindCursor(identifier);
    if (!cursor) {
        m_lastError = ClipNoCursor;
        return ClipNoCursor;
    }
    // Copies the cursor's state into the read cursor; the two move independently afterwards, and
    // the read cursor keeps its own identifier.
    m_readCursor.position = cursor->position;
    m_readCursor.looping = cursor->looping;
    m_readCursor.loopsLeft = cursor->loopsLeft;
    m_readCursor.enabled = cursor->enabled;
    return 0;
}

void SoundClip::EnableCursor(LONG identifier, LONG flag)
{
    if (PlayCursor* cursor = FindCursor(identifier))
        cursor->enabled = flag;
}

int SoundClip::IsFinished(LONG identifier)
{
    PlayCursor* cursor = CursorOrRead(identifier);
    // A looping cursor is not finished wherever it stands, and an unknown identifier answers 0.
    return cursor && !cursor->looping && cursor->position >= m_rangeEnd;
}

LONG SoundClip::LoopsLeft(LONG identifier)
{
    PlayCursor* cursor = CursorOrRead(identifier);
    return cursor ? cursor->loopsLeft : 0;
}

void SoundClip::DeleteCursors()
{
    m_cursors.clear();
}

// Marks the clip as ended and restores the loop settings of all its cursors, but leaves their
// positions alone.
void SoundClip::Rewind()
{
    m_ended = 1;
    m_readCursor.looping = m_looping;
    m_readCursor.loopsLeft = m_loopCount;
    for (auto& cursor : m_cursors) {
        cursor->looping = m_looping;
        cursor->loopsLeft = m_loopCount;
    }
}

namespace {

// Copies n bytes between the clip's file and the archive in blocks; false when a block cannot be
// had or the file comes short.
template <typename Step> bool CopyInBlocks(DWORD n, Step step)
{
    if (n == 0)
        return true;
    DWORD blockSize = std::min<DWORD>(n, 0x10000);
    HGLOBAL block = GlobalAllocShrinking(GMEM_MOVEABLE, &blockSize);
    if (!block)
        return false;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    // A block of size 0 counts as failure; otherwise the loop would go on without using up any
    // bytes.
    bool complete = blockSize > 0;
    for (DWORD left = n; left > 0 && complete;) {
        DWORD size = std::min(left, blockSize);
        complete = step(bytes, LONG(size));
        left -= size;
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return complete;
}

} // namespace

// Stores the data bounds, the raw bytes and then the play settings; loading must read them in the
// same order. Cursors are not stored.
void SoundClip::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_dataStart << m_dataEnd;
        bool ok = (m_keepOpen || Open()) && Seek(LONG(m_dataStart))
            && CopyInBlocks(DataLength(), [&](char* bytes, LONG size) {
                   if (mmioRead(m_file, bytes, size) != size)
                       return false;
                   ar.Write(bytes, UINT(size));
                   return true;
               });
        // Closed before the throw below, so a failed save does not leave a temporarily opened file
        // open.
        if (!m_keepOpen)
            Close(0);
        if (!ok)
            AfxThrowArchiveException(CArchiveException::generic);
        ar << m_rangeStart << m_rangeEnd << m_keepOpen << m_looping << m_loopCount;
        return;
    }
    ar >> m_dataStart >> m_dataEnd;
    // Loading writes into a file that must already be open. The bounds are checked first because
    // DataLength would wrap to a huge count if the end came before the start.
    if (m_dataEnd < m_dataStart || !m_file || !Seek(LONG(m_dataStart)))
        AfxThrowArchiveException(CArchiveException::badIndex);
    bool ok = CopyInBlocks(DataLength(), [&](char* bytes, LONG size) {
        return ar.Read(bytes, UINT(size)) == UINT(size) && mmioWrite(m_file, bytes, size) == size;
    });
    if (!ok)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    ar >> m_rangeStart >> m_rangeEnd >> m_keepOpen >> m_looping >> m_loopCount;
    // Rejects a play range that is reversed or reaches outside the data just loaded.
    if (m_rangeStart < m_dataStart || m_rangeEnd < m_rangeStart || m_rangeEnd > m_dataEnd)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_loopCount = std::max<LONG>(m_loopCount, 0);
}

void SoundClip::CopyClip(const SoundClip& source)
{
    // The old file is closed and the old item deleted before the fields that name them are
    // overwritten.
    if (m_file)
        Close(0);
    DeleteCursors();
    if (m_storeItem)
        TempStoreDeleteItem(m_storeItem);
    m_fileName = source.m_fileName;
    m_storeItem = 0;
    m_dataStart = source.m_dataStart;
    m_dataEnd = source.m_dataEnd;
    m_rangeStart = source.m_rangeStart;
    m_rangeEnd = source.m_rangeEnd;
    m_looping = source.m_looping;
    m_loopCount = source.m_loopCount;
    m_keepOpen = source.m_keepOpen;
    m_readCursor = source.m_readCursor;
    // Copied cursors still point to the source clip and would advance by its range, so each is
    // pointed at this one.
    m_readCursor.clip = this;
    m_lastError = ClipNoError;
    m_ended = 0;
    for (const auto& cursor : source.m_cursors) {
        m_cursors.push_back(std::make_unique<PlayCursor>(*cursor));
        m_cursors.back()->clip = this;
    }
    if (source.m_storeItem) {
        // The copy keeps its own item, so that destroying either clip leaves the other's data.
        HMMIO from = TempStoreOpenItem(source.m_storeItem, 0);
        DWORD item = 0;
        HMMIO to = from ? TempStoreCreateItem(&item, source.m_dataEnd) : nullptr;
        // An item without data needs no stream copy and counts as copied.
        bool copied = to && (source.m_dataEnd == 0 || StreamCopy(to, from));
        if (from)
            TempStoreCloseItem(from);
        if (to)
            TempStoreCloseItem(to);
        // On failure the half-made item is deleted and the file name emptied, so this clip does
        // not refer to the source's item.
        if (!copied) {
            if (item)
                TempStoreDeleteItem(item);
            m_fileName.Empty();
            m_lastError = ClipCannotOpen;
            return;
        }
        m_storeItem = item;
        char name[MAX_PATH];
        TempStoreGetItemName(item, name, MAX_PATH);
        m_fileName = name;
    }
    if (m_keepOpen)
        Open();
}

SoundClip& SoundClip::operator=(const SoundClip& source)
{
    // Copying a clip onto itself would delete its own store item before the data could be copied.
    if (this != &source)
        CopyClip(source);
    return *this;
}
