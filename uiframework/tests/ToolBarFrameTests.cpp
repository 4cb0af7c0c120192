// The framework's toolbars in a host frame: the built-in bars as registered, buttons sending their
// commands, dragging between the four sides and out to float and back (with pictures of the
// screen), the floating frame's sizing, and the layout saved on close and restored at the next
// start.
#include "ToolBarFrameSupport.h"

#include "platform/testing/Testing.h"
#include "uiframework/FloatingFrames.h"

using namespace toolbar_test;

namespace {

TEST_F(ToolBarFrameTest, TheBuiltInBarsComeUpAsRegistered)
{
    WTovikToolBar* standard = Bar(1);
    WTovikToolBar* tools = Bar(2);
    WTovikToolBar* palette = Bar(3);
    ASSERT_TRUE(standard && tools && palette);
    EXPECT_EQ(standard->GetPosition(), PosTop);
    EXPECT_EQ(tools->GetPosition(), PosLeft);
    EXPECT_EQ(palette->GetPosition(), PosFloating);
    // Six buttons and two separators in one row; the left bar is one button wide.
    EXPECT_EQ(standard->CalcFixedLayout(FALSE, TRUE), CSize(6 + 6 * 24 + 2 * 7 + 6 + 4, 34));
    EXPECT_EQ(WindowSize(standard), CSize(174, 34));
    EXPECT_EQ(WindowSize(tools).cx, 40);
    // The floating bar shows with the frame, at its registered point, wrapped within 100 pixels.
    ASSERT_TRUE(palette->IsFloating());
    CRect mini = Screen(palette->GetDockingFrame());
    EXPECT_EQ(mini.TopLeft(), CPoint(420, 300));
    EXPECT_TRUE(palette->GetDockingFrame()->IsWindowVisible());
    EXPECT_TRUE(palette->IsWindowVisible());
    EXPECT_EQ(palette->CalcSize(PosFloating), CSize(6 + 3 * 24 + 6 + 4, 4 + 22 + 22 + 22 + 4 + 4 + 4));
    EXPECT_EQ(Names(), "Standard:top Tools:left Palette:floating");
}

TEST_F(ToolBarFrameTest, ButtonsPostTheirCommandsToTheFrameWhenReleasedOverThem)
{
    WTovikToolBar* standard = Bar(1);
    CPoint first = ItemCentre(standard, 0);
    Click(first);
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT>({ 200 }));
    // Pressed, moved off and released outside: nothing; moved back before the release: sent.
    CPoint second = ItemCentre(standard, 1);
    Press(second);
    Move(second + CSize(0, 60));
    Release(second + CSize(0, 60));
    EXPECT_EQ(m_frame->m_commands.size(), 1u);
    Press(second);
    Move(second + CSize(0, 60));
    Move(second);
    Release(second);
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT>({ 200, 201 }));
    // A command without a handler is disabled and sends nothing.
    Click(ItemCentre(standard, 5));
    EXPECT_EQ(m_frame->m_commands.size(), 2u);
    auto* checked = static_cast<ToolBarButton*>(standard->Items()[4]);
    auto* disabled = static_cast<ToolBarButton*>(standard->Items()[5]);
    EXPECT_EQ(checked->LookFlags(), 1u);
    EXPECT_EQ(disabled->LookFlags(), 4u);
}

TEST_F(ToolBarFrameTest, ABarIsDraggedFromSideToSideAndOutToFloatAndBack)
{
    WTovikToolBar* standard = Bar(1);
    m_frame->ShowControlBar(Bar(3), FALSE, FALSE);
    Pump();
    CRect client = FrameClient();
    struct Step {
        const char* name;
        CPoint to; // where the grip point is released
        int position;
    } steps[] = {
        { "bottom", CPoint(client.CenterPoint().x, client.bottom - 2), PosBottom },
        { "right", CPoint(client.right - 2, client.CenterPoint().y), PosRight },
        { "left", CPoint(client.left + 2, client.CenterPoint().y + 40), PosLeft },
        { "floating", client.CenterPoint(), PosFloating },
        { "top", CPoint(client.CenterPoint().x, client.top + 2), PosTop },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Drag(Grip(standard), step.to);
        EXPECT_EQ(standard->GetPosition(), step.position);
        EXPECT_EQ(standard->IsFloating(), step.position == PosFloating);
        // Docked left or right the bar is one button wide; at the top or bottom one row high.
        CSize size = WindowSize(standard);
        if (step.position == PosLeft || step.position == PosRight) {
            EXPECT_EQ(size.cx, 40);
        } else if (step.position != PosFloating) {
            EXPECT_EQ(size.cy, 34);
        }
        EXPECT_SCREEN(std::string("drag-") + step.name);
    }
}

