// The edit, scroll and form views in a frame of their own.
#include "FrameTestApp.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "platform/backend/headless.h"
#include "platform/testing/ImageSnapshot.h"

using namespace frame_test;

namespace {

// These ids must agree with the dialog template in the resources, which the form test looks its
// controls up by.
constexpr UINT IDD_WATCHFORM = 450;
constexpr int IDC_WATCHNAME = 451;
constexpr int IDC_WATCHLIST = 452;

// A frame holding one view of a class on a document of its own.
class Views : public FrameAppTest {
protected:
    // The frame lies beside the application's main frame.
    template <class View> View* MakeView(CRuntimeClass* viewClass, CRect rect = CRect(650, 0, 1000, 300))
    {
        m_doc = std::make_unique<TestDoc>();
        // The test owns the document: it outlives its views.
        m_doc->m_bAutoDelete = FALSE;
        // The frame makes the view itself while it is being created, from the class and document
        // given here, so the context has to be filled before Create.
        CCreateContext context;
        context.m_pNewViewClass = viewClass;
        context.m_pCurrentDoc = m_doc.get();
        m_viewFrame = new CFrameWnd;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(
            m_viewFrame->Create(nullptr, "Views", WS_OVERLAPPEDWINDOW, rect, nullptr, nullptr, 0, &context));
        // The handle is kept apart from the frame's pointer because the frame object deletes
        // itself with its window. TearDown can ask IsWindow about the handle even when m_viewFrame
        // no longer points to an object.
        m_viewFrameWnd = m_viewFrame->m_hWnd;
        // Calls the view's OnInitialUpdate and makes it the active view. The scroll sizes of
        // CanvasView and the first data exchange of WatchForm depend on this call.
        m_viewFrame->InitialUpdateFrame(m_doc.get(), TRUE);
        Pump();
        // The cast gives null if the pane is missing or of another class, so each caller asserts
        // the result before using it.
        return dynamic_cast<View*>(m_viewFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    }

    void TearDown() override
    {
        // The window goes before the document: a view takes itself off its document's list when it
        // is destroyed, so the document must still exist then.
        if (m_viewFrameWnd && ::IsWindow(m_viewFrameWnd))
            ::DestroyWindow(m_viewFrameWnd);
        m_doc.reset();
        FrameAppTest::TearDown();
    }

    // The enabled state an update of the command gives.
    static bool Enabled(CCmdTarget* target, UINT id)
    {
        // Stands in for a menu item or button and records the last state it was given. DoUpdate is
        // called with TRUE, so a command that has neither an update handler nor a command handler
        // comes out disabled.
        struct Probe : CCmdUI {
            bool enabled = false;
            void Enable(BOOL bOn) override
            {
                enabled = bOn;
                // The base call notes that the state has been set. Without it DoUpdate would go on
                // to set the state again from whether a command handler exists.
                CCmdUI::Enable(bOn);
            }
        } probe;
        probe.m_nID = id;
        probe.DoUpdate(target, TRUE);
        return probe.enabled;
    }

    std::unique_ptr<TestDoc> m_doc;
    CFrameWnd* m_viewFrame = nullptr;
    HWND m_viewFrameWnd = nullptr;
};

TEST_F(Views, EditViewIsTheDocumentsTextWithTheClipboardCommands)
{
    // The process id in the name keeps test runs at the same time from sharing one clipboard file.
    // The variable is set before the view exists, so that the cut and paste below use this file.
    std::string clipboard = ::testing::TempDir() + "editview-clipboard-" + std::to_string(getpid());
    setenv("PLATFORM_CLIPBOARD", clipboard.c_str(), 1);
    auto* view = MakeView<CEditView>(RUNTIME_CLASS(CEditView));
    ASSERT_NE(view, nullptr);
    CEdit& edit = view->GetEditCtrl();
    EXPECT_EQ(edit.m_hWnd, view->m_hWnd);
    EXPECT_TRUE(view->GetStyle() & ES_MULTILINE);
    EXPECT_EQ(CWnd::FromHandlePermanent(view->m_hWnd), view);

    view->SetWindowText("first\nsecond\nthird");
    EXPECT_EQ(edit.GetLineCount(), 3);
    // The text given has 18 characters with its two line feeds. Each is stored as a carriage
    // return and a line feed, which makes 20.
    EXPECT_EQ(view->GetBufferLength(), 20u);
    // Cleared after the text is set, so that the flag checked below can come only from the typed
    // character.
    m_doc->SetModifiedFlag(FALSE);
    // Typing changes the document.
    view->SetFocus();
    platform::headless::SendChar('X');
    Pump();
    EXPECT_TRUE(m_doc->IsModified());
    CString text;
    view->GetWindowText(text);
    EXPECT_EQ(std::string(text), "Xfirst\r\nsecond\r\nthird");

    EXPECT_FALSE(Enabled(view, ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(view, ID_EDIT_SELECT_ALL));
    view->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(Enabled(view, ID_EDIT_COPY));
    // Positions count both characters of a line break. In the text with its leading X, 1 is the f
    // of first, 6 and 7 are the break, and 13 is the d of second, which stays out of the
    // selection.
    edit.SetSel(1, 13);
    CString selected;
    view->GetSelectedText(selected);
    EXPECT_EQ(std::string(selected), "first\r\nsecon");
    view->SendMessage(WM_COMMAND, ID_EDIT_CUT);
    // Cutting takes the break along and leaves Xd and third, so two lines remain. The caret stays
    // at the cut, so pasting restores the text.
    EXPECT_EQ(edit.GetLineCount(), 2);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    view->GetWindowText(text);
    EXPECT_EQ(std::string(text), "Xfirst\r\nsecond\r\nthird");
    // The clipboard gives up what the view put there.
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    std::remove(clipboard.c_str());
}

TEST_F(Views, EditViewPrintsAsManyLinesAsFitEachPage)
{
    auto* view = MakeView<CEditView>(RUNTIME_CLASS(CEditView));
    ASSERT_NE(view, nullptr);
    std::string text;
    for (int i = 1; i <= 130; ++i)
        text += "line " + std::to_string(i) + (i < 130 ? "\r\n" : "");
    view->SetWindowText(text.c_str());

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(300, 2000, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    TEXTMETRICA metrics {};
    ::GetTextMetrics(dc.GetSafeHdc(), &metrics);
    int height = metrics.tmHeight + metrics.tmExternalLeading;

    CPrintInfo info;
    // Room for 60 and a half lines: the half line must not be used. The 130 lines then fall on
    // pages of 60, 60 and 10.
    info.m_rectDraw = CRect(0, 0, 300, 60 * height + height / 2);
    view->OnBeginPrinting(&dc, &info);
    // The limit of 10 ends the loop even if the view never clears m_bContinuePrinting. That
    // m_nCurPage is 4 afterwards shows the flag was cleared while page 3 was printed, not on an
    // empty page after it.
    for (info.m_nCurPage = 1; info.m_bContinuePrinting && info.m_nCurPage < 10; ++info.m_nCurPage)
        view->OnPrint(&dc, &info);
    EXPECT_EQ(info.GetMaxPage(), 3u);
    EXPECT_EQ(info.m_nCurPage, 4u);

    // The rectangle shrinks to the lines drawn; the next index is the line after them.
    RECT rect { 0, 0, 300, 10 * height + 1 };
    // The one spare pixel is too little for an eleventh line, so the bottom moves back to ten
    // lines. Nine lines of 6 characters and one of 7, each with a two-character break, put the
    // next index at 81.
    UINT next = view->PrintInsideRect(&dc, rect, 0, UINT(text.size()));
    EXPECT_EQ(next, UINT(view->GetEditCtrl().LineIndex(10)));
    EXPECT_EQ(rect.bottom, 10 * height);
    // The bitmap is destroyed before the device context, being declared after it, and GDI does not
    // delete a bitmap that is still selected.
    dc.SelectObject(old);
}

class CanvasView : public CScrollView {
    DECLARE_DYNCREATE(CanvasView)
public:
    void OnDraw(CDC* pDC) override { pDC->FillSolidRect(CRect(300, 200, 310, 210), RGB(200, 0, 0)); }
    void OnInitialUpdate() override
    {
        // No page or line size is given, so the defaults apply: a total of 1000 by 800 has pages
        // of 100 by 80 and lines of 10 by 8.
        SetScrollSizes(MM_TEXT, CSize(1000, 800));
        CScrollView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(CanvasView, CScrollView)

TEST_F(Views, ScrollViewScrollsItsSizeAndMovesTheOrigin)
{
    auto* view = MakeView<CanvasView>(RUNTIME_CLASS(CanvasView), CRect(650, 0, 950, 250));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(view->GetStyle() & WS_HSCROLL);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    // A line is a tenth of a page, a page a tenth of the total.
    view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 8));
    view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    view->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    // Vertically one line and one page, 8 + 80 = 88; horizontally one line of 10.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(10, 88));
    view->SendMessage(WM_VSCROLL, SB_BOTTOM);
    CRect client;
    view->GetClientRect(&client);
    // The furthest position puts the end of the content at the bottom of the client area, so it is
    // the total less what is visible.
    EXPECT_EQ(view->GetScrollPosition().y, 800 - client.Height());

    view->ScrollToPosition(CPoint(300, 200));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(300, 200));
    {
        CClientDC dc(view);
        // OnPrepareDC moves the origin by the scroll position, so OnDraw can draw in view
        // coordinates without knowing how far it is scrolled.
        view->OnPrepareDC(&dc);
        CPoint corner(300, 200);
        dc.LPtoDP(&corner);
        EXPECT_EQ(corner, CPoint(0, 0));
    }
    Pump();
    // The square drawn at (300, 200) of the view shows at the window's corner.
    CPoint onScreen(2, 2);
    // Client point (2, 2) is (302, 202) in the view, inside the square of 10 pixels and clear of
    // its edge. The red part 200 is 0xC8, in the top byte of the expected value.
    view->ClientToScreen(&onScreen);
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(platform::snapshot::CaptureDC(screen).At(onScreen.x, onScreen.y), 0xC80000u);
    ::ReleaseDC(nullptr, screen);

    // A view that fits shows no bars and no offset.
    view->SetScrollSizes(MM_TEXT, CSize(100, 100));
    EXPECT_FALSE(view->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(Views, ScrollViewSizesInYUpMapModes)
{
    auto* view = MakeView<CanvasView>(RUNTIME_CLASS(CanvasView), CRect(0, 0, 300, 250));
    ASSERT_NE(view, nullptr);
    // Ten inches square, a page of an inch.
    view->SetScrollSizes(MM_LOENGLISH, CSize(1000, 1000), CSize(100, 100), CSize(10, 10));
    // A unit of MM_LOENGLISH is a hundredth of an inch, so the device sizes follow the screen's
    // resolution: at 96 dots an inch the total is 960 pixels and a page 96.
    int mode = 0;
    SIZE total {}, page {}, line {};
    view->GetDeviceScrollSizes(mode, total, page, line);
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(mode, MM_LOENGLISH);
    EXPECT_NEAR(total.cy, 10 * dpi, 1);
    EXPECT_NEAR(page.cy, dpi, 1);
    // Down the view is negative y.
    view->ScrollToPosition(CPoint(0, -250));
    // 250 units are 2.5 inches, or 240 pixels at 96 dots an inch. The device position is positive
    // though the logical one is negative. The tolerance of 1 covers rounding between units and
    // pixels.
    EXPECT_NEAR(view->GetScrollPosition().y, -250, 1);
    EXPECT_NEAR(view->GetDeviceScrollPosition().y, 2.5 * dpi, 1);
}

class WatchForm : public CFormView {
    DECLARE_DYNCREATE(WatchForm)
public:
    WatchForm()
        : CFormView(IDD_WATCHFORM)
    {
    }
    CString m_name = "counter";
    // One function serves both directions: the initial update fills the control from m_name, and
    // UpdateData(TRUE) reads it back. The DDV call must follow the DDX call of its control, as it
    // checks the control exchanged last. When filling, it also sets the edit's text limit, seen
    // below as 128.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_WATCHNAME, m_name);
        DDV_MaxChars(pDX, m_name, 128);
    }
};
IMPLEMENT_DYNCREATE(WatchForm, CFormView)

TEST_F(Views, FormViewIsItsTemplateAsAChildWithDataExchange)
{
    auto* form = MakeView<WatchForm>(RUNTIME_CLASS(WatchForm));
    ASSERT_NE(form, nullptr);
    // The template is a popup with a caption; the view is a child without them.
    EXPECT_TRUE(form->GetStyle() & WS_CHILD);
    EXPECT_FALSE(form->GetStyle() & (WS_POPUP | WS_CAPTION));
    EXPECT_EQ(form->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(form->GetParent(), m_viewFrame);
    EXPECT_EQ(m_viewFrame->GetActiveView(), form);
    CWnd* name = form->GetDlgItem(IDC_WATCHNAME);
    ASSERT_NE(name, nullptr);
    CString text;
    name->GetWindowText(text);
    EXPECT_EQ(std::string(text), "counter");
    EXPECT_EQ(name->SendMessage(EM_GETLIMITTEXT), 128);
    name->SetWindowText("total");
    EXPECT_TRUE(form->UpdateData(TRUE));
    EXPECT_EQ(std::string(form->m_name), "total");

    // Tab goes through the form's controls.
    m_viewFrame->SetActiveWindow();
    form->SetFocus();
    // The form passes the focus on to its first control instead of keeping it.
    EXPECT_EQ(::GetFocus(), name->m_hWnd);
    platform::headless::SendKey(VK_TAB, true);
    platform::headless::SendKey(VK_TAB, false);
    MSG msg;
    // The loop is written out because Tab is handled as dialog navigation in PreTranslateMessage.
    // Dispatching alone would hand the key to the edit control.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!m_app.PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    EXPECT_EQ(::GetFocus(), form->GetDlgItem(IDC_WATCHLIST)->m_hWnd);
    // The frame's layout fills its client with the form.
    CRect client, inFrame;
    m_viewFrame->GetClientRect(&client);
    form->GetWindowRect(&inFrame);
    m_viewFrame->ScreenToClient(&inFrame);
    // The frame has no bars, so nothing is taken off its client area before the form is placed.
    EXPECT_EQ(inFrame, client);
}

TEST_F(Views, AFormWithoutItsTemplateIsNotMade)
{
    struct Missing : CFormView {
        Missing()
            : CFormView(UINT(9999))
        {
        }
    };
    auto* form = new Missing;
    // Made directly on the main frame, since MakeView expects the creation to succeed.
    EXPECT_FALSE(
        form->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame, 1));
}

} // namespace
