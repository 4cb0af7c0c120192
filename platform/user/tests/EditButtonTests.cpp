/*
 * Checks the edit and button controls by feeding them headless keyboard and mouse input and
 * reading back their text, selection, check state and notifications. The fixture sets up a parent
 * window and a private clipboard, and the tests create their controls through it. Input is queued,
 * so PumpUntilIdle has to run before a result is read. Notifications accumulate in a shared log,
 * which tests clear just before the step they measure. Where the moment of a message matters, a
 * reaction installed with React looks at it as it reaches the parent.
 */
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

#include "ControlFixture.h"
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

// EditId + 1, used for a second edit field below, has the same value as ButtonId, so that field
// and a button should not share a test.
constexpr int EditId = 301;
constexpr int ButtonId = 302;

class EditAndButtons : public ControlFixture {
protected:
    // The clipboard is set up for all tests here, because the cut, copy and paste steps go through
    // it.
    void SetUp() override
    {
        UserTest::SetUp();
        SetUpParent();
        UsePrivateClipboard("edit-clipboard-");
    }

    // Steps: text:xyz (typed), Left, Right, Home, End, Del, Ins, Back, S-<key>, C-<key>, C-x/C-c/C-v (as
    // the control characters), all (EM_SETSEL 0, -1), sel:a,b.
    static void Play(HWND edit, const std::string& steps)
    {
        static const std::map<std::string, UINT> keys { { "Left", VK_LEFT }, { "Right", VK_RIGHT },
            { "Home", VK_HOME }, { "End", VK_END }, { "Del", VK_DELETE }, { "Ins", VK_INSERT } };
        std::istringstream in(steps);
        std::string step;
        while (in >> step) {
            if (step.rfind("text:", 0) == 0) {
                // Steps are split at blanks, so an underscore stands for a space:
                // text:hello_big_world types "hello big world". A real underscore cannot be typed
                // this way.
                for (char c : step.substr(5))
                    headless::SendChar(c == '_' ? ' ' : c);
                headless::PumpUntilIdle();
            } else if (step == "Back") {
                headless::SendChar('\b');
                headless::PumpUntilIdle();
            } else if (step == "C-x" || step == "C-c" || step == "C-v") {
                // Turns the letter into its control character: c is 3, v is 22 and x is 24. This
                // branch has to precede the general C- one, whose key table has no letters and
                // would throw.
                headless::SendChar(char(step[2] - 'a' + 1));
                headless::PumpUntilIdle();
            } else if (step == "all") {
                // From 0 to -1 selects the whole text.
                SendMessage(edit, EM_SETSEL, 0, -1);
            } else if (step.rfind("sel:", 0) == 0) {
                int a = 0, b = 0;
                // Skips the four characters of "sel:". Negative numbers are read as such, which
                // the cases use for the special meanings of -1.
                std::sscanf(step.c_str() + 4, "%d,%d", &a, &b);
                SendMessage(edit, EM_SETSEL, WPARAM(a), LPARAM(b));
            } else if (step.rfind("S-", 0) == 0) {
                Held(VK_SHIFT, keys.at(step.substr(2)));
            } else if (step.rfind("C-", 0) == 0) {
                Held(VK_CONTROL, keys.at(step.substr(2)));
            } else {
                // A misspelt step ends up here, and at throws instead of quietly skipping it.
                Key(keys.at(step));
            }
        }
    }

    static std::string Text(HWND window)
    {
        char text[256] = "";
        GetWindowText(window, text, sizeof text);
        return text;
    }
};

// One row: the steps for Play, the text they leave, and the selection. Equal start and end mean a
// bare caret at that position.
struct EditCase {
    const char* steps;
    const char* text;
    DWORD start;
    DWORD end;
};

