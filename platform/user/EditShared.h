// What the one-line and the multi-line edit controls share: the selection, limit and flags of
// their state, their text on the clipboard and the keys that reach it, word steps, case
// filtering, and the answers of the selection, text and state messages.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/user/UserTypes.h"

namespace platform::edit {

// The longest text an edit control takes, and its limit until EM_LIMITTEXT sets one.
constexpr size_t LargestLimit = 0x7FFFFFFE;

// The part of an edit control's state both controls keep alike: the selection's anchor and
// caret ends, the limit, the modified flag and the mouse tracking a button press starts.
struct EditCore {
    size_t anchor = 0;
    size_t caret = 0;
    size_t limit = LargestLimit;
    bool modified = false;
    bool tracking = false;
    size_t Start() const { return std::min(anchor, caret); }
    size_t End() const { return std::max(anchor, caret); }
};

// Answers the messages both controls serve from that part of their state alone (focus lost,
// tracking ended, EM_GETSEL, the modified flag, the limit, EM_SETREADONLY); none for others.
std::optional<LRESULT> CoreMessage(HWND window, EditCore& s, UINT message, WPARAM wParam, LPARAM lParam);

enum class ClipboardRequest { None, Cut, Copy, Paste };
// Shift+Delete cuts, Ctrl+Insert copies and Shift+Insert pastes (Ctrl first with both down).
ClipboardRequest ClipboardKey(UINT vk, bool shift, bool control);
// Ctrl+X, Ctrl+C and Ctrl+V as typed characters.
ClipboardRequest ClipboardChar(char c);
// WM_CUT, WM_COPY and WM_PASTE.
ClipboardRequest ClipboardMessage(UINT message);

// Serves a request with the control's own Cut, Copy and Paste, declared beside its state type;
// answers whether there was one.
template <class State> bool ServeClipboard(HWND window, State& s, ClipboardRequest request)
{
    switch (request) {
    case ClipboardRequest::Cut:
        Cut(window, s);
        return true;
    case ClipboardRequest::Copy:
        Copy(window, s);
        return true;
    case ClipboardRequest::Paste:
        Paste(window, s);
        return true;
    case ClipboardRequest::None:
        break;
    }
    return false;
}

// Puts text on the clipboard as CF_TEXT for the window; nothing when the clipboard is busy.
void PutClipboardText(HWND window, const std::string& text);
// The clipboard's CF_TEXT (empty without one); none when the clipboard could not be opened.
std::optional<std::string> ClipboardText(HWND window);

// Past the word at `from` and the blanks after it; before the word ending at `from`.
size_t NextWord(std::string_view text, size_t from);
size_t PreviousWord(std::string_view text, size_t from);
// The word around `at` (a double click's selection), empty between words.
std::pair<size_t, size_t> WordAt(std::string_view text, size_t at);

// A character as ES_UPPERCASE or ES_LOWERCASE in the style makes it.
char InCase(LONG style, char c);

// EM_GETSEL's answer, with the start and end also stored through the parameters given.
LRESULT SelectionAnswer(size_t start, size_t end, WPARAM wParam, LPARAM lParam);
// EM_SETSEL's range within a text of `length` (a negative end is the text's end); none for a
// start of -1, which keeps the caret and drops the selection.
std::optional<std::pair<size_t, size_t>> SelectionRequest(WPARAM wParam, LPARAM lParam, size_t length);
// WM_GETTEXT: the text cut to the buffer, always ended with a zero; the characters copied.
LRESULT CopyText(std::string_view text, WPARAM maxCount, LPARAM buffer);

} // namespace platform::edit
