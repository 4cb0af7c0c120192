/*
 * Looks up one variable's value through the document's interface and shows it. Both the data
 * exchange and the change handler go through QueryValue, which reads the name members, so its
 * answer depends on whether the controls have been loaded into them yet.
 */
#include "editor/WQuickWatchDialog.h"

#include "editor/EditorIds.h"
#include "editor/WMacEdDoc.h"

BEGIN_MESSAGE_MAP(WQuickWatchDialog, WProdDialog)
    ON_CONTROL(EN_CHANGE, IDC_QUICK_WATCH_VARIABLE, OnVariableChanged)
    ON_COMMAND(IDC_QUICK_WATCH_ADD, OnAddWatch)
END_MESSAGE_MAP()

namespace {

constexpr int MaxChars = 128;

} // namespace

WQuickWatchDialog::WQuickWatchDialog()
    : WProdDialog(IDD_QUICK_WATCH, 0, nullptr, FALSE, nullptr)
{
}

CString WQuickWatchDialog::QueryValue() const
{
    if (!m_pDocument) {
        CString none;
        none.LoadString(IDS_NO_VALUE);
        return none;
    }
    return m_pDocument->GetInterface().GetVariableValue(m_strFunction, m_strVariable);
}

void WQuickWatchDialog::DoDataExchange(CDataExchange* pDX)
{
    WProdDialog::DoDataExchange(pDX);
    m_strValue = QueryValue();
    DDX_Text(pDX, IDC_QUICK_WATCH_FUNCTION, m_strFunction);
    DDV_MaxChars(pDX, m_strFunction, MaxChars);
    DDX_Text(pDX, IDC_QUICK_WATCH_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, MaxChars);
    DDX_Text(pDX, IDC_QUICK_WATCH_VARIABLE, m_strVariable);
    DDV_MaxChars(pDX, m_strVariable, MaxChars);
}

void WQuickWatchDialog::OnVariableChanged()
{
    // Loads the typed name into the members first, since QueryValue reads those. A name over 128
    // characters fails the exchange and leaves the shown value as it was.
    if (!UpdateData(TRUE))
        return;
    ::SetDlgItemText(m_hWnd, IDC_QUICK_WATCH_VALUE, QueryValue());
}

void WQuickWatchDialog::OnAddWatch()
{
    EndDialog(IDC_QUICK_WATCH_ADD);
}
