// The dialog definition exchanged with the real dialog editor program, started by the script view
// from a programs directory with a blank in its name (beside a program named like its first part):
// the block goes over on the clipboard and the edited one replaces it on Yes; between blocks an
// empty text goes over and the new dialog is inserted; No keeps the script; a missing program is
// reported.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ViewTestSupport.h"

#include "editor/EditorIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/config.h"

namespace {

using namespace editor_test;
namespace fs = std::filesystem;

const std::vector<std::string> Script = { "Sub Main", "    Begin Dialog UserDialog 200, 120, \"Your name\"",
    "        Text 10, 10, 180, 12, \"Please enter your name:\"", "        OKButton 40, 90, 50, 14",
    "    End Dialog", "End Sub" };

class DialogEditorExchangeTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        setenv("PLATFORM_CLIPBOARD", (m_root / "clipboard").c_str(), 1);
        const char* registry = std::getenv("PLATFORM_REGISTRY");
        m_savedRegistry = registry ? registry : "";
        setenv("PLATFORM_REGISTRY", (m_root / "registry.txt").c_str(), 1);
        WriteHost("registry.txt",
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik\\Plumet\\6.0]\n\"ConfigDir\"=\"D:\\\\\"\n");
        UsePrograms("my programs");
        fs::create_directories(m_root / "my programs");
        fs::create_symlink(BRENNA_PROGRAM, m_root / "my programs" / "brenna");
        // A program named like the directory's first part, which an unquoted command line would start.
        WriteHost("my", "#!/bin/sh\ntouch '" + (m_root / "decoy-ran").string() + "'\n");
        fs::permissions(m_root / "my", fs::perms::owner_all);
    }
    void TearDown() override
    {
        unsetenv("PLATFORM_SCRIPT");
        unsetenv("PLATFORM_CLIPBOARD");
        setenv("PLATFORM_REGISTRY", m_savedRegistry.c_str(), 1);
        utilities::ForgetConfigLookup();
        ViewTest::TearDown();
    }
    void UsePrograms(const std::string& dir)
    {
        WriteHost("tovikapp.ini", "[Config]\r\nProgramsDir=D:\\" + dir + "\r\n");
        utilities::ForgetConfigLookup();
    }
    std::string Clipboard() const
    {
        std::string text = "none";
        if (::OpenClipboard(nullptr)) {
            if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
                text = static_cast<const char*>(::GlobalLock(block));
                ::GlobalUnlock(block);
            }
            ::CloseClipboard();
        }
        return text;
    }
    // Runs the command with the dialog editor playing the script; the answer to the question comes
    // once the dialog editor has put a text other than the one it was given on the clipboard.
    void Exchange(const std::string& editorScript, int answer)
    {
        WriteHost("brenna-script.txt", editorScript);
        setenv("PLATFORM_SCRIPT", (m_root / "brenna-script.txt").c_str(), 1);
        App().m_onBox = [&](const TestApp::Box& box) {
            m_sent = Clipboard();
            if (box.prompt.rfind("Edit the dialog", 0) != 0 || answer != IDYES)
                return answer;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (Clipboard() == m_sent && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return IDYES;
        };
        m_pView->SendMessage(WM_COMMAND, ID_SCRIPT_DIALOG_EDITOR);
        unsetenv("PLATFORM_SCRIPT");
        Pump();
    }

    std::string m_savedRegistry;
    std::string m_sent;
};

TEST_F(DialogEditorExchangeTest, TheEditedBlockReplacesTheOneAtTheCaret)
{
    Open(Script);
    m_pView->SetCaret(4, 2);
    // The OK button moves 8 units right and down.
    Exchange("advance 50\ndrag 150 250 162 263\nkey Enter\nadvance 50\n", IDYES);
    EXPECT_EQ(m_sent,
        "    Begin Dialog UserDialog 200, 120, \"Your name\"\r\n"
        "        Text 10, 10, 180, 12, \"Please enter your name:\"\r\n"
        "        OKButton 40, 90, 50, 14\r\n"
        "    End Dialog\r\n");
    EXPECT_EQ(Text(),
        "Sub Main|    Begin Dialog UserDialog 200, 120, \"Your name\"|"
        "        Text 10, 10, 180, 12, \"Please enter your name:\"|        OKButton 48, 98, 50, 14|"
        "    End Dialog|End Sub");
    EXPECT_FALSE(fs::exists(m_root / "decoy-ran"));
}

TEST_F(DialogEditorExchangeTest, ABlockEndingTheScriptGoesOverWithALineBreak)
{
    Open({ "Begin Dialog D 100, 40", "OKButton 10, 10, 50, 14", "End Dialog" });
    m_pView->SetCaret(0, 2);
    Exchange("key Esc\n", IDNO);
    EXPECT_EQ(m_sent, "Begin Dialog D 100, 40\r\nOKButton 10, 10, 50, 14\r\nEnd Dialog\r\n");
    // No: the script stays and the block stays selected.
    EXPECT_EQ(Text(), "Begin Dialog D 100, 40|OKButton 10, 10, 50, 14|End Dialog");
    EXPECT_TRUE(m_pView->IsSelectionActive());
    EXPECT_EQ(m_pView->GetSelection(), CRect(0, 0, 10, 2));
}

TEST_F(DialogEditorExchangeTest, BetweenBlocksANewDialogIsInsertedAtTheCaret)
{
    Open(Script);
    m_pView->SetCaret(0, 5);
    Exchange("key Enter\nadvance 50\n", IDYES);
    EXPECT_EQ(m_sent, "");
    EXPECT_EQ(Text(),
        "Sub Main|    Begin Dialog UserDialog 200, 120, \"Your name\"|"
        "        Text 10, 10, 180, 12, \"Please enter your name:\"|        OKButton 40, 90, 50, 14|"
        "    End Dialog|    Begin Dialog UserDialog 200, 120, \"New dialog\"|        OKButton 140, 96, 50, "
        "14|"
        "    End Dialog|End Sub");
}

TEST_F(DialogEditorExchangeTest, ADialogEditorThatCannotStartIsReportedAndTheBlockLetGo)
{
    UsePrograms("nowhere");
    Open(Script);
    m_pView->SetCaret(4, 2);
    Exchange("", IDYES);
    ASSERT_EQ(App().m_boxes.size(), 1u);
    EXPECT_EQ(App().m_boxes[0].prompt, "The dialog editor could not be started.");
    EXPECT_FALSE(m_pView->IsSelectionActive());
    EXPECT_EQ(Text().substr(0, 8), "Sub Main");
}

} // namespace
