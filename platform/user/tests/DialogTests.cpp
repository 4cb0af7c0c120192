/*
 * Drives dialogs from resource and in-memory templates through the headless backend and checks
 * focus, default button, commands, results and refusals. Tests put a lambda into one shared
 * handler slot, and the single dialog procedure forwards its messages there. Modeless dialogs are
 * driven from outside, by queueing input and then pumping it through IsDialogMessage. Modal calls
 * block, so several of those tests post a script message during initialisation and do their work
 * when the dialog's own loop delivers it. The lambdas often hold test locals by reference, so the
 * slot has to be emptied or replaced before those locals are used again through it.
 */
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "DialogTestIds.h"
#include "RecordingWindow.h"

#include "platform/backend/StopSignals.h"
#include "platform/backend/headless.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/user/DialogTemplate.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

// Posted during WM_INITDIALOG and therefore handled only after initialisation has returned and a
// message loop runs. That makes it the place for steps that need the finished dialog.
constexpr UINT WM_SCRIPT = WM_APP + 1;

// One slot serves every dialog of a test, including nested ones, so a handler that deals with two
// dialogs has to tell them apart by window handle. An empty slot is a valid state.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>& Handler()
{
    static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
    return handler;
}

// A dialog procedure is a plain function pointer and cannot carry captures, hence the detour
// through the slot. The slot is looked up anew for each message, so a test may swap handlers while
// a dialog is up. With an empty slot the answer is FALSE, meaning not handled.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Handler() ? Handler()(dialog, message, wParam, lParam) : FALSE;
}

class Dialogs : public UserTest {
protected:
    // The test body's locals are already gone here. Clearing the slot before the base class tears
    // down means that a late dialog message gets FALSE instead of running a lambda with dangling
    // references.
    void TearDown() override
    {
        Handler() = nullptr;
        UserTest::TearDown();
    }

