/*
 * Keeps the table of files this process holds open for reading or writing, and answers whether a
 * new open, a delete or a rename clashes with one of them. A FileObject enters the table in its
 * constructor and leaves it in its destructor. The conflict checks and the constructor take no
 * lock themselves, so their caller holds SharingMutex; the destructor locks it on its own.
 */
#include "platform/kernel/FileObject.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

#include "platform/kernel/Files.h"

namespace platform {

namespace {

    constexpr DWORD DataAccess = GENERIC_READ | GENERIC_WRITE;

    // Lives as long as the process: files held by other static objects close after static
    // destruction has begun.
    std::vector<const FileObject*>& OpenFiles()
    {
        static auto* files = new std::vector<const FileObject*>;
        return *files;
    }

} // namespace

std::mutex& SharingMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool SharingConflicts(const FileIdentity& file, DWORD access, DWORD shareMode)
{
    if (!(access & DataAccess))
        return false;
    for (const FileObject* open : OpenFiles()) {
        if (!(open->Identity() == file))
            continue;
        // Both directions count: a file held open with GENERIC_READ and FILE_SHARE_READ refuses a
        // new GENERIC_WRITE open, whatever that open shares.
        bool refused = ((access & GENERIC_READ) && !(open->ShareMode() & FILE_SHARE_READ))
            || ((access & GENERIC_WRITE) && !(open->ShareMode() & FILE_SHARE_WRITE))
            || ((open->Access() & GENERIC_READ) && !(shareMode & FILE_SHARE_READ))
            || ((open->Access() & GENERIC_WRITE) && !(shareMode & FILE_SHARE_WRITE));
        if (refused)
            return true;
    }
    return false;
}

bool DeleteConflicts(const FileIdentity& file)
{
    return std::any_of(OpenFiles().begin(), OpenFiles().end(), [&](const FileObject* open) {
        return open->Identity() == file && !(open->ShareMode() & FILE_SHARE_DELETE);
    });
}

FileObject::FileObject(int fd, const FileIdentity& identity, DWORD access, DWORD shareMode, char drive)
    : m_fd(fd)
    , m_identity(identity)
    , m_access(access)
    , m_shareMode(shareMode)
    , m_drive(drive)
{
    if (m_access & DataAccess)
        OpenFiles().push_back(this);
}

FileObject::~FileObject()
{
    {
        // The mutex is not recursive, so the last reference must not be dropped while the same
        // thread holds it.
        std::lock_guard lock(SharingMutex());
        auto& files = OpenFiles();
        files.erase(std::remove(files.begin(), files.end(), this), files.end());
    }
    ::close(m_fd);
}

bool FileObject::CanRead() const
{
    return (m_access & GENERIC_READ) != 0;
}
bool FileObject::CanWrite() const
{
    return (m_access & GENERIC_WRITE) != 0;
}

} // namespace platform
