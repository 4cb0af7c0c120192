// The dialog editor program driven by PLATFORM_SCRIPT, as a user would drive it, on a clipboard of
// the test's own: a control dragged to a new place, another sized, a text edited, Enter putting the
// definition back; Esc leaving the clipboard as it was; an empty clipboard giving a new dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

namespace fs = std::filesystem;

class BrennaProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("brenna_" + std::to_string(::getpid())) / test->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        setenv("PLATFORM_CLIPBOARD", (m_dir / "clipboard").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("PLATFORM_CLIPBOARD");
        if (!HasFailure())
            fs::remove_all(m_dir.parent_path());
    }
    static void Put(const std::string& text)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }
    static std::string Get()
    {
        std::string text = "none";
        if (OpenClipboard(nullptr)) {
            if (HANDLE block = GetClipboardData(CF_TEXT)) {
                text = static_cast<const char*>(GlobalLock(block));
                GlobalUnlock(block);
            }
            CloseClipboard();
        }
        return text;
    }
    int Brenna(const std::string& script, const std::string& arguments = "'#'")
    {
        std::ofstream(m_dir / "script.txt") << script;
        std::string command = "cd '" + m_dir.string()
            + "' && PLATFORM_BACKEND=headless PLATFORM_SCREEN=640x480x32 PLATFORM_SCRIPT=script.txt '"
            + BRENNA_PROGRAM + "' " + arguments + " > output.txt 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path m_dir;
};

const char* const Definition = "Begin Dialog UserDialog 200, 120, \"Your name\"\r\n"
                               "    Text 10, 10, 180, 12, \"Please enter your name:\"\r\n"
                               "    OKButton 40, 90, 50, 14\r\n"
                               "End Dialog\r\n";

TEST_F(BrennaProgram, DragsSizesAndRetitlesControlsAndPutsTheDefinitionBack)
{
    Put(Definition);
    // The dialog's items stand at (57, 92) on the screen plus their place in pixels (6 x 13 per
    // 4 x 8 dialog units): the OK button at (117, 238), the text from (72, 108) to (342, 127).
    // Drag the OK button right by 12 pixels (8 units) and down by 13 (8 units); pull the text's
    // corner left by 30 pixels (20 units); retitle the text.
    int code = Brenna("advance 50\nsnapshot before.png\n"
                      "drag 150 250 162 263\n"
                      "drag 340 125 310 125\n"
                      "mouse dblclk 80 115\nkey ctrl+A\ntype Name:\nkey Enter\n"
                      "snapshot after.png\nkey Enter\nadvance 50\n");
    EXPECT_EQ(code, 0) << std::ifstream(m_dir / "output.txt").rdbuf();
    EXPECT_EQ(Get(),
        "Begin Dialog UserDialog 200, 120, \"Your name\"\r\n"
        "    Text 10, 10, 160, 12, \"Name:\"\r\n"
        "    OKButton 48, 98, 50, 14\r\n"
        "End Dialog\r\n");
    platform::snapshot::Image after;
    ASSERT_TRUE(platform::snapshot::ReadPng((m_dir / "after.png").string(), after));
    EXPECT_EQ(platform::snapshot::MatchGolden(after, BRENNA_GOLDEN "/brenna_edited.png"), "");
}

TEST_F(BrennaProgram, EscLeavesTheClipboardAndAnEmptyOneGivesANewDialog)
{
    Put(Definition);
    EXPECT_EQ(Brenna("drag 150 250 180 270\nkey Esc\nadvance 50\n"), 1);
    EXPECT_EQ(Get(), Definition);
    Put("");
    EXPECT_EQ(Brenna("key Enter\nadvance 50\n"), 0);
    EXPECT_NE(Get().find("OKButton 140, 96, 50, 14"), std::string::npos) << Get();
    Put("Sub Main\r\nEnd Sub\r\n");
    EXPECT_EQ(Brenna("answer IDOK\nkey Enter\n"), 2);
    EXPECT_EQ(Brenna("answer IDOK\nkey Enter\n", ""), 2);
}

} // namespace
