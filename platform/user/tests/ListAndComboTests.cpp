/*
 * Tests list boxes, combo boxes and an icon static by the messages programs send them and by
 * simulated clicks. SetUp makes the parent and measures the row height, which ClickRow turns into
 * a screen position for a row. The helpers then read the outcome from the control itself, with
 * Items and Selected, or from the notifications in the parent's log, with Count.
 */
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

constexpr int ListId = 201;
constexpr int ComboId = 202;

class ListsAndCombos : public ControlFixture {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        SetUpParent();
        m_row = SystemFontRowHeight();
    }
    std::string Items(HWND list)
    {
        std::string out;
        int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXT is given no buffer size, so the items used in these tests must stay below
            // 64 characters.
            char text[64];
            SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            if (i)
                out += ',';
            out += text;
        }
        return out;
    }
    std::vector<int> Selected(HWND list)
    {
        int rows[16];
        // At most 16 rows are fetched. The call returns LB_ERR, which is -1, for a list with
        // single selection; clamping that to 0 gives an empty result.
        int n = int(SendMessage(list, LB_GETSELITEMS, 16, LPARAM(rows)));
        return std::vector<int>(rows, rows + std::max(0, n));
    }
    void ClickRow(HWND list, int row, WPARAM keys = 0, UINT message = WM_LBUTTONDOWN)
    {
        // Aims at the middle of the row: with rows 16 pixels high, row 3 is clicked at y = 3 * 16
        // + 8 = 56. This counts from the first visible row, so the list must not be scrolled.
        POINT p { 5, row * m_row + m_row / 2 };
        ClientToScreen(list, &p);
        headless::SendMouse(message, p.x, p.y, MK_LBUTTON | keys);
        // The release carries the modifier keys but no longer MK_LBUTTON, as the button is up by
        // then.
        headless::SendMouse(WM_LBUTTONUP, p.x, p.y, keys);
        headless::PumpUntilIdle();
    }
    // Counts from the last clearing of the log, so a test clears it just before the clicks it
    // wants to count.
    int Count(UINT code)
    {
        int n = 0;
        for (auto& r : Log())
            if (r.window == m_parent && r.message == WM_COMMAND && LOWORD(r.wParam) == ListId
                && HIWORD(r.wParam) == code)
                ++n;
        return n;
    }
    int m_row = 0;
};

TEST_F(ListsAndCombos, StringsAreInsertedAndDeletedAroundTheSelection)
{
    HWND list = Control("ListBox", LBS_NOTIFY, RECT { 10, 10, 150, 150 }, ListId);
    for (const char* s : { "b", "d" })
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(s));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, LPARAM("a")), 0);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 2, LPARAM("c")), 2);
    // Index -1 appends at the end, whereas an index beyond the count, like the 9 below, is refused
    // and inserts nothing.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, WPARAM(-1), LPARAM("e")), 4);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 9, LPARAM("x")), LB_ERR);
    EXPECT_EQ(Items(list), "a,b,c,d,e");
    // The selected "d" started at row 1; "a" put before it moves it to 2 and "c" at row 2 moves it
    // to 3.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3) << "the selection stays on d";
    // The return value is the number of strings left. Removing a row above the selection moves the
    // selection up by one.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 2, 0), 3);
    // Row 2 was the selected "d" itself, and its deletion leaves nothing selected instead of
    // choosing a neighbour.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 0, 0), 1);
    EXPECT_TRUE(SendMessage(list, LB_SETITEMDATA, 1, 77));
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 77);
}

