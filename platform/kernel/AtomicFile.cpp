/*
 * Reads whole files, replaces them through a temporary file and a rename, and holds a lock file
 * for callers that read, change and write back. The replacement and the lock both resolve the path
 * first, so a symbolic link and its target lead to the same file and the same lock.
 * ReplaceFileAtomically takes no lock itself: a caller that edits a file must keep one
 * FileUpdateLock alive from before the read until after the replacement.
 */
#include "platform/kernel/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/kernel/UserDirectories.h"

namespace platform {

namespace {

    struct SplitPath {
        std::string directory;
        std::string name;
    };

    // Both parts can be joined again to name a file beside this one: "/etc/x" gives "/etc" and
    // "x", "/x" gives "/" and "x", and a bare "x" gives "." and "x".
    SplitPath Split(const std::string& path)
    {
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return { ".", path };
        return { slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1) };
    }

    // The file a write lands in: symbolic links followed, the directory resolved even when the file
    // does not exist yet.
    std::string ResolvedTarget(const std::string& path)
    {
        char buffer[PATH_MAX];
        if (::realpath(path.c_str(), buffer))
            return buffer;
        SplitPath parts = Split(path);
        if (::realpath(parts.directory.c_str(), buffer))
            return std::string(buffer) + (std::string(buffer) == "/" ? "" : "/") + parts.name;
        return path;
    }

    DWORD ErrorFromErrno(int error)
    {
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        default:
            return ERROR_CANTWRITE;
        }
    }

    bool WriteAll(int fd, const std::string& contents)
    {
        size_t done = 0;
        while (done < contents.size()) {
            ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // Processes must compute the same value for the same path, or they would lock different files;
    // two paths that collide merely share a lock.
    uint64_t Fnv1a(const std::string& text)
    {
        uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        return hash;
    }

} // namespace

FileReadResult ReadWholeFile(const std::string& hostPath, std::string& contents)
{
    contents.clear();
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileReadResult::Missing : FileReadResult::Failed;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            // Bytes read before the error are dropped, so a caller cannot take part of a file for
            // the whole.
            contents.clear();
            return FileReadResult::Failed;
        }
        if (n == 0)
            break;
        contents.append(buffer, size_t(n));
    }
    ::close(fd);
    return FileReadResult::Read;
}

DWORD ReplaceFileAtomically(const std::string& hostPath, const std::string& contents)
{
    static std::atomic<unsigned> counter { 0 };
    std::string target = ResolvedTarget(hostPath);
    SplitPath parts = Split(target);

    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    // A file without its owner's write permission is read-only, whoever runs the program.
    if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) || ::access(target.c_str(), W_OK) != 0))
        return ERROR_ACCESS_DENIED;

    // The temporary file sits in the target's directory because rename cannot cross file systems;
    // process id and counter keep processes and threads apart, as in ".win.ini.tmp-812-0".
    std::string temporary = parts.directory + "/." + parts.name + ".tmp-" + std::to_string(::getpid()) + "-"
        + std::to_string(counter++);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return ErrorFromErrno(errno);
    // The data is flushed before the rename; otherwise a crash could leave the target's name on a
    // file whose contents never reached the disk.
    bool ok
        = (!exists || ::fchmod(fd, st.st_mode & 07777) == 0) && WriteAll(fd, contents) && ::fsync(fd) == 0;
    int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return ErrorFromErrno(error);
    }
    // The rename itself must reach the disk for the new contents to survive a power cut.
    if (int dir = ::open(parts.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return ERROR_SUCCESS;
}

// flock belongs to the open file and each object opens its own, so a thread that makes a second
// lock for the same file while holding the first waits for itself forever. Without a runtime
// directory or an openable lock file, m_fd stays -1 and no lock is held.
FileUpdateLock::FileUpdateLock(const std::string& hostPath)
{
    std::string runtime = RuntimeDirectory();
    if (runtime.empty())
        return;
    char name[32];
    std::snprintf(name, sizeof name, "/file-%016llx.lock",
        static_cast<unsigned long long>(Fnv1a(ResolvedTarget(hostPath))));
    m_path = runtime + name;
    for (;;) {
        m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) { }
        // The holder before us removes the lock file when it is done: lock the one that is there.
        struct stat locked, named;
        // During the wait the holder may have unlinked this file and another process made a new
        // one under the name. Matching inode and device show that the locked file is still the
        // named one; otherwise start again.
        if (::fstat(m_fd, &locked) == 0 && ::stat(m_path.c_str(), &named) == 0
            && locked.st_ino == named.st_ino && locked.st_dev == named.st_dev)
            return;
        ::close(m_fd);
    }
}

FileUpdateLock::~FileUpdateLock()
{
    // Unlink comes before close: closing first would release the lock, and the unlink could then
    // remove a file that the next holder has already locked.
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

} // namespace platform
