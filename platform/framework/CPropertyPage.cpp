/*
 * Turns a dialog template into a child window of a property sheet and moves the page's data as the
 * sheet activates and leaves it. The sheet calls CreatePage, then OnSetActive when the page is
 * shown, and OnKillActive before leaving it; a FALSE from OnKillActive holds the page. Changes are
 * reported through SetModified, which has the sheet look again at all its pages.
 */
#include "platform/framework/CPropertyPage.h"

#include <cstring>

#include "platform/framework/CPropertySheet.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

namespace {

// The template made a child control parent: no caption, frame or popup style, hidden.
HGLOBAL ChildTemplate(LPCTSTR name)
{
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC found = ::FindResource(instance, name, RT_DIALOG);
    if (!found)
        return nullptr;
    const void* data = ::LockResource(::LoadResource(instance, found));
    DWORD size = ::SizeofResource(instance, found);
    if (!data || size < sizeof(DLGTEMPLATE))
        return nullptr;
    // The resource itself is read-only, so the style is patched in a copy, which the caller must
    // free.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(::GlobalLock(copy));
    std::memcpy(bytes, data, size);
    WORD signature = 0;
    std::memcpy(&signature, bytes + 2, sizeof signature);
    // An extended template has 0xFFFF in its second word and its style after the version,
    // signature, help id and extended style: 2 + 2 + 4 + 4 = 12 bytes. A plain template starts
    // with the style.
    size_t styleOffset = signature == 0xFFFF ? 12 : 0;
    DWORD style = 0;
    if (styleOffset + sizeof style <= size) {
        std::memcpy(&style, bytes + styleOffset, sizeof style);
        style &= ~DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED
            | DS_MODALFRAME | DS_CENTER | DS_SYSMODAL);
        // DS_CONTROL lets the Tab key move between the page's controls and those of the sheet.
        style |= WS_CHILD | DS_CONTROL | DS_3DLOOK;
        std::memcpy(bytes + styleOffset, &style, sizeof style);
    }
    ::GlobalUnlock(copy);
    return copy;
}

} // namespace

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate)
{
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName)
{
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

BOOL CPropertyPage::CreatePage(CPropertySheet* pSheet)
{
    m_pSheet = pSheet;
    // Reset for each new window, as the same page object can be shown again by a later sheet run.
    m_bFirstSetActive = TRUE;
    m_bChanged = FALSE;
    if (m_hChildTemplate)
        ::GlobalFree(m_hChildTemplate);
    m_hChildTemplate = ChildTemplate(m_lpszTemplateName);
    if (!m_hChildTemplate)
        return FALSE;
    auto* dialogTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(m_hChildTemplate));
    BOOL made = CreateIndirect(dialogTemplate, pSheet);
    ::GlobalUnlock(m_hChildTemplate);
    ::GlobalFree(m_hChildTemplate);
    m_hChildTemplate = nullptr;
    // Only without a caption of its own does the page take the template's title; the sheet reads
    // it for the tab right after this call.
    if (made && m_strCaption.IsEmpty())
        GetWindowText(m_strCaption);
    return made;
}

BOOL CPropertyPage::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

BOOL CPropertyPage::OnSetActive()
{
    // The controls were already filled when the window was made, so only later activations refresh
    // them from the members.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // Fails when the data does not validate, which keeps the user on this page.
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK() { }

void CPropertyPage::OnCancel() { }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bChanged = bChanged;
    if (m_pSheet)
        m_pSheet->PageChanged();
}

void CPropertyPage::CancelToClose()
{
    if (!m_pSheet || !m_pSheet->m_hWnd)
        return;
    m_pSheet->m_bCancelToClose = TRUE;
    ::SetDlgItemText(m_pSheet->m_hWnd, IDCANCEL, "Close");
    if (HWND ok = ::GetDlgItem(m_pSheet->m_hWnd, IDOK))
        ::EnableWindow(ok, FALSE);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // The sheet above handles the keyboard for its pages.
    return CWnd::PreTranslateMessage(pMsg);
}
