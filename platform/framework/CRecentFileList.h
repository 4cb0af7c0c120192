// The recent-file list: most recent first, kept in a profile section as File1, File2 ...
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/framework/CString.h"

#include <vector>

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return int(m_arrNames.size()); }
    CString& operator[](int nIndex) { return m_arrNames[size_t(nIndex)]; }

    // Puts the full path first; an entry of the same path (without regard to case) moves up.
    virtual void Add(LPCTSTR lpszPathName);
    // Removes entry nIndex; the later ones move up.
    virtual void Remove(int nIndex);
    // Reads and writes the application's profile.
    virtual void ReadList();
    virtual void WriteList();

    // The id of the first entry's command.
    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;

protected:
    std::vector<CString> m_arrNames;
};
