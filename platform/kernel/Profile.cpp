/*
 * Turns the file name into a host path, loads the whole file into a ProfileDocument and works on
 * that; no document is kept between calls. Reads copy the found text into the caller's buffer or
 * convert it to a number. Writes check the names first, then load, edit and replace the file under
 * one lock. The WIN.INI functions pass a fixed name to the same code.
 */
#include "platform/kernel/Profile.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/ProfileDocument.h"
#include "platform/kernel/UserDirectories.h"

namespace {

using platform::ProfileDocument;

constexpr const char* WinIni = "WIN.INI";

bool HasDirectory(const std::string& name)
{
    return name.find_first_of("\\/:") != std::string::npos;
}

// Null stands for WIN.INI, but an empty name gives no path: reads then use an empty document and
// writes fail with ERROR_PATH_NOT_FOUND.
std::optional<std::string> ProfileHostPath(LPCSTR fileName)
{
    std::string name = fileName ? fileName : WinIni;
    if (name.empty())
        return std::nullopt;
    if (!HasDirectory(name))
        return platform::HostPath(platform::WindowsDirectoryHostPath() + "/" + name);
    return platform::HostPath(name);
}

// Each damaged file is reported once per content, not on every read.
void ReportProblems(
    const std::string& hostPath, const std::string& bytes, const std::vector<std::string>& problems)
{
    if (problems.empty())
        return;
    static std::mutex mutex;
    static std::set<std::pair<std::string, size_t>> reported;
    std::lock_guard lock(mutex);
    if (!reported.insert({ hostPath, std::hash<std::string> {}(bytes) }).second)
        return;
    for (const auto& problem : problems)
        std::fprintf(stderr, "profile file %s: %s\n", hostPath.c_str(), problem.c_str());
}

// The reading functions ignore result; the writing one must check it before it replaces the file.
ProfileDocument Load(const std::string& hostPath, platform::FileReadResult& result)
{
    std::string bytes;
    result = platform::ReadWholeFile(hostPath, bytes);
    std::vector<std::string> problems;
    ProfileDocument document = ProfileDocument::Parse(bytes, &problems);
    ReportProblems(hostPath, bytes, problems);
    return document;
}

// A lone quote is too short to be a pair and stays; of nested pairs only the outer one goes.
std::string StripQuotes(std::string value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string WithoutTrailingBlanks(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Needs a size of at least 1, since size - 1 would wrap at 0. "hello" into 4 bytes stores "hel"
// and a terminator and answers 3.
DWORD CopyString(const std::string& text, LPSTR buffer, DWORD size)
{
    size_t copied = std::min<size_t>(text.size(), size - 1);
    text.copy(buffer, copied);
    buffer[copied] = 0;
    return DWORD(copied);
}

// A double-terminated list of names, cut with two terminators when it does not fit.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    std::string list;
    for (const auto& name : names) {
        list += name;
        list += '\0';
    }
    // The names "ab" and "c" make 5 characters with their terminators: a size of 6 fits and
    // answers 5; a size of 5 keeps "ab" and its terminator, adds two more and answers 3.
    if (list.size() + 1 <= size) {
        list.copy(buffer, list.size());
        buffer[list.size()] = 0;
        // An empty list brings no name terminator, so the second of the pair is written here.
        if (list.empty() && size >= 2)
            buffer[1] = 0;
        return DWORD(list.size());
    }
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    list.copy(buffer, size - 2);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

bool HasLineBreak(const char* text)
{
    return text && std::string_view(text).find_first_of("\r\n") != std::string_view::npos;
}

// The section must not be null, since a string_view is built from it; key and value may be.
bool WritableNames(LPCSTR section, LPCSTR key, LPCSTR value)
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    if (std::string_view(section).find(']') != std::string_view::npos)
        return false;
    if (key) {
        // Such a key would be parsed as something else: "[a" as a header, ";a" as a comment, and
        // "a=b" with value "c" as key "a" with value "b=c".
        std::string_view name = platform::TrimBlanks(key);
        if (name.empty() || name.front() == '[' || name.front() == ';'
            || name.find('=') != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

DWORD GetPrivateProfileString(
    LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    auto path = ProfileHostPath(fileName);
    platform::FileReadResult result;
    ProfileDocument document = path ? Load(*path, result) : ProfileDocument();
    if (!section)
        return CopyList(document.SectionNames(), buffer, size);
    if (!key)
        return CopyList(document.KeyNames(section), buffer, size);
    // A key that is present with an empty value gives an empty string, not the default.
    auto value = document.Value(section, key);
    if (!value)
        return CopyString(WithoutTrailingBlanks(defaultValue ? defaultValue : ""), buffer, size);
    return CopyString(StripQuotes(*value), buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (!section || !key)
        return UINT(defaultValue);
    auto path = ProfileHostPath(fileName);
    platform::FileReadResult result;
    ProfileDocument document = path ? Load(*path, result) : ProfileDocument();
    auto value = document.Value(section, key);
    std::string text = value ? StripQuotes(*value) : std::string();
    if (text.empty())
        return UINT(defaultValue);
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps as the platform's 32-bit conversion does.
    UINT number = 0;
    // "-12ab" stops at 12 and answers 4294967284, the unsigned form of -12; "0x10" stops at the x
    // and gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10 + UINT(text[i] - '0');
    return negative ? 0u - number : number;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section) {
        // All three null only flushes the platform's cache; there is none.
        if (!key && !value)
            return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!WritableNames(section, key, value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto path = ProfileHostPath(fileName);
    if (!path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!HasDirectory(fileName ? fileName : WinIni))
        platform::CreateDirectories(platform::WindowsDirectoryHostPath());

    // Taken before the file is read and held until the function returns, so that among holders of
    // this lock no change falls between the read and the replacement.
    platform::FileUpdateLock lock(*path);
    platform::FileReadResult result;
    ProfileDocument document = Load(*path, result);
    // After a failed read the document need not show what the file holds, and writing it back
    // could wipe the other entries.
    if (result == platform::FileReadResult::Failed) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!document.IsText()) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    bool changed = !key ? document.DeleteSection(section)
        : value         ? document.SetValue(section, key, value)
                        : document.DeleteKey(section, key);
    // Deleting what is not there, or setting the same text again, succeeds without a rewrite.
    if (!changed)
        return TRUE;
    if (DWORD error = platform::ReplaceFileAtomically(*path, document.Serialize()); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size)
{
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, WinIni);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue, WinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value)
{
    return WritePrivateProfileString(section, key, value, WinIni);
}
