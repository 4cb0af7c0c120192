/*
 * Keeps one compound file open as an element tree and rewrites the host file as a whole when that
 * tree changes. Open and Create both pass the descriptor through TakeFile, which records the
 * file's identity and takes the share locks before any content is read or written. Changed only
 * sets m_dirty; Commit, Flush and Close decide from it and the mode whether WriteOut runs.
 * WriteOut then moves m_file, m_identity and m_reader over to the new file. Once m_closed is set,
 * Commit, Flush and Revert answer STG_E_REVERTED.
 */
#include "platform/storage/Docfile.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <vector>

#include "platform/storage/CompoundFileWriter.h"
#include "platform/storage/ShareLock.h"

namespace platform::cfb {

namespace {

    int OpenFlags(DWORD grfMode)
    {
        // STGM_WRITE alone also opens for reading, since loading the tree has to read the file.
        return ((grfMode & 3) == STGM_READ ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    }

    FILETIME FileTimeFromTimespec(const timespec& t)
    {
        // Ticks are 100 ns counted from 1601, 11644473600 seconds before the Unix epoch: Unix time
        // 0 s, 250 ns gives 116444736000000002.
        uint64_t ticks = (uint64_t(t.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(t.tv_nsec) / 100;
        return { DWORD(ticks), DWORD(ticks >> 32) };
    }

    std::string DirectoryOf(const std::string& path)
    {
        // "a.doc" gives ".", "/a.doc" gives "/" and "/x/a.doc" gives "/x".
        size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    // A rename survives a power loss only once its directory is synced too. Failure is ignored
    // because the new file is already in place.
    void SyncDirectory(const std::string& path)
    {
        int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

} // namespace

Docfile::Docfile(std::string hostPath, std::u16string name, DWORD grfMode)
    : m_path(std::move(hostPath))
    , m_name(std::move(name))
    , m_mode(grfMode)
{
}

Docfile::~Docfile()
{
    Close();
}

HRESULT Docfile::TakeFile(int fd)
{
    // The handle owns fd from here on, so the error returns below need not close it.
    m_file = std::make_shared<FileHandle>(fd);
    if (::fstat(fd, &m_identity) != 0)
        return STG_E_READFAULT;
    if (!S_ISREG(m_identity.st_mode))
        return STG_E_ACCESSDENIED;
    return AcquireShareLocks(fd, m_mode);
}

HRESULT Docfile::Open(
    const std::string& hostPath, std::u16string name, DWORD grfMode, std::shared_ptr<Docfile>& docfile)
{
    try {
        std::shared_ptr<Docfile> opened(new Docfile(hostPath, std::move(name), grfMode));
        int fd = ::open(hostPath.c_str(), OpenFlags(grfMode));
        if (fd < 0)
            return ResultFromErrno(errno);
        HRESULT hr = opened->TakeFile(fd);
        if (SUCCEEDED(hr))
            hr = CompoundFileReader::Open(opened->m_file, opened->m_reader);
        if (SUCCEEDED(hr))
            hr = LoadTree(opened->m_reader, opened->m_root);
        if (FAILED(hr)) {
            // Stops the destructor's Close from unlinking the host file under STGM_DELETEONRELEASE
            // after a failed open.
            opened->m_closed = true;
            return hr;
        }
        opened->m_majorVersion = opened->m_reader->MajorVersion();
        docfile = std::move(opened);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT Docfile::Create(
    const std::string& hostPath, std::u16string name, DWORD grfMode, std::shared_ptr<Docfile>& docfile)
{
    try {
        std::shared_ptr<Docfile> created(new Docfile(hostPath, std::move(name), grfMode));
        created->m_root = Element::NewStorage(u"Root Entry");
        created->m_root->ctime = FILETIME {};
        bool existed = false;
        // O_EXCL makes the host decide in one step whether the file is new, so a file made by
        // another process in between is not taken for ours.
        int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            if (!(grfMode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            existed = true;
            fd = ::open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
        }
        if (fd < 0)
            return ResultFromErrno(errno);
        HRESULT hr = created->TakeFile(fd);
        if (SUCCEEDED(hr)) {
            if (existed) {
                // The old file stays until the first write of the new one replaces it.
                created->m_dirty = true;
                // Direct mode replaces the old file at once. Transacted mode leaves m_dirty set,
                // so even a Commit without further changes writes the new file.
                if (!created->Transacted())
                    hr = created->WriteOut(STGC_DEFAULT);
            } else {
                // A file just created has no earlier content to protect, so it is written in place
                // and removed again on failure. The identity is read anew afterwards because
                // writing changed the size and time that IsCurrent compares.
                std::vector<WrittenStream> written;
                hr = WriteCompoundFile(fd, *created->m_root, created->m_majorVersion, written);
                if (SUCCEEDED(hr))
                    hr = CompoundFileReader::Open(created->m_file, created->m_reader);
                if (FAILED(hr))
                    ::unlink(hostPath.c_str());
                ::fstat(fd, &created->m_identity);
            }
        }
        if (FAILED(hr)) {
            created->m_closed = true;
            return hr;
        }
        docfile = std::move(created);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

void Docfile::FileTimes(FILETIME& mtime, FILETIME& ctime, FILETIME& atime) const
{
    mtime = FileTimeFromTimespec(m_identity.st_mtim);
    ctime = FileTimeFromTimespec(m_identity.st_ctim);
    atime = FileTimeFromTimespec(m_identity.st_atim);
}

// Looks the path up again instead of asking the open descriptor: a file renamed over ours shows as
// another inode, an edit in place as another size or modification time. A missing file is not
// current.
bool Docfile::IsCurrent() const
{
    struct stat now;
    if (::stat(m_path.c_str(), &now) != 0)
        return false;
    return now.st_dev == m_identity.st_dev && now.st_ino == m_identity.st_ino
        && now.st_size == m_identity.st_size && now.st_mtim.tv_sec == m_identity.st_mtim.tv_sec
        && now.st_mtim.tv_nsec == m_identity.st_mtim.tv_nsec;
}

HRESULT Docfile::WriteOut(DWORD grfCommitFlags)
{
    // The temporary file sits in the same directory because rename cannot cross file systems.
    // "/x/a.doc" gives "/x/.a.doc.XXXXXX"; without a slash, npos + 1 wraps to 0 and the whole path
    // is the name.
    std::string temp = DirectoryOf(m_path) + "/." + m_path.substr(m_path.rfind('/') + 1) + ".XXXXXX";
    // mkostemp writes the chosen name into its argument, so it needs a writable, terminated
    // buffer.
    std::vector<char> tempName(temp.begin(), temp.end());
    tempName.push_back('\0');
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return ResultFromErrno(errno);
    auto file = std::make_shared<FileHandle>(fd);
    bool sync = !(grfCommitFlags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE);
    std::vector<WrittenStream> written;
    HRESULT hr = S_OK;
    // mkostemp creates the file for its owner only; the permissions of the replaced file are
    // carried over.
    if (::fchmod(fd, m_identity.st_mode & 07777) != 0)
        hr = ResultFromErrno(errno);
    if (SUCCEEDED(hr))
        hr = WriteCompoundFile(fd, *m_root, m_majorVersion, written);
    // The data must reach the disk before the rename, or a crash could leave the path naming an
    // incomplete file.
    if (SUCCEEDED(hr) && sync && ::fsync(fd) != 0)
        hr = ResultFromErrno(errno);
    // Locks belong to the descriptor, so the new file needs its own, taken before the rename makes
    // it visible under the path.
    if (SUCCEEDED(hr))
        hr = AcquireShareLocks(fd, m_mode);
    if (SUCCEEDED(hr) && ::rename(tempName.data(), m_path.c_str()) != 0)
        hr = ResultFromErrno(errno);
    if (FAILED(hr)) {
        ::unlink(tempName.data());
        return hr;
    }
    if (sync)
        SyncDirectory(m_path);
    m_file = file;
    ::fstat(fd, &m_identity);
    m_dirty = false;
    // Read the streams from the new file from now on; the old one is let go.
    std::shared_ptr<CompoundFileReader> reader;
    if (SUCCEEDED(CompoundFileReader::Open(file, reader))) {
        // The writer noted each stream's entry index, so its element is pointed at the new file
        // without a search by name.
        for (const WrittenStream& stream : written)
            if (!stream.element->reverted)
                stream.element->data = StreamData(reader, reader->Entries()[stream.entryIndex]);
        m_reader = reader;
    }
    return S_OK;
}

HRESULT Docfile::Commit(DWORD grfCommitFlags)
{
    if (m_closed)
        return STG_E_REVERTED;
    // Tested before the access mode, so committing an unchanged read-only file succeeds.
    if (!m_dirty)
        return S_OK;
    if (!Writable())
        return STG_E_ACCESSDENIED;
    if ((grfCommitFlags & STGC_ONLYIFCURRENT) && !IsCurrent())
        return STG_E_NOTCURRENT;
    return WriteOut(grfCommitFlags);
}

HRESULT Docfile::Flush()
{
    if (m_closed)
        return STG_E_REVERTED;
    if (Transacted() || !m_dirty || !Writable())
        return S_OK;
    return WriteOut(STGC_DEFAULT);
}

HRESULT Docfile::Revert()
{
    if (m_closed)
        return STG_E_REVERTED;
    if (!Transacted())
        return S_OK;
    // The new tree is loaded before the old one is touched, so a failed load leaves the open
    // elements usable.
    std::shared_ptr<Element> root;
    if (m_reader) {
        HRESULT hr = LoadTree(m_reader, root);
        if (FAILED(hr))
            return hr;
    } else {
        root = Element::NewStorage(u"Root Entry");
    }
    RevertTree(m_root);
    m_root = root;
    // Without a reader the file on disk is still the one to be replaced, so the empty tree remains
    // to be written.
    m_dirty = !m_reader;
    return S_OK;
}

void Docfile::Close()
{
    if (m_closed)
        return;
    // Must come before m_closed is set, since Flush refuses a closed file.
    if (!Transacted())
        Flush();
    m_closed = true;
    if (m_root)
        RevertTree(m_root);
    m_reader.reset();
    m_file.reset();
    if (m_mode & STGM_DELETEONRELEASE)
        ::unlink(m_path.c_str());
}

} // namespace platform::cfb
