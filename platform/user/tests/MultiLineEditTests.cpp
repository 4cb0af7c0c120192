/*
 * Tests multi-line edit controls from the text model up to the painted picture. The model comes
 * first, on its own: it turns every kind of line break into CR LF and treats that pair as one
 * step. The fixture then creates real EDIT controls under a parent window, and Play turns short
 * scripts into keys, characters and selections. Offsets count CR and LF as two characters
 * throughout, so expected positions are two higher per line break than the visible text suggests.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include <unistd.h>

#include "ControlFixture.h"
#include "RecordingWindow.h"

#include "platform/backend/headless.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/user/EditText.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

constexpr int EditId = 401;
// With ES_AUTOHSCROLL long lines scroll sideways and do not wrap, so line counts depend only on
// the breaks in the text. ES_WANTRETURN is left out for the dialog test, which adds it where
// needed.
constexpr DWORD Multi = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER;

TEST(EditText, KeepsLinesEndingInCrLf)
{
    // The starts are offsets into the converted text: "a\r\rb" becomes a, CR LF, CR LF, b, so its
    // lines start at 0, 3 and 5. Empty text still has one line, and a final break opens an empty
    // last line.
    struct Case {
        const char* in;
        const char* out;
        std::vector<size_t> starts;
    };
    const Case cases[] = {
        { "", "", { 0 } },
        { "one", "one", { 0 } },
        { "one\r\ntwo", "one\r\ntwo", { 0, 5 } },
        { "one\ntwo\r", "one\r\ntwo\r\n", { 0, 5, 10 } },
        { "a\r\rb", "a\r\n\r\nb", { 0, 3, 5 } },
        { "\r\n\r\n", "\r\n\r\n", { 0, 2, 4 } },
    };
    for (const Case& c : cases) {
        platform::EditText text;
        text.Set(c.in);
        EXPECT_EQ(text.Text(), c.out) << c.in;
        // Has to stop the test on a mismatch, because the loop below indexes the expected starts
        // by line.
        ASSERT_EQ(size_t(text.LineCount()), c.starts.size()) << c.in;
        for (int line = 0; line < text.LineCount(); ++line)
            EXPECT_EQ(text.LineStart(line), c.starts[size_t(line)]) << c.in << " line " << line;
    }

    // Edits never split a CR LF, and the steps over one are one step.
    platform::EditText text;
    text.Set("ab\r\ncd");
    // The text is a at 0, b at 1, CR at 2, LF at 3 and c at 4. Steps go from 2 straight to 4 and
    // back, and 3, inside the pair, is moved to 2.
    EXPECT_EQ(text.After(2), 4u);
    EXPECT_EQ(text.Before(4), 2u);
    EXPECT_EQ(text.Snapped(3), 2u);
    // The start 3 is moved back to 2, so the whole pair goes and not just its LF.
    text.Replace(3, 4, "");
    EXPECT_EQ(text.Text(), "abcd");
    text.Replace(2, 2, "x\ny");
    EXPECT_EQ(text.Text(), "abx\r\nycd");
    EXPECT_EQ(text.LineOf(5), 1);
    EXPECT_EQ(text.LineOf(99), 1);
}

class MultiLineEdit : public ControlFixture {
protected:
    // The parent must exist before a test calls Edit, which creates its control inside it. The row
    // height is measured here because the scroll and mouse tests compute sizes and points from it.
    void SetUp() override
    {
        UserTest::SetUp();
        SetUpParent();
        UsePrivateClipboard("multiedit-clipboard-");
        m_row = SystemFontRowHeight();
    }

    HWND Edit(DWORD style, RECT r, const char* text = "")
    {
        // For a child window the menu argument is the control's identifier. It must be EditId,
        // since Notifications asks for the messages of that one.
        return CreateWindowEx(0, "EDIT", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
            r.bottom - r.top, m_parent, HMENU(UINT_PTR(EditId)), nullptr, nullptr);
    }

    std::vector<int> Notifications() { return NotificationsOf(EditId); }

    // Steps: text:xyz (typed; _ a space, | Enter, ~ Tab), a key name, S-<key>, C-<key>, Back, C-x/C-c/C-v,
    // sel:a,b.
    static void Play(HWND edit, const std::string& steps)
    {
        // Only these names work as plain, S- or C- keys; any other makes at() throw, so a
        // misspelled step cannot pass unnoticed.
        static const std::map<std::string, UINT> keys { { "Left", VK_LEFT }, { "Right", VK_RIGHT },
            { "Up", VK_UP }, { "Down", VK_DOWN }, { "Home", VK_HOME }, { "End", VK_END },
            { "Del", VK_DELETE }, { "PgDn", VK_NEXT }, { "PgUp", VK_PRIOR }, { "Ins", VK_INSERT } };
        std::istringstream in(steps);
        std::string step;
        while (in >> step) {
            if (step.rfind("text:", 0) == 0) {
                for (char c : step.substr(5))
                    headless::SendChar(c == '_' ? ' ' : c == '|' ? '\r' : c == '~' ? '\t' : c);
                // Input is only queued, while sel: acts at once through SendMessage. Each typed
                // step is therefore pumped before the next, or a selection could overtake the text
                // it applies to.
                headless::PumpUntilIdle();
            } else if (step == "Back") {
                headless::SendChar('\b');
                headless::PumpUntilIdle();
            } else if (step == "C-x" || step == "C-c" || step == "C-v") {
                // Control with a letter arrives as the character 1 to 26: c gives 3, v gives 22
                // and x gives 24. These steps must be matched before the general C- branch, whose
                // key table has no letters.
                headless::SendChar(char(step[2] - 'a' + 1));
                headless::PumpUntilIdle();
            } else if (step.rfind("sel:", 0) == 0) {
                int a = 0, b = 0;
                std::sscanf(step.c_str() + 4, "%d,%d", &a, &b);
                // An end of -1 means the end of the text.
                SendMessage(edit, EM_SETSEL, WPARAM(a), LPARAM(b));
            } else if (step.rfind("S-", 0) == 0) {
                Held(VK_SHIFT, keys.at(step.substr(2)));
            } else if (step.rfind("C-", 0) == 0) {
                Held(VK_CONTROL, keys.at(step.substr(2)));
            } else {
                Key(keys.at(step));
            }
        }
    }

    static std::string Text(HWND window)
    {
        // GetWindowText writes a terminator, so the buffer has one character more than the text
        // and is cut to the copied length afterwards.
        std::string text(size_t(GetWindowTextLength(window)) + 1, '\0');
        text.resize(size_t(GetWindowText(window, text.data(), int(text.size()))));
        return text;
    }

    static std::pair<DWORD, DWORD> Selection(HWND edit)
    {
        DWORD start = 0, end = 0;
        // The full values come through the pointers. They are ordered, so they do not tell at
        // which end the caret is.
        SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        return { start, end };
    }

    // No break follows the last line, so the control counts exactly as many lines as were asked
    // for.
    static std::string Lines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? "\r\nline " : "line ") + std::to_string(i);
        return text;
    }

    // Holds the measured height once SetUp has run.
    int m_row = 16;
};

TEST_F(MultiLineEdit, LineMessagesCountCrLfAsTwoCharacters)
{
    HWND edit = Edit(Multi, RECT { 10, 10, 300, 200 }, "one\r\ntwo\r\n\r\nfour");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
    struct Case {
        UINT message;
        int argument;
        LRESULT expected;
    };
    // EM_LINEINDEX takes a line, the other two take a character offset. The lines start at 0, 5,
    // 10 and 12 and the text ends at 16. A line that does not exist gives -1, but an offset past
    // the end counts as being on the last line.
    const Case cases[] = {
        { EM_LINEINDEX, 0, 0 },
        { EM_LINEINDEX, 1, 5 },
        { EM_LINEINDEX, 2, 10 },
        { EM_LINEINDEX, 3, 12 },
        { EM_LINEINDEX, 4, -1 },
        { EM_LINELENGTH, 0, 3 },
        { EM_LINELENGTH, 3, 3 }, // the CR ends line 0
        { EM_LINELENGTH, 6, 3 },
        { EM_LINELENGTH, 10, 0 },
        { EM_LINELENGTH, 99, 4 },
        { EM_LINEFROMCHAR, 0, 0 },
        { EM_LINEFROMCHAR, 4, 0 },
        { EM_LINEFROMCHAR, 5, 1 },
        { EM_LINEFROMCHAR, 11, 2 },
        { EM_LINEFROMCHAR, 16, 3 },
        { EM_LINEFROMCHAR, 99, 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(edit, c.message, WPARAM(c.argument), 0), c.expected)
            << std::hex << c.message << " " << std::dec << c.argument;

    // Line -1 is the caret's, or the selection start's; the length of -1 counts what the
    // selection leaves of its lines.
    SendMessage(edit, EM_SETSEL, 6, 14);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, WPARAM(-1), 0), 1);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, WPARAM(-1), 0), 5);
    // One character, the t at 5, lies before the selection on its first line, and two, at 14 and
    // 15, follow it on its last line.
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, WPARAM(-1), 0), 1 + 2);

    // EM_GETLINE: the size in the buffer's first word, no terminator, cut to the size.
    char buffer[16];
    // The filling shows what the call leaves alone: after the four letters the next byte is still
    // an x and no terminator.
    std::memset(buffer, 'x', sizeof buffer);
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 3, LPARAM(buffer)), 4);
    EXPECT_EQ(std::string(buffer, 5), "fourx");
    *reinterpret_cast<WORD*>(buffer) = 2;
    // The copied text overwrites the size in the first word, so it is set anew after a call that
    // copied something.
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, LPARAM(buffer)), 2);
    EXPECT_EQ(std::string(buffer, 2), "tw");
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
    // An empty line and a line that does not exist both give 0, so the result alone cannot tell
    // them apart.
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 2, LPARAM(buffer)), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 4, LPARAM(buffer)), 0);
}

TEST_F(MultiLineEdit, SetTextMakesCrLfLinesAndTellsTheParent)
{
    HWND edit = Edit(Multi, RECT { 10, 10, 300, 200 });
    Log().clear();
    SetWindowText(edit, "a\nb\rc");
    // Both a lone LF and a lone CR become CR LF, so five characters turn into seven.
    EXPECT_EQ(Text(edit), "a\r\nb\r\nc");
    EXPECT_EQ(GetWindowTextLength(edit), 7);
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    // The update notice comes before the change notice. Setting the text by program does not mark
    // the control as modified.
    EXPECT_EQ(Notifications(), (std::vector<int> { EN_UPDATE, EN_CHANGE }));
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    SetWindowText(edit, "");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 1);

    // A program's replacement works on a read-only control too.
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLong(edit, GWL_STYLE) & ES_READONLY);
    SendMessage(edit, EM_REPLACESEL, 0, LPARAM("first\nsecond\n"));
    EXPECT_EQ(Text(edit), "first\r\nsecond\r\n");
    // The converted text has 5 + 2 + 6 + 2 = 15 characters, and the caret stands behind all of it.
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(15), DWORD(15)));
    SetFocus(edit);
    // Neither the typed letter nor the Backspace may reach the text of a read-only control.
    Play(edit, "text:x Back");
    EXPECT_EQ(Text(edit), "first\r\nsecond\r\n");
}

TEST_F(MultiLineEdit, KeysMoveAndEditAcrossLines)
{
    struct Case {
        const char* steps;
        const char* text;
        DWORD start;
        DWORD end;
    };
    // The steps over a break are single ones: in "ab|cd" three times Left goes 6, 5, 4, 2. Up and
    // Down remember the column: from 12 in the abcd, x, abc text, Up stops at 7 on the short line
    // and then returns to column 3. A selection set inside a pair, as with sel:3,3, moves back to
    // 2.
    const Case cases[] = {
        { "text:ab|cd", "ab\r\ncd", 6, 6 },
        { "text:ab|cd Home Back", "abcd", 2, 2 },
        { "text:ab|cd Up End Del", "abcd", 2, 2 },
        { "text:ab|cd Left Left Left", "ab\r\ncd", 2, 2 },
        { "text:ab|cd Home Left Right", "ab\r\ncd", 4, 4 },
        { "text:abcd|x|abc Up Up", "abcd\r\nx\r\nabc", 3, 3 },
        { "text:abcd|x|abc Up Up Down", "abcd\r\nx\r\nabc", 7, 7 },
        { "text:abcd|x|abc Up Up Down Down", "abcd\r\nx\r\nabc", 12, 12 },
        { "text:ab|cd|ef C-Home S-Down S-Right", "ab\r\ncd\r\nef", 0, 5 },
        { "text:ab|cd|ef C-Home S-Down S-Right text:X", "Xd\r\nef", 1, 1 },
        { "text:ab|cd|ef S-Up S-Up", "ab\r\ncd\r\nef", 2, 10 },
        { "text:ab|cd sel:1,5 Back", "ad", 1, 1 },
        { "text:ab|cd sel:3,3", "ab\r\ncd", 2, 2 },
        { "text:ab|cd sel:0,-1 C-c C-End C-v", "ab\r\ncdab\r\ncd", 12, 12 },
        { "text:ab|cd sel:0,4 C-x C-End C-v", "cdab\r\n", 6, 6 },
        { "text:ab|cd sel:0,4 S-Del", "cd", 0, 0 },
        { "text:ab|cd sel:0,4 C-Ins C-End S-Ins", "ab\r\ncdab\r\n", 10, 10 },
        { "text:a~b", "a\tb", 3, 3 },
    };
    for (const Case& c : cases) {
        // Each case gets a new control, so no text, selection or remembered column carries over
        // from the last one.
        HWND edit = Edit(Multi, RECT { 10, 10, 300, 200 });
        SetFocus(edit);
        Play(edit, c.steps);
        EXPECT_EQ(Text(edit), c.text) << c.steps;
        EXPECT_EQ(Selection(edit), std::make_pair(c.start, c.end)) << c.steps;
        DestroyWindow(edit);
    }
}

TEST_F(MultiLineEdit, ScrollsByMessagesBarsAndTheCaret)
{
    // Four lines show at a time.
    HWND edit = Edit(Multi | WS_VSCROLL, RECT { 10, 10, 200, 10 + 4 * m_row + 6 }, Lines(30).c_str());
    // The 6 pixels added to the four rows leave room for the border and do not make a fifth row.
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SCROLLINFO info { sizeof info, SIF_ALL, 0, 0, 0, 0, 0 };
    GetScrollInfo(edit, SB_VERT, &info);
    EXPECT_EQ(info.nMax, 29);
    EXPECT_EQ(info.nPage, 4u);

    SendMessage(edit, EM_LINESCROLL, 0, 5);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), 5);
    SendMessage(edit, EM_LINESCROLL, 0, 100);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 26);
    SendMessage(edit, EM_LINESCROLL, 0, -100);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    // A selection moves no view until the caret is scrolled to.
    LRESULT line12 = SendMessage(edit, EM_LINEINDEX, 12, 0);
    SendMessage(edit, EM_SETSEL, WPARAM(line12), LPARAM(line12));
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessage(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 9);

    // The user's scrolling tells the parent; the program's does not.
    Log().clear();
    SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    // A page is one line less than what is visible, so one old line stays in view: 9 + 3 = 12.
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 12);
    SendMessage(edit, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 20);
    SendMessage(edit, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 26);
    // The view is already at the bottom, so this step moves nothing and sends no notice. The three
    // notices expected below come from the page, the thumb and the jump to the bottom.
    SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessage(edit, EM_LINESCROLL, 0, -3);
    EXPECT_EQ(Notifications(), (std::vector<int> { EN_VSCROLL, EN_VSCROLL, EN_VSCROLL }));

    // Typing at the caret shows it, and so does moving it.
    SetFocus(edit);
    Play(edit, "C-End");
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 26);
    Log().clear();
    Play(edit, "text:|more|lines");
    // The two Enters add two lines below the bottom, and each moves the view by one, from 26 to
    // 28.
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 28);
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 32);
    std::vector<int> codes = Notifications();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_VSCROLL), 2);
    // One notice for each character typed: two Enters, four letters and five letters make 11.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 11);
    Play(edit, "C-Home PgDn");
    // PgDn moves the caret and the view together by the same three lines as the scroll bar's page.
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, WPARAM(-1), 0), 3);
}

TEST_F(MultiLineEdit, MouseSelectsAcrossLines)
{
    HWND edit = Edit(Multi, RECT { 10, 10, 300, 200 }, "alpha beta\r\ngamma delta\r\nepsilon");
    POINT origin { 0, 0 };
    ClientToScreen(edit, &origin);
    // Gives the middle of a row on the screen, so that small differences in the border do not hit
    // the neighbouring row.
    auto at = [&](int line) { return origin.y + 1 + line * m_row + m_row / 2; };
    headless::SendMouse(WM_LBUTTONDOWN, origin.x + 1, at(1), MK_LBUTTON);
    headless::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(12), DWORD(12)));
    headless::SendMouse(WM_MOUSEMOVE, origin.x + 290, at(2), MK_LBUTTON);
    headless::SendMouse(WM_LBUTTONUP, origin.x + 290, at(2), 0);
    headless::PumpUntilIdle();
    // The point lies right of the text, which means the end of that line, 25 + 7 = 32. The release
    // must also give the capture back, as checked next.
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(12), DWORD(32)));
    EXPECT_EQ(GetCapture(), nullptr);
    // Below the last line is the end of the text; shift extends.
    headless::SendMouse(WM_LBUTTONDOWN, origin.x + 1, at(0), MK_LBUTTON);
    headless::SendMouse(WM_LBUTTONUP, origin.x + 1, at(0), 0);
    headless::SendMouse(WM_LBUTTONDOWN, origin.x + 5, at(6), MK_LBUTTON | MK_SHIFT);
    headless::SendMouse(WM_LBUTTONUP, origin.x + 5, at(6), 0);
    headless::PumpUntilIdle();
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(0), DWORD(32)));
    // A double click takes the word.
    SendMessage(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 1 + m_row + m_row / 2));
    // The word is gamma, 12 to 17, without the space behind it. This message was sent directly, so
    // its point is in client coordinates.
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(12), DWORD(17)));
}

// A dialog asks the control about a key by passing its message in lParam. Claiming Enter only with
// ES_WANTRETURN leaves the default button working, and not claiming Tab lets the user leave the
// control. Arrow keys are claimed, since the caret needs them.
TEST_F(MultiLineEdit, InADialogEnterIsTheDialogsUnlessWanted)
{
    HWND edit = Edit(Multi, RECT { 10, 10, 300, 200 });
    MSG enter { edit, WM_KEYDOWN, VK_RETURN, 0, 0, {} };
    MSG tab { edit, WM_KEYDOWN, VK_TAB, 0, 0, {} };
    MSG down { edit, WM_KEYDOWN, VK_DOWN, 0, 0, {} };
    EXPECT_FALSE(SendMessage(edit, WM_GETDLGCODE, 0, LPARAM(&enter)) & DLGC_WANTALLKEYS);
    EXPECT_FALSE(SendMessage(edit, WM_GETDLGCODE, 0, LPARAM(&tab)) & DLGC_WANTALLKEYS);
    EXPECT_TRUE(SendMessage(edit, WM_GETDLGCODE, 0, LPARAM(&down)) & DLGC_WANTALLKEYS);
    HWND wants = Edit(Multi | ES_WANTRETURN, RECT { 10, 10, 300, 200 });
    EXPECT_TRUE(SendMessage(wants, WM_GETDLGCODE, 0, LPARAM(&enter)) & DLGC_WANTALLKEYS);
}

TEST_F(MultiLineEdit, CopyGivesCrLfText)
{
    HWND edit = Edit(Multi, RECT { 10, 10, 300, 200 }, "one\ntwo\nthree");
    // The end 8 counts in the converted text: 3 letters, CR LF and 3 letters.
    SendMessage(edit, EM_SETSEL, 0, 8);
    SendMessage(edit, WM_COPY, 0, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    // The memory stays the clipboard's, so the text is copied out before it is unlocked and
    // closed, and it is not freed here.
    std::string copied(static_cast<const char*>(GlobalLock(HGLOBAL(data))));
    GlobalUnlock(HGLOBAL(data));
    CloseClipboard();
    EXPECT_EQ(copied, "one\r\ntwo");
}

TEST_F(MultiLineEdit, PaintedLinesSelectionAndScrollBarMatchThePicture)
{
    HWND edit = Edit(Multi | WS_VSCROLL | WS_HSCROLL, RECT { 10, 10, 190, 10 + 5 * m_row },
        "First line\r\n\tTabbed\r\nA long line that runs past the right "
        "edge\r\n\r\nFifth\r\nSixth\r\nSeventh");
    SetFocus(edit);
    // The end 20 falls between the CR at 19 and the LF of the second line, so the picture also
    // covers a selection across a break, a tab and a snapped end.
    SendMessage(edit, EM_SETSEL, 3, 20);
    headless::PumpUntilIdle();
    // The height follows the font's row height, so another system font changes the size of the
    // picture as well as its text.
    platform::snapshot::Image crop
        = platform::snapshot::CaptureScreen(RECT { 0, 0, 200, 10 + 5 * m_row + 10 });
    std::string golden
        = (std::filesystem::path(__FILE__).parent_path() / "golden" / "multiline-edit.png").string();
    // An empty string means that the picture matches; otherwise the returned text is shown in the
    // failure.
    EXPECT_EQ(platform::snapshot::MatchGolden(crop, golden), "");
}

} // namespace
