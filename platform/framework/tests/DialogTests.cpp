/*
 * Runs an options dialog on the headless backend and checks creation order, data exchange,
 * validation, owner handling and message pre-translation. OnInitDialog posts WM_SCRIPT to the
 * dialog, so a test's lambda runs from inside the modal loop, and it has to end the dialog or
 * DoModal would not return. The dialog's handlers write the order of events to m_log, while the
 * test application collects message boxes in m_boxes. Results are read from the dialog's members
 * after the window has gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"

#include "platform/backend/headless.h"
#include "platform/framework.h"

namespace {

constexpr UINT IDD_OPTIONS = 200;
constexpr int IDC_TABWIDTH = 202;
constexpr int IDC_AUTOSAVE = 203;
constexpr int IDC_INCHES = 204;
constexpr int IDC_KIND = 206;
constexpr int IDC_NAME = 207;
constexpr UINT WM_SCRIPT = WM_APP + 5;

std::string TextOf(HWND window)
{
    // Starts as an empty string, so a window without text gives an empty result. Longer texts are
    // cut to 255 characters.
    char text[256] = "";
    ::GetWindowText(window, text, sizeof text);
    return text;
}

// Counts direct children, by taking the first one and following its siblings.
int ChildCount(HWND window)
{
    int count = 0;
    for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        ++count;
    return count;
}

// The options dialog: every kind of exchange, and a script run from the modal loop.
class OptionsDialog : public CDialog {
public:
    explicit OptionsDialog(CWnd* pParent = nullptr)
        : CDialog(IDD_OPTIONS, pParent)
    {
    }

    int m_tabWidth = 8;
    int m_autoSave = BST_CHECKED;
    // Zero-based position within the radio group that starts at IDC_INCHES, so 1 is the button
    // with id IDC_INCHES + 1.
    int m_units = 1;
    int m_kind = 2;
    CString m_name = "Tour";
    CEdit m_tabEdit;
    std::vector<std::string> m_log;
    // May stay empty, as in the modeless test; OnScript then does nothing.
    std::function<void(OptionsDialog&)> m_script;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_TABWIDTH, m_tabEdit);
        DDX_Text(pDX, IDC_TABWIDTH, m_tabWidth);
        // A check has to follow the exchange of its own field directly, because a failure puts the
        // focus on the control exchanged last. It also ends the exchange by an exception, so a bad
        // tab width leaves the fields below unread.
        DDV_MinMaxInt(pDX, m_tabWidth, 2, 30);
        DDX_Check(pDX, IDC_AUTOSAVE, m_autoSave);
        DDX_Radio(pDX, IDC_INCHES, m_units);
        DDX_CBIndex(pDX, IDC_KIND, m_kind);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 8);
    }
    void OnSetFont(CFont* pFont) override
    {
        LOGFONT font {};
        ::GetObject(HFONT(*pFont), sizeof font, &font);
        // The child count shows when the font arrives: zero means before the controls are created,
        // so they can take it over.
        m_log.push_back(
            "setfont " + std::string(font.lfFaceName) + " children=" + std::to_string(ChildCount(m_hWnd)));
    }
    BOOL OnInitDialog() override
    {
        HWND edit = ::GetDlgItem(m_hWnd, IDC_TABWIDTH);
        m_log.push_back("initdialog children=" + std::to_string(ChildCount(m_hWnd)) + " control font "
            + (::SendMessage(edit, WM_GETFONT, 0, 0) == ::SendMessage(m_hWnd, WM_GETFONT, 0, 0) ? "same"
                                                                                                : "other"));
        // The strings must be in the list before the base call, which moves the members into the
        // controls: selecting index 2 needs three entries.
        for (const char* kind : { "Plain", "Bold", "Italic" })
            ::SendDlgItemMessage(m_hWnd, IDC_KIND, CB_ADDSTRING, 0, LPARAM(kind));
        CDialog::OnInitDialog();
        // Posted and not sent, so that the script waits until initialisation is over and the loop
        // fetches messages.
        PostMessage(WM_SCRIPT);
        return TRUE;
    }
    void OnOK() override
    {
        m_log.push_back("ok");
        CDialog::OnOK();
    }

protected:
    afx_msg LRESULT OnNcCreate(WPARAM, LPARAM)
    {
        // Shows whether the object is already attached to its window at this early message;
        // without that, later creation messages could not use m_hWnd.
        m_log.push_back("nccreate attached=" + std::string(m_hWnd ? "yes" : "no"));
        return Default();
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        m_log.push_back("create children=" + std::to_string(ChildCount(m_hWnd)));
        return CDialog::OnCreate(cs);
    }
    afx_msg LRESULT OnScript(WPARAM, LPARAM)
    {
        if (m_script)
            m_script(*this);
        return 0;
    }
    afx_msg void OnNameChange()
    {
        // Reads the control and not m_name, which still has its old value until the next exchange.
        m_log.push_back("name changed to " + TextOf(::GetDlgItem(m_hWnd, IDC_NAME)));
    }
    afx_msg void OnDestroy()
    {
        m_log.push_back("destroy");
        CDialog::OnDestroy();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OptionsDialog, CDialog)
    ON_MESSAGE(WM_NCCREATE, OnNcCreate)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SCRIPT, OnScript)
    ON_CONTROL(EN_CHANGE, IDC_NAME, OnNameChange)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
    void TearDown() override { platform::headless::PumpUntilIdle(); }

    static void Type(HWND control, const char* text) { ::SetWindowText(control, text); }
    static void Press(CDialog& dialog, int id)
    {
        // Sent and not posted, so the outcome of the press can be checked on the following line of
        // a script.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
    }

    app_test::TestApp m_app;
};

TEST_F(DialogTest, ModalCreationAttachesFirstThenGivesTheFontBeforeTheControlsAndInitialisesAfter)
{
    OptionsDialog dialog;
    dialog.m_script = [](OptionsDialog& d) { Press(d, IDCANCEL); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // No "name changed" line appears although initialisation writes "Tour" into the edit, because
    // notifications are held back during the exchange. There is no "ok" either, as the dialog is
    // cancelled.
    std::vector<std::string> expected { "nccreate attached=yes", "create children=0",
        "setfont Sans children=0", "initdialog children=9 control font same", "destroy" };
    EXPECT_EQ(dialog.m_log, expected);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, InitialisationPutsTheMembersIntoTheControlsAndOkReadsThemBack)
{
    OptionsDialog dialog;
    dialog.m_script = [](OptionsDialog& d) {
        EXPECT_EQ(TextOf(::GetDlgItem(d, IDC_TABWIDTH)), "8");
        EXPECT_EQ(::IsDlgButtonChecked(d, IDC_AUTOSAVE), UINT(BST_CHECKED));
        EXPECT_EQ(::IsDlgButtonChecked(d, IDC_INCHES + 1), UINT(BST_CHECKED));
        EXPECT_EQ(::SendDlgItemMessage(d, IDC_KIND, CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(TextOf(::GetDlgItem(d, IDC_NAME)), "Tour");
        EXPECT_EQ(d.m_tabEdit.m_hWnd, ::GetDlgItem(d, IDC_TABWIDTH));
        // Blanks around the number are accepted, and 30 is the upper limit itself.
        Type(::GetDlgItem(d, IDC_TABWIDTH), "  30 ");
        ::CheckDlgButton(d, IDC_AUTOSAVE, BST_UNCHECKED);
        ::CheckRadioButton(d, IDC_INCHES, IDC_INCHES + 1, IDC_INCHES);
        ::SendDlgItemMessage(d, IDC_KIND, CB_SETCURSEL, 0, 0);
        Type(::GetDlgItem(d, IDC_NAME), "Gallery");
        Press(d, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The window no longer exists here, so these values were copied into the members while OK was
    // being handled.
    EXPECT_EQ(dialog.m_tabWidth, 30);
    EXPECT_EQ(dialog.m_autoSave, BST_UNCHECKED);
    EXPECT_EQ(dialog.m_units, 0);
    EXPECT_EQ(dialog.m_kind, 0);
    EXPECT_EQ(dialog.m_name, "Gallery");
    EXPECT_TRUE(m_app.m_boxes.empty());
}

TEST_F(DialogTest, ARefusedEntryKeepsTheDialogOpenWithTheFocusOnTheField)
{
    struct Case {
        const char* tabWidth;
        const char* name;
        bool accepted;
        const char* prompt;
        int focus;
    };
    // Both limits are inclusive: 2 and 30 pass, 1 and 31 fail. Trailing letters, an empty field
    // and a number too large for an int get the "integer" message instead of the range one. Eight
    // characters fit into the name and nine do not.
    const Case cases[] = {
        { "2", "Tour", true, "", 0 },
        { "30", "12345678", true, "", 0 },
        { "1", "Tour", false, "Please enter an integer between 2 and 30.", IDC_TABWIDTH },
        { "31", "Tour", false, "Please enter an integer between 2 and 30.", IDC_TABWIDTH },
        { "abc", "Tour", false, "Please enter an integer.", IDC_TABWIDTH },
        { "4x", "Tour", false, "Please enter an integer.", IDC_TABWIDTH },
        { "99999999999", "Tour", false, "Please enter an integer.", IDC_TABWIDTH },
        { "", "Tour", false, "Please enter an integer.", IDC_TABWIDTH },
        { "4", "123456789", false, "Please enter no more than 8 characters.", IDC_NAME },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tabWidth) + " / " + c.name);
        m_app.m_boxes.clear();
        OptionsDialog dialog;
        bool stillOpen = false;
        int focus = 0;
        dialog.m_script = [&](OptionsDialog& d) {
            Type(::GetDlgItem(d, IDC_TABWIDTH), c.tabWidth);
            Type(::GetDlgItem(d, IDC_NAME), c.name);
            Press(d, IDOK);
            // After an accepted OK the window is already hidden, although this script is still
            // running inside it. A refused one stays visible and has to be cancelled here, or the
            // modal loop would go on.
            stillOpen = ::IsWindowVisible(d);
            // Taken before the cancel, while the refused field still has the focus.
            focus = ::GetDlgCtrlID(::GetFocus());
            if (stillOpen)
                Press(d, IDCANCEL);
        };
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(stillOpen, !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(m_app.m_boxes.empty());
            // The focus is not compared for accepted rows, so their 0 is just a filler.
            continue;
        }
        ASSERT_EQ(m_app.m_boxes.size(), 1u);
        EXPECT_EQ(m_app.m_boxes[0].prompt, c.prompt);
        EXPECT_EQ(focus, c.focus);
    }
}

TEST_F(DialogTest, NotificationsOfTheDialogWaitWhileItsDataIsExchanged)
{
    OptionsDialog dialog;
    dialog.m_script = [](OptionsDialog& d) {
        d.m_name = "Loaded";
        // Writes "Loaded" into the edit as part of an exchange, which must not reach OnNameChange.
        // Setting "Typed" afterwards is the same kind of change outside an exchange, and does.
        d.UpdateData(FALSE);
        Type(::GetDlgItem(d, IDC_NAME), "Typed");
        Press(d, IDCANCEL);
    };
    dialog.DoModal();
    std::vector<std::string> changes;
    for (const std::string& line : dialog.m_log)
        if (line.rfind("name changed", 0) == 0)
            changes.push_back(line);
    EXPECT_EQ(changes, std::vector<std::string> { "name changed to Typed" });
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndActiveAgainAfter)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(
        0, nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    OptionsDialog dialog(&owner);
    BOOL enabledDuring = TRUE;
    HWND dialogOwner = nullptr;
    dialog.m_script = [&](OptionsDialog& d) {
        // Has to be read inside the script, because the owner is enabled again by the time DoModal
        // returns.
        enabledDuring = owner.IsWindowEnabled();
        dialogOwner = ::GetWindow(d, GW_OWNER);
        Press(d, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(dialogOwner, owner.m_hWnd);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(::GetActiveWindow(), owner.m_hWnd);
    owner.DestroyWindow();
}

TEST_F(DialogTest, AMissingTemplateAnswersMinusOne)
{
    CDialog dialog(UINT(999));
    // -1 says that the dialog could not be created, which keeps it apart from a button id such as
    // IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// The dialog's pre-translation sees its controls' mouse messages while the modal loop runs.
class RelayDialog : public OptionsDialog {
public:
    std::vector<UINT> m_seen;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Limited to mouse messages for windows inside the dialog, so the posted script and
        // command messages do not show up in m_seen.
        if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST && ::IsChild(m_hWnd, pMsg->hwnd))
            m_seen.push_back(pMsg->message);
        return CDialog::PreTranslateMessage(pMsg);
    }
};

TEST_F(DialogTest, TheModalLoopOffersEachMessageToThePreTranslation)
{
    RelayDialog dialog;
    dialog.m_script = [&](OptionsDialog& d) {
        RECT r;
        ::GetWindowRect(::GetDlgItem(d, IDC_AUTOSAVE), &r);
        platform::headless::SendMouse(WM_MOUSEMOVE, r.left + 3, r.top + 3);
        platform::headless::SendMouse(WM_LBUTTONDOWN, r.left + 3, r.top + 3, MK_LBUTTON);
        platform::headless::SendMouse(WM_LBUTTONUP, r.left + 3, r.top + 3);
        // Posted so that it queues up behind the three mouse messages; a sent command would end
        // the dialog before the loop had offered them.
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    dialog.DoModal();
    EXPECT_EQ(dialog.m_seen, (std::vector<UINT> { WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP }));
    // The click lands on the check box, but cancelling does not read the controls back, so the
    // member keeps its value.
    EXPECT_EQ(dialog.m_autoSave, BST_CHECKED);
}

TEST_F(DialogTest, AModelessDialogLivesUntilItIsDestroyed)
{
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_OPTIONS));
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.m_hWnd), &dialog);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_TABWIDTH)), "8");
    Type(::GetDlgItem(dialog, IDC_TABWIDTH), "12");
    // Without a modal loop and an OK button press, the exchange has to be asked for by hand.
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_tabWidth, 12);
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // Destroying the window detaches it but leaves the C++ object alive, so its log can still be
    // read.
    EXPECT_EQ(dialog.m_log.back(), "destroy");
}

} // namespace
