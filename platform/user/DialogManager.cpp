// Dialog windows from templates: creation in the platform's order, the dialog class and its
// default handling, and modal runs.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/backend/Backend.h"
#include "platform/base/Rect.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/Resources.h"
#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/SystemColors.h"
#include "platform/text/Font.h"
#include "platform/text/TextMetrics.h"
#include "platform/user/Cursors.h"
#include "platform/user/DialogState.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/Focus.h"
#include "platform/user/Hooks.h"
#include "platform/user/Menus.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Messages.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClass.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    // Builds dialog windows from templates, answers their messages and runs modal ones. The
    // creating functions, named or from memory, meet in CreateFromTemplate, which makes the
    // window, registers its DialogState, adds the controls, sends WM_INITDIALOG and then sets the
    // focus and shows the dialog. Messages reach DefDlgProc, which asks the dialog's procedure
    // first and falls back to DefaultDialogHandling. The states sit in one map and are erased at
    // WM_NCDESTROY, so after a call that can run a window procedure the state must be looked up
    // again. A modal caller keeps a ModalRecord that outlives the window and carries the result
    // back.
    const char DialogClass[] = "#32770";

    // The map owns the states. Holding them by pointer keeps their addresses fixed when the map
    // grows, so a reference stays good until its dialog is erased.
    std::unordered_map<HWND, std::unique_ptr<DialogState>>& States()
    {
        static std::unordered_map<HWND, std::unique_ptr<DialogState>> states;
        return states;
    }

    SIZE BaseUnitsOf(HFONT font)
    {
        HDC dc = GetDC(nullptr);
        // Without a font the system font is measured, which is also what GetDialogBaseUnits asks
        // for.
        HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
        TEXTMETRICA metrics {};
        GetTextMetrics(dc, &metrics);
        SIZE alphabet {};
        const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        GetTextExtentPoint32(dc, letters, 52, &alphabet);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // Averages the 52 letters and rounds: 338 pixels give 338 / 26 = 13, then (13 + 1) / 2 = 7
        // for an average of 6.5. The floor of 1 keeps dialog units from collapsing to nothing.
        return SIZE { std::max<LONG>(1, (alphabet.cx / 26 + 1) / 2), std::max<LONG>(1, metrics.tmHeight) };
    }

    HFONT TemplateFont(const DialogTemplate& t)
    {
        HDC dc = GetDC(nullptr);
        // A negative height asks for the character height rather than the cell height. 8 points at
        // 96 dots per inch give MulDiv(8, 96, 72) = 11, so -11.
        int height = -MulDiv(t.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(nullptr, dc);
        // The weight counts only in an extended template, and zero there also means normal.
        int weight = t.extended && t.weight ? t.weight : FW_NORMAL;
        return CreateFont(height, 0, 0, 0, weight, t.italic, FALSE, FALSE, t.charSet, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, t.face.c_str());
    }

    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. Edges are converted rather than sizes, so neighbours meet: at base width 7, a
    // control at 5 with width 5 spans pixels 9 to 18, and one starting at 10 also starts at pixel
    // 18.
    RECT ToPixels(const DialogState& s, int x, int y, int cx, int cy)
    {
        return RECT { MulDiv(x, s.baseWidth, 4), MulDiv(y, s.baseHeight, 8), MulDiv(x + cx, s.baseWidth, 4),
            MulDiv(y + cy, s.baseHeight, 8) };
    }

    // The result may point into the name's own string, so the template must outlive its use.
    LPCSTR NameArgument(const TemplateName& name)
    {
        return name.isOrdinal ? MAKEINTRESOURCE(name.ordinal) : name.text.c_str();
    }

    // The window rectangle of the dialog, in its parent's client coordinates for a child and on
    // the screen otherwise.
    RECT DialogRect(
        const DialogTemplate& t, const DialogState& s, DWORD style, DWORD exStyle, HWND owner, bool hasMenu)
    {
        // The template gives the size of the client area; the frame, caption and menu are added
        // round it.
        RECT client = ToPixels(s, 0, 0, t.cx, t.cy);
        RECT frame = client;
        AdjustWindowRectEx(&frame, style, hasMenu, exStyle);
        int width = frame.right - frame.left, height = frame.bottom - frame.top;
        POINT origin { MulDiv(t.x, s.baseWidth, 4), MulDiv(t.y, s.baseHeight, 8) };
        if (style & DS_CENTER) {
            // Centres on the parent's client area for a child, on the owner's window if there is
            // one, and on the screen otherwise.
            RECT around { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
            if (style & WS_CHILD)
                GetClientRect(owner, &around);
            else if (owner)
                GetWindowRect(owner, &around);
            origin.x = around.left + (around.right - around.left - width) / 2;
            origin.y = around.top + (around.bottom - around.top - height) / 2;
            if (!(style & WS_CHILD)) {
                // Keeps the dialog on the screen. The outer max wins when it is too wide: on an
                // 800 pixel screen a width of 1000 gives min(x, -200), then 0, so the left edge
                // stays visible.
                origin.x = std::max(0, std::min<int>(origin.x, GetSystemMetrics(SM_CXSCREEN) - width));
                origin.y = std::max(0, std::min<int>(origin.y, GetSystemMetrics(SM_CYSCREEN) - height));
            }
        } else if (!(style & WS_CHILD) && owner && !(style & DS_ABSALIGN)) {
            // Without DS_ABSALIGN the template's position counts from the corner of the owner's
            // client area.
            POINT ownerOrigin { 0, 0 };
            ClientToScreen(owner, &ownerOrigin);
            origin.x += ownerOrigin.x;
            origin.y += ownerOrigin.y;
        }
        return RECT { origin.x, origin.y, origin.x + width, origin.y + height };
    }

    // False means the dialog is already gone or a control could not be made; the caller then
    // destroys what is left.
    bool CreateControls(HWND dialog, const DialogTemplate& t, DialogState& s, HINSTANCE instance)
    {
        for (const DialogItemTemplate& item : t.items) {
            RECT r = ToPixels(s, item.x, item.y, item.cx, item.cy);
            std::string text = item.text.text;
            // A control that names a resource gets its number as text: ordinal 101 becomes "#101".
            if (item.text.isOrdinal)
                text = std::string(1, '#').append(std::to_string(item.text.ordinal));
            const void* creationData = item.creationData.empty() ? nullptr : item.creationData.data();
            // The style is forced to a child's because the menu argument is read as a control id
            // only for child windows.
            HWND control
                = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), text.c_str(),
                    (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    dialog, HMENU(UINT_PTR(item.id)), instance, const_cast<void*>(creationData));
            // Creating a control runs window procedures that may destroy the dialog. Its state,
            // and so s, is then gone, which is why this comes before any further use of s.
            if (!IsWindow(dialog))
                return false;
            if (!control) {
                if (t.style & DS_NOFAILCREATE)
                    continue;
                return false;
            }
            // Controls keep the template's order: each goes below the ones before it.
            if (auto made = LookupWindow(control); made && made->parent) {
                // Sibling order is what the keyboard code walks, so this also makes Tab follow the
                // template. The parent is held in a reference before the window is unlinked from
                // it.
                Window& parent = *made->parent;
                Unlink(*made);
                LinkAt(*made, parent, HWND_BOTTOM);
            }
            if (s.font)
                SendMessage(control, WM_SETFONT, WPARAM(s.font), FALSE);
            // The first control that reports itself as the default push button sets the dialog's
            // default id; later ones do not replace it.
            if (!s.defaultId && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
                s.defaultId = int(item.id);
        }
        return true;
    }

    // Returns null if creation fails or if the dialog is destroyed on the way, for example by its
    // own WM_INITDIALOG handler.
    HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
        LPARAM param, ModalRecord* modal)
    {
        EnsureWindowManager();
        auto state = std::make_unique<DialogState>();
        DialogState& s = *state;
        if (t.hasFont) {
            s.font = TemplateFont(t);
            // Marks who deletes the font: this function until the state is in the map, DefDlgProc
            // at WM_NCDESTROY after that.
            s.ownsFont = s.font != nullptr;
        }
        // Base units depend on the font, and every position depends on them, so this must precede
        // DialogRect and CreateControls.
        SIZE units = BaseUnitsOf(s.font);
        s.baseWidth = units.cx;
        s.baseHeight = units.cy;
        s.modal = modal;

        // The window is created hidden so that it first appears with its controls and focus in
        // place; t.style still tells whether to show it at the end.
        DWORD style = t.style & ~WS_VISIBLE;
        DWORD exStyle = t.exStyle;
        if (style & DS_MODALFRAME)
            exStyle |= WS_EX_DLGMODALFRAME;
        if (style & DS_CONTEXTHELP)
            exStyle |= WS_EX_CONTEXTHELP;
        // A dialog used as a page in another: it loses its caption, and the extended style lets
        // the outer dialog's keyboard walk into its controls.
        if (style & DS_CONTROL) {
            style &= ~(WS_CAPTION | WS_SYSMENU);
            exStyle |= WS_EX_CONTROLPARENT;
        }
        // A top-level dialog is owned by a top-level window, so a control passed as owner is
        // replaced by the window it sits in.
        if (owner && !(style & WS_CHILD))
            owner = GetAncestor(owner, GA_ROOT);
        // Loaded before the rectangle is worked out, since a menu adds to the frame's height.
        HMENU menu = t.menu.Empty() ? nullptr : LoadMenu(instance, NameArgument(t.menu));
        RECT r = DialogRect(t, s, style, exStyle, owner, menu != nullptr);
        const char* className = t.className.Empty() ? DialogClass : NameArgument(t.className);
        // The dialog's fields live in its extra bytes: a class without room for them (a control's
        // class keeps its own state there) cannot be a dialog's.
        WNDCLASSEX named {};
        named.cbSize = sizeof(named);
        if (!t.className.Empty()
            && (!GetClassInfoEx(instance, className, &named) || named.cbWndExtra < DLGWINDOWEXTRA)) {
            // The state is not in the map yet, so no WM_NCDESTROY handling would free the font or
            // the menu.
            if (s.ownsFont)
                DeleteObject(s.font);
            if (menu)
                DestroyMenu(menu);
            return nullptr;
        }
        // Messages sent during this call find no state, so DefDlgProc gives them to DefWindowProc
        // and the dialog procedure does not see them.
        HWND dialog = CreateWindowEx(exStyle, className, t.title.c_str(), style, r.left, r.top,
            r.right - r.left, r.bottom - r.top, owner, menu, instance, nullptr);
        if (!dialog) {
            if (s.ownsFont)
                DeleteObject(s.font);
            if (menu)
                DestroyMenu(menu);
            return nullptr;
        }
        States()[dialog] = std::move(state);
        // Set before WM_SETFONT so that the dialog procedure gets that message, the first it can
        // receive.
        SetWindowLongPtr(dialog, DWLP_DLGPROC, LONG_PTR(proc));
        if (s.font)
            SendMessage(dialog, WM_SETFONT, WPARAM(s.font), FALSE);
        // The order of the tests matters: if the dialog was destroyed while handling WM_SETFONT, s
        // no longer exists and must not be passed on.
        if (!IsWindow(dialog) || !CreateControls(dialog, t, s, instance)) {
            // Destroying the window frees the state and font through WM_NCDESTROY.
            if (IsWindow(dialog))
                DestroyWindow(dialog);
            return nullptr;
        }
        HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        // A nonzero answer asks for the focus to be set here; zero means the procedure has placed
        // it itself.
        bool wantsFocus = SendMessage(dialog, WM_INITDIALOG, WPARAM(first), param);
        if (!IsWindow(dialog))
            return nullptr;
        if (wantsFocus) {
            // The handler may have destroyed the first control, so it is checked again and the
            // search repeated if need be.
            HWND focus = first && IsChild(dialog, first) ? first : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (focus)
                DialogSetFocus(dialog, focus);
        } else if (HWND chosen = GetFocus(); chosen && IsChild(dialog, chosen)) {
            // Remembers the procedure's own choice, so that a later activation returns to it.
            DialogStateOf(dialog)->savedFocus = chosen;
        }
        // A procedure that called EndDialog during WM_INITDIALOG never has its dialog shown.
        if ((t.style & WS_VISIBLE) && !DialogStateOf(dialog)->ended) {
            ShowWindow(dialog, SW_SHOWNORMAL);
            UpdateWindow(dialog);
        }
        return dialog;
    }

    // The template's size when the memory is a block of ours; otherwise the caller's own memory
    // is taken as it stands.
    size_t TemplateSize(LPCDLGTEMPLATE dialogTemplate)
    {
        if (HGLOBAL block = GlobalHandle(dialogTemplate))
            return GlobalSize(block);
        return size_t(1) << 24;
    }

    // A template that cannot be read gives null before any window is made.
    HWND CreateIndirect(HINSTANCE instance, const BYTE* data, size_t size, HWND owner, DLGPROC proc,
        LPARAM param, ModalRecord* modal)
    {
        auto t = ReadDialogTemplate(data, size);
        if (!t)
            return nullptr;
        return CreateFromTemplate(instance, *t, owner, proc, param, modal);
    }

    // Passes the resource's size along as the limit for reading the template.
    HWND CreateNamed(
        HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, ModalRecord* modal)
    {
        HRSRC found = FindResource(instance, name, RT_DIALOG);
        if (!found)
            return nullptr;
        auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
        return CreateIndirect(instance, data, SizeofResource(instance, found), owner, proc, param, modal);
    }

    INT_PTR RunModalDialog(HWND dialog, HWND owner, ModalRecord& record)
    {
        DialogState* s = DialogStateOf(dialog);
        // Only an enabled owner is disabled and recorded. One that was already disabled, by an
        // outer dialog for instance, must not be enabled when this one ends.
        if (owner && !record.ended && IsWindowEnabled(owner)) {
            EnableWindow(owner, FALSE);
            // Disabling the owner sends messages that could end the dialog, so the state is looked
            // up afresh.
            if ((s = DialogStateOf(dialog)))
                s->disabledOwner = owner;
        }
        // A modal dialog is shown even if its template lacks WS_VISIBLE, or the user would face a
        // disabled owner and nothing to answer.
        if (!record.ended && IsWindow(dialog) && !IsWindowVisible(dialog)) {
            ShowWindow(dialog, SW_SHOWNORMAL);
            UpdateWindow(dialog);
        }
        RunModal(
            [&](const MSG& msg) {
                // Works on a copy because the loop's message is const while the filter and
                // IsDialogMessage take a writable one. Hooks get it before the dialog's keyboard
                // handling.
                MSG copy = msg;
                if (CallMsgFilter(&copy, MSGF_DIALOGBOX))
                    return true;
                return IsWindow(dialog) && IsDialogMessage(dialog, &copy);
            },
            [&] { return record.ended || !IsWindow(dialog); });
        // The loop came back with the dialog still open. It is cancelled as if by its button, and
        // ended by force if the procedure does not do so itself.
        if (!record.ended && IsWindow(dialog)) {
            SendMessage(
                dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
            if (!record.ended)
                EndDialog(dialog, IDCANCEL);
        }
        if (IsWindow(dialog)) {
            // The owner is activated before the dialog goes, so that activation does not pass to
            // some other window. EndDialog has enabled it by then.
            if (owner && IsWindow(owner) && IsWindowVisible(owner))
                SetActiveWindow(owner);
            DestroyWindow(dialog);
        }
        // The record belongs to the caller, so it can be read after the window and its state are
        // gone.
        return record.result;
    }

    INT_PTR ModalResultOf(HWND dialog, HWND owner, ModalRecord& record)
    {
        // A dialog that ended while being created still delivers its result; -1 is for a record
        // that was never ended, as when the template is not found.
        if (!dialog)
            return record.ended ? record.result : -1;
        return RunModalDialog(dialog, owner, record);
    }

    // Disabling a top-level window blocks all its children, so the root is used rather than the
    // control passed in. A stale handle counts as no owner.
    HWND ModalOwner(HWND owner)
    {
        if (owner && !IsWindow(owner))
            return nullptr;
        return owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    }

    // Messages whose answer is the procedure's own result rather than DWLP_MSGRESULT.
    bool AnswersDirectly(UINT message)
    {
        switch (message) {
        case WM_INITDIALOG:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return true;
        }
        return false;
    }

    // Looks at direct children only, without walking into control parents. It serves when no
    // default id is set.
    HWND DefaultButton(HWND dialog)
    {
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                return c;
        return nullptr;
    }

    // The old button loses the default look before the new one gets it. The id is stored even if
    // no control has it, and zero clears it.
    void SetDefaultId(HWND dialog, DialogState& s, int id)
    {
        HWND old = s.defaultId ? GetDlgItem(dialog, s.defaultId) : nullptr;
        if (old && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        s.defaultId = id;
        HWND now = id ? GetDlgItem(dialog, id) : nullptr;
        if (now && (SendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }

    // A focus outside the dialog leaves the earlier saved control in place.
    void SaveFocus(HWND dialog, DialogState& s)
    {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus))
            s.savedFocus = focus;
    }

    void RestoreFocus(HWND dialog, DialogState& s)
    {
        // A saved control that has been destroyed, moved out or disabled is passed over for the
        // first tab stop.
        HWND focus = s.savedFocus && IsChild(dialog, s.savedFocus) && IsWindowEnabled(s.savedFocus)
            ? s.savedFocus
            : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (focus)
            DialogSetFocus(dialog, focus);
    }

    void NextControl(HWND dialog, WPARAM wParam, LPARAM lParam)
    {
        HWND target = nullptr;
        // A nonzero low word means wParam is the control itself; otherwise wParam is the
        // direction, nonzero for backwards.
        if (LOWORD(lParam)) {
            target = HWND(wParam);
        } else {
            HWND focus = GetFocus();
            // Without a focus inside the dialog the search starts from an end of the control list.
            if (!focus || !IsChild(dialog, focus))
                focus = nullptr;
            target = GetNextDlgTabItem(dialog, focus, wParam != 0);
        }
        if (target && IsChild(dialog, target))
            DialogSetFocus(dialog, target);
    }

    LRESULT DefaultDialogHandling(HWND dialog, DialogState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_ERASEBKGND: {
            HDC dc = HDC(wParam);
            RECT client;
            GetClientRect(dialog, &client);
            // The dialog sends itself the colour message so that its procedure can pick the brush;
            // a null answer falls back to the default one.
            HBRUSH brush = HBRUSH(SendMessage(dialog, WM_CTLCOLORDLG, wParam, LPARAM(dialog)));
            FillRect(dc, &client,
                brush ? brush : HBRUSH(DefWindowProc(dialog, WM_CTLCOLORDLG, wParam, LPARAM(dialog))));
            return 1;
        }
        // The font stays the one from the template: a later WM_SETFONT does not change what
        // WM_GETFONT returns.
        case WM_SETFONT:
            return 0;
        case WM_GETFONT:
            return LRESULT(s.font);
        case WM_CLOSE: {
            // Closing acts like the Cancel button, so a disabled one refuses with a beep. The
            // command is posted, so WM_CLOSE returns before the dialog can end.
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel))
                MessageBeep(0);
            else
                PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE)
                SaveFocus(dialog, s);
            else
                RestoreFocus(dialog, s);
            return 0;
        // The dialog window does not keep the focus for itself but hands it on to a control.
        case WM_SETFOCUS:
            RestoreFocus(dialog, s);
            return 0;
        case WM_SHOWWINDOW:
            if (!wParam)
                SaveFocus(dialog, s);
            return DefWindowProc(dialog, message, wParam, lParam);
        case WM_NEXTDLGCTL:
            NextControl(dialog, wParam, lParam);
            return 0;
        case DM_GETDEFID: {
            if (s.ended)
                return 0;
            int id = s.defaultId;
            if (!id)
                if (HWND button = DefaultButton(dialog))
                    id = GetDlgCtrlID(button);
            // The id goes in the low word and the flag in the high one, as OnReturn unpacks it;
            // zero means there is no default.
            return id ? MAKELONG(id, DC_HASDEFID) : 0;
        }
        case DM_SETDEFID:
            SetDefaultId(dialog, s, int(wParam));
            return TRUE;
        // The dialog window itself claims no keys, so those sent to it are open to keyboard
        // handling.
        case WM_GETDLGCODE:
            return 0;
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    }

    LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefDlgProc(dialog, message, wParam, lParam);
    }

} // namespace

