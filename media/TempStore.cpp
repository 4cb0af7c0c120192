/*
 * Runs a reference-counted store of temporary files reached through a multimedia I/O procedure.
 * The first startup installs the procedure, counts this process in a named semaphore, gathers
 * candidate directories, removes leftover files if no stop was recorded, and keeps the directories
 * in which a test file can be written, read back and deleted. The last shutdown takes the store
 * down and records the stop. Startup and shutdown hold one critical section throughout, which
 * guards the shared state. The stop flag and the directory list persist in the configuration file,
 * if there is one.
 */
#include "media/TempStore.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

#include "media/TempStoreState.h"
#include "platform/base/LastError.h"
#include "platform/base/Strings.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/FileManagement.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/TempFiles.h"
#include "platform/user/Controls.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"
#include "utilities/config.h"
#include "utilities/utils.h"

using namespace playback::tempstore;

namespace {

constexpr char Wildcard[] = "????";
constexpr char SectionName[] = "TempStore";
constexpr char FlagKey[] = "CleanExit";
constexpr char DirectoryKeyFormat[] = "Dir%d";
constexpr char TestByte = 0x5A;

std::string g_semaphoreName = "TovikTempStore";

// The store works in the temporary directory without a configuration, so a missing one is not
// reported: it would stop the show under a box at every start and stop of the store.
bool ConfigFile(char* path)
{
    if (!CfgLocateConfigFile(0))
        return false;
    char directory[MAX_PATH];
    CfgGetConfigDir(directory, MAX_PATH);
    CfgJoinPathUpper(directory, "tovikapp.ini", path, MAX_PATH);
    return true;
}

std::string DirectoryKey(int index)
{
    char key[32];
    std::snprintf(key, sizeof key, DirectoryKeyFormat, index);
    return key;
}

// A name the store gives its items: four hex digits and the template's tail.
bool IsStoreFileName(const char* name)
{
    if (std::strlen(name) != size_t(TemplateLength))
        return false;
    for (int i = 0; i < NameLength; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return lstrcmpi(name + NameLength, Template + NameLength) == 0;
}

void AddDirectory(const char* directory)
{
    Directory entry { 0, {} };
    // The separator, the template and the terminating zero must fit in MAX_PATH. A directory that
    // is too long, empty or listed already stays as an entry with an empty path until
    // ValidateDirectories drops it.
    if (directory[0] && std::strlen(directory) + 1 + TemplateLength < MAX_PATH) {
        char joined[MAX_PATH];
        PathJoinDirAndName(joined, directory, Template);
        entry.path = joined;
        // Counted from the end, so the position holds whether or not the directory came with a
        // trailing backslash.
        entry.namePosition = DWORD(entry.path.size() - TemplateLength);
    }
    for (const Directory& earlier : State().directories)
        if (!entry.path.empty() && lstrcmpi(earlier.path.c_str(), entry.path.c_str()) == 0)
            entry.path.clear();
    State().directories.push_back(entry);
}

void CollectDirectories()
{
    char directory[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, directory))
        directory[0] = 0;
    AddDirectory(directory);
    for (int index = 0; TempStoreReadDirEntry(index, directory, MAX_PATH) > 0; ++index)
        AddDirectory(directory);
    if (!GetWindowsDirectoryA(directory, MAX_PATH))
        directory[0] = 0;
    AddDirectory(directory);
}

void DeleteLeftovers()
{
    // A list box created without WS_VISIBLE serves as the directory reader: LB_DIR fills it with
    // the names that match a pattern.
    HWND list = CreateWindow("LISTBOX", "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        nullptr, nullptr, nullptr, nullptr);
    if (!list)
        return;
    for (const Directory& directory : State().directories) {
        if (directory.path.empty())
            continue;
        std::string pattern = PathWithName(directory, Wildcard);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        LRESULT last = SendMessage(list, LB_DIR, 0, reinterpret_cast<LPARAM>(pattern.c_str()));
        if (last == LB_ERR || last == LB_ERRSPACE)
            continue;
        // LB_DIR answers the index of the last name added. The wildcard can also match names the
        // store does not give, so each is checked before it is deleted.
        for (LRESULT index = last; index >= 0; --index) {
            char name[MAX_PATH];
            if (SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name)) != LB_ERR
                && IsStoreFileName(name))
                DeleteStoreFile(PathWithName(directory, name));
        }
    }
    DestroyWindow(list);
}

bool DirectoryWorks(const Directory& directory)
{
    if (directory.path.empty())
        return false;
    std::string path = directory.path;
    HMMIO file = mmioOpen(path.data(), nullptr, MMIO_CREATE | MMIO_READWRITE);
    if (!file)
        return false;
    char back = 0;
    bool same = mmioWrite(file, &TestByte, 1) == 1 && mmioSeek(file, 0, SEEK_SET) == 0
        && mmioRead(file, &back, 1) == 1 && back == TestByte;
    // Closing and deleting are tried even when the comparison failed, so that the handle and the
    // test file do not stay behind.
    bool closed = mmioClose(file, 0) == 0;
    bool deleted = mmioOpen(path.data(), nullptr, MMIO_DELETE) != nullptr;
    return same && closed && deleted;
}

