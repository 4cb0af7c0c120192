/*
 * Keeps a table of clipboard formats in this process and exchanges its memory formats with other
 * processes through one file. Opening takes the file in through Refresh when its stamp has
 * changed, and closing writes it out through Publish when something was emptied or set in between.
 * The table is one shared object behind a recursive mutex, because messages go to the owner window
 * with the lock held and its handler may call back in. Setting, reading, emptying and enumerating
 * need the clipboard to be open first.
 */
#include "platform/user/Clipboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Atom.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/user/Messages.h"
#include "platform/user/UserErrors.h"
#include "platform/user/WindowManager.h"

namespace platform {

namespace {

    // A null handle has two meanings. With bytes present, the data came from the file or the host
    // and GetClipboardData makes the block when first asked; with no bytes, the format is a
    // promise that the owner renders on request.
    struct Entry {
        HANDLE handle = nullptr;
        std::vector<BYTE> bytes; // memory formats as published
    };

    struct ClipboardState {
        std::recursive_mutex mutex;
        bool open = false;
        HWND opener = nullptr;
        HWND owner = nullptr;
        bool changed = false;
        std::map<UINT, Entry> entries;
        // What this process last wrote or read, to notice others' changes.
        std::string seenStamp;
        std::string publishedText;
    };

    void FreeMemoryAtExit();

    ClipboardState& State()
    {
        // Allocated and not deleted, so that it outlives the static destructors and
        // FreeMemoryAtExit can still use it. Exit handlers run in reverse order of registration,
        // which is why the handler is registered after the GlobalSize call.
        static ClipboardState* state = [] {
            // The memory blocks the clipboard holds at exit go with the process. Their table is
            // made first, so that it is still there when they go.
            DWORD error = GetLastError();
            GlobalSize(nullptr);
            // Puts the caller's last error back, so that the first clipboard call does not show
            // whatever the GlobalSize call set.
            SetLastError(error);
            auto* made = new ClipboardState;
            std::atexit(FreeMemoryAtExit);
            return made;
        }();
        return *state;
    }

    // The file's first 11 bytes; sizeof counts the terminating zero as well, hence the "sizeof
    // Magic - 1" in Refresh.
    constexpr char Magic[] = "TOVIKCLIP1\n";

    // Decides two things: these handles are released with DeleteObject instead of GlobalFree, and
    // Publish leaves them out of the file.
    bool IsGdiFormat(UINT format)
    {
        return format == CF_BITMAP || format == CF_ENHMETAFILE || format == CF_PALETTE
            || (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
    }

    std::string FilePath()
    {
        if (const char* path = std::getenv("PLATFORM_CLIPBOARD"))
            return path;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // An empty variable counts as unset. The user id in the name keeps users apart where they
        // share /tmp: user 1000 gets /tmp/tovik-clipboard-1000.
        std::string dir = runtime && *runtime ? runtime : "/tmp";
        dir += "/tovik-clipboard-";
        dir += std::to_string(getuid());
        return dir;
    }

    // Identifies one version of the file by time, size and inode. Publish renames a new file into
    // place, so the inode can tell two versions apart even when time and size agree. An empty
    // result means the file could not be examined.
    std::string Stamp()
    {
        struct stat st { };
        if (stat(FilePath().c_str(), &st) != 0)
            return "";
        return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":"
            + std::to_string(st.st_size) + ":" + std::to_string(st.st_ino);
    }

    std::string FormatKey(UINT format)
    {
        // Registered formats travel by name, so the reader can look up its own number for the
        // name. Other formats, and atoms whose name can't be had, travel as a number: CF_TEXT
        // becomes "#1".
        if (format >= 0xC000) {
            char name[256] = {};
            if (GlobalGetAtomName(ATOM(format), name, sizeof name))
                return name;
        }
        std::string key = "#";
        key += std::to_string(format);
        return key;
    }

    // The inverse of FormatKey: "#8" gives 8, and a name is registered here if it was not yet
    // known. A result of 0 makes Refresh drop the entry.
    UINT FormatOfKey(const std::string& key)
    {
        if (!key.empty() && key[0] == '#')
            return UINT(std::strtoul(key.c_str() + 1, nullptr, 10));
        return GlobalAddAtom(key.c_str());
    }

    std::vector<BYTE> BytesOf(HANDLE handle)
    {
        SIZE_T size = GlobalSize(handle);
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(handle));
        std::vector<BYTE> bytes;
        if (p)
            bytes.assign(p, p + size);
        GlobalUnlock(handle);
        return bytes;
    }

    HANDLE BlockOf(const std::vector<BYTE>& bytes)
    {
        // Asks for one byte when there is no data, so an allocation of size zero is not requested.
        // The caller owns the block.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
        if (!block)
            return nullptr;
        BYTE* p = static_cast<BYTE*>(GlobalLock(block));
        if (!bytes.empty())
            std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
        return block;
    }

