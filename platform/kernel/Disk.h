// Drives: their kind and free space, from the drive table of platform::HostPath and the host's
// file systems.
#pragma once

#include "platform/base/WinTypes.h"

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

// The kind of the drive whose root ("C:\" or "C:") is given; NULL asks for the current drive.
// A mapped drive takes its kind from its host file system (CD file systems, network file systems,
// memory file systems, else fixed) unless the drive kinds name it; an unmapped one answers
// DRIVE_NO_ROOT_DIR.
UINT GetDriveTypeA(LPCSTR root);
#define GetDriveType GetDriveTypeA

// The host file system of the drive or directory, in 512-byte sectors; cluster counts larger than
// 32 bits are clamped. A drive named in the drive kinds but not mapped has no disk (ERROR_NOT_READY).
BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
    LPDWORD totalClusters);
#define GetDiskFreeSpace GetDiskFreeSpaceA
// The same in bytes, 64-bit; any output may be NULL.
BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER freeBytesAvailable, PULARGE_INTEGER totalBytes,
    PULARGE_INTEGER totalFreeBytes);
#define GetDiskFreeSpaceEx GetDiskFreeSpaceExA
