/*
 * Lists directory entries that match a wildcard pattern. FindFirstFileA splits the pattern into a
 * directory and a name part, reads the whole directory at once, filters the names through Tokenize
 * and Matcher, sorts the hits and stores them in a FindObject behind the returned handle.
 * FindNextFileA then hands out the stored entries one by one, so changes made to the directory
 * after the first call do not show. FindClose ends the search.
 */
#include "platform/kernel/FindFiles.h"
#include "platform/kernel/AnsiText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/Strings.h"
#include "platform/kernel/FindFilesInternal.h"
#include "platform/kernel/HostFiles.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"

namespace {

// How a pattern character matches depends on its neighbour: a star before a dot stops at the
// name's last dot, and a dot at the end or before a wildcard may also match the end of the name.
enum class Token { Star, StarToLastDot, AnyOne, DotOrEnd, Literal };

struct PatternItem {
    Token token;
    char literal;
};

std::vector<PatternItem> Tokenize(const std::string& pattern)
{
    // This pattern matches names without a dot as well.
    if (pattern == "*.*")
        return { { Token::Star, 0 } };
    std::vector<PatternItem> items;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
        switch (pattern[i]) {
        case '*':
            items.push_back({ next == '.' ? Token::StarToLastDot : Token::Star, 0 });
            break;
        case '?':
            items.push_back({ Token::AnyOne, 0 });
            break;
        case '.':
            // In READ.* the dot is DotOrEnd, so the name READ matches: the dot takes the end and
            // the star takes nothing.
            items.push_back(
                { next == 0 || next == '*' || next == '?' ? Token::DotOrEnd : Token::Literal, '.' });
            break;
        default:
            items.push_back({ Token::Literal, pattern[i] });
        }
    }
    return items;
}

bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Matches pattern items from p against the name from n, remembering failed positions.
class Matcher {
public:
    Matcher(const std::vector<PatternItem>& items, const std::string& name)
        : m_items(items)
        , m_name(name)
        , m_lastDot(name.find_last_of('.'))
        , m_failed((items.size() + 1) * (name.size() + 1), false)
    {
    }

    bool Match(size_t p, size_t n)
    {
        if (p == m_items.size())
            return n == m_name.size();
        // One slot for each pair of pattern and name position, ends included. Without the record,
        // patterns with several stars would retry the same pairs over and over.
        size_t key = p * (m_name.size() + 1) + n;
        if (m_failed[key])
            return false;
        bool matched = Step(p, n);
        if (!matched)
            m_failed[key] = true;
        return matched;
    }

private:
    bool Step(size_t p, size_t n)
    {
        const PatternItem& item = m_items[p];
        bool atEnd = n == m_name.size();
        switch (item.token) {
        case Token::Star:
            for (size_t k = n; k <= m_name.size(); ++k)
                if (Match(p + 1, k))
                    return true;
            return false;
        case Token::StarToLastDot:
            // For *.C and A.B.C the star tries stops 0 to 3: the dot at 1 fails on the B, the dot
            // at 3 matches. In a name with no dot, m_lastDot is npos and the star may run to the
            // end.
            for (size_t k = n;; ++k) {
                if (Match(p + 1, k))
                    return true;
                if (k == m_name.size() || k == m_lastDot)
                    return false;
            }
        case Token::AnyOne:
            if (atEnd || m_name[n] == '.') {
                while (p < m_items.size() && m_items[p].token == Token::AnyOne)
                    ++p;
                return Match(p, n);
            }
            return Match(p + 1, n + 1);
        case Token::DotOrEnd:
            if (atEnd)
                return Match(p + 1, n);
            return m_name[n] == '.' && Match(p + 1, n + 1);
        case Token::Literal:
            return !atEnd && SameLetter(m_name[n], item.literal) && Match(p + 1, n + 1);
        }
        return false;
    }

    // References, so the items and the name must outlive the matcher.
    const std::vector<PatternItem>& m_items;
    const std::string& m_name;
    size_t m_lastDot;
    std::vector<bool> m_failed;
};

class FindObject final : public platform::KernelObject {
public:
    explicit FindObject(std::vector<WIN32_FIND_DATAA> entries)
        : m_entries(std::move(entries))
    {
    }