    // The messages of a modeless dialog, through the keyboard interface.
    static void Pump(HWND dialog)
    {
        MSG msg;
        // Runs until the queue is empty. IsDialogMessage returns true for a message it has already
        // processed, so dispatching such a message again would deliver it twice.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }

    // Pumps between press and release, so the release is routed after whatever the press caused,
    // such as a focus move.
    static void Key(HWND dialog, UINT vk)
    {
        headless::SendKey(vk, true);
        Pump(dialog);
        headless::SendKey(vk, false);
        Pump(dialog);
    }

    // Steps: Tab, S-Tab, Up, Down, Left, Right, Enter, Esc, Space, or c:x for a typed character.
    static void Play(HWND dialog, const std::string& steps)
    {
        std::istringstream in(steps);
        std::string step;
        while (in >> step) {
            // rfind with position 0 is a prefix test. Just the one character after the colon is
            // sent.
            if (step.rfind("c:", 0) == 0) {
                headless::SendChar(step[2]);
                Pump(dialog);
            } else if (step == "S-Tab") {
                // Shift goes down before Tab and up after it, so both halves of the Tab stroke see
                // it held. The last pump takes the release off the queue before the next step.
                headless::SendKey(VK_SHIFT, true);
                Key(dialog, VK_TAB);
                headless::SendKey(VK_SHIFT, false);
                Pump(dialog);
            } else {
                static const std::map<std::string, UINT> keys { { "Tab", VK_TAB }, { "Up", VK_UP },
                    { "Down", VK_DOWN }, { "Left", VK_LEFT }, { "Right", VK_RIGHT }, { "Enter", VK_RETURN },
                    { "Esc", VK_ESCAPE }, { "Space", VK_SPACE } };
                // Keeps keys.at from throwing on an unknown step. A fatal assertion returns from
                // Play alone, so the calling test still goes on to its own expectations.
                ASSERT_TRUE(keys.count(step)) << step;
                Key(dialog, keys.at(step));
            }
        }
    }

    // Asks the buttons themselves instead of sending DM_GETDEFID, which lets a test compare the
    // button that acts as default with the id the dialog has recorded. The first match in sibling
    // order wins, and 0 means none.
    static int DefaultButtonId(HWND dialog)
    {
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                return GetDlgCtrlID(c);
        return 0;
    }

    // Returns the first checked button in the listed order, or 0 when none is checked.
    static int CheckedRadio(HWND dialog)
    {
        for (int id : { IDC_INCHES, IDC_POINTS, IDC_PICAS })
            if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
                return id;
        return 0;
    }

    static std::string Text(HWND window)
    {
        // Holds 255 characters and the terminator, so longer text comes back cut. Starting as an
        // empty string gives a defined result even if nothing is written.
        char text[256] = "";
        GetWindowText(window, text, sizeof text);
        return text;
    }
};

TEST_F(Dialogs, InitialisationComesAfterTheControlsAndFocusesTheFirstTabStop)
{
    std::vector<std::string> seen;
    // Counting the children at each message shows the order of creation: none exist yet at
    // WM_SETFONT, and all ten do at WM_INITDIALOG.
    Handler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        int children = 0;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            ++children;
        if (message == WM_SETFONT)
            seen.push_back("SETFONT children=" + std::to_string(children));
        if (message == WM_INITDIALOG) {
            // For WM_INITDIALOG, wParam is the control about to get the focus and lParam is the
            // last argument of CreateDialogParam, here 42.
            seen.push_back("INITDIALOG children=" + std::to_string(children) + " first="
                + std::to_string(GetDlgCtrlID(HWND(wParam))) + " param=" + std::to_string(lParam));
            // Set before the focus arrives, so that focusing the field selects this text. The four
            // letters explain the selection 0 to 4 checked below.
            SetDlgItemText(dialog, IDC_NAME, "Tour");
            return TRUE;
        }
        return FALSE;
    };
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, TestDialogProc, 42);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(seen,
        (std::vector<std::string> { "SETFONT children=0", "INITDIALOG children=10 first=201 param=42" }));
    EXPECT_FALSE(IsWindowVisible(dialog));
    ShowWindow(dialog, SW_SHOW);
    Pump(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_NAME));
    // 9 matches neither expected value, so a message that writes nothing fails the checks.
    DWORD start = 9, end = 9;
    SendDlgItemMessage(dialog, IDC_NAME, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
    // The low word is the id and the high word a marker that a default exists. A bare comparison
    // with IDOK would fail.
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));

    // Controls sit where the template's dialog units put them in the dialog's font.
    RECT expected { 50, 7, 150, 19 };
    // Converts the rectangle in place from dialog units to pixels. It starts at 50, 7 and is 150 -
    // 50 = 100 units wide and 19 - 7 = 12 high.
    ASSERT_TRUE(MapDialogRect(dialog, &expected));
    RECT placed;
    GetWindowRect(GetDlgItem(dialog, IDC_NAME), &placed);
    // GetWindowRect answers in screen coordinates, while the expected rectangle is relative to the
    // dialog's client area. The count of 2 treats the RECT as its two corner points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, expected.left);
    EXPECT_EQ(placed.top, expected.top);
    EXPECT_EQ(placed.right, expected.right);
    EXPECT_EQ(placed.bottom, expected.bottom);
    HFONT font = HFONT(SendMessage(dialog, WM_GETFONT, 0, 0));
    EXPECT_TRUE(font);
    EXPECT_EQ(HFONT(SendDlgItemMessage(dialog, IDC_NAME, WM_GETFONT, 0, 0)), font);
}

TEST_F(Dialogs, AnInitialisationAnsweringFalseKeepsTheFocusItChose)
{
    // The handler focuses IDC_APPLY both times. Answering TRUE lets the dialog move the focus on
    // to the first tab stop, IDC_NAME, while FALSE leaves it where the handler put it.
    for (BOOL answer : { TRUE, FALSE }) {
        int focused = 0;
        Handler() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                SetFocus(GetDlgItem(dialog, IDC_APPLY));
                // The focus is settled only after WM_INITDIALOG has returned, so it is read from a
                // posted message and not here.
                PostMessage(dialog, WM_SCRIPT, 0, 0);
                return answer;
            }
            if (message == WM_SCRIPT) {
                focused = GetDlgCtrlID(GetFocus());
                // The second argument becomes the return value of DialogBoxParam, which is where
                // the 5 below comes from.
                EndDialog(dialog, 5);
                return TRUE;
            }
            return FALSE;
        };
        EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, TestDialogProc, 0), 5);
        EXPECT_EQ(focused, answer ? IDC_NAME : IDC_APPLY) << answer;
    }
}

