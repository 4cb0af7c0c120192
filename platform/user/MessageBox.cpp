/*
 * Shows a modal box with text and buttons, returns the id of the button chosen, and logs boxes and
 * beeps for later queries. MessageBox fills a Box on its own stack, disables other windows,
 * publishes the Box through Current() and runs a nested message loop. BoxProc finds the Box there
 * and turns clicks, keys and closing into a nonzero answer, which ends the loop. Then the windows
 * are enabled again, the box is destroyed and the outer Current() comes back. The window class
 * must be registered before a box is shown.
 */
#include "platform/user/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "platform/backend/Backend.h"
#include "platform/base/Rect.h"
#include "platform/kernel/AnsiText.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/user/Edges.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Messages.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/Painting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/TestHooks.h"
#include "platform/user/UserText.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    const char BoxClass[] = "PlatformMessageBox";
    constexpr int ButtonWidth = 75;
    constexpr int ButtonHeight = 23;
    constexpr int Margin = 12;

    // The functions below hold the mutex whenever they touch either vector.
    struct MessageLog {
        std::mutex mutex;
        std::vector<MessageBoxRecord> boxes;
        std::vector<UINT> beeps;
    };

    MessageLog& Log()
    {
        static MessageLog log;
        return log;
    }

    // State of one box while it is up. buttons and buttonRects run in parallel, and focused
    // indexes both. An answer of 0 means still open, which works because the button ids run from 1
    // to 7.
    struct Box {
        HWND window = nullptr;
        std::vector<std::string> lines;
        std::vector<std::pair<int, const char*>> buttons;
        size_t focused = 0;
        bool hasCancel = false;
        int answer = 0;
        std::vector<RECT> buttonRects;
        RECT textRect {};
    };

    Box*& Current()
    {
        static Box* box = nullptr;
        return box;
    }

    // Pairs of id and label, with '&' before the mnemonic letter. The list is never empty: MB_OK
    // and unlisted values get the single OK button, so callers may rely on index 0 and size() - 1.
    std::vector<std::pair<int, const char*>> ButtonsFor(UINT type)
    {
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return { { IDOK, "OK" }, { IDCANCEL, "Cancel" } };
        case MB_ABORTRETRYIGNORE:
            return { { IDABORT, "&Abort" }, { IDRETRY, "&Retry" }, { IDIGNORE, "&Ignore" } };
        case MB_YESNOCANCEL:
            return { { IDYES, "&Yes" }, { IDNO, "&No" }, { IDCANCEL, "Cancel" } };
        case MB_YESNO:
            return { { IDYES, "&Yes" }, { IDNO, "&No" } };
        case MB_RETRYCANCEL:
            return { { IDRETRY, "&Retry" }, { IDCANCEL, "Cancel" } };
        }
        return { { IDOK, "OK" } };
    }

    // BeginPaint and EndPaint run even when the window isn't the current box, since without them
    // its update region would stay and the paint would be asked for again.
    void Paint(HWND window)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Box* box = Current();
        if (box && box->window == window) {
            RECT line = box->textRect;
            SIZE size = MeasureUserText(dc, "X");
            for (auto& text : box->lines) {
                line.bottom = line.top + size.cy;
                DrawUserText(dc, text, line, GetSysColor(COLOR_WINDOWTEXT), false);
                line.top = line.bottom;
            }
            for (size_t i = 0; i < box->buttons.size(); ++i) {
                RECT r = box->buttonRects[i];
                if (i == box->focused) {
                    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
                    // Shrinks 75 by 23 to 73 by 21, so the raised edge doesn't cover the focus
                    // frame.
                    InflateRect(&r, -1, -1);
                }
                DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
                DrawUserText(dc, box->buttons[i].second, r, GetSysColor(COLOR_BTNTEXT), true);
            }
        }
        EndPaint(window, &ps);
    }

    // Closes nothing: the modal loop sees the nonzero answer and MessageBox does the teardown.
    void Answer(Box& box, int answer)
    {
        box.answer = answer;
    }

    bool OnKey(Box& box, UINT vk)
    {
        switch (vk) {
        case VK_RETURN:
        case VK_SPACE:
            Answer(box, box.buttons[box.focused].first);
            return true;
        // Escape cancels, or accepts a lone OK. With Yes/No or Abort/Retry/Ignore it leaves the
        // box open.
        case VK_ESCAPE:
            if (box.hasCancel)
                Answer(box, IDCANCEL);
            else if (box.buttons.size() == 1)
                Answer(box, box.buttons[0].first);
            return true;
        case VK_TAB:
        case VK_RIGHT:
        case VK_DOWN:
            box.focused = (box.focused + 1) % box.buttons.size();
            InvalidateRect(box.window, nullptr, TRUE);
            return true;
        case VK_LEFT:
        case VK_UP:
            // Adding the size first keeps the unsigned value from going below zero: from button 0
            // of 3, (0 + 3 - 1) % 3 is 2.
            box.focused = (box.focused + box.buttons.size() - 1) % box.buttons.size();
            InvalidateRect(box.window, nullptr, TRUE);
            return true;
        }
        return false;
    }

    bool OnChar(Box& box, char c)
    {
        char key = char(std::toupper(static_cast<unsigned char>(c)));
        for (auto& [id, text] : box.buttons)
            if (MnemonicOf(text) == key) {
                Answer(box, id);
                return true;
            }
        return false;
    }

    // The handle checks pass over a box lying beneath a newer one, and messages sent during
    // CreateWindowEx, when box.window is still null.
    LRESULT CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Box* box = Current();
        switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_LBUTTONUP:
            if (box && box->window == window) {
                POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
                for (size_t i = 0; i < box->buttonRects.size(); ++i)
                    if (PtInRect(&box->buttonRects[i], p))
                        Answer(*box, box->buttons[i].first);
            }
            return 0;
        case WM_KEYDOWN:
            if (box && box->window == window)
                OnKey(*box, UINT(wParam));
            return 0;
        case WM_CHAR:
            if (box && box->window == window)
                OnChar(*box, char(wParam));
            return 0;
        // A Yes/No box ignores closing. DefWindowProc isn't called, so the window stays until
        // MessageBox destroys it.
        case WM_CLOSE:
            if (box && box->window == window && (box->hasCancel || box->buttons.size() == 1))
                Answer(*box, box->hasCancel ? IDCANCEL : box->buttons[0].first);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    // Null or empty text gives one empty line, so the layout still reserves a line's height. A
    // line break at the end adds no line, but "a\n\nb" gives three.
    std::vector<std::string> Lines(const char* text)
    {
        std::vector<std::string> lines;
        std::stringstream in(text ? text : "");
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        if (lines.empty())
            lines.emplace_back();
        return lines;
    }

    // Lays the box out and answers its window size.
    SIZE Layout(Box& box)
    {
        int textWidth = 0, lineHeight = MeasureUserText(nullptr, "X").cy;
        for (auto& line : box.lines)
            textWidth = std::max<int>(textWidth, MeasureUserText(nullptr, line).cx);
        // Gaps lie only between buttons, hence the last - 6: two buttons take 2 * 81 - 6 = 156.
        // With narrower text the client is 180 wide and the buttons start at x = 12 and 93.
        int buttonsWidth = int(box.buttons.size()) * (ButtonWidth + 6) - 6;
        int clientWidth = std::max(textWidth, buttonsWidth) + 2 * Margin;
        int textHeight = int(box.lines.size()) * lineHeight;
        int clientHeight = Margin + textHeight + Margin + ButtonHeight + Margin;
        box.textRect = RECT { Margin, Margin, Margin + textWidth, Margin + textHeight };
        int x = (clientWidth - buttonsWidth) / 2, y = clientHeight - Margin - ButtonHeight;
        for (size_t i = 0; i < box.buttons.size(); ++i) {
            box.buttonRects.push_back(RECT { x, y, x + ButtonWidth, y + ButtonHeight });
            x += ButtonWidth + 6;
        }
        RECT frame { 0, 0, clientWidth, clientHeight };
        AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
        return SIZE { frame.right - frame.left, frame.bottom - frame.top };
    }

    // Returns only the windows it disabled itself, so that MessageBox doesn't enable one the
    // program had disabled before.
    std::vector<HWND> DisableOwners(HWND owner, UINT type)
    {
        std::vector<HWND> disabled;
        auto disable = [&](HWND w) {
            if (IsWindowEnabled(w)) {
                EnableWindow(w, FALSE);
                disabled.push_back(w);
            }
        };
        if (owner && !(type & MB_TASKMODAL)) {
            disable(owner);
            return disabled;
        }
        // Handles are gathered first because EnableWindow can run window procedures, which could
        // change the child list during the walk.
        std::vector<HWND> topLevel;
        for (Window* w : Desktop().children)
            if (!(w->style & WS_DISABLED) && w->windowClass->name != "#32768")
                topLevel.push_back(w->handle);
        for (HWND w : topLevel)
            disable(w);
        return disabled;
    }

} // namespace

