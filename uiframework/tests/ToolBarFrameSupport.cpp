/*
 * Gives each toolbar test its own host directory, mapped as drive D:, and a frame window opened on
 * it. Mouse helpers queue input in screen coordinates and then pump messages and idle work, so
 * their effects can be checked on return. A test may close or destroy the frame and open another
 * on the same directory, which is how saved layouts are read back. Tear-down removes the frame
 * first, then the drive, the directory and the remaining global state.
 */
#include "ToolBarFrameSupport.h"

#include <fstream>
#include <unistd.h>

#include "platform/testing/Testing.h"
#include "utilities/config.h"

namespace toolbar_test {

void ToolBarFrameTest::SetUp()
{
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running side by side out of each other's directories;
    // anything left under the same name is deleted first.
    m_root = std::filesystem::temp_directory_path()
        / ("toolbars-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    // The drive must be mapped before the library is started on D: and before the frame opens,
    // since both use paths there.
    platform::SetDriveTable("C=/;D=" + m_root.string());
    // Tests count message boxes or expect none, so boxes from earlier tests must not be in the
    // log.
    platform::ClearMessageBoxLog();
    // The host's resources are the program's own, whatever module other tests made current.
    m_savedResources = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandle(nullptr));
    InitTestLibrary("D:\\");
    OpenFrame();
}

void ToolBarFrameTest::TearDown()
{
    DestroyFrame();
    platform::SetDriveTable("");
    // Deleting entries needs write and search rights on the directory itself. The owner gets them
    // back first, as remove_all throws when it is refused.
    std::filesystem::permissions(
        m_root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(m_root);
    AfxSetResourceHandle(m_savedResources);
    // Where the configuration was found lay on the test's drive, which is gone now.
    utilities::ForgetConfigLookup();
}

void ToolBarFrameTest::OpenFrame()
{
    m_frame = OpenTestFrame(CRect(0, 0, 640, 480));
    ASSERT_NE(m_frame, nullptr);
    Pump();
}

// OnIdle is called with a rising count until it reports no more work. Idle work can post messages
// of its own, for instance after updating the buttons, so the queue is drained again afterwards.
void ToolBarFrameTest::Pump()
{
    platform::headless::PumpUntilIdle();
    for (LONG count = 0; m_app.OnIdle(count); ++count) { }
    platform::headless::PumpUntilIdle();
}

void ToolBarFrameTest::CloseFrame()
{
    if (!m_frame)
        return;
    // SendMessage returns once the close has been handled. Clearing the pointer then leaves
    // nothing for DestroyFrame to do at tear-down.
    m_frame->SendMessage(WM_CLOSE);
    m_frame = nullptr;
    Pump();
    // The main window's end posts the quit that the program's loop would take.
    MSG quit;
    // The filter takes out quit messages alone. One left behind would end the message loop of
    // whatever runs next.
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) { }
}

void ToolBarFrameTest::DestroyFrame()
{
    // The handle check covers a frame object whose window has already gone.
    if (m_frame && m_frame->m_hWnd)
        m_frame->DestroyWindow();
    m_frame = nullptr;
    // The application object outlives the frame, so it must not keep pointing at it.
    m_app.m_pMainWnd = nullptr;
    Pump();
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) { }
}

std::string ToolBarFrameTest::Names() const
{
    // Indexed by the bar's position value, so 1 is floating and 5 is right. Values outside 1 to 5
    // print as "?" and never reach the table.
    static const char* sides[] = { "?", "floating", "top", "bottom", "left", "right" };
    std::string names;
    // A frame without a toolbar list gives an empty string.
    if (FrameToolBars* list = GetFrameToolBars(m_frame))
        for (WTovikToolBar* bar : list->bars) {
            CString title;
            bar->GetWindowText(title);
            int position = bar->GetPosition();
            names += std::string(names.empty() ? "" : " ") + LPCTSTR(title) + ":"
                + (position >= 1 && position <= 5 ? sides[position] : "?");
        }
    return names;
}

CRect ToolBarFrameTest::Screen(CWnd* window)
{
    CRect rect;
    window->GetWindowRect(&rect);
    return rect;
}

CRect ToolBarFrameTest::FrameClient() const
{
    CRect rect;
    m_frame->GetClientRect(&rect);
    m_frame->ClientToScreen(&rect);
    return rect;
}

CPoint ToolBarFrameTest::ItemCentre(WTovikToolBar* bar, size_t index)
{
    CRect rect;
    // An index past the last item throws here. Separators count as items too.
    bar->Items().at(index)->GetRect(rect);
    CPoint centre = rect.CenterPoint();
    bar->ClientToScreen(&centre);
    return centre;
}