// One row of the keyboard test: the steps for Play, then the state expected afterwards. A radio of
// 0 means none is checked, loop is the check state of IDC_LOOP, and clicks lists the ids of the
// commands in the order they arrived.
struct KeyCase {
    const char* steps;
    int focus;
    int defaultButton;
    int radio;
    UINT loop;
    std::vector<int> clicks;
};

TEST_F(Dialogs, KeyboardInterface)
{
    // Tab visits the name, the loop box, the radio group as one stop, OK, Cancel and Apply, so six
    // Tabs return to the name. A focused push button becomes the default, and leaving the push
    // buttons gives that back to OK. Arrows within the radio group wrap and click: three Downs
    // from IDC_INCHES click points, picas and inches. Between push buttons they only move the
    // focus. A typed letter acts as a mnemonic from the check box, but is plain text in the edit
    // field.
    const KeyCase cases[] = {
        { "", IDC_NAME, IDOK, 0, 0, {} },
        { "Tab", IDC_LOOP, IDOK, 0, 0, {} },
        { "Tab Tab", IDC_INCHES, IDOK, 0, 0, {} },
        { "Tab Tab Tab", IDOK, IDOK, 0, 0, {} },
        { "Tab Tab Tab Tab", IDCANCEL, IDCANCEL, 0, 0, {} },
        { "Tab Tab Tab Tab Tab Tab", IDC_NAME, IDOK, 0, 0, {} },
        { "S-Tab", IDC_APPLY, IDC_APPLY, 0, 0, {} },
        { "S-Tab S-Tab S-Tab S-Tab", IDC_INCHES, IDOK, 0, 0, {} },
        { "Tab Tab Down", IDC_POINTS, IDOK, IDC_POINTS, 0, { IDC_POINTS } },
        { "Tab Tab Down Down Down", IDC_INCHES, IDOK, IDC_INCHES, 0, { IDC_POINTS, IDC_PICAS, IDC_INCHES } },
        { "Tab Tab Up", IDC_PICAS, IDOK, IDC_PICAS, 0, { IDC_PICAS } },
        { "Tab Tab Tab Right", IDCANCEL, IDCANCEL, 0, 0, {} },
        { "Tab Tab Tab Left", IDC_APPLY, IDC_APPLY, 0, 0, {} },
        { "Enter", IDC_NAME, IDOK, 0, 0, { IDOK } },
        { "Tab Tab Tab Tab Enter", IDCANCEL, IDCANCEL, 0, 0, { IDCANCEL } },
        { "Tab Tab Tab Tab Tab Tab Enter", IDC_NAME, IDOK, 0, 0, { IDOK } },
        { "Esc", IDC_NAME, IDOK, 0, 0, { IDCANCEL } },
        { "Tab Space", IDC_LOOP, IDOK, 0, BST_CHECKED, { IDC_LOOP } },
        { "Tab Space Space", IDC_LOOP, IDOK, 0, BST_UNCHECKED, { IDC_LOOP, IDC_LOOP } },
        { "Tab Tab Tab Space", IDOK, IDOK, 0, 0, { IDOK } },
        { "Tab c:a", IDC_LOOP, IDOK, 0, 0, { IDC_APPLY } },
        { "Tab c:N", IDC_NAME, IDOK, 0, 0, {} },
        { "Tab c:l", IDC_LOOP, IDOK, 0, BST_CHECKED, { IDC_LOOP } },
        { "Tab c:c", IDC_PICAS, IDOK, IDC_PICAS, 0, { IDC_PICAS } },
        { "c:a", IDC_NAME, IDOK, 0, 0, {} },
    };
    for (const KeyCase& c : cases) {
        std::vector<int> clicks;
        Handler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            // BN_CLICKED is zero, so this also catches the IDOK and IDCANCEL commands that Enter
            // and Esc produce without a mouse click. Edit notifications have a nonzero high word
            // and stay out.
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
                clicks.push_back(LOWORD(wParam));
            return message == WM_INITDIALOG;
        };
        HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, TestDialogProc, 0);
        ASSERT_TRUE(dialog);
        ShowWindow(dialog, SW_SHOW);
        // Empties the queue first, so the steps start from a dialog that is shown and has settled
        // its focus.
        Pump(dialog);
        Play(dialog, c.steps);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus) << c.steps;
        EXPECT_EQ(DefaultButtonId(dialog), c.defaultButton) << c.steps;
        EXPECT_EQ(CheckedRadio(dialog), c.radio) << c.steps;
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LOOP), c.loop) << c.steps;
        EXPECT_EQ(clicks, c.clicks) << c.steps;
        // Each case needs a fresh dialog, since focus and check marks would carry over. It is
        // destroyed while clicks, which the handler refers to, still exists.
        DestroyWindow(dialog);
    }
}

