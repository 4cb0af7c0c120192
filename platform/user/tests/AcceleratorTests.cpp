/*
 * Drives accelerator tables with keys from the headless backend and checks which WM_COMMAND
 * messages reach a recording window; one more test checks the order of sibling windows. Keys are
 * queued first and then pumped through a message loop, after which the ids are read from the log.
 * The log is cleared before each round so that messages from setup or an earlier key are not
 * counted.
 */
#include "DialogTestIds.h"
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;

namespace {

class Accelerators : public UserTest { };

// The WM_COMMAND ids recorded for window.
std::vector<WORD> Commands(HWND window)
{
    // A high word of 1 marks a command that came from an accelerator; a menu choice carries 0.
    std::vector<WORD> ids;
    for (const Recorded& r : Log())
        if (r.window == window && r.message == WM_COMMAND && HIWORD(r.wParam) == 1)
            ids.push_back(LOWORD(r.wParam));
    return ids;
}

// Pumps the queued input through TranslateAccelerator the way a program's loop does.
void PumpThrough(HWND window, HACCEL table)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A translated key is used up. Passing it on would also deliver it to the window as an
        // ordinary key.
        if (TranslateAccelerator(window, table, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Modifiers go down before the key and come up after it, so they are held for the whole stroke.
void Press(std::initializer_list<UINT> held, UINT vk)
{
    for (UINT h : held)
        platform::headless::SendKey(h, true);
    platform::headless::SendKey(vk, true);
    platform::headless::SendKey(vk, false);
    for (UINT h : held)
        platform::headless::SendKey(h, false);
}

TEST_F(Accelerators, ResourceTableTranslatesKeysByModifiers)
{
    HACCEL table = LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDR_KEYS));
    ASSERT_NE(table, nullptr);
    // Loading the same resource again must answer the same handle.
    EXPECT_EQ(LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDR_KEYS)), table);
    // With no buffer the call only counts the entries.
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 4);
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    SetFocus(w);
    // The modifiers must match exactly: Ctrl+S gives a command, while S alone and Ctrl+Shift+S
    // give none.
    struct Case {
        std::initializer_list<UINT> held;
        UINT vk;
        std::vector<WORD> commands;
    } cases[] = {
        { { VK_CONTROL }, 'S', { ID_KEY_SAVE } },
        { {}, 'S', {} }, // without Ctrl
        { { VK_CONTROL, VK_SHIFT }, 'S', {} }, // an extra modifier
        { {}, VK_F5, { ID_KEY_NEXT } },
        { { VK_SHIFT }, VK_F5, { ID_KEY_ALT } },
    };
    for (const Case& c : cases) {
        Log().clear();
        Press(c.held, c.vk);
        PumpThrough(w, table);
        EXPECT_EQ(Commands(w), c.commands) << "key " << c.vk;
    }
    Log().clear();
    // Characters are matched as well as virtual keys; only the plus sign is in the table.
    platform::headless::SendChar('+');
    platform::headless::SendChar('-');
    PumpThrough(w, table);
    EXPECT_EQ(Commands(w), std::vector<WORD> { ID_KEY_PLUS });
}

TEST_F(Accelerators, DisabledMenuItemsTakeTheKeyWithoutACommand)
{
    ACCEL entries[] = { { FVIRTKEY | FCONTROL, 'O', 40 }, { FVIRTKEY, VK_F2, 41 } };
    HACCEL table = CreateAcceleratorTable(entries, 2);
    ASSERT_NE(table, nullptr);
    HWND w = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 40, "&Open");
    AppendMenu(file, MF_STRING | MF_GRAYED, 41, "&Rename");
    AppendMenu(bar, MF_POPUP, UINT_PTR(file), "&File");
    SetMenu(w, bar);
    SetFocus(w);
    Log().clear();
    Press({ VK_CONTROL }, 'O');
    Press({}, VK_F2);
    MSG msg;
    int taken = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (TranslateAccelerator(w, table, &msg)) {
            ++taken;
            continue;
        }
        DispatchMessage(&msg);
    }
    // Both key presses are taken, the grayed item's included, but releases and the Ctrl key itself
    // are not. Only the enabled item 40 sends a command.
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(Commands(w), std::vector<WORD> { 40 });
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // The first call ended the handle, so a second one must fail.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
}

// A new child goes below its existing siblings, so walking from the top gives the order of
// creation.
TEST_F(Accelerators, ChildrenAreWalkedInCreationOrder)
{
    HWND parent = Create(WS_POPUP);
    std::vector<HWND> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(Create(WS_CHILD | WS_VISIBLE, parent, RECT { 0, 0, 10, 10 }, 0, UINT_PTR(i + 1)));
    std::vector<HWND> walked;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        walked.push_back(c);
    EXPECT_EQ(walked, made);
    // The first made lies on top where they overlap.
    POINT inside { 5, 5 };
    EXPECT_EQ(ChildWindowFromPoint(parent, inside), made.front());
}

} // namespace
