/*
 * Serves the registry calls from one text file, held in memory as a document. A call that reads or
 * changes a key turns its handle into a path of names through KeyOf, adds any subkey with Join,
 * and passes a lambda to the single RegistryStore. The store locks its mutex, reads the file again
 * if its stamp changed, and runs the lambda on the document; a change also holds the file lock and
 * writes the result back. Handles hold names and an access mask only, so the path is looked up
 * anew on each use, and a key deleted meanwhile shows up as ERROR_KEY_DELETED or
 * ERROR_FILE_NOT_FOUND.
 */
#include "platform/kernel/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/stat.h>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/RegistryDocument.h"
#include "platform/kernel/UserDirectories.h"

namespace {

using platform::RegistryDocument;
using platform::RegistryKey;
using KeyPath = std::vector<std::string>;

// Limits the messages only, not what is kept: 14 problems print ten lines and then one saying that
// 4 more exist.
constexpr size_t MaxReportedProblems = 10;

// Worked out anew on each access, so a changed environment variable takes effect at the next call,
// when Refresh sees a different path. A variable set to an empty string counts as unset.
std::string RegistryFilePath()
{
    if (const char* path = std::getenv("PLATFORM_REGISTRY"); path && *path)
        return path;
    return platform::UserConfigDirectory() + "/registry.txt";
}

// "a/b.txt" gives "a" and "b.txt" gives ".". For "/b.txt" the slash is at 0, so one character is
// kept to give "/" instead of an empty string.
std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
}

