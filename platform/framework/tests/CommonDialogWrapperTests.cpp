/*
 * Runs the framework's file, find, colour, font and print dialog classes on scripted key presses
 * and checks what their getters return. DoModal blocks its caller, so a script is registered with
 * WhenDialogOpens before the call and runs while the dialog is up; the modeless find dialog takes
 * its keys directly. The fixture drops leftover scripts and pumps waiting messages after each
 * test, before the drive underneath is torn down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "AppTestSupport.h"

#include "platform/backend/headless.h"
#include "platform/framework.h"
#include "platform/kernel/HostPath.h"
#include "platform/print/TestHooks.h"
#include "platform/testing/DialogScript.h"

using platform::testing::PressKey;
using platform::testing::TypeText;
using platform::testing::WhenDialogOpens;

namespace {

class ScriptFileDialog : public CFileDialog {
public:
    ScriptFileDialog()
        : CFileDialog(TRUE, "qvb", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
            "Scripts (*.qvb)|*.qvb|All (*.*)|*.*||")
    {
    }
    BOOL OnInitDialog() override
    {
        // Tested before the base call, to show that the window is attached and its list control
        // exists by the time OnInitDialog is entered.
        m_initialised = m_hWnd != nullptr && ::GetDlgItem(m_hWnd, lst1) != nullptr;
        return CFileDialog::OnInitDialog();
    }
    bool m_initialised = false;
};

class CommonDialogWrappers : public app_test::DriveTest {
protected:
    void TearDown() override
    {
        // A script whose dialog did not open would otherwise be left over for a later test's
        // dialog.
        platform::testing::ForgetDialogActions();
        platform::headless::PumpUntilIdle();
        DriveTest::TearDown();
    }
    app_test::TestApp m_app;
};

TEST_F(CommonDialogWrappers, TheFileDialogObjectIsTheDialogWhileItRuns)
{
    WriteHost("Demo.qvb", "REM demo\r\n");
    WriteHost("other.txt", "");
    ScriptFileDialog dialog;
    dialog.m_ofn.lpstrInitialDir = "D:\\";
    CString during, folder;
    WhenDialogOpens([&](HWND window) {
        EXPECT_EQ(CWnd::FromHandlePermanent(window), &dialog);
        TypeText(window, "demo");
        // While the dialog is up the getters follow what has been typed, so the path has no
        // extension yet. After Return the default extension is added: "D:\demo" becomes
        // "D:\demo.qvb", in the typed case and not the "Demo.qvb" of the file on disk.
        during = dialog.GetPathName();
        folder = dialog.GetFolderPath();
        PressKey(window, VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_initialised);
    EXPECT_EQ(during, "D:\\demo");
    EXPECT_EQ(folder, "D:\\");
    EXPECT_EQ(dialog.GetPathName(), "D:\\demo.qvb");
    EXPECT_EQ(dialog.GetFileName(), "demo.qvb");
    EXPECT_EQ(dialog.GetFileExt(), "qvb");
    EXPECT_EQ(dialog.GetFileTitle(), "demo");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// An owner that counts the find dialog's requests and finds the object behind them.
class FindOwner : public CWnd {
public:
    int m_finds = 0;
    bool m_terminated = false;
    // Valid only as long as the dialog lives, since the find dialog deletes itself when it closes.
    CFindReplaceDialog* m_notifier = nullptr;

protected:
    afx_msg LRESULT OnFind(WPARAM, LPARAM lParam)
    {
        m_notifier = CFindReplaceDialog::GetNotifier(lParam);
        // Closing and searching arrive as the same registered message, so the flags have to be
        // asked to tell them apart.
        if (m_notifier->IsTerminating())
            m_terminated = true;
        else if (m_notifier->FindNext())
            ++m_finds;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

const UINT findMessage = ::RegisterWindowMessage(FINDMSGSTRING);

BEGIN_MESSAGE_MAP(FindOwner, CWnd)
    ON_REGISTERED_MESSAGE(findMessage, OnFind)
END_MESSAGE_MAP()

TEST_F(CommonDialogWrappers, AFindDialogReportsToItsOwnerAndDeletesItself)
{
    FindOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    // Must come from the heap, because the object deletes itself with its window. Nothing here may
    // use the pointer as an object after Escape, which is why the window handle is kept
    // separately.
    auto* dialog = new CFindReplaceDialog;
    ASSERT_TRUE(dialog->Create(TRUE, "needle", nullptr, FR_DOWN, &owner));
    HWND window = dialog->m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(window), dialog);
    PressKey(window, VK_RETURN);
    EXPECT_EQ(owner.m_finds, 1);
    EXPECT_EQ(owner.m_notifier, dialog);
    EXPECT_EQ(dialog->GetFindString(), "needle");
    EXPECT_TRUE(dialog->SearchDown());
    PressKey(window, VK_ESCAPE);
    EXPECT_TRUE(owner.m_terminated);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    owner.DestroyWindow();
}

TEST_F(CommonDialogWrappers, ColourAndFontDialogsGiveWhatWasChosen)
{
    CColorDialog colour(RGB(1, 2, 3));
    WhenDialogOpens([&](HWND window) { PressKey(window, VK_RETURN); });
    EXPECT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(1, 2, 3));

    LOGFONTA initial {};
    initial.lfHeight = -16;
    CFontDialog font(&initial, CF_SCREENFONTS);
    WhenDialogOpens([&](HWND window) { PressKey(window, VK_ESCAPE); });
    EXPECT_EQ(font.DoModal(), IDCANCEL);
    // The same object is run a second time after the cancel, so a cancelled run must leave it
    // usable.
    WhenDialogOpens([&](HWND window) { PressKey(window, VK_RETURN); });
    EXPECT_EQ(font.DoModal(), IDOK);
    EXPECT_FALSE(font.GetFaceName().IsEmpty());
    // GetSize counts tenths of a point, so a multiple of ten is a whole point size: 120 would be
    // 12 points.
    EXPECT_EQ(font.GetSize() % 10, 0);

    platform::SetCupsPrintersForTesting(std::vector<platform::PrinterFacts> {});
    CPrintDialog print(FALSE);
    // Fetches the default printer without showing a dialog. The device context it creates belongs
    // to the caller, hence the DeleteDC below.
    EXPECT_TRUE(print.GetDefaults());
    EXPECT_EQ(std::string(print.GetDeviceName()), "Print to PDF");
    EXPECT_EQ(std::string(print.GetPortName()), "PDF:");
    ::DeleteDC(print.GetPrinterDC());
    platform::SetCupsPrintersForTesting(std::nullopt);
}

} // namespace
