/*
 * Fills an OPENFILENAME whose pointers lead into the object's own buffers and strings, runs the
 * system dialog on it and reads the choice back. The getters build on GetPathName, which asks the
 * live dialog while there is one and otherwise reads the buffer. Because of those inner pointers,
 * a plain copy of the object would still refer to the first one's buffers.
 */
#include "platform/framework/CFileDialog.h"

#include <cstring>

#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
    LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
    , m_bOpenFileDialog(bOpenFileDialog)
{
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    // Ask relies on this style: the CDM_ messages are answered by explorer-style dialogs.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName) {
        std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
        // strncpy leaves no terminator when the name fills the space.
        m_szFileName[sizeof m_szFileName - 1] = 0;
    }
    if (lpszFilter) {
        // '|' ends each piece; the platform's form ends them with zeros.
        m_strFilter = lpszFilter;
        int length = m_strFilter.GetLength();
        LPSTR text = m_strFilter.GetBuffer(length + 1);
        for (int i = 0; i < length; ++i)
            if (text[i] == '|')
                text[i] = '\0';
        // "Text|*.txt||" becomes "Text", "*.txt" and an empty piece, each ended by a zero; the
        // empty piece closes the list.
        text[length] = '\0';
        // The length is given because the text now holds zeros, at which a measured length would
        // stop.
        m_strFilter.ReleaseBuffer(length);
        m_ofn.lpstrFilter = m_strFilter;
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = PreModal();
    BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    PostModal();
    return chosen ? IDOK : IDCANCEL;
}

namespace {

CString Ask(HWND dialog, UINT message)
{
    char path[1024] = "";
    LRESULT length = ::SendMessage(dialog, message, sizeof path, LPARAM(path));
    // The reply is the size needed, terminator included: above 1024 the path did not fit, and
    // below zero the request failed. Both give an empty string.
    return length > 0 && length <= LRESULT(sizeof path) ? CString(path) : CString();
}

} // namespace

CString CFileDialog::GetPathName() const
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return Ask(m_hWnd, CDM_GETFILEPATH);
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int slash = path.ReverseFind('\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // "a.tar.gz" gives "gz", without the dot; GetFileTitle cuts at the same dot and gives "a.tar".
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    return m_hWnd && ::IsWindow(m_hWnd) ? Ask(m_hWnd, CDM_GETFOLDERPATH) : CString();
}
