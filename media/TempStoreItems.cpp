/*
 * Creates, opens, names and deletes numbered items and carries their reads and writes. An open
 * goes through mmioOpen with the store's code, which leads to `TempStoreIOProc`; its open message
 * opens the real file and puts that handle in the second info word, where reads, writes and seeks
 * find it. The item table is shared and sorted by number, and the functions that look an item up
 * for a caller hold the section meanwhile. A write that comes short may change an item's
 * directory, so paths are built from the table when needed and not kept.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "media/BlockAllocation.h"
#include "media/TempStore.h"
#include "media/TempStoreState.h"
#include "platform/kernel/FileManagement.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/KernelObject.h"
#include "utilities/ioutils.h"

using namespace playback::tempstore;

namespace {

// Item numbers stay below 4096 so that the instance number keeps the names of two instances apart.
constexpr DWORD MostItems = 0xFFF;
constexpr BYTE FileKind = 1;

// Holds the section for a scope, so an early return releases it too. The thread that holds a
// critical section may enter it again, so nesting on one thread does not block.
class Locked {
public:
    Locked() { EnterCriticalSection(&Section()); }
    ~Locked() { LeaveCriticalSection(&Section()); }
};

// `OpenThroughStore` packs the number below the kind and the flags; numbers end at 0xFFF, so 16
// bits hold them.
DWORD ItemNumberOf(const MMIOINFO& info)
{
    return DWORD(info.adwInfo[0] & 0xFFFF);
}

HMMIO UnderlyingFile(const MMIOINFO& info)
{
    return reinterpret_cast<HMMIO>(info.adwInfo[1]);
}

HMMIO OpenThroughStore(const Item& item, const std::string& path, DWORD flags)
{
    // Number 5 of kind 1 with no flags gives 0x00010005. The second word starts as zero and is
    // filled by the open message.
    MMIOINFO info {};
    info.fccIOProc = StoreCode;
    info.adwInfo[0] = item.number | DWORD(item.kind) << 16 | DWORD(item.flags) << 24;
    std::string name = path;
    return mmioOpen(name.data(), &info, flags);
}

// A write that came short moves the item's file to a directory with room and finishes there.
LONG SpillOver(MMIOINFO& info, const char* data, LONG asked, LONG written)
{
    HMMIO old = UnderlyingFile(info);
    LONG rest = asked - written;
    // This size already counts the bytes of this write that got in, so the new directory is asked
    // for room for it plus the rest.
    LONG size = mmioSeek(old, 0, SEEK_END);
    int index = FindItem(ItemNumberOf(info));
    if (size < 0 || index < 0)
        return written;
    Store& store = State();
    Item& item = store.items[size_t(index)];
    for (DWORD d = 0; d < store.directories.size(); ++d) {
        const Directory& directory = store.directories[d];
        if (d == item.directory || GetDiskFreeBytes(directory.path.c_str(), nullptr) < ULONGLONG(size) + rest)
            continue;
        std::string path = PathWithName(directory, item.name);
        // The item keeps its name when it moves, and creating over an existing file of that name
        // would empty it.
        if (FileExists(path))
            continue;
        HMMIO moved = mmioOpen(path.data(), nullptr, MMIO_CREATE | MMIO_READWRITE);
        if (!moved)
            continue;
        // StreamCopy returns 0 for an empty source, so an empty file is let through here.
        bool copied = size == 0 || StreamCopy(moved, old);
        // The info's offset has not moved for this write yet. With offset 4096, 8192 bytes asked
        // and 3000 written, the remaining 5192 go to 7096.
        if (copied && mmioSeek(moved, info.lDiskOffset + written, SEEK_SET) >= 0
            && mmioWrite(moved, data + written, rest) == rest) {
            // The old path must be built before the item's directory changes below.
            std::string oldPath = PathWithName(store.directories[item.directory], item.name);
            if (mmioClose(old, 0) == 0)
                DeleteStoreFile(oldPath);
            // The caller's handle stays the same; only the file beneath it is exchanged.
            info.adwInfo[1] = reinterpret_cast<DWORD_PTR>(moved);
            item.directory = d;
            return asked;
        }
        mmioClose(moved, 0);
        DeleteStoreFile(path);
    }
    return written;
}

bool IsOwnName(const char* name)
{
    for (const Item& item : State().items)
        if (std::memcmp(item.name, name, NameLength) == 0)
            return true;
    return false;
}

// Names are four hex digits, so instance numbers from 16 on (and an earlier instance's number
// taken again) would give names in use. The item takes the first name from instance × 4096 + n on
// that no item of this instance has and whose file it can create anew in the directory: the
// exclusive create keeps every other instance's files apart.
bool ClaimName(const Directory& directory, DWORD first, char* name)
{
    // The 65536 tries go through each four-digit name once, wrapping at the end: instance 16 and
    // number 1 start at 0x10001, which gives 0001.
    for (DWORD k = 0; k <= 0xFFFF; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", unsigned((first + k) & 0xFFFF));
        if (IsOwnName(text))
            continue;
        std::string path = PathWithName(directory, text);
        HANDLE created = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            if (FileExists(path))
                continue;
            return false; // the directory takes no file at all
        }
        // The empty file stays and holds the name until mmioOpen creates over it.
        CloseHandle(created);
        // The item's name has no room for the terminator, so names are copied and compared by
        // length.
        std::memcpy(name, text, NameLength);
        return true;
    }
    return false;
}

} // namespace

namespace playback::tempstore {

// A binary search, so the table must stay in ascending order. The index holds only until an item
// is inserted or erased.
int FindItem(DWORD number)
{
    const auto& items = State().items;
    auto found = std::lower_bound(
        items.begin(), items.end(), number, [](const Item& item, DWORD n) { return item.number < n; });
    return found != items.end() && found->number == number ? int(found - items.begin()) : -1;
}

} // namespace playback::tempstore

HMMIO TempStoreCreateItem(DWORD* number, DWORD minFree)
{
    Locked lock;
    *number = 0;
    Store& store = State();
    if (store.references == 0 || store.items.size() >= MostItems)
        return nullptr;
    // Takes the lowest free number: with 1, 2 and 4 in use the walk stops at 4 with n at 3, and
    // inserting there keeps the order.
    DWORD n = 1;
    auto place = store.items.begin();
    while (place != store.items.end() && place->number == n) {
        ++n;
        ++place;
    }
    Item item { n, 1, FileKind, 0, {}, 0 };
    for (DWORD d = 0; d < store.directories.size(); ++d) {
        const Directory& directory = store.directories[d];
        ULONGLONG free = GetDiskFreeBytes(directory.path.c_str(), nullptr);
        // A directory without free space is skipped even when minFree is 0. ClaimName comes last
        // because it creates a file.
        if (free == 0 || free < minFree || !ClaimName(directory, store.instance * 4096 + n, item.name))
            continue;
        item.directory = d;
        std::string path = PathWithName(directory, item.name);
        HMMIO file = OpenThroughStore(item, path, MMIO_ALLOCBUF | MMIO_CREATE | MMIO_READWRITE);
        if (file) {
            store.items.insert(place, item);
            *number = n;
            return file;
        }
        // The name was claimed by creating the file, so a failed open must remove it again.
        DeleteStoreFile(path);
    }
    return nullptr;
}

// Each call makes a separate handle with its own offset and adds no reference to the item.
HMMIO TempStoreOpenItem(DWORD number, int write)
{
    Locked lock;
    int index = FindItem(number);
    if (State().references == 0 || index < 0)
        return nullptr;
    const Item& item = State().items[size_t(index)];
    std::string path = PathWithName(State().directories[item.directory], item.name);
    return OpenThroughStore(item, path, MMIO_ALLOCBUF | (write ? MMIO_READWRITE : MMIO_READ));
}

int TempStoreGetItemName(DWORD number, LPSTR buffer, int size)
{
    Locked lock;
    int index = FindItem(number);
    if (State().references == 0 || index < 0 || size <= 0)
        return 0;
    const Item& item = State().items[size_t(index)];
    std::string path = PathWithName(State().directories[item.directory], item.name);
    // A long path is cut and still counts as success: size 10 leaves nine characters and the
    // terminator.
    size_t length = std::min(path.size(), size_t(size - 1));
    std::memcpy(buffer, path.data(), length);
    buffer[length] = 0;
    return 1;
}

int TempStoreCloseItem(HMMIO item)
{
    // Closing flushes the handle's buffer, and that write can reach `SpillOver`, which changes the
    // table.
    Locked lock;
    return mmioClose(item, 0) == 0;
}

void TempStoreDeleteItem(DWORD number)
{
    Locked lock;
    int index = FindItem(number);
    if (State().references == 0 || index < 0)
        return;
    Item& item = State().items[size_t(index)];
    // Once the last reference goes, the number is free for a new item.
    if (--item.references > 0)
        return;
    DeleteStoreFile(PathWithName(State().directories[item.directory], item.name));
    State().items.erase(State().items.begin() + index);
}

LRESULT CALLBACK TempStoreIOProc(LPSTR infoBytes, UINT message, LPARAM param1, LPARAM param2)
{
    auto& info = *reinterpret_cast<MMIOINFO*>(infoBytes);
    HMMIO file = UnderlyingFile(info);
    switch (message) {
    case MMIOM_READ: {
        // The offset lives in the info and the real file is put there before each transfer, so a
        // handle exchanged by a move needs no other care.
        if (mmioSeek(file, info.lDiskOffset, SEEK_SET) < 0)
            return -1;
        LONG read = mmioRead(file, reinterpret_cast<LPSTR>(param1), LONG(param2));
        if (read != -1)
            info.lDiskOffset += read;
        return read;
    }
    case MMIOM_WRITE:
    case MMIOM_WRITEFLUSH: {
        if (mmioSeek(file, info.lDiskOffset, SEEK_SET) < 0)
            return -1;
        const char* data = reinterpret_cast<const char*>(param1);
        LONG written = mmioWrite(file, data, LONG(param2));
        if (written == -1)
            return -1;
        if (written < LONG(param2))
            written = SpillOver(info, data, LONG(param2), written);
        info.lDiskOffset += written;
        return written;
    }
    case MMIOM_SEEK: {
        LONG position = mmioSeek(file, LONG(param1), int(param2));
        if (position != -1)
            info.lDiskOffset = position;
        return position;
    }
    case MMIOM_OPEN: {
        // The caller's handle already has the buffer. Without a second one here, a full disk shows
        // at once as a short count.
        HMMIO opened = mmioOpen(reinterpret_cast<LPSTR>(param1), nullptr, info.dwFlags & ~MMIO_ALLOCBUF);
        if (!opened)
            return MMIOERR_CANNOTOPEN;
        info.adwInfo[1] = reinterpret_cast<DWORD_PTR>(opened);
        info.lDiskOffset = 0;
        return 0;
    }
    case MMIOM_CLOSE:
        return mmioClose(file, UINT(param1));
    case MMIOM_RENAME:
        return MoveFileA(reinterpret_cast<LPCSTR>(param1), reinterpret_cast<LPCSTR>(param2))
            ? 0
            : MMIOERR_FILENOTFOUND;
    default:
        return 0;
    }
}

int StreamCopy(HMMIO target, HMMIO source)
{
    LONG size = mmioSeek(source, 0, SEEK_END);
    if (size < 0 || mmioSeek(source, 0, SEEK_SET) < 0 || mmioSeek(target, 0, SEEK_SET) < 0)
        return 0;
    return StreamCopyBytes(target, source, DWORD(size));
}

int StreamCopyBytes(HMMIO target, HMMIO source, DWORD n)
{
    if (n == 0)
        return 0;
    DWORD blockSize = std::min<DWORD>(n, 8192);
    // The size goes in by address and is read again afterwards, so the steps follow the block
    // really obtained.
    HGLOBAL block = GlobalAllocShrinking(GMEM_MOVEABLE, &blockSize);
    if (!block || blockSize == 0) {
        if (block)
            GlobalFree(block);
        return 0;
    }
    auto* bytes = static_cast<char*>(GlobalLock(block));
    bool complete = true;
    for (DWORD left = n; left > 0 && complete;) {
        LONG step = LONG(std::min(left, blockSize));
        // With an 8192-byte block, 20000 bytes go as 8192, 8192 and 3616. A short step ends the
        // loop, and the target keeps what it got.
        complete = mmioRead(source, bytes, step) == step && mmioWrite(target, bytes, step) == step;
        left -= DWORD(step);
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return complete;
}
