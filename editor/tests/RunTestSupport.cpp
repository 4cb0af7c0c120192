/*
 * Supplies the windows and helpers that script run tests share. SetUp points TMPDIR at a directory
 * of the test and creates a recording main window; OpenScript then adds a watch and an output view
 * to the script frame. Tests drive the document with Command() and read the results through the
 * recorders. TearDown closes everything, checks that no code file remains and restores TMPDIR.
 */
#include "RunTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace editor_test {

BEGIN_MESSAGE_MAP(RunMainFrame, CFrameWnd)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

LRESULT RunMainFrame::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // A text pointer takes precedence. Without one wParam is a string id, stored as "idle" for the
    // idle message and as its decimal number otherwise.
    if (lParam)
        m_status.emplace_back(reinterpret_cast<LPCSTR>(lParam));
    else
        m_status.emplace_back(wParam == AFX_IDS_IDLEMESSAGE ? "idle" : std::to_string(wParam));
    return 0;
}

// Needed because the frame is handed over as a runtime class in SetUp and created from that.
IMPLEMENT_DYNCREATE(RunScriptFrame, CFrameWnd)

namespace {

    std::string& SavedTemp()
    {
        static std::string saved;
        return saved;
    }

    // Held outside the fixture because CodeFiles() is static and has no object to read it from.
    std::filesystem::path& TempDir()
    {
        static std::filesystem::path dir;
        return dir;
    }

} // namespace

void RunTest::SetUp()
{
    ViewTest::SetUp();
    // Code files go to a directory of this test alone.
    const char* temp = std::getenv("TMPDIR");
    SavedTemp() = temp ? temp : "";
    TempDir() = m_root / "temp";
    // The directory has to exist even if no run writes to it, as CodeFiles() iterates over it and
    // would throw otherwise.
    std::filesystem::create_directories(TempDir());
    setenv("TMPDIR", TempDir().c_str(), 1);
    // Not deleted anywhere here: a frame window deletes itself when its window is destroyed, so
    // TearDown only calls DestroyWindow.
    m_pMain = new RunMainFrame;
    ASSERT_TRUE(m_pMain->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(400, 300, 600, 400)));
    App().m_pMainWnd = m_pMain;
    // OpenScript casts m_pFrame to RunScriptFrame, which holds only if the script window is
    // created from this class.
    m_pFrameClass = RUNTIME_CLASS(RunScriptFrame);
    platform::ClearMessageBoxLog();
}

void RunTest::TearDown()
{
    CloseViews();
    // Cleared before the window is destroyed, since the framework posts a quit message when the
    // application's main window goes away.
    App().m_pMainWnd = nullptr;
    if (m_pMain)
        m_pMain->DestroyWindow();
    m_pMain = nullptr;
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(CodeFiles(), std::vector<std::string>()) << "no code file is left behind";
    // An empty saved value removes the variable; any other is put back.
    if (SavedTemp().empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", SavedTemp().c_str(), 1);
    EditorTest::TearDown();
}

void RunTest::OpenScript(const std::vector<std::string>& lines)
{
    Open(lines, 480, 320);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(WWatchView);
    context.m_pCurrentDoc = m_pDoc;
    m_pWatch = static_cast<WWatchView*>(
        static_cast<RunScriptFrame*>(m_pFrame)->AddView(&context, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(m_pWatch, nullptr);
    // CreateView only creates the view and does not send the initial update, so the watch view
    // gets it here. The two panes then share the strip below y = 200, each 240 by 120.
    m_pWatch->SendMessage(WM_INITIALUPDATE);
    ::SetWindowPos(*m_pWatch, HWND_TOP, 0, 200, 240, 120, 0);
    context.m_pNewViewClass = RUNTIME_CLASS(WOutputView);
    m_pOutput = static_cast<WOutputView*>(
        static_cast<RunScriptFrame*>(m_pFrame)->AddView(&context, AFX_IDW_PANE_FIRST + 2));
    ASSERT_NE(m_pOutput, nullptr);
    ::SetWindowPos(*m_pOutput, HWND_TOP, 240, 200, 240, 120, 0);
    m_pView->SetFocus();
    Pump();
}

std::string RunTest::WatchRows() const
{
    std::string rows;
    for (int i = 0; i < m_pWatch->m_wndList.GetCount(); ++i) {
        CString row;
        m_pWatch->m_wndList.GetText(i, row);
        if (i)
            rows += '|';
        rows += LPCSTR(row);
    }
    return rows;
}

void RunTest::Command(UINT nID)
{
    // The script view receives the command and the framework routes it on to the document. Pumping
    // afterwards handles what the command has posted.
    m_pView->SendMessage(WM_COMMAND, nID);
    Pump();
}

std::vector<std::string> RunTest::Sample(const char* name)
{
    std::ifstream in(std::string(QVB_SAMPLES_DIR) + "/" + name);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the line feed, so files with CRLF line ends would keep a carriage
        // return on each line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> RunTest::TakeBoxes()
{
    std::vector<std::string> prompts;
    for (auto& box : App().m_boxes)
        prompts.push_back(box.prompt);
    // Emptied so that the next call returns only newer prompts.
    App().m_boxes.clear();
    return prompts;
}

std::vector<std::string> RunTest::TakeStatus()
{
    std::vector<std::string> status;
    std::swap(status, m_pMain->m_status);
    return status;
}

std::vector<std::string> RunTest::CodeFiles()
{
    std::vector<std::string> files;
    for (auto& entry : std::filesystem::directory_iterator(TempDir())) {
        std::string name = entry.path().filename().string();
        // Matches names such as QVB12.TMP. The length check comes before substr because size() - 4
        // would wrap round on a shorter name.
        if (name.rfind("QVB", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP")
            files.push_back(entry.path().string());
    }
    return files;
}

} // namespace editor_test
