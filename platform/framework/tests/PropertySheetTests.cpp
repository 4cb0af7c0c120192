/*
 * Runs a property sheet of three pages and checks its look, page changes, validation and buttons.
 * DoModal blocks the test, so a script stored in the sheet does the work from inside the modal
 * loop and must end by closing the sheet. The pages write their notifications to one shared log,
 * and the tests compare its order with the expected one. Results that need the live window are
 * collected by the script and checked after DoModal returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"

#include "platform/backend/headless.h"
#include "platform/framework.h"
#include "platform/testing/ImageSnapshot.h"

namespace {

// A message from the range left to applications, used to start the script.
constexpr UINT WM_SCRIPT = WM_APP + 7;
constexpr int IDC_TITLE = 310;
constexpr int IDC_VOLUME = 322;

// One list shared by all pages; SetUp empties it before each test.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// A page that logs its notifications under its own name, so that one log shows the order across
// the whole sheet.
class Page : public CPropertyPage {
public:
    Page(UINT nIDTemplate, std::string name)
        : CPropertyPage(nIDTemplate)
        , m_name(std::move(name))
    {
    }
    BOOL OnInitDialog() override
    {
        Log().push_back(m_name + " init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        Log().push_back(m_name + " active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        // The base class goes first because its validation decides the answer: "leaves" if the
        // page may be left, "stays" if its data was refused.
        BOOL allowed = CPropertyPage::OnKillActive();
        Log().push_back(m_name + (allowed ? " leaves" : " stays"));
        return allowed;
    }
    // OK and Cancel are only logged. The base OnApply ends in OnOK, which is why an applied page
    // logs "apply" and then "ok".
    void OnOK() override { Log().push_back(m_name + " ok"); }
    void OnCancel() override { Log().push_back(m_name + " cancel"); }
    BOOL OnApply() override
    {
        Log().push_back(m_name + " apply");
        return CPropertyPage::OnApply();
    }

    std::string m_name;
};

class GeneralPage : public Page {
public:
    GeneralPage()
        : Page(300, "general")
    {
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TITLE, m_title);
        // The check follows the transfer of the same control, so that a refused value leads the
        // user back to that control.
        DDV_MaxChars(pDX, m_title, 10);
    }
    CString m_title = "Tour";
};

class SoundPage : public Page {
public:
    SoundPage()
        : Page(301, "sound")
    {
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_VOLUME, m_volume);
        // Both limits are allowed; 11 is the first value refused at the upper end, and the
        // refusing test uses it.
        DDV_MinMaxInt(pDX, m_volume, 0, 10);
    }
    int m_volume = 5;
};

class ScriptedSheet : public CPropertySheet {
public:
    ScriptedSheet()
        : CPropertySheet("Show settings")
    {
        // The sheet gets pointers to its own members, so the pages live as long as it does. The
        // order of the calls sets the indices: general 0, sound 1, display 2.
        AddPage(&m_general);
        AddPage(&m_sound);
        AddPage(&m_display);
    }
    GeneralPage m_general;
    SoundPage m_sound;
    Page m_display { 302, "display" };
    std::function<void(ScriptedSheet&)> m_script;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        int result = CPropertySheet::OnCreate(cs);
        // The message is posted because the sheet is still being created here. It waits in the
        // queue until the modal loop runs, when the pages exist.
        PostMessage(WM_SCRIPT);
        return result;
    }
    afx_msg LRESULT OnScript(WPARAM, LPARAM)
    {
        // A sheet without a script, such as the modeless one, ignores the message.
        if (m_script)
            m_script(*this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptedSheet, CPropertySheet)
    ON_WM_CREATE()
    ON_MESSAGE(WM_SCRIPT, OnScript)
END_MESSAGE_MAP()

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    // Leftover messages are handled now so that they do not reach the next test.
    void TearDown() override { platform::headless::PumpUntilIdle(); }

    // A click on the tab of page n.
    static void ClickTab(CPropertySheet& sheet, int n)
    {
        HWND tab = sheet.GetTabControl()->m_hWnd;
        RECT r;
        ::SendMessage(tab, TCM_GETITEMRECT, WPARAM(n), LPARAM(&r));
        // The middle of the tab, first in the tab control's coordinates and then on the screen,
        // where the mouse input is placed.
        POINT p { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        ::ClientToScreen(tab, &p);
        platform::headless::SendMouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        platform::headless::SendMouse(WM_LBUTTONUP, p.x, p.y);
        MSG msg;
        // The script runs inside a message handler, so the modal loop cannot fetch the clicks.
        // They are taken from the queue here, and the sheet sees each one first, as it would in
        // that loop.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!sheet.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
    static void Press(CPropertySheet& sheet, int id)
    {
        // The click is sent, not posted, so the sheet has dealt with it when this returns.
        sheet.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(sheet, id)));
    }
    static std::string Joined()
    {
        std::string out;
        for (const std::string& s : Log())
            out += (out.empty() ? "" : ", ") + s;
        return out;
    }

    app_test::TestApp m_app;
};

TEST_F(PropertySheetTest, AThreePageSheetLooksAsItShould)
{
    ScriptedSheet sheet;
    platform::snapshot::Image picture;
    sheet.m_script = [&](ScriptedSheet& s) {
        platform::headless::PumpUntilIdle();
        picture = platform::snapshot::CaptureWindowArea(s.m_hWnd);
        // Without this the sheet would stay open and DoModal would not return.
        Press(s, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    std::string golden
        = (std::filesystem::path(__FILE__).parent_path() / "golden" / "property-sheet.png").string();
    EXPECT_EQ(platform::snapshot::MatchGolden(picture, golden), "");
}

TEST_F(PropertySheetTest, PagesAreMadeWithTheSheetAndActivatedByTheirTabs)
{
    ScriptedSheet sheet;
    // Collected while the windows exist, because they are gone when DoModal returns.
    struct Seen {
        int tabs;
        std::string captions;
        bool buttons;
        bool applyEnabled;
        bool onlyFirstVisible;
    } seen {};
    sheet.m_script = [&](ScriptedSheet& s) {
        HWND tab = s.GetTabControl()->m_hWnd;
        seen.tabs = int(::SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < s.GetPageCount(); ++i)
            seen.captions += std::string(i ? "|" : "") + LPCTSTR(s.GetPage(i)->m_strCaption);
        seen.buttons = ::GetDlgItem(s, IDOK) && ::GetDlgItem(s, IDCANCEL) && ::GetDlgItem(s, ID_APPLY_NOW)
            && ::GetDlgItem(s, ID_HELP);
        seen.applyEnabled = ::IsWindowEnabled(::GetDlgItem(s, ID_APPLY_NOW));
        seen.onlyFirstVisible
            = s.m_general.IsWindowVisible() && !s.m_sound.IsWindowVisible() && !s.m_display.IsWindowVisible();
        // The mark separates what happens on opening from what the clicks cause.
        Log().push_back("--");
        ClickTab(s, 1);
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(s.GetActivePage(), &s.m_sound);
        EXPECT_TRUE(s.m_sound.IsWindowVisible());
        EXPECT_FALSE(s.m_general.IsWindowVisible());
        ClickTab(s, 0);
        Press(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(seen.tabs, 3);
    EXPECT_EQ(seen.captions, "General|Sound|Display");
    EXPECT_TRUE(seen.buttons);
    EXPECT_FALSE(seen.applyEnabled);
    EXPECT_TRUE(seen.onlyFirstVisible);
    // All pages are initialized before the first becomes active. On OK only the active page is
    // asked to leave, then each page hears OK in order.
    EXPECT_EQ(Joined(),
        "general init, sound init, display init, general active, --, general leaves, sound active, sound "
        "leaves, "
        "general active, general leaves, general ok, sound ok, display ok");
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

TEST_F(PropertySheetTest, ARefusingPageKeepsItsTabAndTheSheetOpen)
{
    ScriptedSheet sheet;
    // Called before the window exists, this chooses the page the sheet opens with.
    sheet.SetActivePage(1);
    bool openAfterOk = false;
    int activeAfterClick = -1;
    sheet.m_script = [&](ScriptedSheet& s) {
        ::SetDlgItemText(s.m_sound, IDC_VOLUME, "11");
        // The volume is now 11, above the limit of 10, so the sound page refuses: the tab click
        // leaves index 1 active and the OK after it leaves the sheet open.
        ClickTab(s, 2);
        activeAfterClick = s.GetActiveIndex();
        Press(s, IDOK);
        openAfterOk = s.IsWindowVisible();
        ::SetDlgItemText(s.m_sound, IDC_VOLUME, "7");
        Press(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(activeAfterClick, 1);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(sheet.m_sound.m_volume, 7);
    // One message box for the refused tab click and one for the refused OK; the value 7 passes
    // without one.
    ASSERT_EQ(m_app.m_boxes.size(), 2u);
    EXPECT_EQ(m_app.m_boxes[0].prompt, "Please enter an integer between 0 and 10.");
}

TEST_F(PropertySheetTest, ApplyTakesTheChangedPagesAndCancelTellsEveryPage)
{
    ScriptedSheet sheet;
    std::vector<bool> applyEnabled;
    sheet.m_script = [&](ScriptedSheet& s) {
        // Only the sound page is marked as changed, so Apply reaches that page alone, although the
        // general page's text is edited too.
        s.m_sound.SetModified();
        applyEnabled.push_back(::IsWindowEnabled(::GetDlgItem(s, ID_APPLY_NOW)));
        ::SetDlgItemText(s.m_general, IDC_TITLE, "Gallery");
        Log().clear();
        Press(s, ID_APPLY_NOW);
        applyEnabled.push_back(::IsWindowEnabled(::GetDlgItem(s, ID_APPLY_NOW)));
        Press(s, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(applyEnabled, (std::vector<bool> { true, false }));
    EXPECT_EQ(
        Joined(), "general leaves, sound apply, sound ok, general cancel, sound cancel, display cancel");
    // Cancel does not take the title back: it moved into m_title when Apply made the active page
    // check its data, and its seven characters are within the limit of ten.
    EXPECT_EQ(sheet.m_general.m_title, "Gallery");
}

TEST_F(PropertySheetTest, AModelessSheetHasNoButtonsAndEndsWithItsWindow)
{
    ScriptedSheet sheet;
    // Create returns at once and no modal loop runs, so the test works on the sheet directly.
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(sheet.IsWindowVisible());
    for (int id : { IDOK, IDCANCEL, ID_APPLY_NOW, ID_HELP })
        EXPECT_EQ(::GetDlgItem(sheet, id), nullptr) << id;
    EXPECT_TRUE(sheet.SetActivePage(&sheet.m_display));
    EXPECT_TRUE(sheet.m_display.IsWindowVisible());
    EXPECT_EQ(sheet.GetPageIndex(&sheet.m_display), 2);
    sheet.EndDialog(IDOK);
    // Ending a modeless sheet destroys its window and those of its pages at once, so the handles
    // are already null.
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(sheet.m_general.m_hWnd, nullptr);
}

} // namespace