TEST_F(EditAndButtons, EditingAndSelection)
{
    // Selections come back ordered and within the text: 4,1 reads as 1 to 4, and 9,12 in "hello"
    // becomes a caret at 5. An end of -1 means the end of the text, while a start of -1 drops the
    // selection and leaves the caret at its end. Plain Left and Right collapse a selection to its
    // nearer edge, here 3 or 5. In "hello big world" the words start at 0, 6 and 10, where the
    // Ctrl arrows stop.
    const EditCase cases[] = {
        { "text:hello", "hello", 5, 5 },
        { "text:hello Left Left text:X", "helXlo", 4, 4 },
        { "text:hello Home S-End", "hello", 0, 5 },
        { "text:hello Home S-End text:x", "x", 1, 1 },
        { "text:hello S-Left S-Left", "hello", 3, 5 },
        { "text:hello S-Left S-Left Left", "hello", 3, 3 },
        { "text:hello S-Left S-Left Right", "hello", 5, 5 },
        { "text:hello Back Back", "hel", 3, 3 },
        { "text:hello Home Back Del", "ello", 0, 0 },
        { "text:hello End Del", "hello", 5, 5 },
        { "text:hello_big_world C-Left", "hello big world", 10, 10 },
        { "text:hello_big_world Home C-Right C-Right", "hello big world", 10, 10 },
        { "text:hello_big_world C-Left C-Left S-End", "hello big world", 6, 15 },
        { "text:hello sel:1,3 Back", "hlo", 1, 1 },
        { "text:hello sel:1,3 Del", "hlo", 1, 1 },
        { "text:hello sel:4,1", "hello", 1, 4 },
        { "text:hello sel:2,-1", "hello", 2, 5 },
        { "text:hello sel:1,3 sel:-1,0", "hello", 3, 3 },
        { "text:hello sel:9,12", "hello", 5, 5 },
        { "text:hello all C-x", "", 0, 0 },
        { "text:hello all C-x C-v C-v", "hellohello", 10, 10 },
        { "text:hello sel:0,2 C-c End C-v", "hellohe", 7, 7 },
        { "text:hello sel:0,2 S-Del", "llo", 0, 0 },
        { "text:hello sel:0,2 C-Ins End S-Ins", "hellohe", 7, 7 },
        { "text:hello sel:0,2 Ins text:X", "Xllo", 1, 1 },
    };
    for (const EditCase& c : cases) {
        // A new field for each case keeps text and caret from carrying over. The clipboard does
        // carry over, so a case that pastes has to cut or copy first. Automatic scrolling keeps
        // the field's width from limiting the text.
        HWND edit = Control("EDIT", WS_BORDER | ES_AUTOHSCROLL, RECT { 10, 10, 200, 30 }, EditId);
        SetFocus(edit);
        Play(edit, c.steps);
        EXPECT_EQ(Text(edit), c.text) << c.steps;
        DWORD start = 99, end = 99;
        // The selection is returned twice, through the two pointers and packed into the result
        // with the start in the low word. Both forms are checked.
        LRESULT both = SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        EXPECT_EQ(start, c.start) << c.steps;
        EXPECT_EQ(end, c.end) << c.steps;
        EXPECT_EQ(both, MAKELONG(c.start, c.end)) << c.steps;
        DestroyWindow(edit);
    }
}

TEST_F(EditAndButtons, EditNoticesAndModifiedFlag)
{
    HWND edit = Control("EDIT", WS_BORDER | ES_AUTOHSCROLL, RECT { 10, 10, 200, 30 }, EditId);
    Log().clear();
    // Text set by the program sends the same update and change notices as typing, but does not
    // mark the field as modified.
    SetWindowText(edit, "12");
    EXPECT_EQ(NotificationsOf(EditId), (std::vector<int> { EN_UPDATE, EN_CHANGE }));
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    Log().clear();
    SetFocus(edit);
    headless::SendChar('3');
    headless::PumpUntilIdle();
    // Moving the focus away produces the closing EN_KILLFOCUS of the expected list.
    SetFocus(m_parent);
    EXPECT_EQ(
        NotificationsOf(EditId), (std::vector<int> { EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS }));
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    // The caret was still at 0 after SetWindowText, so the typed 3 lands in front of "12".
    EXPECT_EQ(Text(edit), "312");
    SendMessage(edit, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));

    // A caret move changes nothing and tells nothing.
    SetFocus(edit);
    // Cleared after focusing, or EN_SETFOCUS would be counted against the caret move.
    Log().clear();
    Key(VK_END);
    EXPECT_EQ(NotificationsOf(EditId), std::vector<int> {});
}

