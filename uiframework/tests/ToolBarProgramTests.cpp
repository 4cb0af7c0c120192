// The toolbar host as a program driven by PLATFORM_SCRIPT, as a user would drive it: the bars
// dragged and floated, the frame closed by its close box, and the same layout on the screen at the
// next start.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/testing/Testing.h"

namespace {

namespace fs = std::filesystem;

// Runs the program in dir with the script, headless; answers its exit status.
int RunProgram(const std::string& script, const fs::path& dir)
{
    fs::path scriptFile = dir / "script.txt";
    std::ofstream(scriptFile) << script;
    std::string command = "cd '" + dir.string() + "' && PLATFORM_BACKEND=headless PLATFORM_SCREEN=800x600x32 "
        + "PLATFORM_SCRIPT='" + scriptFile.string() + "' '" + TOOLBAR_FRAME_PROGRAM + "' > output.txt 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

platform::snapshot::Image Picture(const fs::path& file)
{
    platform::snapshot::Image image;
    EXPECT_TRUE(platform::snapshot::ReadPng(file.string(), image)) << file;
    return image;
}

TEST(ToolBarProgram, TheLayoutSavedOnCloseIsOnTheScreenAtTheNextStart)
{
    fs::path dir = fs::temp_directory_path() / ("toolbar_program_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Standard from the top side to the bottom, Tools floated by a double click on its empty end,
    // then the close box.
    int first = RunProgram("wait-idle\n"
                           "mouse move 170 57\n"
                           "mouse down 170 57\n"
                           "mouse move 200 200\n"
                           "mouse move 320 470\n"
                           "mouse up 320 470\n"
                           "wait-idle\n"
                           "mouse dblclk 22 118\n"
                           "wait-idle\n"
                           "snapshot before.png\n"
                           "mouse down 625 12\n"
                           "mouse up 625 12\n",
        dir);
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(fs::exists(dir / "qvbbars.cfg"));
    int second = RunProgram("wait-idle\n"
                            "snapshot after.png\n"
                            "mouse down 625 12\n"
                            "mouse up 625 12\n",
        dir);
    EXPECT_EQ(second, 0);
    platform::snapshot::Image before = Picture(dir / "before.png");
    platform::snapshot::Image after = Picture(dir / "after.png");
    platform::snapshot::Difference difference = platform::snapshot::Compare(before, after);
    EXPECT_TRUE(difference.sameSize);
    EXPECT_EQ(difference.pixels, 0u);
    std::string golden = (fs::path(__FILE__).parent_path() / "golden" / "restarted.png").string();
    EXPECT_EQ(platform::snapshot::MatchGolden(after, golden), "");
    fs::remove_all(dir);
}

} // namespace
