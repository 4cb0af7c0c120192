// Version, processor and memory information, and the debugger output.
//
// GetVersionEx reports a fixed version: Windows NT 4.0, build 1381, "Service Pack 6"
// (VER_PLATFORM_WIN32_NT). The system's code asks for Windows 95 or NT newer than 3.51 before it
// uses the explorer-style dialogs; NT 4.0 passes that test. Processor and memory figures come from
// the host; tests may fix them through the platform:: hooks.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize; // must be sizeof(OSVERSIONINFO), 148
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFO* LPOSVERSIONINFO;
typedef OSVERSIONINFO OSVERSIONINFOA;
BOOL GetVersionEx(LPOSVERSIONINFO info);
#define GetVersionExA GetVersionEx

#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF

// wProcessorLevel and wProcessorRevision are not reported (0).
struct SYSTEM_INFO {
    union {
        DWORD dwOemId;
        struct {
            WORD wProcessorArchitecture;
            WORD wReserved;
        };
    };
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;
void GetSystemInfo(LPSYSTEM_INFO info);

// The 32-bit record: every byte count is clamped to 0xFFFFFFFF, as the platform does on machines
// with more memory than 32 bits count. The page file is physical memory plus swap.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad; // percent of physical memory in use
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;
void GlobalMemoryStatus(LPMEMORYSTATUS status);

// Writes the text to standard error when PLATFORM_DEBUG is set (and not empty); else nothing.
void OutputDebugString(LPCSTR text);
#define OutputDebugStringA OutputDebugString
