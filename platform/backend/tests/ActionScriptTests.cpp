/*
 * Checks the action scripts that drive the headless backend, first as text and then in play. The
 * parser tests compare kinds, values and line numbers, and the error for a bad line. The last test
 * steps a script by hand through Player and shows where an answer goes: to an active modal dialog,
 * or else to the next message box.
 */
#include <gtest/gtest.h>

#include "platform/backend/Backend.h"
#include "platform/backend/headless/ActionScript.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/comdlg/TemplateBuilder.h"
#include "platform/win32.h"

namespace {

using platform::ParseActionScript;
using Kind = platform::ScriptAction::Kind;

TEST(ActionScript, EachKindOfLineBecomesItsAction)
{
    auto parsed = ParseActionScript("# a comment\n"
                                    "advance 55\n"
                                    "key F5\n"
                                    "key ctrl+shift+s\n"
                                    "\n"
                                    "type Hello world\n"
                                    "mouse down 120 40\n"
                                    "mouse up 120 40\n"
                                    "drag 10 10 200 10\n"
                                    "answer IDYES\n"
                                    "answer 7\n"
                                    "snapshot out dir/shot.png\r\n"
                                    "  wait-idle\n"
                                    "quit\n",
        "s.txt");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.actions.size(), 12u);
    const auto& a = parsed.actions;
    EXPECT_EQ(a[0].kind, Kind::Advance);
    EXPECT_EQ(a[0].values[0], 55);
    EXPECT_EQ(a[0].line, 2);
    EXPECT_EQ(a[1].keys, std::vector<UINT> { VK_F5 });
    EXPECT_EQ(a[2].keys, (std::vector<UINT> { VK_CONTROL, VK_SHIFT, 'S' }));
    EXPECT_EQ(a[3].text, "Hello world");
    EXPECT_EQ(a[3].line, 6);
    EXPECT_EQ(a[4].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(a[4].values[0], 120);
    EXPECT_EQ(a[5].message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(a[6].kind, Kind::Drag);
    EXPECT_EQ(a[6].values[2], 200);
    EXPECT_EQ(a[7].values[0], IDYES);
    // A number is accepted in place of a name, and 7 is the value of IDNO.
    EXPECT_EQ(a[8].values[0], IDNO);
    // The space inside the path is kept and the carriage return of the line end is not. The next
    // line shows that leading spaces are ignored.
    EXPECT_EQ(a[9].text, "out dir/shot.png");
    EXPECT_EQ(a[10].kind, Kind::WaitIdle);
    EXPECT_EQ(a[11].kind, Kind::Quit);
}

TEST(ActionScript, TheFirstLineThatIsNoActionIsNamed)
{
    const char* bad[] = {
        "jump 5",
        "advance",
        "advance -3",
        "advance 5 6",
        "key hyper+A",
        "key F25",
        "key",
        "mouse press 1 2",
        "mouse down 1",
        "drag 1 2 3",
        "answer IDMAYBE",
        "snapshot",
        "quit now",
        "type",
    };
    for (const char* line : bad) {
        auto parsed = ParseActionScript(std::string("advance 1\n# fine\n") + line + "\nquit\n", "run.txt");
        EXPECT_EQ(parsed.error, std::string("run.txt:3: not an action: ") + line);
        EXPECT_TRUE(parsed.actions.empty()) << line;
    }
}

// Plays a script's actions one wait of the program at a time.
struct Player {
    explicit Player(const char* text)
        : script(ParseActionScript(text, "s.txt").actions)
    {
    }
    void Waits(int times)
    {
        // The cast to a reference throws if another backend is running, so the test fails rather
        // than stepping the wrong one.
        auto& backend = dynamic_cast<platform::HeadlessBackend&>(platform::CurrentBackend());
        for (int i = 0; i < times; ++i)
            script.Step(backend, 0);
    }
    platform::ActionScript script;
};

// Lets ModalProc reach the player. It is set only while the modal dialog runs, as the player is a
// local of the test.
Player* modalPlayer = nullptr;

// The script is not stepped during WM_INITDIALOG but from a posted message, which arrives once the
// dialog's own loop is running.
INT_PTR CALLBACK ModalProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        ::PostMessage(dialog, WM_APP, 0, 0);
    if (message == WM_APP)
        modalPlayer->Waits(2);
    return message == WM_INITDIALOG;
}

INT_PTR CALLBACK ModelessProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

TEST(ActionScript, AnAnswerEndsAnActiveModalDialogAndWaitsForTheNextBoxWhileAModelessOneIsActive)
{
    auto& backend = dynamic_cast<platform::HeadlessBackend&>(platform::CurrentBackend());
    HWND owner = ::CreateWindowEx(0, "Static", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200,
        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    platform::TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 120, 60, "Box");
    t.Add({ "Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 20, 50, 14 });
    HGLOBAL block = t.Build();
    ASSERT_NE(block, nullptr);
    auto* dialogTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(block));

    Player modal("answer IDRETRY\n");
    modalPlayer = &modal;
    // The template has only an OK button, so a result of IDRETRY can't come from a click on it:
    // the script's answer ended the dialog.
    EXPECT_EQ(::DialogBoxIndirectParam(nullptr, dialogTemplate, owner, ModalProc, 0), IDRETRY);
    modalPlayer = nullptr;
    // The dialog used up the answer, so none is left over for a later message box.
    EXPECT_FALSE(backend.TakeMessageBoxAnswer().has_value());

    // A modeless dialog with its owner disabled, as a find dialog keeps it: the dialog stays, and
    // the answer is the next message box's.
    HWND modeless = ::CreateDialogIndirectParam(nullptr, dialogTemplate, owner, ModelessProc, 0);
    ASSERT_NE(modeless, nullptr);
    ::EnableWindow(owner, FALSE);
    ::SetActiveWindow(modeless);
    Player player("answer IDRETRY\n");
    player.Waits(2);
    // After the same two waits the modeless dialog is still visible and active, and the answer is
    // found waiting in the backend.
    EXPECT_TRUE(::IsWindowVisible(modeless));
    EXPECT_EQ(::GetActiveWindow(), modeless);
    EXPECT_EQ(backend.TakeMessageBoxAnswer(), std::optional<int>(IDRETRY));

    ::DestroyWindow(modeless);
    ::DestroyWindow(owner);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
}

} // namespace