TEST_F(Dialogs, TypedCharactersGoToTheEditField)
{
    Handler() = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; };
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, TestDialogProc, 0);
    ShowWindow(dialog, SW_SHOW);
    Pump(dialog);
    // These letters are mnemonics elsewhere in the form: from the check box, l toggles the loop
    // box. With the focus in the edit field they must arrive as text, which the unchecked box
    // confirms.
    Play(dialog, "c:a c:c c:l");
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_NAME)), "acl");
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LOOP), 0u);
}

TEST_F(Dialogs, DefaultIdCanBeMoved)
{
    Handler() = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; };
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, TestDialogProc, 0);
    ShowWindow(dialog, SW_SHOW);
    // Two effects are checked separately: the id the dialog reports, and the button that answers
    // as the default one.
    SendMessage(dialog, DM_SETDEFID, IDC_APPLY, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDC_APPLY, DC_HASDEFID));
    EXPECT_EQ(DefaultButtonId(dialog), IDC_APPLY);
    // Enter now presses the new default button from a control that is no push button.
    int pressed = 0;
    // Replaces the handler of a living dialog. Initialisation is over by now, so nothing here
    // needs to answer WM_INITDIALOG.
    Handler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            pressed = LOWORD(wParam);
        return FALSE;
    };
    Pump(dialog);
    Play(dialog, "Enter");
    EXPECT_EQ(pressed, IDC_APPLY);
}

TEST_F(Dialogs, EndDialogInInitialisationNeverShowsTheDialog)
{
    HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    bool shown = false;
    Handler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        // A nonzero wParam means the window is being shown. Hiding sends the same message with
        // zero and must not count.
        if (message == WM_SHOWWINDOW && wParam)
            shown = true;
        // The dialog is ended before its modal loop has started. The call must still return 1234
        // and leave the owner enabled.
        if (message == WM_INITDIALOG)
            EndDialog(dialog, 1234);
        return FALSE;
    };
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), owner, TestDialogProc, 0), 1234);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, ModalDialogDisablesItsOwnerAndServesOtherWindows)
{
    HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Belongs to neither the dialog nor its owner, so the modal loop has to keep serving it
    // although it runs on behalf of the dialog.
    HWND other = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 300, 10, 400, 60 });
    bool ownerEnabled = true;
    Handler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            PostMessage(dialog, WM_SCRIPT, 0, 0);
            return TRUE;
        }
        if (message == WM_SCRIPT) {
            // Sampled while the dialog is up, because the owner is enabled again by the time
            // DialogBoxParam returns.
            ownerEnabled = IsWindowEnabled(owner);
            PostMessage(other, WM_USER, 7, 0);
            // The keys are only queued here. The modal loop reads them after this handler returns,
            // and Enter then presses the default button OK, which gives the result 11; a different
            // button would give 22.
            headless::SendKey(VK_RETURN, true);
            headless::SendKey(VK_RETURN, false);
            return TRUE;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 11 : 22);
            return TRUE;
        }
        return FALSE;
    };
    // Drops the messages from creating the windows, so the two WM_ENABLE counted below are the
    // disabling and the enabling around this dialog.
    Log().clear();
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_FORM), owner, TestDialogProc, 0), 11);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(Names(MessagesOf(other, { WM_USER })), "USER");
    EXPECT_EQ(Names(MessagesOf(owner, { WM_ENABLE })), "ENABLE ENABLE");
}