// Null for a window that is not a dialog, or whose state is not yet registered or already erased.
DialogState* DialogStateOf(HWND window)
{
    auto found = States().find(window);
    return found == States().end() ? nullptr : found->second.get();
}

// The style is checked first because GetParent gives the owner of a popup, which is not a dialog
// holding it.
HWND DialogOfControl(HWND control)
{
    HWND parent = (GetWindowLong(control, GWL_STYLE) & WS_CHILD) ? GetParent(control) : nullptr;
    return parent && DialogStateOf(parent) ? parent : nullptr;
}

void RegisterDialogClass()
{
    // The extra bytes hold the dialog's fields, such as its procedure and message result. A class
    // background given as a system colour is its index plus one.
    RegisterSystemClass(DialogClass, DialogWindowProc, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA,
        LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_3DFACE + 1));
}

} // namespace platform

using namespace platform;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* s = DialogStateOf(dialog);
    if (!s)
        return DefWindowProc(dialog, message, wParam, lParam);
    // Handled before the dialog procedure is asked, so the procedure does not see this message. It
    // is where a dialog's resources are released.
    if (message == WM_NCDESTROY) {
        // A modal dialog destroyed without EndDialog must still end its record, or the modal
        // loop's caller would have no result to return.
        if (s->modal && !s->modal->ended) {
            s->modal->ended = true;
            s->modal->result = s->result;
        }
        if (s->disabledOwner && IsWindow(s->disabledOwner))
            EnableWindow(s->disabledOwner, TRUE);
        if (s->ownsFont)
            DeleteObject(s->font);
        // Frees the state, so s must not be used after this.
        States().erase(dialog);
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC))) {
        // Cleared so that a result left by an earlier message is not returned for this one.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        // Nonzero means handled. The result is in the window's extra bytes, which can be read only
        // if the procedure has not destroyed the window.
        if (handled)
            return AnswersDirectly(message) ? handled
                : IsWindow(dialog)          ? GetWindowLongPtr(dialog, DWLP_MSGRESULT)
                                            : 0;
        // The procedure may have destroyed the dialog and still returned zero, so s is fetched
        // again before it is used.
        if (!(s = DialogStateOf(dialog)))
            return DefWindowProc(dialog, message, wParam, lParam);
    }
    return DefaultDialogHandling(dialog, *s, message, wParam, lParam);
}

