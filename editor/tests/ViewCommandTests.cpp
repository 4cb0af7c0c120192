// The script view's commands that reach outside it: the clipboard's bytes, cut and paste, find next
// and replace all as tables (case, direction, no wrap-around, a replacement holding the search text,
// undo), the find dialog's proposal and notifications, and the dialog editor's command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ViewTestSupport.h"

#include "editor/EditorIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;

class ViewCommandTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the clipboard path is built from m_root.
        ViewTest::SetUp();
        // A clipboard of this test alone.
        setenv("PLATFORM_CLIPBOARD", (m_root / "clipboard").c_str(), 1);
    }
    void TearDown() override
    {
        // The view is closed while the variable still names this test's clipboard.
        ViewTest::TearDown();
        unsetenv("PLATFORM_CLIPBOARD");
    }
    // The clipboard's CF_TEXT block as bytes, zero byte included; "none" without one.
    std::string ClipboardBytes() const
    {
        // The word stays when the clipboard cannot be opened or holds no text. The block belongs
        // to the clipboard, so it is locked and copied but not freed.
        std::string bytes = "none";
        if (::OpenClipboard(nullptr)) {
            if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
                const char* p = static_cast<const char*>(::GlobalLock(block));
                // The length comes from the block's size rather than from the first zero, so a
                // missing or doubled terminator shows in the comparison.
                bytes.assign(p, ::GlobalSize(block));
                ::GlobalUnlock(block);
            }
            ::CloseClipboard();
        }
        return bytes;
    }
    // A null text leaves the clipboard emptied. A failed assertion returns from this helper only,
    // and the calling test goes on.
    void PutOnClipboard(const char* text) const
    {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        if (text) {
            // One byte more than the text for its zero. Once SetClipboardData has taken the block
            // the system owns it, so it is not freed here.
            HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
            std::strcpy(static_cast<char*>(::GlobalLock(block)), text);
            ::GlobalUnlock(block);
            ::SetClipboardData(CF_TEXT, block);
        }
        ::CloseClipboard();
    }
    // Reading also empties the log, so a call reports just the boxes raised since the one before.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> prompts;
        for (auto& box : App().m_boxes)
            prompts.push_back(box.prompt);
        App().m_boxes.clear();
        return prompts;
    }
    // Pumping afterwards lets messages posted by the command arrive before the test looks at the
    // result.
    void Command(UINT nID)
    {
        m_pView->SendMessage(WM_COMMAND, nID);
        Pump();
    }
    std::string Selection() const
    {
        if (!m_pView->IsSelectionActive())
            return "none";
        CRect s = m_pView->GetSelection();
        return std::to_string(s.left) + "," + std::to_string(s.top) + "-" + std::to_string(s.right) + ","
            + std::to_string(s.bottom);
    }
};

TEST_F(ViewCommandTest, CopyPutsTheLinesJoinedByCrLfWithOneZeroByte)
{
    Open({ "first", "second", "third line" });
    m_pView->SetSelection(2, 0, 5, 2, FALSE);
    Command(ID_SCRIPT_COPY);
    // Three characters, a line break of two, six, two again, five and the zero make 19. The
    // explicit length is needed because a std::string built from the literal alone would stop at
    // the first zero.
    EXPECT_EQ(ClipboardBytes(), std::string("rst\r\nsecond\r\nthird\0", 19));
    EXPECT_EQ(Text(), "first|second|third line");
    // Cut takes the text out too and leaves the caret at the selection's start.
    m_pView->SetSelection(0, 1, 3, 1, FALSE);
    Command(ID_SCRIPT_CUT);
    EXPECT_EQ(ClipboardBytes(), std::string("sec\0", 4));
    EXPECT_EQ(Text(), "first|ond|third line");
    EXPECT_EQ(m_pView->GetCaret(), CPoint(0, 1));
    EXPECT_EQ(Selection(), "none");
}