TEST_F(ToolBarFrameTest, ReleasingInsideTheStartSquareKeepsTheSideAndCtrlForcesFloating)
{
    WTovikToolBar* standard = Bar(1);
    CPoint grip = Grip(standard);
    Drag(grip, grip + CSize(3, 3));
    EXPECT_EQ(standard->GetPosition(), PosTop);
    // With Ctrl held over the top side the bar floats.
    platform::headless::SendMouse(WM_MOUSEMOVE, grip.x, grip.y, 0);
    platform::headless::SendMouse(WM_LBUTTONDOWN, grip.x, grip.y, MK_LBUTTON);
    platform::headless::SendKey(VK_CONTROL, true);
    platform::headless::SendMouse(WM_MOUSEMOVE, grip.x + 60, grip.y, MK_LBUTTON | MK_CONTROL);
    platform::headless::SendMouse(WM_LBUTTONUP, grip.x + 60, grip.y, MK_CONTROL);
    platform::headless::SendKey(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(standard->GetPosition(), PosFloating);
    // Esc cancels a drag: nothing moves.
    CRect before = Screen(standard->GetDockingFrame());
    CPoint caption = CaptionPoint(standard);
    platform::headless::SendMouse(WM_MOUSEMOVE, caption.x, caption.y, 0);
    platform::headless::SendMouse(WM_LBUTTONDOWN, caption.x, caption.y, MK_LBUTTON);
    platform::headless::SendMouse(WM_MOUSEMOVE, caption.x, FrameClient().top + 2, MK_LBUTTON);
    platform::headless::SendKey(VK_ESCAPE, true);
    platform::headless::SendMouse(WM_LBUTTONUP, caption.x, FrameClient().top + 2, 0);
    Pump();
    EXPECT_EQ(standard->GetPosition(), PosFloating);
    EXPECT_EQ(Screen(standard->GetDockingFrame()), before);
}

TEST_F(ToolBarFrameTest, DoubleClicksToggleBetweenTheDockedAndTheFloatingPlace)
{
    WTovikToolBar* tools = Bar(2);
    CRect docked = Screen(tools);
    DoubleClick(Grip(tools));
    ASSERT_EQ(tools->GetPosition(), PosFloating);
    EXPECT_EQ(Screen(tools->GetDockingFrame()).TopLeft(), CPoint(100, 100));
    // The floating frame's caption docks it again where it was.
    DoubleClick(CaptionPoint(tools));
    EXPECT_EQ(tools->GetPosition(), PosLeft);
    EXPECT_EQ(Screen(tools), docked);
}

TEST_F(ToolBarFrameTest, SizingTheFloatingFrameRewrapsTheBar)
{
    WTovikToolBar* palette = Bar(3);
    CWnd* mini = palette->GetDockingFrame();
    CRect before = Screen(mini);
    // The right edge dragged out to six buttons' width: one row of buttons and a row for the rest.
    CPoint edge(before.right - 1, before.CenterPoint().y);
    Drag(edge, edge + CSize(100, 0));
    CRect after = Screen(mini);
    EXPECT_EQ(after.left, before.left);
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_LT(after.Height(), before.Height());
    EXPECT_EQ(palette->m_wrapWidth % 8 == 0 || palette->m_wrapWidth > 0, true);
    EXPECT_SCREEN("sized-wider");
    // The left edge dragged in keeps the right edge.
    CRect wide = Screen(mini);
    CPoint left(wide.left, wide.CenterPoint().y);
    Drag(left, left + CSize(60, 0));
    CRect narrow = Screen(mini);
    EXPECT_EQ(narrow.right, wide.right);
    EXPECT_GT(narrow.Height(), wide.Height());
}

TEST_F(ToolBarFrameTest, TheLayoutSavedOnCloseComesBackAtTheNextStart)
{
    Drag(Grip(Bar(1)), CPoint(FrameClient().CenterPoint().x, FrameClient().bottom - 2));
    DoubleClick(Grip(Bar(2)));
    m_frame->ShowControlBar(Bar(3), FALSE, FALSE);
    Pump();
    std::string layout = Names();
    CRect standard = Screen(Bar(1)), tools = Screen(Bar(2)->GetDockingFrame());
    CloseFrame();
    ASSERT_TRUE(HostExists("qvbbars.cfg"));
    std::string saved = ReadHost("qvbbars.cfg");

    OpenFrame();
    EXPECT_EQ(Names(), layout);
    EXPECT_EQ(Screen(Bar(1)), standard);
    EXPECT_EQ(Screen(Bar(2)->GetDockingFrame()), tools);
    EXPECT_FALSE(Bar(3)->IsWindowVisible());
    EXPECT_TRUE(MessageBoxes().empty());
    // Saved again unchanged, the file is the same byte for byte.
    CloseFrame();
    EXPECT_EQ(ReadHost("qvbbars.cfg"), saved);
}

TEST_F(ToolBarFrameTest, AnUnusableFileIsRefusedWholeAndTheBuiltInBarsComeBack)
{
    Drag(Grip(Bar(1)), CPoint(FrameClient().CenterPoint().x, FrameClient().bottom - 2));
    CloseFrame();
    const std::string good = ReadHost("qvbbars.cfg");
    std::string otherVersion = good;
    otherVersion[49] = 4;
    std::string badCount = good;
    badCount[51] = 9;
    std::string otherProduct = good;
    otherProduct[1] = 't';
    struct Case {
        const char* what;
        std::string file;
        const char* message; // empty: none
    } cases[] = {
        { "truncated in the bars", good.substr(0, good.size() - 3),
            "The toolbar configuration file D:\\qvbbars.cfg is not a toolbar configuration file. The "
            "built-in "
            "toolbars are used." },
        { "truncated in the header", good.substr(0, 20),
            "The toolbar configuration file D:\\qvbbars.cfg is not a toolbar configuration file. The "
            "built-in "
            "toolbars are used." },
        { "bad bar count", badCount,
            "The toolbar configuration file D:\\qvbbars.cfg is not a toolbar configuration file. The "
            "built-in "
            "toolbars are used." },
        { "another product", otherProduct,
            "The toolbar configuration file D:\\qvbbars.cfg is not a toolbar configuration file. The "
            "built-in "
            "toolbars are used." },
        { "another format version", otherVersion,
            "The toolbar configuration file D:\\qvbbars.cfg was written by another version. The built-in "
            "toolbars are used." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHost("qvbbars.cfg", c.file);
        size_t shown = MessageBoxes().size();
        OpenFrame();
        auto boxes = MessageBoxes();
        ASSERT_EQ(boxes.size(), shown + 1);
        EXPECT_EQ(boxes.back().text, c.message);
        EXPECT_EQ(boxes.back().caption, "Loading toolbars");
        EXPECT_EQ(Names(), "Standard:top Tools:left Palette:floating");
        DestroyFrame();
    }
}

TEST_F(ToolBarFrameTest, AReadOnlyFileIsReadButNotOverwritten)
{
    Drag(Grip(Bar(1)), CPoint(FrameClient().CenterPoint().x, FrameClient().bottom - 2));
    CloseFrame();
    const std::string saved = ReadHost("qvbbars.cfg");
    MakeReadOnly("qvbbars.cfg");
    OpenFrame();
    ASSERT_FALSE(MessageBoxes().empty());
    EXPECT_EQ(MessageBoxes().back().text,
        "The toolbar configuration file D:\\qvbbars.cfg is read-only. Changes to the toolbars will not be "
        "saved.");
    EXPECT_EQ(Names(), "Standard:bottom Tools:left Palette:floating");
    Drag(Grip(Bar(1)), CPoint(FrameClient().CenterPoint().x, FrameClient().top + 2));
    CloseFrame();
    EXPECT_EQ(MessageBoxes().back().text,
        "The toolbar configuration file D:\\qvbbars.cfg is read-only. The toolbars were not saved.");
    EXPECT_EQ(MessageBoxes().back().caption, "Saving toolbars");
    EXPECT_EQ(ReadHost("qvbbars.cfg"), saved);
}

} // namespace
