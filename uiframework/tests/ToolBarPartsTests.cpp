// The toolbar framework's parts: built-in bar records, position codes, the bar registry's look-ups,
// button looks and texts, items made from the button table, the dock layout's rows, the visibility
// kept across print preview, and the floating frames' corner mapping.
#include "ToolBarFrameSupport.h"

#include <cstdio>

#include "uiframework/BarsCfgFormat.h"
#include "uiframework/DockLayout.h"
#include "uiframework/FloatingFrames.h"

using namespace toolbar_test;

namespace {

TEST(ToolBarDefaults, FlagsAndPositionMakeTheRecord)
{
    // The built-in records live in a list shared by the whole process, so it is emptied first.
    // Otherwise records added by an earlier test would break the count of six and the pairing by
    // index further down.
    TermToolBarFramework();
    const UINT ids[] = { 200, 0, 201 };
    POINT at { 5, 6 };
    POINT floating { 7, 8 };
    // The count covers the zero entry too, so these three ids give three commands. With 0x801, bit
    // 0x800 selects the floating dock bar and bit 1 makes the bar visible; the null point leaves
    // the floating point at 100,100.
    AddDefaultToolBar("A", 1, ids, 3, 0x801, nullptr, 10);
    AddDefaultToolBar("B", 2, ids, 3, 1, nullptr, 0x7FFFFFFF);
    // Bits 2, 4 and 8 go to three separate fields, and the missing bit 1 leaves the bar hidden.
    // Since the dock is not floating, the point lands in the record's rectangle as 5,6 and the
    // floating point keeps 100,100. The count of 2 cuts the list to 200 and 0.
    AddDefaultToolBar("C", 3, ids, 2, 0x200 | 2 | 4 | 8, &at, 0);
    AddDefaultToolBar("D", 4, ids, 1, 0x100, nullptr, 0);
    AddDefaultToolBar("E", 5, ids, 1, 0x400, nullptr, 0);
    // The same pointer argument feeds the floating point here, because 0x800 makes the bar float;
    // the rectangle stays all zero. A count of 0 gives a record without commands.
    AddDefaultToolBar("F", 6, ids, 0, 0x800, &floating, 0);
    const auto& d = GetDefaultToolBars();
    // This has to stop the test on failure, because the loop below uses the record's index to read
    // the six expected rows.
    ASSERT_EQ(d.size(), 6u);
    struct Expected {
        UINT dock;
        int visible, locked, pressTracking, listed;
        RECT rect;
        POINT point;
        size_t commands;
    } expected[] = {
        { AFX_IDW_DOCKBAR_FLOAT, 1, 0, 0, 0, { 0, 0, 0, 0 }, { 100, 100 }, 3 },
        { AFX_IDW_DOCKBAR_TOP, 1, 0, 0, 0, { 0, LONG(0x80000000), 0, 0 }, { 100, 100 }, 3 },
        { AFX_IDW_DOCKBAR_LEFT, 0, 2, 4, 8, { 5, 6, 0, 0 }, { 100, 100 }, 2 },
        { AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0, 0, { 0, LONG(0x80000000), 0, 0 }, { 100, 100 }, 1 },
        { AFX_IDW_DOCKBAR_RIGHT, 0, 0, 0, 0, { 0, LONG(0x80000000), 0, 0 }, { 100, 100 }, 1 },
        { AFX_IDW_DOCKBAR_FLOAT, 0, 0, 0, 0, { 0, 0, 0, 0 }, { 7, 8 }, 0 },
    };
    for (size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE(d[i].title);
        EXPECT_EQ(d[i].dockId, expected[i].dock);
        EXPECT_EQ(d[i].builtIn, 1);
        EXPECT_EQ(d[i].visible, expected[i].visible);
        // The flag fields hold the masked bit itself, not 1: a locked bar has 2 here, and the next
        // two fields have 4 and 8. Code that compares them with 1 would miss a set flag.
        EXPECT_EQ(d[i].locked, expected[i].locked);
        EXPECT_EQ(d[i].pressTracking, expected[i].pressTracking);
        EXPECT_EQ(d[i].listedWhenVisible, expected[i].listed);
        // RECT and POINT have no comparison operator, so both sides are wrapped in the MFC classes
        // that do.
        EXPECT_EQ(CRect(d[i].rect), CRect(expected[i].rect));
        EXPECT_EQ(CPoint(d[i].floatingPoint), CPoint(expected[i].point));
        EXPECT_EQ(d[i].commands.size(), expected[i].commands);
        EXPECT_EQ(d[i].buttonSize, 0);
    }
    EXPECT_EQ(d[0].wrapWidth, 10);
    std::string title;
    std::vector<UINT> commands;
    // The look-up goes by bar id, answers 1 and fills both outputs. The zero stays in the command
    // list, so the caller still sees where it stood.
    EXPECT_EQ(GetDefaultToolBar(3, title, commands), 1);
    EXPECT_EQ(title, "C");
    EXPECT_EQ(commands, std::vector<UINT>({ 200, 0 }));
    EXPECT_EQ(GetDefaultToolBar(9, title, commands), 0);
    TermToolBarFramework();
    EXPECT_TRUE(GetDefaultToolBars().empty());
}

// The dock ids do not run in the order of the position codes (2 is 59419, 3 is 59422, 4 is 59420),
// so neither can be computed from the other by an offset. A code outside 1 to 5 becomes the
// floating dock bar and therefore comes back as 1, not as itself.
TEST(ToolBarDefaults, PositionCodesAndDockIdsConvertBothWays)
{
    struct Case {
        int position;
        UINT dock;
        int back;
    } cases[] = {
        { 1, 59423, 1 },
        { 2, 59419, 2 },
        { 3, 59422, 3 },
        { 4, 59420, 4 },
        { 5, 59421, 5 },
        { 0, 59423, 1 },
        { 6, 59423, 1 },
        { -1, 59423, 1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PositionToDockId(c.position), c.dock) << c.position;
        EXPECT_EQ(DockIdToPosition(c.dock), c.back) << c.position;
    }
    EXPECT_EQ(DockIdToPosition(0), 1);
}

// The look is a sum of bits: 1 checked, 2 pressed, 4 disabled, 8 indeterminate. Pressing replaces
// the checked bit, so checked and pressed gives 2 rather than 3, but it adds to the indeterminate
// bit: 8 + 2 = 10. Disabling adds to either check state, as in 1 + 4 = 5.
TEST(ToolBarButtonLook, StatesGiveTheLookFlags)
{
    struct Case {
        int check; // 0, 1 checked, 2 indeterminate
        bool enabled;
        bool pressed;
        UINT look;
    } cases[] = {
        { 0, true, false, 0 },
        { 0, false, false, 4 },
        { 1, true, false, 1 },
        { 1, false, false, 5 },
        { 2, true, false, 8 },
        { 2, false, false, 12 },
        { 0, true, true, 2 },
        { 1, true, true, 2 },
        { 2, true, true, 10 },
    };
    for (const Case& c : cases) {
        ToolBarButton button;
        button.Init(nullptr, 1, 200, 0, 0, 0, 0, 0);
        button.SetCheck(c.check);
        button.Enable(c.enabled ? 1 : 0);
        if (c.pressed)
            button.SetPressed(1);
        EXPECT_EQ(button.LookFlags(), c.look) << c.check << c.enabled << c.pressed;
        // The look may drop the checked bit while the button is pressed, but the stored check
        // state must survive it.
        EXPECT_EQ(button.GetCheck(), c.check);
    }
}

// Both texts come from one string that is split at its newline. Without a newline the prompt is
// empty as well as the tip; the text is not used as a prompt by default.
TEST_F(ToolBarFrameTest, CommandStringsGiveThePromptBeforeTheNewlineAndTheTipAfterIt)
{
    struct Case {
        UINT id;
        const char* status;
        const char* tip;
    } cases[] = {
        { 200, "Makes a new script", "New" }, { 202, "", "" }, // no newline
        { 0, "", "" }, { 999, "", "" }, // no string
    };
    for (const Case& c : cases) {
        ToolBarButton button;
        button.Init(nullptr, 1, c.id, 0, 0, 0, 0, 0);
        CString status, tip;
        button.GetStatusText(status);
        button.GetTipText(tip);
        EXPECT_EQ(std::string(status), c.status) << c.id;
        EXPECT_EQ(std::string(tip), c.tip) << c.id;
    }
}

TEST_F(ToolBarFrameTest, ItemsAreMadeFromTheFirstRowOfTheirCommand)
{
    WTovikToolBar* bar = Bar(1);
    // Orientation 1 makes the horizontal id current and 0 the vertical one. An explicit second
    // command wins over the row's alternate, as 300 does over 216. In the third case the item is
    // made from its vertical command, 216, and 215 is still placed as the horizontal one. Command
    // 201 has no alternate and serves both ways.
    struct Case {
        UINT command;
        UINT other;
        int orientation;
        UINT horizontal, vertical, current;
    } cases[] = {
        { 215, 0, 1, 215, 216, 215 }, // the row's alternate is the vertical variant
        { 215, 300, 1, 215, 300, 215 },
        { 216, 215, 0, 215, 216, 216 },
        { 201, 0, 0, 201, 201, 201 },
    };
    for (const Case& c : cases) {
        ToolBarButton item;
        ASSERT_EQ(InitItemFromButtonDesc(bar, &item, c.command, c.other, c.orientation), 1);
        EXPECT_EQ(item.HorizontalId(), c.horizontal) << c.command;
        EXPECT_EQ(item.VerticalId(), c.vertical) << c.command;
        EXPECT_EQ(item.GetCommandId(), c.current) << c.command;
    }
    ToolBarButton unknown;
    EXPECT_EQ(InitItemFromButtonDesc(bar, &unknown, 999, 0, 1), 0);
    EXPECT_EQ(LookupButtonDesc(999), nullptr);

    // Indices past the end append; negative ones insert first; unknown commands make nothing.
    WTovikToolBar* tools = Bar(2);
    size_t count = tools->Items().size();
    ToolBarItem* last = tools->InsertItem(10, 201, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(tools->Items().back(), last);
    ToolBarItem* first = tools->InsertItem(-5, 202, nullptr);
    EXPECT_EQ(tools->Items().front(), first);
    EXPECT_EQ(tools->InsertItem(0, 999, nullptr), nullptr);
    // Two of the three insertions succeeded; the refused one must not leave an empty place in the
    // list.
    EXPECT_EQ(tools->Items().size(), count + 2);
}

TEST_F(ToolBarFrameTest, BarsAreFoundByIdAndExactTitle)
{
    // The fixture's bars hold ids 1 to 3, so the lowest free one is 4.
    EXPECT_EQ(FindFreeBarId(m_frame), 4);
    EXPECT_EQ(FindToolBarByTitle("Tools", m_frame), Bar(2));
    EXPECT_EQ(FindToolBarByTitle("tools", m_frame), nullptr);
    EXPECT_EQ(GetFrameToolBarOwner(m_frame), m_frame);
    EXPECT_EQ(HasFrameToolBars(m_frame), 1);
    // A second bar with a used id keeps id 0.
    auto* extra = new WTovikToolBar;
    ASSERT_TRUE(extra->Create(m_frame, 2, WS_CHILD | CBRS_BORDER_3D, AFX_IDW_TOOLBAR));
    EXPECT_EQ(extra->GetBarId(), 0);
    EXPECT_EQ(extra->SetBarId(4), 1);
    EXPECT_EQ(FindFreeBarId(m_frame), 5);
    // The refusal leaves the bar alive, and the visibility checks at the end of this test still
    // use it.
    EXPECT_EQ(DeleteToolBar(Bar(1)), 0); // built-in
    EXPECT_EQ(DeleteToolBar(extra), 1);
    EXPECT_EQ(FindToolBarById(4, m_frame), nullptr);
    // Showing by an unknown id changes nothing.
    EXPECT_EQ(ShowToolBarById(77, FALSE, m_frame), 0);
    EXPECT_EQ(ShowToolBarById(2, FALSE, m_frame), 1);
    EXPECT_FALSE(Bar(2)->IsWindowVisible());
    // Both id lists end with a 0. Id 9 belongs to no bar and is passed over without failing the
    // call or stopping the other changes.
    const int show[] = { 2, 0 };
    const int hide[] = { 1, 9, 0 };
    EXPECT_EQ(ShowHideToolBars(show, hide, m_frame), 1);
    Pump();
    EXPECT_TRUE(Bar(2)->IsWindowVisible());
    EXPECT_FALSE(Bar(1)->IsWindowVisible());
}

// The bars here have no windows; they are put into the frame's list by hand, which is all the id
// search needs. Ids are searched from 1 to 999, and 0 means that none is free.
TEST(ToolBarRegistry, EveryIdUpTo999TakenLeavesNoFreeId)
{
    CFrameWnd frame;
    auto* list = new FrameToolBars;
    SetFrameToolBars(&frame, list);
    for (int id = 1; id <= 999; ++id) {
        auto* bar = new WTovikToolBar;
        bar->SetBarId(id);
        list->bars.push_back(bar);
    }
    EXPECT_EQ(FindFreeBarId(&frame), 0);
    // Index 499 holds id 500, since the ids began at 1. Moving that bar to 1000 opens a single
    // gap, and the search must find it in the middle of the range.
    list->bars[499]->SetBarId(1000);
    EXPECT_EQ(FindFreeBarId(&frame), 500);
    // The list is registered under the address of a local frame, so it is removed before that
    // frame goes out of scope.
    DestroyFrameToolBars(&frame);
    EXPECT_EQ(HasFrameToolBars(&frame), 0);
}

// The last item of Standard carries the pair 215 and 216. Docking at a side makes 216 current, and
// docking at the top or bottom brings 215 back, so the switch must work in both directions.
TEST_F(ToolBarFrameTest, DockedBarsSwitchToTheirVerticalVariantsAtTheSides)
{
    WTovikToolBar* standard = Bar(1);
    EXPECT_EQ(standard->Items().back()->GetCommandId(), 215u);
    DockToolBarInFrame(m_frame, standard, AFX_IDW_DOCKBAR_LEFT, nullptr);
    m_frame->RecalcLayout();
    EXPECT_EQ(standard->GetPosition(), PosLeft);
    EXPECT_EQ(standard->GetPreviousPosition(), PosTop);
    EXPECT_EQ(standard->Items().back()->GetCommandId(), 216u);
    DockToolBarInFrame(m_frame, standard, AFX_IDW_DOCKBAR_BOTTOM, nullptr);
    EXPECT_EQ(standard->Items().back()->GetCommandId(), 215u);
    // A frame of another kind ignores the request.
    CFrameWnd other;
    DockToolBarInFrame(&other, standard, AFX_IDW_DOCKBAR_LEFT, nullptr);
    EXPECT_EQ(standard->GetPosition(), PosBottom);
}

TEST_F(ToolBarFrameTest, SavedRowsComeBackInOrderOfTheirLeftEdges)
{
    // Standard saved right of Tools in one top row, Tools listed second.
    BarsCfgBar standard { 1, 1, 0x7FFFFFFF, 0, "Standard", 1, PosTop, { 200, -2, 374, 32 }, { 100, 100 }, 1,
        2, 0, 0, { 200, 201 } };
    BarsCfgBar tools { 1, 2, 0x7FFFFFFF, 0, "Tools", 4, PosTop, { -2, -2, 100, 32 }, { 100, 100 }, 1, 0, 0, 0,
        { 205, 206 } };
    BarsCfgBar below { 1, 3, 0x7FFFFFFF, 0, "Palette", 1, PosTop, { -2, 30, 100, 64 }, { 100, 100 }, 1, 0, 0,
        0, { 208 } };
    // A frame reads the saved bars as it opens, so the old frame goes first, then the file is
    // written, and only then is the new frame opened.
    DestroyFrame();
    WriteHost("qvbbars.cfg", EncodeBarsCfg("Tovik Lavrin", "6.00", { standard, below, tools }));
    OpenFrame();
    // The bars keep the file's order in the list, while their place on the screen follows the
    // saved rectangles. Standard and Tools share the top edge -2 and so one row, where Tools at -2
    // comes before Standard at 200; Palette, with its top at 30, goes to the row below.
    EXPECT_EQ(Names(), "Standard:top Palette:top Tools:top");
    CRect s = Screen(Bar(1)), t = Screen(Bar(2)), p = Screen(Bar(3));
    EXPECT_EQ(s.top, t.top);
    EXPECT_LT(t.left, s.left);
    EXPECT_GT(p.top, s.top);
    CRect client = FrameClient();
    EXPECT_EQ(s.left - client.left, 200);
    EXPECT_TRUE(MessageBoxes().empty());
    // A command the table no longer knows is dropped on load.
    EXPECT_EQ(Bar(1)->Items().size(), 2u);
}

TEST_F(ToolBarFrameTest, ABarPushedPastTheFarEndMovesToANewRow)
{
    // Tools docked beside Standard on the top side, then the frame made too narrow for both.
    WTovikToolBar* standard = Bar(1);
    WTovikToolBar* tools = Bar(2);
    CRect beside = Screen(standard);
    // The wanted rectangle starts 10 pixels right of Standard at the same height, which asks for a
    // place in its row instead of a new one.
    beside.OffsetRect(beside.Width() + 10, 0);
    beside.right = beside.left + 60;
    DockToolBarInFrame(m_frame, tools, AFX_IDW_DOCKBAR_TOP, &beside);
    m_frame->RecalcLayout();
    // The rest of the test means nothing unless both bars really begin in one row.
    ASSERT_EQ(Screen(tools).top, Screen(standard).top);
    m_frame->SetWindowPos(nullptr, 0, 0, 200, 480, SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    RelayoutFrameToolBars(m_frame);
    Pump();
    EXPECT_EQ(tools->GetPosition(), PosTop);
    EXPECT_GT(Screen(tools).top, Screen(standard).top);
    // The moved bar starts its new row at the near end and does not keep its old offset.
    EXPECT_EQ(Screen(tools).left, Screen(standard).left);
    // A pass asked for while one runs does nothing.
    g_layoutSuspended = TRUE;
    CRect before = Screen(tools);
    m_frame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
    RelayoutFrameToolBars(m_frame);
    // The flag is global, so it is lowered again before the check; left up, it would keep later
    // layout passes from running.
    g_layoutSuspended = FALSE;
    EXPECT_EQ(Screen(tools).top, before.top);
}

TEST_F(ToolBarFrameTest, PrintPreviewKeepsEachBarsVisibility)
{
    // One bar is hidden beforehand so that restoring can be told from simply showing every bar:
    // after the preview it must still be hidden.
    ShowToolBarById(2, FALSE, m_frame);
    CPrintPreviewState state;
    m_frame->OnSetPreviewMode(TRUE, &state);
    Pump();
    m_frame->OnSetPreviewMode(FALSE, &state);
    Pump();
    EXPECT_TRUE(Bar(1)->IsWindowVisible());
    EXPECT_FALSE(Bar(2)->IsWindowVisible());
    EXPECT_TRUE(Bar(3)->IsWindowVisible());
}

TEST_F(ToolBarFrameTest, TheBarsMenuListsAtMostFifteenBarsAndOffersTheDialog)
{
    // Writes the menu as one line: entries parted by '|', a separator as '-', a '*' for a check
    // mark, then '=' and the item's id. Entries are read by position because id 1 can occur twice,
    // at the top and in the closing entry.
    auto menuText = [](HMENU menu) {
        std::string items;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char text[64] = "";
            ::GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            UINT id = ::GetMenuItemID(menu, i);
            UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
            std::string item = (state & MF_SEPARATOR) ? std::string("-") : std::string(text);
            if (state & MF_CHECKED)
                item.append("*");
            if (!(state & MF_SEPARATOR))
                item.append("=").append(std::to_string(id));
            if (!items.empty())
                items.append("|");
            items.append(item);
        }
        return items;
    };
    // A bar's menu id is its bar id plus 2, so Standard (1) is 3 and Palette (3) is 5. Id 1
    // belongs to the dialog's label.
    HMENU menu = Bar(1)->BuildBarsMenu();
    EXPECT_EQ(menuText(menu), "&Toolbars...=1|-|Standard*=3|Tools*=4|Palette*=5");
    // Choosing a checked bar hides it; choosing the dialog's label changes no bar.
    EXPECT_EQ(Bar(1)->ApplyBarsMenuChoice(menu, 4), 0);
    EXPECT_FALSE(Bar(2)->IsWindowVisible());
    // The answer tells the caller which kind of choice it was: 0 after a bar was switched, 1 for
    // the dialog's label.
    EXPECT_EQ(Bar(1)->ApplyBarsMenuChoice(menu, 1), 1);
    ::DestroyMenu(menu);
    // Hidden, a bar listed only while visible is left out and not counted.
    Bar(2)->m_listedWhenVisible = 8;
    // Seventeen more bars, ids 10 to 26, are created without WS_VISIBLE and so appear unchecked.
    // With Standard and Palette there are 19 to list; the fifteenth is B22, whose menu id is 22 +
    // 2 = 24, and the closing entry stands for the rest.
    for (int id = 10; id < 27; ++id) {
        auto* bar = new WTovikToolBar;
        ASSERT_TRUE(bar->Create(m_frame, id, WS_CHILD | CBRS_BORDER_3D, AFX_IDW_TOOLBAR));
        char title[8];
        std::snprintf(title, sizeof title, "B%d", id);
        bar->SetWindowText(title);
    }
    menu = Bar(1)->BuildBarsMenu();
    std::string items = menuText(menu);
    EXPECT_EQ(items.substr(0, 30), "&Toolbars...=1|-|Standard*=3|P");
    EXPECT_NE(items.find("|B22=24|&More Toolbars...=1"), std::string::npos) << items;
    EXPECT_EQ(items.find("Tools"), std::string::npos);
    // The label and its separator, fifteen bars, and the closing entry make 18.
    EXPECT_EQ(::GetMenuItemCount(menu), 2 + 15 + 1);
    ::DestroyMenu(menu);
}

// The edge with the smaller distance to the point wins. At 101,104 the left edge is 1 away and the
// top 4, which gives HTLEFT; at 102,102 both are 2 away and the top wins the tie. A hit code that
// is not a corner passes through unchanged.
TEST(FloatingFrame, CornersBecomeTheNearerEdge)
{
    RECT w { 100, 100, 200, 180 };
    struct Case {
        UINT hit;
        POINT at;
        UINT edge;
    } cases[] = {
        { HTTOPLEFT, { 101, 104 }, HTLEFT },
        { HTTOPLEFT, { 104, 101 }, HTTOP },
        { HTTOPLEFT, { 102, 102 }, HTTOP },
        { HTTOPRIGHT, { 199, 104 }, HTRIGHT },
        { HTTOPRIGHT, { 196, 101 }, HTTOP },
        { HTBOTTOMLEFT, { 101, 176 }, HTLEFT },
        { HTBOTTOMLEFT, { 104, 179 }, HTBOTTOM },
        { HTBOTTOMRIGHT, { 199, 176 }, HTRIGHT },
        { HTBOTTOMRIGHT, { 196, 179 }, HTBOTTOM },
        { HTCAPTION, { 150, 105 }, HTCAPTION },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapCornerToEdge(c.hit, w, c.at), c.edge) << c.hit << " " << c.at.x << "," << c.at.y;
}

} // namespace
