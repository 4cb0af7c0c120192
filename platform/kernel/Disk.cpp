/*
 * Answers drive kind and free space from three sources: a table of kinds, a table of given free
 * space, and the host's file systems. The kinds come from PLATFORM_DRIVE_TYPES on first use and
 * can be replaced by SetDriveTypes; a listed kind wins over the file system's. Both free-space
 * calls go through SpaceOf, and space given to a letter stands in for the host's free figures
 * while totals stay the host's. Each table has its own mutex, and letters are upper-cased before
 * use as keys, so lookups ignore case.
 */
#include "platform/kernel/Disk.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include "platform/base/LastError.h"
#include "platform/kernel/DriveSpace.h"
#include "platform/kernel/HostFiles.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"

namespace {

struct DriveTypes {
    std::mutex mutex;
    std::map<char, UINT> kinds; // upper-case letter -> DRIVE_*
};

struct GivenSpace {
    std::mutex mutex;
    std::map<char, ULONGLONG> bytes; // upper-case letter -> free bytes left
};

GivenSpace& Given()
{
    static GivenSpace given;
    return given;
}

char Upper(char letter)
{
    return char(std::toupper(static_cast<unsigned char>(letter)));
}

// Reads "letter=kind" entries separated by ";". In "d=cdrom;e=fixed" the first ends at 7 and is
// stored under D, and the next starts at 8. Unknown kinds and malformed entries are skipped, and
// for a repeated letter the last valid entry wins.
std::map<char, UINT> ParseDriveTypes(const std::string& table)
{
    static const std::map<std::string, UINT> names
        = { { "removable", DRIVE_REMOVABLE }, { "fixed", DRIVE_FIXED }, { "remote", DRIVE_REMOTE },
              { "cdrom", DRIVE_CDROM }, { "ramdisk", DRIVE_RAMDISK } };
    std::map<char, UINT> kinds;
    size_t start = 0;
    while (start < table.size()) {
        size_t end = std::min(table.find(';', start), table.size());
        std::string entry = table.substr(start, end - start);
        if (entry.size() > 2 && std::isalpha(static_cast<unsigned char>(entry[0])) && entry[1] == '=') {
            auto kind = names.find(entry.substr(2));
            if (kind != names.end())
                kinds[char(std::toupper(static_cast<unsigned char>(entry[0])))] = kind->second;
        }
        start = end + 1;
    }
    return kinds;
}

DriveTypes& Types()
{
    // The environment is read once, before the first caller gets the table, so it cannot overwrite
    // a later SetDriveTypes. Callers lock the mutex before touching kinds.
    static DriveTypes types;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        if (const char* table = std::getenv("PLATFORM_DRIVE_TYPES"))
            types.kinds = ParseDriveTypes(table);
    });
    return types;
}

std::optional<UINT> ListedKind(char letter)
{
    auto& types = Types();
    std::lock_guard lock(types.mutex);
    auto it = types.kinds.find(char(std::toupper(static_cast<unsigned char>(letter))));
    if (it == types.kinds.end())
        return std::nullopt;
    return it->second;
}

UINT KindOfFileSystem(const std::string& directory)
{
    struct statfs info;
    if (::statfs(directory.c_str(), &info) != 0)
        return DRIVE_NO_ROOT_DIR;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x9660: // ISO 9660
    case 0x15013346: // UDF
        return DRIVE_CDROM;
    case 0x6969: // NFS
    case 0x517B: // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x01021997: // 9P
        return DRIVE_REMOTE;
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
        return DRIVE_RAMDISK;
    default:
        return DRIVE_FIXED;
    }
}

char CurrentDrive()
{
    return platform::CurrentDirectory()[0];
}

struct Space {
    struct statvfs info;
    std::optional<ULONGLONG> given; // free bytes given by the test hook
};

// The host file system that answers for the name; nullopt with the last error set.
std::optional<Space> SpaceOf(LPCSTR name)
{
    std::string path = name && *name ? name : platform::CurrentDirectory();
    // A host path has no letter (0), so neither the kinds table nor given space applies to it; a
    // relative name belongs to the current drive.
    char letter = path.size() >= 2 && path[1] == ':' ? path[0] : path[0] == '/' ? 0 : CurrentDrive();
    if (letter && ListedKind(letter) && !platform::DriveDirectory(letter)) {
        SetLastError(ERROR_NOT_READY);
        return std::nullopt;
    }
    auto directory = platform::HostFileName(path.c_str());
    if (!directory)
        return std::nullopt;
    Space space;
    if (::statvfs(directory->c_str(), &space.info) != 0) {
        platform::SetErrorFromErrno(errno, *directory);
        return std::nullopt;
    }
    if (letter)
        space.given = platform::GivenFreeSpace(letter);
    return space;
}

