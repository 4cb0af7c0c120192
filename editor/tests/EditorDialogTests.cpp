// The editor's dialogs: the colour lists' order, drawing and selection, the colours dialog's check
// on OK, the range checks of the options and go-to-line dialogs, and the quick-watch dialog's value
// following the typed name during a paused run and its add button.
#include <gtest/gtest.h>

#include "RunTestSupport.h"

#include "editor/EditorIds.h"
#include "editor/WColorsDialog.h"
#include "editor/WGoToLineDialog.h"
#include "editor/WOptionsDialog.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;
using platform::testing::WhenDialogOpens;

// The sum of red, green and blue decides first, so white (765) comes after pure blue (255).
// Colours with equal sums are then told apart by channel, blue before green before red, with the
// greater value first.
TEST(ColorComboTest, ColoursComeInTheOrderOfTheirSumsThenOfBlueGreenAndRed)
{
    // The expected result is negative when a comes before b, positive when it comes after, and
    // exactly -1, 0 or 1.
    struct Case {
        COLORREF a, b;
        int expected;
    };
    // The pair (127, 0, 127) and (0, 127, 127) passes two ties, the sum 254 and the blue 127. The
    // greater green then puts the second colour first, which gives 1.
    const Case cases[] = {
        { RGB(1, 2, 3), RGB(1, 2, 3), 0 },
        { RGB(0, 0, 0), RGB(0, 0, 1), -1 },
        { RGB(255, 255, 255), RGB(0, 0, 255), 1 },
        { RGB(0, 0, 127), RGB(127, 0, 0), -1 }, // equal sums: the greater blue first, both ways
        { RGB(127, 0, 0), RGB(0, 0, 127), 1 },
        { RGB(0, 127, 0), RGB(127, 0, 0), -1 }, // then the greater green
        { RGB(127, 0, 127), RGB(0, 127, 127), 1 },
        { RGB(10, 0, 0), RGB(0, 0, 10), 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WColorCombo::CompareColors(c.a, c.b), c.expected) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(WColorCombo::Complement(RGB(255, 255, 255)), RGB(0, 0, 0));
    // Each channel is taken from 255 by itself: 0, 128, 255 becomes 255, 127, 0.
    EXPECT_EQ(WColorCombo::Complement(RGB(0, 128, 255)), RGB(255, 127, 0));
}

class EditorDialogTest : public EditorTest {
protected:
    static void SetText(HWND dialog, int id, const char* text) { ::SetDlgItemText(dialog, id, text); }
    // Sends the notification a clicked button sends its dialog. SendMessage returns after the
    // handler has run, so a message box raised by the click is already recorded when the caller
    // looks.
    static void Press(HWND dialog, int id)
    {
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
        platform::testing::PumpDialog(dialog);
    }
    // The prompts of the boxes shown since the last call.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> prompts;
        for (auto& box : App().m_boxes)
            prompts.push_back(box.prompt);
        // The application object outlives each test and each dialog, so the list is emptied here.
        // Otherwise a later check would count boxes that were already examined.
        App().m_boxes.clear();
        return prompts;
    }
};