CPoint ToolBarFrameTest::Grip(WTovikToolBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    // Tries a point 3 pixels from the end of the bar's longer direction, halfway across it. If an
    // item lies there, the bottom right corner is used instead.
    CPoint at = client.Width() > client.Height() ? CPoint(client.right - 3, client.CenterPoint().y)
                                                 : CPoint(client.CenterPoint().x, client.bottom - 3);
    if (bar->ItemFromPoint(at.x, at.y))
        at = CPoint(client.right - 3, client.bottom - 3);
    // Checked before the conversion, because items are looked up in the bar's client coordinates.
    // On failure the test is marked failed but still gets a point.
    EXPECT_EQ(bar->ItemFromPoint(at.x, at.y), nullptr);
    bar->ClientToScreen(&at);
    return at;
}

CPoint ToolBarFrameTest::CaptionPoint(WTovikToolBar* bar)
{
    CRect window = Screen(bar->GetDockingFrame());
    CRect client;
    bar->GetDockingFrame()->GetClientRect(&client);
    bar->GetDockingFrame()->ClientToScreen(&client);
    // Halfway between the window's top and its client area's top, plus one: with tops at 300 and
    // 320 this gives 311. The bar has to be floating for that strip to be its caption.
    return CPoint(window.CenterPoint().x, (window.top + client.top) / 2 + 1);
}

void ToolBarFrameTest::Press(CPoint at)
{
    // Apart from any press before, so that it is no double click.
    platform::headless::AdvanceClock(1000);
    platform::headless::SendMouse(WM_MOUSEMOVE, at.x, at.y, 0);
    platform::headless::SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    Pump();
}

// Reports the left button as held, so it belongs between Press and Release.
void ToolBarFrameTest::Move(CPoint at)
{
    platform::headless::SendMouse(WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON);
    Pump();
}

void ToolBarFrameTest::Release(CPoint at)
{
    platform::headless::SendMouse(WM_LBUTTONUP, at.x, at.y, 0);
    Pump();
}

void ToolBarFrameTest::Click(CPoint at)
{
    Press(at);
    Release(at);
}

void ToolBarFrameTest::DoubleClick(CPoint at)
{
    // The clock advances only once, before the first press. Both presses then fall at the same
    // time and place and count as a double click; two calls of Click would be a second apart.
    platform::headless::AdvanceClock(1000);
    platform::headless::SendMouse(WM_MOUSEMOVE, at.x, at.y, 0);
    platform::headless::SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    platform::headless::SendMouse(WM_LBUTTONUP, at.x, at.y, 0);
    platform::headless::SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    platform::headless::SendMouse(WM_LBUTTONUP, at.x, at.y, 0);
    Pump();
}

void ToolBarFrameTest::Drag(CPoint from, CPoint to)
{
    platform::headless::AdvanceClock(1000);
    platform::headless::SendMouse(WM_MOUSEMOVE, from.x, from.y, 0);
    platform::headless::SendMouse(WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    // Multiplying before dividing keeps short drags exact: over 3 pixels the offsets are 0, 1, 2
    // and 3, where dividing first would give 0 throughout. The fourth move lands exactly on the
    // target.
    for (int i = 1; i <= 4; ++i)
        platform::headless::SendMouse(
            WM_MOUSEMOVE, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4, MK_LBUTTON);
    platform::headless::SendMouse(WM_LBUTTONUP, to.x, to.y, 0);
    Pump();
}

std::string ToolBarFrameTest::ReadHost(const std::string& name) const
{
    // Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(m_root / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ToolBarFrameTest::WriteHost(const std::string& name, const std::string& contents) const
{
    // The temporary stream closes at the end of the statement, so the contents are written out
    // before the caller opens the file.
    std::ofstream(m_root / name, std::ios::binary | std::ios::trunc) << contents;
}

void ToolBarFrameTest::MakeReadOnly(const std::string& name) const
{
    // Only the write bits are removed, for owner, group and others, so the file stays readable.
    std::filesystem::permissions(m_root / name,
        std::filesystem::perms::owner_write | std::filesystem::perms::group_write
            | std::filesystem::perms::others_write,
        std::filesystem::perm_options::remove);
}

std::string ToolBarFrameTest::MatchScreen(const std::string& name)
{
    // The frame's part of the screen, and the floating frames beside it.
    platform::snapshot::Image picture = platform::snapshot::CaptureScreen(RECT { 0, 0, 760, 540 });
    // Golden pictures are found relative to this source file: "drag-left" becomes
    // golden/drag-left.png beside it.
    std::string golden
        = (std::filesystem::path(__FILE__).parent_path() / "golden" / (name + ".png")).string();
    return platform::snapshot::MatchGolden(picture, golden);
}

} // namespace toolbar_test
