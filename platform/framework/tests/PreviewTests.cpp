// Print preview of a view's pages in its frame: paging, one or two pages, zoom, print and close.
#include "FrameTestApp.h"
#include "ViewFrameTest.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/testing/Testing.h"

using namespace frame_test;
namespace fs = std::filesystem;
using platform::testing::PressKey;
using platform::testing::WhenDialogOpens;

namespace {

// The path starts from this source file, so the pictures are found whatever the working directory
// is.
std::string Golden(const char* name)
{
    return (fs::path(__FILE__).parent_path() / "golden" / name).string();
}

// Four pages, each a heading and a box, the last page found while printing.
class BookView : public CView {
    DECLARE_DYNCREATE(BookView)
public:
    // Nothing is drawn here because OnPrint below draws the pages itself and does not call the
    // base class, which would come back to OnDraw.
    void OnDraw(CDC*) override { }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // The suffix lets the tests tell a preview run from a real print in the same log.
        Log().push_back(std::string("prepare") + (pInfo->m_bPreview ? " preview" : ""));
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { Log().push_back("begin"); }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        UINT page = pInfo->m_nCurPage;
        Log().push_back("print " + std::to_string(page));
        // The page count stays open until page 1 is printed; only then is the last page known to
        // be 4.
        if (page == 1)
            pInfo->SetMaxPage(4);
        // In this mode a unit is 0.01 inch and y grows upwards, so positions further down the page
        // are negative: -100 is one inch below the origin.
        int oldMode = pDC->SetMapMode(MM_LOENGLISH);
        CFont font;
        font.Attach(::CreateFont(-60, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
        CFont* old = pDC->SelectObject(&font);
        CString text;
        text.Format("Page %u", page);
        pDC->TextOut(100, -100, text);
        CBrush brush;
        brush.Attach(::CreateSolidBrush(page % 2 ? RGB(200, 0, 0) : RGB(0, 120, 0)));
        // The box grows by 1.5 inches per page, so page 2 reaches from 100 to 400. Together with
        // the colour, red on odd pages and green on even ones, this makes the pages differ in the
        // pictures.
        CRect box(100, -250, 100 + 150 * int(page), -450);
        pDC->FillRect(&box, &brush);
        // The old font goes back first, since a font must not be destroyed while it is selected
        // into a device context.
        pDC->SelectObject(old);
        pDC->SetMapMode(oldMode);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { Log().push_back("end"); }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(BookView, CView)

BEGIN_MESSAGE_MAP(BookView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class Preview : public ViewFrameTest<BookView> {
protected:
    // The paper is chosen before the view opens, so every preview starts from the same page size.
    // The dialog handler has to be set before OnFilePrintSetup, which does not return until the
    // dialog is closed.
    void SetUp() override
    {
        FrameAppTest::SetUp();
        m_folder.emplace(m_root / "printed");
        // A5 paper, whatever the locale says.
        WhenDialogOpens([](HWND dialog) {
            ::SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, 4, 0);
            PressKey(dialog, VK_RETURN);
        });
        m_app.OnFilePrintSetup();
        OpenView(RUNTIME_CLASS(BookView), "Book", "Book", CRect(0, 0, 600, 440));
    }
    // The preview takes over the first pane of the frame while it is open. With an ordinary view
    // there the cast gives null, so the tests assert on the result before using it.
    CPreviewView* PreviewView() const
    {
        return dynamic_cast<CPreviewView*>(m_viewFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    }
    // Pending messages are handled first, so that the picture shows the finished painting and not
    // a state in between.
    platform::snapshot::Image Picture()
    {
        Pump();
        platform::headless::PumpUntilIdle();
        return platform::snapshot::CaptureWindowArea(m_viewFrame->m_hWnd);
    }
};

TEST_F(Preview, PagesShowAsTheyPrintAndPageDownAndUpTurnThem)
{
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = PreviewView();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(m_view->IsWindowVisible());
    EXPECT_EQ(m_viewFrame->GetActiveView(), preview);
    // Only the page shown is printed, into the preview: no dialog, no file.
    EXPECT_EQ(Log(), (std::vector<std::string> { "prepare preview", "begin", "print 1", "print 2" }));
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(), Golden("preview-page-1.png")), "");

    preview->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(), Golden("preview-page-2.png")), "");
    // Two more steps from page 2 lead to page 4, the last one.
    preview->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    preview->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(preview->GetCurrentPage(), 4u);
    // There is no page 5: the page stays.
    preview->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(preview->GetCurrentPage(), 4u);
    preview->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    // Pages printed once are shown again without printing them again.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "print 3"), 1);

    preview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    // Closing gives the first pane, the visibility and the activation back to the original view.
    EXPECT_EQ(m_viewFrame->GetDlgItem(AFX_IDW_PANE_FIRST), static_cast<CWnd*>(m_view));
    EXPECT_TRUE(m_view->IsWindowVisible());
    EXPECT_EQ(m_viewFrame->GetActiveView(), m_view);
    EXPECT_EQ(Log().back(), "end");
    EXPECT_TRUE(m_folder->Files().empty());
}

TEST_F(Preview, TwoPagesZoomAndPrintFromThePreview)
{
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = PreviewView();
    ASSERT_NE(preview, nullptr);
    // With two pages shown, Next and Prev move by two: from page 1 to 3 and back to 1.
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(preview->GetPagesShown(), 2u);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PREV);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);

    // Zoomed in, one page at a time, with scroll bars to reach the rest.
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_MIDDLE);
    EXPECT_EQ(preview->GetPagesShown(), 1u);
    EXPECT_TRUE(preview->GetStyle() & WS_VSCROLL);
    // The zoom has three states. The first of these two steps reaches ZOOM_IN and the second stays
    // there, so two steps out are enough to return to ZOOM_OUT.
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_IN);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMOUT);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_OUT);
    EXPECT_FALSE(preview->GetStyle() & WS_VSCROLL);

    // Print closes the preview and runs the print command of the view.
    Log().clear();
    // The print dialog opens inside the SendMessage below, so its answer must be in place
    // beforehand.
    WhenDialogOpens([](HWND dialog) { PressKey(dialog, VK_RETURN); });
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT);
    EXPECT_EQ(m_viewFrame->GetDlgItem(AFX_IDW_PANE_FIRST), static_cast<CWnd*>(m_view));
    EXPECT_EQ(Log().front(), "end");
    EXPECT_EQ(Log()[1], "prepare");
    EXPECT_TRUE(fs::exists(*m_folder / "Book.pdf"));
}

} // namespace
