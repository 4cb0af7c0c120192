/*
 * Turns a failed open into one sentence for the user. Lack of memory is settled first, then the
 * state of the file on disk, and only then the exception's own code, which is mapped to a small
 * set of failures that each have a message. Whatever matches no known cause counts as damaged.
 */
#include "docmodel/ShowOpenFailure.h"

namespace {

enum class Failure { NotFound, Denied, InUse, Folder, NotShow, Damaged };

CString Named(LPCTSTR form, LPCTSTR path)
{
    // The path is put in by plain replacement, not by formatting, so percent signs in a file name
    // do no harm.
    CString message(form);
    message.Replace("%1", path && *path ? path : "an unnamed file");
    return message;
}

Failure FromStorage(HRESULT sc)
{
    switch (sc) {
    case STG_E_ACCESSDENIED:
        return Failure::Denied;
    case STG_E_SHAREVIOLATION:
        return Failure::InUse;
    // Errors of finding the file come from files that are there but are no compound file.
    case STG_E_FILENOTFOUND:
    case STG_E_PATHNOTFOUND:
    case STG_E_FILEALREADYEXISTS:
    case STG_E_INVALIDHEADER:
        return Failure::NotShow;
    default:
        return Failure::Damaged;
    }
}

Failure FromFile(int cause)
{
    switch (cause) {
    case CFileException::accessDenied:
        return Failure::Denied;
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return Failure::InUse;
    // A compound file without the show's main stream.
    case CFileException::fileNotFound:
        return Failure::NotShow;
    default:
        return Failure::Damaged;
    }
}

Failure Classify(LPCTSTR path, const CException* e)
{
    // The file is looked up before the exception is judged, so the storage and file codes below
    // are read knowing that the path exists and is no folder. That is why a "not found" code can
    // mean "not a show" there.
    const DWORD attributes = path && *path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_ACCESS_DENIED ? Failure::Denied : Failure::NotFound;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Failure::Folder;
    // A null exception fails both casts, and an existing file is then reported as damaged.
    if (const auto* ole = dynamic_cast<const COleException*>(e))
        return FromStorage(ole->m_sc);
    if (const auto* file = dynamic_cast<const CFileException*>(e))
        return FromFile(file->m_cause);
    return Failure::Damaged;
}

} // namespace

CString DescribeShowOpenFailure(LPCTSTR path, const CException* e)
{
    if (dynamic_cast<const CMemoryException*>(e))
        return Named("There is not enough memory to open %1.", path);
    switch (Classify(path, e)) {
    case Failure::NotFound:
        return Named(
            "%1\nCannot find this file.\nPlease verify that the correct path and file name are given.", path);
    case Failure::Denied:
        return Named("Access to %1 was denied.", path);
    case Failure::InUse:
        return Named("Unable to read from %1, it is opened by someone else.", path);
    case Failure::Folder:
        return Named("%1\nThis is a folder, not a show.", path);
    case Failure::NotShow:
        return Named("%1\nThis file is not a show.", path);
    case Failure::Damaged:
        break;
    }
    return Named("%1\nThis show is damaged and cannot be played.", path);
}