void ValidateDirectories()
{
    auto& directories = State().directories;
    size_t former = directories.size();
    std::erase_if(directories, [](const Directory& d) { return !DirectoryWorks(d); });
    if (directories.size() == former)
        return;
    // The surviving directories are numbered again without gaps, since reading stops at the first
    // missing entry: if one of four fails, Dir0 to Dir2 are written and Dir3 is deleted by the
    // null value.
    for (size_t i = 0; i < directories.size(); ++i) {
        char directory[MAX_PATH];
        PathSplitDirAndName(directories[i].path.c_str(), directory, nullptr);
        TempStoreWriteDirEntry(int(i), directory);
    }
    for (size_t i = directories.size(); i < former; ++i)
        TempStoreWriteDirEntry(int(i), nullptr);
}

void StopLocked()
{
    Store& store = State();
    // The caller holds the section. Only the release of the last reference goes on to take the
    // store down.
    if (store.references == 0 || --store.references > 0)
        return;
    store.items.clear();
    store.directories.clear();
    mmioInstallIOProc(StoreCode, nullptr, MMIO_REMOVEPROC);
    TempStoreWriteFlag(1);
    // Takes back the one count this process added at startup, so the wait finds it and does not
    // block.
    WaitForSingleObject(store.semaphore, INFINITE);
    CloseHandle(store.semaphore);
    store.semaphore = nullptr;
}

} // namespace

namespace playback::tempstore {

Store& State()
{
    static Store store;
    return store;
}

CRITICAL_SECTION& Section()
{
    static CRITICAL_SECTION section;
    static std::once_flag once;
    std::call_once(once, [] { InitializeCriticalSection(&section); });
    return section;
}

std::string PathWithName(const Directory& directory, const char* name)
{
    std::string path = directory.path;
    // Only the first NameLength characters of the name are used, so a full file name works as well
    // as the wildcard; the tail comes from the template already in the path.
    path.replace(directory.namePosition, NameLength, name, NameLength);
    return path;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void DeleteStoreFile(const std::string& path)
{
    std::string name = path;
    mmioOpen(name.data(), nullptr, MMIO_DELETE);
}

} // namespace playback::tempstore

int TempStoreStartup()
{
    EnterCriticalSection(&Section());
    Store& store = State();
    if (store.references > 0) {
        ++store.references;
        LeaveCriticalSection(&Section());
        return 1;
    }
    if (!mmioInstallIOProc(StoreCode, TempStoreIOProc, MMIO_INSTALLPROC | MMIO_GLOBALPROC)) {
        LeaveCriticalSection(&Section());
        return 0;
    }
    // Cleared so that an ERROR_ALREADY_EXISTS read below comes from CreateSemaphore and not from
    // an earlier call.
    SetLastError(0);
    HANDLE semaphore = CreateSemaphore(nullptr, 1, 100000, g_semaphoreName.c_str());
    if (!semaphore) {
        mmioInstallIOProc(StoreCode, nullptr, MMIO_REMOVEPROC);
        LeaveCriticalSection(&Section());
        return 0;
    }
    store.instance = 0;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // The semaphore counts the running stores: its creator starts it at 1 and is instance 0; a
        // second one raises it to 2 and gets the former count, 1, as its number.
        LONG previous = 0;
        ReleaseSemaphore(semaphore, 1, &previous);
        store.instance = DWORD(previous);
    }
    store.semaphore = semaphore;
    store.references = 1;
    CollectDirectories();
    // A set flag means that a stop was completed; it is cleared for this run. When it is 0, only
    // instance 0 deletes leftovers, because for a later instance the files may belong to a store
    // still running.
    if (TempStoreReadFlag())
        TempStoreWriteFlag(0);
    else if (store.instance == 0)
        DeleteLeftovers();
    ValidateDirectories();
    if (store.directories.empty())
        StopLocked();
    int running = store.references > 0;
    LeaveCriticalSection(&Section());
    return running;
}

void TempStoreShutdown()
{
    EnterCriticalSection(&Section());
    StopLocked();
    LeaveCriticalSection(&Section());
}

int TempStoreReadFlag()
{
    char file[MAX_PATH];
    // Without a configuration the flag reads 0, so instance 0 looks for leftovers each time the
    // store starts.
    return ConfigFile(file) ? int(GetPrivateProfileInt(SectionName, FlagKey, 0, file)) : 0;
}

void TempStoreWriteFlag(int value)
{
    char file[MAX_PATH];
    if (ConfigFile(file))
        WritePrivateProfileString(SectionName, FlagKey, std::to_string(value).c_str(), file);
}

int TempStoreReadDirEntry(int index, LPSTR buffer, int size)
{
    if (size <= 0)
        return 0;
    buffer[0] = 0;
    char file[MAX_PATH];
    if (!ConfigFile(file))
        return 0;
    return int(
        GetPrivateProfileString(SectionName, DirectoryKey(index).c_str(), "", buffer, DWORD(size), file));
}

void TempStoreWriteDirEntry(int index, LPCSTR value)
{
    char file[MAX_PATH];
    if (ConfigFile(file))
        WritePrivateProfileString(SectionName, DirectoryKey(index).c_str(), value, file);
}

namespace playback {

void SetTempStoreSemaphoreName(const char* name)
{
    // Takes effect when the store next starts from no references; a running store keeps the
    // semaphore it opened.
    g_semaphoreName = name;
}

} // namespace playback
