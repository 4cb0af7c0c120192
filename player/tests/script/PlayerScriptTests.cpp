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
PlayerRun RunPlayer(const std::string& script, const fs::path& dir, const std::string& screen = "640x480x32",
    const std::string& show = SAMPLE_SHOW)
{
    fs::create_directories(dir);
    // A copy of its own: a show open in another test's player refuses a second writer.
    std::string played;
    if (!show.empty()) {
        played = (dir / "SCENES.SHW").string();
        fs::copy_file(show, played, fs::copy_options::overwrite_existing);
    }
    fs::path scriptFile = dir / "script.txt";
    std::ofstream(scriptFile) << script;
    std::string command = "cd '" + dir.string() + "' && PLATFORM_BACKEND=headless PLATFORM_SCREEN=" + screen
        + " PLATFORM_REGISTRY='" + (dir / "registry.txt").string() + "' PLATFORM_SCRIPT='"
        + scriptFile.string() + "' '" + PLAYER_PROGRAM + "' " + (played.empty() ? "" : "'" + played + "'")
        + " 2>&1";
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

std::string GoldenPath(const char* name)
{
    return (fs::path(__FILE__).parent_path().parent_path() / "golden" / name).string();
}

TEST(PlayerScript, WithoutAShowTheOpenDialogPreviewsTheChosenShowAndPlaysItWithTheOptionsChosen)
{
    fs::path dir = WorkDir("dialog");
    fs::create_directories(dir);
    fs::copy_file(SAMPLE_SHOW, dir / "SCENES.SHW");
    // At 800x600 the dialog's first file row is at (200, 151), the preview's play button at
    // (215, 498), the loop box at (330, 402) and the dialog's Play button at (587, 302).
    PlayerRun run = RunPlayer("advance 100\n"
                              "snapshot empty.png\n"
                              "mouse down 200 151\n"
                              "mouse up 200 151\n"
                              "advance 100\n"
                              "snapshot chosen.png\n"
                              "mouse down 215 498\n"
                              "mouse up 215 498\n"
                              "advance 600\n"
                              "snapshot stepped.png\n"
                              "# the show loops; the user turns looping off\n"
                              "mouse down 330 402\n"
                              "mouse up 330 402\n"
                              "mouse down 587 302\n"
                              "mouse up 587 302\n"
                              "advance 1000\n"
                              "snapshot playing.png\n"
                              "# the show's scenes last 9 s; without looping it ends and the dialog is back\n"
                              "advance 10000\n"
                              "snapshot ended.png\n"
                              "quit\n",
        dir, "800x600x32", "");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* shot : { "empty.png", "chosen.png", "stepped.png", "ended.png" }) {
        SCOPED_TRACE(shot);
        platform::snapshot::Image image;
        ASSERT_TRUE(platform::snapshot::ReadPng((dir / shot).string(), image));
        EXPECT_EQ(
            platform::snapshot::MatchGolden(image, GoldenPath((std::string("dialog_") + shot).c_str())), "");
    }
    platform::snapshot::Image playing;
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "playing.png").string(), playing));
    EXPECT_EQ(playing.At(400, 8), 0x203060u);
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
