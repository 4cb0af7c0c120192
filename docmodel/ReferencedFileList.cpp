/*
 * Keeps one list for the whole process, in the order names were added, and sends every lookup
 * through FindMatch, so adding, removing and testing agree on what counts as the same file.
 */
#include "docmodel/ReferencedFileList.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CString>& Entries()
{
    static std::vector<CString> entries;
    return entries;
}

CString Upper(const CString& name)
{
    CString upper = name;
    upper.MakeUpper();
    return upper;
}

// The file name with extension: what follows the last drive or directory separator.
CString FileNamePart(const CString& name)
{
    // ReverseFind answers -1 for a missing separator, so a bare name is kept whole from position
    // 0.
    int cut = std::max({ name.ReverseFind('\\'), name.ReverseFind('/'), name.ReverseFind(':') });
    return name.Mid(cut + 1);
}

int FindMatch(const CString& name)
{
    // Only the given name is cut down, not the entries: "C:\X\B.AVI" finds the entry "B.AVI", but
    // "B.AVI" does not find "C:\X\B.AVI".
    CString upper = Upper(name), bare = FileNamePart(upper);
    std::vector<CString>& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == upper || entries[i] == bare)
            return int(i);
    return -1;
}

} // namespace

BOOL ReferencedFileList::IsNew(const CString& name)
{
    return FindMatch(name) < 0;
}

BOOL ReferencedFileList::Add(const CString& name)
{
    if (!IsNew(name))
        return FALSE;
    Entries().push_back(Upper(name));
    return TRUE;
}

BOOL ReferencedFileList::Remove(const CString& name)
{
    int found = FindMatch(name);
    if (found < 0)
        return FALSE;
    Entries().erase(Entries().begin() + found);
    return TRUE;
}

int ReferencedFileList::GetCount()
{
    return int(Entries().size());
}

CString ReferencedFileList::GetAt(int index)
{
    return index >= 0 && index < GetCount() ? Entries()[size_t(index)] : CString();
}

void ReferencedFileList::RemoveAll()
{
    Entries().clear();
}