TEST_F(Dialogs, NestedModalDialogsEndInnerFirst)
{
    HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<std::string> events;
    HWND outer = nullptr;
    // Serves both dialogs and is entered again for the inner one while the outer one's WM_SCRIPT
    // is still being handled. The initialisation parameter tells them apart: 1 for the outer, 2
    // for the inner.
    Handler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            if (lParam == 1)
                outer = dialog;
            PostMessage(dialog, WM_SCRIPT, 0, lParam);
            return TRUE;
        }
        if (message == WM_SCRIPT && dialog == outer) {
            // Blocks in a second modal loop until Esc ends the inner dialog with 7. The outer
            // dialog then ends with 7 + 1 = 8, which shows that each result reaches its own
            // caller.
            INT_PTR inner = DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), dialog, TestDialogProc, 2);
            events.push_back("inner " + std::to_string(inner));
            events.push_back(IsWindowEnabled(outer) ? "outer enabled" : "outer disabled");
            EndDialog(dialog, inner + 1);
            return TRUE;
        }
        if (message == WM_SCRIPT) {
            // Reached for the inner dialog alone, as the branch above has returned for the outer.
            // Both windows beneath must be disabled at this point.
            events.push_back(IsWindowEnabled(outer) ? "outer enabled" : "outer disabled");
            events.push_back(IsWindowEnabled(owner) ? "owner enabled" : "owner disabled");
            headless::SendKey(VK_ESCAPE, true);
            headless::SendKey(VK_ESCAPE, false);
            return TRUE;
        }
        // The test on outer keeps a cancel command from ending the wrong dialog.
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && dialog != outer) {
            EndDialog(dialog, 7);
            return TRUE;
        }
        return FALSE;
    };
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_FORM), owner, TestDialogProc, 1), 8);
    EXPECT_EQ(events,
        (std::vector<std::string> { "outer disabled", "owner disabled", "inner 7", "outer enabled" }));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, UnansweredDialogIsCancelled)
{
    // Nothing in this test queues input or ends the dialog by itself, so both calls return only
    // because a dialog left waiting gets cancelled. The second part shows that the cancel arrives
    // as an ordinary IDCANCEL command, whose handler still picks the result, 99.
    Handler() = nullptr;
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), nullptr, TestDialogProc, 0), IDCANCEL);
    Handler() = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 99);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), nullptr, TestDialogProc, 0), 99);
}

TEST_F(Dialogs, AStopSignalWithADialogUpClosesTheDialogAndThenItsOwner)
{
    HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Must come before the signal is raised, since the default action of SIGTERM ends the process.
    platform::InstallStopSignals();
    Handler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            PostMessage(dialog, WM_SCRIPT, 0, 0);
            return TRUE;
        }
        if (message == WM_SCRIPT) {
            // Raised from inside the modal loop, so the stop request finds the dialog up. The
            // dialog hears of it as IDCANCEL and ends with 5.
            std::raise(SIGTERM);
            return TRUE;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 5);
            return TRUE;
        }
        return FALSE;
    };
    Log().clear();
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), owner, TestDialogProc, 0), 5);
    MSG msg;
    // The modal loop is gone once the call returns, so this loop delivers what is still queued for
    // the owner, until its WM_CLOSE has been handled and the window destroyed.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    // Signal handling belongs to the whole process, so the defaults are put back for whatever runs
    // next.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    EXPECT_EQ(MessagesOf(owner, { WM_CLOSE }).size(), 1u);
    EXPECT_FALSE(IsWindow(owner));
}

TEST_F(Dialogs, ClosingTheDialogIsCancel)
{
    int command = 0;
    Handler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND)
            command = LOWORD(wParam);
        return message == WM_INITDIALOG;
    };
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), nullptr, TestDialogProc, 0);
    SendMessage(dialog, WM_CLOSE, 0, 0);
    // The command may be posted instead of sent, so the queue is drained before the check.
    Pump(dialog);
    EXPECT_EQ(command, IDCANCEL);
}

