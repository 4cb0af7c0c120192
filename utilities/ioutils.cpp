/*
 * Answers questions about drives and the Windows version from Win32 calls. Both drive queries
 * reduce their input to one letter, have DriveRootFromLetter build the root, and hand that root to
 * the system. The version query keeps its first successful reading in static storage for later
 * calls.
 */
#include "utilities/ioutils.h"

#include <cctype>

#include "platform/base/Strings.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/Disk.h"
#include "platform/kernel/SystemInfo.h"

static_assert(sizeof(OSVERSIONINFO) == 148);

void DriveRootFromLetter(int character, LPSTR out)
{
    if (!std::isalpha(static_cast<unsigned char>(character))) {
        out[0] = 0;
        return;
    }
    out[0] = static_cast<char>(character);
    out[1] = ':';
    out[2] = '\\';
    out[3] = 0;
}

ULONGLONG GetDiskFreeBytes(LPCSTR path, LPSTR driveLetterOut)
{
    char letter;
    if (path && *path) {
        char drive[_MAX_DRIVE];
        _splitpath(path, drive, nullptr, nullptr, nullptr);
        if (driveLetterOut)
            *driveLetterOut = path[0];
        // _splitpath leaves the drive empty for a UNC path; its first backslash then yields no
        // root and the answer is 0.
        letter = drive[0] ? drive[0] : path[0];
    } else {
        char current[MAX_PATH] = "";
        if (GetCurrentDirectory(MAX_PATH, current) >= MAX_PATH)
            current[0] = 0;
        if (driveLetterOut)
            *driveLetterOut = current[0];
        letter = current[0];
    }
    char root[4];
    DriveRootFromLetter(letter, root);
    ULARGE_INTEGER available;
    // The first out value counts what the calling user may use, which a disk quota can hold below
    // the drive's total.
    if (!root[0] || !GetDiskFreeSpaceEx(root, &available, nullptr, nullptr))
        return 0;
    return available.QuadPart;
}

int GetDriveKind(int driveNumber)
{
    if (driveNumber < 0 || driveNumber >= 26)
        return 0;
    char root[4];
    DriveRootFromLetter('A' + driveNumber, root);
    switch (GetDriveType(root)) {
    case DRIVE_REMOVABLE:
        return 1;
    case DRIVE_FIXED:
        return 2;
    case DRIVE_REMOTE:
        return 3;
    case DRIVE_CDROM:
        return 4;
    case DRIVE_RAMDISK:
        return 6;
    default:
        return 0;
    }
}

int IsNewShellSystem()
{
    static bool known = false;
    static OSVERSIONINFO version;
    if (!known) {
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
        // A failed reading is not kept, so the next call asks again.
        if (!GetVersionEx(&version))
            return 1;
        known = true;
    }
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return 1;
    // Version 3.51 gives 0; 4.0 passes on its major number alone.
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return version.dwMajorVersion > 3 || (version.dwMajorVersion == 3 && version.dwMinorVersion > 51);
    return 0;
}
