// The callbacks through which the engine reads the source and writes and reads the code file. They
// serve the run document's bridge and fail at once once its run has ended.
#include <cstring>

#include "editor/WMacEdDoc.h"
#include "editor/WMacInterface.h"
#include "platform/win32.h"

// The callbacks are static and get no bridge passed in, so the run document is looked up again on
// each call.
WMacInterface* WMacInterface::ServingBridge()
{
    WMacEdDoc* pDoc = GetRunDocument();
    if (!pDoc)
        return nullptr;
    WMacInterface& bridge = pDoc->GetInterface();
    return bridge.m_bEnded ? nullptr : &bridge;
}

UINT CALLBACK WMacInterface::ReadSourceProc(LPSTR buffer, UINT size)
{
    WMacInterface* self = ServingBridge();
    if (!self || !buffer)
        return 0;
    int left = self->m_strSource.GetLength() - self->m_nReadPosition;
    // The smaller of the text left and the buffer: with 10 characters left and a size of 4, the
    // calls return 4, 4, 2 and then 0.
    UINT n = left <= 0 ? 0 : (UINT(left) < size ? UINT(left) : size);
    std::memcpy(buffer, LPCSTR(self->m_strSource) + self->m_nReadPosition, n);
    self->m_nReadPosition += int(n);
    return n;
}

// Zero means success here and in SeekCodeProc, while ReadCodeProc returns the length and uses zero
// for failure.
UINT CALLBACK WMacInterface::WriteCodeProc(LPCVOID buffer, UINT length, DWORD patchOffset)
{
    WMacInterface* self = ServingBridge();
    if (!self)
        return 1;
    HANDLE file = self->m_hCodeFile;
    DWORD start = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
    DWORD written = 0;
    if (start == INVALID_SET_FILE_POINTER || !WriteFile(file, buffer, length, &written, nullptr)
        || written != length) {
        // Ending the bridge here makes ServingBridge return null, so later callbacks fail too.
        self->m_bEnded = TRUE;
        return 1;
    }
    // A nonzero patchOffset names an earlier four-byte slot that gets this block's offset, low
    // byte first: a start of 0x1234 is stored as 34 12 00 00. The pointer then returns to the end
    // of the block, or the next write would land just behind the slot.
    if (patchOffset != 0) {
        const BYTE offset[4] = { BYTE(start), BYTE(start >> 8), BYTE(start >> 16), BYTE(start >> 24) };
        DWORD end = start + length;
        if (SetFilePointer(file, LONG(patchOffset), nullptr, FILE_BEGIN) != patchOffset
            || !WriteFile(file, offset, 4, &written, nullptr) || written != 4
            || SetFilePointer(file, LONG(end), nullptr, FILE_BEGIN) != end) {
            self->m_bEnded = TRUE;
            return 1;
        }
    }
    return 0;
}

UINT CALLBACK WMacInterface::CompileMessageProc(LPCSTR text)
{
    WMacInterface* self = ServingBridge();
    if (!self || !text)
        return 0;
    CString message;
    int length = int(std::strlen(text));
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        // Just a final newline is kept, as the pair an edit control needs; inner breaks become
        // blanks, so that a message stays on one line.
        if (c == '\n' && i == length - 1)
            message += "\r\n";
        else if (c == '\t' || c == '\r' || c == '\n')
            message += ' ';
        else
            message += c;
    }
    self->AppendOutput(message);
    return 0;
}

UINT CALLBACK WMacInterface::ReadCodeProc(LPVOID buffer, UINT length, DWORD linkOffset)
{
    WMacInterface* self = ServingBridge();
    if (!self)
        return 0;
    HANDLE file = self->m_hCodeFile;
    DWORD read = 0;
    if (linkOffset == 0) {
        if (!ReadFile(file, buffer, length, &read, nullptr) || read != length) {
            self->m_bEnded = TRUE;
            return 0;
        }
        return length;
    }
    // Follows a link: the slot at linkOffset holds the block's offset in the byte order
    // WriteCodeProc uses. The old position is put back, so that sequential reading goes on
    // undisturbed.
    DWORD kept = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
    BYTE stored[4];
    bool ok = kept != INVALID_SET_FILE_POINTER
        && SetFilePointer(file, LONG(linkOffset), nullptr, FILE_BEGIN) == linkOffset
        && ReadFile(file, stored, 4, &read, nullptr) && read == 4;
    DWORD at
        = ok ? DWORD(stored[0]) | DWORD(stored[1]) << 8 | DWORD(stored[2]) << 16 | DWORD(stored[3]) << 24 : 0;
    ok = ok && SetFilePointer(file, LONG(at), nullptr, FILE_BEGIN) == at
        && ReadFile(file, buffer, length, &read, nullptr) && read == length
        && SetFilePointer(file, LONG(kept), nullptr, FILE_BEGIN) == kept;
    if (!ok) {
        self->m_bEnded = TRUE;
        return 0;
    }
    return length;
}

UINT CALLBACK WMacInterface::SeekCodeProc(LONG distance)
{
    WMacInterface* self = ServingBridge();
    if (!self)
        return 1;
    HANDLE file = self->m_hCodeFile;
    DWORD before = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
    DWORD after = SetFilePointer(file, distance, nullptr, FILE_CURRENT);
    // The move must be exact: from 100, a distance of -20 has to end at 80.
    if (before == INVALID_SET_FILE_POINTER || after == INVALID_SET_FILE_POINTER
        || after != DWORD(LONG(before) + distance)) {
        self->m_bEnded = TRUE;
        return 1;
    }
    return 0;
}
