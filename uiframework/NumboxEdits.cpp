/*
 * Gives the number box its edits and its unit combo box, each acting on the WNumbox set as owner.
 * Typed characters pass a filter that undoes whatever makes the text unreadable in the current
 * unit. The inner edit commits on Return or when it loses the focus and hands the arrow keys to
 * the box; the wider edit stores its number once when it loses the focus and then closes.
 */
#include "uiframework/NumboxEdits.h"

#include <string>

#include "platform/win32.h"
#include "uiframework/Numbox.h"

IMPLEMENT_DYNAMIC(WNbxBaseEdit, CWnd)
IMPLEMENT_DYNAMIC(WNumboxEdit, CWnd)
IMPLEMENT_DYNAMIC(WFullEdit, CWnd)
IMPLEMENT_DYNAMIC(WNumboxCombo, CWnd)

BOOL WNbxBaseEdit::SetOwner(WNumbox* box)
{
    if (!box)
        return 0;
    m_owner = box;
    return 1;
}

void WNbxBaseEdit::CopyFont()
{
    if (!m_owner || !m_owner->GetParent())
        return;
    // The answer is null if the parent uses the system font, and the edit then keeps its own.
    HFONT font = HFONT(m_owner->GetParent()->SendMessage(WM_GETFONT, 0, 0));
    if (font && GetObjectType(font) == OBJ_FONT)
        SendMessage(WM_SETFONT, WPARAM(font), 0);
}

double WNbxBaseEdit::GetValue()
{
    if (!m_owner)
        return 0.0;
    char text[64] = "";
    GetWindowText(text, sizeof(text));
    double v = 0.0;
    UnitParse(text, m_owner->Unit(), &v);
    v = UnitToInternal(m_owner->Unit(), m_owner->Resolution(), v);
    if ((m_owner->Style() & NBXS_FACTOR) && m_owner->Factor() != 0.0 && m_owner->Factor() != 1.0)
        v /= m_owner->Factor();
    return v;
}

// Lets the edit apply the character first and then tests the whole text, since only the result
// shows whether it can be read. If not, the old text returns with the caret at the start of the
// former selection.
void WNbxBaseEdit::OnCharFiltered(WPARAM wParam, LPARAM lParam)
{
    CString before;
    GetWindowText(before);
    const DWORD selection = DWORD(SendMessage(EM_GETSEL, 0, 0));
    // A single-line edit would only beep at Return, which WM_KEYDOWN deals with.
    if (wParam != VK_RETURN)
        CWnd::WindowProc(WM_CHAR, wParam, lParam);
    CString after;
    GetWindowText(after);
    if (m_owner && !UnitParse(after, m_owner->Unit(), nullptr)) {
        SetWindowText(before);
        SendMessage(EM_SETSEL, LOWORD(selection), LOWORD(selection));
        SendMessage(EM_SCROLLCARET, 0, 0);
        MessageBeep(0);
    } else if (m_owner && IsInnerEdit() && after != before) {
        m_owner->NotifyParent(NBXN_EDIT);
    }
}

LRESULT WNbxBaseEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR) {
        if (wParam != VK_TAB)
            OnCharFiltered(wParam, lParam);
        return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

LRESULT WNumboxEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND ownerParent = m_owner ? ::GetParent(m_owner->GetSafeHwnd()) : nullptr;
    switch (message) {
    case WM_KILLFOCUS: {
        // The edit finishes losing the focus before the commit, which may open a message box.
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        // The flag is set by the user's editing, so merely passing through the box commits
        // nothing.
        if (m_owner && SendMessage(EM_GETMODIFY, 0, 0)) {
            m_owner->SetValue(m_owner->ParseText(TRUE), -1);
            m_owner->NotifyParent(NBXN_COMMIT);
        }
        return result;
    }
    case WM_GETDLGCODE:
        // The dialog would otherwise take Escape, Tab and Return for itself. Because they arrive
        // here, the cases below must do the dialog's part.
        return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (!m_owner)
            break;
        switch (wParam) {
        case VK_CANCEL:
        case VK_ESCAPE:
            ::SendMessage(ownerParent, WM_COMMAND, IDCANCEL, 0);
            return 0;
        case VK_TAB:
            ::SendMessage(ownerParent, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
            return 0;
        case VK_RETURN: {
            // Committed before the default button is triggered, so its handler already finds the
            // checked value.
            m_owner->SetValue(m_owner->ParseText(TRUE), -1);
            m_owner->NotifyParent(NBXN_COMMIT);
            const LRESULT answer = ::SendMessage(ownerParent, DM_GETDEFID, 0, 0);
            ::SendMessage(ownerParent, WM_COMMAND, answer ? LOWORD(answer) : IDOK, 0);
            return 0;
        }
        case VK_INSERT:
        case VK_DELETE: {
            // Delete produces no WM_CHAR and so never reaches the filter, which is why the notice
            // is sent from here.
            const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            m_owner->NotifyParent(NBXN_EDIT);
            return result;
        }
        case VK_UP:
        case VK_DOWN:
            return m_owner->SendMessage(WM_KEYDOWN, wParam, lParam);
        }
        break;
    case WM_KEYUP:
        // The release must reach the box too, as it ends the spin that the key press began.
        if (m_owner && (wParam == VK_UP || wParam == VK_DOWN))
            return m_owner->SendMessage(WM_KEYUP, wParam, lParam);
        break;
    case WM_CONTEXTMENU:
        if (m_owner)
            return m_owner->SendMessage(WM_CONTEXTMENU, wParam, lParam);
        break;
    }
    return WNbxBaseEdit::WindowProc(message, wParam, lParam);
}

BOOL WFullEdit::Create(const RECT& rect, CWnd* parent)
{
    return CreateEx(0, "Edit", "", WS_POPUP | WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect.left,
        rect.top, rect.right - rect.left, rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr,
        nullptr);
}

LRESULT WFullEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            // Destroying the window takes its focus away; with m_active cleared, WM_KILLFOCUS
            // doesn't store the abandoned text.
            m_active = FALSE;
            DestroyWindow();
            return 0;
        }
        if (wParam == VK_RETURN && m_owner) {
            // Giving the focus away is enough, as WM_KILLFOCUS below stores the number and closes
            // the edit.
            m_owner->SetFocus();
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        if (m_active && m_owner) {
            m_active = FALSE;
            const double value = GetValue();
            // Posted so that the window isn't destroyed while it's still handling its own focus
            // message.
            PostMessage(WM_CLOSE, 0, 0);
            m_owner->SetValue(value, -1);
            m_owner->Invalidate();
        }
        break;
    }
    return WNbxBaseEdit::WindowProc(message, wParam, lParam);
}

BOOL WNumboxCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The framework reflects the parent's WM_COMMAND to the combo box, so the dialog needs no
    // handler of its own for a change of unit.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && m_owner)
        m_owner->OnUnitChosen();
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}
