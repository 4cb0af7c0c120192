/*
 * Presents the executable and shared objects of the process as modules, each identified by the
 * base address that dladdr reports for it. LoadLibrary turns a name into a host file, opens it
 * with dlopen and counts the load; FreeLibrary undoes one load at a time. The query functions work
 * from a list gathered through dl_iterate_phdr and cached until the loader's counters move. That
 * list and the load counts have separate locks, and neither is held while dlopen or dlclose runs.
 */
#include "platform/kernel/Modules.h"
#include "platform/kernel/AnsiText.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/ModulesInternal.h"

namespace fs = std::filesystem;

namespace {

// module is the base address from dladdr. path is the loader's name for the file or, for the
// executable, the target of /proc/self/exe, which is empty if the link cannot be read.
struct LoadedObject {
    HMODULE module;
    std::string path;
};

// Modules opened by LoadLibrary: their dlopen handle and how often they were loaded.
struct OpenedModule {
    // dlopen returns the same handle for an object that is already open, so the first one serves
    // later loads too.
    void* handle;
    int count;
};

std::mutex& ModulesLock()
{
    static std::mutex lock;
    return lock;
}

std::map<HMODULE, OpenedModule>& OpenedModules()
{
    // Allocated and not destroyed, so modules can still be freed from static destructors at exit.
    static auto* opened = new std::map<HMODULE, OpenedModule>;
    return *opened;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

std::string ExecutablePath()
{
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

// Called by dl_iterate_phdr for one object at a time. The first PT_LOAD segment gives an address
// inside the object, and dladdr turns it into the base address, so the module values agree with
// those of ModuleOfAddress.
int CollectObject(dl_phdr_info* info, size_t, void* data)
{
    auto* objects = static_cast<std::vector<LoadedObject>*>(data);
    bool first = objects->empty();
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_LOAD)
            continue;
        Dl_info where;
        const void* start = reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        if (!dladdr(start, &where) || !where.dli_fbase)
            break;
        // The loader reports the executable with an empty name, so its path comes from /proc;
        // other nameless objects are left out.
        std::string path = first ? ExecutablePath() : std::string(info->dlpi_name ? info->dlpi_name : "");
        if (first || !path.empty())
            objects->push_back({ static_cast<HMODULE>(where.dli_fbase), path });
        break;
    }
    return 0;
}

// The loaded objects as last collected, with the loader's counts of loads and unloads then: the
// objects are collected again only when a count has moved, as each dladdr walks every object.
struct ObjectCache {
    std::mutex lock;
    bool filled = false;
    unsigned long long adds = 0, subs = 0;
    std::vector<LoadedObject> objects;
};

struct ObjectWalk {
    ObjectCache& cache;
    std::vector<LoadedObject> objects;
    bool first = true;
    bool unchanged = false;
    unsigned long long adds = 0, subs = 0;
};

int CollectChangedObjects(dl_phdr_info* info, size_t size, void* data)
{
    auto* walk = static_cast<ObjectWalk*>(data);
    if (walk->first) {
        walk->first = false;
        // The loader passes the size of its own structure; the counters are read only if that
        // structure reaches as far as dlpi_subs.
        if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs)) {
            walk->adds = info->dlpi_adds;
            walk->subs = info->dlpi_subs;
            walk->unchanged
                = walk->cache.filled && walk->cache.adds == walk->adds && walk->cache.subs == walk->subs;
            // A non-zero answer ends the iteration, and LoadedObjects then keeps its cached list.
            if (walk->unchanged)
                return 1;
        }
    }
    return CollectObject(info, size, &walk->objects);
}

// Every object loaded in the process; the executable comes first.
std::vector<LoadedObject> LoadedObjects()
{
    static auto* cache = new ObjectCache;
    std::lock_guard guard(cache->lock);
    ObjectWalk walk { *cache, {} };
    dl_iterate_phdr(CollectChangedObjects, &walk);
    if (!walk.unchanged) {
        cache->objects = std::move(walk.objects);
        cache->adds = walk.adds;
        cache->subs = walk.subs;
        // Without counters adds stays 0, the cache counts as unfilled and the next call walks the
        // objects again.
        cache->filled = walk.adds != 0;
    }
    // Callers get a copy, so pointers that FindObject gives into it stay valid while another
    // thread refreshes the cache.
    return cache->objects;
}

const LoadedObject* FindObject(const std::vector<LoadedObject>& objects, HMODULE module)
{
    for (const LoadedObject& object : objects)
        if (object.module == module)
            return &object;
    return nullptr;
}

