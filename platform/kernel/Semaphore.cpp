/*
 * Counting semaphores kept as kernel objects, with waiting done by the Linux futex call.
 * SemaphoreCounter holds the counting logic over a single 32-bit word, which lies inside the
 * object for an unnamed semaphore and in a memory-mapped file for a named one. CreateSemaphore
 * chooses between the two by the name, and ReleaseSemaphore reaches either through their common
 * base class. For named ones, a lock on the guard byte orders opening and closing, while locks on
 * the alive byte show whether the object is still in use; the last handle to close removes the
 * file.
 */
#include "platform/kernel/Semaphore.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/futex.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/UserDirectories.h"

namespace {

using Clock = std::chrono::steady_clock;

// Byte offsets of the locks in a semaphore's file. The guard serialises opening and the last
// close; each handle holds a shared lock on the alive byte for as long as it is open.
constexpr off_t GuardByte = 0x1000;
// Both lock bytes lie just past the 4096 mapped bytes. A record lock may cover bytes beyond the
// end of a file, so the file need not grow for them.
constexpr off_t AliveByte = 0x1001;
constexpr char Magic[8] = { 'T', 'V', 'K', 'S', 'E', 'M', '0', '1' };

// Every process that opens the name maps this layout, so a change to its fields must reach all
// programs sharing the runtime directory together. The count is also the futex word and must stay
// a 4-byte aligned 32-bit integer.
struct SharedCounts {
    char magic[8];
    int32_t count;
    int32_t maximum;
};

// For a wait, value is what the word must still hold for the caller to sleep, and the timeout is
// relative; for a wake, value is the greatest number of waiters to wake. The callers ignore the
// result, since a waiter looks at the count again after any return.
long Futex(int32_t* word, int operation, int32_t value, const timespec* timeout)
{
    return ::syscall(SYS_futex, word, operation, value, timeout, nullptr, 0);
}

// The count and its waiting, over a word that may be shared between processes.
class SemaphoreCounter {
public:
    // The counter does not own the word, which must outlive it. A private futex only reaches
    // threads of the same process, so a word in a shared mapping needs shared set to true.
    SemaphoreCounter(int32_t* count, int32_t maximum, bool shared)
        : m_count(count)
        , m_maximum(maximum)
        , m_shared(shared)
    {
    }

    DWORD Wait(DWORD milliseconds)
    {
        std::atomic_ref<int32_t> count(*m_count);
        // Fixed once before the loop, so that wakes which win nothing do not lengthen the wait. It
        // is not used when the wait is INFINITE.
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            int32_t current = count.load();
            // A failed exchange reloads current, so the loop tries again with the fresh value
            // until it takes one or sees 0.
            while (current > 0)
                if (count.compare_exchange_weak(current, current - 1))
                    return WAIT_OBJECT_0;
            timespec timeout {};
            timespec* limit = nullptr;
            if (milliseconds != INFINITE) {
                auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
                // With a timeout of 0 the count is still tried once above, then the call answers
                // here without sleeping.
                if (left.count() <= 0)
                    return WAIT_TIMEOUT;
                // With 1.5 seconds left this gives tv_sec 1 and tv_nsec 500000000.
                timeout.tv_sec = time_t(left.count() / 1000000000);
                timeout.tv_nsec = long(left.count() % 1000000000);
                limit = &timeout;
            }
            // Sleeps only while the count is still 0; any release wakes every waiter to try again.
            Futex(m_count, m_shared ? FUTEX_WAIT : FUTEX_WAIT_PRIVATE, 0, limit);
        }
    }

