/*
 * Translates between Windows paths and host paths through a table that maps drive letters to host
 * directories. A Windows name is completed from the current directory, its dots are folded, its
 * drive is replaced by the mapped directory, and its components are then matched against the disk
 * without regard to case. The drive table and current directory are shared state behind one mutex:
 * the public functions see that it is taken, and the helpers that use the state expect it to be
 * held. Text is converted at the public functions, so the helpers work in host text.
 */
#include "platform/kernel/HostPath.h"

#include "platform/kernel/AnsiText.h"
#include "platform/kernel/TestHooks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

    // Both fields are guarded by Lock() and hold host text. An empty currentDirectory means it has
    // not been read yet.
    struct PathState {
        std::map<char, std::string> drives; // upper-case letter -> host directory without trailing '/'
        std::string currentDirectory; // full Windows path
    };

    bool IsSeparator(char c)
    {
        return c == '\\' || c == '/';
    }

    // "c=/srv/data/;D=/" gives C as "/srv/data" and D as "/". Entries of another form, such as
    // "C=" with no directory, are skipped, and a later entry for the same letter replaces the
    // earlier one.
    std::map<char, std::string> ParseDriveTable(const std::string& table)
    {
        std::map<char, std::string> drives;
        size_t start = 0;
        while (start <= table.size()) {
            size_t end = table.find(';', start);
            if (end == std::string::npos)
                end = table.size();
            std::string entry = table.substr(start, end - start);
            if (entry.size() >= 3 && std::isalpha(static_cast<unsigned char>(entry[0])) && entry[1] == '=') {
                std::string dir = entry.substr(2);
                // Stops at one character so that "/" itself survives.
                while (dir.size() > 1 && dir.back() == '/')
                    dir.pop_back();
                drives[char(std::toupper(static_cast<unsigned char>(entry[0])))] = dir;
            }
            start = end + 1;
        }
        return drives;
    }

    std::map<char, std::string> DefaultDrives()
    {
        return { { 'C', "/" }, { 'Z', "/" } };
    }

    // Callers hold Lock() while they use the answer. The environment is read once, at the first
    // call.
    PathState& State()
    {
        static PathState state = [] {
            PathState s;
            const char* table = std::getenv("PLATFORM_DRIVES");
            s.drives = table && *table ? ParseDriveTable(table) : DefaultDrives();
            // A table without one usable entry counts as no table.
            if (s.drives.empty())
                s.drives = DefaultDrives();
            return s; // the current directory is read from the host on first use
        }();
        return state;
    }

    // The mutex is not recursive, so a function that holds it must not call a public one that
    // takes it.
    std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Runs of separators and those at either end give no empty parts: "C:\a\\b\" from index 2
    // gives "a" and "b".
    std::vector<std::string> SplitComponents(const std::string& path, size_t from)
    {
        std::vector<std::string> parts;
        std::string current;
        for (size_t i = from; i < path.size(); ++i) {
            if (IsSeparator(path[i])) {
                if (!current.empty())
                    parts.push_back(current);
                current.clear();
            } else {
                current += path[i];
            }
        }
        if (!current.empty())
            parts.push_back(current);
        return parts;
    }

    void FoldDots(std::vector<std::string>& parts)
    {
        std::vector<std::string> folded;
        for (auto& part : parts) {
            if (part == ".")
                continue;
            if (part == "..") {
                // A ".." at the root is dropped, so "a\..\..\b" folds to "b" and cannot climb
                // above the drive.
                if (!folded.empty())
                    folded.pop_back();
                continue;
            }
            folded.push_back(part);
        }
        parts.swap(folded);
    }

    bool Exists(const std::string& hostPath)
    {
        struct stat st;
        // lstat does not follow links, so a link whose target is missing still counts as existing.
        return ::lstat(hostPath.c_str(), &st) == 0;
    }

    bool EqualNoCase(const std::string& a, const char* b)
    {
        size_t n = a.size();
        for (size_t i = 0; i < n; ++i) {
            // Checking b[i] first stops at the end of a shorter b, before anything past its
            // terminator is read.
            if (!b[i]
                || std::tolower(static_cast<unsigned char>(a[i]))
                    != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        }
        // Refuses a longer b: "ab" against "abc" finds 'c' here.
        return b[n] == 0;
    }

    // Joins host components under root, matching each one without regard to case where it is missing.
    std::string ResolveComponents(std::string root, const std::vector<std::string>& parts)
    {
        std::string path = root;
        // Cleared at the first component not found, as nothing below it can exist. With only
        // "/srv/data" on disk, "/srv/Data/New/x" becomes "/srv/data/New/x", so a file yet to be
        // created still gets a path.
        bool searching = true;
        for (const auto& part : parts) {
            std::string candidate = (path == "/" ? "/" : path + "/") + part;
            // The exact spelling wins, so the directory is read only when that is missing. Among
            // names that differ only in case, the first one readdir answers is taken.
            if (searching && !Exists(candidate)) {
                std::string match;
                if (DIR* dir = ::opendir(path.c_str())) {
                    while (dirent* entry = ::readdir(dir)) {
                        if (EqualNoCase(part, entry->d_name)) {
                            match = entry->d_name;
                            break;
                        }
                    }
                    ::closedir(dir);
                }
                if (!match.empty())
                    candidate = (path == "/" ? "/" : path + "/") + match;
                else
                    searching = false;
            }
            path = candidate;
        }
        return path;
    }

    // With no parts this gives the drive's root, "C:\", with its backslash.
    std::string ComposeWindows(char drive, const std::vector<std::string>& parts)
    {
        std::string out(1, drive);
        out += ":\\";
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i)
                out += '\\';
            out += parts[i];
        }
        return out;
    }

    // Picks the drive with the longest directory that holds the path. With C as "/" and D as
    // "/srv/data", "/srv/data/a" becomes "D:\a", not "C:\srv\data\a".
    std::string WindowsPathLocked(const std::string& hostPath)
    {
        auto& state = State();
        char bestDrive = 0;
        size_t bestLength = 0;
        for (const auto& [letter, dir] : state.drives) {
            // The character after the directory must be '/', so "/srv/database" does not match
            // "/srv/data".
            bool matches = dir == "/" || hostPath == dir
                || (hostPath.compare(0, dir.size(), dir) == 0 && hostPath.size() > dir.size()
                    && hostPath[dir.size()] == '/');
            size_t length = dir == "/" ? 1 : dir.size();
            // On equal lengths the earlier letter stays, as the map runs in letter order: C wins
            // over Z in the default table.
            if (matches && (bestDrive == 0 || length > bestLength)) {
                bestDrive = letter;
                bestLength = length;
            }
        }
        if (!bestDrive)
            return hostPath;
        std::string rest = state.drives[bestDrive] == "/" ? hostPath : hostPath.substr(bestLength);
        auto parts = SplitComponents(rest, 0);
        FoldDots(parts);
        return ComposeWindows(bestDrive, parts);
    }

    // The answer refers to the shared state, so it must be used or copied before the lock is
    // released.
    const std::string& CurrentLocked()
    {
        auto& state = State();
        if (state.currentDirectory.empty()) {
            char buffer[4096];
            state.currentDirectory = getcwd(buffer, sizeof buffer) ? WindowsPathLocked(buffer) : "C:\\";
        }
        return state.currentDirectory;
    }

    // From "C:\work\in", "..\x" gives "C:\work\x", "\x" gives "C:\x" and "D:x" gives "D:\x". The
    // drive is not looked up in the table here.
    std::string FullWindowsPathLocked(const std::string& path)
    {
        const std::string& current = CurrentLocked();
        char drive = current[0];
        std::vector<std::string> parts;
        if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
            drive = char(std::toupper(static_cast<unsigned char>(path[0])));
            if (path.size() >= 3 && IsSeparator(path[2])) {
                parts = SplitComponents(path, 2);
            } else {
                // "C:NAME" is relative to the current directory when that is on the same drive.
                if (drive == current[0])
                    parts = SplitComponents(current, 2);
                auto rest = SplitComponents(path, 2);
                parts.insert(parts.end(), rest.begin(), rest.end());
            }
        } else if (!path.empty() && IsSeparator(path[0])) {
            parts = SplitComponents(path, 0);
        } else {
            parts = SplitComponents(current, 2);
            auto rest = SplitComponents(path, 0);
            parts.insert(parts.end(), rest.begin(), rest.end());
        }
        FoldDots(parts);
        return ComposeWindows(drive, parts);
    }

} // namespace

