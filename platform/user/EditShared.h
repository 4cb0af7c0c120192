// What the one-line and the multi-line edit controls share: their text on the clipboard, word
// steps, case filtering, and the answers of the selection and text messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/user/UserTypes.h"

namespace platform::edit {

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