    // The next entry, or false at the end.
    bool Next(WIN32_FIND_DATAA& data)
    {
        // Lets threads share a search handle; each entry goes out once.
        std::lock_guard lock(m_mutex);
        if (m_next >= m_entries.size())
            return false;
        data = m_entries[m_next++];
        return true;
    }

private:
    std::mutex m_mutex;
    std::vector<WIN32_FIND_DATAA> m_entries;
    size_t m_next = 0;
};

bool FillEntry(const std::string& directory, const char* name, WIN32_FIND_DATAA& data)
{
    if (std::strlen(name) >= MAX_PATH)
        return false;
    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    path += name;
    struct stat status;
    // A link whose target is missing falls back to the data of the link itself, so it is still
    // listed.
    if (::stat(path.c_str(), &status) != 0 && ::lstat(path.c_str(), &status) != 0)
        return false;
    data = {};
    data.dwFileAttributes = platform::AttributesOf(status, path);
    data.ftLastWriteTime = platform::FileTimeFromTimespec(status.st_mtim);
    // The last write time doubles as the creation time, which POSIX stat does not report.
    data.ftCreationTime = data.ftLastWriteTime;
    data.ftLastAccessTime = platform::FileTimeFromTimespec(status.st_atim);
    if (!S_ISDIR(status.st_mode)) {
        data.nFileSizeHigh = DWORD(uint64_t(status.st_size) >> 32);
        data.nFileSizeLow = DWORD(uint64_t(status.st_size) & 0xFFFFFFFF);
    }
    std::strcpy(data.cFileName, name);
    return true;
}

HANDLE FailSearch(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

} // namespace

namespace platform {

bool MatchesFilePattern(const std::string& pattern, const std::string& name)
{
    auto items = Tokenize(pattern);
    return Matcher(items, name).Match(0, 0);
}

} // namespace platform

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !*pattern || !data)
        return FailSearch(ERROR_INVALID_PARAMETER);
    std::string text = pattern;
    size_t cut = text.find_last_of("\\/");
    if (cut == std::string::npos && text.size() >= 2 && text[1] == ':')
        cut = 1; // "C:*.TXT": the current directory of that drive
    std::string directory = cut == std::string::npos ? "." : text.substr(0, cut + 1);
    std::string namePattern = cut == std::string::npos ? text : text.substr(cut + 1);
    if (namePattern.empty())
        return FailSearch(ERROR_FILE_NOT_FOUND);
    if (directory.find_first_of("*?") != std::string::npos)
        return FailSearch(ERROR_INVALID_NAME);
    auto host = platform::HostFileName(directory.c_str());
    if (!host)
        return INVALID_HANDLE_VALUE;
    // A full path of three characters, such as C:\, is a drive root, which lists no . or ..
    // entries.
    bool driveRoot = directory[0] == '/' ? *host == "/" : platform::FullWindowsPath(directory).size() == 3;

    DIR* listing = ::opendir(host->c_str());
    if (!listing)
        return FailSearch(ERROR_PATH_NOT_FOUND);
    std::vector<WIN32_FIND_DATAA> entries;
    while (dirent* entry = ::readdir(listing)) {
        bool dots = !std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..");
        // Names are matched and answered in the code page; a name it cannot hold is skipped.
        const std::string name = platform::AnsiFromHostText(entry->d_name);
        if ((dots && driveRoot) || name.find('?') != std::string::npos
            || name.size() >= sizeof(WIN32_FIND_DATAA::cFileName)
            || !platform::MatchesFilePattern(namePattern, name))
            continue;
        WIN32_FIND_DATAA found;
        if (FillEntry(*host, entry->d_name, found)) {
            // The lookup needed the host name; the caller gets the code page form.
            std::strcpy(found.cFileName, name.c_str());
            entries.push_back(found);
        }
    }
    ::closedir(listing);
    if (entries.empty())
        return FailSearch(ERROR_FILE_NOT_FOUND);
    // readdir gives no fixed order; sorting without regard to case makes the results predictable.
    std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
        return _stricmp(a.cFileName, b.cFileName) < 0;
    });

    auto search = std::make_shared<FindObject>(std::move(entries));
    // The list is not empty here, so this fills data with the first entry and FindNextFileA goes
    // on with the second.
    search->Next(*data);
    SetLastError(NO_ERROR);
    return platform::InsertKernelObject(std::move(search));
}

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data)
{
    auto object = platform::KernelObjectAs<FindObject>(search);
    if (!object || !data) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->Next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    // The type check refuses handles of other kinds, such as an open file, which CloseHandle alone
    // would close.
    if (!platform::KernelObjectAs<FindObject>(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(search);
}