    void FreeEntry(UINT format, Entry& entry)
    {
        if (!entry.handle)
            return;
        if (IsGdiFormat(format))
            DeleteObject(entry.handle);
        else
            GlobalFree(entry.handle);
        // Cleared so that a second call for the same entry does nothing. The bytes stay as they
        // were.
        entry.handle = nullptr;
    }

    void FreeMemoryAtExit()
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        for (auto& [format, entry] : s.entries)
            if (!IsGdiFormat(format))
                FreeEntry(format, entry);
    }

    // Lowest byte first, whatever the machine's own order: 258 is written as 02 01 00 00. ReadWord
    // is the counterpart.
    void PutWord(std::string& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    }

    // Writes the magic and then, for each memory format, key length, key, data length and data. A
    // CF_TEXT entry holding "Hi" and its zero is 2, "#1", 3 and those three bytes.
    void Publish(ClipboardState& s)
    {
        std::string data = Magic;
        std::string text;
        for (auto& [format, entry] : s.entries) {
            if (IsGdiFormat(format))
                continue;
            // Copied again from the block, since its contents may have been changed after
            // SetClipboardData took the first copy. Entries without a handle go out with the bytes
            // they already have.
            if (entry.handle)
                entry.bytes = BytesOf(entry.handle);
            std::string key = FormatKey(format);
            PutWord(data, uint32_t(key.size()));
            data += key;
            PutWord(data, uint32_t(entry.bytes.size()));
            data.append(reinterpret_cast<const char*>(entry.bytes.data()), entry.bytes.size());
            if (format == CF_TEXT)
                text.assign(reinterpret_cast<const char*>(entry.bytes.data()),
                    strnlen(reinterpret_cast<const char*>(entry.bytes.data()), entry.bytes.size()));
        }
        std::string path = FilePath();
        // Written beside the target under a name with the process id, then renamed over it, so a
        // reader opens either the old file or the complete new one.
        std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
        if (FILE* f = std::fopen(temp.c_str(), "wb")) {
            bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
            // fclose comes first in the expression so that the file is closed even after a short
            // write; its result counts because buffered data may fail to reach the disk only then.
            ok = std::fclose(f) == 0 && ok;
            // Remembering the new stamp keeps Refresh from reading this process's own data back,
            // which would free the handles and forget the owner.
            if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
                s.seenStamp = Stamp();
            else
                std::remove(temp.c_str());
        }
        Backend& backend = CurrentBackend();
        // Without CF_TEXT the host's clipboard is left as it is. The text sent is remembered so
        // that Refresh does not mistake it for someone else's.
        if (backend.HasHostClipboard() && s.entries.count(CF_TEXT)) {
            backend.SetHostClipboardText(text);
            s.publishedText = text;
        }
    }

    bool ReadWord(const std::string& in, size_t& at, uint32_t& v)
    {
        // Needs at <= in.size(), or the unsigned subtraction would wrap. The position moves only
        // on success.
        if (in.size() - at < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(BYTE(in[at + size_t(i)])) << (8 * i);
        at += 4;
        return true;
    }

    // Frees the old handles before the new table goes in, so handles given out earlier by
    // GetClipboardData end here. The owner is cleared because the new contents did not come from a
    // window of this process.
    void Replace(ClipboardState& s, std::map<UINT, Entry> entries)
    {
        for (auto& [format, entry] : s.entries)
            FreeEntry(format, entry);
        s.entries = std::move(entries);
        s.owner = nullptr;
    }

    // Takes in what another process put on the clipboard since we last looked.
    void Refresh(ClipboardState& s)
    {
        Backend& backend = CurrentBackend();
        std::string stamp = Stamp();
        if (!stamp.empty() && stamp != s.seenStamp) {
            // Noted before the contents are checked, so a file that can't be used is not read
            // again until it changes.
            s.seenStamp = stamp;
            std::string in;
            if (FILE* f = std::fopen(FilePath().c_str(), "rb")) {
                char buffer[65536];
                size_t n;
                while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                    in.append(buffer, n);
                std::fclose(f);
            }
            if (in.compare(0, sizeof Magic - 1, Magic) == 0) {
                std::map<UINT, Entry> entries;
                size_t at = sizeof Magic - 1;
                uint32_t keySize = 0, size = 0;
                // Each length is checked against what is left before it is used. A truncated
                // record ends the loop, and the entries read before it are kept.
                while (at < in.size() && ReadWord(in, at, keySize) && in.size() - at >= keySize) {
                    std::string key = in.substr(at, keySize);
                    at += keySize;
                    if (!ReadWord(in, at, size) || in.size() - at < size)
                        break;
                    Entry entry;
                    entry.bytes.assign(
                        in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + size));
                    at += size;
                    if (UINT format = FormatOfKey(key))
                        entries[format] = std::move(entry);
                }
                Replace(s, std::move(entries));
            }
        }
        // Looked at after the file, so host text that differs from the text last seen replaces the
        // whole table with a single CF_TEXT entry.
        if (backend.HasHostClipboard()) {
            auto host = backend.HostClipboardText();
            if (host && *host != s.publishedText) {
                s.publishedText = *host;
                std::map<UINT, Entry> entries;
                Entry entry;
                entry.bytes.assign(host->begin(), host->end());
                // CF_TEXT data ends with a zero, which the host's string does not count in its
                // length.
                entry.bytes.push_back(0);
                entries[CF_TEXT] = std::move(entry);
                Replace(s, std::move(entries));
            }
        }
    }

