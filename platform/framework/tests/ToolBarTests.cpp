/*
 * Tests a toolbar that a frame builds from a resource, driven with simulated mouse input and a
 * simulated clock. The fixture makes the frame, runs the message loop once so that the idle update
 * sets the button states, and then lets each test read styles, rectangles, hit-test results or
 * command counts. Button states follow the frame's fields and handlers only when idle work runs,
 * so a test that changes a field has to call Run before it looks at the bar. Screen positions are
 * worked out from item rectangles each time, so they follow the layout.
 */
#include "FrameTestApp.h"
#include "ToolBarTestIds.h"

#include <filesystem>

#include "platform/testing/Testing.h"

using namespace frame_test;

namespace {

// A frame of its own resource id with a toolbar along its top.
class ToolFrame : public CFrameWnd {
public:
    CToolBar m_toolBar;
    int m_red = 0;
    // Passed to SetCheck as it stands: 0 is unchecked, 1 checked, 2 indeterminate. Starting at 1
    // makes the button checked after the first idle update.
    int m_checked = 1;

protected:
    // A failure at any step returns -1, which makes the window's creation fail, so LoadFrame
    // reports it to SetUp. The base handler runs first, before the bar is made as its child.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS)
            || !m_toolBar.LoadToolBar(IDR_TOOLFRAME))
            return -1;
        return 0;
    }
    afx_msg void OnRed() { ++m_red; }
    afx_msg void OnUpdateGreen(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Empty but needed. OnUpdateCheck sets the check and leaves Enable alone, so the idle update
    // enables the button because a command handler exists. Without this entry the button would be
    // disabled as well as checked.
    afx_msg void OnCheck() { }
    afx_msg void OnUpdateCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_checked); }
    DECLARE_MESSAGE_MAP()
};

// ID_TOOL_BLUE has no entry here on purpose of the tests below: a command without a handler is
// what the idle update must disable.
BEGIN_MESSAGE_MAP(ToolFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_TOOL_RED, OnRed)
    ON_UPDATE_COMMAND_UI(ID_TOOL_GREEN, OnUpdateGreen)
    ON_COMMAND(ID_TOOL_CHECK, OnCheck)
    ON_UPDATE_COMMAND_UI(ID_TOOL_CHECK, OnUpdateCheck)
END_MESSAGE_MAP()

class ToolBars : public FrameAppTest {
protected:
    void SetUp() override
    {
        FrameAppTest::SetUp();
        // The frame has to be on the heap, because CFrameWnd deletes its object when its window is
        // destroyed. TearDown therefore destroys the window and has no delete.
        m_pTools = new ToolFrame;
        ASSERT_TRUE(m_pTools->LoadFrame(IDR_TOOLFRAME, WS_OVERLAPPEDWINDOW));
        // The hit tests rely on this size: x = 150 must lie in the client area but past the last
        // button, which ends at 108, and y = 80 must lie below the bar, which is 30 high.
        m_pTools->SetWindowPos(nullptr, 20, 20, 300, 160, SWP_NOZORDER);
        m_pTools->ShowWindow(SW_SHOW);
        m_pTools->UpdateWindow();
        Run();
    }
    void TearDown() override
    {
        if (m_pTools->m_hWnd)
            m_pTools->DestroyWindow();
        FrameAppTest::TearDown();
    }

    // The messages as the application's loop handles them (pre-translated), then its idle work.
    void Run()
    {
        MSG msg;
        // Pre-translation comes first because MFC shows tool tips from the mouse messages it sees
        // there. A message that PreTranslateMessage takes is not dispatched.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!m_app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        Pump();
    }

    // The centre of an item in screen coordinates, which SendMouse takes. Item 0 has the rectangle
    // (8, 3, 31, 25) in the bar, so its centre is (19, 14) from the bar's client corner.
    CPoint OnScreen(int nIndex)
    {
        CRect rect;
        m_pTools->m_toolBar.GetItemRect(nIndex, &rect);
        m_pTools->m_toolBar.ClientToScreen(&rect);
        return rect.CenterPoint();
    }

    // Presses at one point and releases at another, handling the messages after each step so that
    // the bar has seen the press before the move arrives. The clock goes forward a second first,
    // so that two clicks in a row are not taken as a double-click.
    void Click(CPoint at, CPoint release)
    {
        platform::headless::AdvanceClock(1000);
        platform::headless::SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        Run();
        platform::headless::SendMouse(WM_MOUSEMOVE, release.x, release.y, MK_LBUTTON);
        Run();
        platform::headless::SendMouse(WM_LBUTTONUP, release.x, release.y);
        Run();
    }

    ToolFrame* m_pTools = nullptr;
};

TEST_F(ToolBars, TheFrameTakesTheIconOfItsId)
{
    // LoadIcon gives the same shared handle for repeated loads of one resource, so comparing
    // handles is enough.
    HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_TOOLFRAME));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(HICON(::GetClassLongPtr(m_pTools->m_hWnd, GCLP_HICON)), icon);
    EXPECT_EQ(::GetClassLongPtr(m_pFrame->m_hWnd, GCLP_HICON), 0) << "no icon of that id";
}

