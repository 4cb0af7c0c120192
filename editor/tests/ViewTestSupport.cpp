/*
 * Runs one script view inside a frame window on the headless platform, feeds it input and reads
 * back its text, pixels and pending paints. Open creates the document, frame and view and sets the
 * three pointers that the input and reading methods use without a check, so it must come first;
 * CloseViews clears them again. Keys and Mouse pump messages until idle after what they send, so a
 * test sees the settled result.
 */
#include "ViewTestSupport.h"

#include <sstream>

#include "editor/EditorIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace editor_test {

void ViewTest::SetUp()
{
    EditorTest::SetUp();
}

// CloseViews still uses App(), so it runs before the base fixture is taken down.
void ViewTest::TearDown()
{
    CloseViews();
    EditorTest::TearDown();
}

// Also works when nothing is open: the frame is tested first, and deleting a null document does
// nothing.
void ViewTest::CloseViews()
{
    if (m_pFrame)
        m_pFrame->DestroyWindow();
    // Only the pointer is dropped, since an MFC frame window deletes itself once destroyed.
    m_pFrame = nullptr;
    m_pView = nullptr;
    // Handles messages still queued while the document exists.
    platform::headless::PumpUntilIdle();
    delete m_pDoc;
    m_pDoc = nullptr;
    App().OnIdle(1);
}

void ViewTest::Open(const std::vector<std::string>& lines, int width, int height)
{
    m_pDoc = new WMacEdDoc;
    // MFC would otherwise delete the document along with its last view, and CloseViews would
    // delete it a second time.
    m_pDoc->m_bAutoDelete = FALSE;
    Fill(*m_pDoc, lines);
    m_pFrame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    CCreateContext context;
    // The frame creates its view from this context while Create runs, so GetEditView can answer
    // straight afterwards.
    context.m_pNewViewClass = RUNTIME_CLASS(WMacEdView);
    context.m_pCurrentDoc = m_pDoc;
    ASSERT_TRUE(m_pFrame->Create(
        nullptr, "Script", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, nullptr, 0, &context));
    m_pView = m_pDoc->GetEditView();
    ASSERT_NE(m_pView, nullptr);
    m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
    // Grow the frame until the view's client area has the asked size.
    CRect client;
    m_pView->GetClientRect(&client);
    CRect frame;
    m_pFrame->GetWindowRect(&frame);
    // Borders and caption keep their size, so the frame grows by what the client area lacks: if a
    // frame 100 wide has a client 90 wide, 320 needs 100 + 320 - 90 = 330.
    m_pFrame->SetWindowPos(nullptr, 0, 0, frame.Width() + width - client.Width(),
        frame.Height() + height - client.Height(), SWP_NOZORDER);
    m_pView->SetFocus();
    Pump();
}

void ViewTest::Pump()
{
    platform::headless::PumpUntilIdle();
}

// Words are tried as quoted text, then as a command, then as a key with prefixes. They end at
// white space, so quoted text cannot contain a space.
void ViewTest::Keys(const std::string& sequence)
{
    std::istringstream words(sequence);
    std::string word;
    while (words >> word) {
        if (word.front() == '"') {
            std::string text = word.substr(1, word.size() - 2);
            for (char c : text)
                platform::headless::SendChar(c);
            Pump();
            continue;
        }
        static const std::pair<const char*, UINT> commands[] = { { "Ins", ID_SCRIPT_INSERT_MODE },
            { "Undo", ID_SCRIPT_UNDO }, { "Redo", ID_SCRIPT_REDO }, { "SelectAll", ID_SCRIPT_SELECT_ALL },
            { "Comment", ID_SCRIPT_COMMENT }, { "Uncomment", ID_SCRIPT_UNCOMMENT },
            { "Breakpoint", ID_SCRIPT_TOGGLE_BREAKPOINT }, { "Delete", ID_SCRIPT_DELETE } };
        bool command = false;
        for (auto& [name, id] : commands)
            if (word == name) {
                m_pView->SendMessage(WM_COMMAND, id);
                command = true;
            }
        if (command) {
            Pump();
            continue;
        }
        bool shift = false, ctrl = false;
        // Prefixes may come in either order and together: "S-C-Left" ends as "Left" with both
        // flags set.
        for (;;) {
            if (word.rfind("S-", 0) == 0)
                shift = true;
            else if (word.rfind("C-", 0) == 0)
                ctrl = true;
            else
                break;
            word = word.substr(2);
        }
        static const std::pair<const char*, UINT> names[]
            = { { "Left", VK_LEFT }, { "Right", VK_RIGHT }, { "Up", VK_UP }, { "Down", VK_DOWN },
                  { "Home", VK_HOME }, { "End", VK_END }, { "PgUp", VK_PRIOR }, { "PgDn", VK_NEXT },
                  { "Del", VK_DELETE }, { "Enter", VK_RETURN }, { "Tab", VK_TAB }, { "BkSp", VK_BACK } };
        UINT vk = 0;
        for (auto& [name, code] : names)
            if (word == name)
                vk = code;
        // An unknown word fails the test and leaves Keys, so the rest of the sequence is not sent.
        ASSERT_NE(vk, 0u) << word;
        if (shift)
            platform::headless::SendKey(VK_SHIFT, true);
        if (ctrl)
            platform::headless::SendKey(VK_CONTROL, true);
        platform::headless::SendKey(vk, true);
        platform::headless::SendKey(vk, false);
        if (ctrl)
            platform::headless::SendKey(VK_CONTROL, false);
        if (shift)
            platform::headless::SendKey(VK_SHIFT, false);
        Pump();
    }
}

// The headless mouse takes screen coordinates. Points outside the client area are allowed, as a
// drag needs.
void ViewTest::Mouse(UINT message, int x, int y, WPARAM keys)
{
    CPoint point(x, y);
    m_pView->ClientToScreen(&point);
    platform::headless::SendMouse(message, point.x, point.y, keys);
    Pump();
}

platform::snapshot::Image ViewTest::Picture()
{
    Pump();
    CRect client;
    m_pView->GetClientRect(&client);
    CPoint origin(0, 0);
    m_pView->ClientToScreen(&origin);
    return platform::snapshot::CaptureScreen(
        RECT { origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height() });
}

// Does not pump, because that would paint what is to be measured. FALSE asks for no background
// erase.
CRect ViewTest::PendingPaint() const
{
    CRect box;
    if (!::GetUpdateRect(*m_pView, &box, FALSE))
        return CRect(0, 0, 0, 0);
    return box;
}

// Clears what is still pending, so that PendingPaint afterwards reports newer changes alone.
void ViewTest::ValidateAll()
{
    Pump();
    ::ValidateRect(*m_pView, nullptr);
}

std::string ViewTest::Text() const
{
    std::vector<std::string> lines = TextOf(*m_pDoc);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "|" : "") + lines[i];
    return text;
}

} // namespace editor_test
