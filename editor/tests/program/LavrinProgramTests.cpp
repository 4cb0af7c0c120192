// The editor program driven by PLATFORM_SCRIPT, as a user would drive it: each run has a home of
// its own (drive D:) holding the suite configuration, whose scripts directory keeps Lavrin.Ini.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/testing/Testing.h"

namespace {

namespace fs = std::filesystem;
using platform::snapshot::Image;

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

class LavrinProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("lavrin_" + std::to_string(::getpid())) / test->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // The suite's configuration: its directory named in the registry, scripts in D:\.
        std::ofstream(m_dir / "registry.txt") << "REGEDIT4\r\n\r\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\r\n"
                                                 "\"UserName\"=\"Mira Okonde\"\r\n\r\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik\\Plumet\\6.0]\r\n"
                                                 "\"ConfigDir\"=\"D:\\\\\"\r\n";
        std::ofstream(m_dir / "tovikapp.ini") << "[Config]\r\nScriptsDir=D:\\\r\n";
    }
    void TearDown() override
    {
        if (HasFailure())
            return;
        fs::remove_all(m_dir);
        std::error_code ignored;
        fs::remove(m_dir.parent_path(), ignored);
    }

    // Runs the editor with the script and the command line, headless on an 800 x 600 screen, with a
    // clipboard of the test's own and its print folder (no CUPS server: the PDF printer only).
    ProgramRun Lavrin(const std::string& script, const std::string& arguments = "")
    {
        std::ofstream(m_dir / "script.txt") << script;
        std::string command = "cd '" + m_dir.string()
            + "' && PLATFORM_BACKEND=headless PLATFORM_SCREEN=800x600x32 PLATFORM_DRIVES='C=/;D="
            + m_dir.string() + "' PLATFORM_REGISTRY='" + (m_dir / "registry.txt").string()
            + "' PLATFORM_CLIPBOARD='" + (m_dir / "clipboard").string() + "' PLATFORM_PRINT_DIR='"
            + (m_dir / "printed").string() + "' CUPS_SERVER='" + (m_dir / "no-cups").string()
            + "' PLATFORM_SCRIPT=script.txt '" + LAVRIN_PROGRAM + "' " + arguments + " 2>&1";
        ProgramRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            run.output.append(buffer, n);
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    Image Snapshot(const std::string& name) const
    {
        Image image;
        EXPECT_TRUE(platform::snapshot::ReadPng((m_dir / name).string(), image)) << name;
        return image;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    static Image Crop(const Image& image, int left, int top, int right, int bottom)
    {
        Image part;
        part.width = right - left;
        part.height = bottom - top;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                part.pixels.push_back(image.At(x, y));
        return part;
    }

    fs::path m_dir;
};

// File, then Exit: the menu by the mouse, in the main window's default place and maximized with a
// maximized script window.
const char* const ExitByMenu = "mouse down 21 31\nmouse up 21 31\nadvance 50\n"
                               "mouse down 37 241\nmouse up 37 241\nadvance 50\n";
const char* const ExitByMenuMaximized = "mouse down 37 27\nmouse up 37 27\nadvance 50\n"
                                        "mouse down 53 237\nmouse up 53 237\nadvance 50\n";

TEST_F(LavrinProgram, StartsWithTheWelcomeScreenThenAnUntitledScript)
{
    ProgramRun run
        = Lavrin("advance 100\nsnapshot welcome.png\nadvance 1600\nwait-idle\nsnapshot main.png\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image welcome = Snapshot("welcome.png"), main = Snapshot("main.png");
    // The welcome screen sits in the middle of the screen, its picture above its title.
    EXPECT_EQ(welcome.At(250, 200), 0x0A1C4Au);
    EXPECT_NE(main.At(250, 200), 0x0A1C4Au);
    EXPECT_EQ(platform::snapshot::MatchGolden(main, EDITOR_GOLDEN "/lavrin_main_window.png"), "");
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  Crop(welcome, 213, 155, 588, 444), EDITOR_GOLDEN "/lavrin_welcome_screen.png"),
        "");
}

