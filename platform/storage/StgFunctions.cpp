/*
 * Checks the arguments of the root-level calls, maps the given name to a host path and hands the
 * work to Docfile, whose result NewRoot wraps in a StorageObject. Creating and opening keep the
 * same order: out pointer cleared, mode checked, path resolved, docfile made, so a bad mode is
 * refused before the file system is touched. StgIsStorageFile only reads the first eight bytes and
 * builds no object.
 */
#include "platform/storage/StgFunctions.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

#include "platform/kernel/AnsiText.h"
#include "platform/kernel/HostPath.h"
#include "platform/storage/CompoundFileReader.h"
#include "platform/storage/Docfile.h"
#include "platform/storage/StorageObject.h"

using platform::cfb::Docfile;

namespace {

// The access field, the share field and the flags a root may carry; CheckRootMode refuses a mode
// with a bit outside these.
constexpr DWORD RootModeBits = 3 | 0x70 | STGM_TRANSACTED | STGM_CREATE | STGM_DELETEONRELEASE;

std::string Utf8FromUtf16(const WCHAR* text)
{
    std::string out;
    for (size_t i = 0; text[i]; ++i) {
        uint32_t c = text[i];
        // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600, written below as F0 9F 98 80. Looking at text[i + 1] stays within the string,
        // since at the latest it is the terminator.
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// A file yet to be created makes realpath fail, and the mapped path is then used as it is.
HRESULT HostPathOf(const WCHAR* name, std::string& hostPath)
{
    std::optional<std::string> mapped = platform::HostPathOfHostText(Utf8FromUtf16(name));
    if (!mapped)
        return STG_E_PATHNOTFOUND;
    // Commits replace the file the path names, not a link to it.
    char resolved[PATH_MAX];
    hostPath = ::realpath(mapped->c_str(), resolved) ? std::string(resolved) : *mapped;
    return S_OK;
}

HRESULT CheckRootMode(DWORD grfMode, bool creating)
{
    DWORD access = grfMode & 3, share = grfMode & 0x70;
    // Share values above STGM_SHARE_DENY_NONE (0x40), such as 0x50, fit the mask but are no share
    // mode.
    if ((grfMode & ~RootModeBits) || access == 3 || share > STGM_SHARE_DENY_NONE)
        return STG_E_INVALIDFLAG;
    // A new file needs write access; STGM_CREATE is refused when opening.
    if (creating ? access == STGM_READ : (grfMode & STGM_CREATE) != 0)
        return STG_E_INVALIDFLAG;
    // Without a transaction, writers must have the file to themselves.
    if (!(grfMode & STGM_TRANSACTED) && access != STGM_READ && share != STGM_SHARE_EXCLUSIVE)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

// Passes a failed hr through, so callers need not test the docfile's result first. The new object
// starts with one reference, which the caller owns.
HRESULT NewRoot(HRESULT hr, std::shared_ptr<Docfile> docfile, IStorage** ppstgOpen)
{
    if (FAILED(hr))
        return hr;
    try {
        *ppstgOpen = new platform::cfb::StorageObject(std::move(docfile));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

// mkstemp fills in the X's and creates the empty file, which reserves the name; the descriptor is
// closed because only the path is handed on.
HRESULT TemporaryPath(std::string& hostPath)
{
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/~DFXXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return platform::cfb::ResultFromErrno(errno);
    ::close(fd);
    hostPath = pattern;
    return S_OK;
}

} // namespace

HRESULT StgCreateDocfile(const WCHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (reserved)
        return STG_E_INVALIDPARAMETER;
    HRESULT hr = CheckRootMode(grfMode, true);
    if (FAILED(hr))
        return hr;
    try {
        std::string hostPath;
        if (pwcsName) {
            hr = HostPathOf(pwcsName, hostPath);
        } else {
            hr = TemporaryPath(hostPath);
            // TemporaryPath has already created the file, so the docfile must be allowed to
            // replace it.
            grfMode |= STGM_CREATE;
        }
        if (FAILED(hr))
            return hr;
        // An unnamed docfile is given the Windows form of its temporary path as its name.
        std::u16string name
            = pwcsName ? std::u16string(pwcsName) : platform::WideFromAnsi(platform::WindowsPath(hostPath));
        std::shared_ptr<Docfile> docfile;
        hr = Docfile::Create(hostPath, std::move(name), grfMode, docfile);
        return NewRoot(hr, std::move(docfile), ppstgOpen);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
    DWORD reserved, IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName)
        return STG_E_INVALIDNAME;
    if (pstgPriority || snbExclude || reserved)
        return STG_E_INVALIDPARAMETER;
    HRESULT hr = CheckRootMode(grfMode, false);
    if (FAILED(hr))
        return hr;
    try {
        std::string hostPath;
        if (FAILED(hr = HostPathOf(pwcsName, hostPath)))
            return hr;
        std::shared_ptr<Docfile> docfile;
        hr = Docfile::Open(hostPath, pwcsName, grfMode, docfile);
        return NewRoot(hr, std::move(docfile), ppstgOpen);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgIsStorageFile(const WCHAR* pwcsName)
{
    if (!pwcsName)
        return STG_E_INVALIDNAME;
    std::string hostPath;
    HRESULT hr = HostPathOf(pwcsName, hostPath);
    if (FAILED(hr))
        return hr;
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return platform::cfb::ResultFromErrno(errno);
    platform::cfb::FileHandle file(fd);
    uint8_t signature[8];
    size_t got = 0;
    if (FAILED(hr = file.ReadAt(0, signature, sizeof(signature), got)))
        return hr;
    // A short file can yield fewer than eight bytes, so got goes along with them.
    return platform::cfb::CompoundFileReader::HasSignature(signature, got) ? S_OK : S_FALSE;
}
