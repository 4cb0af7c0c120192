/*
 * Implements the recording window class and the fixture built on it. Each message to such a window
 * is appended to a shared log, then offered to the installed reactions, and reaches the default
 * procedure only if none answers. The query functions filter that log and turn it into text for
 * comparison. Log and reactions are process-wide, so the fixture empties both around each test.
 */
#include "RecordingWindow.h"

#include <map>

#include "platform/backend/headless.h"

namespace usertest {

const char RecordingClass[] = "RecordingWindow";

namespace {

    // A reaction must not install another one while it runs: growing this vector would invalidate
    // the loop in RecordingProc.
    std::vector<Reaction>& Reactions()
    {
        static std::vector<Reaction> reactions;
        return reactions;
    }

    LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Logging comes first, so a message is recorded even when a reaction answers it or
        // destroys the window. The first reaction with an answer wins and later ones are not
        // asked.
        Log().push_back(Recorded { window, message, wParam, lParam });
        for (auto& reaction : Reactions())
            if (auto answer = reaction(window, message, wParam, lParam))
                return *answer;
        return DefWindowProc(window, message, wParam, lParam);
    }

    BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param)
    {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
    }

} // namespace

// Entries hold raw parameters. A pointer in lParam may be dead once the message has been handled,
// and a reference to an entry is lost when the log grows.
std::vector<Recorded>& Log()
{
    static std::vector<Recorded> log;
    return log;
}

void React(Reaction reaction)
{
    Reactions().push_back(std::move(reaction));
}

std::vector<UINT> MessagesOf(HWND window, const std::vector<UINT>& interesting)
{
    std::vector<UINT> out;
    // A null window matches every window, and an empty list matches every message.
    for (auto& r : Log())
        if ((!window || r.window == window)
            && (interesting.empty()
                || std::find(interesting.begin(), interesting.end(), r.message) != interesting.end()))
            out.push_back(r.message);
    return out;
}

std::vector<UINT> Messages(const std::vector<UINT>& interesting)
{
    return MessagesOf(nullptr, interesting);
}

std::string Names(const std::vector<UINT>& messages)
{
    static const std::map<UINT, const char*> names = {
        { WM_CREATE, "CREATE" },
        { WM_DESTROY, "DESTROY" },
        { WM_MOVE, "MOVE" },
        { WM_SIZE, "SIZE" },
        { WM_ACTIVATE, "ACTIVATE" },
        { WM_SETFOCUS, "SETFOCUS" },
        { WM_KILLFOCUS, "KILLFOCUS" },
        { WM_ENABLE, "ENABLE" },
        { WM_PAINT, "PAINT" },
        { WM_ERASEBKGND, "ERASEBKGND" },
        { WM_SHOWWINDOW, "SHOWWINDOW" },
        { WM_ACTIVATEAPP, "ACTIVATEAPP" },
        { WM_CANCELMODE, "CANCELMODE" },
        { WM_GETMINMAXINFO, "GETMINMAXINFO" },
        { WM_WINDOWPOSCHANGING, "WINDOWPOSCHANGING" },
        { WM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED" },
        { WM_NCCREATE, "NCCREATE" },
        { WM_NCDESTROY, "NCDESTROY" },
        { WM_NCCALCSIZE, "NCCALCSIZE" },
        { WM_NCPAINT, "NCPAINT" },
        { WM_NCACTIVATE, "NCACTIVATE" },
        { WM_TIMER, "TIMER" },
        { WM_COMMAND, "COMMAND" },
        { WM_PARENTNOTIFY, "PARENTNOTIFY" },
        { WM_CAPTURECHANGED, "CAPTURECHANGED" },
        { WM_LBUTTONDOWN, "LBUTTONDOWN" },
        { WM_LBUTTONUP, "LBUTTONUP" },
        { WM_LBUTTONDBLCLK, "LBUTTONDBLCLK" },
        { WM_KEYDOWN, "KEYDOWN" },
        { WM_KEYUP, "KEYUP" },
        { WM_CHAR, "CHAR" },
        { WM_INITMENUPOPUP, "INITMENUPOPUP" },
        { WM_ENTERMENULOOP, "ENTERMENULOOP" },
        { WM_EXITMENULOOP, "EXITMENULOOP" },
        { WM_MEASUREITEM, "MEASUREITEM" },
        { WM_DRAWITEM, "DRAWITEM" },
        { WM_CONTEXTMENU, "CONTEXTMENU" },
        { WM_USER, "USER" },
    };
    std::string out;
    for (UINT m : messages) {
        if (!out.empty())
            out += ' ';
        // Messages outside the table appear as decimal numbers, so 12 stands for WM_SETTEXT.
        auto it = names.find(m);
        out += it != names.end() ? it->second : std::to_string(m);
    }
    return out;
}

void UserTest::SetUp()
{
    // The class outlives each fixture object, and registering the same name twice fails, so it is
    // done once per process.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = RecordingClass;
        ASSERT_NE(RegisterClass(&wc), 0);
        registered = true;
    }
    // Old reactions go before pumping so that none can run on leftover messages; the second clear
    // drops whatever the pump recorded.
    Log().clear();
    Reactions().clear();
    platform::headless::PumpUntilIdle();
    Log().clear();
}

void UserTest::TearDown()
{
    // Reactions may capture locals of a test body that has already returned, so they must be gone
    // before destruction sends more messages.
    Reactions().clear();
    ReleaseCapture();
    std::vector<HWND> windows;
    // Handles are collected before any window is destroyed, so the enumeration does not walk a
    // changing list. Destroying an owner may already have removed a later entry.
    EnumWindows(CollectTopLevel, LPARAM(&windows));
    for (HWND w : windows)
        DestroyWindow(w);
    platform::headless::PumpUntilIdle();
    Log().clear();
}

// The rectangle holds edges, not a size: the default 10, 10, 210, 160 makes a window of 200 by
// 150. For a child, the menu argument carries the control id.
HWND UserTest::Create(DWORD style, HWND parent, RECT r, DWORD exStyle, UINT_PTR id)
{
    return CreateWindowEx(exStyle, RecordingClass, "test", style, r.left, r.top, r.right - r.left,
        r.bottom - r.top, parent, HMENU(id), nullptr, nullptr);
}

} // namespace usertest
