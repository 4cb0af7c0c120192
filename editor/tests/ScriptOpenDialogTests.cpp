// The script open dialog: the description read from a script's first two lines (REM before an
// apostrophe, REM inside a word, a third-line comment, the length cap, a folder), shown in the panel
// as files are selected, the directory remembered from the chosen file, and the alternating string
// buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "EditorTestSupport.h"

#include "editor/EditorIds.h"
#include "editor/WScriptOpenDialog.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;
using platform::testing::PressKey;
using platform::testing::WhenDialogOpens;

class ScriptOpenDialogTest : public EditorTest { };

TEST_F(ScriptOpenDialogTest, TheDescriptionIsTheCommentOfTheFirstTwoLines)
{
    struct Case {
        const char* text;
        const char* description;
    };
    const std::string longLine = "' " + std::string(150, 'x') + "\r\n";
    const Case cases[] = {
        { "REM   Sorts the list\r\n' by name\r\nSub Main\r\n", "Sorts the list\nby name\n" },
        // The letters REM inside a word are found before the apostrophe.
        { "total = 5 ' the PREMIUM rate\r\n", "IUM rate\n" },
        { "Sub Main\r\nEnd Sub\r\n' too late\r\n", "" },
        { "x = 1\r\n\t'  indented\r\n", "indented\n" },
        { longLine.c_str(), nullptr },
    };
    for (const Case& c : cases) {
        WriteHost("s.qvb", c.text);
        char out[120];
        std::memset(out, 'z', sizeof out);
        ASSERT_EQ(ReadScriptDescription("D:\\s.qvb", out), 1) << c.text;
        if (c.description)
            EXPECT_STREQ(out, c.description) << c.text;
        else
            EXPECT_EQ(std::string(out), std::string(119, 'x'));
    }
    char out[120] = "kept";
    EXPECT_EQ(ReadScriptDescription("D:\\missing.qvb", out), 0);
    std::filesystem::create_directories(m_root / "folder");
    EXPECT_EQ(ReadScriptDescription("D:\\folder", out), 0);
    EXPECT_STREQ(out, "kept");
}

TEST_F(ScriptOpenDialogTest, ThePanelFollowsTheSelectionAndTheChosenFilesDirectoryIsRemembered)
{
    std::filesystem::create_directories(m_root / "Sub");
    WriteHost("Alpha.qvb", "' Says hello\r\nSub Main\r\n");
    WriteHost("Sub/Beta.qvb", "x = 1\r\n");
    std::vector<std::string> shown;
    WhenDialogOpens([&](HWND dialog) {
        HWND panel = nullptr;
        for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (::GetDlgItem(c, IDC_SCRIPT_DESCRIPTION))
                panel = c;
        ASSERT_NE(panel, nullptr);
        auto note = [&] {
            char text[128] = "";
            ::GetDlgItemText(panel, IDC_SCRIPT_DESCRIPTION, text, sizeof text);
            shown.push_back(text);
        };
        char title[64] = "";
        ::GetWindowText(dialog, title, sizeof title);
        shown.push_back(title);
        ::SetFocus(::GetDlgItem(dialog, lst1));
        PressKey(dialog, VK_DOWN); // Sub
        note();
        PressKey(dialog, VK_DOWN); // Alpha.qvb
        note();
        PressKey(dialog, VK_RETURN);
    });
    CString path;
    ASSERT_EQ(WScriptOpenDialog(path, "D:\\"), 1);
    EXPECT_EQ(shown, std::vector<std::string>({ "Open Script", " ", "Says hello\n" }));
    EXPECT_EQ(path, CString("D:\\Alpha.qvb"));
    // A file in the root remembers the drive alone.
    EXPECT_STREQ(ScriptOpenDirectory(), "D:");
    WhenDialogOpens([&](HWND dialog) { PressKey(dialog, VK_ESCAPE); });
    EXPECT_EQ(WScriptOpenDialog(path, nullptr), 0);
    EXPECT_STREQ(ScriptOpenDirectory(), "D:");
}

TEST_F(ScriptOpenDialogTest, StringsAlternateBetweenTwoBuffersAndAMissingOneSaysSo)
{
    LPCSTR first = LoadStringAlternate(IDS_SCRIPT_OPEN_TITLE);
    LPCSTR second = LoadStringAlternate(IDS_SCRIPT_OPEN_EXTENSION);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "Open Script");
    EXPECT_STREQ(second, "qvb");
    EXPECT_EQ(LoadStringAlternate(9999), first);
    EXPECT_STREQ(first, "ERROR: LoadString(9999) failed.");
}

} // namespace
