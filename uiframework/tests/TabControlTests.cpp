/*
 * Drives the tab control with key, mouse and selection calls, then checks three results: the
 * selected index, the state left on the page windows, and the commands logged by the parent. Tabs
 * are written straight into the control's own record while it is still hidden, and showing it runs
 * the first paint, which measures the tabs and selects the first one. Pages are given either as
 * ranges of child ids or as lists of windows. The last test compares the painted control with
 * golden pictures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/TabControl.h"

namespace {

using Log = std::vector<std::string>;

// Text beyond 159 characters is cut off, and a window without text gives an empty string.
std::string TextOf(HWND window)
{
    char text[160] = "";
    GetWindowText(window, text, sizeof(text));
    return text;
}

// Reads the window's own style bit. IsWindowVisible would also depend on the parents being
// visible, which says nothing about what the control did to the page.
bool Visible(HWND window)
{
    return (GetWindowLong(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// A hidden tab control for the tabs to be filled in before its first paint measures them.
HWND MakeHiddenTabs(HWND parent, int x, int y, int width, int height)
{
    // For a child window the menu argument carries its id, so 100 here is the 100 in the "command
    // 100 1" entries expected below.
    return CreateWindow("PLM60_TabCtl", "", WS_CHILD, x, y, width, height, parent, HMENU(100),
        GetModuleHandle(nullptr), nullptr);
}

void ShowTabs(HWND tabs)
{
    ShowWindow(tabs, SW_SHOW);
    platform::headless::PumpUntilIdle(); // the first paint selects the first tab
}

// The record is the control's live state and not a copy: tabs pushed into it appear in the
// control, and later selections can be read back from it.
class TabControlTest : public ui_test::ControlTest {
protected:
    // Three tabs over the pages of ids 200-201, 210 and 220; each page a button and a label.
    void MakeIdRangeTabs()
    {
        m_pageA = Child("Button", "&Apply", 200, 10, 40);
        m_labelA = Child("Static", "&Name", 201, 10, 70);
        // The second and third pages start hidden but enabled, so finding them disabled later
        // shows that the control did it.
        m_pageB = Child("Button", "&Browse", 210, 10, 40, false);
        m_pageC = Child("Static", "&Colour", 220, 10, 40, false);
        m_tabs = MakeHiddenTabs(Parent(), 0, 0, 300, 150);
        // Raises the control above the page windows that share its parent and lie within its area.
        // The flags keep position and size, so the zeros are ignored.
        SetWindowPos(m_tabs, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        m_record = TabCtlGetRecord(m_tabs);
        ASSERT_NE(m_record, nullptr);
        m_record->idRangeMode = TRUE;
        for (auto [text, first, last] :
            { std::tuple { "One", 200, 201 }, { "Two", 210, 210 }, { "Three", 220, 220 } }) {
            TabItem tab;
            tab.text = text;
            // Both ends belong to the page: 200 to 201 takes the button and its label, while 210
            // to 210 is a single window.
            tab.firstId = first;
            tab.lastId = last;
            m_record->tabs.push_back(tab);
        }
        ShowTabs(m_tabs);
        // Reading the log also empties it, so each test starts with nothing left over from the
        // set-up.
        Told();
    }
    HWND Child(const char* className, const char* text, int id, int x, int y, bool visible = true)
    {
        return CreateWindow(className, text, WS_CHILD | (visible ? WS_VISIBLE : 0), x, y, 80, 20, Parent(),
            HMENU(INT_PTR(id)), GetModuleHandle(nullptr), nullptr);
    }
    HWND m_tabs = nullptr;
    TabCtlRecord* m_record = nullptr;
    HWND m_pageA = nullptr, m_labelA = nullptr, m_pageB = nullptr, m_pageC = nullptr;
};

} // namespace

TEST_F(TabControlTest, TheFirstPaintSelectsTheFirstTabAndGuardsTheHiddenPages)
{
    MakeIdRangeTabs();
    EXPECT_EQ(m_record->current, 0);
    EXPECT_GT(m_record->tabWidth, 0);
    // The tabs are equally wide and the row ends one pixel after the third.
    EXPECT_EQ(m_record->tabRow.right, 3 * m_record->tabWidth + 1);
    EXPECT_EQ(GetFocus(), m_tabs);
    EXPECT_TRUE(Visible(m_pageA) && IsWindowEnabled(m_pageA));
    EXPECT_EQ(TextOf(m_labelA), "&Name");
    EXPECT_FALSE(IsWindowEnabled(m_pageB));
    EXPECT_EQ(TextOf(m_pageB), "&^  &Browse") << "a hidden page's mnemonic is guarded";
    EXPECT_EQ(TextOf(m_pageC), "&^  &Colour");
}

TEST_F(TabControlTest, KeysAndClicksMoveTheSelectionAndTellTheParent)
{
    MakeIdRangeTabs();
    // The steps build on each other: the selection runs 0, 0, 1, 2, 2, 1. A key that cannot move
    // it must send no command either, hence the empty logs at both ends.
    struct Step {
        UINT key;
        int current;
        Log told;
    };
    const Step steps[] = {
        { VK_LEFT, 0, {} }, // not below the first
        { VK_RIGHT, 1, { "command 100 1" } },
        { VK_DOWN, 2, { "command 100 1" } },
        { VK_RIGHT, 2, {} }, // not beyond the last
        { VK_UP, 1, { "command 100 1" } },
    };
    for (const Step& s : steps) {
        Press(s.key);
        SCOPED_TRACE(s.key);
        EXPECT_EQ(m_record->current, s.current);
        EXPECT_EQ(Told(), s.told);
    }
    // The steps end on the second tab, so the first page, shown at the start, must now be hidden
    // with both its texts guarded.
    EXPECT_FALSE(Visible(m_pageA));
    EXPECT_EQ(TextOf(m_pageA), "&^  &Apply");
    EXPECT_EQ(TextOf(m_labelA), "&^  &Name");
    EXPECT_TRUE(Visible(m_pageB) && IsWindowEnabled(m_pageB));
    EXPECT_EQ(TextOf(m_pageB), "&Browse") << "the shown page has its own text again";

    Mouse(m_tabs, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Mouse(m_tabs, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(m_record->current, 0);
    // With a tab width of w the row ends at 3w + 1, so this point is 3w - 1, the last pixel of the
    // third tab. The selection is checked before the release because the press alone makes it.
    Mouse(m_tabs, WM_RBUTTONDOWN, m_record->tabRow.right - 2, 5, MK_RBUTTON);
    EXPECT_EQ(m_record->current, 2);
    Mouse(m_tabs, WM_RBUTTONUP, m_record->tabRow.right - 2, 5);
    // One command for each of the two changes; the button releases add none.
    EXPECT_EQ(Told(), (Log { "command 100 1", "command 100 1" }));
    Press(VK_RETURN);
    EXPECT_EQ(GetFocus(), Parent()) << "Enter goes to the parent";
    EXPECT_EQ(Told(), Log { "key 13" });
}

TEST_F(TabControlTest, AClickBelowTheTabRowReachesTheControlUnderIt)
{
    MakeIdRangeTabs();
    RECT r;
    GetWindowRect(m_pageA, &r);
    // A null source window means screen coordinates. The rectangle is converted as two points into
    // the control's client area, which the mouse messages use.
    MapWindowPoints(nullptr, m_tabs, reinterpret_cast<POINT*>(&r), 2);
    Mouse(m_tabs, WM_LBUTTONDOWN, r.left + 5, r.top + 5, MK_LBUTTON);
    Mouse(m_tabs, WM_LBUTTONUP, r.left + 5, r.top + 5);
    EXPECT_EQ(Told(), Log { "command 200 0" }) << "the page's button was clicked";
    EXPECT_EQ(m_record->current, 0);
}

TEST_F(TabControlTest, WindowListPagesGetTheirOwnStatesBack)
{
    HWND shown = Child("Button", "&Shown", 300, 10, 40);
    HWND hiddenOwn = Child("Button", "&Kept hidden", 301, 10, 70, false);
    HWND disabledOwn = Child("Static", "&Off", 302, 10, 100);
    // Together the first page's windows cover three cases: shown, hidden by its owner, and
    // disabled by its owner. Changing tabs must not mix these up.
    EnableWindow(disabledOwn, FALSE);
    HWND other = Child("Button", "O&ther", 310, 120, 40, false);
    m_tabs = MakeHiddenTabs(Parent(), 0, 0, 300, 150);
    m_record = TabCtlGetRecord(m_tabs);
    m_record->windowListMode = TRUE;
    TabItem first, second;
    first.text = "First";
    first.windows = { shown, hiddenOwn, disabledOwn };
    second.text = "Second";
    second.windows = { other };
    m_record->tabs = { first, second };
    ShowTabs(m_tabs);
    ASSERT_EQ(m_record->current, 0);
    EXPECT_TRUE(Visible(shown));
    EXPECT_FALSE(Visible(hiddenOwn)) << "a page window keeps its own visibility";
    EXPECT_FALSE(IsWindowEnabled(disabledOwn));

    TabCtlSelectTab(m_record, 1, TRUE);
    EXPECT_FALSE(Visible(shown));
    EXPECT_FALSE(IsWindowEnabled(shown));
    EXPECT_EQ(TextOf(disabledOwn), "&^  &Off");
    EXPECT_TRUE(Visible(other));
    EXPECT_EQ(TextOf(other), "O&ther");

    TabCtlSelectTab(m_record, 0, TRUE);
    // Coming back restores what was noted when the page was left, not what the windows were
    // created with. The hidden button was created enabled yet returns disabled, because the first
    // selection had already disabled it.
    EXPECT_TRUE(Visible(shown));
    EXPECT_TRUE(IsWindowEnabled(shown));
    EXPECT_FALSE(Visible(hiddenOwn));
    EXPECT_FALSE(IsWindowEnabled(hiddenOwn)) << "the first selection disabled every hidden page window";
    EXPECT_FALSE(IsWindowEnabled(disabledOwn)) << "as it was when the page was left";
    EXPECT_EQ(TextOf(disabledOwn), "&Off");
    // The log was not emptied after the control was shown, so exactly two entries mean that the
    // two calls sent one each and the selection at first paint sent none.
    EXPECT_EQ(Told(), (Log { "command 100 1", "command 100 1" }));
}

TEST_F(TabControlTest, WithoutTabsOrBeforeThePaintNothingIsSelected)
{
    m_tabs = MakeControl("PLM60_TabCtl", 0, 0, 0, 300, 150);
    m_record = TabCtlGetRecord(m_tabs);
    ASSERT_NE(m_record, nullptr);
    SetFocus(m_tabs);
    // With no tabs in the record, neither the arrow key nor the click may move the index away from
    // -1.
    Press(VK_RIGHT);
    Mouse(m_tabs, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
    EXPECT_EQ(m_record->current, -1);
    EXPECT_EQ(SendMessage(m_tabs, WM_GETDLGCODE, 0, 0), 0x2001);

    // Tabs filled in before the control was ever painted: a click selects nothing (no width yet).
    HWND unpainted = CreateWindow(
        "PLM60_TabCtl", "", WS_CHILD, 0, 0, 100, 50, Parent(), HMENU(101), GetModuleHandle(nullptr), nullptr);
    TabCtlRecord* record = TabCtlGetRecord(unpainted);
    // Two tabs without text are enough here; what matters is that they exist while their width is
    // still unmeasured.
    record->tabs.resize(2);
    SendMessage(unpainted, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(record->current, -1);
    EXPECT_EQ(Told(), Log {});
}

using TabControlPaintTest = ui_test::ControlPaintTest;

TEST_P(TabControlPaintTest, TabsPageFrameAndFocus)
{
    HWND tabs = MakeHiddenTabs(Parent(), 4, 4, 200, 80);
    TabCtlRecord* record = TabCtlGetRecord(tabs);
    record->idRangeMode = TRUE;
    for (const char* text : { "General", "View", "Units" }) {
        // No ids or windows are set, as the picture needs only the tabs and the frame, not page
        // contents.
        TabItem tab;
        tab.text = text;
        record->tabs.push_back(tab);
    }
    ShowTabs(tabs);
    // Selecting the middle tab puts an unselected neighbour on both sides of it in the picture.
    TabCtlSelectTab(record, 1, TRUE);
    platform::headless::PumpUntilIdle();
    // The picture takes in the 200 by 80 control with a margin of 4 on each side: 200 + 8 by 80 +
    // 8.
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(208, 88), Golden("tab-control")), "");
    // A second WM_SETFOCUS without a WM_KILLFOCUS takes the focus rectangle away again.
    SendMessage(tabs, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(208, 88), Golden("tab-control-unfocused")), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, TabControlPaintTest, ::testing::Values(1, 4, 8, 32));
