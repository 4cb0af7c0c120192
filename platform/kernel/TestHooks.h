// Test hooks of the kernel area: failing allocations, the drive table, drive kinds and free space,
// locale fields, the memory and processor figures the system reports, and the count of open kernel
// handles for leak checks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/kernel/Locale.h"

namespace platform {

// Test hook: called before every allocation the memory functions make (GlobalAlloc, and
// GlobalReAlloc when it needs new memory) with the bytes asked; answering true fails it as when
// memory runs out. The hook must not allocate blocks itself. An empty hook removes it.
using AllocationHook = std::function<bool(SIZE_T bytes)>;
void SetAllocationHook(AllocationHook hook);

// Hooks for the common cases: fail only the nth allocation from now (1 = the next one), or fail
// every allocation of more than the given bytes.
AllocationHook FailNthAllocation(unsigned n);
AllocationHook FailAllocationsAbove(SIZE_T bytes);

// Replaces the drive table ("C=/x;D=/y"); an empty string restores the default.
void SetDriveTable(const std::string& table);

// Drive kinds the host cannot tell, as "A=removable;E=cdrom" (removable, fixed, remote, cdrom,
// ramdisk); PLATFORM_DRIVE_TYPES gives the starting table, an empty string clears it.
void SetDriveTypes(const std::string& table);

// Test hook: gives a drive a fixed amount of free space. GetDiskFreeSpace(Ex) answer it, and
// writes that grow files opened on that drive use it up: a write that does not fit writes what
// fits and fails with ERROR_DISK_FULL. nullopt gives the drive back the host's own figures.
void SetDriveFreeSpace(char drive, std::optional<ULONGLONG> bytes);

// Replaces one field of the user locale; a null value makes the field unreadable.
void SetLocaleInfoValue(LCTYPE type, const char* value);
// Restores every field to its US English value.
void ResetLocaleInfo();

struct HostMemory {
    uint64_t totalPhysical;
    uint64_t availablePhysical;
    uint64_t totalSwap;
    uint64_t availableSwap;
};
// Fixes the memory figures GlobalMemoryStatus reports; nullopt returns to the host's.
void SetHostMemory(std::optional<HostMemory> memory);
// Fixes the processor count GetSystemInfo reports; nullopt returns to the host's.
void SetProcessorCount(std::optional<DWORD> count);

// Number of open kernel handles, for leak checks in tests.
size_t KernelHandleCount();

} // namespace platform
