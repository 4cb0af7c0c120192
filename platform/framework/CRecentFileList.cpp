/*
 * Keeps a fixed number of path slots, newest first, with unused ones empty at the end. ReadList
 * and WriteList move them between memory and the profile; Add and Remove change memory only, so
 * WriteList must follow to keep a change.
 */
#include "platform/framework/CRecentFileList.h"

#include "platform/base/Strings.h"
#include "platform/framework/CWinApp.h"
#include "platform/kernel/Directories.h"

namespace {

CString FullPath(LPCTSTR path)
{
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path, sizeof(full), full, nullptr);
    // A length of the buffer size or more means the result did not fit; the path is then kept as
    // given.
    return length > 0 && length < sizeof(full) ? CString(full) : CString(path);
}

} // namespace

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize)
    : m_nStart(nStart)
    , m_strSectionName(lpszSection)
    , m_strEntryFormat(lpszEntryFormat)
    , m_arrNames(size_t(nSize > 0 ? nSize : 0))
{
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (m_arrNames.empty())
        return;
    CString path = FullPath(lpszPathName);
    // A new path pushes out the last slot. A known one closes its own gap: adding C to A, B, C, D
    // gives C, A, B, D.
    size_t last = m_arrNames.size() - 1;
    for (size_t i = 0; i < m_arrNames.size(); ++i) {
        if (lstrcmpi(m_arrNames[i], path) == 0) {
            last = i;
            break;
        }
    }
    for (size_t i = last; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || size_t(nIndex) >= m_arrNames.size())
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // Keeps the slot count constant.
    m_arrNames.emplace_back();
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    for (size_t i = 0; i < m_arrNames.size(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, int(i + 1));
        m_arrNames[i] = app->GetProfileString(m_strSectionName, entry);
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    // A null entry deletes the whole section, so no old entries outlast a shorter list.
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (size_t i = 0; i < m_arrNames.size() && !m_arrNames[i].IsEmpty(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, int(i + 1));
        app->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}
