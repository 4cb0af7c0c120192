// The player's start-up: the bound show, the command line, failures reported in message boxes,
// the palettes, and the playback window as the main window until the show stops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "PlaybackTestSupport.h"
#include "platform/testing/Testing.h"
#include "player/PlaybackApp.h"
#include "player/PlayerIds.h"
#include "render/DisplayPalette.h"
#include "render/SharedPalette.h"

using namespace playback_test;

namespace {

BoundShowFields Fields(const std::string& name, const std::string& marker)
{
    BoundShowFields fields {};
    std::memcpy(fields.BoundShowName, name.data(), std::min(name.size(), sizeof(fields.BoundShowName)));
    std::memcpy(
        fields.BoundShowMarker, marker.data(), std::min(marker.size(), sizeof(fields.BoundShowMarker)));
    return fields;
}

std::string TempPath(const std::string& stem)
{
    static int count = 0;
    return (std::filesystem::temp_directory_path()
        / ("tovik-player-" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++count)))
        .string();
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// One application object per test, on its own registry file; the shared palette it made is
// released afterwards, as the process end would.
class PlaybackAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_registry = TempPath("registry") + ".txt";
        setenv("PLATFORM_REGISTRY", m_registry.c_str(), 1);
        platform::ClearMessageBoxLog();
        m_hadSharedPalette = g_pSharedPalette != nullptr;
    }
    void TearDown() override
    {
        m_app.ExitInstance();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) { }
        if (!m_hadSharedPalette && g_pSharedPalette) {
            if (g_pSharedPalette->palette)
                ::DeleteObject(g_pSharedPalette->palette);
            MHFree(g_pSharedPalette->handle);
            g_pSharedPalette = nullptr;
        }
        unsetenv("PLATFORM_REGISTRY");
        std::filesystem::remove(m_registry);
    }

    BOOL Init(const std::string& commandLine)
    {
        m_commandLine = commandLine;
        m_app.m_lpCmdLine = m_commandLine.data();
        return m_app.InitInstance();
    }
    std::string StoreShow(const std::string& path)
    {
        TestShow show({ { 3 } }, 1, 0);
        EXPECT_TRUE(show.m_document.OnSaveDocument(path.c_str()));
        return path;
    }

    PlaybackApp m_app;
    std::string m_registry;
    std::string m_commandLine;
    bool m_hadSharedPalette = false;
};

} // namespace

TEST(BoundShowTest, AShowIsBoundWhenTheNameIsAnythingButTheMarkerTwice)
{
    const std::string marker = "MARK";
    const struct {
        std::string name;
        BOOL bound;
    } cases[] = {
        { "MARKMARK", FALSE },
        { "SHOW.SHW", TRUE },
        { "", TRUE },
        { "MARK", TRUE },
        { "MARKMARKMARK", TRUE },
        { "markmark", TRUE },
        { std::string(128, 'A'), TRUE },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsShowBound(Fields(c.name, marker)), c.bound) << c.name;
    // The program's own fields carry the marker twice.
    EXPECT_FALSE(IsShowBound(g_boundShow));
}

TEST(BoundShowTest, TheBoundNameIsTakenFromTheProgramsDirectory)
{
    const BoundShowFields fields = Fields("SHOWS\\INTRO.SHW", "MARK");
    EXPECT_STREQ(BoundShowPath("C:\\TOVIK\\PLAYER.EXE", fields), "C:\\TOVIK\\SHOWS\\INTRO.SHW");
    EXPECT_STREQ(BoundShowPath("/opt/tovik/bin/player", fields), "/opt/tovik/bin/SHOWS\\INTRO.SHW");
    EXPECT_STREQ(BoundShowPath("player", fields), "SHOWS\\INTRO.SHW");
    // A name that fills its field without a terminating NUL is read to the field's end only.
    EXPECT_EQ(BoundShowPath("C:\\P.EXE", Fields(std::string(128, 'A'), "MARK")).GetLength(), 3 + 128);
}