TEST_F(EditAndButtons, EditLimitCutsInsertions)
{
    HWND edit = Control("EDIT", WS_BORDER | ES_AUTOHSCROLL, RECT { 10, 10, 200, 30 }, EditId);
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 3);
    SetFocus(edit);
    Log().clear();
    for (char c : std::string("abcd"))
        headless::SendChar(c);
    headless::PumpUntilIdle();
    EXPECT_EQ(Text(edit), "abc");
    // The fourth letter does not fit. It is dropped, and EN_MAXTEXT is the last thing the parent
    // hears.
    EXPECT_EQ(NotificationsOf(EditId).back(), EN_MAXTEXT);
    SendMessage(edit, EM_SETSEL, 0, 1);
    // Replacing one of three characters leaves room for 3 - 2 = 1, so only the X of "XYZ" goes in.
    SendMessage(edit, EM_REPLACESEL, 0, LPARAM("XYZ"));
    EXPECT_EQ(Text(edit), "Xbc");
    // The limit binds what the user types, not the text the program sets.
    SetWindowText(edit, "longer");
    EXPECT_EQ(Text(edit), "longer");
    // A limit of 0 does not forbid input but selects the largest limit, which is read back next.
    SendMessage(edit, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditAndButtons, EditWithoutAutoScrollStopsAtItsWidth)
{
    HWND narrow = Control("EDIT", WS_BORDER, RECT { 10, 10, 40, 30 }, EditId);
    SetFocus(narrow);
    for (int i = 0; i < 30; ++i)
        headless::SendChar('W');
    headless::PumpUntilIdle();
    // How many letters fit depends on the font, so the test only requires that some were kept and
    // some refused.
    size_t kept = Text(narrow).size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 30u);
    // As wide as the narrow field, 30 pixels, so the scrolling style is the one difference that
    // lets all 30 letters in.
    HWND wide = Control("EDIT", WS_BORDER | ES_AUTOHSCROLL, RECT { 10, 40, 40, 60 }, EditId + 1);
    SetFocus(wide);
    for (int i = 0; i < 30; ++i)
        headless::SendChar('W');
    headless::PumpUntilIdle();
    EXPECT_EQ(Text(wide).size(), 30u);
}

TEST_F(EditAndButtons, ReadOnlyEditRefusesChanges)
{
    HWND edit = Control("EDIT", WS_BORDER | ES_READONLY, RECT { 10, 10, 200, 30 }, EditId, "fixed");
    SetFocus(edit);
    // Tries typing, deleting and cutting, three separate ways to change the text.
    Play(edit, "text:abc Back all C-x");
    EXPECT_EQ(Text(edit), "fixed");
}

// The length of checks also sets how many clicks a style gets.
struct ClickCase {
    DWORD style;
    std::vector<UINT> checks; // after each click
};

