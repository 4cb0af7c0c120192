/*
 * Serves the parts of edit control behaviour that need no knowledge of how the text is laid out.
 * CoreMessage works on an EditCore the caller owns and hands back nullopt for messages it does not
 * serve, so the caller goes on with its own handling. The three Clipboard request functions reduce
 * keys, characters and messages to one enum, which ServeClipboard turns into calls on the control.
 * The remaining helpers keep no state: they take text and byte positions and return new positions,
 * ranges or copied text.
 */
#include "platform/user/EditShared.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/kernel/GlobalMemory.h"
#include "platform/user/Carets.h"
#include "platform/user/Clipboard.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/Input.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/WindowObject.h"

namespace platform::edit {

namespace {

    // Punctuation counts as part of a word, so "foo,bar" is one word. The cast matters because
    // isspace is undefined for a negative char.
    bool IsWordCharacter(char c)
    {
        return !std::isspace(static_cast<unsigned char>(c));
    }

} // namespace

std::optional<LRESULT> CoreMessage(HWND window, EditCore& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KILLFOCUS:
        s.tracking = false;
        DestroyCaret();
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // The flag is cleared before the capture is released, so a WM_CAPTURECHANGED arriving out
        // of ReleaseCapture finds tracking false and does nothing. The GetCapture test keeps this
        // window from releasing a capture that has already passed to another.
        if (s.tracking) {
            s.tracking = false;
            if (GetCapture() == window)
                ReleaseCapture();
        }
        return 0;
    case EM_GETSEL:
        return SelectionAnswer(s.Start(), s.End(), wParam, lParam);
    case EM_GETMODIFY:
        return s.modified;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, not for an empty control.
        s.limit = wParam ? std::min<size_t>(size_t(wParam), LargestLimit) : LargestLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(s.limit);
    case EM_SETREADONLY: {
        LONG style = GetWindowLong(window, GWL_STYLE);
        SetWindowLong(window, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    }
    return std::nullopt;
}

ClipboardRequest ClipboardKey(UINT vk, bool shift, bool control)
{
    // Control is not looked at here, so Shift+Delete cuts with Ctrl down too.
    if (vk == VK_DELETE && shift)
        return ClipboardRequest::Cut;
    if (vk == VK_INSERT && control)
        return ClipboardRequest::Copy;
    if (vk == VK_INSERT && shift)
        return ClipboardRequest::Paste;
    return ClipboardRequest::None;
}

ClipboardRequest ClipboardChar(char c)
{
    switch (c) {
    case 0x03:
        return ClipboardRequest::Copy;
    case 0x16:
        return ClipboardRequest::Paste;
    case 0x18:
        return ClipboardRequest::Cut;
    }
    return ClipboardRequest::None;
}

ClipboardRequest ClipboardMessage(UINT message)
{
    switch (message) {
    case WM_CUT:
        return ClipboardRequest::Cut;
    case WM_COPY:
        return ClipboardRequest::Copy;
    case WM_PASTE:
        return ClipboardRequest::Paste;
    }
    return ClipboardRequest::None;
}

void PutClipboardText(HWND window, const std::string& text)
{
    // The extra byte holds the terminating zero that CF_TEXT readers look for.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block)
        return;
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(window)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // The clipboard owns the block once it accepts it, so the block is freed here only on failure.
    if (!SetClipboardData(CF_TEXT, block))
        GlobalFree(block);
    CloseClipboard();
}

std::optional<std::string> ClipboardText(HWND window)
{
    if (!OpenClipboard(window))
        return std::nullopt;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (auto* p = static_cast<const char*>(GlobalLock(HGLOBAL(data)))) {
            // GlobalSize bounds the search for the zero, so a block without one is not read past
            // its end. The handle stays the clipboard's and is unlocked, not freed.
            text.assign(p, strnlen(p, GlobalSize(HGLOBAL(data))));
            GlobalUnlock(HGLOBAL(data));
        }
    }
    CloseClipboard();
    return text;
}

// In "ab  cd" a start of 0 runs over the word to 2 and over the blanks to 4. From inside blanks it
// stops at the next word.
size_t NextWord(std::string_view text, size_t from)
{
    size_t i = from;
    while (i < text.size() && IsWordCharacter(text[i]))
        ++i;
    while (i < text.size() && !IsWordCharacter(text[i]))
        ++i;
    return i;
}

// Blanks go first, then the word: in "ab  cd" position 4 steps back to 2 and then to 0.
size_t PreviousWord(std::string_view text, size_t from)
{
    size_t i = from;
    while (i > 0 && !IsWordCharacter(text[i - 1]))
        --i;
    while (i > 0 && IsWordCharacter(text[i - 1]))
        --i;
    return i;
}

// A position just behind a word still finds it: in "ab  cd" 2 gives {0, 2}, while 3 gives {3, 3}.
std::pair<size_t, size_t> WordAt(std::string_view text, size_t at)
{
    size_t start = at, end = at;
    while (start > 0 && IsWordCharacter(text[start - 1]))
        --start;
    while (end < text.size() && IsWordCharacter(text[end]))
        ++end;
    return { start, end };
}

char InCase(LONG style, char c)
{
    // Uppercase wins when both styles are set.
    if (style & ES_UPPERCASE)
        return char(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE)
        return char(std::tolower(static_cast<unsigned char>(c)));
    return c;
}

LRESULT SelectionAnswer(size_t start, size_t end, WPARAM wParam, LPARAM lParam)
{
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = DWORD(start);
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = DWORD(end);
    // The packed answer has 16 bits for each end, so 70000 is reported as 65535; the stored DWORDs
    // above are not capped that way.
    return MAKELONG(WORD(std::min<size_t>(start, 0xFFFF)), WORD(std::min<size_t>(end, 0xFFFF)));
}

std::optional<std::pair<size_t, size_t>> SelectionRequest(WPARAM wParam, LPARAM lParam, size_t length)
{
    int start = int(wParam), end = int(lParam);
    if (start == -1)
        return std::nullopt;
    // The ends are clamped but not put in order: with length 10, (2, -1) gives {2, 10} and (-2, 4)
    // gives {10, 4}.
    size_t from = start < 0 ? length : std::min<size_t>(size_t(start), length);
    size_t to = end < 0 ? length : std::min<size_t>(size_t(end), length);
    return std::pair { from, to };
}

LRESULT CopyText(std::string_view text, WPARAM maxCount, LPARAM buffer)
{
    if (!buffer || maxCount == 0)
        return 0;
    // One place is kept for the zero: a buffer of 5 takes "hell" from "hello" and the answer is 4.
    size_t count = std::min<size_t>(text.size(), size_t(maxCount) - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.data(), count);
    reinterpret_cast<char*>(buffer)[count] = 0;
    return LRESULT(count);
}

} // namespace platform::edit