    DWORD Release(LONG releaseCount, LONG& previous)
    {
        if (releaseCount <= 0)
            return ERROR_INVALID_PARAMETER;
        std::atomic_ref<int32_t> count(*m_count);
        int32_t current = count.load();
        do {
            // Subtracting from the maximum avoids the overflow that current + releaseCount could
            // cause. With maximum 5 and current 4, a release of 2 fails since 2 > 1, and neither
            // the count nor previous changes.
            if (releaseCount > m_maximum - current)
                return ERROR_TOO_MANY_POSTS;
        } while (!count.compare_exchange_weak(current, current + releaseCount));
        previous = current;
        // The count is raised before the wake, so a thread about to sleep finds the word no longer
        // 0 and returns at once. Woken threads that find the count used up go back to sleep.
        Futex(m_count, m_shared ? FUTEX_WAKE : FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
        return ERROR_SUCCESS;
    }

private:
    int32_t* m_count;
    int32_t m_maximum;
    bool m_shared;
};

// The common type by which ReleaseSemaphore finds both kinds behind a handle.
class Semaphore : public platform::KernelObject {
public:
    virtual DWORD Release(LONG releaseCount, LONG& previous) = 0;
};

class LocalSemaphore final : public Semaphore {
public:
    // The counter points at this object's own m_count, so the object must never be copied or
    // moved.
    LocalSemaphore(LONG initial, LONG maximum)
        : m_count(initial)
        , m_counter(&m_count, maximum, false)
    {
    }
    DWORD Wait(DWORD milliseconds) override { return m_counter.Wait(milliseconds); }
    DWORD Release(LONG releaseCount, LONG& previous) override
    {
        return m_counter.Release(releaseCount, previous);
    }

private:
    int32_t m_count;
    SemaphoreCounter m_counter;
};

// These locks belong to the open file description, not to the process, so two handles within one
// process count as separate holders. With wait false, a conflicting lock makes this answer false
// at once.
bool SetLock(int fd, off_t offset, short type, bool wait)
{
    struct flock lock { };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Whether another open handle (in any process) holds the alive lock.
bool OthersAlive(int fd)
{
    // Asks whether a write lock could be placed, which any other holder's shared lock prevents.
    // The caller's own lock does not conflict with the probe. A failed query counts as nobody
    // alive.
    struct flock probe { };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = AliveByte;
    probe.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Compares device and inode, so it answers false when the path is gone or now leads to a newer
// file.
bool SameFile(int fd, const std::string& path)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// File names keep letters, digits, '.', '-' and '_'; other bytes become %XX. Long names are
// shortened with a hash of the whole name.
std::string FileNameFor(const std::string& name)
{
    // For example "a/b" becomes "semaphore-a%2Fb": with slashes encoded, the name stays a single
    // file in the directory. Letter case is kept, so names that differ only in case get different
    // file names.
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    // The longest result is 10 + 180 + 1 + 16 = 207 characters, within the usual limit of 255 for
    // a file name. The hash keeps long names apart when their first 180 encoded characters agree.
    if (encoded.size() > 200) {
        uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : name)
            hash = (hash ^ c) * 1099511628211ull;
        char digits[17];
        for (int i = 15; i >= 0; --i, hash >>= 4)
            digits[i] = hex[hash & 15];
        digits[16] = 0;
        encoded = encoded.substr(0, 180) + "~" + digits;
    }
    return "semaphore-" + encoded;
}

class NamedSemaphore final : public Semaphore {
public:
    // Opens or creates the object; existed tells which. Null with the error set on failure.
    static std::shared_ptr<NamedSemaphore> Open(
        const std::string& name, LONG initial, LONG maximum, bool& existed, DWORD& error)
    {
        std::string directory = platform::RuntimeDirectory();
        if (directory.empty()) {
            error = ERROR_ACCESS_DENIED;
            return nullptr;
        }
        std::string path = directory + "/" + FileNameFor(name);
        for (;;) {
            // O_CLOEXEC matters for the lifetime: a descriptor inherited by a started program
            // would share the alive lock and keep the object in existence after its handles
            // closed.
            int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 || !SetLock(fd, GuardByte, F_WRLCK, true)) {
                error = ERROR_ACCESS_DENIED;
                if (fd >= 0)
                    ::close(fd);
                return nullptr;
            }
            // The last handle of an earlier object may have removed the file meanwhile.
            if (!SameFile(fd, path)) {
                ::close(fd);
                // The guard was won on a file that is no longer the one at the path. Joining it
                // would give a semaphore no later opener could find, so the open starts again.
                continue;
            }
            // From here the object owns the descriptor, so the failure returns below leave the
            // unlocking and closing to its destructor.
            auto semaphore = std::shared_ptr<NamedSemaphore>(new NamedSemaphore(fd, path));
            if (!semaphore->Map()) {
                error = ERROR_NOT_ENOUGH_MEMORY;
                return nullptr;
            }
            SharedCounts* shared = semaphore->m_shared;
            existed = OthersAlive(fd);
            if (existed && std::memcmp(shared->magic, Magic, sizeof Magic) != 0) {
                error = ERROR_INVALID_HANDLE;
                return nullptr;
            }
            if (!existed) {
                // Nobody holds the object: whatever the file holds was left by processes now gone.
                std::memcpy(shared->magic, Magic, sizeof Magic);
                // Written while the guard is held, so no other opener can see half-set counts.
                shared->count = initial;
                shared->maximum = maximum;
            }
            // The maximum is read from the file, so a handle joining an existing object follows
            // the creator's limit and not its own argument.
            semaphore->m_counter = std::make_unique<SemaphoreCounter>(&shared->count, shared->maximum, true);
            // The alive lock must be in place before the guard is released. In the other order,
            // another handle closing in between could find nobody alive and remove the file.
            SetLock(fd, AliveByte, F_RDLCK, false);
            SetLock(fd, GuardByte, F_UNLCK, false);
            return semaphore;
        }
    }

    ~NamedSemaphore() override
    {
        // The guard comes first, so that no opener can join between the check for other holders
        // and the removal of the file.
        SetLock(m_fd, GuardByte, F_WRLCK, true);
        SetLock(m_fd, AliveByte, F_UNLCK, false);
        // The file is left alone if the path already leads to another one, which may belong to a
        // newer object.
        if (!OthersAlive(m_fd) && SameFile(m_fd, m_path))
            ::unlink(m_path.c_str());
        if (m_shared)
            ::munmap(m_shared, MappedSize);
        ::close(m_fd); // drops the guard
    }

    DWORD Wait(DWORD milliseconds) override { return m_counter->Wait(milliseconds); }
    DWORD Release(LONG releaseCount, LONG& previous) override
    {
        return m_counter->Release(releaseCount, previous);
    }

private:
    static constexpr size_t MappedSize = 4096;

    NamedSemaphore(int fd, std::string path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }

    bool Map()
    {
        // A new file is empty, and touching mapped pages beyond its end would raise SIGBUS.
        // Growing fills it with zeros; a file already of this size keeps its counts.
        if (::ftruncate(m_fd, MappedSize) != 0)
            return false;
        void* memory = ::mmap(nullptr, MappedSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (memory == MAP_FAILED)
            return false;
        m_shared = static_cast<SharedCounts*>(memory);
        return true;
    }

    int m_fd;
    std::string m_path;
    // Stays null when Map fails, which tells the destructor that there is nothing to unmap.
    SharedCounts* m_shared = nullptr;
    // Set by Open as its last step before the locks are settled, so Wait and Release may only be
    // called on an object that Open has returned.
    std::unique_ptr<SemaphoreCounter> m_counter;
};

} // namespace

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty name counts as no name and gives a semaphore private to the process.
    if (!name || !*name) {
        HANDLE handle
            = platform::InsertKernelObject(std::make_shared<LocalSemaphore>(initialCount, maximumCount));
        SetLastError(ERROR_SUCCESS);
        return handle;
    }
    bool existed = false;
    DWORD error = ERROR_SUCCESS;
    auto semaphore = NamedSemaphore::Open(name, initialCount, maximumCount, existed, error);
    if (!semaphore) {
        SetLastError(error);
        return nullptr;
    }
    HANDLE handle = platform::InsertKernelObject(std::move(semaphore));
    // Set after the handle is inserted, so that the insert cannot overwrite it. A joined object is
    // still a success: the handle is valid and only the error code tells the difference.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LPLONG previousCount)
{
    auto semaphore = platform::KernelObjectAs<Semaphore>(handle);
    if (!semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    LONG previous = 0;
    if (DWORD error = semaphore->Release(releaseCount, previous); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    // The caller may pass null, and the value is written only when the release succeeded.
    if (previousCount)
        *previousCount = previous;
    return TRUE;
}
