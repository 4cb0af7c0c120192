// One open compound file: the host file with its share locks, the parsed file it was read from
// and the element tree the open storages and streams work on.
//
// Every write of the file goes to a new file beside it that is renamed into place once complete,
// so the previous file stays whole until then. Stream elements are then read from the new file.
#pragma once

#include <memory>
#include <string>
#include <sys/stat.h>

#include "platform/storage/Element.h"
#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

class Docfile {
public:
    // The root of a new file; STGM_CREATE replaces an existing file (in transacted mode only at
    // the first Commit).
    static HRESULT Create(
        const std::string& hostPath, std::u16string name, DWORD grfMode, std::shared_ptr<Docfile>& docfile);
    static HRESULT Open(
        const std::string& hostPath, std::u16string name, DWORD grfMode, std::shared_ptr<Docfile>& docfile);
    ~Docfile();

    const std::shared_ptr<Element>& Root() const { return m_root; }
    DWORD Mode() const { return m_mode; }
    bool Transacted() const { return (m_mode & STGM_TRANSACTED) != 0; }
    bool Writable() const { return (m_mode & 3) != STGM_READ; }
    bool Closed() const { return m_closed; }
    const std::u16string& Name() const { return m_name; }
    void FileTimes(FILETIME& mtime, FILETIME& ctime, FILETIME& atime) const;

    // Records a change of the tree.
    void Changed() { m_dirty = true; }
    // Writes the tree out: the root's Commit in either mode.
    HRESULT Commit(DWORD grfCommitFlags);
    // Direct mode writes the changes through; transacted mode keeps them for Commit.
    HRESULT Flush();
    // Transacted mode drops the changes and reverts every open element.
    HRESULT Revert();
    // The root's final Release: direct changes are written, everything open is reverted, the
    // file is closed (and deleted for STGM_DELETEONRELEASE).
    void Close();

private:
    Docfile(std::string hostPath, std::u16string name, DWORD grfMode);
    HRESULT TakeFile(int fd);
    HRESULT WriteOut(DWORD grfCommitFlags);
    bool IsCurrent() const;

    std::string m_path;
    std::u16string m_name;
    DWORD m_mode;
    std::shared_ptr<FileHandle> m_file;
    std::shared_ptr<CompoundFileReader> m_reader; // null when the file on disk is not ours yet
    std::shared_ptr<Element> m_root;
    uint16_t m_majorVersion = 3;
    bool m_dirty = false;
    bool m_closed = false;
    struct stat m_identity { };
};

} // namespace platform::cfb
