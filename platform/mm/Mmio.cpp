/*
 * Turns open, close, read, write and seek calls into messages for an I/O procedure, either the
 * built-in FileProcedure or one supplied by the caller or installed under a code. mmioOpenA
 * chooses the procedure and keeps it in an MmioFile whose address is the handle; later calls look
 * the handle up through FileOf and pass the message on through Send. g_mutex guards the set of
 * open files and the table of installed procedures. It is not held while a procedure runs, so a
 * procedure may itself call these functions.
 */
#include "platform/mm/Mmio.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/base/LastError.h"
#include "platform/kernel/FileManagement.h"
#include "platform/kernel/Files.h"

namespace {

struct MmioFile {
    MMIOINFO info {};
};

std::mutex g_mutex;
std::set<MmioFile*> g_files;
std::map<FOURCC, LPMMIOPROC> g_procedures;

MmioFile* FileOf(HMMIO handle)
{
    auto* file = reinterpret_cast<MmioFile*>(handle);
    std::lock_guard lock(g_mutex);
    // The pointer is only compared with the registered ones, not followed, so a null or unknown
    // handle gives null.
    return g_files.count(file) ? file : nullptr;
}

LRESULT Send(MmioFile& file, UINT message, LPARAM param1, LPARAM param2)
{
    // The procedure gets the file's own MMIOINFO, so what it stores in adwInfo or lDiskOffset is
    // there again at the next message.
    return file.info.pIOProc(reinterpret_cast<LPSTR>(&file.info), message, param1, param2);
}

// The standard procedure over the platform's files; adwInfo[0] holds the file handle.
LRESULT CALLBACK FileProcedure(LPSTR infoBytes, UINT message, LPARAM param1, LPARAM param2)
{
    auto* info = reinterpret_cast<MMIOINFO*>(infoBytes);
    // During MMIOM_OPEN this value has no meaning yet; that case replaces it with the new handle.
    HANDLE handle = reinterpret_cast<HANDLE>(info->adwInfo[0]);
    switch (message) {
    case MMIOM_OPEN: {
        DWORD mode = info->dwFlags & MMIO_RWMODE;
        DWORD access = mode == MMIO_WRITE ? GENERIC_WRITE
            : mode == MMIO_READWRITE      ? GENERIC_READ | GENERIC_WRITE
                                          : GENERIC_READ;
        // MMIO_CREATE empties a file that already exists; without it the file must be there.
        DWORD disposition = (info->dwFlags & MMIO_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
        handle = CreateFileA(reinterpret_cast<LPCSTR>(param1), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
            nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_FILE_NOT_FOUND ? MMIOERR_FILENOTFOUND : MMIOERR_CANNOTOPEN;
        info->adwInfo[0] = reinterpret_cast<DWORD_PTR>(handle);
        info->lDiskOffset = 0;
        return 0;
    }
    case MMIOM_CLOSE:
        return CloseHandle(handle) ? 0 : MMIOERR_CANNOTCLOSE;
    case MMIOM_READ: {
        DWORD read = 0;
        if (!ReadFile(handle, reinterpret_cast<LPVOID>(param1), DWORD(param2), &read, nullptr))
            return -1;
        info->lDiskOffset += LONG(read);
        return LRESULT(read);
    }
    case MMIOM_WRITE:
    case MMIOM_WRITEFLUSH: {
        DWORD written = 0;
        BOOL ok = WriteFile(handle, reinterpret_cast<LPCVOID>(param1), DWORD(param2), &written, nullptr);
        // A full disk is not an error here: the caller sees a count smaller than it asked for,
        // possibly 0. Other failures give -1 when nothing was written.
        if (!ok && written == 0 && GetLastError() != ERROR_DISK_FULL)
            return -1;
        info->lDiskOffset += LONG(written);
        if (message == MMIOM_WRITEFLUSH)
            FlushFileBuffers(handle);
        return LRESULT(written);
    }
    case MMIOM_SEEK: {
        // The origin needs no translation, as SEEK_SET, SEEK_CUR and SEEK_END equal FILE_BEGIN,
        // FILE_CURRENT and FILE_END (0, 1, 2).
        DWORD position = SetFilePointer(handle, LONG(param1), nullptr, DWORD(param2));
        // A position above 0x7FFFFFFF does not fit a LONG and would reach the caller as a negative
        // number.
        if (position == INVALID_SET_FILE_POINTER || position > 0x7FFFFFFF)
            return -1;
        info->lDiskOffset = LONG(position);
        return LRESULT(position);
    }
    case MMIOM_RENAME:
        return MoveFileA(reinterpret_cast<LPCSTR>(param1), reinterpret_cast<LPCSTR>(param2))
            ? 0
            : MMIOERR_FILENOTFOUND;
    default:
        return 0;
    }
}

LPMMIOPROC FindProcedure(FOURCC code)
{
    std::lock_guard lock(g_mutex);
    auto found = g_procedures.find(code);
    return found == g_procedures.end() ? nullptr : found->second;
}

} // namespace

HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags)
{
    if (flags & MMIO_DELETE) {
        if (name && DeleteFileA(name))
            return reinterpret_cast<HMMIO>(1);
        if (info)
            info->wErrorRet = MMIOERR_FILENOTFOUND;
        return nullptr;
    }
    LPMMIOPROC proc = FileProcedure;
    // A procedure given directly wins over a code.
    if (info && info->pIOProc)
        proc = info->pIOProc;
    else if (info && info->fccIOProc)
        proc = FindProcedure(info->fccIOProc);
    // The procedure can be null only after a failed lookup by code, which needs info, so info is
    // not null here.
    if (!proc) {
        info->wErrorRet = MMIOERR_CANNOTOPEN;
        return nullptr;
    }
    auto* file = new MmioFile;
    // The caller's structure is copied, adwInfo included, and the fields managed here are then
    // overwritten. The caller's own copy changes only on failure, through wErrorRet.
    if (info)
        file->info = *info;
    file->info.dwFlags = flags;
    file->info.pIOProc = proc;
    file->info.wErrorRet = 0;
    file->info.lDiskOffset = 0;
    file->info.hmmio = reinterpret_cast<HMMIO>(file);
    LRESULT result = Send(*file, MMIOM_OPEN, reinterpret_cast<LPARAM>(name), 0);
    if (result != 0) {
        if (info)
            info->wErrorRet = UINT(result);
        delete file;
        return nullptr;
    }
    std::lock_guard lock(g_mutex);
    // Registered only after the procedure accepted the open, so the handle is not usable from
    // within MMIOM_OPEN.
    g_files.insert(file);
    return file->info.hmmio;
}

MMRESULT mmioClose(HMMIO handle, UINT flags)
{
    MmioFile* file = FileOf(handle);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard lock(g_mutex);
        // The handle stops being valid before the procedure hears of the close, and the MmioFile
        // is deleted even if the procedure reports an error.
        g_files.erase(file);
    }
    LRESULT result = Send(*file, MMIOM_CLOSE, LPARAM(flags), 0);
    delete file;
    return MMRESULT(result);
}

