/*
 * Exercises the STATIC, LISTBOX and COMBOBOX classes from two sides: the messages a program sends
 * them, and mouse and key input through the headless backend. A typical test adds controls to the
 * fixture's parent, acts on them, then compares the selection with the WM_COMMAND codes the parent
 * logged. Log() is cleared between steps so that a check sees just the latest action. Click
 * positions are worked out from m_row, the height of a text row, rather than fixed. Directory
 * listing runs on a temporary folder mapped to a drive, and painting is compared with stored
 * pictures.
 */
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ControlFixture.h"
#include "RecordingWindow.h"

#include "platform/backend/headless.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"
#include "platform/testing/ImageSnapshot.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

constexpr int ListId = 101;
constexpr int ComboId = 102;
constexpr int StaticId = 103;

// The parent is a popup without a frame at the screen's origin, so a control's rect and the screen
// coordinates given to Click and Mouse use the same numbers.
class Controls : public ControlFixture {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        SetUpParent();
        m_row = SystemFontRowHeight();
    }

    void Add(HWND control, UINT message, std::initializer_list<const char*> strings)
    {
        for (const char* s : strings)
            SendMessage(control, message, 0, LPARAM(s));
    }

    // The release is sent before the press has been handled, so both go to the window that was
    // there at the start. Two calls on the same spot without AdvanceClock between them make a
    // double click.
    void Click(int x, int y)
    {
        headless::SendMouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        headless::SendMouse(WM_LBUTTONUP, x, y);
        headless::PumpUntilIdle();
    }

    // Input goes to the window under the mouse (or the capture) as it is sent: steps that open or
    // close a list are delivered one by one.
    void Mouse(UINT message, int x, int y, WPARAM keys = 0)
    {
        headless::SendMouse(message, x, y, keys);
        headless::PumpUntilIdle();
    }

    // The "?" shows up in a failed comparison if the list reports success without writing. Strings
    // must fit 64 bytes with their terminator.
    std::string Text(HWND list, int index)
    {
        char buffer[64] = "?";
        if (SendMessage(list, LB_GETTEXT, WPARAM(index), LPARAM(buffer)) == LB_ERR)
            return "(none)";
        return buffer;
    }

    int m_row = 0;
};

TEST_F(Controls, ClassesAreRegisteredAtStart)
{
    WNDCLASS info;
    // Class names are matched without regard to case, so both spellings have to find the class.
    for (const char* name : { "STATIC", "LISTBOX", "COMBOBOX", "static", "ListBox", "ComboBox" })
        EXPECT_TRUE(GetClassInfo(nullptr, name, &info)) << name;
}

TEST_F(Controls, ListBoxStringsSelectionAndErrors)
{
    HWND list = Control("LISTBOX", WS_BORDER, RECT { 10, 10, 130, 110 }, ListId);
    ASSERT_TRUE(list);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, LPARAM("pear")), 0);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, LPARAM("Apple")), 1) << "unsorted: added at the end";
    // A null string is refused and adds nothing: index 2 is still out of range below.
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, 0), LB_ERR);
    char buffer[16];
    // The answer is the length without the terminator, 5 for "Apple", though 6 bytes are written.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, LPARAM(buffer)), 5);
    EXPECT_STREQ(buffer, "Apple");
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 2, LPARAM(buffer)), LB_ERR);
    // As a WPARAM, -1 is a huge unsigned number, which must be turned away like an index past the
    // end.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, WPARAM(-1), LPARAM(buffer)), LB_ERR);

    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1) << "a bad index leaves the selection";
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR) << "-1 clears and answers LB_ERR";
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);

    // A row is selected first so that the reset has a selection to drop.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(Text(list, 0), "(none)");
    EXPECT_TRUE(NotificationsOf(ListId).empty()) << "messages from the program are not notified";
}

TEST_F(Controls, SortedStylesKeepOrderAndTheSelectionOnItsString)
{
    HWND list = Control("LISTBOX", LBS_SORT, RECT { 10, 10, 130, 110 }, ListId);
    Add(list, LB_ADDSTRING, { "mm", "in" });
    // The sorted list is "in", "mm", so index 1 is "mm". "CM" then goes in at 0 and pushes "mm" to
    // 2, and the selection has to move with it; "pt" lands behind it at 3 and shifts nothing.
    SendMessage(list, LB_SETCURSEL, 1, 0); // "mm"
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, LPARAM("CM")), 0) << "case is ignored";
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, LPARAM("pt")), 3);
    EXPECT_EQ(Text(list, 0) + Text(list, 1) + Text(list, 2) + Text(list, 3), "CMinmmpt");
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);

    HWND combo = Control("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, RECT { 150, 10, 250, 200 }, ComboId);
    Add(combo, CB_ADDSTRING, { "b", "c" });
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, LPARAM("a")), 0);
}

