// The dialog keyboard interface: tab stops, groups, the default push button and mnemonics.
#include <cctype>
#include <string>
#include <vector>

#include "platform/user/DialogState.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Messages.h"
#include "platform/user/UserText.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    // Turns keyboard messages for a dialog into focus moves and button presses. IsDialogMessage is
    // the way in: key downs go to OnKeyDown and characters to OnMnemonic, and what they leave over
    // is translated and dispatched. Searches run over a flat list that Controls builds anew for
    // each query, so no order is kept between keys. Focus moves go through DialogSetFocus, which
    // records the control in the dialog's DialogState and has UpdateDefaultButton restyle the push
    // buttons. Tab takes a detour through WM_NEXTDLGCTL, so the dialog's own procedure gets to see
    // it.
    LONG StyleOf(HWND window)
    {
        return GetWindowLong(window, GWL_STYLE);
    }

    // A shown and enabled WS_EX_CONTROLPARENT child with children (a property page) stands for its
    // controls: the keyboard walks into them as if they were the dialog's own.
    bool WalkedInto(HWND child)
    {
        LONG style = StyleOf(child);
        return (GetWindowLong(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && (style & WS_VISIBLE)
            && !(style & WS_DISABLED) && GetWindow(child, GW_CHILD);
    }

    // Goes depth first in sibling order. A parent that is walked into is replaced by its children:
    // A, page(B, C), D gives A, B, C, D.
    void AddControls(HWND parent, std::vector<HWND>& controls)
    {
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (WalkedInto(c))
                AddControls(c, controls);
            else
                controls.push_back(c);
        }
    }

    // The dialog's controls in order, those of control parents in their place.
    std::vector<HWND> Controls(HWND dialog)
    {
        std::vector<HWND> controls;
        AddControls(dialog, controls);
        return controls;
    }

    // Reads the control's own style bits and not its ancestors', so controls count as reachable
    // while the dialog itself is still hidden, as it is during creation.
    bool Reachable(HWND control)
    {
        LONG style = StyleOf(control);
        return (style & WS_VISIBLE) && !(style & WS_DISABLED);
    }

    // With a message, the control can answer for that very key; without one it answers in general.
    UINT CodeOf(HWND control, const MSG* msg = nullptr)
    {
        return UINT(SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, LPARAM(msg)));
    }

    bool IsPushButton(UINT code)
    {
        return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    }

    // The control of the dialog (a child, or a child of a control parent) that holds window, or null.
    HWND ControlHolding(HWND dialog, HWND window)
    {
        while (window && window != dialog) {
            HWND parent = GetParent(window);
            if (parent == dialog)
                return window;
            // A window that is not a child ends the climb, since GetParent would go on to its
            // owner, which does not contain it.
            if (!(StyleOf(window) & WS_CHILD))
                return nullptr;
            if (WalkedInto(parent)) {
                // A control of a control parent, unless that parent lies outside the dialog's walk.
                HWND up = parent;
                // Each parent up to the dialog must be walked into, or window would not be in the
                // Controls list. Otherwise the climb goes on: the edit inside a combo box yields
                // the combo box.
                while (up != dialog && up && WalkedInto(up))
                    up = GetParent(up);
                if (up == dialog)
                    return window;
            }
            window = parent;
        }
        return nullptr;
    }

    // The button may be null: the dialog then still gets the command, with only its id.
    void PressButton(HWND dialog, int id, HWND button)
    {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
    }

    // Tries the focused default button first, then the dialog's default id, then IDOK; the first
    // that applies settles the key.
    void OnReturn(HWND dialog)
    {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus) && (CodeOf(focus) & DLGC_DEFPUSHBUTTON)) {
            PressButton(dialog, GetDlgCtrlID(focus), focus);
            return;
        }
        LRESULT id = SendMessage(dialog, DM_GETDEFID, 0, 0);
        // The answer packs two values: DC_HASDEFID in the high word marks that the low word holds
        // an id.
        if (HIWORD(id) == DC_HASDEFID) {
            HWND button = GetDlgItem(dialog, LOWORD(id));
            // A disabled default button uses up Enter without a command; IDOK is not tried in its
            // place.
            if (!button || IsWindowEnabled(button))
                PressButton(dialog, LOWORD(id), button);
            return;
        }
        HWND ok = GetDlgItem(dialog, IDOK);
        if (!ok || IsWindowEnabled(ok))
            PressButton(dialog, IDOK, ok);
    }

    void OnArrow(HWND dialog, HWND focus, UINT vk)
    {
        bool previous = vk == VK_LEFT || vk == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, focus, previous);
        if (!next || next == focus)
            return;
        UINT code = CodeOf(next);
        DialogSetFocus(dialog, next);
        // An arrow also selects an automatic radio button. One that is already checked is not
        // clicked, so the dialog gets no second notification for it.
        if ((code & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON
            && SendMessage(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
            SendMessage(next, BM_CLICK, 0, 0);
    }

    std::string TextOf(HWND window)
    {
        int length = GetWindowTextLength(window);
        // One byte more than the text, for the terminator GetWindowText writes; the resize below
        // drops it again.
        std::string text(size_t(length) + 1, '\0');
        GetWindowText(window, text.data(), length + 1);
        text.resize(size_t(length));
        return text;
    }

    // Finds the control whose text has the mnemonic, after the focus and round; acts on it.
    bool OnMnemonic(HWND dialog, HWND focus, char c)
    {
        char key = char(std::toupper(static_cast<unsigned char>(c)));
        if (!key)
            return false;
        std::vector<HWND> controls = Controls(dialog);
        size_t count = controls.size(), start = 0;
        // Starting after the focus lets repeated presses cycle through controls that share a
        // mnemonic. With five controls and the focus on index 4, start is 5 and the search visits
        // 0, 1, 2, 3, 4. A focus that is not listed leaves start at 0.
        for (size_t i = 0; i < count; ++i)
            if (controls[i] == focus)
                start = i + 1;
        for (size_t n = 0; n < count; ++n) {
            HWND control = controls[(start + n) % count];
            UINT code = CodeOf(control);
            // Statics pass even when hidden or disabled, because their mnemonic stands for a later
            // control.
            if (!Reachable(control) && !(code & DLGC_STATIC))
                continue;
            if (MnemonicOf(TextOf(control)) != key)
                continue;
            if (code & DLGC_STATIC) {
                // A label or a group box: the next control that takes the focus.
                HWND target = control;
                for (size_t k = 1; k < count; ++k) {
                    HWND candidate = controls[(start + n + k) % count];
                    if (Reachable(candidate) && !(CodeOf(candidate) & DLGC_STATIC)) {
                        target = candidate;
                        break;
                    }
                }
                // With no control to take the focus the mnemonic still counts as used, so the
                // caller does not beep.
                if (target != control)
                    DialogSetFocus(dialog, target);
                return true;
            }
            if (!Reachable(control))
                continue;
            if (code & DLGC_BUTTON) {
                // A push button is pressed without taking the focus. Other buttons take it first,
                // then get BM_CLICK to change their own state.
                if (IsPushButton(code)) {
                    PressButton(dialog, GetDlgCtrlID(control), control);
                } else {
                    DialogSetFocus(dialog, control);
                    SendMessage(control, BM_CLICK, 0, 0);
                }
            } else {
                DialogSetFocus(dialog, control);
            }
            return true;
        }
        return false;
    }

    // Tab, Shift+Tab, arrows, Enter and Esc, unless the control asks for the key.
    bool OnKeyDown(HWND dialog, MSG& msg)
    {
        UINT vk = UINT(msg.wParam);
        // The window the key was sent to decides first. Returning false hands the key back for
        // dispatch to that window.
        UINT code = CodeOf(msg.hwnd, &msg);
        if (code & DLGC_WANTALLKEYS)
            return false;
        switch (vk) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                return false;
            // The high bit of GetKeyState means Shift is down, giving 1 for backwards. The zero
            // lParam marks wParam as a direction, not a window.
            SendMessage(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS)
                return false;
            // The key may have gone to a window inside a control, so it is first mapped to the
            // control in the list.
            OnArrow(dialog, ControlHolding(dialog, msg.hwnd), vk);
            return true;
        // Enter and Esc have no code bit of their own here: a control keeps them by answering
        // DLGC_WANTALLKEYS.
        case VK_RETURN:
            OnReturn(dialog);
            return true;
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            // A disabled Cancel button blocks Esc, while a dialog without one still gets IDCANCEL.
            if (!cancel || IsWindowEnabled(cancel))
                PressButton(dialog, IDCANCEL, cancel);
            return true;
        }
        }
        return false;
    }

    // Walks the controls from one in a direction, round the list; the first one `wanted` accepts.
    template <class Wanted>
    HWND Walk(const std::vector<HWND>& controls, size_t from, bool previous, Wanted&& wanted)
    {
        size_t count = controls.size();
        for (size_t n = 1; n <= count; ++n) {
            // Adding count * 2 keeps the unsigned sum from going below zero. With count 4 and from
            // 1, backwards visits 0, 3, 2, 1, so the starting control is tried last.
            size_t i = previous ? (from + count * 2 - n) % count : (from + n) % count;
            if (wanted(controls[i]))
                return controls[i];
        }
        return nullptr;
    }

    size_t IndexOf(const std::vector<HWND>& controls, HWND control, size_t otherwise)
    {
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i] == control)
                return i;
        return otherwise;
    }

} // namespace