TEST_F(ViewCommandTest, F1GivesHelpOnTheWordAtTheCaret)
{
    Open({ "Sub Main", "    MsgBox \"hi\"" });
    // Column 6 lies inside MsgBox, which covers columns 4 to 9, so the whole word is expected
    // though nothing is selected.
    m_pView->SetSelection(6, 1, 6, 1, FALSE);
    // Keys go to the window with the focus, so the view must have it before F1 is sent.
    m_pView->SetFocus();
    platform::ClearWinHelpRequests();
    platform::headless::SendKey(VK_F1, true);
    platform::headless::SendKey(VK_F1, false);
    Pump();
    auto requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, UINT(HELP_PARTIALKEY));
    EXPECT_EQ(requests[0].key, "MsgBox");
}

TEST_F(ViewCommandTest, PasteReplacesTheSelectionAndAnEmptyClipboardChangesNothing)
{
    Open({ "one two", "three" });
    PutOnClipboard("A\r\nB");
    m_pView->SetSelection(4, 0, 7, 0, FALSE);
    Command(ID_SCRIPT_PASTE);
    EXPECT_EQ(Text(), "one A|B|three");
    EXPECT_EQ(m_pView->GetCaret(), CPoint(1, 1));
    EXPECT_EQ(Boxes(), std::vector<std::string>());
    PutOnClipboard(nullptr);
    // With no text to paste the selection must survive, so the command may not delete it before it
    // knows that there is something to insert.
    m_pView->SetSelection(0, 0, 3, 0, FALSE);
    Command(ID_SCRIPT_PASTE);
    EXPECT_EQ(Text(), "one A|B|three");
    EXPECT_EQ(Selection(), "0,0-3,0");
    EXPECT_EQ(Boxes(), std::vector<std::string>({ "The clipboard cannot be used." }));
}

TEST_F(ViewCommandTest, FindNextSearchesFromTheCaretOrTheSelectionWithoutWrapping)
{
    const std::vector<std::string> lines = { "Dim total", "total = Total + 1", "Print TOTAL" };
    struct Case {
        CPoint caret;
        const char* selection; // "" for none, else start column, line, end column, line
        const char* text;
        BOOL down, matchCase;
        const char* found; // the new selection, or "none"
        CPoint caretAfter;
    };
    const Case cases[] = {
        { { 0, 0 }, "", "total", TRUE, FALSE, "4,0-9,0", { 4, 0 } },
        { { 5, 0 }, "", "total", TRUE, FALSE, "0,1-5,1", { 0, 1 } },
        { { 5, 0 }, "", "Total", TRUE, TRUE, "8,1-13,1", { 8, 1 } },
        { { 0, 1 }, "0,1,5,1", "total", TRUE, FALSE, "8,1-13,1", { 8, 1 } },
        { { 0, 1 }, "8,1,13,1", "total", FALSE, FALSE, "0,1-5,1", { 0, 1 } },
        // Nothing further down: no wrap-around; the caret goes to the selection's far side.
        { { 0, 2 }, "6,2,11,2", "total", TRUE, FALSE, "none", { 11, 2 } },
        { { 0, 0 }, "4,0,9,0", "total", FALSE, FALSE, "none", { 4, 0 } },
        { { 8, 2 }, "", "TOTAL", TRUE, TRUE, "none", { 8, 2 } },
        { { 0, 0 }, "", "Dim", FALSE, FALSE, "none", { 0, 0 } },
    };
    Open(lines);
    for (const Case& c : cases) {
        // The cases share one view, so the match selected by the previous case has to go or the
        // next search would start from it.
        m_pView->ClearSelection();
        m_pView->SetCaret(c.caret.x, c.caret.y);
        int a, b, d, e;
        // An empty string makes sscanf return EOF rather than 4, so the four numbers are not read
        // and no selection is set.
        if (std::sscanf(c.selection, "%d,%d,%d,%d", &a, &b, &d, &e) == 4)
            m_pView->SetSelection(a, b, d, e, FALSE);
        BOOL found = m_pView->FindNext(c.text, c.down, c.matchCase);
        EXPECT_EQ(found, std::string(c.found) != "none")
            << c.text << " from " << c.caret.x << "," << c.caret.y;
        EXPECT_EQ(Selection(), c.found) << c.text << " from " << c.caret.x << "," << c.caret.y;
        EXPECT_EQ(m_pView->GetCaret(), c.caretAfter) << c.text << " from " << c.caret.x << "," << c.caret.y;
    }
}