LONG mmioRead(HMMIO handle, LPSTR buffer, LONG count)
{
    MmioFile* file = FileOf(handle);
    if (!file || count < 0 || (!buffer && count > 0))
        return -1;
    // An empty read succeeds without troubling the procedure, though the handle is still checked
    // first.
    if (count == 0)
        return 0;
    return LONG(Send(*file, MMIOM_READ, reinterpret_cast<LPARAM>(buffer), count));
}

LONG mmioWrite(HMMIO handle, const char* buffer, LONG count)
{
    MmioFile* file = FileOf(handle);
    if (!file || count < 0 || (!buffer && count > 0))
        return -1;
    if (count == 0)
        return 0;
    return LONG(Send(*file, MMIOM_WRITE, reinterpret_cast<LPARAM>(buffer), count));
}

LONG mmioSeek(HMMIO handle, LONG offset, int origin)
{
    MmioFile* file = FileOf(handle);
    if (!file || origin < SEEK_SET || origin > SEEK_END)
        return -1;
    return LONG(Send(*file, MMIOM_SEEK, offset, origin));
}

LPMMIOPROC mmioInstallIOProcA(FOURCC code, LPMMIOPROC proc, DWORD flags)
{
    std::lock_guard lock(g_mutex);
    // Installing takes precedence if several flags are set, and replaces an earlier procedure
    // under the same code.
    if (flags & MMIO_INSTALLPROC) {
        if (!proc || !code)
            return nullptr;
        g_procedures[code] = proc;
        return proc;
    }
    auto found = g_procedures.find(code);
    if (found == g_procedures.end())
        return nullptr;
    LPMMIOPROC existing = found->second;
    if (flags & MMIO_REMOVEPROC) {
        // Naming a procedure guards the removal: a different one under this code stays. Null
        // removes whichever is there. Files already open keep the procedure they started with.
        if (proc && proc != existing)
            return nullptr;
        g_procedures.erase(found);
    }
    return existing;
}