TEST_F(ToolBars, ButtonsComeFromTheToolbarResource)
{
    CToolBar& bar = m_pTools->m_toolBar;
    ASSERT_EQ(bar.GetCount(), 5);
    EXPECT_EQ(bar.CommandToIndex(ID_TOOL_BLUE), 3);
    EXPECT_EQ(bar.CommandToIndex(0x7777), -1);
    EXPECT_EQ(bar.GetItemID(2), UINT(ID_SEPARATOR));
    struct Case {
        int index;
        UINT id;
        UINT style; // without the states the idle update set
        // For a separator this is its width, not an image: 8 matches the rectangle from 54 to 62.
        // Images count the real buttons, so the button at index 3 has image 2.
        int image;
        CRect rect;
    };
    const Case cases[] = {
        { 0, ID_TOOL_RED, TBBS_BUTTON, 0, CRect(8, 3, 31, 25) },
        { 1, ID_TOOL_GREEN, TBBS_BUTTON, 1, CRect(31, 3, 54, 25) },
        { 2, ID_SEPARATOR, TBBS_SEPARATOR, 8, CRect(54, 3, 62, 25) },
        { 3, ID_TOOL_BLUE, TBBS_BUTTON, 2, CRect(62, 3, 85, 25) },
        { 4, ID_TOOL_CHECK, TBBS_CHECKBOX, 3, CRect(85, 3, 108, 25) },
    };
    for (const Case& c : cases) {
        UINT nID, nStyle;
        int iImage;
        bar.GetButtonInfo(c.index, nID, nStyle, iImage);
        EXPECT_EQ(nID, c.id) << c.index;
        // The idle update in SetUp has already disabled items 1 and 3 and checked item 4, so those
        // bits are masked out to leave the style from the resource.
        EXPECT_EQ(nStyle & ~UINT(TBBS_DISABLED | TBBS_CHECKED), c.style) << c.index;
        EXPECT_EQ(iImage, c.image) << c.index;
        CRect rect;
        bar.GetItemRect(c.index, &rect);
        EXPECT_EQ(rect, c.rect) << c.index;
    }
    // The last button ends at 108 and 8 more pixels follow, which gives 116. Stretched, the bar
    // asks for a width of 32767, and the frame's layout cuts that to its client width, as the
    // placed rectangle below shows.
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), CSize(116, 30));
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE), CSize(32767, 30));
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, FALSE), CSize(29, 114));
    CRect placed;
    bar.GetWindowRect(&placed);
    m_pTools->ScreenToClient(&placed);
    CRect client;
    m_pTools->GetClientRect(&client);
    EXPECT_EQ(placed, CRect(0, 0, client.right, 30)) << "along the frame's top, its border below";

    // A wider separator widens the bar.
    bar.SetButtonInfo(2, ID_SEPARATOR, TBBS_SEPARATOR, 20);
    // The separator grows from 8 to 20, so everything after it moves by 12: the bar from 116 to
    // 128, the next button's left edge from 62 to 74.
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), CSize(128, 30));
    CRect blue;
    bar.GetItemRect(3, &blue);
    EXPECT_EQ(blue.left, 74);
    EXPECT_FALSE(bar.LoadToolBar(0x7777)) << "no such resource";
}

TEST_F(ToolBars, IdleUpdatesSetTheButtonStates)
{
    CToolBar& bar = m_pTools->m_toolBar;
    EXPECT_EQ(bar.GetButtonStyle(0) & TBBS_DISABLED, 0u) << "handled";
    EXPECT_NE(bar.GetButtonStyle(1) & TBBS_DISABLED, 0u) << "disabled by its update handler";
    EXPECT_NE(bar.GetButtonStyle(3) & TBBS_DISABLED, 0u) << "no handler";
    // Compared as a whole, so this also proves that the button is not disabled.
    EXPECT_EQ(bar.GetButtonStyle(4), UINT(TBBS_CHECKBOX | TBBS_CHECKED));
    m_pTools->m_checked = 2;
    Run();
    EXPECT_EQ(bar.GetButtonStyle(4), UINT(TBBS_CHECKBOX | TBBS_INDETERMINATE));
    m_pTools->m_checked = 0;
    Run();
    EXPECT_EQ(bar.GetButtonStyle(4), UINT(TBBS_CHECKBOX));
}

