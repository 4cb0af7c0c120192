// The view's print loop and print set-up on the built-in PDF printer.
#include "FrameTestApp.h"
#include "ViewFrameTest.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/testing/Testing.h"

using namespace frame_test;
namespace fs = std::filesystem;
using platform::testing::PdfPageCount;
using platform::testing::PdfPageText;
using platform::testing::PressKey;
using platform::testing::WhenDialogOpens;

namespace {

// A document of three pages of lines with a footer each; it logs the print loop's calls. Without
// a page count it finds its end while printing, as a view that lays out as it goes.
class PagesView : public CView {
    DECLARE_DYNCREATE(PagesView)
public:
    void OnDraw(CDC*) override { }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        Log().push_back("prepare");
        // The count is set before DoPreparePrinting so that the print dialog already knows the
        // range. Without it the last page stays open and OnPrepareDC has to end the job.
        if (m_knowsPages)
            pInfo->SetMaxPage(3);
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        Log().push_back(std::string("begin") + (pDC->IsPrinting() ? " printing" : ""));
        // The last job left this FALSE after its page 3, so it is set again for each job;
        // otherwise a second print of the same view would stop before page 1.
        m_morePages = TRUE;
        CView::OnBeginPrinting(pDC, pInfo);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        CView::OnPrepareDC(pDC, pInfo);
        // Drawing on the screen also comes through here, with a null pInfo; only print calls are
        // logged.
        if (pInfo) {
            Log().push_back("preparedc " + std::to_string(pInfo->m_nCurPage));
            // This comes after the base call so that the view has the last word. Once page 3 has
            // cleared m_morePages, preparing page 4 ends the loop before OnPrint is called.
            if (!m_knowsPages && !pInfo->m_bPreview)
                pInfo->m_bContinuePrinting = m_morePages;
        }
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        UINT page = pInfo->m_nCurPage;
        Log().push_back("print " + std::to_string(page));
        int oldMode = pDC->SetMapMode(MM_LOENGLISH);
        CFont font;
        font.Attach(::CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New"));
        CFont* old = pDC->SelectObject(&font);
        CRect draw = pInfo->m_rectDraw;
        // The drawing area is given in device units, so it is converted once the mapping mode is
        // set and before the footer is placed by it.
        pDC->DPtoLP(&draw);
        for (int line = 1; line <= 5; ++line) {
            CString text;
            text.Format("page %u line %d", page, line);
            pDC->TextOut(50, -50 - 20 * line, text);
        }
        CString footer;
        footer.Format("- %u -", page);
        // With y growing upwards, adding to the bottom moves up the page: the footer sits between
        // 0.4 and 0.2 inch above the lower edge.
        CRect band(draw.left, draw.bottom + 40, draw.right, draw.bottom + 20);
        pDC->DrawText(footer, &band, DT_CENTER | DT_SINGLELINE);
        pDC->SelectObject(old);
        pDC->SetMapMode(oldMode);
        // Read by the next OnPrepareDC: TRUE after pages 1 and 2, FALSE after page 3.
        m_morePages = page < 3;
        // The default 0 matches no page, since pages count from 1. The cancel is posted, not sent,
        // so it is handled only when messages are next pumped and the current page can finish.
        if (m_cancelOnPage == page)
            if (HWND status = ::FindWindow(nullptr, "Printing"))
                ::PostMessage(status, WM_COMMAND, IDCANCEL, 0);
    }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        Log().push_back("end");
        CView::OnEndPrinting(pDC, pInfo);
    }
    // The tests set this and the cancel page before they start a print; both keep their values for
    // the later prints of the same view.
    bool m_knowsPages = true;
    UINT m_cancelOnPage = 0;
    BOOL m_morePages = TRUE;

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(PagesView, CView)

BEGIN_MESSAGE_MAP(PagesView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

class Printing : public ViewFrameTest<PagesView> {
protected:
    void SetUp() override
    {
        FrameAppTest::SetUp();
        m_folder.emplace(m_root / "printed");
        OpenView(RUNTIME_CLASS(PagesView), "Report", "Pages", CRect(0, 0, 560, 420));
    }
    std::vector<std::string> Printed() const { return m_folder->Files(); }
    // The file is named after the "Report" given to OpenView.
    std::string Pdf() const { return *m_folder / "Report.pdf"; }
};

TEST_F(Printing, ThePrintLoopCallsTheViewInOrderAndEveryPageLandsInThePdf)
{
    WhenDialogOpens([](HWND dialog) { PressKey(dialog, VK_RETURN); });
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    std::vector<std::string> expected { "prepare", "begin printing" };
    for (int page = 1; page <= 3; ++page) {
        std::string n = std::to_string(page);
        // Each page has its device context prepared twice before it is printed, so three pages
        // make nine entries between "begin printing" and "end".
        for (const char* call : { "preparedc ", "preparedc ", "print " })
            expected.push_back(call + n);
    }
    expected.push_back("end");
    EXPECT_EQ(Log(), expected);
    ASSERT_EQ(Printed(), std::vector<std::string> { "Report.pdf" });
    ASSERT_EQ(PdfPageCount(Pdf()), 3);
    for (int page = 1; page <= 3; ++page) {
        std::string text = PdfPageText(Pdf(), page);
        for (int line = 1; line <= 5; ++line)
            EXPECT_NE(text.find("page " + std::to_string(page) + " line " + std::to_string(line)),
                std::string::npos)
                << text;
        EXPECT_NE(text.find("- " + std::to_string(page) + " -"), std::string::npos) << text;
    }
    EXPECT_TRUE(m_app.m_boxes.empty());
    // The main window is usable again and the status window is gone.
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    EXPECT_EQ(::FindWindow(nullptr, "Printing"), nullptr);
}

TEST_F(Printing, ThePagesAndCopiesChosenInTheDialogArePrinted)
{
    // The pages list gives the page expected at each place in the PDF. Two copies of pages 1 and 2
    // come out as 1, 2, 1, 2 when collated and as 1, 1, 2, 2 when not.
    struct Case {
        const char* from;
        const char* to;
        const char* copies;
        bool collate;
        std::vector<int> pages;
    } cases[] = {
        { "2", "3", "1", true, { 2, 3 } },
        { "3", "3", "2", true, { 3, 3 } },
        { "1", "2", "2", true, { 1, 2, 1, 2 } },
        { "1", "2", "2", false, { 1, 1, 2, 2 } },
    };
    for (const Case& c : cases) {
        // Capturing the case by reference is fine because the dialog opens and closes within the
        // SendMessage below, in the same turn of the loop.
        WhenDialogOpens([&](HWND dialog) {
            ::CheckRadioButton(dialog, rad1, rad3, rad3);
            ::SetDlgItemText(dialog, edt1, c.from);
            ::SetDlgItemText(dialog, edt2, c.to);
            ::SetDlgItemText(dialog, edt3, c.copies);
            ::CheckDlgButton(dialog, chx2, c.collate ? BST_CHECKED : BST_UNCHECKED);
            PressKey(dialog, VK_RETURN);
        });
        // The checks below read the log by position: entry 0 is "prepare", entry 1 the begin and
        // entry 2 the first page prepared. Entries left from an earlier print would shift them.
        Log().clear();
        m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        ASSERT_EQ(PdfPageCount(Pdf()), int(c.pages.size())) << c.from << "-" << c.to << " x" << c.copies;
        for (size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_NE(PdfPageText(Pdf(), int(i) + 1).find("page " + std::to_string(c.pages[i]) + " line 1"),
                std::string::npos);
        EXPECT_EQ(Log().front(), "prepare");
        EXPECT_EQ(Log()[2], "preparedc " + std::string(c.from));
        // An old file left in place could pass for the output of the next print.
        fs::remove(Pdf());
        // The next print starts from what the dialog kept: all pages, one copy.
        WhenDialogOpens([](HWND dialog) {
            ::SetDlgItemText(dialog, edt3, "1");
            ::CheckRadioButton(dialog, rad1, rad3, rad1);
            PressKey(dialog, VK_RETURN);
        });
        m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        EXPECT_EQ(PdfPageCount(Pdf()), 3);
        fs::remove(Pdf());
    }
}

TEST_F(Printing, AViewThatFindsItsEndWhilePrintingStopsThere)
{
    // No last page is given, so only m_morePages can stop the loop.
    m_view->m_knowsPages = false;
    WhenDialogOpens([](HWND dialog) { PressKey(dialog, VK_RETURN); });
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(PdfPageCount(Pdf()), 3);
    // Page 4 is only prepared: the view said no more pages.
    ASSERT_GE(Log().size(), 3u);
    // Page 4 appears once, not twice like a printed page: the loop stops after the first
    // preparation.
    std::vector<std::string> tail(Log().end() - 3, Log().end());
    EXPECT_EQ(tail, (std::vector<std::string> { "print 3", "preparedc 4", "end" }));
}

TEST_F(Printing, CancellingTheDialogOrTheJobPrintsNothing)
{
    WhenDialogOpens([](HWND dialog) { PressKey(dialog, VK_ESCAPE); });
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    // Leaving the dialog with Escape ends the job before OnBeginPrinting, so there is no "end"
    // either.
    EXPECT_EQ(Log(), std::vector<std::string> { "prepare" });
    EXPECT_TRUE(Printed().empty());

    // Cancel in the status window while page 2 prints: the job ends after it, without a file.
    Log().clear();
    m_view->m_cancelOnPage = 2;
    WhenDialogOpens([](HWND dialog) { PressKey(dialog, VK_RETURN); });
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    // A job cancelled after it has begun still reaches OnEndPrinting, so the view can release what
    // it set up.
    EXPECT_EQ(Log().back(), "end");
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "print 3"), 0);
    EXPECT_TRUE(Printed().empty());
    EXPECT_TRUE(m_app.m_boxes.empty());
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
}

TEST_F(Printing, PrintSetUpChoosesThePaperThePrintLoopUses)
{
    WhenDialogOpens([](HWND dialog) {
        ::SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, 0, 0); // Letter
        ::CheckRadioButton(dialog, rad1, rad2, rad2);
        PressKey(dialog, VK_RETURN);
    });
    m_app.OnFilePrintSetup();
    ASSERT_NE(m_app.m_hDevMode, nullptr);
    // The handle refers to global memory, which has to be locked to read the settings and unlocked
    // again before others use it.
    auto* mode = static_cast<DEVMODE*>(::GlobalLock(m_app.m_hDevMode));
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_LETTER);
    ::GlobalUnlock(m_app.m_hDevMode);

    // A direct print takes the application's printer without asking.
    CPrintInfo info;
    info.m_bDirect = TRUE;
    ASSERT_TRUE(m_view->DoPreparePrinting(&info));
    HDC dc = info.m_pPD->m_pd.hDC;
    // Landscape Letter is 11 by 8.5 inches, which at 600 dots per inch makes 6600 by 5100.
    EXPECT_EQ(::GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
    EXPECT_EQ(::GetDeviceCaps(dc, PHYSICALHEIGHT), 5100);

    WhenDialogOpens([](HWND dialog) { PressKey(dialog, VK_RETURN); });
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    std::string info2 = platform::testing::PdfInfo(Pdf());
    // The PDF gives the same paper in points, 72 to the inch: 11 x 72 = 792 and 8.5 x 72 = 612.
    EXPECT_NE(info2.find("792 x 612"), std::string::npos) << info2;
}

} // namespace
