/*
 * Wraps the Windows print and printer setup dialogs around one PRINTDLG, m_pd. DoModal or
 * GetDefaults fills its global handles, and the getters and CreatePrinterDC then read the printer
 * from them. Those handles may be shared with the application object, so the destructor frees only
 * the ones it does not hold.
 */
#include "platform/framework/CPrintDialog.h"

#include "platform/framework/CWinApp.h"
#include "platform/win32.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {

CString NameAt(HGLOBAL hDevNames, WORD DEVNAMES::*offset)
{
    CString name;
    if (!hDevNames)
        return name;
    if (auto* names = static_cast<DEVNAMES*>(::GlobalLock(hDevNames))) {
        // The offset counts from the start of the block, and the text is copied into the CString
        // before the block is unlocked. No handle gives an empty name.
        name = reinterpret_cast<const char*>(names) + names->*offset;
        ::GlobalUnlock(hDevNames);
    }
    return name;
}

} // namespace

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog()
{
    CWinApp* pApp = AfxGetApp();
    if (m_pd.hDevMode && !(pApp && pApp->m_hDevMode == m_pd.hDevMode))
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames && !(pApp && pApp->m_hDevNames == m_pd.hDevNames))
        ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal()
{
    CWinApp* pApp = AfxGetApp();
    bool setup = (m_pd.Flags & PD_PRINTSETUP) != 0;
    // Setup starts from the application's printer, but only when the dialog has neither handle;
    // the two describe one printer and are taken together.
    if (setup && pApp && !m_pd.hDevMode && !m_pd.hDevNames) {
        m_pd.hDevMode = pApp->m_hDevMode;
        m_pd.hDevNames = pApp->m_hDevNames;
    }
    m_pd.hwndOwner = PreModal();
    BOOL chosen = ::PrintDlg(&m_pd);
    PostModal();
    if (chosen && setup && pApp) {
        pApp->SelectPrinter(m_pd.hDevNames, m_pd.hDevMode, FALSE);
    }
    return chosen ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    DWORD flags = m_pd.Flags;
    // Makes PrintDlg return the default printer without showing a dialog; it requires both handles
    // to be null. Restoring the flags also drops any that the call changed.
    m_pd.Flags |= PD_RETURNDEFAULT;
    BOOL found = ::PrintDlg(&m_pd);
    m_pd.Flags = flags;
    return found;
}

HDC CPrintDialog::CreatePrinterDC()
{
    CString device = GetDeviceName();
    if (device.IsEmpty())
        return nullptr;
    LPDEVMODE mode = m_pd.hDevMode ? static_cast<LPDEVMODE>(::GlobalLock(m_pd.hDevMode)) : nullptr;
    // The block stays locked during the call because CreateDC reads the settings from it. Without
    // settings the driver's defaults apply.
    m_pd.hDC = ::CreateDC(nullptr, device, nullptr, mode);
    if (mode)
        ::GlobalUnlock(m_pd.hDevMode);
    return m_pd.hDC;
}

int CPrintDialog::GetCopies() const
{
    // With this flag the number of copies is kept in the device settings, not in nCopies; without
    // settings it counts as 1.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        LPDEVMODE mode = GetDevMode();
        int copies = mode ? mode->dmCopies : 1;
        if (mode)
            ::GlobalUnlock(m_pd.hDevMode);
        return copies;
    }
    return m_pd.nCopies;
}

LPDEVMODE CPrintDialog::GetDevMode() const
{
    // The block is returned locked, so the caller must call GlobalUnlock on m_pd.hDevMode, as
    // GetCopies does.
    return m_pd.hDevMode ? static_cast<LPDEVMODE>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

CString CPrintDialog::GetDriverName() const
{
    return NameAt(m_pd.hDevNames, &DEVNAMES::wDriverOffset);
}

CString CPrintDialog::GetDeviceName() const
{
    return NameAt(m_pd.hDevNames, &DEVNAMES::wDeviceOffset);
}

CString CPrintDialog::GetPortName() const
{
    return NameAt(m_pd.hDevNames, &DEVNAMES::wOutputOffset);
}