TEST_F(LavrinProgram, NoWelcomeScreenWithSlashN)
{
    ProgramRun run = Lavrin("advance 100\nsnapshot start.png\nquit\n", "/N");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(Snapshot("start.png").At(250, 200), 0x0A1C4Au);
}

TEST_F(LavrinProgram, ExitWritesThePlacementAndPaneSizesTheNextStartRestores)
{
    ProgramRun first = Lavrin(std::string("advance 1600\nwait-idle\n") + ExitByMenu);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::string profile = Read("Lavrin.Ini");
    // The first start: the script view takes three quarters of the height, the watch a third of the
    // width (of a 432-pixel-wide client area below the toolbars).
    EXPECT_NE(profile.find("WindowPos=0,1,"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Watch Width=144"), std::string::npos) << profile;
    size_t height = profile.find("Watch Height=");
    ASSERT_NE(height, std::string::npos) << profile;
    int watchHeight = std::atoi(profile.c_str() + height + 13);
    EXPECT_GT(watchHeight, 30) << profile;
    EXPECT_LT(watchHeight, 70) << profile;
    EXPECT_TRUE(fs::exists(m_dir / "qvbbars.cfg"));

    // A stored placement (maximized) and pane sizes: the window opens there, the panes as stored;
    // closing it maximized stores flags 2.
    Write("Lavrin.Ini",
        "[Settings]\r\nWindowPos=0,3,-1,-1,-1,-1,40,30,640,480\r\nWatch Width=120\r\n"
        "Watch Height=90\r\nMaximized=1\r\n");
    ProgramRun second
        = Lavrin(std::string("advance 1600\nwait-idle\nsnapshot restored.png\n") + ExitByMenuMaximized);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    profile = Read("Lavrin.Ini");
    EXPECT_NE(profile.find("WindowPos=2,3,"), std::string::npos) << profile;
    EXPECT_NE(profile.find(",40,30,640,480"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Maximized=1"), std::string::npos) << profile;
    EXPECT_EQ(
        platform::snapshot::MatchGolden(Snapshot("restored.png"), EDITOR_GOLDEN "/lavrin_restored.png"), "");
}

TEST_F(LavrinProgram, OpensTheScriptOfTheCommandLineEditsAndSavesIt)
{
    fs::copy_file(fs::path(SAMPLE_SCRIPTS) / "hello.qvb", m_dir / "hello.qvb");
    std::string original = Read("hello.qvb");
    ProgramRun run = Lavrin(std::string("advance 1600\nwait-idle\nsnapshot opened.png\n"
                                        "type ' Edited\nkey Enter\nkey ctrl+S\nadvance 50\n")
            + ExitByMenu,
        "/N hello.qvb");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Read("hello.qvb"), "' Edited\r\n" + original);
    Image opened = Snapshot("opened.png");
    // The title names the file; the script view shows its text.
    EXPECT_EQ(
        platform::snapshot::MatchGolden(Crop(opened, 0, 0, 600, 450), EDITOR_GOLDEN "/lavrin_opened.png"),
        "");
}

TEST_F(LavrinProgram, AltF4ClosesTheMainWindowAsItsCloseBoxDoes)
{
    // With the focus in the script view: the window closes through its close handling (which stores
    // the placement and the toolbars), after asking about the changed script; later actions never run.
    ProgramRun run = Lavrin("advance 1600\nwait-idle\ntype x\nanswer IDNO\nkey alt+F4\nadvance 100\n"
                            "snapshot still-open.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(m_dir / "still-open.png"));
    EXPECT_NE(Read("Lavrin.Ini").find("WindowPos=0,1,"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_dir / "qvbbars.cfg"));
}

TEST_F(LavrinProgram, HelpAboutShowsTheAboutBox)
{
    ProgramRun run = Lavrin("advance 100\nmouse down 238 31\nmouse up 238 31\nadvance 50\n"
                            "mouse down 278 79\nmouse up 278 79\nadvance 50\nsnapshot about.png\n"
                            "key Enter\nadvance 50\nsnapshot closed.png\nquit\n",
        "/N");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image about = Snapshot("about.png");
    // The free disk space is the host's: its row is left out of the comparison.
    Image compared = about;
    for (int y = 260; y < 286; ++y)
        for (int x = 150; x < 510; ++x)
            compared.pixels[size_t(y) * size_t(compared.width) + size_t(x)] = 0;
    EXPECT_EQ(platform::snapshot::MatchGolden(compared, EDITOR_GOLDEN "/lavrin_about_box.png"), "");
    // Enter closes it.
    EXPECT_NE(Snapshot("closed.png").pixels, about.pixels);
}

TEST_F(LavrinProgram, SlashRRunsTheScriptAndClosesOnceItHasEnded)
{
    fs::copy_file(fs::path(SAMPLE_SCRIPTS) / "hello.qvb", m_dir / "hello.qvb");
    // The program closes by itself: the script's later actions never run.
    ProgramRun run = Lavrin("advance 5000\nsnapshot still-open.png\n", "/R hello.qvb");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(m_dir / "still-open.png"));
    // The hidden window's placement is stored as a normal one.
    std::string profile = Read("Lavrin.Ini");
    EXPECT_NE(profile.find("WindowPos=0,1,"), std::string::npos) << profile;
}

TEST_F(LavrinProgram, SlashRWithAScriptThatDoesNotCompileShowsTheWindowAndStays)
{
    Write("broken.qvb", "Sub Main\r\n    x = (1 +\r\nEnd Sub\r\n");
    ProgramRun run = Lavrin("advance 1600\nwait-idle\nsnapshot shown.png\nquit\n", "/R /N broken.qvb");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image shown = Snapshot("shown.png");
    // The main window's caption is there, in the caption colour.
    EXPECT_EQ(shown.At(300, 10), 0x000080u);
}

TEST_F(LavrinProgram, SlashPPrintsTheScriptAndCloses)
{
    // More lines than a page holds, each line named by its number.
    std::string script;
    for (int i = 1; i <= 130; ++i)
        script += "' Line " + std::to_string(i) + " of the listing\r\n";
    Write("my listing.qvb", script);
    fs::create_directories(m_dir / "printed");
    // The print dialog is answered with OK; the program then closes by itself. The file name holds
    // a blank: the shell passes it as one argument.
    ProgramRun run = Lavrin("answer IDOK\nadvance 2000\nsnapshot still-open.png\n", "/P \"my listing.qvb\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(m_dir / "still-open.png"));
    std::string pdf = (m_dir / "printed" / "my listing.qvb.pdf").string();
    int pages = platform::testing::PdfPageCount(pdf);
    ASSERT_GT(pages, 1) << run.output;
    int next = 1;
    for (int page = 1; page <= pages; ++page) {
        std::string text = platform::testing::PdfPageText(pdf, page);
        for (size_t at = text.find("' Line "); at != std::string::npos; at = text.find("' Line ", at + 1))
            EXPECT_EQ(std::atoi(text.c_str() + at + 7), next++) << "page " << page;
        EXPECT_NE(text.find("- " + std::to_string(page) + " -"), std::string::npos) << text;
    }
    EXPECT_EQ(next, 131);
}

TEST_F(LavrinProgram, PrintPreviewShowsThePagesInTheMainWindowAndEscapeGivesTheScriptBack)
{
    fs::copy_file(fs::path(SAMPLE_SCRIPTS) / "hello.qvb", m_dir / "hello.qvb");
    // File, then Print Preview.
    ProgramRun run
        = Lavrin("advance 1600\nwait-idle\nmouse down 21 31\nmouse up 21 31\nadvance 50\n"
                 "mouse down 60 169\nmouse up 60 169\nadvance 100\nwait-idle\nsnapshot preview.png\n"
                 "key Esc\nadvance 100\nwait-idle\nsnapshot closed.png\nquit\n",
            "/N hello.qvb");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  Crop(Snapshot("preview.png"), 0, 0, 600, 450), EDITOR_GOLDEN "/lavrin_print_preview.png"),
        "");
    // The main window is as it was before the preview, the caret in the script view.
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  Crop(Snapshot("closed.png"), 0, 0, 600, 450), EDITOR_GOLDEN "/lavrin_preview_closed.png"),
        "");
    EXPECT_FALSE(fs::exists(m_dir / "printed" / "hello.qvb.pdf"));
}

