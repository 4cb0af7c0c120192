/*
 * Works out where the platform's own files live on the host and creates directories there. The
 * configuration and data paths come from an XDG variable or the home directory and are only
 * computed, so a caller that needs them on disk passes them to CreateDirectories. RuntimeDirectory
 * instead creates its directory itself and checks the result before handing it out.
 */
#include "platform/kernel/UserDirectories.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

    std::string HomeDirectory()
    {
        if (const char* home = std::getenv("HOME"); home && *home == '/')
            return home;
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            return entry->pw_dir;
        return "/tmp";
    }

    // An XDG base directory: the variable when it holds an absolute path, else home + fallback.
    std::string BaseDirectory(const char* variable, const char* fallback)
    {
        if (const char* value = std::getenv(variable); value && *value == '/')
            return value;
        return HomeDirectory() + fallback;
    }

    // Uses lstat, so a symbolic link fails even if it leads to a private directory. Any group or
    // other permission bit also fails: 0700 passes, 0750 does not.
    bool IsPrivateDirectoryOfUser(const std::string& path)
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
            && (st.st_mode & 077) == 0;
    }

} // namespace

std::string UserConfigDirectory()
{
    return BaseDirectory("XDG_CONFIG_HOME", "/.config") + "/tovik";
}

std::string UserDataDirectory()
{
    return BaseDirectory("XDG_DATA_HOME", "/.local/share") + "/tovik";
}

std::string WindowsDirectoryHostPath()
{
    return UserDataDirectory() + "/windows";
}

std::string RuntimeDirectory()
{
    std::string path;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        path = std::string(runtime) + "/tovik";
    else
        path = "/tmp/tovik-" + std::to_string(::getuid());
    // An existing directory is accepted at this point because the ownership and mode check below
    // decides for old and new ones alike.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Another user's directory in a shared place must never be trusted with our locks.
    return IsPrivateDirectoryOfUser(path) ? path : std::string();
}

// Recurses up to the nearest existing ancestor, then creates on the way back: with only /a
// present, /a/b/c makes /a/b first. The slash > 0 test ends the recursion below the root.
bool CreateDirectories(const std::string& hostPath)
{
    if (hostPath.empty())
        return false;
    struct stat st;
    if (::stat(hostPath.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = hostPath.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !CreateDirectories(hostPath.substr(0, slash)))
        return false;
    // EEXIST counts as success because another process may create the directory after the stat
    // above.
    return ::mkdir(hostPath.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace platform