TEST_F(Dialogs, ExtendedTemplateWithItsFontAndVisibility)
{
    Handler() = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; };
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_EX), nullptr, TestDialogProc, 0);
    ASSERT_TRUE(dialog);
    // No ShowWindow was called, so the visibility has to come from the template.
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Text(dialog), "Extended");
    EXPECT_EQ(GetWindowContextHelpId(GetDlgItem(dialog, IDC_LOOP)), 0u);
    // The font is read back from the handle the dialog reports, which checks the weight and face
    // actually in use. A weight of 700 is bold.
    LOGFONTA font {};
    GetObject(HGDIOBJ(SendMessage(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_STREQ(font.lfFaceName, "Sans");
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_LOOP));
}

TEST_F(Dialogs, MissingAndCraftedTemplatesAreRefused)
{
    // No template has the id 999. The modal call reports failure as -1, which a handler's own
    // result should therefore avoid.
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(999), nullptr, TestDialogProc, 0), -1);
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(IDD_FORM), RT_DIALOG);
    ASSERT_TRUE(found);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    DWORD size = SizeofResource(nullptr, found);
    // The uncut template must be readable, or the refusals of the shortened ones would prove
    // nothing.
    ASSERT_TRUE(platform::ReadDialogTemplate(bytes, size));
    // Cut anywhere, the template is refused rather than read past its end.
    for (DWORD cut = 0; cut < size; ++cut)
        EXPECT_FALSE(platform::ReadDialogTemplate(bytes, cut)) << cut;

    struct Crafted {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // Each block goes to the reader together with its length, and then through the modal and
    // modeless calls, which take no length.
    const Crafted crafted[] = {
        { "a count of 65535 items in a short block",
            { 0x00, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0, 0, 0 } },
        { "an unterminated title",
            { 0x00, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0, 'A', 0 } },
        { "an unknown class ordinal",
            { 0x00, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                0x50, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 5, 0, 1, 0, 0xFF, 0xFF, 0x99, 0, 0, 0, 0, 0 } },
        { "creation data beyond the block",
            { 0x00, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                0x50, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 5, 0, 1, 0, 0xFF, 0xFF, 0x80, 0, 0, 0, 0x40, 0 } },
    };
    for (const Crafted& c : crafted) {
        EXPECT_FALSE(platform::ReadDialogTemplate(c.bytes.data(), c.bytes.size())) << c.what;
        // The calls below receive a bare pointer, so the bytes are copied into a global block
        // requested at exactly their size. It stays locked until both calls are done, because the
        // pointer is valid only that long.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, c.bytes.size());
        void* memory = GlobalLock(block);
        std::memcpy(memory, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(
            DialogBoxIndirectParam(nullptr, static_cast<LPCDLGTEMPLATE>(memory), nullptr, TestDialogProc, 0),
            -1)
            << c.what;
        // The modeless call reports failure as a null window, unlike the -1 of the modal one.
        EXPECT_FALSE(CreateDialogIndirectParam(
            nullptr, static_cast<LPCDLGTEMPLATE>(memory), nullptr, TestDialogProc, 0))
            << c.what;
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

// A dialog's fields live in its extra bytes: a template naming a class without room for them, such
// as a control's, or a class that does not exist, makes no dialog.
TEST_F(Dialogs, ATemplateClassWithoutADialogsExtraBytesMakesNoDialog)
{
    for (const char* name : { "EDIT", "BUTTON", "NoSuchClass" }) {
        std::vector<BYTE> bytes
            = { 0x00, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0, 0 };
        // Template strings are 16-bit, so each letter is followed by a zero byte and "EDIT" adds 8
        // bytes.
        for (const char* c = name; *c; ++c)
            bytes.insert(bytes.end(), { BYTE(*c), 0 });
        // The first zero pair ends the class name and the second is an empty title. For "EDIT" the
        // block is 20 + 8 + 4 = 32 bytes.
        bytes.insert(bytes.end(), { 0, 0, 0, 0 });
        // The template itself is well formed, so the refusals below are due to the class it names.
        ASSERT_TRUE(platform::ReadDialogTemplate(bytes.data(), bytes.size())) << name;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        void* memory = GlobalLock(block);
        std::memcpy(memory, bytes.data(), bytes.size());
        EXPECT_FALSE(CreateDialogIndirectParam(
            nullptr, static_cast<LPCDLGTEMPLATE>(memory), nullptr, TestDialogProc, 0))
            << name;
        EXPECT_EQ(
            DialogBoxIndirectParam(nullptr, static_cast<LPCDLGTEMPLATE>(memory), nullptr, TestDialogProc, 0),
            -1)
            << name;
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

TEST_F(Dialogs, IndirectTemplateFromMemoryRunsModally)
{
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(IDD_PLAIN), RT_DIALOG);
    // Resource memory is not allocated by the caller, so nothing is freed afterwards.
    auto* bytes = static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(nullptr, found)));
    Handler() = [](HWND dialog, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
        // Hands the initialisation parameter straight back as the result, so the 31 proves that it
        // made the whole round trip.
        if (message == WM_INITDIALOG)
            EndDialog(dialog, lParam);
        return FALSE;
    };
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, bytes, nullptr, TestDialogProc, 31), 31);
}