TEST_F(ViewCommandTest, ReplaceAllReplacesOnceEachAndUndoBringsTheTextBack)
{
    struct Case {
        std::vector<std::string> lines;
        const char* search;
        const char* replacement;
        BOOL matchCase;
        const char* text;
    };
    // Scanning resumes behind the inserted text: aaa with a replaced by aa gives six letters,
    // while searching the replacement again would never end. With case matched the capital X
    // stays.
    const Case cases[] = {
        // The text put in is not searched again.
        { { "aaa" }, "a", "aa", FALSE, "aaaaaa" },
        { { "x = X + x", "xx" }, "x", "y", TRUE, "y = X + y|yy" },
        { { "x = X + x", "xx" }, "x", "", FALSE, " =  + |" },
        { { "no match" }, "zz", "y", FALSE, "no match" },
    };
    for (const Case& c : cases) {
        Open(c.lines);
        std::string original = Text();
        m_pView->SetCaret(0, 0);
        m_pView->ReplaceAll(c.search, c.replacement, TRUE, c.matchCase);
        EXPECT_EQ(Text(), c.text) << c.search;
        EXPECT_EQ(m_pView->GetCaret(), CPoint(0, 0)) << c.search;
        EXPECT_EQ(
            Boxes(), std::vector<std::string>({ "Every \"" + std::string(c.search) + "\" was replaced." }));
        // One replace all may leave several records, so undo repeats until the list is empty.
        while (m_pDoc->CanUndo())
            m_pDoc->Undo();
        EXPECT_EQ(Text(), original) << c.search;
        CloseViews();
    }
}

TEST_F(ViewCommandTest, TheReplaceDialogProposesTheWordAtTheCaretAndReportsToTheView)
{
    Open({ "Dim a", "a = 1", "Dim b" });
    // The main window is set for the life of the dialog and cleared again at the end, before the
    // fixture is torn down.
    App().m_pMainWnd = m_pFrame;
    m_pView->SetCaret(1, 0);
    Command(ID_SCRIPT_REPLACE);
    CFindReplaceDialog* pDialog = m_pView->GetFindDialog();
    ASSERT_NE(pDialog, nullptr);
    HWND dialog = pDialog->m_hWnd;
    char text[128] = "";
    ::GetDlgItemText(dialog, edt1, text, sizeof text);
    EXPECT_STREQ(text, "Dim");
    EXPECT_FALSE(m_pFrame->IsWindowEnabled());
    // In the standard find dialogs chx1 is the box for whole words; here it must be hidden.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, chx1)));
    // Find next selects the first match after the caret; replace puts the replacement there and
    // finds the next one.
    ::SetDlgItemText(dialog, edt2, "Const");
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_EQ(Selection(), "0,2-3,2");
    ::SendMessage(dialog, WM_COMMAND, psh1, 0);
    Pump();
    EXPECT_EQ(Text(), "Dim a|a = 1|Const b");
    EXPECT_EQ(Boxes(), std::vector<std::string>({ "Cannot find \"Dim\"." }));
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    Pump();
    // Closing the dialog must clear the view's pointer to it as well as enable the frame again.
    EXPECT_EQ(m_pView->GetFindDialog(), nullptr);
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    App().m_pMainWnd = nullptr;
}

