/*
 * Tests the modeless find and replace dialogs against a small editor that carries out their
 * requests. The dialog sends the registered FINDMSGSTRING message to the owner window, whose
 * procedure logs the request as text and then searches or edits the edit control. Tests press keys
 * or send button commands, then check the selection, the text and the log. The editor is a static
 * shared by the window procedure and the tests, and SetUp replaces it each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/testing/DialogScript.h"
#include "platform/win32.h"

using platform::testing::PressKey;
using platform::testing::PumpDialog;
using platform::testing::TypeText;

namespace {

// An owner with an edit control that does what the find dialog asks, as an editor does.
struct Editor {
    HWND owner = nullptr;
    HWND edit = nullptr;
    // One line for each message from the dialog: the action, the search text, the direction and
    // "case" when it is to match.
    std::vector<std::string> requests;
};

Editor& TheEditor()
{
    static Editor editor;
    return editor;
}

std::string EditText()
{
    char text[512] = "";
    GetWindowText(TheEditor().edit, text, sizeof text);
    return text;
}

// Selects the next match, looking down from the end of the selection or up from before its start.
// Without a match it returns false and leaves the selection alone.
bool FindNext(const FINDREPLACE& fr)
{
    std::string text = EditText();
    DWORD start = 0, end = 0;
    SendMessage(TheEditor().edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    std::string what = fr.lpstrFindWhat;
    // Both texts are lowered unless case matters. The length does not change, so a position in the
    // folded text is valid in the edit control too. The cast is needed because tolower does not
    // accept negative values.
    auto fold = [&](std::string s) {
        if (!(fr.Flags & FR_MATCHCASE))
            for (char& c : s)
                c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string hay = fold(text), needle = fold(what);
    // At start 0 nothing lies above. Without that test, start - 1 would wrap around and rfind
    // would search the whole text.
    size_t at = (fr.Flags & FR_DOWN) ? hay.find(needle, end)
                                     : (start == 0 ? std::string::npos : hay.rfind(needle, start - 1));
    if (at == std::string::npos)
        return false;
    SendMessage(TheEditor().edit, EM_SETSEL, at, at + what.size());
    return true;
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number is assigned at run time, so it is looked up once and compared, not used
    // as a case label.
    static const UINT findMessage = RegisterWindowMessage(FINDMSGSTRING);
    if (message != findMessage)
        return DefWindowProc(window, message, wParam, lParam);
    auto& fr = *reinterpret_cast<FINDREPLACE*>(lParam);
    Editor& e = TheEditor();
    // The first flag that matches names the request, so closing wins over the others.
    std::string request = fr.Flags & FR_DIALOGTERM ? "term"
        : fr.Flags & FR_FINDNEXT                   ? "find"
        : fr.Flags & FR_REPLACE                    ? "replace"
        : fr.Flags & FR_REPLACEALL                 ? "all"
                                                   : "?";
    request += std::string(" ") + fr.lpstrFindWhat + ((fr.Flags & FR_DOWN) ? " down" : " up")
        + ((fr.Flags & FR_MATCHCASE) ? " case" : "");
    e.requests.push_back(request);
    if (fr.Flags & FR_FINDNEXT) {
        FindNext(fr);
    } else if (fr.Flags & FR_REPLACE) {
        DWORD start = 0, end = 0;
        SendMessage(e.edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        // With nothing selected, the request just finds. Otherwise the selection is replaced and
        // the search goes on from behind the new text.
        if (end > start)
            SendMessage(e.edit, EM_REPLACESEL, 0, LPARAM(fr.lpstrReplaceWith));
        FindNext(fr);
    } else if (fr.Flags & FR_REPLACEALL) {
        // Starts at the top. Searching down, each round continues behind the text just inserted,
        // so a replacement that contains the search text is not found again and the loop ends.
        SendMessage(e.edit, EM_SETSEL, 0, 0);
        while (FindNext(fr))
            SendMessage(e.edit, EM_REPLACESEL, 0, LPARAM(fr.lpstrReplaceWith));
    }
    return 0;
}

class FindReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window class stays registered for the whole process, and a second registration under
        // the same name would fail.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc {};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "FindOwner";
            RegisterClass(&wc);
            registered = true;
        }
        Editor& e = TheEditor();
        e = Editor {};
        e.owner = CreateWindowEx(0, "FindOwner", "Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300,
            nullptr, nullptr, nullptr, nullptr);
        e.edit = CreateWindowEx(0, "Edit", "The cat sat on the Cat mat", WS_CHILD | WS_VISIBLE | WS_BORDER,
            10, 10, 400, 24, e.owner, HMENU(1), nullptr, nullptr);
        m_fr.lStructSize = sizeof m_fr;
        m_fr.hwndOwner = e.owner;
        // The dialog keeps using these buffers after FindText returns, so they are members and not
        // locals of a test.
        m_fr.lpstrFindWhat = m_find;
        m_fr.wFindWhatLen = sizeof m_find;
        m_fr.lpstrReplaceWith = m_replace;
        m_fr.wReplaceWithLen = sizeof m_replace;
    }
    void TearDown() override
    {
        // Destroying the owner takes its child edit control along.
        DestroyWindow(TheEditor().owner);
        platform::headless::PumpUntilIdle();
    }

    FINDREPLACE m_fr {};
    char m_find[64] = "cat";
    char m_replace[64] = "";
};

TEST_F(FindReplace, FindNextSelectsEachMatchAndCloseSaysSo)
{
    m_fr.Flags = FR_DOWN | FR_HIDEWHOLEWORD;
    HWND dialog = FindText(&m_fr);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, rad2), UINT(BST_CHECKED));
    char text[64];
    GetDlgItemText(dialog, edt1, text, sizeof text);
    EXPECT_STREQ(text, "cat");
    PressKey(dialog, VK_RETURN);
    DWORD start = 0, end = 0;
    SendMessage(TheEditor().edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    // In "The cat sat on the Cat mat" the first match starts at 4 and the second, Cat, at 19.
    EXPECT_EQ(start, 4u);
    PressKey(dialog, VK_RETURN);
    SendMessage(TheEditor().edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 19u) << "the search ignores case";
    CheckDlgButton(dialog, chx2, BST_CHECKED);
    // The search starts over from the top, now with case. It selects 4 again, and the next Return
    // finds no other lowercase cat, so the selection stays.
    SendMessage(TheEditor().edit, EM_SETSEL, 0, 0);
    PressKey(dialog, VK_RETURN);
    PressKey(dialog, VK_RETURN);
    SendMessage(TheEditor().edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 4u) << "with match case the second find finds nothing more";
    PressKey(dialog, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(dialog));
    // Closing is reported as well, with the search text and flags as they last stood.
    std::vector<std::string> expected { "find cat down", "find cat down", "find cat down case",
        "find cat down case", "term cat down case" };
    EXPECT_EQ(TheEditor().requests, expected);
}

TEST_F(FindReplace, ReplaceAndReplaceAllChangeTheText)
{
    HWND dialog = ReplaceText(&m_fr);
    ASSERT_TRUE(dialog);
    SetFocus(GetDlgItem(dialog, edt2));
    TypeText(dialog, "dog");
    // The first Replace has no selection to replace, so it selects cat at 4. The second one turns
    // that into dog and moves on to Cat.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(psh1, BN_CLICKED), LPARAM(GetDlgItem(dialog, psh1)));
    PumpDialog(dialog);
    EXPECT_EQ(EditText(), "The cat sat on the Cat mat") << "nothing selected yet: Replace only finds";
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(psh1, BN_CLICKED), LPARAM(GetDlgItem(dialog, psh1)));
    EXPECT_EQ(EditText(), "The dog sat on the Cat mat");
    // Cat is the one match left, and it is replaced because the search ignores case.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED), LPARAM(GetDlgItem(dialog, psh2)));
    EXPECT_EQ(EditText(), "The dog sat on the dog mat");
    EXPECT_STREQ(m_replace, "dog");
    SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
    // The direction is down although the test left the flags at zero: the replace dialog searches
    // downwards.
    EXPECT_EQ(TheEditor().requests.back(), "term cat down");
}

TEST_F(FindReplace, AFindButtonWaitsForText)
{
    // Emptied before the dialog opens, since the edit's initial text comes from this buffer.
    m_find[0] = 0;
    HWND dialog = FindText(&m_fr);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    SetFocus(GetDlgItem(dialog, edt1));
    TypeText(dialog, "mat");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    DestroyWindow(dialog);

    FINDREPLACE bad = m_fr;
    // A search buffer of no length is refused up front: no window, and an error code that says
    // why.
    bad.wFindWhatLen = 0;
    EXPECT_EQ(FindText(&bad), nullptr);
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FRERR_BUFFERLENGTHZERO));
}

} // namespace