// Keeps the default look on one button: the focused one if it is a push button, otherwise the one
// with the dialog's default id. Buttons already in the right state get no message and so no
// repaint.
void UpdateDefaultButton(HWND dialog, HWND focus)
{
    DialogState* s = DialogStateOf(dialog);
    if (!s)
        return;
    UINT focusCode = focus ? CodeOf(focus) : 0;
    HWND wanted
        = IsPushButton(focusCode) ? focus : (s->defaultId ? GetDlgItem(dialog, s->defaultId) : nullptr);
    for (HWND c : Controls(dialog)) {
        UINT code = CodeOf(c);
        if ((code & DLGC_DEFPUSHBUTTON) && c != wanted)
            SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if ((code & DLGC_UNDEFPUSHBUTTON) && c == wanted)
            SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

void DialogSetFocus(HWND dialog, HWND control)
{
    DialogState* s = DialogStateOf(dialog);
    if (s)
        s->savedFocus = control;
    // A hidden, inactive dialog only remembers the control; RestoreFocus applies it when the
    // dialog is activated or gets the focus.
    if (!IsWindowVisible(dialog) && GetActiveWindow() != dialog) {
        UpdateDefaultButton(dialog, control);
        return;
    }
    // Selects the whole text of an edit, so that typing replaces it.
    if (CodeOf(control) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, -1);
    SetFocus(control);
    UpdateDefaultButton(dialog, control);
}

} // namespace platform

using namespace platform;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (HWND held = control ? ControlHolding(dialog, control) : nullptr)
        control = held;
    std::vector<HWND> controls = Controls(dialog);
    if (controls.empty())
        return nullptr;
    // A control that is not listed starts at the far end, so the first step lands on an end of the
    // list: with five controls, forward goes from 4 to 0 and backwards from 0 to 4.
    size_t from = IndexOf(controls, control, previous ? 0 : controls.size() - 1);
    if (!control && previous)
        from = 0;
    HWND found
        = Walk(controls, from, previous, [](HWND c) { return Reachable(c) && (StyleOf(c) & WS_TABSTOP); });
    return found ? found : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (HWND held = control ? ControlHolding(dialog, control) : nullptr)
        control = held;
    std::vector<HWND> controls = Controls(dialog);
    if (controls.empty())
        return nullptr;
    size_t at = IndexOf(controls, control, 0);
    // The group: from the WS_GROUP control at or before this one to the one before the next.
    size_t first = at;
    // With WS_GROUP on 0 and 3 of six controls, control 4 gives first 3 and last 6, and control 1
    // gives 0 and 3. Without any WS_GROUP the group is the whole list.
    while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP))
        --first;
    size_t last = at + 1;
    while (last < controls.size() && !(StyleOf(controls[last]) & WS_GROUP))
        ++last;
    std::vector<HWND> group(controls.begin() + long(first), controls.begin() + long(last));
    // The walk wraps inside the group, so its index is relative to first.
    HWND found = Walk(group, at - first, previous, Reachable);
    return found ? found : control;
}

// TRUE also covers messages dispatched here, so the caller must not dispatch them again.
BOOL IsDialogMessage(HWND dialog, LPMSG msg)
{
    if (!dialog || !msg || !IsWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (OnKeyDown(dialog, *msg))
            return TRUE;
        break;
    case WM_CHAR: {
        UINT code = CodeOf(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            break;
        // These keys were dealt with as key downs; their characters are dropped so they do not
        // beep as unknown mnemonics.
        if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B)
            return TRUE;
        if (!OnMnemonic(dialog, ControlHolding(dialog, GetFocus()), char(msg->wParam)))
            MessageBeep(0);
        return TRUE;
    }
    case WM_SYSCHAR:
        // Alt with a letter is tried without asking the control. With no match it is dispatched,
        // without a beep, so default handling such as the menu's can have it.
        if (OnMnemonic(dialog, ControlHolding(dialog, GetFocus()), char(msg->wParam)))
            return TRUE;
        break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