TEST_F(EditAndButtons, ButtonClicksChangeCheckStatesThenNotify)
{
    // Plain check boxes and radio buttons stay at 0, as changing them is left to the program. The
    // automatic ones move by themselves: the three-state box goes through 1, 2 and 0, and a radio
    // button stays at 1 when clicked again.
    const ClickCase cases[] = {
        { BS_PUSHBUTTON, { 0, 0 } },
        { BS_CHECKBOX, { 0, 0 } },
        { BS_AUTOCHECKBOX, { 1, 0, 1 } },
        { BS_AUTO3STATE, { 1, 2, 0 } },
        { BS_RADIOBUTTON, { 0 } },
        { BS_AUTORADIOBUTTON, { 1, 1 } },
    };
    // Declared outside the loop because the reaction refers to it and must see the button of the
    // current case.
    HWND button = nullptr;
    UINT notedCheck = 99;
    React([&](HWND window, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Reads the check state at the moment the parent is told of the click. This proves that
        // the state changes before the notification, which reading it afterwards could not show.
        if (window == m_parent && m == WM_COMMAND && LOWORD(wParam) == ButtonId)
            notedCheck = UINT(SendMessage(button, BM_GETCHECK, 0, 0));
        return std::nullopt;
    });
    for (const ClickCase& c : cases) {
        button = Control("BUTTON", c.style, RECT { 10, 10, 110, 30 }, ButtonId, "Choice");
        for (size_t i = 0; i < c.checks.size(); ++i) {
            headless::AdvanceClock(1000); // no double click
            Log().clear();
            headless::SendMouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
            headless::PumpUntilIdle();
            EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED) << c.style;
            headless::SendMouse(WM_LBUTTONUP, 20, 20);
            headless::PumpUntilIdle();
            EXPECT_EQ(NotificationsOf(ButtonId), std::vector<int> { BN_CLICKED }) << c.style;
            EXPECT_EQ(notedCheck, c.checks[i]) << c.style << " click " << i;
            EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), LRESULT(c.checks[i])) << c.style;
        }
        // A press released outside the button is no click.
        headless::AdvanceClock(1000);
        Log().clear();
        headless::SendMouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
        headless::PumpUntilIdle();
        // Dragging out with the button held takes back the pushed look, and the release out there
        // must then notify nobody.
        headless::SendMouse(WM_MOUSEMOVE, 200, 200, MK_LBUTTON);
        headless::PumpUntilIdle();
        EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << c.style;
        headless::SendMouse(WM_LBUTTONUP, 200, 200);
        headless::PumpUntilIdle();
        EXPECT_EQ(NotificationsOf(ButtonId), std::vector<int> {}) << c.style;
        DestroyWindow(button);
    }
}

TEST_F(EditAndButtons, AutoRadioButtonClearsItsGroupOnly)
{
    // WS_GROUP starts a group that runs on through the following siblings, so A and B belong
    // together and C stands alone. Because the grouping follows sibling order, the windows are
    // sent to the bottom one after another, which leaves A first and C last.
    HWND a = Control("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, RECT { 10, 10, 100, 30 }, 1, "A");
    HWND b = Control("BUTTON", BS_AUTORADIOBUTTON, RECT { 10, 40, 100, 60 }, 2, "B");
    HWND c = Control("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, RECT { 10, 70, 100, 90 }, 3, "C");
    // Sibling order A, B, C.
    for (HWND button : { a, b, c })
        SetWindowPos(button, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    // C is checked beforehand so that the click on B could wrongly clear it. Afterwards A must be
    // clear and C still checked.
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(b, BM_CLICK, 0, 0);
    headless::PumpUntilIdle();
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(EditAndButtons, OwnerDrawnButtonAsksItsParentToDraw)
{
    std::vector<UINT> states;
    React([&](HWND window, UINT m, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (window == m_parent && m == WM_DRAWITEM) {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(item->CtlType, UINT(ODT_BUTTON));
            EXPECT_EQ(item->CtlID, UINT(ButtonId));
            states.push_back(item->itemState);
            return TRUE;
        }
        return std::nullopt;
    });
    HWND button = Control("BUTTON", BS_OWNERDRAW, RECT { 10, 10, 40, 40 }, ButtonId);
    // Lets the first drawing happen before the press, so that the first recorded state is 0,
    // neither pressed nor focused.
    headless::PumpUntilIdle();
    headless::SendMouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    headless::PumpUntilIdle();
    // An owner-drawn button reports only that it is a button, without the flags that mark a push
    // button as default or not.
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
    // Two drawings are needed for the comparison, and front and back must not be called on an
    // empty vector.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), 0u);
    EXPECT_EQ(states.back(), UINT(ODS_SELECTED | ODS_FOCUS));
    // Ends the press while states, which the reaction still writes to, is alive.
    headless::SendMouse(WM_LBUTTONUP, 20, 20);
    headless::PumpUntilIdle();
}

} // namespace
