/*
 * Gives the control tests a real parent window and turns what it receives into short text lines
 * that they can compare. Start sets up the library and the parent, MakeControl adds children to
 * it, and the input helpers send events and let the message queue run dry before they return.
 * ParentProc appends to one shared record, Told empties it, and Stop tears everything down in
 * reverse.
 */
#include "ControlTestSupport.h"

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/ControlClasses.h"
#include "utilities/libgdi.h"
#include "utilities/libstart.h"
#include "utilities/uiservices.h"

namespace ui_test {

namespace {

    // Kept at file level because the window procedure is a plain callback with no host object to
    // reach.
    std::vector<std::string> g_told;

    LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_COMMAND:
            g_told.push_back(
                "command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
            return 0;
        case WM_NOTIFY: {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            // The code is unsigned in the header; as an int, negative notification codes stay
            // readable and angles are unchanged.
            g_told.push_back(
                "notify " + std::to_string(header->idFrom) + " " + std::to_string(int(header->code)));
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The high word is read as signed so that a position below zero keeps its sign.
            g_told.push_back(std::string(message == WM_HSCROLL ? "hscroll " : "vscroll ")
                + std::to_string(LOWORD(wParam)) + " " + std::to_string(short(HIWORD(wParam))));
            return 0;
        case WM_KEYDOWN:
            g_told.push_back("key " + std::to_string(wParam));
            return 0;
        // Only recorded: the parent is no dialog, so the focus doesn't move.
        case WM_NEXTDLGCTL:
            g_told.push_back("next " + std::to_string(wParam));
            return 0;
        case WM_GETFONT: // as a dialog answers with its font
            return LRESULT(GetDialogFont());
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace

void ControlHost::Start()
{
    Resources();
    LibSetClassInstance(GetModuleHandle(nullptr));
    // The table and the class instance have to be in place before LibStartup, which registers the
    // controls from them.
    LibSetControlClasses(FrameworkControlClasses());
    // A failed assertion leaves only this function, so no parent window is created then.
    ASSERT_EQ(LibStartup(), 1);
    WNDCLASS wc {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.hbrBackground = HBRUSH(INT_PTR(COLOR_BTNFACE + 1));
    wc.lpszClassName = "ControlTestParent";
    RegisterClass(&wc);
    m_parent = CreateWindow("ControlTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
        GetModuleHandle(nullptr), nullptr);
    // Lets the creation messages through, then drops what they recorded, so a test starts with an
    // empty record.
    platform::headless::PumpUntilIdle();
    g_told.clear();
}

void ControlHost::Stop()
{
    // Destroys the child controls too. It comes first because a class can't be unregistered while
    // a window of it exists.
    DestroyWindow(m_parent);
    platform::headless::PumpUntilIdle();
    UnregisterClass("ControlTestParent", GetModuleHandle(nullptr));
    LibShutdown();
    g_told.clear();
}

HWND ControlHost::MakeControl(
    LPCSTR className, DWORD style, int x, int y, int width, int height, int id, HINSTANCE instance)
{
    // For a child window the menu argument is its id, the number that appears in the recorded
    // lines. A null instance stands for the program's own module. The result is null if creation
    // fails.
    HWND control = CreateWindow(className, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_parent,
        HMENU(INT_PTR(id)), instance ? instance : GetModuleHandle(nullptr), nullptr);
    platform::headless::PumpUntilIdle();
    return control;
}

void ControlHost::Mouse(HWND window, UINT message, int x, int y, WPARAM keys)
{
    POINT p = { x, y };
    // The simulated mouse works in screen coordinates, while tests give positions inside the
    // control.
    ClientToScreen(window, &p);
    platform::headless::SendMouse(message, p.x, p.y, keys);
    platform::headless::PumpUntilIdle();
}

void ControlHost::Key(UINT vk, bool down)
{
    platform::headless::SendKey(vk, down);
    platform::headless::PumpUntilIdle();
}

void ControlHost::Press(UINT vk)
{
    Key(vk, true);
    Key(vk, false);
}

void ControlHost::Type(const char* text)
{
    // Each character typed, then its key let go (digits and capitals are their own virtual keys).
    for (; *text; ++text) {
        // No key-down is sent, only the character and the release. The text should keep to letters
        // and digits: '.' is 0x2E, which as a virtual key means Delete.
        platform::headless::SendChar(*text);
        platform::headless::PumpUntilIdle();
        const char c = *text >= 'a' && *text <= 'z' ? char(*text - 'a' + 'A') : *text;
        Key(UINT(c), false);
    }
}

std::vector<std::string> ControlHost::Told()
{
    std::vector<std::string> told;
    // The swap leaves the shared record empty, so each call returns only what came since the last
    // one.
    told.swap(g_told);
    return told;
}

platform::snapshot::Image ControlHost::Picture(int width, int height) const
{
    HDC dc = GetDC(m_parent);
    // Uses the window's own colour depth, so the copy keeps the colours as they were drawn.
    BitmapCanvas canvas(width, height, GetDeviceCaps(dc, BITSPIXEL));
    BitBlt(canvas.dc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(m_parent, dc);
    return platform::snapshot::CaptureDC(canvas.dc);
}

std::string ControlPaintTest::Golden(const char* family) const
{
    // Each test parameter has its own picture, for example circles-8.png.
    return GoldenPath((std::string(family) + "-" + std::to_string(GetParam()) + ".png").c_str());
}

} // namespace ui_test