    bool RequireOpen(ClipboardState& s)
    {
        if (!s.open) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return false;
        }
        return true;
    }

} // namespace

} // namespace platform

using namespace platform;

BOOL OpenClipboard(HWND owner)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The same window may open again, but opens are not counted: a single CloseClipboard ends
    // them. The flag belongs to this process.
    if (s.open && s.opener != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.open = true;
    s.opener = owner;
    s.changed = false;
    Refresh(s);
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!RequireOpen(s))
        return FALSE;
    if (s.changed)
        Publish(s);
    s.open = false;
    s.opener = nullptr;
    s.changed = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!RequireOpen(s))
        return FALSE;
    HWND previous = s.owner;
    // Sent while the old entries still exist and only to a live window other than the opener. The
    // handler may call clipboard functions on this thread because the mutex is recursive.
    if (previous && previous != s.opener && IsLiveWindow(previous))
        SendMessage(previous, WM_DESTROYCLIPBOARD, 0, 0);
    for (auto& [format, entry] : s.entries)
        FreeEntry(format, entry);
    s.entries.clear();
    // An opener of null leaves no owner, and then nobody can be asked to render a promised format.
    s.owner = s.opener;
    s.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!RequireOpen(s) || format == 0)
        return nullptr;
    auto it = s.entries.find(format);
    // The old handle is freed unless the caller passes the very same one again, in which case
    // freeing it would destroy the data being set.
    if (it != s.entries.end() && it->second.handle != data)
        FreeEntry(format, it->second);
    Entry entry;
    entry.handle = data;
    if (data && !IsGdiFormat(format))
        entry.bytes = BytesOf(data);
    s.entries[format] = std::move(entry);
    s.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!RequireOpen(s))
        return nullptr;
    auto it = s.entries.find(format);
    if (it == s.entries.end())
        return nullptr;
    Entry& entry = it->second;
    // Only a promise is sent to the owner. The clipboard is already open at this point, so the
    // handler can call SetClipboardData directly.
    if (!entry.handle && entry.bytes.empty() && s.owner && IsLiveWindow(s.owner)) {
        SendMessage(s.owner, WM_RENDERFORMAT, format, 0);
        // Looked up again because the handler may have emptied the table, which would leave the
        // earlier iterator and reference dangling.
        it = s.entries.find(format);
        if (it == s.entries.end())
            return nullptr;
    }
    // The block is stored in the entry, so later calls return the same handle, and the table
    // remains its owner.
    if (!it->second.handle && !IsGdiFormat(format) && !it->second.bytes.empty())
        it->second.handle = BlockOf(it->second.bytes);
    return it->second.handle;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // While the clipboard is open its contents must hold still: a Refresh could free handles that
    // the opener has already been given.
    if (!s.open)
        Refresh(s);
    return s.entries.count(format) != 0;
}

int CountClipboardFormats()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.open)
        Refresh(s);
    return int(s.entries.size());
}

UINT EnumClipboardFormats(UINT format)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!RequireOpen(s))
        return 0;
    // Walks the formats in ascending order. With 1 and 8 present, 0 gives 1, 1 gives 8 and 8 gives
    // 0. The format passed in need not exist any more.
    auto it = format == 0 ? s.entries.begin() : s.entries.upper_bound(format);
    // Lets the caller tell the end of the list from a clipboard that is not open; both return 0.
    SetLastError(ERROR_SUCCESS);
    return it == s.entries.end() ? 0 : it->first;
}

UINT RegisterClipboardFormat(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return GlobalAddAtom(name);
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int maxCount)
{
    if (format < 0xC000 || !buffer || maxCount <= 0)
        return 0;
    return int(GlobalGetAtomName(ATOM(format), buffer, maxCount));
}

HWND GetClipboardOwner()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The stored owner is not reset when its window goes, so it is checked at each use.
    return s.owner && IsLiveWindow(s.owner) ? s.owner : nullptr;
}

HWND GetOpenClipboardWindow()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Null also comes back when the clipboard was opened with a null window, so it does not prove
    // the clipboard closed.
    return s.open ? s.opener : nullptr;
}