// Tells whether the file is still the one last read. A replacement by rename normally shows in the
// inode, an edit in place in the size or the time. The default value stands for a file that does
// not exist, and two such stamps compare equal.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A stat that fails for whatever reason gives the stamp of a missing file.
FileStamp StampOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    // Whole seconds would hide a second write within the same second, so the nanoseconds are added
    // in: 5 s and 7 ns become 5000000007.
    return { true, st.st_dev, st.st_ino, st.st_size,
        int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

// The process's view of the registry file, read again whenever the file changed.
class RegistryStore {
public:
    static RegistryStore& Instance()
    {
        // A local static is built on first use, and the language makes that happen once even when
        // several threads arrive together.
        static RegistryStore store;
        return store;
    }

    // The reader runs with the mutex held, so it must not call the store again: std::mutex is not
    // recursive. It must not keep pointers into the document either, since the next Refresh may
    // replace it. No file lock is taken, because writers put a whole new file in place by a
    // rename.
    template <class Reader> LSTATUS Read(Reader reader)
    {
        std::lock_guard lock(m_mutex);
        Refresh(RegistryFilePath());
        return reader(m_document);
    }

    // The changer sets its flag when it changed the document; the file is then rewritten.
    template <class Changer> LSTATUS Change(Changer changer)
    {
        std::lock_guard lock(m_mutex);
        std::string path = RegistryFilePath();
        // On the first change the directory may not exist yet, and the new file has to go into it.
        platform::CreateDirectories(DirectoryOf(path));
        platform::FileUpdateLock fileLock(path);
        // This has to come after the file lock. If the file were read before it, a write by
        // another process in between would be overwritten with older contents.
        Refresh(path);
        // Writing now would replace contents that could not be read with a document that lacks
        // them.
        if (m_unreadable)
            return ERROR_CANTREAD;
        bool changed = false;
        LSTATUS status = changer(m_document, changed);
        // The document is not read again on this way out, so a changer that fails or leaves its
        // flag false must have left the document as it was.
        if (status != ERROR_SUCCESS || !changed)
            return status;
        if (DWORD error = platform::ReplaceFileAtomically(path, m_document.Serialize());
            error != ERROR_SUCCESS) {
            m_path.clear(); // the file still holds the old contents: read it again
            return LSTATUS(error);
        }
        // Remembering the stamp of our own write saves parsing it again at the next call. The file
        // lock is still held here, so no other process that honours it can have replaced the file
        // since.
        m_stamp = StampOf(path);
        return ERROR_SUCCESS;
    }

    // Gives the time from the last stamp taken, so callers run Read or Change first; a missing
    // file gives zero. A file written one second after the start of 1970 gives 10000000 steps plus
    // the offset between the two epochs.
    FILETIME WriteTime()
    {
        std::lock_guard lock(m_mutex);
        // FILETIME counts 100 ns steps from 1601-01-01.
        uint64_t ticks = m_stamp.exists ? uint64_t(m_stamp.modifiedNs / 100) + 116444736000000000ull : 0;
        return { DWORD(ticks & 0xFFFFFFFF), DWORD(ticks >> 32) };
    }

private:
    // The caller holds m_mutex. Path and stamp must both match for the parsed document to be used
    // again.
    void Refresh(const std::string& path)
    {
        // Taken before the file is read. If the file changes in between, the older stamp no longer
        // matches and the next call reads again; a stamp taken afterwards would hide that change.
        FileStamp stamp = StampOf(path);
        if (path == m_path && stamp == m_stamp)
            return;
        std::string bytes;
        platform::FileReadResult result = platform::ReadWholeFile(path, bytes);
        m_unreadable = result == platform::FileReadResult::Failed;
        if (m_unreadable)
            std::fprintf(
                stderr, "registry %s: cannot be read; it is used as empty and not written\n", path.c_str());
        std::vector<std::string> problems;
        m_document = RegistryDocument::Parse(bytes, &problems);
        Report(path, problems);
        m_path = path;
        m_stamp = stamp;
    }

    static void Report(const std::string& path, const std::vector<std::string>& problems)
    {
        for (size_t i = 0; i < problems.size() && i < MaxReportedProblems; ++i)
            std::fprintf(stderr, "registry %s: %s\n", path.c_str(), problems[i].c_str());
        if (problems.size() > MaxReportedProblems)
            std::fprintf(stderr, "registry %s: %zu more lines cannot be read and are kept as they stand\n",
                path.c_str(), problems.size() - MaxReportedProblems);
    }

    // Guards all the fields below.
    std::mutex m_mutex;
    // Empty means nothing valid is loaded. RegistryFilePath does not return an empty string, so
    // clearing this forces the next Refresh to read.
    std::string m_path;
    FileStamp m_stamp;
    // Set by Refresh for the document now loaded; Change refuses to write while it is true.
    bool m_unreadable = false;
    RegistryDocument m_document;
};

// What an open handle stands for. It holds names and not a RegistryKey pointer, because Refresh
// replaces the whole document and would leave such a pointer dangling.
class RegistryKeyObject final : public platform::KernelObject {
public:
    RegistryKeyObject(KeyPath path, REGSAM access)
        : m_path(std::move(path))
        , m_access(access)
    {
    }
    KeyPath m_path;
    REGSAM m_access;
};

// A copy of what the handle held, so a call can go on with it even if another thread closes the
// handle meanwhile.
struct OpenedKey {
    KeyPath path;
    REGSAM access;
};

// The predefined keys are constants with no kernel object behind them, so they are matched first
// and get full access. Their names must match the root names in RegistryDocument.cpp, or Find
// would not reach them.
std::optional<OpenedKey> KeyOf(HKEY key)
{
    struct Root {
        HKEY key;
        const char* name;
    };
    static const Root roots[] = {
        { HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT" },
        { HKEY_CURRENT_USER, "HKEY_CURRENT_USER" },
        { HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE" },
        { HKEY_USERS, "HKEY_USERS" },
        { HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG" },
    };
    for (const auto& root : roots)
        if (root.key == key)
            return OpenedKey { { root.name }, KEY_ALL_ACCESS };
    if (auto object = platform::KernelObjectAs<RegistryKeyObject>(key))
        return OpenedKey { object->m_path, object->m_access };
    return std::nullopt;
}

// The open key, when `key` is one opened with `access`.
LSTATUS KeyWithAccess(HKEY key, REGSAM access, std::optional<OpenedKey>& opened)
{
    opened = KeyOf(key);
    if (!opened)
        return ERROR_INVALID_HANDLE;
    // One shared bit is enough, so callers pass a single right. A key opened with KEY_READ
    // (0x20019) passes for KEY_QUERY_VALUE (0x1) and is refused for KEY_SET_VALUE (0x2).
    return (opened->access & access) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Appends the names between backslashes and drops empty ones, so "A\\B\" adds just A and B;
// ParseHeader would refuse an empty name on reading the file. A null subKey gives the base path
// itself.
KeyPath Join(KeyPath path, LPCSTR subKey)
{
    if (!subKey)
        return path;
    std::string_view rest(subKey);
    while (!rest.empty()) {
        size_t slash = rest.find('\\');
        std::string_view name = rest.substr(0, slash);
        if (!name.empty())
            path.emplace_back(name);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return path;
}

// Names with control characters could not be written as one line of the registry file.
bool HasControlCharacters(LPCSTR name)
{
    // A null name passes. The cast matters where char is signed: bytes from 0x80 up, as in UTF-8
    // text, would be negative and count as below 0x20.
    for (const char* c = name; c && *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
            return true;
    return false;
}

// Makes a new object each time, so opening a key twice gives two handles, each to be closed on its
// own.
HKEY NewKeyHandle(const KeyPath& path, REGSAM access)
{
    return static_cast<HKEY>(platform::InsertKernelObject(std::make_shared<RegistryKeyObject>(path, access)));
}

RegistryStore& Store()
{
    return RegistryStore::Instance();
}

} // namespace

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto base = KeyOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    KeyPath path = Join(base->path, subKey);
    return Store().Read([&](RegistryDocument& document) -> LSTATUS {
        // The base is looked up separately to tell a handle whose key is gone from a subkey that
        // was not there.
        if (!document.Find(base->path))
            return ERROR_KEY_DELETED;
        if (!document.Find(path))
            return ERROR_FILE_NOT_FOUND;
        *result = NewKeyHandle(path, access);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
    HKEY* result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto base = KeyOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    if (HasControlCharacters(subKey))
        return ERROR_INVALID_PARAMETER;
    KeyPath path = Join(base->path, subKey);
    return Store().Change([&](RegistryDocument& document, bool& changed) -> LSTATUS {
        // Without this test Create would quietly bring back a deleted base key along with the new
        // subkey.
        if (!document.Find(base->path))
            return ERROR_KEY_DELETED;
        // Opening an existing key needs no KEY_CREATE_SUB_KEY and leaves the flag false, so the
        // file is not rewritten.
        bool exists = document.Find(path) != nullptr;
        if (!exists) {
            if (!(base->access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            document.Create(path);
            changed = true;
        }
        if (disposition)
            *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
        *result = NewKeyHandle(path, access);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    // Checking the object's type first keeps a handle to another kind of kernel object from being
    // closed here.
    if (!platform::KernelObjectAs<RegistryKeyObject>(key))
        return KeyOf(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; // a predefined key stays open
    CloseHandle(key);
    return ERROR_SUCCESS;
}

// The type is stored before the size is checked, so a caller whose buffer is too small still
// learns it.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::optional<OpenedKey> opened;
    if (LSTATUS status = KeyWithAccess(key, KEY_QUERY_VALUE, opened); status != ERROR_SUCCESS)
        return status;
    return Store().Read([&](RegistryDocument& document) -> LSTATUS {
        RegistryKey* found = document.Find(opened->path);
        if (!found)
            return ERROR_KEY_DELETED;
        platform::RegistryValue* value = found->FindValue(valueName ? valueName : "");
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        if (type)
            *type = value->type;
        // For 5 bytes of data and a buffer of 4, nothing is copied and *size becomes 5, so the
        // caller can try again.
        DWORD needed = DWORD(value->data.size());
        if (data) {
            if (*size < needed) {
                *size = needed;
                return ERROR_MORE_DATA;
            }
            std::memcpy(data, value->data.data(), needed);
        }
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    });
}

// Null data with size 0 is accepted and stores an empty value.
LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if ((!data && size) || HasControlCharacters(valueName))
        return ERROR_INVALID_PARAMETER;
    std::optional<OpenedKey> opened;
    if (LSTATUS status = KeyWithAccess(key, KEY_SET_VALUE, opened); status != ERROR_SUCCESS)
        return status;
    std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
    std::string name = valueName ? valueName : "";
    return Store().Change([&](RegistryDocument& document, bool& changed) -> LSTATUS {
        RegistryKey* found = document.Find(opened->path);
        if (!found)
            return ERROR_KEY_DELETED;
        if (platform::RegistryValue* value = found->FindValue(name)) {
            // Compared before the assignments below overwrite the old contents. Setting the same
            // type and bytes again leaves the file alone, and an existing value keeps the spelling
            // of its name.
            changed = value->type != type || value->data != bytes;
            value->type = type;
            value->data = bytes;
        } else {
            found->values.push_back({ name, type, bytes });
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName)
{
    std::optional<OpenedKey> opened;
    if (LSTATUS status = KeyWithAccess(key, KEY_SET_VALUE, opened); status != ERROR_SUCCESS)
        return status;
    return Store().Change([&](RegistryDocument& document, bool& changed) -> LSTATUS {
        RegistryKey* found = document.Find(opened->path);
        if (!found)
            return ERROR_KEY_DELETED;
        // The result also serves as the flag, so a missing value causes no rewrite.
        changed = found->RemoveValue(valueName ? valueName : "");
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS RegDeleteKey(HKEY key, LPCSTR subKey)
{
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    auto base = KeyOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    KeyPath path = Join(base->path, subKey);
    return Store().Change([&](RegistryDocument& document, bool& changed) -> LSTATUS {
        RegistryKey* found = document.Find(path);
        if (!found)
            return ERROR_FILE_NOT_FOUND;
        // A path of one name is a predefined key; it gets here when subKey holds nothing but
        // backslashes.
        if (path.size() < 2 || !found->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        // The tests above rule out the cases in which Delete refuses, so this is true here.
        changed = document.Delete(path);
        return ERROR_SUCCESS;
    });
}

// The index is a position in the present set of subkeys. After deleting the first of A, B and C,
// index 1 means C, so a caller that deletes while enumerating should stay at index 0 or go
// backwards.
LSTATUS RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
    LPDWORD classSize, LPFILETIME lastWriteTime)
{
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    std::optional<OpenedKey> opened;
    if (LSTATUS status = KeyWithAccess(key, KEY_ENUMERATE_SUB_KEYS, opened); status != ERROR_SUCCESS)
        return status;
    LSTATUS status = Store().Read([&](RegistryDocument& document) -> LSTATUS {
        RegistryKey* found = document.Find(opened->path);
        if (!found)
            return ERROR_KEY_DELETED;
        if (index >= found->subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        // The map is keyed by the folded name; the name stored in the key has the original
        // spelling. Reaching it walks from the first entry, so higher indexes cost more.
        const std::string& subkey = std::next(found->subkeys.begin(), index)->second->name;
        // The terminator needs room too: "abc" takes a buffer of 4, and *nameSize then receives 3.
        if (subkey.size() + 1 > *nameSize)
            return ERROR_MORE_DATA;
        std::memcpy(name, subkey.c_str(), subkey.size() + 1);
        *nameSize = DWORD(subkey.size());
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS)
        return status;
    if (keyClass && classSize && *classSize)
        keyClass[0] = 0;
    if (classSize)
        *classSize = 0;
    // WriteTime locks the mutex itself, so it is called after Read has returned; inside the lambda
    // it would deadlock.
    if (lastWriteTime)
        *lastWriteTime = Store().WriteTime();
    return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
    LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
    LPDWORD maxValueLength, LPDWORD securityDescriptorSize, LPFILETIME lastWriteTime)
{
    std::optional<OpenedKey> opened;
    if (LSTATUS status = KeyWithAccess(key, KEY_QUERY_VALUE, opened); status != ERROR_SUCCESS)
        return status;
    LSTATUS status = Store().Read([&](RegistryDocument& document) -> LSTATUS {
        RegistryKey* found = document.Find(opened->path);
        if (!found)
            return ERROR_KEY_DELETED;
        // These stay zero for a key without subkeys or values. The name lengths leave out the
        // terminator, so a caller adds one when sizing a buffer for RegEnumKeyEx.
        size_t longestSubkey = 0, longestName = 0, longestData = 0;
        for (const auto& [folded, subkey] : found->subkeys)
            longestSubkey = std::max(longestSubkey, subkey->name.size());
        for (const auto& value : found->values) {
            longestName = std::max(longestName, value.name.size());
            longestData = std::max(longestData, value.data.size());
        }
        if (subKeys)
            *subKeys = DWORD(found->subkeys.size());
        if (maxSubKeyLength)
            *maxSubKeyLength = DWORD(longestSubkey);
        if (values)
            *values = DWORD(found->values.size());
        if (maxValueNameLength)
            *maxValueNameLength = DWORD(longestName);
        if (maxValueLength)
            *maxValueLength = DWORD(longestData);
        return ERROR_SUCCESS;
    });
    // The remaining outputs are filled in only once the key has been found.
    if (status != ERROR_SUCCESS)
        return status;
    if (keyClass && classSize && *classSize)
        keyClass[0] = 0;
    if (classSize)
        *classSize = 0;
    if (maxClassLength)
        *maxClassLength = 0;
    if (securityDescriptorSize)
        *securityDescriptorSize = 0;
    if (lastWriteTime)
        *lastWriteTime = Store().WriteTime();
    return ERROR_SUCCESS;
}
