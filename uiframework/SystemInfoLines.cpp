/*
 * Collects facts about the computer and hands them to a callback as finished text lines, one call
 * per line, without keeping them. A category number selects both the collector that runs and the
 * table entry with its tab stops and header, so the switch and the table must stay in the same
 * order. Line texts are resource format strings filled in with the values found. A failed query
 * mostly leaves out its line or shows a substitute text, and the remaining lines still follow.
 */
#include "uiframework/SystemInfoLines.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "uiframework/FrameworkIds.h"
#include "utilities/config.h"
#include "utilities/ioutils.h"
#include "utilities/loadstr.h"

namespace {

using AddLine = std::function<void(const std::string&)>;

// The arguments are not checked against the resource string, so their types must match its
// placeholders; callers cast numbers to unsigned and pass strings as char pointers. The format is
// cut at 255 characters and the finished line at 1023.
std::string Format(UINT formatId, ...)
{
    char format[256];
    snprintf(format, sizeof format, "%s", LoadStringRing(formatId));
    char line[1024];
    va_list args;
    va_start(args, formatId);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// Month, day and year of a file time, in universal time.
SYSTEMTIME DateOf(const FILETIME& time)
{
    SYSTEMTIME date {};
    FileTimeToSystemTime(&time, &date);
    return date;
}

void AddSystem(const AddLine& add)
{
    OSVERSIONINFO version {};
    // GetVersionEx fails unless the structure's size is filled in first.
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    UINT platform = version.dwPlatformId == VER_PLATFORM_WIN32s ? IDS_SYSINFO_PLATFORM_WIN32S
        : version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS    ? IDS_SYSINFO_PLATFORM_WINDOWS
        : version.dwPlatformId == VER_PLATFORM_WIN32_NT         ? IDS_SYSINFO_PLATFORM_NT
                                                                : IDS_SYSINFO_PLATFORM_OTHER;
    add(Format(platform));
    add(Format(IDS_SYSINFO_VERSION, unsigned(version.dwMajorVersion), unsigned(version.dwMinorVersion)));
    // On the Windows 95 family the high word repeats the version number: 0x040003B6 masked to its
    // low word gives build 950.
    add(Format(IDS_SYSINFO_BUILD, unsigned(version.dwBuildNumber & 0xFFFF)));
    add(Format(IDS_SYSINFO_SERVICE_PACK, version.szCSDVersion));

    SYSTEM_INFO system {};
    GetSystemInfo(&system);
    UINT processor = IDS_SYSINFO_CPU_OTHER;
    switch (system.dwProcessorType) {
    case 386:
        processor = IDS_SYSINFO_CPU_386;
        break;
    case 486:
        processor = IDS_SYSINFO_CPU_486;
        break;
    case 586:
        processor = IDS_SYSINFO_CPU_586;
        break;
    case 4000:
        processor = IDS_SYSINFO_CPU_4000;
        break;
    case 21064:
        processor = IDS_SYSINFO_CPU_21064;
        break;
    }
    // The type number is passed with every processor string; one without a placeholder simply
    // ignores it.
    add(Format(processor, unsigned(system.dwProcessorType)));
    add(Format(IDS_SYSINFO_PROCESSORS, unsigned(system.dwNumberOfProcessors)));

    bool fpu = false;
    HKEY key = nullptr;
    if (RegOpenKeyEx(
            HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\FloatingPointProcessor", 0, KEY_READ, &key)
        == ERROR_SUCCESS) {
        DWORD subKeys = 0;
        // An existing key is not enough: it needs at least one subkey, so an empty one counts as
        // no coprocessor.
        fpu = RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr)
                == ERROR_SUCCESS
            && subKeys > 0;
        RegCloseKey(key);
    }
    add(Format(fpu ? IDS_SYSINFO_FPU_PRESENT : IDS_SYSINFO_FPU_ABSENT));

    MEMORYSTATUS memory {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    // Dividing before the cast keeps large sizes in range where the field has 64 bits: 8 GB
    // becomes 8388608 KB, which fits in an unsigned.
    add(Format(IDS_SYSINFO_TOTAL_PHYSICAL, unsigned(memory.dwTotalPhys / 1024)));
    add(Format(IDS_SYSINFO_FREE_PHYSICAL, unsigned(memory.dwAvailPhys / 1024)));
    add(Format(IDS_SYSINFO_TOTAL_PAGE_FILE, unsigned(memory.dwTotalPageFile / 1024)));
    add(Format(IDS_SYSINFO_FREE_PAGE_FILE, unsigned(memory.dwAvailPageFile / 1024)));

    for (int drive = 0; drive < 26; ++drive) {
        // Stays null for the kinds without a case below, and such a drive gets no line. An empty
        // string still lists the drive, only without a label.
        const char* kind = nullptr;
        switch (GetDriveKind(drive)) {
        case 1:
        case 2:
            kind = "";
            break;
        case 3:
            kind = LoadStringRing(IDS_SYSINFO_NETWORK_DRIVE);
            break;
        case 4:
            kind = LoadStringRing(IDS_SYSINFO_CDROM_DRIVE);
            break;
        case 6:
            kind = LoadStringRing(IDS_SYSINFO_RAM_DISK);
            break;
        }
        if (!kind)
            continue;
        char root[4];
        DriveRootFromLetter('A' + drive, root);
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
        // Fails for a drive that cannot be read, such as one with no disk in it, and the drive is
        // then left out.
        if (!GetDiskFreeSpace(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
            continue;
        // In 64 bits: drives beyond 4 GB are common.
        unsigned long long freeKb = ULONGLONG(freeClusters) * sectorsPerCluster * bytesPerSector / 1024;
        add(Format(IDS_SYSINFO_DRIVE, 'A' + drive, freeKb, kind));
    }

    char directory[MAX_PATH] = "";
    GetWindowsDirectory(directory, sizeof directory);
    add(Format(IDS_SYSINFO_WINDOWS_DIR, directory));
    // Cleared so that a failing GetTempPath cannot show the Windows directory a second time.
    directory[0] = 0;
    GetTempPath(sizeof directory, directory);
    add(Format(IDS_SYSINFO_TEMP_DIR, directory));
}

// A registry string value, or false.
bool ReadRegistryString(HKEY root, const char* path, const char* name, std::string& out)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char value[MAX_PATH] = "";
    // Registry strings need not be stored with a terminating null, so one byte is held back for
    // the null written below.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    bool ok
        = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS
        && type == REG_SZ;
    RegCloseKey(key);
    if (ok) {
        value[std::min<DWORD>(size, sizeof value - 1)] = 0;
        out = value;
    }
    return ok;
}

void AddDisplay(const AddLine& add)
{
    const char* displayKey = "System\\CurrentControlSet\\Services\\Class\\Display\\0000";
    // Both names start as the "unknown" text and keep it if their registry value cannot be read.
    std::string description = LoadStringRing(IDS_SYSINFO_UNKNOWN);
    std::string driver = description;
    ReadRegistryString(HKEY_LOCAL_MACHINE, displayKey, "DriverDesc", description);
    bool driverNamed = ReadRegistryString(
        HKEY_LOCAL_MACHINE, (std::string(displayKey) + "\\DEFAULT").c_str(), "drv", driver);
    // The driver's name comes from outside: a plain file name only.
    bool fileKnown = false;
    WIN32_FIND_DATA status {};
    if (driverNamed && !driver.empty() && driver.find_first_of("\\/:*?") == std::string::npos) {
        char systemDir[MAX_PATH] = "";
        GetSystemDirectory(systemDir, sizeof systemDir);
        std::string path = std::string(systemDir) + "\\" + driver;
        HANDLE find = FindFirstFile(path.c_str(), &status);
        fileKnown = find != INVALID_HANDLE_VALUE;
        if (fileKnown)
            FindClose(find);
    }

    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Without a display DC the category stays empty, because no line has been added up to here.
    if (!dc)
        return;
    add(Format(IDS_SYSINFO_DISPLAY, description.c_str()));
    add(Format(IDS_SYSINFO_DISPLAY_DRIVER, driver.c_str()));
    int driverVersion = GetDeviceCaps(dc, DRIVERVERSION);
    // The version is packed in two bytes: 0x0400 is shown as 4 and 0.
    add(Format(
        IDS_SYSINFO_DRIVER_VERSION, unsigned((driverVersion >> 8) & 0xFF), unsigned(driverVersion & 0xFF)));
    if (fileKnown) {
        add(Format(IDS_SYSINFO_DRIVER_SIZE, unsigned(status.nFileSizeLow)));
        char when[64] = "";
        ULONGLONG ticks
            = (ULONGLONG(status.ftLastWriteTime.dwHighDateTime) << 32) | status.ftLastWriteTime.dwLowDateTime;
        // File times count 100-nanosecond ticks from 1601, Unix times seconds from 1970, and
        // 11644473600 seconds lie between. 116444736000000000 ticks thus become 0, the start of
        // 1970.
        std::time_t seconds = std::time_t(ticks / 10000000ULL) - std::time_t(11644473600LL);
        std::tm local {};
        localtime_r(&seconds, &local);
        asctime_r(&local, when);
        // asctime_r ends its text with a newline, which must not get into the list row.
        if (char* end = std::strchr(when, '\n'))
            *end = 0;
        add(Format(IDS_SYSINFO_DRIVER_DATE, when));
    }
    add(Format(IDS_SYSINFO_HORZ_RES, GetDeviceCaps(dc, HORZRES)));
    add(Format(IDS_SYSINFO_VERT_RES, GetDeviceCaps(dc, VERTRES)));
    // Colour depth can be spread over planes: 1 bit per pixel in 4 planes makes 4 bits, or 16
    // colours.
    int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    add(Format(bits == 1               ? IDS_SYSINFO_COLOURS_2
            : bits == 4                ? IDS_SYSINFO_COLOURS_16
            : bits == 8                ? IDS_SYSINFO_COLOURS_256
            : bits == 15 || bits == 16 ? IDS_SYSINFO_COLOURS_64K
                                       : IDS_SYSINFO_COLOURS_MORE));
    DeleteDC(dc);
}

// A level-2 block the call sizes itself: called with no buffer, then with the size it needed.
template <typename Call> std::vector<BYTE> SizedBlock(Call call)
{
    DWORD needed = 0;
    call(nullptr, 0, &needed);
    std::vector<BYTE> block(std::max<DWORD>(needed, 1));
    if (!call(block.data(), DWORD(block.size()), &needed))
        block.clear();
    return block;
}

// The driver file's name without its directory and extension.
std::string DriverFileName(const std::string& path)
{
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // string. "C:\DRV\PLOT.V2.DLL" becomes "PLOT.V2"; a name whose only dot comes first stays
    // whole.
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void AddPrinters(const AddLine& add)
{
    std::vector<BYTE> list = SizedBlock([](BYTE* buffer, DWORD size, DWORD* needed) {
        DWORD returned = 0;
        return EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buffer, size, needed, &returned);
    });
    DWORD count = 0;
    if (!list.empty()) {
        DWORD needed = 0;
        // Asked again because SizedBlock does not pass on the number of entries. The strings of
        // each entry point into this same block, so it has to live until the loop ends.
        EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, list.data(), DWORD(list.size()), &needed, &count);
    }
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2*>(list.data());
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_2& printer = printers[i];
        HANDLE handle = nullptr;
        // A printer that cannot be opened or has no driver information is left out; the others are
        // still listed.
        if (!printer.pPrinterName || !OpenPrinter(printer.pPrinterName, &handle, nullptr))
            continue;
        std::vector<BYTE> driverBlock = SizedBlock([handle](BYTE* buffer, DWORD size, DWORD* needed) {
            return GetPrinterDriver(handle, nullptr, 2, buffer, size, needed);
        });
        // The driver data is already in its own block, so the handle can be closed before the
        // checks that may skip this printer.
        ClosePrinter(handle);
        if (driverBlock.empty())
            continue;
        const auto* driver = reinterpret_cast<const DRIVER_INFO_2*>(driverBlock.data());
        // The driver path is a file of the host.
        struct stat status { };
        // A printer whose driver file cannot be found is left out as well, since its size and date
        // come from that file.
        if (!driver->pDriverPath || !*driver->pDriverPath || stat(driver->pDriverPath, &status) != 0)
            continue;
        std::time_t written = status.st_mtime;
        std::tm date {};
        gmtime_r(&written, &date);
        // tm counts months from 0 and years from 1900, hence the additions. Only the low 32 bits
        // of the file size are shown.
        add(Format(IDS_SYSINFO_PRINTER, printer.pPrinterName, DriverFileName(driver->pDriverPath).c_str(),
            unsigned((driver->cVersion >> 8) & 0xFF), unsigned(driver->cVersion & 0xFF),
            unsigned(date.tm_mon + 1), unsigned(date.tm_mday), unsigned(date.tm_year + 1900),
            unsigned(uint64_t(status.st_size) & 0xFFFFFFFFu), printer.pPortName ? printer.pPortName : ""));
    }
}

// The result is a single space when the file has no version information or it cannot be read, so
// the caller needs no separate check.
std::string FileVersionOf(const char* path)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(path, &handle);
    if (!size)
        return " ";
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfo(path, handle, size, block.data()))
        return " ";
    void* translation = nullptr;
    UINT length = 0;
    // The translation table holds pairs of words, language and code page; at least one pair of 4
    // bytes is needed, and the first is used.
    if (!VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &translation, &length) || length < 4)
        return " ";
    const auto* words = static_cast<const WORD*>(translation);
    char name[64];
    // The words 0x0409 and 0x04b0 lead to "\StringFileInfo\040904b0\FileVersion"; four digits
    // each, because the block's name has a fixed width.
    snprintf(name, sizeof name, "\\StringFileInfo\\%04x%04x\\FileVersion", words[0], words[1]);
    void* text = nullptr;
    if (!VerQueryValue(block.data(), name, &text, &length) || !length)
        return " ";
    // The text lies inside the block, so it is copied into the returned string before the block is
    // freed.
    return static_cast<const char*>(text);
}

