// The player driven by PLATFORM_SCRIPT, as a user would drive it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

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
    // At 800x600 the dialog's first file row is at (200, 128), the preview's play button at
    // (213, 476), the loop box at (327, 379) and the dialog's Play button at (355, 505).
    PlayerRun run = RunPlayer("advance 100\n"
                              "snapshot empty.png\n"
                              "mouse down 200 128\n"
                              "mouse up 200 128\n"
                              "advance 100\n"
                              "snapshot chosen.png\n"
                              "mouse down 213 476\n"
                              "mouse up 213 476\n"
                              "advance 600\n"
                              "snapshot stepped.png\n"
                              "# the show loops; the user turns looping off\n"
                              "mouse down 327 379\n"
                              "mouse up 327 379\n"
                              "mouse down 355 505\n"
                              "mouse up 355 505\n"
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

TEST(PlayerScript, EnterOnAPlayOptionPlaysTheChosenShowWithTheOptionsChosen)
{
    fs::path dir = WorkDir("enter");
    fs::create_directories(dir);
    fs::copy_file(SAMPLE_SHOW, dir / "SCENES.SHW");
    PlayerRun run = RunPlayer("advance 100\n"
                              "mouse down 200 128\n"
                              "mouse up 200 128\n"
                              "advance 100\n"
                              "# the loop box takes the focus and turns looping off; Enter plays\n"
                              "mouse down 327 379\n"
                              "mouse up 327 379\n"
                              "key Enter\n"
                              "advance 1000\n"
                              "snapshot playing.png\n"
                              "advance 10000\n"
                              "snapshot ended.png\n"
                              "quit\n",
        dir, "800x600x32", "");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::snapshot::Image playing, ended;
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "playing.png").string(), playing));
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "ended.png").string(), ended));
    EXPECT_EQ(playing.At(400, 8), 0x203060u);
    // Without looping the show ended and the dialog, with its caption, is back.
    EXPECT_EQ(ended.At(400, 70), 0x000080u);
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

// The picture streams of the show of sizes from low to high bytes are cut to a few bytes, as a
// damaged copy would have them.
void DamagePictures(const fs::path& show, ULONGLONG low, ULONGLONG high)
{
    std::u16string file = platform::WideFromAnsi(show.string().c_str());
    IStorage* storage = nullptr;
    ASSERT_EQ(StgOpenStorage(reinterpret_cast<const WCHAR*>(file.c_str()), nullptr,
                  STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage),
        S_OK);
    std::vector<std::u16string> pictures;
    IEnumSTATSTG* elements = nullptr;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG stat {};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        std::u16string name(reinterpret_cast<const char16_t*>(stat.pwcsName));
        if (name.rfind(u"Image", 0) == 0 && stat.cbSize.QuadPart >= low && stat.cbSize.QuadPart <= high)
            pictures.push_back(name);
        CoTaskMemFree(stat.pwcsName);
    }
    elements->Release();
    ASSERT_FALSE(pictures.empty());
    for (const std::u16string& name : pictures) {
        IStream* data = nullptr;
        ASSERT_EQ(storage->CreateStream(reinterpret_cast<const WCHAR*>(name.c_str()),
                      STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, &data),
            S_OK);
        ULONG written = 0;
        data->Write("\x01\x00\x00\x00\x18", 5, &written);
        data->Release();
    }
    storage->Commit(0);
    storage->Release();
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(PlayerScript, ADamagedShowIsReportedOnceNamingTheFileAndPlaysOnAfterTheBox)
{
    fs::path dir = WorkDir("damaged");
    fs::create_directories(dir);
    const fs::path damaged = dir.parent_path() / "DAMAGED.SHW";
    fs::copy_file(SAMPLE_SHOW, damaged, fs::copy_options::overwrite_existing);
    // The sun's picture, the only one of 16 by 16 pixels (of 32 bits).
    DamagePictures(damaged, 16 * 16 * 4, 16 * 16 * 4 + 100);
    PlayerRun run = RunPlayer("advance 1000\n"
                              "advance 4000\n"
                              "snapshot later.png\n"
                              "quit\n",
        dir, "640x480x32", damaged.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The box carries the program's name and the file's; it comes once, not at every tick.
    EXPECT_EQ(
        Occurrences(run.output, "SCENES.SHW\nThis show is damaged: some of its pictures cannot be read."), 1u)
        << run.output;
    EXPECT_EQ(Occurrences(run.output, "Tovik Player: "), 1u) << run.output;
    // Past the box the show went on to its second scene.
    platform::snapshot::Image later;
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "later.png").string(), later));
    EXPECT_EQ(later.At(320, 8), 0x306030u);
    fs::remove_all(dir.parent_path());
}

// The box of pixels of one colour: left, top, right and bottom (inclusive); all -1 when none.
std::array<int, 4> ColourBox(const platform::snapshot::Image& image, uint32_t colour)
{
    std::array<int, 4> box { -1, -1, -1, -1 };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) != colour)
                continue;
            if (box[0] < 0)
                box = { x, y, x, y };
            box = { std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y) };
        }
    return box;
}

TEST(PlayerScript, TheHotCornerMenusPenSubmenusShowTheirItemsAtTheirMeasuredSize)
{
    // At 640x480 the hot corner is the 24-pixel square in the bottom-right corner; the menu opens
    // there, pushed onto the screen, and the keys walk into its submenus.
    fs::path dir = WorkDir("hotcorner");
    PlayerRun run = RunPlayer("advance 1000\n"
                              "key F2\n"
                              "mouse down 628 468\n"
                              "mouse up 628 468\n"
                              "advance 100\n"
                              "snapshot menu.png\n"
                              "key Down\n"
                              "key Right\n"
                              "advance 100\n"
                              "snapshot colours.png\n"
                              "key Left\n"
                              "key Down\n"
                              "key Right\n"
                              "advance 100\n"
                              "snapshot widths.png\n"
                              "key Esc\n"
                              "key Esc\n"
                              "key Esc\n"
                              "quit\n",
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::snapshot::Image menu, colours, widths;
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "menu.png").string(), menu));
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "colours.png").string(), colours));
    ASSERT_TRUE(platform::snapshot::ReadPng((dir / "widths.png").string(), widths));
    // The menu's highlighted item gives the left edge of the menu.
    const std::array<int, 4> item = ColourBox(widths, 0x000080u);
    ASSERT_GE(item[0], 0);
    // Each colour item is a square of the measured 20 rows, in columns of four beside the menu.
    for (uint32_t colour : { 0x800000u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x808000u }) {
        SCOPED_TRACE(colour);
        const std::array<int, 4> box = ColourBox(colours, colour);
        ASSERT_GE(box[0], 0);
        EXPECT_EQ(box[3] - box[1] + 1, 20);
        EXPECT_GE(box[2] - box[0] + 1, 20);
        EXPECT_LT(box[2], item[0]);
    }
    // The width submenu's first item, selected, is one 20-row band.
    const std::array<int, 4> selected = ColourBox(widths, 0x3F3F3Fu);
    ASSERT_GE(selected[0], 0);
    EXPECT_EQ(selected[3] - selected[1] + 1, 20);
    EXPECT_GE(selected[2] - selected[0] + 1, 20);
    fs::remove_all(dir.parent_path());
}

} // namespace