TEST_F(Dialogs, ItemIntegersAndRadioGroups)
{
    Handler() = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; };
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, TestDialogProc, 0);
    // One row: the field's text, whether a sign is allowed, and the expected success flag and
    // value. A refused text gives FALSE and 0.
    struct IntCase {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // The limits are tried from both sides: 4294967295 is the largest UINT and one more is
    // refused, while 2147483648 is one past the largest signed value. Leading blanks are skipped,
    // but trailing letters refuse the whole text.
    const IntCase cases[] = {
        { "42", FALSE, TRUE, 42 },
        { "  17", FALSE, TRUE, 17 },
        { "-5", TRUE, TRUE, UINT(-5) },
        { "-5", FALSE, FALSE, 0 },
        { "4294967295", FALSE, TRUE, 4294967295u },
        { "4294967296", FALSE, FALSE, 0 },
        { "2147483648", TRUE, FALSE, 0 },
        { "12ab", FALSE, FALSE, 0 },
        { "", FALSE, FALSE, 0 },
    };
    for (const IntCase& c : cases) {
        SetDlgItemText(dialog, IDC_NAME, c.text);
        // 2 is neither TRUE nor FALSE, so a call that leaves the flag alone fails the check.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, IDC_NAME, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // The value travels as unsigned. The last argument makes it read as signed, giving "-12" and
    // not a number above four billion.
    SetDlgItemInt(dialog, IDC_NAME, UINT(-12), TRUE);
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_NAME)), "-12");

    CheckRadioButton(dialog, IDC_INCHES, IDC_PICAS, IDC_POINTS);
    EXPECT_EQ(CheckedRadio(dialog), IDC_POINTS);
    // Checking another button of the range has to clear the one set before.
    CheckRadioButton(dialog, IDC_INCHES, IDC_PICAS, IDC_PICAS);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_POINTS), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PICAS), 1u);
    CheckDlgButton(dialog, IDC_LOOP, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LOOP), 1u);
}

// Starts from the path this source was compiled under, so the pictures are found whatever the
// working directory, as long as the source tree is still there.
std::string GoldenPath(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

TEST_F(Dialogs, PaintedDialogMatchesItsPicture)
{
    // Puts the controls into different states before the picture is taken: filled text, a checked
    // box, a chosen radio button and a disabled button. Changing any of them calls for a new
    // picture.
    Handler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG)
            return FALSE;
        SetDlgItemText(dialog, IDC_NAME, "Spring tour");
        CheckDlgButton(dialog, IDC_LOOP, BST_CHECKED);
        CheckRadioButton(dialog, IDC_INCHES, IDC_PICAS, IDC_POINTS);
        EnableWindow(GetDlgItem(dialog, IDC_APPLY), FALSE);
        return TRUE;
    };
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, TestDialogProc, 0);
    ShowWindow(dialog, SW_SHOW);
    Pump(dialog);
    // Lets outstanding work such as painting finish before the window is captured.
    headless::PumpUntilIdle();
    platform::snapshot::Image image = platform::snapshot::CaptureWindowArea(dialog);
    // An empty string means a match. Comparing with it, instead of testing a flag, puts the
    // returned message into the failure output.
    EXPECT_EQ(platform::snapshot::MatchGolden(image, GoldenPath("dialog.png")), "");
}

} // namespace