TEST_F(ListsAndCombos, MultipleSelectionListsKeepARowSetByMouseAndMessage)
{
    // A list style, the clicks as rows with modifier keys, and the rows selected at the end. With
    // LBS_MULTIPLESEL a click toggles its row, so the second click on 1 clears it. With
    // LBS_EXTENDEDSEL a plain click replaces the selection, Shift extends it from the row clicked
    // before, and Control toggles one row: 1, then 3 and 4 added, then 3 removed, leaves 1 and 4.
    struct Case {
        DWORD style;
        std::vector<std::pair<int, WPARAM>> clicks;
        std::vector<int> selected;
    };
    const Case cases[] = {
        { LBS_MULTIPLESEL, { { 1, 0 }, { 3, 0 }, { 1, 0 }, { 4, 0 } }, { 3, 4 } },
        { LBS_EXTENDEDSEL, { { 1, 0 }, { 3, 0 } }, { 3 } },
        { LBS_EXTENDEDSEL, { { 1, 0 }, { 3, MK_SHIFT } }, { 1, 2, 3 } },
        { LBS_EXTENDEDSEL, { { 1, 0 }, { 3, MK_CONTROL }, { 4, MK_CONTROL }, { 3, MK_CONTROL } }, { 1, 4 } },
    };
    for (const Case& c : cases) {
        HWND list = Control("ListBox", LBS_NOTIFY | c.style, RECT { 10, 10, 150, 150 }, ListId);
        for (const char* s : { "a", "b", "c", "d", "e" })
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(s));
        Log().clear();
        for (auto [row, keys] : c.clicks)
            ClickRow(list, row, keys);
        EXPECT_EQ(Selected(list), c.selected);
        EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), LRESULT(c.selected.size()));
        EXPECT_EQ(Count(LBN_SELCHANGE), int(c.clicks.size()));
        // Row -1 stands for the whole list.
        SendMessage(list, LB_SETSEL, TRUE, -1);
        EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 5);
        SendMessage(list, LB_SETSEL, FALSE, 2);
        EXPECT_EQ(SendMessage(list, LB_GETSEL, 2, 0), 0);
        SendMessage(list, LB_DELETESTRING, 0, 0);
        // Rows 0, 1, 3 and 4 were selected. Deleting row 0 drops it and moves the others up by
        // one, to 0, 2 and 3.
        EXPECT_EQ(Selected(list), (std::vector<int> { 0, 2, 3 }));
        // The next case puts its list at the same place with the same id, so this one has to go or
        // it could take the clicks.
        DestroyWindow(list);
    }
}

TEST_F(ListsAndCombos, ComboBoxesInsertDeleteAndTellTheirDroppedRectangle)
{
    HWND combo = Control("ComboBox", CBS_DROPDOWNLIST, RECT { 20, 30, 160, 230 }, ComboId);
    for (const char* s : { "in", "pt" })
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(s));
    EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 1, LPARAM("mm")), 1);
    char text[16];
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, LPARAM(text)), 2);
    EXPECT_STREQ(text, "mm");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 2, 0), 2);
    // The search starts at the top for -1 and matches a prefix without regard to case, so "P"
    // finds "pt" in row 2.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), LPARAM("P")), 2);
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 2);
    // The selected "pt" moved from row 2 to row 1 when "in" was deleted.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    RECT field, dropped;
    GetWindowRect(combo, &field);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
    EXPECT_EQ(dropped.left, field.left);
    EXPECT_EQ(dropped.top, field.top);
    EXPECT_EQ(dropped.right, field.right);
    // The control was made from y = 30 to 230, and those 200 pixels are the field and its list
    // together.
    EXPECT_EQ(dropped.bottom - dropped.top, 200) << "the height it was made with";
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ListsAndCombos, AnIconStaticKeepsTheIconItIsGiven)
{
    HWND icon = Control("Static", SS_ICON, RECT { 10, 10, 42, 42 }, 300);
    // Arbitrary numbers, not loaded icons: the test is about the control keeping a handle and
    // returning the previous one.
    HICON first = HICON(UINT_PTR(0x1234)), second = HICON(UINT_PTR(0x5678));
    EXPECT_EQ(SendMessage(icon, STM_SETICON, WPARAM(first), 0), 0);
    EXPECT_EQ(HICON(SendMessage(icon, STM_GETICON, 0, 0)), first);
    EXPECT_EQ(HICON(SendMessage(icon, STM_SETICON, WPARAM(second), 0)), first);
    EXPECT_EQ(HICON(SendMessage(icon, STM_GETICON, 0, 0)), second);
}

} // namespace
