/*
 * Drives the open and save file dialogs end to end, with keystrokes scripted from inside the modal
 * call. Each test queues its script with WhenDialogOpens, completes the shared OPENFILENAME and
 * then calls the dialog, which fills the fixture's buffers. The fixture maps drive D: to a
 * temporary folder made anew for each test. The explorer hook cannot capture locals, so it records
 * what it hears in a static log that its test resets first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/backend/headless.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/user/TestHooks.h"
#include "platform/win32.h"

namespace headless = platform::headless;
using platform::testing::PressKey;
using platform::testing::TypeText;
using platform::testing::WhenDialogOpens;

namespace {

// Label and pattern pairs. The last explicit null and the literal's own terminator together form
// the double null that ends the list.
const char ShowFilter[] = "Shows (*.shw)\0*.shw\0All files (*.*)\0*.*\0";

// Joins the list box entries in display order with '|', so a test can compare the whole list as
// one string.
std::string ListText(HWND dialog)
{
    std::string out;
    HWND list = GetDlgItem(dialog, lst1);
    int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[260];
        SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        if (i)
            out += '|';
        out += text;
    }
    return out;
}

// Looks through the direct children for one of class #32770, the system's dialog class, which is
// how the explorer template's window appears inside the file dialog. Null when there is none.
HWND ChildDialog(HWND dialog)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[16];
        GetClassName(c, name, sizeof name);
        if (std::string(name) == "#32770")
            return c;
    }
    return nullptr;
}

// The golden folder is found beside this source by its compile-time path, so the source tree must
// still be there when the tests run.
std::string Golden(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

// Pending messages are handled first, so that outstanding paints are in the picture.
platform::snapshot::Image WindowPicture(HWND window)
{
    headless::PumpUntilIdle();
    return platform::snapshot::CaptureWindowArea(window);
}

// Drive D: is a fresh temporary directory with a few shows, a text file, a hidden file and a
// folder.
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart; a folder left by an
        // earlier run with the same id is removed next.
        m_root = std::filesystem::temp_directory_path() / ("comdlg-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "Sub");
        for (const char* name : { "Alpha.shw", "beta.SHW", "notes.txt", "Sub/Gamma.shw" })
            std::ofstream(m_root / name) << "REM " << name << "\n";
        // The drive must be mapped before the current directory can be set to it.
        platform::SetDriveTable("C=/;D=" + m_root.string());
        SetCurrentDirectory("D:\\");
        platform::ClearMessageBoxLog();
        m_ofn.lStructSize = sizeof m_ofn;
        m_ofn.lpstrFilter = ShowFilter;
        // The record points into the fixture's own buffers, which therefore outlive each dialog
        // call.
        m_ofn.lpstrFile = m_file;
        m_ofn.nMaxFile = sizeof m_file;
        m_ofn.lpstrFileTitle = m_title;
        m_ofn.nMaxFileTitle = sizeof m_title;
        m_ofn.lpstrInitialDir = "D:\\";
    }
    void TearDown() override
    {
        // A script that its test never reached would otherwise run in a later test's dialog.
        platform::testing::ForgetDialogActions();
        headless::PumpUntilIdle();
        platform::SetDriveTable("");
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path m_root;
    OPENFILENAME m_ofn {};
    char m_file[260] = "";
    char m_title[64] = "";
};

TEST_F(FileDialogs, PickingAFileByKeyboardFillsTheRecord)
{
    std::string listed, folder;
    // GetOpenFileName does not return until the dialog closes, so the script is registered
    // beforehand. It writes its findings to locals that are checked after the call.
    WhenDialogOpens([&](HWND dialog) {
        listed = ListText(dialog);
        char text[64];
        GetDlgItemText(dialog, cmb2, text, sizeof text);
        folder = text;
        SetFocus(GetDlgItem(dialog, lst1));
        // Three steps down the list pass [Sub] and Alpha.shw and stop at beta.SHW.
        PressKey(dialog, VK_DOWN);
        PressKey(dialog, VK_DOWN);
        PressKey(dialog, VK_DOWN);
        PressKey(dialog, VK_RETURN);
    });
    m_ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    // The folder comes first in brackets, notes.txt is filtered out, and beta.SHW shows that the
    // pattern ignores case.
    EXPECT_EQ(listed, "[Sub]|Alpha.shw|beta.SHW");
    EXPECT_EQ(folder, "D:\\");
    EXPECT_STREQ(m_file, "D:\\beta.SHW");
    // Both offsets count from the start of D:\beta.SHW: the name begins at 3, after the drive and
    // backslash, and the extension at 8, after the dot.
    EXPECT_EQ(m_ofn.nFileOffset, 3);
    EXPECT_EQ(m_ofn.nFileExtension, 8);
    EXPECT_STREQ(m_title, "beta.SHW");
    EXPECT_EQ(m_ofn.nFilterIndex, 1u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, TypedNamesOpenFoldersChangeTheFilterOrAreRefused)
{
    std::vector<std::string> lists;
    std::vector<std::string> boxes;
    WhenDialogOpens([&](HWND dialog) {
        TypeText(dialog, "*.txt");
        PressKey(dialog, VK_RETURN);
        lists.push_back(ListText(dialog));
        // Setting the text replaces what the edit holds, where typing could add to it.
        SetDlgItemText(dialog, edt1, "sub");
        PressKey(dialog, VK_RETURN);
        lists.push_back(ListText(dialog));
        SetDlgItemText(dialog, edt1, "missing.shw");
        PressKey(dialog, VK_RETURN);
        for (const auto& box : platform::MessageBoxesShown())
            boxes.push_back(box.text);
        // The name has no extension, so the default one, shw, is appended before the file is
        // looked up.
        SetDlgItemText(dialog, edt1, "gamma");
        PressKey(dialog, VK_RETURN);
    });
    m_ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    m_ofn.lpstrDefExt = "shw";
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    // The second list is empty because Sub holds just Gamma.shw, and the typed *.txt still applies
    // after the folder change.
    EXPECT_EQ(lists, (std::vector<std::string> { "[Sub]|notes.txt", "" })) << "a typed pattern stays";
    EXPECT_EQ(boxes,
        (std::vector<std::string> {
            "D:\\Sub\\missing.shw\nFile not found.\nCheck the file name and try again." }));
    // The result keeps the case that was typed, although the file on disk is Gamma.shw.
    EXPECT_STREQ(m_file, "D:\\Sub\\gamma.shw");
    EXPECT_EQ(m_ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u);
}

TEST_F(FileDialogs, SavingOverAFileAsksFirst)
{
    WhenDialogOpens([&](HWND dialog) {
        TypeText(dialog, "Alpha.shw");
        // The answer is queued before Return because the message box opens, and must be answered,
        // while that key is being handled.
        headless::AnswerMessageBox(IDNO);
        PressKey(dialog, VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(dialog));
        headless::AnswerMessageBox(IDYES);
        PressKey(dialog, VK_RETURN);
    });
    m_ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    ASSERT_TRUE(GetSaveFileName(&m_ofn));
    EXPECT_STREQ(m_file, "D:\\Alpha.shw");
    // One box for each Return: No keeps the dialog open and Yes lets it finish.
    ASSERT_EQ(platform::MessageBoxesShown().size(), 2u);
    EXPECT_EQ(
        platform::MessageBoxesShown()[0].text, "D:\\Alpha.shw already exists.\nDo you want to replace it?");
}

TEST_F(FileDialogs, CancelAndAShortBufferFail)
{
    WhenDialogOpens([&](HWND dialog) { PressKey(dialog, VK_ESCAPE); });
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    // A zero error code is how a caller tells a cancel from a failure.
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    // D:\Alpha.shw takes 12 characters and a terminator, 13 bytes in all, which cannot fit in 8.
    char tiny[8] = "";
    m_ofn.lpstrFile = tiny;
    m_ofn.nMaxFile = sizeof tiny;
    WhenDialogOpens([&](HWND dialog) {
        TypeText(dialog, "Alpha.shw");
        PressKey(dialog, VK_RETURN);
    });
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    WORD needed = 0;
    // On this error the first two bytes of the buffer hold the size needed instead of text. They
    // are copied out because a char array may not be aligned for a WORD.
    std::memcpy(&needed, tiny, sizeof needed);
    EXPECT_EQ(needed, 13);

    OPENFILENAME wrong = m_ofn;
    // No script is queued here, as the call has to fail on the size before a dialog opens.
    wrong.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&wrong));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

// The explorer child dialog's hook: the selection notices, the path questions and a file refused
// once by CDN_FILEOK.
struct HookLog {
    std::vector<std::string> notices;
    // Results of CDM_GETFILEPATH when it is offered a buffer of 4 bytes.
    std::vector<LRESULT> shortAnswers;
    // How many CDN_FILEOK notices the hook still refuses; once this is zero or less, files are
    // accepted.
    int refusals = 1;
};

HookLog& Hooked()
{
    static HookLog log;
    return log;
}

// Runs for the child template's window. WM_INITDIALOG brings the OPENFILENAME itself, through
// which lCustData reaches the hook; later events arrive as WM_NOTIFY.
UINT_PTR CALLBACK ChildHook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAME*>(lParam);
        Hooked().notices.push_back("init " + std::to_string(ofn->lCustData));
        return TRUE;
    }
    if (message != WM_NOTIFY)
        return FALSE;
    auto* notice = reinterpret_cast<OFNOTIFY*>(lParam);
    // The hook gets the child window, but the CDM_ messages must go to the file dialog, its
    // parent.
    HWND dialog = GetParent(child);
    EXPECT_EQ(notice->hdr.hwndFrom, dialog);
    char path[260];
    switch (notice->hdr.code) {
    case CDN_INITDONE:
        Hooked().notices.push_back("initdone");
        break;
    case CDN_FOLDERCHANGE:
        SendMessage(dialog, CDM_GETFOLDERPATH, sizeof path, LPARAM(path));
        Hooked().notices.push_back(std::string("folder ") + path);
        break;
    case CDN_SELCHANGE: {
        // The short request goes first, so that the full one after it leaves the complete path in
        // the buffer for the log.
        Hooked().shortAnswers.push_back(SendMessage(dialog, CDM_GETFILEPATH, 4, LPARAM(path)));
        LRESULT length = SendMessage(dialog, CDM_GETFILEPATH, sizeof path, LPARAM(path));
        Hooked().notices.push_back("sel " + std::string(path) + " " + std::to_string(length));
        SetDlgItemText(child, 1097, path);
        break;
    }
    case CDN_FILEOK:
        Hooked().notices.push_back(std::string("fileok ") + notice->lpOFN->lpstrFile);
        if (Hooked().refusals-- > 0) {
            // A dialog procedure returns a notification's result through DWLP_MSGRESULT, and TRUE
            // says it is set. The nonzero value keeps the dialog open.
            SetWindowLongPtr(child, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

TEST_F(FileDialogs, AnExplorerChildTemplateHearsTheDialogAndMayRefuseTheFile)
{
    Hooked() = HookLog {};
    platform::snapshot::Image picture;
    std::string description;
    WhenDialogOpens([&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, lst1));
        PressKey(dialog, VK_DOWN); // [Sub]
        PressKey(dialog, VK_DOWN); // Alpha.shw
        char text[260];
        // The hook wrote this text on the selection change, so it shows that the notice arrived
        // and that the path was already current.
        GetDlgItemText(ChildDialog(dialog), 1097, text, sizeof text);
        description = text;
        picture = WindowPicture(dialog);
        PressKey(dialog, VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the first CDN_FILEOK keeps the dialog open";
        PressKey(dialog, VK_RETURN);
    });
    m_ofn.Flags = OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    m_ofn.hInstance = GetModuleHandle(nullptr);
    m_ofn.lpTemplateName = MAKEINTRESOURCE(400);
    m_ofn.lpfnHook = ChildHook;
    m_ofn.lCustData = 77;
    m_ofn.lpstrTitle = "Open Show";
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_STREQ(m_file, "D:\\Alpha.shw");
    EXPECT_EQ(description, "D:\\Alpha.shw");
    // Lengths include the terminator: D:\Sub gives 7 and D:\Alpha.shw gives 13. The file appears
    // twice under fileok because the first attempt is refused.
    std::vector<std::string> expected { "init 77", "initdone", "sel D:\\Sub 7", "sel D:\\Alpha.shw 13",
        "fileok D:\\Alpha.shw", "fileok D:\\Alpha.shw" };
    EXPECT_EQ(Hooked().notices, expected);
    EXPECT_EQ(Hooked().shortAnswers, (std::vector<LRESULT> { 7, 13 }))
        << "a short buffer answers the size needed";
    EXPECT_EQ(platform::snapshot::MatchGolden(picture, Golden("open-dialog.png")), "");
}

TEST_F(FileDialogs, AMissingChildTemplateFails)
{
    m_ofn.Flags = OFN_EXPLORER | OFN_ENABLETEMPLATE;
    m_ofn.hInstance = GetModuleHandle(nullptr);
    // The module has to have no dialog template 999, or the lookup would not fail.
    m_ofn.lpTemplateName = MAKEINTRESOURCE(999);
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_FINDRESFAILURE));
}

} // namespace
