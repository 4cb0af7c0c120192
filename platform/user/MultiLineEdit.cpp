/*
 * Handles the input, editing and messages of a multi-line edit control. Handle first offers each
 * message to edit::CoreMessage, then sends keys, characters, mouse and line messages to their own
 * functions. Caret moves go through MoveCaret, and typing, deleting and pasting through
 * ReplaceSelection, so snapping, redrawing, scrolling and notices to the parent happen in one
 * order. The selection runs between anchor and caret, byte positions in the text that are equal
 * when nothing is selected. goalX remembers the column for vertical moves, and -1 means none is
 * kept.
 */
#include "platform/user/MultiLineEdit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/text/TabbedText.h"
#include "platform/text/TextMetrics.h"
#include "platform/user/Carets.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogState.h"
#include "platform/user/EditShared.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Messages.h"
#include "platform/user/MultiLineEditState.h"
#include "platform/user/Painting.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace multiedit {

    // Redraws but does not scroll to the caret, and leaves goalX to the caller.
    void Select(HWND window, MultiEditState& s, size_t anchor, size_t caret)
    {
        s.anchor = s.text.Snapped(anchor);
        s.caret = s.text.Snapped(caret);
        Measure m(window, s.font);
        Refresh(window, s, m);
    }

    // Without extend the anchor follows the caret, which drops the selection. Any move but a
    // vertical one must leave keepGoal false, or the next Up or Down would aim at an outdated x.
    void MoveCaret(HWND window, MultiEditState& s, size_t to, bool extend, bool keepGoal = false)
    {
        if (!keepGoal)
            s.goalX = -1;
        s.anchor = s.text.Snapped(extend ? s.anchor : to);
        s.caret = s.text.Snapped(to);
        Measure m(window, s.font);
        Refresh(window, s, m);
        FollowCaret(window, s, m);
    }

    // Text from the window's creator, WM_SETTEXT, EM_REPLACESEL, the clipboard and ordinary typing
    // comes through here, so line ends are normalized and the case style applied before it is
    // stored.
    std::string Filtered(HWND window, std::string_view text)
    {
        LONG style = StyleOf(window);
        std::string out = EditText::Normalized(text);
        for (char& c : out)
            c = edit::InCase(style, c);
        return out;
    }

    // Puts text in place of the selection, cut to the limit (never inside a CR LF); answers
    // whether the text changed. `user` edits follow the caret with notices of the scroll.
    bool ReplaceSelection(HWND window, MultiEditState& s, std::string insert, bool user)
    {
        size_t start = s.Start(), end = s.End();
        // The limit counts what remains after the selection goes. With 10 characters, 4 selected
        // and a limit of 8, 6 are kept and 2 may be inserted.
        size_t kept = s.text.Size() - (end - start);
        bool cut = false;
        if (kept + insert.size() > s.limit) {
            // Text already over the limit leaves no room; the test avoids an unsigned subtraction
            // wrapping to a huge value.
            size_t room = s.limit > kept ? s.limit - kept : 0;
            // With room for 2, "a\r\nb" would be cut after the CR, so only "a" goes in.
            if (room > 0 && insert[room - 1] == '\r')
                --room;
            insert.resize(room);
            cut = true;
        }
        // When nothing was selected and the whole insert was cut away, the text is unchanged and
        // the parent hears only EN_MAXTEXT.
        bool changed = end > start || !insert.empty();
        if (changed) {
            s.text.Replace(start, end, insert);
            s.anchor = s.caret = start + insert.size();
            s.goalX = -1;
            s.modified = true;
            // EN_UPDATE goes out with the text already changed but not yet redrawn, EN_CHANGE
            // after the redraw.
            NotifyParent(window, EN_UPDATE);
            Measure m(window, s.font);
            Refresh(window, s, m);
            if (user)
                FollowCaret(window, s, m);
            else
                ShowCaretLine(window, s, m);
            NotifyParent(window, EN_CHANGE);
        }
        if (cut)
            NotifyParent(window, EN_MAXTEXT);
        return changed;
    }

    void Copy(HWND window, const MultiEditState& s)
    {
        // An empty selection leaves the clipboard as it was.
        if (s.Start() == s.End())
            return;
        edit::PutClipboardText(window, s.text.Text().substr(s.Start(), s.End() - s.Start()));
    }

    void Paste(HWND window, MultiEditState& s)
    {
        if (ReadOnly(window))
            return;
        if (auto text = edit::ClipboardText(window))
            ReplaceSelection(window, s, Filtered(window, *text), true);
    }

    void Cut(HWND window, MultiEditState& s)
    {
        if (ReadOnly(window) || s.Start() == s.End())
            return;
        // Copy must come first, since the replacement removes the text it reads.
        Copy(window, s);
        ReplaceSelection(window, s, {}, true);
    }

    // Up or down by `lines` lines, keeping the caret's x.
    void MoveLines(HWND window, MultiEditState& s, int lines, bool extend)
    {
        Measure m(window, s.font);
        if (s.goalX < 0)
            s.goalX = CaretX(s, m);
        // Clamping makes Up on the first line and Down on the last stay on that line.
        int line = std::clamp(s.text.LineOf(s.caret) + lines, 0, s.text.LineCount() - 1);
        size_t to = s.text.LineStart(line) + m.Nearest(s.text.Line(line), s.goalX);
        MoveCaret(window, s, to, extend, true);
    }

    // Clipboard shortcuts are served first, so the switch sees only keys they did not use.
    void OnKey(HWND window, MultiEditState& s, UINT vk)
    {
        bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
        bool selection = s.Start() != s.End();
        int line = s.text.LineOf(s.caret);
        if (edit::ServeClipboard(window, s, edit::ClipboardKey(vk, shift, control)))
            return;
        switch (vk) {
        case VK_LEFT:
            // Control wins over the selection test. A plain Left or Right with a selection only
            // collapses it to that side, without moving a character further.
            if (control)
                MoveCaret(window, s, edit::PreviousWord(s.text.Text(), s.caret), shift);
            else if (selection && !shift)
                MoveCaret(window, s, s.Start(), false);
            else
                MoveCaret(window, s, s.text.Before(s.caret), shift);
            return;
        case VK_RIGHT:
            if (control)
                MoveCaret(window, s, edit::NextWord(s.text.Text(), s.caret), shift);
            else if (selection && !shift)
                MoveCaret(window, s, s.End(), false);
            else
                MoveCaret(window, s, s.text.After(s.caret), shift);
            return;
        case VK_UP:
            MoveLines(window, s, -1, shift);
            return;
        case VK_DOWN:
            MoveLines(window, s, 1, shift);
            return;
        case VK_PRIOR:
        case VK_NEXT: {
            Measure m(window, s.font);
            // One line less than a full page keeps a line of context, 9 for 10 visible lines; the
            // max still moves one line when a single line fits.
            int page = std::max(1, VisibleLines(window, m) - 1);
            int lines = vk == VK_PRIOR ? -page : page;
            // Scrolling by the same count as the caret move keeps the caret on its screen row,
            // unless the scroll hits an end.
            if (ScrollTo(window, s, m, s.top + lines, s.left))
                NotifyParent(window, EN_VSCROLL);
            MoveLines(window, s, lines, shift);
            return;
        }
        case VK_HOME:
            MoveCaret(window, s, control ? 0 : s.text.LineStart(line), shift);
            return;
        case VK_END:
            MoveCaret(window, s, control ? s.text.Size() : s.text.LineEnd(line), shift);
            return;
        case VK_DELETE:
            if (ReadOnly(window))
                return;
            // With nothing selected, moving just the caret selects the next character, and
            // ReplaceSelection then removes it like any selection.
            if (!selection)
                s.caret = s.text.After(s.caret);
            ReplaceSelection(window, s, {}, true);
            return;
        }
    }

    void OnChar(HWND window, MultiEditState& s, char c)
    {
        // Control characters that stand for clipboard commands must be caught before the switch
        // and the filter below would drop them.
        if (edit::ServeClipboard(window, s, edit::ClipboardChar(c)))
            return;
        switch (c) {
        case '\b':
            if (ReadOnly(window))
                return;
            // The mirror of Delete: the anchor steps back to select the previous character.
            if (s.Start() == s.End())
                s.anchor = s.text.Before(s.caret);
            ReplaceSelection(window, s, {}, true);
            return;
        case '\r':
        case '\n':
            // In a dialog Enter belongs to the default button unless the control wants it.
            if (ReadOnly(window) || (DialogOfControl(window) && !(StyleOf(window) & ES_WANTRETURN)))
                return;
            ReplaceSelection(window, s, "\r\n", true);
            return;
        case '\t':
            // In a dialog Tab moves between controls, so it is not inserted there.
            if (ReadOnly(window) || DialogOfControl(window))
                return;
            ReplaceSelection(window, s, "\t", true);
            return;
        }
        // The cast matters where char is signed: 0xE9 would be -23 and be dropped as a control
        // character.
        if (static_cast<unsigned char>(c) < 0x20 || ReadOnly(window))
            return;
        if ((StyleOf(window) & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
            MessageBeep(0);
            return;
        }
        ReplaceSelection(window, s, Filtered(window, std::string(1, c)), true);
    }

    void SetSelection(HWND window, MultiEditState& s, WPARAM wParam, LPARAM lParam)
    {
        auto range = edit::SelectionRequest(wParam, lParam, s.text.Size());
        if (!range) {
            // Without a range the selection collapses at the caret, which does not move.
            Select(window, s, s.caret, s.caret);
            return;
        }
        s.goalX = -1;
        Select(window, s, range->first, range->second);
    }

    // Line -1 is the caret's (the selection start's when there is one).
    int LineArgument(const MultiEditState& s, WPARAM wParam)
    {
        return int(wParam) == -1 ? s.text.LineOf(s.Start()) : int(wParam);
    }

    // Here wParam is a character index and not a line number; an index past the end means the last
    // line.
    LRESULT LineLength(const MultiEditState& s, WPARAM wParam)
    {
        if (int(wParam) != -1) {
            size_t index = std::min<size_t>(size_t(wParam), s.text.Size());
            return LRESULT(s.text.LineLength(s.text.LineOf(index)));
        }
        // The characters not selected on the lines the selection touches.
        int first = s.text.LineOf(s.Start()), last = s.text.LineOf(s.End());
        // With "ell" selected in "hello" this gives 1 + (5 - 4) = 2. The min covers a selection
        // that ends beyond the line's visible text, where the unsigned difference would wrap.
        return LRESULT((s.Start() - s.text.LineStart(first))
            + (s.text.LineEnd(last) - std::min(s.End(), s.text.LineEnd(last))));
    }

    LRESULT GetLine(const MultiEditState& s, WPARAM wParam, LPARAM lParam)
    {
        int line = int(wParam);
        if (!lParam || line < 0 || line >= s.text.LineCount())
            return 0;
        // The caller puts the buffer's capacity in its first WORD, so it must be read before the
        // text overwrites it. No terminating zero is written; the caller relies on the returned
        // count.
        WORD size = 0;
        std::memcpy(&size, reinterpret_cast<const void*>(lParam), sizeof size);
        std::string_view text = s.text.Line(line);
        size_t count = std::min<size_t>(text.size(), size);
        std::memcpy(reinterpret_cast<char*>(lParam), text.data(), count);
        return LRESULT(count);
    }

    // A query about Enter without ES_WANTRETURN, Escape or Tab gives up DLGC_WANTALLKEYS, which
    // leaves these keys to the dialog. This matches what OnChar refuses to insert.
    UINT DialogCode(HWND window, LPARAM lParam)
    {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && msg->message == WM_KEYDOWN) {
            UINT vk = UINT(msg->wParam);
            if ((vk == VK_RETURN && !(StyleOf(window) & ES_WANTRETURN)) || vk == VK_ESCAPE || vk == VK_TAB)
                code &= ~UINT(DLGC_WANTALLKEYS);
        }
        return code;
    }

    // The caller owns the returned state. The creation name can be a resource number in place of a
    // pointer, and reading that as a string would fail.
    MultiEditState* MultiEditState::Create(HWND window, const CREATESTRUCT* cs)
    {
        auto* state = new MultiEditState;
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            state->text.Set(Filtered(window, cs->lpszName));
        return state;
    }

    void MultiEditState::FontChanged(HWND window, MultiEditState& s, bool redraw)
    {
        Measure m(window, s.font);
        // The system caret has the height of the old font, so it is created anew, but only while
        // this window has the focus.
        if (GetFocus() == window) {
            CreateCaret(window, nullptr, 1, m.Height());
            ShowCaret(window);
        }
        // A smaller font fits more lines, which can lower the largest allowed top.
        s.top = std::min(s.top, LargestTop(window, s, m));
        UpdateScrollBars(window, s, m);
        PlaceCaret(window, s, m);
        if (redraw)
            InvalidateRect(window, nullptr, TRUE);
    }

    LRESULT OnMouse(HWND window, MultiEditState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        switch (message) {
        case WM_LBUTTONDOWN: {
            if (GetFocus() != window)
                SetFocus(window);
            // SetFocus sends messages whose handlers may destroy the window, so this must pass
            // before s is used again.
            if (!IsLiveWindow(window))
                return 0;
            Measure m(window, s.font);
            MoveCaret(window, s, IndexAt(s, m, x, y), (wParam & MK_SHIFT) != 0);
            s.tracking = true;
            // Capture keeps moves coming when the cursor leaves the control, so a drag can go on
            // selecting.
            SetCapture(window);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            Measure m(window, s.font);
            size_t at = IndexAt(s, m, x, y);
            auto [start, end] = edit::WordAt(s.text.Text(), at);
            Select(window, s, start, end);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Moves count only during a drag, extending from the anchor set by the press.
            if (s.tracking) {
                Measure m(window, s.font);
                MoveCaret(window, s, IndexAt(s, m, x, y), true);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            Measure m(window, s.font);
            // The high word is signed: 120 gives -3 (up) and -240 gives 6 (down). Multiplying
            // first lets a partial turn of 40 still scroll one line.
            int lines = -3 * short(HIWORD(wParam)) / 120; // three lines a notch
            if (ScrollTo(window, s, m, s.top + lines, s.left))
                NotifyParent(window, EN_VSCROLL);
            return 0;
        }
        }
        return 0;
    }

    LRESULT OnLineMessage(HWND window, MultiEditState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case EM_GETLINECOUNT:
            return s.text.LineCount();
        case EM_LINEINDEX: {
            int line = LineArgument(s, wParam);
            // A line outside the text answers -1, since 0 is a valid start.
            return line >= 0 && line < s.text.LineCount() ? LRESULT(s.text.LineStart(line)) : -1;
        }
        case EM_LINELENGTH:
            return LineLength(s, wParam);
        case EM_LINEFROMCHAR:
            return int(wParam) == -1 ? s.text.LineOf(s.Start())
                                     : s.text.LineOf(std::min<size_t>(size_t(wParam), s.text.Size()));
        case EM_GETLINE:
            return GetLine(s, wParam, lParam);
        case EM_GETFIRSTVISIBLELINE:
            return s.top;
        case EM_LINESCROLL: {
            Measure m(window, s.font);
            // lParam counts lines, while wParam counts characters and is turned into pixels by the
            // average width.
            ScrollTo(window, s, m, s.top + int(lParam), s.left + int(wParam) * m.Average());
            return TRUE;
        }
        case EM_SCROLL: {
            int before = s.top;
            UINT code = UINT(wParam);
            // Only the line and page codes, 0 to 3, are accepted.
            if (code > SB_PAGEDOWN)
                return 0;
            OnScroll(window, s, SB_VERT, code);
            // The low word is how far the top line really moved, less than asked near an end and
            // negative upward: -3 is stored as 0xFFFD.
            return MAKELONG(WORD(s.top - before), TRUE);
        }
        case EM_SCROLLCARET: {
            Measure m(window, s.font);
            ShowCaretLine(window, s, m);
            return TRUE;
        }
        }
        return 0;
    }

    LRESULT MultiEditState::Handle(HWND window, MultiEditState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // An answer from the shared edit code ends the handling, so a case below runs only for
        // messages it leaves open.
        if (auto answer = edit::CoreMessage(window, s, message, wParam, lParam))
            return *answer;
        switch (message) {
        case WM_PAINT:
            Paint(window, s);
            return 0;
        case WM_GETDLGCODE:
            return DialogCode(window, lParam);
        case WM_SETTEXT: {
            DefWindowProc(window, message, wParam, lParam);
            s.text.Set(lParam ? Filtered(window, reinterpret_cast<const char*>(lParam)) : std::string());
            // Caret, scroll, goal and modified flag are reset before EN_UPDATE, so a parent that
            // queries the control then finds positions that fit the new text.
            s.anchor = s.caret = 0;
            s.top = s.left = 0;
            s.goalX = -1;
            s.modified = false;
            NotifyParent(window, EN_UPDATE);
            Measure m(window, s.font);
            Refresh(window, s, m);
            NotifyParent(window, EN_CHANGE);
            return TRUE;
        }
        case WM_GETTEXT:
            return edit::CopyText(s.text.Text(), wParam, lParam);
        case WM_GETTEXTLENGTH:
            return LRESULT(s.text.Size());
        case WM_ENABLE:
        case WM_SIZE: {
            Measure m(window, s.font);
            // A taller window shows more lines, so the old top may now lie too far down.
            s.top = std::min(s.top, LargestTop(window, s, m));
            Refresh(window, s, m);
            return 0;
        }
        case WM_SETFOCUS: {
            Measure m(window, s.font);
            // The caret must exist before it is placed, and it stays hidden until ShowCaret.
            CreateCaret(window, nullptr, 1, m.Height());
            PlaceCaret(window, s, m);
            ShowCaret(window);
            InvalidateRect(window, nullptr, TRUE);
            if (HWND dialog = DialogOfControl(window))
                UpdateDefaultButton(dialog, window);
            NotifyParent(window, EN_SETFOCUS);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_MOUSEWHEEL:
            return OnMouse(window, s, message, wParam, lParam);
        case WM_VSCROLL:
        case WM_HSCROLL:
            // A non-null lParam comes from a separate scroll bar control and not the window's own
            // bars, so it goes to DefWindowProc.
            if (lParam)
                break;
            OnScroll(window, s, message == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam);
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
            // Unlike WM_CUT this leaves the clipboard alone; with no selection nothing changes.
            if (!ReadOnly(window))
                ReplaceSelection(window, s, {}, true);
            return 0;
        case EM_SETSEL:
            SetSelection(window, s, wParam, lParam);
            return 0;
        case EM_REPLACESEL:
            // There is no read-only check, so a program can change text the user cannot. Passing
            // false brings the caret into view without the scroll notices a user's edit sends.
            ReplaceSelection(
                window, s, lParam ? Filtered(window, reinterpret_cast<const char*>(lParam)) : "", false);
            return 0;
        case EM_GETLINECOUNT:
        case EM_LINEINDEX:
        case EM_LINELENGTH:
        case EM_LINEFROMCHAR:
        case EM_GETLINE:
        case EM_GETFIRSTVISIBLELINE:
        case EM_LINESCROLL:
        case EM_SCROLL:
        case EM_SCROLLCARET:
            return OnLineMessage(window, s, message, wParam, lParam);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace multiedit

// The class procedure; MultiEditState supplies the Create, FontChanged and Handle functions for
// this kind of control.
LRESULT CALLBACK MultiLineEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ControlProc<multiedit::MultiEditState>(window, message, wParam, lParam);
}

} // namespace platform