// The search begins at the item after the start and looks at the start item last. From 1, "AP"
// passes "Banana" at 2 and finds "apple pie" at 3; from 3 it wraps to "Apple" at 0. An exact
// search for "apple" from 0 rejects "apple pie" and comes round to 0. The list box and the combo
// box must agree on each case.
TEST_F(Controls, FindStringMatchesPrefixesIgnoringCaseFromAStartWithWrap)
{
    HWND list = Control("LISTBOX", 0, RECT { 10, 10, 130, 110 }, ListId);
    HWND combo = Control("COMBOBOX", CBS_DROPDOWNLIST, RECT { 150, 10, 250, 200 }, ComboId);
    Add(list, LB_ADDSTRING, { "Apple", "apricot", "Banana", "apple pie" });
    Add(combo, CB_ADDSTRING, { "Apple", "apricot", "Banana", "apple pie" });
    struct Case {
        int start;
        const char* text;
        bool exact;
        int found;
    } cases[] = {
        { -1, "ap", false, 0 },
        { 0, "ap", false, 1 },
        { 1, "AP", false, 3 },
        { 3, "ap", false, 0 }, // wraps round
        { 2, "banana", false, 2 }, // the start item is the last one looked at
        { -1, "", false, 0 },
        { -1, "x", false, -1 },
        { 17, "b", false, 2 }, // a start outside the list searches it all
        { -1, "APPLE", true, 0 },
        { 0, "apple", true, 0 },
        { -1, "app", true, -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            SendMessage(list, c.exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, WPARAM(c.start), LPARAM(c.text)),
            c.found)
            << c.start << " " << c.text;
        EXPECT_EQ(
            SendMessage(combo, c.exact ? CB_FINDSTRINGEXACT : CB_FINDSTRING, WPARAM(c.start), LPARAM(c.text)),
            c.found)
            << c.start << " " << c.text;
    }
    // The list still has its four strings here, so the error comes from the null text and not from
    // an empty list.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, WPARAM(-1), 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, WPARAM(-1), LPARAM("a")), LB_ERR) << "an empty list";
}

TEST_F(Controls, ComboBoxSelectionAndItsText)
{
    HWND combo = Control("COMBOBOX", CBS_DROPDOWNLIST, RECT { 10, 10, 160, 200 }, ComboId);
    Add(combo, CB_ADDSTRING, { "in", "mm", "pt" });
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(GetWindowTextLength(combo), 0);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    char text[8];
    EXPECT_EQ(GetWindowText(combo, text, sizeof text), 2);
    EXPECT_STREQ(text, "mm");
    // This differs from the list box, where an index past the end leaves the selection as it was:
    // here "mm" is deselected.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "an index outside the list clears";
    EXPECT_TRUE(SetWindowText(combo, "PT")) << "a drop-down list selects the string named";
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // Sent as a message to see CB_ERR itself. No string is named "cm", and the failed attempt must
    // leave "PT" selected at 2.
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, LPARAM("cm")), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(NotificationsOf(ComboId).empty());
}

