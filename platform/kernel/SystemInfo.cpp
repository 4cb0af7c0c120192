/*
 * Answers questions about the system's version, processors and memory, and passes debug text to
 * standard error. The version is constant, while processor and memory figures are read from the
 * host on each call unless a fixed value has been stored. SetHostMemory and SetProcessorCount
 * store such values in one shared SystemFacts, whose mutex guards both setting and reading;
 * passing an empty optional brings the host's figures back.
 */
#include "platform/kernel/SystemInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/kernel/TestHooks.h"

namespace {

struct SystemFacts {
    std::mutex mutex;
    std::optional<platform::HostMemory> memory;
    std::optional<DWORD> processors;
};

SystemFacts& Facts()
{
    static SystemFacts facts;
    return facts;
}

// 8 GiB becomes 0xFFFFFFFF, where a plain cast would give 0.
DWORD Clamp32(uint64_t value)
{
    return DWORD(std::min<uint64_t>(value, 0xFFFFFFFFu));
}

// /proc/meminfo gives the memory the kernel can hand out (MemAvailable), which is what "available"
// means to a program; sysinfo() is the fallback.
platform::HostMemory ReadHostMemory()
{
    platform::HostMemory memory {};
    struct sysinfo info;
    if (::sysinfo(&info) == 0) {
        // The host counts in units of mem_unit bytes; widening first keeps the product in 64 bits.
        memory.totalPhysical = uint64_t(info.totalram) * info.mem_unit;
        memory.availablePhysical = uint64_t(info.freeram + info.bufferram) * info.mem_unit;
        memory.totalSwap = uint64_t(info.totalswap) * info.mem_unit;
        memory.availableSwap = uint64_t(info.freeswap) * info.mem_unit;
    }
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes;
    std::string unit;
    while (meminfo >> key >> kilobytes) {
        // Takes the rest of the line, which is " kB" for most entries and empty for plain counts,
        // so the next read starts at a key.
        std::getline(meminfo, unit);
        // Replaces the estimate from sysinfo, which stays in place when the file or this entry is
        // missing.
        if (key == "MemAvailable:")
            memory.availablePhysical = kilobytes * 1024;
    }
    return memory;
}

} // namespace

BOOL GetVersionEx(LPOSVERSIONINFO info)
{
    // The caller must fill in the size before the call; any other size is refused and nothing is
    // written.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 4;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 1381;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::strcpy(info->szCSDVersion, "Service Pack 6");
    return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info)
{
    *info = SYSTEM_INFO {};
#if defined(__x86_64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info->dwProcessorType = PROCESSOR_AMD_X8664;
#elif defined(__aarch64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    info->dwPageSize = DWORD(::sysconf(_SC_PAGESIZE));
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFF);
    info->dwAllocationGranularity = 0x10000;
    DWORD processors;
    {
        auto& facts = Facts();
        std::lock_guard lock(facts.mutex);
        // sysconf answers -1 on failure, which the lower bound turns into one processor.
        processors = facts.processors.value_or(DWORD(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN))));
    }
    info->dwNumberOfProcessors = processors;
    // Four processors give 0xF. Shifting a 64-bit one by 64 is undefined, so from 64 processors on
    // the mask is simply all ones.
    info->dwActiveProcessorMask = processors >= 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << processors) - 1;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    std::optional<platform::HostMemory> fixed;
    {
        auto& facts = Facts();
        std::lock_guard lock(facts.mutex);
        // Copied out so that the host's files are read without holding the lock.
        fixed = facts.memory;
    }
    platform::HostMemory memory = fixed ? *fixed : ReadHostMemory();
    // The bound keeps the unsigned subtraction from wrapping if available should exceed total.
    uint64_t used = memory.totalPhysical - std::min(memory.availablePhysical, memory.totalPhysical);
    *status = MEMORYSTATUS {};
    status->dwLength = sizeof(MEMORYSTATUS);
    // With 16 GiB in total and 4 GiB available, 12 * 100 / 16 gives 75. A total of 0, as when
    // sysinfo fails, gives 0 instead of a division by zero.
    status->dwMemoryLoad = memory.totalPhysical ? DWORD(used * 100 / memory.totalPhysical) : 0;
    status->dwTotalPhys = Clamp32(memory.totalPhysical);
    status->dwAvailPhys = Clamp32(memory.availablePhysical);
    // Added in 64 bits and clamped afterwards, so the sum cannot wrap.
    status->dwTotalPageFile = Clamp32(memory.totalPhysical + memory.totalSwap);
    status->dwAvailPageFile = Clamp32(memory.availablePhysical + memory.availableSwap);
    // A 64-bit process's address space is far beyond 32 bits.
    status->dwTotalVirtual = 0xFFFFFFFF;
    status->dwAvailVirtual = 0xFFFFFFFF;
}

void OutputDebugString(LPCSTR text)
{
    // Read on every call, so a change to the variable takes effect with the next text.
    const char* debug = std::getenv("PLATFORM_DEBUG");
    if (!text || !debug || !*debug)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

namespace platform {

// Takes effect with the next GlobalMemoryStatus call; the figures are still clamped there.
void SetHostMemory(std::optional<HostMemory> memory)
{
    auto& facts = Facts();
    std::lock_guard lock(facts.mutex);
    facts.memory = memory;
}

// The processor mask of GetSystemInfo follows this count as well.
void SetProcessorCount(std::optional<DWORD> count)
{
    auto& facts = Facts();
    std::lock_guard lock(facts.mutex);
    facts.processors = count;
}

} // namespace platform