std::string WindowsPath(const std::string& hostPath)
{
    std::lock_guard lock(Lock());
    return AnsiFromHostText(WindowsPathLocked(hostPath));
}

std::string FullWindowsPath(const std::string& windowsPath)
{
    std::lock_guard lock(Lock());
    return AnsiFromHostText(FullWindowsPathLocked(HostTextFromAnsi(windowsPath)));
}

std::optional<std::string> HostPathOfHostText(const std::string& windowsPath)
{
    if (windowsPath.empty())
        return std::nullopt;
    std::lock_guard lock(Lock());
    // A leading '/' marks a host path, which bypasses the drive table and the current directory; a
    // leading '\' still means the root of the current drive.
    if (windowsPath[0] == '/') {
        auto parts = SplitComponents(windowsPath, 0);
        FoldDots(parts);
        return ResolveComponents("/", parts);
    }
    std::string full = FullWindowsPathLocked(windowsPath);
    auto& drives = State().drives;
    auto it = drives.find(full[0]);
    if (it == drives.end())
        return std::nullopt;
    // Dots are already folded in the full path, so the parts cannot lead out of the drive's
    // directory by "..".
    auto parts = SplitComponents(full, 2);
    return ResolveComponents(it->second, parts);
}

std::optional<std::string> HostPath(const std::string& windowsPath)
{
    return HostPathOfHostText(HostTextFromAnsi(windowsPath));
}

std::string CurrentDirectory()
{
    std::lock_guard lock(Lock());
    return AnsiFromHostText(CurrentLocked());
}

bool SetCurrentDirectoryPath(const std::string& windowsPath)
{
    // HostPath takes the lock itself, so it must run before the lock below.
    auto host = HostPath(windowsPath);
    struct stat st;
    if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::lock_guard lock(Lock());
    // A host path has to be mapped back to a drive; a Windows name is stored as the caller spelled
    // it, not in the case found on disk.
    State().currentDirectory = windowsPath[0] == '/' ? WindowsPathLocked(*host)
                                                     : FullWindowsPathLocked(HostTextFromAnsi(windowsPath));
    // Keep the host's own current directory in step, so host-relative paths agree.
    return ::chdir(host->c_str()) == 0;
}

std::optional<std::string> DriveDirectory(char letter)
{
    std::lock_guard lock(Lock());
    auto& drives = State().drives;
    auto it = drives.find(char(std::toupper(static_cast<unsigned char>(letter))));
    if (it == drives.end())
        return std::nullopt;
    return it->second;
}

void SetDriveTable(const std::string& table)
{
    std::lock_guard lock(Lock());
    // The first call to State() reads the environment, so the table set here replaces that one and
    // is not overwritten later.
    auto& state = State();
    state.drives = table.empty() ? DefaultDrives() : ParseDriveTable(table);
    // Keeps at least one drive mapped even when the table given has no usable entry.
    if (state.drives.empty())
        state.drives = DefaultDrives();
}

} // namespace platform