TEST_F(LavrinProgram, ViewToolbarsOpensTheToolbarsDialog)
{
    // View, then Toolbars... (the dialog compared alone); Escape closes it.
    ProgramRun run
        = Lavrin("advance 1600\nwait-idle\nmouse down 97 31\nmouse up 97 31\nadvance 50\n"
                 "mouse down 130 196\nmouse up 130 196\nadvance 100\nwait-idle\nsnapshot toolbars.png\n"
                 "key Esc\nadvance 50\nwait-idle\nsnapshot closed.png\nquit\n",
            "/N");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(platform::snapshot::MatchGolden(Crop(Snapshot("toolbars.png"), 7, 44, 414, 309),
                  EDITOR_GOLDEN "/lavrin_toolbars_dialog.png"),
        "");
    // The toolbar rows are drawn again as at the start.
    Image start;
    ASSERT_TRUE(platform::snapshot::ReadPng(EDITOR_GOLDEN "/lavrin_main_window.png", start));
    EXPECT_EQ(Crop(Snapshot("closed.png"), 0, 40, 600, 105).pixels, Crop(start, 0, 40, 600, 105).pixels);
}

TEST_F(LavrinProgram, EachEditorDialogOpensFromItsCommand)
{
    fs::copy_file(fs::path(SAMPLE_SCRIPTS) / "hello.qvb", m_dir / "hello.qvb");
    const char* const ViewMenu = "mouse down 97 31\nmouse up 97 31\nadvance 50\n";
    struct Case {
        const char* golden;
        std::string open;
    } cases[] = {
        { "lavrin_font_dialog", std::string(ViewMenu) + "mouse down 120 142\nmouse up 120 142\n" },
        { "lavrin_colors_dialog", std::string(ViewMenu) + "mouse down 120 160\nmouse up 120 160\n" },
        { "lavrin_options_dialog", std::string(ViewMenu) + "mouse down 120 178\nmouse up 120 178\n" },
        { "lavrin_go_to_line_dialog", "key ctrl+G\n" },
        { "lavrin_open_dialog", "key ctrl+O\n" },
    };
    for (const Case& c : cases) {
        fs::remove(m_dir / "dialog.png");
        ProgramRun run = Lavrin("advance 1600\nwait-idle\n" + c.open
                + "advance 100\nwait-idle\nsnapshot dialog.png\nkey Esc\nadvance 50\nquit\n",
            "/N hello.qvb");
        ASSERT_EQ(run.exitCode, 0) << c.golden << run.output;
        EXPECT_EQ(platform::snapshot::MatchGolden(
                      Snapshot("dialog.png"), EDITOR_GOLDEN "/" + std::string(c.golden) + ".png"),
            "");
    }
}