// Marks the dialog as ended and hides it, but does not destroy it: for a modal dialog
// RunModalDialog does that once its loop stops.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* s = DialogStateOf(dialog);
    if (!s)
        return FALSE;
    s->ended = true;
    s->result = result;
    if (s->modal) {
        s->modal->ended = true;
        s->modal->result = result;
    }
    // The owner is enabled before the dialog is hidden, so that it can take the activation.
    // Clearing the field first keeps WM_NCDESTROY from enabling it a second time.
    if (s->disabledOwner) {
        HWND owner = s->disabledOwner;
        s->disabledOwner = nullptr;
        if (IsWindow(owner))
            EnableWindow(owner, TRUE);
    }
    if (IsWindowVisible(dialog))
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
            SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    owner = ModalOwner(owner);
    // The dialog's state points to this local record. That holds because RunModalDialog destroys
    // the window before returning.
    ModalRecord record;
    HWND dialog = CreateNamed(instance, templateName, owner, proc, param, &record);
    return ModalResultOf(dialog, owner, record);
}

INT_PTR DialogBoxIndirectParam(
    HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc, LPARAM param)
{
    owner = ModalOwner(owner);
    ModalRecord record;
    HWND dialog = CreateIndirect(instance, reinterpret_cast<const BYTE*>(dialogTemplate),
        TemplateSize(dialogTemplate), owner, proc, param, &record);
    return ModalResultOf(dialog, owner, record);
}