TEST_F(EditorDialogTest, ColoursOutsideTheListLeaveItUnselectedAndOkAsksForAColour)
{
    WColorsDialog dialog;
    // Blue 128 is one off the list's 127, so no row matches and the selection is -1. The
    // background 255, 255, 127 is a row.
    dialog.m_crText = RGB(0, 0, 128);
    dialog.m_crBackground = RGB(255, 255, 127);
    bool checked = false;
    WhenDialogOpens([&](HWND window) {
        // Three levels (0, 127, 255) in three channels make 27 rows. The rows checked here lie at
        // 9 * red + 3 * green + blue, counting the levels as 0, 1 and 2: green 127 is row 3, and
        // 255, 255, 127 is row 18 + 6 + 1 = 25.
        ASSERT_EQ(dialog.m_wndText.GetCount(), 27);
        EXPECT_EQ(dialog.m_wndText.GetItemData(1), RGB(0, 0, 127));
        EXPECT_EQ(dialog.m_wndText.GetItemData(3), RGB(0, 127, 0));
        EXPECT_EQ(dialog.m_wndText.GetItemData(26), RGB(255, 255, 255));
        EXPECT_EQ(dialog.m_wndText.GetCurSel(), -1);
        EXPECT_EQ(dialog.m_wndBackground.GetCurSel(), 25);
        Press(window, IDOK);
        EXPECT_EQ(Boxes(), std::vector<std::string>({ "Choose a color in each list." }));
        EXPECT_EQ(::GetFocus(), dialog.m_wndText.m_hWnd);
        // Row 2 is pure blue, the value expected in m_crText afterwards. With both lists selected,
        // the second OK closes the dialog.
        dialog.m_wndText.SetCurSel(2);
        Press(window, IDOK);
        checked = true;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // A failed ASSERT leaves only the callback, not the test, so the flag proves that the callback
    // ran to its end.
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialog.m_crText, RGB(0, 0, 255));
    EXPECT_EQ(dialog.m_crBackground, RGB(255, 255, 127));
}

TEST_F(EditorDialogTest, TheSelectedColourIsFramedInItsComplement)
{
    WColorCombo combo;
    platform::snapshot::Image picture;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context because a new memory context holds a monochrome
    // bitmap, and one compatible with that would have no colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 30, 20);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item {};
    item.CtlType = ODT_COMBOBOX;
    item.hDC = dc;
    item.rcItem = RECT { 0, 0, 30, 20 };
    item.itemData = RGB(255, 255, 255);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ODS_SELECTED;
    combo.DrawItem(&item);
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // The right and bottom edges of a RECT are exclusive, so 29, 19 is the last pixel of the 30 by
    // 20 item.
    EXPECT_EQ(::GetPixel(dc, 29, 19), RGB(0, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 5, 5), RGB(255, 255, 255));
    // Deselected: the frame goes in the item's own colour; a focus change draws nothing.
    item.itemAction = ODA_SELECT;
    item.itemState = 0;
    combo.DrawItem(&item);
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 255, 255));
    item.itemAction = ODA_FOCUS;
    // The item is now black while the picture is white, so any drawing on the focus change would
    // show at the corner.
    item.itemData = RGB(0, 0, 0);
    combo.DrawItem(&item);
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 255, 255));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