// "LAVINTL.DLL" and "LAVINTL" give "LAVINTL"; other extensions stay.
std::string RequestedStem(const std::string& fileName)
{
    std::string lower = Lower(fileName);
    if (lower.size() > 4 && (lower.ends_with(".dll") || lower.ends_with(".exe")))
        return fileName.substr(0, fileName.size() - 4);
    return fileName;
}

// "libLAVINTL.so" and "LAVINTL.so" (with or without a version suffix) give "LAVINTL".
std::string ObjectStem(const std::string& fileName)
{
    // Cutting at the first ".so" also drops a version: "libLAVINTL.so.2" becomes "libLAVINTL",
    // then "LAVINTL".
    size_t so = fileName.find(".so");
    if (so == std::string::npos)
        return fileName;
    std::string stem = fileName.substr(0, so);
    if (stem.size() > 3 && stem.compare(0, 3, "lib") == 0)
        stem = stem.substr(3);
    return stem;
}

std::string FilePart(const std::string& name)
{
    size_t slash = name.find_last_of("\\/:");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The entry of dir whose name equals one of the candidates without regard to case, exact first.
std::string FindInDirectory(const fs::path& dir, const std::vector<std::string>& candidates)
{
    std::error_code error;
    // Exact spellings of all candidates are tried before the directory is listed, so an exact
    // match on a later candidate beats a match by folded case on an earlier one.
    for (const std::string& candidate : candidates)
        if (fs::is_regular_file(dir / candidate, error))
            return (dir / candidate).string();
    std::vector<std::string> entries;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path().filename().string());
    for (const std::string& candidate : candidates)
        for (const std::string& entry : entries)
            if (EqualNoCase(entry, candidate) && fs::is_regular_file(dir / entry, error))
                return (dir / entry).string();
    return std::string();
}

std::string FindLibrary(const std::string& name)
{
    std::string file = FilePart(name);
    std::string stem = RequestedStem(file);
    // For "LAVINTL.DLL" the candidates are LAVINTL.DLL, libLAVINTL.so and LAVINTL.so, in that
    // order.
    std::vector<std::string> candidates = { file, "lib" + stem + ".so", stem + ".so" };
    std::vector<fs::path> dirs;
    // A shorter file part means that the name carries a directory, and then just that directory is
    // searched. "C:\LIB\LAVINTL.DLL" has 18 characters and its file part 11, so the first 7,
    // "C:\LIB\", are mapped to the host.
    if (file.size() != name.size()) {
        std::optional<std::string> dir = platform::HostPath(name.substr(0, name.size() - file.size()));
        if (dir)
            dirs.push_back(*dir);
    } else {
        dirs.push_back(fs::path(ExecutablePath()).parent_path());
        if (std::optional<std::string> current = platform::HostPath(platform::CurrentDirectory()))
            dirs.push_back(*current);
    }
    for (const fs::path& dir : dirs) {
        std::string found = FindInDirectory(dir, candidates);
        if (!found.empty())
            return found;
    }
    return std::string();
}

HMODULE ModuleOfHandle(void* handle)
{
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return nullptr;
    // l_ld points at the dynamic section, an address inside the object, so this gives the same
    // base address as CollectObject records.
    return platform::ModuleOfAddress(map->l_ld);
}

} // namespace