// The null record makes the dialog modeless: the call returns at once, and the caller's message
// loop has to pass messages to IsDialogMessage for keyboard use.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    return CreateNamed(instance, templateName, owner, proc, param, nullptr);
}

HWND CreateDialogIndirectParam(
    HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc, LPARAM param)
{
    return CreateIndirect(instance, reinterpret_cast<const BYTE*>(dialogTemplate),
        TemplateSize(dialogTemplate), owner, proc, param, nullptr);
}

// Converts edges just as ToPixels does, so results match the controls. With base units 6 by 13,
// right 50 becomes 75 and bottom 14 becomes 23.
BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    DialogState* s = DialogStateOf(dialog);
    if (!s || !rect)
        return FALSE;
    rect->left = MulDiv(rect->left, s->baseWidth, 4);
    rect->right = MulDiv(rect->right, s->baseWidth, 4);
    rect->top = MulDiv(rect->top, s->baseHeight, 8);
    rect->bottom = MulDiv(rect->bottom, s->baseHeight, 8);
    return TRUE;
}

// Describes the system font, not a dialog's own; use MapDialogRect for that. Width is in the low
// word and height in the high one.
LONG GetDialogBaseUnits()
{
    EnsureWindowManager();
    SIZE units = BaseUnitsOf(nullptr);
    return MAKELONG(units.cx, units.cy);
}