TEST_F(EditorDialogTest, TabWidthsAndLineNumbersOutsideTheirRangesAreRefused)
{
    struct Case {
        const char* entered;
        bool accepted;
    };
    // The accepted widths run from 2 to 30. Both ends are tried, with the nearest value outside
    // each and a text that is no number.
    const Case tabWidths[]
        = { { "1", false }, { "31", false }, { "x", false }, { "2", true }, { "30", true } };
    for (const Case& c : tabWidths) {
        WOptionsDialog dialog;
        dialog.m_nTabWidth = 4;
        dialog.m_bAutoSave = 1;
        bool open = false;
        WhenDialogOpens([&](HWND window) {
            EXPECT_EQ(::IsDlgButtonChecked(window, IDC_OPTIONS_AUTOSAVE), BST_CHECKED);
            SetText(window, IDC_OPTIONS_TAB_WIDTH, c.entered);
            // The box list must be empty before this click, since any entry in it is taken as a
            // refusal. The Boxes() call that ends each round sees to that.
            Press(window, IDOK);
            // A refused entry keeps the dialog open after the class library's message.
            open = !App().m_boxes.empty();
            if (open)
                ::EndDialog(window, IDCANCEL);
        });
        // DoModal returns only when the dialog ends. A refused entry does not end it, so the
        // callback cancels it, and the result tells both cases apart.
        INT_PTR result = dialog.DoModal();
        EXPECT_EQ(open, !c.accepted) << c.entered;
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL) << c.entered;
        EXPECT_EQ(Boxes().size(), c.accepted ? 0u : 1u) << c.entered;
        if (c.accepted) {
            EXPECT_EQ(dialog.m_nTabWidth, std::atoi(c.entered));
        }
    }
    // The upper limit lies below the largest 32-bit int, 2147483647, so 2000000001 is refused by
    // the range check and not because it overflows.
    const Case lines[] = { { "0", false }, { "2000000001", false }, { "1", true }, { "2000000000", true } };
    for (const Case& c : lines) {
        WGoToLineDialog dialog;
        dialog.m_nLine = 1;
        bool open = false;
        WhenDialogOpens([&](HWND window) {
            SetText(window, IDC_GO_TO_LINE_NUMBER, c.entered);
            Press(window, IDOK);
            // A refused entry keeps the dialog open after the class library's message.
            open = !App().m_boxes.empty();
            if (open)
                ::EndDialog(window, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.entered;
        EXPECT_EQ(open, !c.accepted) << c.entered;
        EXPECT_EQ(Boxes().size(), c.accepted ? 0u : 1u) << c.entered;
    }
}

class QuickWatchTest : public RunTest { };

// Three values are collected: for the name at the caret, for the unfinished "wi" and for the full
// "width". The typed text replaces "result" because the whole field is selected first.
TEST_F(QuickWatchTest, TheValueFollowsEachKeystrokeAndAddWatchAddsTheNamesLastExchanged)
{
    OpenScript(Sample("debugging.qvb"));
    m_pDoc->ToggleBreakpoint(7);
    // Standard output is captured from before the run starts until after it is stopped, and the
    // text is dropped unchecked.
    testing::internal::CaptureStdout();
    Command(ID_RUN_GO);
    // The rest needs a run paused at the breakpoint, so the test ends here if it is not.
    ASSERT_EQ(m_pView->GetCurrentLine(), 7);
    // The caret on "result" in Area.
    m_pView->SetCaret(6, 6);
    std::vector<std::string> values;
    WhenDialogOpens([&](HWND window) {
        auto value = [&] {
            char text[129] = "";
            ::GetDlgItemText(window, IDC_QUICK_WATCH_VALUE, text, sizeof text);
            values.push_back(text);
        };
        char function[129] = "", variable[129] = "";
        ::GetDlgItemText(window, IDC_QUICK_WATCH_FUNCTION, function, sizeof function);
        ::GetDlgItemText(window, IDC_QUICK_WATCH_VARIABLE, variable, sizeof variable);
        EXPECT_STREQ(function, "AREA");
        EXPECT_STREQ(variable, "result");
        value();
        HWND name = ::GetDlgItem(window, IDC_QUICK_WATCH_VARIABLE);
        ::SetFocus(name);
        ::SendMessage(name, EM_SETSEL, 0, -1);
        platform::testing::TypeText(window, "wi");
        value();
        platform::testing::TypeText(window, "dth");
        value();
        ::SendMessage(
            window, WM_COMMAND, IDC_QUICK_WATCH_ADD, LPARAM(::GetDlgItem(window, IDC_QUICK_WATCH_ADD)));
    });
    Command(ID_RUN_QUICK_WATCH);
    // The run is stopped before the checks below, so a failing ASSERT cannot leave it paused.
    Command(ID_RUN_STOP);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(values, std::vector<std::string>({ "10", "<not available>", "2.5" }));
    ASSERT_EQ(m_pWatch->GetWatchCount(), 1);
    EXPECT_EQ(m_pWatch->GetWatch(0)->m_strFunction, CString("AREA"));
    // The name was typed in lower case; the watch holds it in upper case.
    EXPECT_EQ(m_pWatch->GetWatch(0)->m_strVariable, CString("WIDTH"));
}

} // namespace
