// The script view's Print and Print Preview commands through the framework's print loop and
// preview, on the built-in PDF printer: every line once, in order, and each page's footer.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "ViewTestSupport.h"

#include "editor/EditorIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;
using platform::testing::PdfPageCount;
using platform::testing::PdfPageText;
using platform::testing::PressKey;
using platform::testing::WhenDialogOpens;

// Fixture that prints scripts into a folder under the test's root. Script() makes numbered lines
// and LinesOn() reads the numbers back from a page's text, so lost, repeated or swapped lines show
// up as a wrong sequence.
class ScriptPrinting : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        m_folder = std::make_unique<platform::testing::PrintFolder>(m_root / "printed");
    }
    void TearDown() override
    {
        // Drops actions still waiting for a dialog that never opened, so they cannot answer a
        // dialog of the next test.
        platform::testing::ForgetDialogActions();
        ViewTest::TearDown();
        m_folder.reset();
    }
    // Lines "Dim v001" .. with every tenth one indented by a tab.
    static std::vector<std::string> Script(int count)
    {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) {
            char text[32];
            // For 10 this gives a tab and "Dim v010", for 11 just "Dim v011". The tabbed lines
            // bring indented text into the print as well.
            std::snprintf(text, sizeof text, "%sDim v%03d", i % 10 ? "" : "\t", i);
            lines.push_back(text);
        }
        return lines;
    }
    // The numbers of the script lines a page's text shows, in their order.
    static std::vector<int> LinesOn(const std::string& text)
    {
        std::vector<int> numbers;
        // The offset 5 skips "Dim v", and atoi reads the digits as decimal despite leading zeros:
        // "Dim v012" gives 12. Searching on from at + 1 finds several lines in one page's text.
        for (size_t at = text.find("Dim v"); at != std::string::npos; at = text.find("Dim v", at + 1))
            numbers.push_back(std::atoi(text.c_str() + at + 5));
        return numbers;
    }
    void Print()
    {
        // The print dialog is modal and runs inside the SendMessage below, so its answer has to be
        // arranged beforehand.
        WhenDialogOpens([](HWND dialog) { PressKey(dialog, VK_RETURN); });
        m_pView->SendMessage(WM_COMMAND, ID_SCRIPT_PRINT);
    }

    std::unique_ptr<platform::testing::PrintFolder> m_folder;
};

TEST_F(ScriptPrinting, EveryLineIsPrintedOnceInOrderWithEachPagesFooter)
{
    // One line, a page's worth and more, and several pages.
    for (int count : { 1, 40, 130 }) {
        Open(Script(count));
        // The title gives the PDF its name: "Lines" becomes "Lines.pdf".
        m_pDoc->SetTitle("Lines");
        Print();
        ASSERT_EQ(m_folder->Files(), std::vector<std::string> { "Lines.pdf" }) << count;
        std::string pdf = *m_folder / "Lines.pdf";
        int pages = PdfPageCount(pdf);
        ASSERT_GE(pages, 1);
        std::vector<int> printed;
        // Page 1 sets the measure for the full pages after it. The last page is left out of the
        // comparison because it may be partly filled, and with one or two pages nothing is
        // compared.
        size_t firstPageLines = 0;
        for (int page = 1; page <= pages; ++page) {
            std::string text = PdfPageText(pdf, page);
            std::vector<int> lines = LinesOn(text);
            EXPECT_FALSE(lines.empty()) << "page " << page << " of " << count << " lines";
            if (page == 1) {
                firstPageLines = lines.size();
            } else if (page < pages) {
                EXPECT_EQ(lines.size(), firstPageLines) << "every full page holds as many lines";
            }
            // The pages' numbers are joined in page order and later compared with 1 to count, so a
            // line lost or printed twice at a page break fails the test.
            printed.insert(printed.end(), lines.begin(), lines.end());
            // The footer is the page number between dashes, for example "- 2 -".
            EXPECT_NE(text.find("- " + std::to_string(page) + " -"), std::string::npos) << text;
        }
        std::vector<int> expected;
        for (int i = 1; i <= count; ++i)
            expected.push_back(i);
        EXPECT_EQ(printed, expected) << count << " lines on " << pages << " pages";
        // Only the longest script is required to need more than one page; without this check the
        // page breaks might go untested.
        if (count == 130) {
            EXPECT_GT(pages, 1);
        }
        EXPECT_TRUE(App().m_boxes.empty());
        // The next round expects exactly one file in the folder and opens a new script, so this
        // round's file and views have to go first.
        std::remove(pdf.c_str());
        CloseViews();
    }
}

TEST_F(ScriptPrinting, CancellingThePrintDialogPrintsNothing)
{
    Open(Script(5));
    // Esc leaves the dialog without printing, so neither a file nor a message box may appear.
    WhenDialogOpens([](HWND dialog) { PressKey(dialog, VK_ESCAPE); });
    m_pView->SendMessage(WM_COMMAND, ID_SCRIPT_PRINT);
    EXPECT_TRUE(m_folder->Files().empty());
    EXPECT_TRUE(App().m_boxes.empty());
}

TEST_F(ScriptPrinting, PreviewShowsThePagesInTheFrameAndClosesBackToTheView)
{
    Open(Script(130));
    m_pView->SendMessage(WM_COMMAND, ID_SCRIPT_PRINT_PREVIEW);
    Pump();
    // The preview takes over the frame's first pane id while it is open. If the script view still
    // held that id, the cast would give null and the test would stop here.
    auto* preview = dynamic_cast<CPreviewView*>(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(m_pView->IsWindowVisible());
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    // The preview turns to the last page and no further.
    for (int i = 0; i < 5; ++i)
        preview->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_GT(preview->GetCurrentPage(), 1u);
    // After five page-downs the preview should stand on its last page, so one more must leave the
    // number unchanged.
    UINT last = preview->GetCurrentPage();
    preview->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(preview->GetCurrentPage(), last);

    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    Pump();
    // Closing gives the first pane id back to the script view, which must also be visible and
    // active again so that commands reach it.
    EXPECT_EQ(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST), static_cast<CWnd*>(m_pView));
    EXPECT_TRUE(m_pView->IsWindowVisible());
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pView);
    // A preview prints nothing.
    EXPECT_TRUE(m_folder->Files().empty());
}

} // namespace