void AddModules(const std::string& directory, const char* pattern, const AddLine& add)
{
    std::string search = directory;
    // An empty directory gets no backslash, which would turn the search to the root of the drive.
    if (!search.empty() && search.back() != '\\')
        search += '\\';
    WIN32_FIND_DATA found {};
    HANDLE find = FindFirstFile((search + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFile has already delivered the first match, so it is handled before the next one is
    // fetched.
    do {
        if (!IsListedModule(found.dwFileAttributes))
            continue;
        std::string version = FileVersionOf((search + found.cFileName).c_str());
        SYSTEMTIME date = DateOf(found.ftLastWriteTime);
        add(Format(IDS_SYSINFO_MODULE, found.cFileName, version.c_str(), unsigned(date.wMonth),
            unsigned(date.wDay), unsigned(date.wYear), unsigned(found.nFileSizeLow)));
    } while (FindNextFile(find, &found));
    FindClose(find);
}

} // namespace

// A single bit outside the three allowed ones excludes the entry, which drops directories, hidden
// and system files. Read-only with archive, 0x21, leaves 0 and is listed; hidden with archive,
// 0x22, leaves 2 and is not.
bool IsListedModule(DWORD attributes)
{
    return (attributes & ~DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL))
        == 0;
}

// A number out of range gets the first entry, while SystemInfoLines adds nothing for it. The table
// is static, so the returned reference stays valid. Header 0 means no header row.
const SystemInfoCategory& SystemInfoCategoryOf(int category)
{
    static const SystemInfoCategory categories[SystemInfoCategoryCount] = {
        { { 100, 160 }, 0 },
        { { 100 }, 0 },
        { { 100, 140, 180, 220, 260 }, IDS_SYSINFO_PRINTERS_HEADER },
        { { 80, 120, 160 }, IDS_SYSINFO_MODULES_HEADER },
        { { 80, 120, 160 }, IDS_SYSINFO_MODULES_HEADER },
    };
    return categories[category < 0 || category >= SystemInfoCategoryCount ? 0 : category];
}

void SystemInfoLines(int category, const AddLine& add)
{
    switch (category) {
    case 0:
        AddSystem(add);
        break;
    case 1:
        AddDisplay(add);
        break;
    case 2:
        AddPrinters(add);
        break;
    case 3: {
        char programs[MAX_PATH] = "";
        CfgGetProgramsDir(programs, sizeof programs);
        // Two searches, as one pattern cannot match both extensions; programs therefore arrive
        // before libraries.
        AddModules(programs, "*.exe", add);
        AddModules(programs, "*.dll", add);
        break;
    }
    case 4: {
        char systemDir[MAX_PATH] = "";
        GetSystemDirectory(systemDir, sizeof systemDir);
        AddModules(systemDir, "*.dll", add);
        break;
    }
    }
}