TEST_F(ToolBars, APressAndReleaseOnAButtonSendsItsCommand)
{
    Click(OnScreen(0), OnScreen(0));
    EXPECT_EQ(m_pTools->m_red, 1);
    EXPECT_EQ(m_pTools->m_toolBar.GetButtonStyle(0) & TBBS_PRESSED, 0u);
    // Pressed on item 0 and released on item 3: neither the pressed button's command nor another
    // one may raise the count.
    Click(OnScreen(0), OnScreen(3));
    EXPECT_EQ(m_pTools->m_red, 1) << "released elsewhere";
    Click(OnScreen(1), OnScreen(1));
    Click(OnScreen(2), OnScreen(2));
    EXPECT_EQ(m_pTools->m_red, 1) << "a disabled button and a separator do nothing";
    // A press captures the mouse, so a capture left behind would send later mouse input to the
    // bar.
    EXPECT_EQ(::GetCapture(), nullptr);

    // The button is down while the mouse holds it over it.
    CPoint at = OnScreen(0);
    platform::headless::AdvanceClock(1000);
    platform::headless::SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    Run();
    EXPECT_NE(m_pTools->m_toolBar.GetButtonStyle(0) & TBBS_PRESSED, 0u);
    // 100 pixels down is well outside a bar 30 high. The button comes up while the mouse is still
    // held, and the release out there ends the press.
    platform::headless::SendMouse(WM_MOUSEMOVE, at.x, at.y + 100, MK_LBUTTON);
    Run();
    EXPECT_EQ(m_pTools->m_toolBar.GetButtonStyle(0) & TBBS_PRESSED, 0u);
    platform::headless::SendMouse(WM_LBUTTONUP, at.x, at.y + 100);
    Run();
}

TEST_F(ToolBars, HitTestsNameTheToolUnderAPoint)
{
    CToolBar& bar = m_pTools->m_toolBar;
    TOOLINFO ti {};
    ti.cbSize = sizeof ti;
    // Points are in the bar's client coordinates: 40 falls in 31 to 54, 57 in the separator from
    // 54 to 62, and 200 is past the last button. A disabled button is still hit, so its tip can
    // show.
    EXPECT_EQ(bar.OnToolHitTest(CPoint(40, 10), &ti), INT_PTR(ID_TOOL_GREEN));
    EXPECT_EQ(ti.hwnd, bar.m_hWnd);
    EXPECT_EQ(ti.uId, UINT_PTR(ID_TOOL_GREEN));
    EXPECT_EQ(CRect(ti.rect), CRect(31, 3, 54, 25));
    // The text is left to be asked for when the tip shows, through the TTN_NEEDTEXT notification
    // sent further down.
    EXPECT_EQ(ti.lpszText, LPSTR_TEXTCALLBACK);
    EXPECT_EQ(bar.OnToolHitTest(CPoint(57, 10), nullptr), -1) << "a separator";
    EXPECT_EQ(bar.OnToolHitTest(CPoint(200, 10), nullptr), -1);

    // A plain window's tools are its children.
    TOOLINFO frameTool {};
    frameTool.cbSize = sizeof frameTool;
    // The bar spans the frame's width, so x = 150 hits the bar's window though no button is there.
    // The tool is then the child window itself, and TTF_IDISHWND says that uId holds its handle.
    EXPECT_EQ(m_pTools->OnToolHitTest(CPoint(150, 10), &frameTool), INT_PTR(AFX_IDW_TOOLBAR));
    EXPECT_EQ(frameTool.uId, UINT_PTR(bar.m_hWnd));
    EXPECT_NE(frameTool.uFlags & TTF_IDISHWND, 0u);
    EXPECT_EQ(m_pTools->OnToolHitTest(CPoint(150, 80), nullptr), -1);

    // The frame answers a tool's text from the tip part of the command's string.
    NMTTDISPINFO info {};
    info.hdr = NMHDR { bar.m_hWnd, ID_TOOL_BLUE, TTN_NEEDTEXT };
    m_pTools->SendMessage(WM_NOTIFY, ID_TOOL_BLUE, LPARAM(&info));
    EXPECT_STREQ(info.szText, "Blue");
    NMTTDISPINFO none {};
    none.hdr = NMHDR { bar.m_hWnd, ID_TOOL_CHECK, TTN_NEEDTEXT };
    m_pTools->SendMessage(WM_NOTIFY, ID_TOOL_CHECK, LPARAM(&none));
    EXPECT_STREQ(none.szText, "") << "a string without a tip";
}

// Built from the path of this source file, so the images are looked for in the golden folder
// beside it.
std::string GoldenPath(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

TEST_F(ToolBars, RestingOnAButtonShowsItsTip)
{
    CPoint at = OnScreen(0);
    platform::headless::SendMouse(WM_MOUSEMOVE, at.x, at.y);
    Run();
    // The move has to be handled before the clock goes on, so that the tip's delay starts from it.
    // The second Run then handles what has come due and shows the tip.
    platform::headless::AdvanceClock(1000);
    Run();
    HWND tip = ::FindWindow(TOOLTIPS_CLASS, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(::IsWindowVisible(tip));
    platform::snapshot::Image image = platform::snapshot::CaptureWindowArea(m_pTools->m_hWnd);
    EXPECT_EQ(platform::snapshot::MatchGolden(image, GoldenPath("toolbar.png")), "");
}

} // namespace