TEST_F(PlaybackAppTest, WithoutABoundShowOrACommandLineTheOpenDialogRunsUntilClosedAndTheProgramEnds)
{
    bool opened = false;
    platform::testing::WhenDialogOpens([&opened](HWND dialog) {
        opened = true;
        ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(Init(""));
    EXPECT_TRUE(opened);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_EQ(m_app.GetDocument(), nullptr);
    EXPECT_TRUE(platform::MessageBoxesShown().empty());
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The directory the user was in is kept for the next start.
    char directory[MAX_PATH] = {};
    ::GetCurrentDirectory(MAX_PATH, directory);
    EXPECT_STREQ(m_app.GetProfileString("Directory", "Directory"), directory);
}

TEST_F(PlaybackAppTest, AMissingOrDamagedShowIsReportedAndEndsTheProgram)
{
    const std::string damaged = TempPath("damaged") + ".shw";
    FILE* file = fopen(damaged.c_str(), "wb");
    fputs("not a show", file);
    fclose(file);
    for (const std::string& path : { TempPath("missing") + ".shw", damaged }) {
        platform::ClearMessageBoxLog();
        EXPECT_FALSE(Init(path)) << path;
        EXPECT_EQ(m_app.m_pMainWnd, nullptr);
        EXPECT_EQ(m_app.GetDocument(), nullptr);
        EXPECT_EQ(platform::MessageBoxesShown().size(), 1u) << path;
        m_app.ExitInstance();
    }
    std::filesystem::remove(damaged);
}

TEST_F(PlaybackAppTest, AShowOnTheCommandLinePlaysInTheMainWindowUntilItStops)
{
    const std::string path = StoreShow(TempPath("show") + ".shw");
    // The platform quotes an argument with spaces: the quotes do not belong to the name.
    ASSERT_TRUE(Init("\"" + path + "\""));
    auto* window = dynamic_cast<PlaybackWindow*>(m_app.m_pMainWnd);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetDocument(), m_app.GetDocument());
    EXPECT_NE(g_pDisplayPalette, nullptr);
    EXPECT_EQ(g_pDisplayPalette->GetSafeHandle(), g_pSharedPalette->palette);
    EXPECT_TRUE(platform::MessageBoxesShown().empty());

    // One scene of three frames: the fourth tick ends the show, the window and the program.
    Tick(4);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    MSG msg;
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    std::filesystem::remove(path);
}

TEST_F(PlaybackAppTest, ABoundShowIsPlayedEvenWithACommandLine)
{
    char module[MAX_PATH] = {};
    ::GetModuleFileName(nullptr, module, MAX_PATH);
    const std::string name = "tovik-bound-" + std::to_string(getpid()) + ".shw";
    const BoundShowFields fields = Fields(name, "MARK");
    // The module's name is a platform path, which the document's save takes as it is.
    const std::string path = StoreShow(std::string(BoundShowPath(module, fields)));
    m_app.m_pBoundShow = &fields;
    ASSERT_TRUE(Init(TempPath("not-this") + ".shw"));
    auto* window = dynamic_cast<PlaybackWindow*>(m_app.m_pMainWnd);
    ASSERT_NE(window, nullptr);
    window->StopShow();
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    ::DeleteFile(path.c_str());
    m_app.ExitInstance();

    // A bound name that names no file fails the open.
    platform::ClearMessageBoxLog();
    EXPECT_FALSE(Init(""));
    EXPECT_EQ(platform::MessageBoxesShown().size(), 1u);
}

TEST_F(PlaybackAppTest, AShowWithoutAnEnabledSceneIsReportedAndEndsTheProgram)
{
    const std::string path = TempPath("disabled") + ".shw";
    {
        TestShow show({ { 3, FALSE } }, 1, 0);
        ASSERT_TRUE(show.m_document.OnSaveDocument(path.c_str()));
    }
    EXPECT_FALSE(Init(path));
    const auto boxes = platform::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string(LoadText(IDP_NO_SCENE_TO_PLAY)));
    // The framework destroys the hidden main window, which takes the document with it.
    ASSERT_NE(m_app.m_pMainWnd, nullptr);
    m_app.m_pMainWnd->DestroyWindow();
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    std::filesystem::remove(path);
}