// The height given at creation covers the field and the dropped list together, while the closed
// window shrinks to the field, m_row + 6. The list is cut to whole rows: with a row of 16 the
// field ends at 32, and four rows with a border pixel above and below end at 98, above the limit
// of 110 by less than one row.
TEST_F(Controls, ComboBoxKeepsTheFieldHeightAndDropsToTheCreatedHeight)
{
    HWND combo = Control("COMBOBOX", CBS_DROPDOWNLIST, RECT { 10, 10, 160, 110 }, ComboId);
    // Twenty strings are more than the space holds, so the created height and not the content
    // decides where the list ends.
    for (int i = 0; i < 20; ++i)
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(std::to_string(i).c_str()));
    RECT field;
    GetWindowRect(combo, &field);
    EXPECT_EQ(field.bottom - field.top, m_row + 6);
    Click(50, 15);
    HWND dropped = FindWindow("ComboLBox", nullptr);
    ASSERT_TRUE(dropped);
    RECT list;
    GetWindowRect(dropped, &list);
    EXPECT_EQ(list.top, field.bottom);
    EXPECT_EQ(list.left, field.left);
    EXPECT_EQ(list.right, field.right);
    EXPECT_LE(list.bottom, 110);
    EXPECT_GT(list.bottom, 110 - m_row);
    Key(VK_ESCAPE);
    EXPECT_FALSE(FindWindow("ComboLBox", nullptr));
    // The height of 50 applies to the dropped extent; the field's height comes from the font and
    // stays.
    MoveWindow(combo, 10, 10, 150, 50, TRUE);
    GetWindowRect(combo, &field);
    EXPECT_EQ(field.bottom - field.top, m_row + 6) << "a new height is the dropped one";
}

TEST_F(Controls, ListBoxClicksAndKeysSelectAndNotify)
{
    HWND list = Control("LISTBOX", LBS_NOTIFY, RECT { 10, 10, 130, 110 }, ListId);
    Add(list, LB_ADDSTRING, { "zero", "one", "two", "three" });
    // The list has no border, so row n starts at 10 + n * m_row; the extra 2 puts the click just
    // inside row 1.
    Click(20, 10 + m_row + 2);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(NotificationsOf(ListId), std::vector<int>({ LBN_SELCHANGE }));
    EXPECT_EQ(Names(MessagesOf(m_parent, { WM_COMMAND })), "COMMAND")
        << "one notice, on the button's release";
    Log().clear();
    Click(20, 10 + m_row + 2);
    EXPECT_EQ(NotificationsOf(ListId), std::vector<int>({ LBN_DBLCLK })) << "a second click at once";
    // Past the double click time, the next press counts as a first click again. It lands on the
    // selected row, so there is nothing to notify.
    headless::AdvanceClock(1000);
    Log().clear();
    Click(20, 10 + m_row + 2);
    EXPECT_TRUE(NotificationsOf(ListId).empty()) << "the row already selected";
    headless::AdvanceClock(1000);
    Log().clear();
    // The first click moves the selection and gives LBN_SELCHANGE; the second, with no time
    // between them, gives LBN_DBLCLK alone.
    Click(20, 10 + 2 * m_row + 2);
    Click(20, 10 + 2 * m_row + 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(NotificationsOf(ListId), std::vector<int>({ LBN_SELCHANGE, LBN_DBLCLK }));
    headless::AdvanceClock(1000);
    Log().clear();
    Click(20, 10 + m_row + 2);
    Click(20, 10 + 3 * m_row + 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(NotificationsOf(ListId), std::vector<int>({ LBN_SELCHANGE, LBN_SELCHANGE }))
        << "a press on another row is no double click";
    headless::AdvanceClock(1000);
    // Starting from row 1, two Downs reach 3, the third changes nothing, and Home goes to 0. Four
    // keys therefore give three notices, as a key that leaves the selection alone is silent.
    Click(20, 10 + m_row + 2);
    Log().clear();
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3) << "stops at the end";
    Key(VK_HOME);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(NotificationsOf(ListId), std::vector<int>({ LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE }));

    Log().clear();
    // The press is on row 0, already selected by Home, and the release is on row 2. Passing over
    // rows on the way must not notify.
    Mouse(WM_LBUTTONDOWN, 20, 12, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 20, 10 + 2 * m_row + 2, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 20, 10 + 2 * m_row + 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2) << "dragging follows the mouse";
    EXPECT_EQ(NotificationsOf(ListId), std::vector<int>({ LBN_SELCHANGE })) << "told once, on the release";
}

TEST_F(Controls, ListBoxScrollsToKeepTheSelectionInView)
{
    HWND list = Control("LISTBOX", WS_VSCROLL, RECT { 10, 10, 130, 10 }, ListId);
    // The height is exactly five rows, so with 20 strings the last scroll position is 20 - 5 = 15.
    MoveWindow(list, 10, 10, 120, 5 * m_row, TRUE);
    EXPECT_EQ(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL, 0) << "nothing to scroll yet";
    // The temporary string is gone once SendMessage returns, so the list has to keep its own copy,
    // which the check for "1" reads later.
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(std::to_string(i).c_str()));
    EXPECT_NE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL, 0);
    SetFocus(list);
    Key(VK_END);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 19);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 15);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
    // Scrolling moves the view without the selection. A click on the top row then has to add the
    // scroll position to the row: 0 + 1 gives string 1.
    SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    Click(20, 12);
    EXPECT_EQ(Text(list, int(SendMessage(list, LB_GETCURSEL, 0, 0))), "1") << "the top row shown";
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL, 0);
}