namespace platform {

HMODULE ModuleOfAddress(const void* address)
{
    Dl_info info;
    if (!dladdr(address, &info))
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

bool IsModule(HMODULE module)
{
    return module && FindObject(LoadedObjects(), module);
}

HMODULE LoadedModuleOfFile(const std::string& hostPath)
{
    std::error_code error;
    // equivalent compares the files themselves, so a link or another spelling of the path matches;
    // a path that cannot be examined compares false.
    for (const LoadedObject& object : LoadedObjects())
        if (!object.path.empty() && fs::equivalent(object.path, hostPath, error))
            return object.module;
    return nullptr;
}

} // namespace platform

HMODULE LoadLibrary(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path = FindLibrary(fileName);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Each load calls dlopen, even for a module that is already open, so each needs its own
    // dlclose in FreeLibrary. ModulesLock is not held here because the object's initialisers may
    // call LoadLibrary themselves.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    HMODULE module = handle ? ModuleOfHandle(handle) : nullptr;
    if (!module) {
        if (handle)
            dlclose(handle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(ModulesLock());
    auto [it, inserted] = OpenedModules().try_emplace(module, OpenedModule { handle, 0 });
    ++it->second.count;
    return module;
}

BOOL FreeLibrary(HMODULE module)
{
    std::unique_lock<std::mutex> guard(ModulesLock());
    auto it = OpenedModules().find(module);
    if (it == OpenedModules().end()) {
        guard.unlock();
        if (platform::IsModule(module))
            return TRUE; // loaded with the program: it stays
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    void* handle = it->second.handle;
    if (--it->second.count == 0)
        OpenedModules().erase(it);
    guard.unlock();
    // Runs unlocked because the object's finalisers may free modules of their own.
    dlclose(handle);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    std::vector<LoadedObject> objects = LoadedObjects();
    const LoadedObject* object = module ? FindObject(objects, module) : nullptr;
    if (!object || !procName) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // A null name reaches the executable. For other modules RTLD_NOLOAD takes one more reference
    // to the object already loaded without loading anything; the dlclose below gives it back.
    void* handle = module == objects.front().module ? dlopen(nullptr, RTLD_NOW)
                                                    : dlopen(object->path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc = nullptr;
    if (IS_INTRESOURCE(procName)) {
        WORD ordinal = LOWORD(reinterpret_cast<ULONG_PTR>(procName));
        void* symbol = dlsym(handle, "platform_ordinals");
        // dlsym also searches the object's dependencies, so a symbol counts only if its address
        // lies in the module itself. Ordinal 0 is refused because it marks the end of the table.
        if (ordinal && symbol && platform::ModuleOfAddress(symbol) == module)
            for (auto* entry = static_cast<const PlatformOrdinal*>(symbol); entry->ordinal; ++entry)
                if (entry->ordinal == ordinal) {
                    proc = entry->proc;
                    break;
                }
    } else {
        void* symbol = dlsym(handle, procName);
        if (symbol && platform::ModuleOfAddress(symbol) == module)
            proc = reinterpret_cast<FARPROC>(symbol);
    }
    dlclose(handle);
    if (!proc)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
}

HMODULE GetModuleHandle(LPCSTR moduleName)
{
    if (!moduleName) {
        // The executable stays where it was loaded; resource lookups ask for it often.
        static const HMODULE executable = LoadedObjects().front().module;
        return executable;
    }
    std::vector<LoadedObject> objects = LoadedObjects();
    std::string requested = FilePart(moduleName);
    std::string stem = RequestedStem(requested);
    // "lavintl.dll" matches libLAVINTL.so: the whole names differ, but the stems are equal apart
    // from case.
    for (const LoadedObject& object : objects) {
        std::string file = fs::path(object.path).filename().string();
        if (EqualNoCase(file, requested) || EqualNoCase(ObjectStem(file), stem))
            return object.module;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size)
{
    std::vector<LoadedObject> objects = LoadedObjects();
    const LoadedObject* object = module ? FindObject(objects, module)
        : objects.empty()               ? nullptr
                                        : &objects.front();
    if (!object || object->path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::string path = platform::WindowsPath(fs::weakly_canonical(object->path).string());
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Strictly less, to leave room for the terminator. A path of 10 characters fits in size 11;
    // with size 10 it is cut to 9 characters and the answer, 10, equals size.
    if (path.size() < size) {
        std::memcpy(fileName, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

LPSTR GetCommandLine()
{
    // Built once, on the first call. Later calls hand out the same writable buffer, so a caller's
    // changes to it stay visible.
    static std::string commandLine = [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        size_t start = 0;
        // Arguments in /proc/self/cmdline each end with a zero byte, so an empty argument survives
        // as an empty string.
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i] == '\0') {
                args.push_back(raw.substr(start, i - start));
                start = i + 1;
            }
        // The host's arguments are UTF-8; the program reads them in the code page.
        for (std::string& arg : args)
            arg = platform::AnsiFromHostText(arg);
        if (!args.empty())
            args.front() = platform::WindowsPath(ExecutablePath());
        std::string line;
        for (const std::string& arg : args) {
            if (!line.empty())
                line += ' ';
            // An empty argument must be quoted, or it would vanish from the line.
            if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
                line += arg;
                continue;
            }
            // Backslashes double only before a quote, as the parser reads them.
            line += '"';
            size_t backslashes = 0;
            for (char c : arg) {
                if (c == '\\') {
                    ++backslashes;
                } else if (c == '"') {
                    // With one backslash pending, 3 are written before the quote: two that read
                    // back as one, and one that escapes the quote.
                    line.append(backslashes * 2 + 1, '\\');
                    backslashes = 0;
                } else {
                    line.append(backslashes, '\\');
                    backslashes = 0;
                }
                if (c != '\\')
                    line += c;
            }
            line.append(backslashes * 2, '\\');
            line += '"';
        }
        return line;
    }();
    return commandLine.data();
}
