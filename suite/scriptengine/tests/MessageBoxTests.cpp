// MsgBox shows a message box owned by the window the run was started with and answers the button.
#include <gtest/gtest.h>

#include "platform/testing/Testing.h"
#include "platform/user/MessageBox.h"
#include "suite/scriptengine/tests/ScriptHost.h"

namespace {

TEST(MsgBox, ShowsTheTextAndAnswersTheButton)
{
    // The size check below counts every logged box, so records left by an earlier test have to go
    // first.
    platform::ClearMessageBoxLog();
    // The answer is set before the run because the script needs it inside MsgBox: IDNO comes back
    // as vbNo and makes the script print "no".
    platform::headless::AnswerMessageBox(IDNO);
    std::string output = RunAndCapture(Script({ "r = MsgBox(\"Go on?\", vbYesNo + vbQuestion, \"Question\")",
        "If r = vbNo Then Print \"no\"", "MsgBox \"Done\" & vbCrLf & \"bye\"" }));
    EXPECT_EQ(output, "no\n");
    std::vector<platform::MessageBoxRecord> shown = platform::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Go on?");
    EXPECT_EQ(shown[0].caption, "Question");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown[1].text, "Done\r\nbye");
    // The second call passes no button argument, which stands for a plain OK box.
    EXPECT_EQ(shown[1].type, static_cast<UINT>(MB_OK));
}

TEST(MsgBox, ConstantsOfTheLanguageCannotBeAssigned)
{
    ScriptHost host;
    // Compiling fails with 1, so nothing runs. The message gives the name in upper case although
    // the script writes vbYes.
    EXPECT_EQ(host.Compile(Script({ "vbYes = 2" })), 1);
    EXPECT_EQ(
        host.messages, std::vector<std::string> { "Line 1: Assignment to constant not permitted: VBYES\n" });
}

} // namespace