// Leaving out LBS_NOTIFY silences the notices but not the selection, which still follows mouse and
// keys. A disabled list box does neither. The second list has an id of its own so that the two
// logs stay apart.
TEST_F(Controls, ListBoxWithoutNotifyOrDisabledTellsNothing)
{
    HWND quiet = Control("LISTBOX", 0, RECT { 10, 10, 130, 110 }, ListId);
    Add(quiet, LB_ADDSTRING, { "zero", "one" });
    Click(20, 10 + m_row + 2);
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
    Key(VK_UP);
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(NotificationsOf(ListId).empty());

    HWND disabled = Control("LISTBOX", LBS_NOTIFY | WS_DISABLED, RECT { 150, 10, 270, 110 }, ListId + 1);
    Add(disabled, LB_ADDSTRING, { "zero", "one" });
    Click(160, 10 + m_row + 2);
    EXPECT_EQ(SendMessage(disabled, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(NotificationsOf(ListId + 1).empty());
}

TEST_F(Controls, ComboBoxDropsTakesAClickedRowAndNotifiesInOrder)
{
    HWND combo = Control("COMBOBOX", CBS_DROPDOWNLIST, RECT { 10, 10, 160, 200 }, ComboId);
    Add(combo, CB_ADDSTRING, { "in", "mm", "pt" });
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    Click(50, 15);
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(NotificationsOf(ComboId), std::vector<int>({ CBN_DROPDOWN }));
    HWND dropped = FindWindow("ComboLBox", nullptr);
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(IsWindowVisible(dropped));
    // The combo box holds the capture while its list is down; that is how it hears of the click
    // outside that must close it.
    EXPECT_EQ(GetCapture(), combo);
    EXPECT_EQ(GetFocus(), combo) << "the list takes neither focus nor activation";
    RECT list;
    GetWindowRect(dropped, &list);
    // One pixel for the list's border, two full rows, then half a row: the middle of row 2.
    Click(list.left + 10, list.top + 1 + 2 * m_row + m_row / 2);
    EXPECT_FALSE(IsWindow(dropped));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // The list closes before the change is told, so a handler of CBN_SELCHANGE already finds it
    // gone.
    EXPECT_EQ(NotificationsOf(ComboId), std::vector<int>({ CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE }));
    EXPECT_NE(GetCapture(), combo);

    Log().clear();
    // Mouse pumps after each step because the list has to be open before the move and release can
    // find it. The rect from the first drop still serves, as the list opens in the same place.
    Mouse(WM_LBUTTONDOWN, 50, 15, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, list.left + 10, list.top + 1 + m_row / 2, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, list.left + 10, list.top + 1 + m_row / 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0) << "pressed on the field, released on a row";
    EXPECT_EQ(NotificationsOf(ComboId), std::vector<int>({ CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE }));

    Log().clear();
    Click(50, 15);
    // The point is inside the parent but outside both field and list. The selection stays, so
    // CBN_CLOSEUP comes without CBN_SELCHANGE.
    Click(350, 250);
    EXPECT_FALSE(FindWindow("ComboLBox", nullptr)) << "a click elsewhere closes the list";
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(NotificationsOf(ComboId), std::vector<int>({ CBN_DROPDOWN, CBN_CLOSEUP }));
}

TEST_F(Controls, ComboBoxKeys)
{
    HWND combo = Control("COMBOBOX", CBS_DROPDOWNLIST, RECT { 10, 10, 160, 200 }, ComboId);
    Add(combo, CB_ADDSTRING, { "in", "mm", "pt", "cm" });
    SetFocus(combo);
    // With nothing selected, Down takes the first string. End goes to 3 and the next Down can't go
    // further, so three keys give two notices.
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    Key(VK_END);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(NotificationsOf(ComboId), std::vector<int>({ CBN_SELCHANGE, CBN_SELCHANGE }))
        << "a closed list";

    struct Case {
        UINT close;
        int selected;
        std::vector<int> notices;
    } cases[] = {
        { VK_ESCAPE, 3, { CBN_DROPDOWN, CBN_CLOSEUP } },
        { VK_RETURN, 1, { CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE } },
        { VK_F4, 1, { CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE } },
    };
    // From string 3, two Ups put the highlight on 1. Esc drops it and keeps 3; Enter and F4 commit
    // it, which is the one way a notice of change follows. CB_SETCURSEL restores 3 ahead of the
    // next round.
    for (const auto& c : cases) {
        SendMessage(combo, CB_SETCURSEL, 3, 0);
        Log().clear();
        Key(VK_F4);
        ASSERT_TRUE(FindWindow("ComboLBox", nullptr));
        Key(VK_UP);
        Key(VK_UP);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 3) << "moving in the open list selects nothing yet";
        Key(c.close);
        EXPECT_FALSE(FindWindow("ComboLBox", nullptr)) << c.close;
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.selected) << c.close;
        EXPECT_EQ(NotificationsOf(ComboId), c.notices) << c.close;
    }

    Log().clear();
    Key(VK_F4);
    HWND other = Control("LISTBOX", 0, RECT { 200, 10, 300, 100 }, ListId);
    // SetFocus delivers the focus change before it returns, so the list is checked without a pump.
    // The highlight is not committed: no CBN_SELCHANGE appears.
    SetFocus(other);
    EXPECT_FALSE(FindWindow("ComboLBox", nullptr)) << "losing the focus closes the list";
    EXPECT_EQ(NotificationsOf(ComboId), std::vector<int>({ CBN_DROPDOWN, CBN_CLOSEUP }));

    SetFocus(combo);
    Key(VK_F4);
    // EnableWindow tells the control at once too, so the list must be gone by the next line.
    EnableWindow(combo, FALSE);
    EXPECT_FALSE(FindWindow("ComboLBox", nullptr)) << "disabling closes the list";
    Click(50, 15);
    EXPECT_FALSE(FindWindow("ComboLBox", nullptr)) << "a disabled combo box does not drop";
}

