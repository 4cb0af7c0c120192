/*
 * Moves values between a dialog's controls and variables, in one direction for each UpdateData
 * call, and checks them on the way in. UpdateData marks the window as busy on a per-thread stack
 * and runs DoDataExchange, whose overrides call the DDX_ and DDV_ functions. A DDX_ function
 * prepares its control, which records it in the CDataExchange, and a later failure returns the
 * focus to that record. A DDV_ check therefore has to follow directly after the DDX_ call for the
 * same control. A user-level failure unwinds to UpdateData as a CUserException and becomes FALSE;
 * variables stored before it keep their new values.
 */
#include "platform/framework/DataExchange.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/DialogSupport.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/user/user.h"

namespace {

// A stack, because an exchange in one window may start another in a second window. It is per
// thread, so exchanges on different threads do not see each other.
std::vector<HWND>& LockedOut()
{
    thread_local std::vector<HWND> windows;
    return windows;
}

// The extra byte holds the terminator GetWindowText writes; the resize then cuts the string to the
// characters really copied, or to none when the call gives zero.
std::string TextOf(HWND hWnd)
{
    int length = ::GetWindowTextLength(hWnd);
    std::string text(size_t(length) + 1, '\0');
    int copied = ::GetWindowText(hWnd, text.data(), length + 1);
    text.resize(size_t(copied > 0 ? copied : 0));
    return text;
}

// Sets the text only when it differs, so an unchanged field sends no change notification.
void SetTextIfChanged(HWND hWnd, const std::string& text)
{
    if (TextOf(hWnd) != text)
        ::SetWindowText(hWnd, text.c_str());
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A decimal number between blanks, within [minVal, maxVal].
bool ParseNumber(const std::string& text, long long minVal, long long maxVal, long long& value)
{
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    // Empty or all-blank text is refused, not read as zero.
    if (start == text.size())
        return false;
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so a leftover ERANGE would reject a
    // good number.
    errno = 0;
    long long parsed = std::strtoll(begin, &end, 10);
    // end equals begin when no digits were found, as with "abc".
    if (end == begin || errno == ERANGE)
        return false;
    // Only blanks may follow the digits: " 42 " gives 42, while "42x" stops at the x and is
    // refused below.
    while (*end && IsBlank(*end))
        ++end;
    if (*end || parsed < minVal || parsed > maxVal)
        return false;
    // Written only on success, so a refused text leaves the caller's value as it was.
    value = parsed;
    return true;
}

// The message comes first because Fail throws and does not return.
void ParseFailure(CDataExchange* pDX, UINT nIDPrompt)
{
    AfxMessageBox(nIDPrompt, MB_OK | MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

// Common body of the numeric DDX_Text overloads. The limits are long long so that both INT32_MIN
// and UINT32_MAX fit.
template <class T>
void ExchangeNumber(
    CDataExchange* pDX, int nIDC, T& value, long long minVal, long long maxVal, UINT nIDPrompt)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        if (!ParseNumber(TextOf(control), minVal, maxVal, parsed))
            ParseFailure(pDX, nIDPrompt);
        // Reached only after a successful parse, since ParseFailure throws. The callers' limits
        // fit T, so the cast loses nothing.
        value = T(parsed);
    } else {
        SetTextIfChanged(control, std::to_string(value));
    }
}

void RangeFailure(CDataExchange* pDX, long long minVal, long long maxVal)
{
    // While loading, an out-of-range value is still shown to the user without complaint.
    if (!pDX->m_bSaveAndValidate)
        return;
    CString prompt;
    AfxFormatString2(
        prompt, AFX_IDP_PARSE_INT_RANGE, std::to_string(minVal).c_str(), std::to_string(maxVal).c_str());
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

// LB_ERR and CB_ERR are both -1, so a missing selection comes back as -1 without a special case.
int SelectedIndex(HWND control, UINT getMessage)
{
    return int(::SendMessage(control, getMessage, 0, 0));
}

} // namespace

bool AfxNotificationsLockedOut(HWND hWnd)
{
    const auto& windows = LockedOut();
    // Only the innermost exchange counts: with A and then B on the stack, B is locked out and A is
    // not until B is popped. A null handle is never locked out.
    return hWnd && !windows.empty() && windows.back() == hWnd;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd)
{
}

// A missing control throws, so callers never receive null, and the last recorded control stays
// unchanged.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!control)
        AfxThrowNotSupportedException();
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND control = PrepareCtrl(nIDC);
    // Has to follow PrepareCtrl, which clears this flag.
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    // Focus moves only while saving and only if the control still exists; the exception is thrown
    // in either case. Selecting an edit's whole text lets the next keystroke replace it.
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        if (m_bEditLastControl) {
            ::SetFocus(m_hWndLastControl);
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
        } else {
            ::SetFocus(m_hWndLastControl);
        }
    }
    AfxThrowUserException();
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // Pushed before the exchange because setting a control's text sends notifications to this very
    // window.
    LockedOut().push_back(m_hWnd);
    BOOL ok = FALSE;
    try {
        DoDataExchange(&dx);
        // Reached only when every exchange and check passed, so a CUserException leaves ok FALSE.
        ok = TRUE;
    } catch (CUserException* e) {
        // The user has been told already.
        e->Delete();
    }
    LockedOut().pop_back();
    return ok;
}

// The default exchanges nothing, so UpdateData answers TRUE for a window without an override.
void CWnd::DoDataExchange(CDataExchange*) { }

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An attached control is left alone in both directions. This early return does not record it
    // as the last control.
    if (rControl.m_hWnd)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(control))
        AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeNumber(pDX, nIDC, value, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeNumber(pDX, nIDC, value, 0, UINT32_MAX, AFX_IDP_PARSE_UINT);
}

// Limited to the 32-bit range even where long is wider.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeNumber(pDX, nIDC, value, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(control).c_str();
    else
        SetTextIfChanged(control, LPCTSTR(value));
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = int(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, WPARAM(value), 0);
}

// Walks the siblings from nIDC until the next one with WS_GROUP. With three radio buttons in a row
// and the second checked, saving stores 1; loading -1 unchecks all three.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND first = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (HWND button = first; button; button = ::GetWindow(button, GW_HWNDNEXT), ++index) {
        // The first button normally carries WS_GROUP itself, so it must be exempt or the walk
        // would end at once.
        if (button != first && (::GetWindowLong(button, GWL_STYLE) & WS_GROUP))
            break;
        if (!(::SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

// Loading an index of -1 clears the selection.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = SelectedIndex(control, LB_GETCURSEL);
    else
        ::SendMessage(control, LB_SETCURSEL, WPARAM(index), 0);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = SelectedIndex(control, CB_GETCURSEL);
    else
        ::SendMessage(control, CB_SETCURSEL, WPARAM(index), 0);
}

// Both limits are inclusive, as in the other range checks: with 1 to 10, 10 passes and 11 fails.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (value < minVal || value > maxVal)
        RangeFailure(pDX, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (value < minVal || value > maxVal)
        RangeFailure(pDX, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    if (value < minVal || value > maxVal)
        RangeFailure(pDX, minVal, maxVal);
}

void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    if (value < minVal || value > maxVal)
        RangeFailure(pDX, minVal, maxVal);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        // A text of exactly nChars passes. The check is needed besides EM_LIMITTEXT, which limits
        // typing but not text set by the program.
        if (value.GetLength() > nChars) {
            CString prompt;
            AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, std::to_string(nChars).c_str());
            AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, WPARAM(nChars), 0);
    }
}
