// The "Edit" control, single line: a text with a caret and a selection (anchor and caret ends),
// typed into, edited with the keys and the mouse, cut, copied and pasted through the clipboard.
// A user's change sends EN_UPDATE and then EN_CHANGE to the parent, and so does WM_SETTEXT.
// A control made with ES_MULTILINE is the multi-line one for its whole life.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/TextOut.h"
#include "platform/user/Carets.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursors.h"
#include "platform/user/DialogState.h"
#include "platform/user/EditShared.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Messages.h"
#include "platform/user/MultiLineEdit.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    constexpr int Margin = 1;

    // The state of one single-line control. anchor and caret are offsets into text, from 0 to its
    // size, and the anchor may lie after the caret. The code here passes new characters through
    // Filtered before they enter text, so it holds no line breaks.
    struct EditState : edit::EditCore {
        std::string text;
        int scroll = 0; // pixels of text scrolled off to the left
        HFONT font = nullptr;

        static EditState* Create(HWND window, const CREATESTRUCT* cs);
        static void FontChanged(HWND window, EditState& s, bool redraw);
        static LRESULT Handle(HWND window, EditState& s, UINT message, WPARAM wParam, LPARAM lParam);
    };

    LONG StyleOf(HWND window)
    {
        return GetWindowLong(window, GWL_STYLE);
    }

    // Text width in the control's font.
    int Width(HWND window, const EditState& s, const std::string& text)
    {
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
        SIZE size {};
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return size.cx;
    }

    int PrefixWidth(HWND window, const EditState& s, size_t length)
    {
        return Width(window, s, s.text.substr(0, length));
    }

    int ClientWidth(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        // The room for text between both margins: a client 100 wide leaves 98. A window narrower
        // than its margins gives 0, not a negative width.
        return std::max<int>(0, client.right - 2 * Margin);
    }

    // The character boundary nearest to client x.
    size_t IndexAt(HWND window, const EditState& s, int x)
    {
        // Undoes the offset Paint draws with, which turns a client position into a distance from
        // the start of the text.
        int target = x - Margin + s.scroll;
        size_t best = 0;
        int previous = 0;
        for (size_t i = 1; i <= s.text.size(); ++i) {
            int w = PrefixWidth(window, s, i);
            // Compares with the middle of each character. With prefix widths 6 and 12, a target of
            // 8 lies before the middle 9 and gives boundary 1, while 9 gives 2. A target beyond
            // the last middle gives the end of the text.
            if (target < (previous + w) / 2)
                return i - 1;
            previous = w;
            best = i;
        }
        return best;
    }

    // Scrolls only when the caret would leave the visible width, and then by a third more, so that
    // typing on doesn't scroll at every character. With a width of 90 and the caret at 200, scroll
    // goes from 0 to 140 and the caret shows at 60. Going back to 100 makes it 70, with the caret
    // at 30.
    void PlaceCaret(HWND window, EditState& s)
    {
        int x = PrefixWidth(window, s, s.caret);
        int width = ClientWidth(window);
        if (x - s.scroll > width)
            s.scroll = x - width + width / 3;
        else if (x < s.scroll)
            s.scroll = std::max(0, x - width / 3);
        // There is one caret, and it belongs to the window with the focus; without this test an
        // unfocused edit would move another control's caret.
        if (GetFocus() == window)
            SetCaretPos(Margin + x - s.scroll, Margin);
    }

    void Redraw(HWND window, EditState& s)
    {
        PlaceCaret(window, s);
        InvalidateRect(window, nullptr, TRUE);
    }

    // Clamps both ends to the text, so callers may pass a position past the end, as VK_RIGHT does
    // with caret + 1.
    void Select(HWND window, EditState& s, size_t anchor, size_t caret)
    {
        s.anchor = std::min(anchor, s.text.size());
        s.caret = std::min(caret, s.text.size());
        Redraw(window, s);
    }

    bool ReadOnly(HWND window)
    {
        return StyleOf(window) & ES_READONLY;
    }

    // Keeps what comes before the first line break, with the style's case applied: "one\r\ntwo"
    // gives "one".
    std::string Filtered(HWND window, const std::string& text)
    {
        LONG style = StyleOf(window);
        std::string out;
        for (char c : text) {
            if (c == '\r' || c == '\n')
                break;
            out.push_back(edit::InCase(style, c));
        }
        return out;
    }

    // Call it once text, anchor and caret are stored: the parent may read the control from either
    // notification. EN_UPDATE goes out before the redraw is requested, EN_CHANGE after it.
    void Changed(HWND window, EditState& s)
    {
        NotifyParent(window, EN_UPDATE);
        Redraw(window, s);
        NotifyParent(window, EN_CHANGE);
    }

    // Puts text in place of the selection, cut to the limit (and, without ES_AUTOHSCROLL, to what
    // fits the width); answers whether the text changed.
    bool ReplaceSelection(HWND window, EditState& s, std::string insert)
    {
        size_t start = s.Start(), end = s.End();
        size_t kept = s.text.size() - (end - start);
        bool cut = false;
        if (kept + insert.size() > s.limit) {
            // With a limit of 10, 8 characters and 3 of them selected, 5 are kept and an insert of
            // 7 is cut to 5. The text can already be over the limit, since WM_SETTEXT doesn't
            // apply it; the test then gives 0 where the subtraction would wrap.
            insert.resize(s.limit > kept ? s.limit - kept : 0);
            cut = true;
        }
        if (!(StyleOf(window) & ES_AUTOHSCROLL)) {
            int width = ClientWidth(window);
            // Measures the complete result and drops characters from the end of the insert only;
            // the text around the selection is never shortened to make room.
            while (!insert.empty()
                && Width(window, s, s.text.substr(0, start) + insert + s.text.substr(end)) > width) {
                insert.pop_back();
                cut = true;
            }
        }
        // An empty insert without a selection changes nothing and sends no EN_CHANGE. Replacing a
        // selection counts as a change even if the new text is the same.
        bool changed = end > start || !insert.empty();
        if (changed) {
            s.text.replace(start, end - start, insert);
            s.anchor = s.caret = start + insert.size();
            s.modified = true;
            Changed(window, s);
        }
        // Sent whenever something was dropped, also when the rest did go in, and after the change
        // notifications.
        if (cut)
            NotifyParent(window, EN_MAXTEXT);
        return changed;
    }

    // Leaves the clipboard as it is when nothing is selected, and refuses to copy from a password
    // control.
    void Copy(HWND window, const EditState& s)
    {
        if (s.Start() == s.End() || (StyleOf(window) & ES_PASSWORD))
            return;
        edit::PutClipboardText(window, s.text.substr(s.Start(), s.End() - s.Start()));
    }

    void Paste(HWND window, EditState& s)
    {
        if (ReadOnly(window))
            return;
        // When the clipboard yields no text, the selection stays untouched.
        if (auto text = edit::ClipboardText(window))
            ReplaceSelection(window, s, Filtered(window, *text));
    }

    void Cut(HWND window, EditState& s)
    {
        if (ReadOnly(window) || s.Start() == s.End())
            return;
        // Copy has to come first, because ReplaceSelection erases the selected text.
        Copy(window, s);
        ReplaceSelection(window, s, {});
    }

    // Extending keeps the anchor where it is and moves only the caret; otherwise both go to the
    // new position and the selection disappears.
    void MoveCaret(HWND window, EditState& s, size_t to, bool extend)
    {
        Select(window, s, extend ? s.anchor : to, to);
    }

    void OnKey(HWND window, EditState& s, UINT vk)
    {
        bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
        bool selection = s.Start() != s.End();
        // The clipboard shortcuts are tried first; a key served there must not reach the switch
        // and act a second time.
        if (edit::ServeClipboard(window, s, edit::ClipboardKey(vk, shift, control)))
            return;
        switch (vk) {
        case VK_LEFT:
            if (control)
                MoveCaret(window, s, edit::PreviousWord(s.text, s.caret), shift);
            else if (selection && !shift)
                MoveCaret(window, s, s.Start(), false);
            else
                MoveCaret(window, s, s.caret > 0 ? s.caret - 1 : 0, shift);
            return;
        case VK_RIGHT:
            if (control)
                MoveCaret(window, s, edit::NextWord(s.text, s.caret), shift);
            else if (selection && !shift)
                MoveCaret(window, s, s.End(), false);
            else
                MoveCaret(window, s, s.caret + 1, shift);
            return;
        case VK_HOME:
            MoveCaret(window, s, 0, shift);
            return;
        case VK_END:
            MoveCaret(window, s, s.text.size(), shift);
            return;
        case VK_DELETE:
            if (ReadOnly(window))
                return;
            // With no selection, moving the caret alone selects the next character, which
            // ReplaceSelection then erases. At the end of the text the selection stays empty and
            // nothing happens.
            if (!selection && s.caret < s.text.size())
                s.caret = s.caret + 1;
            ReplaceSelection(window, s, {});
            return;
        }
    }

    void OnChar(HWND window, EditState& s, char c)
    {
        if (edit::ServeClipboard(window, s, edit::ClipboardChar(c)))
            return;
        switch (c) {
        case '\b':
            if (ReadOnly(window))
                return;
            // The counterpart of Delete: the anchor steps back, so with the caret at 4 the
            // character at index 3 is erased. At position 0 nothing changes.
            if (s.Start() == s.End() && s.caret > 0)
                s.anchor = s.caret - 1;
            ReplaceSelection(window, s, {});
            return;
        }
        // The cast matters where char is signed: a character such as 0xE9 would be negative and be
        // dropped as a control character.
        if (static_cast<unsigned char>(c) < 0x20 || ReadOnly(window))
            return;
        // ES_NUMBER is applied to typed characters only; Paste and EM_REPLACESEL don't look at it.
        if ((StyleOf(window) & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
            MessageBeep(0);
            return;
        }
        ReplaceSelection(window, s, Filtered(window, std::string(1, c)));
    }

    void Paint(HWND window, EditState& s)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
        bool enabled = IsWindowEnabled(window);
        // A disabled or read-only edit asks for its colours as a static control does.
        UINT colorMessage = enabled && !ReadOnly(window) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
        FillRect(dc, &client, ControlBrush(window, window, dc, colorMessage));
        // Has to follow ControlBrush, which hands the DC to the colour message, so that grey wins
        // over a text colour set there.
        if (!enabled)
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        // One asterisk for each character keeps the selection offsets valid for the shown string.
        std::string shown = (StyleOf(window) & ES_PASSWORD) ? std::string(s.text.size(), '*') : s.text;
        RECT line { Margin, Margin, client.right - Margin, client.bottom };
        ExtTextOut(
            dc, Margin - s.scroll, Margin, ETO_CLIPPED, &line, shown.c_str(), UINT(shown.size()), nullptr);
        bool showSelection = GetFocus() == window || (StyleOf(window) & ES_NOHIDESEL);
        if (showSelection && s.Start() != s.End()) {
            // The whole line is already drawn; the selected part is now painted over it, on the
            // highlight colour.
            int left = Margin - s.scroll + Width(window, s, shown.substr(0, s.Start()));
            std::string part = shown.substr(s.Start(), s.End() - s.Start());
            SIZE size {};
            GetTextExtentPoint32(dc, part.c_str(), int(part.size()), &size);
            RECT box { left, Margin, left + size.cx, Margin + size.cy };
            // Keeps the highlight inside the margins when part of the selection is scrolled out of
            // view.
            IntersectRect(&box, &box, &line);
            FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            ExtTextOut(dc, left, Margin, ETO_CLIPPED, &box, part.c_str(), UINT(part.size()), nullptr);
        }
        SelectObject(dc, oldFont);
        EndPaint(window, &ps);
    }

    void SetSelection(HWND window, EditState& s, WPARAM wParam, LPARAM lParam)
    {
        auto range = edit::SelectionRequest(wParam, lParam, s.text.size());
        // A request that yields no range removes the selection and leaves the caret in place.
        if (!range) {
            Select(window, s, s.caret, s.caret);
            return;
        }
        Select(window, s, range->first, range->second);
    }

    EditState* EditState::Create(HWND window, const CREATESTRUCT* cs)
    {
        auto* state = new EditState;
        // The name may be an ordinal instead of a pointer, and must not be read as a string then.
        // The initial text sends no notifications. The caller takes over the new state.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            state->text = Filtered(window, cs->lpszName);
        return state;
    }

    void EditState::FontChanged(HWND window, EditState& s, bool redraw)
    {
        if (GetFocus() == window) {
            // The caret's height comes from the font, so it is made anew; a new caret starts
            // hidden and has to be shown.
            CreateCaret(window, nullptr, 1, RowHeight(s.font));
            ShowCaret(window);
        }
        PlaceCaret(window, s);
        if (redraw)
            InvalidateRect(window, nullptr, TRUE);
    }

    LRESULT EditState::Handle(HWND window, EditState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The shared edit code sees each message first; only what it leaves unanswered reaches the
        // switch.
        if (auto answer = edit::CoreMessage(window, s, message, wParam, lParam))
            return *answer;
        switch (message) {
        case WM_PAINT:
            Paint(window, s);
            return 0;
        case WM_GETDLGCODE:
            // Asks a dialog to leave characters and arrow keys to the edit, and tells it that the
            // text can be selected. Tab isn't claimed, so it still moves between controls.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT: {
            DefWindowProc(window, message, wParam, lParam);
            s.text = lParam ? Filtered(window, reinterpret_cast<const char*>(lParam)) : std::string();
            // The old offsets may lie beyond the new text, so they are reset before Changed places
            // the caret. The text counts as unmodified although the parent is notified.
            s.anchor = s.caret = 0;
            s.scroll = 0;
            s.modified = false;
            Changed(window, s);
            return TRUE;
        }
        case WM_GETTEXT:
            return edit::CopyText(s.text, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return LRESULT(s.text.size());
        case WM_ENABLE:
        case WM_SIZE:
            Redraw(window, s);
            return 0;
        case WM_SETFOCUS:
            CreateCaret(window, nullptr, 1, RowHeight(s.font));
            PlaceCaret(window, s);
            ShowCaret(window);
            // The selection may be shown only while the control has the focus, so gaining it calls
            // for a repaint.
            InvalidateRect(window, nullptr, TRUE);
            if (HWND dialog = DialogOfControl(window))
                UpdateDefaultButton(dialog, window);
            NotifyParent(window, EN_SETFOCUS);
            return 0;
        case WM_LBUTTONDOWN: {
            if (GetFocus() != window)
                SetFocus(window);
            // SetFocus runs other windows' handlers, which may destroy this one. The state must
            // not be touched before this check.
            if (!IsLiveWindow(window))
                return 0;
            size_t at = IndexAt(window, s, GET_X_LPARAM(lParam));
            MoveCaret(window, s, at, (wParam & MK_SHIFT) != 0);
            // From here WM_MOUSEMOVE extends the selection from the anchor; the capture keeps the
            // moves coming when the pointer leaves the window.
            s.tracking = true;
            SetCapture(window);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            size_t at = IndexAt(window, s, GET_X_LPARAM(lParam));
            auto [start, end] = edit::WordAt(s.text, at);
            // The caret goes to the end of the word, so a following Shift+arrow extends from its
            // start.
            Select(window, s, start, end);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s.tracking)
                MoveCaret(window, s, IndexAt(window, s, GET_X_LPARAM(lParam)), true);
            return 0;
        case WM_KEYDOWN:
            OnKey(window, s, UINT(wParam));
            return 0;
        case WM_CHAR:
            OnChar(window, s, char(wParam));
            return 0;
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
            edit::ServeClipboard(window, s, edit::ClipboardMessage(message));
            return 0;
        case WM_CLEAR:
            if (!ReadOnly(window))
                ReplaceSelection(window, s, {});
            return 0;
        case EM_SETSEL:
            SetSelection(window, s, wParam, lParam);
            return 0;
        case EM_REPLACESEL:
            // Works on a read-only control too, since ReplaceSelection doesn't test the style. A
            // null text deletes the selection.
            ReplaceSelection(
                window, s, lParam ? Filtered(window, reinterpret_cast<const char*>(lParam)) : "");
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    // The extra bytes after the state's pointer say whether the control is multi-line.
    constexpr int KindOffset = ControlExtraBytes;

    // Picks the implementation once, at WM_NCCREATE, and stores the choice before that message is
    // passed on. Reading the style each time instead could hand one implementation's state to the
    // other if the style changed later.
    LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            SetWindowLongPtr(window, KindOffset, cs && (cs->style & ES_MULTILINE) ? 1 : 0);
        }
        if (GetWindowLongPtr(window, KindOffset))
            return MultiLineEditProc(window, message, wParam, lParam);
        return ControlProc<EditState>(window, message, wParam, lParam);
    }

} // namespace

void RegisterEditClass()
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all. The extra LONG_PTR is the room
    // for the value at KindOffset.
    RegisterSystemClass("Edit", EditProc, CS_DBLCLKS, ControlExtraBytes + int(sizeof(LONG_PTR)),
        LoadCursor(nullptr, IDC_IBEAM), nullptr);
}

} // namespace platform