TEST_F(Controls, FontsAndTextsOfTheControls)
{
    HWND label = Control("STATIC", SS_LEFT, RECT { 10, 10, 110, 30 }, StaticId, "Width:");
    HWND list = Control("LISTBOX", 0, RECT { 10, 40, 110, 100 }, ListId);
    HWND combo = Control("COMBOBOX", CBS_DROPDOWNLIST, RECT { 150, 10, 260, 100 }, ComboId);
    // A negative height asks for characters 20 units high, without the internal leading.
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    for (HWND control : { label, list, combo }) {
        // Until WM_SETFONT arrives the answer is 0, which stands for the system font.
        EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), 0);
        SendMessage(control, WM_SETFONT, WPARAM(font), FALSE);
        EXPECT_EQ(HFONT(SendMessage(control, WM_GETFONT, 0, 0)), font);
    }
    RECT field;
    GetWindowRect(combo, &field);
    EXPECT_GT(field.bottom - field.top, m_row + 6) << "the field grows with its font";

    char text[16];
    EXPECT_EQ(GetDlgItem(m_parent, StaticId), label);
    EXPECT_EQ(GetDlgCtrlID(combo), ComboId);
    EXPECT_EQ(GetDlgItemText(m_parent, StaticId, text, sizeof text), 6u);
    EXPECT_STREQ(text, "Width:");
    EXPECT_TRUE(SetDlgItemText(m_parent, StaticId, "Height:"));
    EXPECT_EQ(GetWindowTextLength(label), 7);
    // No child has the id 999. Setting fails, and reading returns 0 but still empties the buffer,
    // so the earlier "Width:" can't be taken for an answer.
    EXPECT_FALSE(SetDlgItemText(m_parent, 999, "x"));
    EXPECT_EQ(GetDlgItemText(m_parent, 999, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(SendDlgItemMessage(m_parent, ListId, LB_ADDSTRING, 0, LPARAM("a")), 0);
    EXPECT_EQ(SendDlgItemMessage(m_parent, 999, LB_ADDSTRING, 0, LPARAM("a")), 0);

    POINT onLabel { 20, 15 };
    EXPECT_EQ(WindowFromPoint(onLabel), m_parent) << "a static lets clicks through";
    DeleteObject(font);
}

// LB_DIR answers the index of the last string added, so two matches give 1. The pattern ignores
// case and takes both qtmp files, while the folder sub.tmp and the dot file are left out. The
// names come out in order regardless of case, although the list has no LBS_SORT.
TEST_F(Controls, ListDirAddsMatchingOrdinaryFiles)
{
    auto root = std::filesystem::temp_directory_path() / ("controls-dir-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sub.tmp");
    for (const char* name : { "QTMPb.tmp", "qtmpa.TMP", "other.txt", ".hidden.tmp" })
        std::ofstream(root / name) << "x";
    // D: now stands for the temporary folder, so "D:\*.tmp" looks in there.
    platform::SetDriveTable("C=/;D=" + root.string());
    HWND list = CreateWindowEx(0, "LISTBOX", "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(list) << "a hidden top-level list box";
    EXPECT_EQ(SendMessage(list, LB_DIR, 0, LPARAM("D:\\*.tmp")), 1);
    EXPECT_EQ(Text(list, 0) + " " + Text(list, 1), "qtmpa.TMP QTMPb.tmp");
    // A pattern without matches and a folder that doesn't exist both give LB_ERR, so a caller
    // can't tell them apart.
    EXPECT_EQ(SendMessage(list, LB_DIR, 0, LPARAM("D:\\*.none")), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DIR, 0, LPARAM("D:\\missing\\*.tmp")), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The attribute lets folders in, and their names are put in brackets.
    EXPECT_EQ(SendMessage(list, LB_DIR, FILE_ATTRIBUTE_DIRECTORY, LPARAM("D:\\sub*")), 0);
    EXPECT_EQ(Text(list, 0), "[sub.tmp]");
    // This list has no parent, so it would not be destroyed along with m_parent.
    DestroyWindow(list);
    platform::SetDriveTable("");
    std::filesystem::remove_all(root);
}

// The stored pictures are looked up beside this source, by the path the compiler was given.
std::string GoldenPath(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

// The pictures take in the three alignments, a word break, a mnemonic, disabled text, a selected
// row and a focused field next to a disabled one. Changing a rect or a string here means the
// stored picture no longer matches.
TEST_F(Controls, PaintedControlsMatchTheirPictures)
{
    Control("STATIC", SS_LEFT, RECT { 10, 10, 190, 40 }, StaticId, "A left text that breaks between words");
    Control("STATIC", SS_CENTER, RECT { 200, 10, 390, 30 }, StaticId + 1, "&Centred");
    Control("STATIC", SS_RIGHT | WS_DISABLED, RECT { 200, 30, 390, 50 }, StaticId + 2, "Disabled right");
    HWND list = Control("LISTBOX", WS_BORDER | WS_VSCROLL, RECT { 10, 60, 150, 140 }, ListId);
    Add(list, LB_ADDSTRING, { "inches", "millimetres", "picas", "points", "ciceros", "didots", "feet" });
    SendMessage(list, LB_SETCURSEL, 1, 0);
    HWND combo = Control("COMBOBOX", CBS_DROPDOWNLIST, RECT { 200, 60, 340, 200 }, ComboId);
    Add(combo, CB_ADDSTRING, { "in", "mm", "pt" });
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    HWND disabled
        = Control("COMBOBOX", CBS_DROPDOWNLIST | WS_DISABLED, RECT { 200, 100, 340, 200 }, ComboId + 1);
    Add(disabled, CB_ADDSTRING, { "pica" });
    SendMessage(disabled, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    // Painting is finished before the screen is captured, or the picture could miss controls still
    // waiting to be drawn.
    headless::PumpUntilIdle();
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  platform::snapshot::Crop(platform::snapshot::CaptureDC(screen), RECT { 0, 0, 400, 160 }),
                  GoldenPath("controls.png")),
        "");
    ReleaseDC(nullptr, screen);

    // The highlight moves from "mm" to "pt" while the field still shows "mm", as an open list
    // doesn't commit.
    Key(VK_F4);
    Key(VK_DOWN);
    // The dropped list is a window of its own, so the screen is captured rather than the parent,
    // and cropped to the field and the list.
    screen = GetDC(nullptr);
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  platform::snapshot::Crop(platform::snapshot::CaptureDC(screen), RECT { 190, 50, 350, 160 }),
                  GoldenPath("combo-dropped.png")),
        "");
    ReleaseDC(nullptr, screen);
}

} // namespace
