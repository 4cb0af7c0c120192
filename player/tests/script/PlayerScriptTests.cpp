// The player driven by PLATFORM_SCRIPT, as a user would drive it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/testing/Testing.h"

namespace {

namespace fs = std::filesystem;

struct PlayerRun {
    int exitCode = -1;
    std::string output;
};

// Runs the player on the test show with the script, headless; the output is stderr and stdout.
PlayerRun RunPlayer(const std::string& script, const fs::path& dir, const std::string& screen = "640x480x32")
{
    fs::create_directories(dir);
    // A copy of its own: a show open in another test's player refuses a second writer.
    fs::path show = dir / "SCENES.SHW";
    fs::copy_file(SAMPLE_SHOW, show);
    fs::path scriptFile = dir / "script.txt";
    std::ofstream(scriptFile) << script;
    std::string command = "cd '" + dir.string() + "' && PLATFORM_BACKEND=headless PLATFORM_SCREEN=" + screen
        + " PLATFORM_REGISTRY='" + (dir / "registry.txt").string() + "' PLATFORM_SCRIPT='"
        + scriptFile.string() + "' '" + PLAYER_PROGRAM + "' '" + show.string() + "' 2>&1";
    PlayerRun run;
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

fs::path WorkDir(const char* name)
{
    fs::path dir = fs::temp_directory_path() / ("player_script_" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    return dir;
}

TEST(PlayerScript, PlaysToTheSecondScenePausesSnapshotsAndQuits)
{
    fs::path dir = WorkDir("second");
    PlayerRun run = RunPlayer("# the first scene runs 3 s\n"
                              "advance 1000\n"
                              "snapshot first.png\n"
                              "advance 3000\n"
                              "key F2\n"
                              "advance 5000\n"
                              "snapshot second.png\n"
                              "quit\n",
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::snapshot::Image first, second;
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "first.png").string(), first));
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "second.png").string(), second));
    ASSERT_EQ(second.width, 640);
    // Above the pictures, the middle of the top edge shows each scene's background.
    EXPECT_EQ(first.At(320, 8), 0x203060u);
    EXPECT_EQ(second.At(320, 8), 0x306030u);
    // Paused: five seconds later the second scene (four seconds long) still shows, between its panels.
    EXPECT_EQ(second.At(320, 240), 0x306030u);
    fs::remove_all(dir.parent_path());
}

TEST(PlayerScript, AnItemThatEndsInTheLowerHalfLeavesNoRowOfItBehind)
{
    // At 1024x768 the left panel's edges fall at rows 81.6 and 686.3 of the stage.
    fs::path dir = WorkDir("panel");
    PlayerRun run = RunPlayer("# the middle scene starts at 3 s; its left panel lasts 2 s\n"
                              "advance 4500\n"
                              "snapshot shown.png\n"
                              "advance 1500\n"
                              "snapshot gone.png\n"
                              "quit\n",
        dir, "1024x768x32");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::snapshot::Image shown, gone;
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "shown.png").string(), shown));
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "gone.png").string(), gone));
    const uint32_t panel = shown.At(260, 400);
    const uint32_t background = 0x306030u;
    ASSERT_NE(panel, background);
    for (int y = 0; y < 768; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(shown.At(260, y), (y >= 82 && y <= 685) ? panel : background);
        ASSERT_EQ(gone.At(260, y), background);
    }
    fs::remove_all(dir.parent_path());
}

TEST(PlayerScript, AnUnknownLineStopsTheProgramNamingIt)
{
    fs::path dir = WorkDir("unknown");
    PlayerRun run = RunPlayer("advance 10\n\njump 5\nquit\n", dir);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("script.txt:3: not an action: jump 5"), std::string::npos) << run.output;
    fs::remove_all(dir.parent_path());
}

} // namespace