DWORD Clamp(uint64_t value)
{
    // Without the limit the cast would keep just the low 32 bits, and a huge volume could report
    // almost nothing.
    return DWORD(std::min<uint64_t>(value, 0xFFFFFFFF));
}

} // namespace

UINT GetDriveTypeA(LPCSTR root)
{
    char letter = root ? root[0] : CurrentDrive();
    // The tests run left to right and stop at the first mismatch, so a short string is not read
    // past its terminator.
    if (root
        && !(std::isalpha(static_cast<unsigned char>(root[0])) && root[1] == ':'
            && (root[2] == 0 || ((root[2] == '\\' || root[2] == '/') && root[3] == 0))))
        return DRIVE_NO_ROOT_DIR;
    // Comes before the mapping is looked up, so an unmapped drive listed as cdrom still answers
    // DRIVE_CDROM, while SpaceOf refuses it.
    if (auto kind = ListedKind(letter))
        return *kind;
    auto directory = platform::DriveDirectory(letter);
    return directory ? KindOfFileSystem(*directory) : DRIVE_NO_ROOT_DIR;
}

BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
    LPDWORD totalClusters)
{
    auto space = SpaceOf(root);
    if (!space)
        return FALSE;
    const struct statvfs* info = &space->info;
    constexpr uint64_t SectorBytes = 512;
    // At least one sector, so the divisions below cannot divide by zero. A 4096-byte f_frsize
    // gives 8 sectors and 4096-byte clusters; 1,000,000 given bytes then count as 244 free
    // clusters.
    uint64_t sectors = std::max<uint64_t>(info->f_frsize / SectorBytes, 1);
    uint64_t clusterBytes = sectors * SectorBytes;
    if (sectorsPerCluster)
        *sectorsPerCluster = DWORD(sectors);
    if (bytesPerSector)
        *bytesPerSector = DWORD(SectorBytes);
    if (freeClusters)
        *freeClusters
            = Clamp(space->given.value_or(uint64_t(info->f_bavail) * info->f_frsize) / clusterBytes);
    if (totalClusters)
        *totalClusters = Clamp(uint64_t(info->f_blocks) * info->f_frsize / clusterBytes);
    return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER freeBytesAvailable, PULARGE_INTEGER totalBytes,
    PULARGE_INTEGER totalFreeBytes)
{
    auto space = SpaceOf(directory);
    if (!space)
        return FALSE;
    const struct statvfs& info = space->info;
    if (freeBytesAvailable)
        freeBytesAvailable->QuadPart = space->given.value_or(uint64_t(info.f_bavail) * info.f_frsize);
    if (totalBytes)
        totalBytes->QuadPart = uint64_t(info.f_blocks) * info.f_frsize;
    // f_bfree includes blocks reserved for privileged processes, which f_bavail above leaves out;
    // given space replaces both.
    if (totalFreeBytes)
        totalFreeBytes->QuadPart = space->given.value_or(uint64_t(info.f_bfree) * info.f_frsize);
    return TRUE;
}

namespace platform {

void SetDriveTypes(const std::string& table)
{
    auto& types = Types();
    std::lock_guard lock(types.mutex);
    types.kinds = ParseDriveTypes(table);
}

void SetDriveFreeSpace(char drive, std::optional<ULONGLONG> bytes)
{
    auto& given = Given();
    std::lock_guard lock(given.mutex);
    // nullopt takes the entry away and returns the drive to the host's own figures; 0 is kept and
    // means a full drive.
    if (bytes)
        given.bytes[Upper(drive)] = *bytes;
    else
        given.bytes.erase(Upper(drive));
}

std::optional<ULONGLONG> GivenFreeSpace(char drive)
{
    auto& given = Given();
    std::lock_guard lock(given.mutex);
    auto it = given.bytes.find(Upper(drive));
    if (it == given.bytes.end())
        return std::nullopt;
    return it->second;
}

ULONGLONG ClaimDriveSpace(char drive, ULONGLONG bytes)
{
    auto& given = Given();
    std::lock_guard lock(given.mutex);
    auto it = given.bytes.find(Upper(drive));
    if (it == given.bytes.end())
        return bytes;
    // Choosing and subtracting happen under one lock, so two callers cannot be granted the same
    // bytes. With 100 left, a claim of 150 gets 100 and leaves 0.
    ULONGLONG granted = std::min(bytes, it->second);
    it->second -= granted;
    return granted;
}

} // namespace platform