void RegisterMessageBoxClass()
{
    RegisterSystemClass(BoxClass, BoxProc, CS_SAVEBITS, 0, nullptr, HBRUSH(COLOR_3DFACE + 1));
}

std::vector<MessageBoxRecord> MessageBoxesShown()
{
    std::lock_guard lock(Log().mutex);
    return Log().boxes;
}

std::vector<UINT> MessageBeeps()
{
    std::lock_guard lock(Log().mutex);
    return Log().beeps;
}

void ClearMessageBoxLog()
{
    std::lock_guard lock(Log().mutex);
    Log().boxes.clear();
    Log().beeps.clear();
}

} // namespace platform

using namespace platform;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    EnsureWindowManager();
    if (owner && !IsWindow(owner))
        owner = nullptr;
    // For a child window the top-level window above it is disabled and centred on.
    if (owner)
        owner = GetAncestor(owner, GA_ROOT);
    if (HWND active = GetActiveWindow())
        SendMessage(active, WM_CANCELMODE, 0, 0);

    Box box;
    box.lines = Lines(text);
    box.buttons = ButtonsFor(type);
    // MB_DEFBUTTON2 is 0x100, giving index 1. A default past the last button is clamped: MB_OK
    // with MB_DEFBUTTON3 gives min(2, 0) = 0.
    box.focused = std::min<size_t>((type & MB_DEFMASK) >> 8, box.buttons.size() - 1);
    for (auto& b : box.buttons)
        box.hasCancel |= b.first == IDCANCEL;
    SIZE size = Layout(box);
    RECT around { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    if (owner)
        GetWindowRect(owner, &around);
    // An owner from 100 to 500 and a box 180 wide give 100 + (400 - 180) / 2 = 210. Negative
    // results become 0.
    int x = std::max<int>(0, around.left + (around.right - around.left - size.cx) / 2);
    int y = std::max<int>(0, around.top + (around.bottom - around.top - size.cy) / 2);

    // Must come before the box is created, or an ownerless box would be disabled with the other
    // top-level windows.
    std::vector<HWND> disabled = DisableOwners(owner, type);
    HWND previousActive = GetActiveWindow();
    Box* outer = Current();
    Current() = &box;
    box.window = CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, BoxClass, caption ? caption : "Error",
        WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, size.cx, size.cy, owner, nullptr, nullptr, nullptr);
    if (box.window) {
        ShowWindow(box.window, SW_SHOWNORMAL);
        UpdateWindow(box.window);
        HWND window = box.window;
        if (CurrentBackend().AnswersMessageBoxes()) {
            // Nobody sees a headless box: its text goes to the standard error stream.
            std::fprintf(stderr, "%s: %s\n", HostTextFromAnsi(caption ? caption : "Error").c_str(),
                HostTextFromAnsi(text ? text : "").c_str());
            std::fflush(stderr);
            // Lets the box paint before it is answered. The answer set next replaces one that a
            // pumped message gave, and being nonzero it makes RunModal return at once.
            PumpPending();
            auto answer = CurrentBackend().TakeMessageBoxAnswer();
            box.answer = answer ? *answer : box.buttons[box.focused].first;
        }
        bool finished = RunModal(
            [&](const MSG& msg) {
                // Keys for other windows go to the box. Returning true keeps RunModal from
                // dispatching them to their first target too.
                if ((msg.message == WM_KEYDOWN || msg.message == WM_CHAR) && msg.hwnd != window
                    && IsWindow(window)) {
                    SendMessage(window, msg.message, msg.wParam, msg.lParam);
                    return true;
                }
                return false;
            },
            [&] { return box.answer != 0 || !IsWindow(window); });
        if (!finished && !box.answer)
            box.answer = box.buttons[box.focused].first;
    }
    // Falls back to the focused button when the window couldn't be created or was destroyed
    // unanswered.
    int answer = box.answer ? box.answer : box.buttons[box.focused].first;
    // Comes before DestroyWindow, since a disabled owner couldn't take the activation back. Some
    // of these windows may be gone by now.
    for (HWND w : disabled)
        if (IsWindow(w))
            EnableWindow(w, TRUE);
    if (box.window && IsWindow(box.window))
        DestroyWindow(box.window);
    Current() = outer;
    HWND back = owner ? owner : previousActive;
    if (back && IsWindow(back) && IsWindowVisible(back))
        SetActiveWindow(back);
    {
        std::lock_guard lock(Log().mutex);
        // Logged once answered, so a box opened from within another comes first. A null caption is
        // logged as empty, although the window showed "Error".
        Log().boxes.push_back(
            MessageBoxRecord { owner, text ? text : "", caption ? caption : "", type, answer });
    }
    return answer;
}

BOOL MessageBeep(UINT type)
{
    std::lock_guard lock(Log().mutex);
    Log().beeps.push_back(type);
    return TRUE;
}