TEST_F(ViewCommandTest, TheDialogEditorsPathIsQuotedAndMustFitTheCommandLine)
{
    EXPECT_EQ(WMacEdView::DialogEditorCommandLine("C:\\MY PROGRAMS\\"),
        CString("\"C:\\MY PROGRAMS\\brenna.exe\" #"));
    EXPECT_EQ(WMacEdView::DialogEditorCommandLine(""), CString("\"brenna.exe\" #"));
    // Two quotes, the ten characters of brenna.exe, a space and # make 14. A path of 245 therefore
    // gives 259 characters, or 260 with the zero; one more yields an empty string instead of a
    // cut-off command.
    std::string longest(260 - 15, 'D');
    EXPECT_EQ(WMacEdView::DialogEditorCommandLine(longest.c_str()).GetLength(), 259);
    longest += "D";
    EXPECT_EQ(WMacEdView::DialogEditorCommandLine(longest.c_str()), CString());
}

TEST_F(ViewCommandTest, PagesHoldTheLinesTheirDrawingRectangleHasRoomForBelowTheMargins)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 130; ++i)
        lines.push_back("line " + std::to_string(i));
    Open(lines);
    struct Case {
        int cellWidth, cellHeight, drawHeight;
        int linesPerPage, pages;
    };
    // Five cell heights are set aside, and the rest is divided by the cell height, rounding down:
    // 19 spare pixels add no line. Pages round up, so 130 lines at 60 a page need 3. A height of
    // 40 leaves -60, counted as 3 lines and so 44 pages.
    const Case cases[] = {
        { 10, 20, 5 * 20 + 60 * 20, 60, 3 },
        { 10, 20, 5 * 20 + 60 * 20 + 19, 60, 3 },
        { 10, 20, 5 * 20 + 130 * 20, 130, 1 },
        { 10, 20, 5 * 20 + 129 * 20, 129, 2 },
        // No room for a line: each page still takes one; a negative room counts as positive.
        { 10, 20, 100, 1, 130 },
        { 10, 20, 40, 3, 44 },
    };
    for (const Case& c : cases) {
        WMacEdView::PrintLayout layout
            = m_pView->LayOutPage(c.cellWidth, c.cellHeight, CRect(0, 0, 800, c.drawHeight));
        EXPECT_EQ(layout.left, 40);
        EXPECT_EQ(layout.top, 40);
        EXPECT_EQ(layout.linesPerPage, c.linesPerPage) << c.drawHeight;
        EXPECT_EQ(layout.pages, c.pages) << c.drawHeight;
    }
    // The print loop goes on until the page holding the last line; a preview always may.
    HDC screen = ::GetDC(nullptr);
    // A memory device context with a bitmap takes the printer's place, so the pages are really
    // drawn without a device.
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP page = ::CreateCompatibleBitmap(screen, 800, 1000);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, page);
    CDC printer;
    printer.Attach(dc);
    for (BOOL preview : { FALSE, TRUE }) {
        CPrintInfo info;
        info.m_bPreview = preview;
        info.m_rectDraw = CRect(0, 0, 800, 1000);
        m_pView->OnBeginPrinting(&printer, &info);
        std::vector<BOOL> more;
        // The calls follow the order of the MFC print loop: begin once, then prepare and print for
        // each page. The text must fit in three pages, or the run without preview would stop
        // before its last page.
        for (info.m_nCurPage = 1; info.m_nCurPage <= 3; ++info.m_nCurPage) {
            m_pView->OnPrepareDC(&printer, &info);
            EXPECT_TRUE(info.m_bContinuePrinting);
            m_pView->OnPrint(&printer, &info);
            more.push_back(m_pView->HasMorePages());
            if (info.m_nCurPage == info.GetMaxPage())
                break;
        }
        // With a single page the check on the last page would not show that printing carries on in
        // between.
        EXPECT_GT(info.GetMaxPage(), 1u);
        EXPECT_EQ(more.back(), preview);
        EXPECT_EQ(printer.GetMapMode(), MM_TEXT);
    }
    // Detached because the CDC destructor would otherwise delete the context, which is deleted by
    // hand below. The bitmap must be selected out before it can be deleted.
    printer.Detach();
    ::SelectObject(dc, old);
    ::DeleteObject(page);
    ::DeleteDC(dc);
}

} // namespace
