// The kernel object behind a file handle, and the table of open files that enforces share modes
// between the handles of this process.
#pragma once

#include <mutex>
#include <sys/types.h>

#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"

namespace platform {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Guards the open-file table; hold it from the sharing check until the new FileObject exists, so
// no other open slips in between.
std::mutex& SharingMutex();

// With SharingMutex held: whether an open with this access and share mode clashes with an open
// handle of the file. Opens without read or write access never clash.
bool SharingConflicts(const FileIdentity& file, DWORD access, DWORD shareMode);
// With SharingMutex held: whether an open handle forbids deleting or renaming the file.
bool DeleteConflicts(const FileIdentity& file);

class FileObject final : public KernelObject {
public:
    // Takes the descriptor; enters the open-file table (SharingMutex must be held). The drive is
    // the letter the file was opened on (0 for none).
    FileObject(int fd, const FileIdentity& identity, DWORD access, DWORD shareMode, char drive);
    ~FileObject() override;

    int Descriptor() const { return m_fd; }
    const FileIdentity& Identity() const { return m_identity; }
    DWORD Access() const { return m_access; }
    DWORD ShareMode() const { return m_shareMode; }
    char Drive() const { return m_drive; }
    bool CanRead() const;
    bool CanWrite() const;

private:
    int m_fd;
    FileIdentity m_identity;
    DWORD m_access;
    DWORD m_shareMode;
    char m_drive;
};

} // namespace platform