// The caret to the line "w = 2.5" (the 18th) of the debugging sample.
const char* const ToLineEighteen = "key ctrl+Home\n"
                                   "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                                   "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                                   "key Down\nkey Down\nkey Down\nkey Down\nkey Down\n";

TEST_F(LavrinProgram, WatchesTypedInTheWatchWindowShowTheirValuesAtEachPause)
{
    fs::copy_file(fs::path(SAMPLE_SCRIPTS) / "debugging.qvb", m_dir / "debugging.qvb");
    // A breakpoint on "w = 2.5" in Sub Main, two watches typed into the name field there (the first
    // row shows), run to the breakpoint, one step, stop.
    ProgramRun run = Lavrin(std::string("advance 100\n") + ToLineEighteen
            + "key F9\nmouse down 95 307\nmouse up 95 307\ntype w\nkey Enter\ntype count\nkey Enter\n"
              "key F5\nadvance 100\nwait-idle\nsnapshot paused.png\n"
              "key shift+F8\nadvance 100\nwait-idle\nsnapshot stepped.png\n"
              "key shift+F5\nadvance 100\nwait-idle\nsnapshot stopped.png\nquit\n",
        "/N debugging.qvb");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : { "paused", "stepped", "stopped" })
        EXPECT_EQ(
            platform::snapshot::MatchGolden(Crop(Snapshot(std::string(name) + ".png"), 8, 290, 446, 340),
                EDITOR_GOLDEN "/lavrin_watch_" + std::string(name) + ".png"),
            "");
}

TEST_F(LavrinProgram, ReplaceAllInTheReplaceDialogChangesEveryMatch)
{
    fs::copy_file(fs::path(SAMPLE_SCRIPTS) / "debugging.qvb", m_dir / "debugging.qvb");
    std::string original = Read("debugging.qvb");
    // The replace dialog opens on the word at the caret ("Dim" of the third line); every "count"
    // from there on becomes "calls", and the message of the end is answered. The replace dialog is
    // active again after the message; Escape closes it and the typing goes to the script.
    ProgramRun run
        = Lavrin("advance 100\nkey ctrl+Home\nkey Down\nkey Down\nkey ctrl+H\nadvance 50\n"
                 "snapshot dialog.png\ntype count\nkey Tab\ntype calls\n"
                 "answer IDOK\nkey alt+A\nadvance 50\nsnapshot answered.png\n"
                 "key Esc\nadvance 50\ntype ' Typed\nkey Enter\nadvance 50\nsnapshot replaced.png\n"
                 "key ctrl+S\nadvance 50\nquit\n",
            "/N debugging.qvb");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(
        platform::snapshot::MatchGolden(Snapshot("dialog.png"), EDITOR_GOLDEN "/lavrin_replace.png"), "");
    // The replace dialog's caption in the active colour.
    EXPECT_EQ(Snapshot("answered.png").At(200, 53), 0x000080u);
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  Crop(Snapshot("replaced.png"), 8, 110, 446, 290), EDITOR_GOLDEN "/lavrin_replaced.png"),
        "");
    std::string expected = original;
    size_t third = expected.find("Dim count");
    ASSERT_NE(third, std::string::npos);
    for (size_t at = expected.find("count", third); at != std::string::npos; at = expected.find("count", at))
        expected.replace(at, 5, "calls");
    expected.insert(third, "' Typed\r\n");
    EXPECT_EQ(Read("debugging.qvb"), expected);
}

TEST_F(LavrinProgram, QuickWatchShowsTheValueAtTheCaretAndAddsItAsAWatch)
{
    fs::copy_file(fs::path(SAMPLE_SCRIPTS) / "debugging.qvb", m_dir / "debugging.qvb");
    // Paused after "w = 2.5": quick watch on "w", then its Add Watch button.
    ProgramRun run = Lavrin(std::string("advance 100\n") + ToLineEighteen
            + "key Down\nkey F9\n"
              "key F5\nadvance 100\nwait-idle\nkey Up\nkey ctrl+Right\nkey shift+F9\nadvance 50\nsnapshot "
              "quick.png\n"
              "key alt+A\nadvance 50\nwait-idle\nsnapshot added.png\nkey shift+F5\nadvance 50\nquit\n",
        "/N debugging.qvb");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(
        platform::snapshot::MatchGolden(Snapshot("quick.png"), EDITOR_GOLDEN "/lavrin_quick_watch.png"), "");
    EXPECT_EQ(platform::snapshot::MatchGolden(Crop(Snapshot("added.png"), 8, 290, 446, 340),
                  EDITOR_GOLDEN "/lavrin_quick_watch_added.png"),
        "");
}

TEST_F(LavrinProgram, BreakpointRunAndStep)
{
    fs::copy_file(fs::path(SAMPLE_SCRIPTS) / "debugging.qvb", m_dir / "debugging.qvb");
    // A breakpoint on the line "w = 2.5" (the 18th), run to it, one step over, then stop.
    ProgramRun run = Lavrin("advance 100\nkey ctrl+Home\n"
                            "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                            "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                            "key Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                            "key F9\nkey F5\nadvance 100\nwait-idle\nsnapshot at-breakpoint.png\n"
                            "key shift+F8\nadvance 100\nwait-idle\nsnapshot stepped.png\n"
                            "key shift+F5\nadvance 100\nwait-idle\nsnapshot stopped.png\nquit\n",
        "/N debugging.qvb");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : { "at-breakpoint", "stepped", "stopped" })
        EXPECT_EQ(platform::snapshot::MatchGolden(Crop(Snapshot(std::string(name) + ".png"), 0, 0, 600, 450),
                      EDITOR_GOLDEN "/lavrin_" + std::string(name) + ".png"),
            "");
}

} // namespace
