/*
 * Tests the font, colour and print dialogs, and the looks of the find and replace dialogs. For the
 * modal dialogs a script is queued first; it reads the controls, takes a picture and makes the
 * choices, and the results are checked once the call has returned. Pictures are compared with
 * stored ones in the golden folder. Sizes are worked out from the screen's resolution, so the
 * expected font heights do not assume a fixed DPI.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/print/TestHooks.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/user/TestHooks.h"
#include "platform/win32.h"

namespace headless = platform::headless;
using platform::testing::PressKey;
using platform::testing::TypeText;
using platform::testing::WhenDialogOpens;

namespace {

std::string Golden(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

platform::snapshot::Image WindowPicture(HWND window)
{
    headless::PumpUntilIdle();
    return platform::snapshot::CaptureWindowArea(window);
}

// Works for any control with text, so the colour test reads its value fields with it too.
std::string ComboText(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

std::vector<std::string> ComboItems(HWND dialog, int id)
{
    std::vector<std::string> items;
    int count = int(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so entries must fit in 63 characters and a
        // terminator.
        char text[64];
        SendDlgItemMessage(dialog, id, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        items.push_back(text);
    }
    return items;
}

class CommonDialogs : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Drops a script whose dialog never opened, so that it cannot run in the next test.
        platform::testing::ForgetDialogActions();
        headless::PumpUntilIdle();
    }
    static int Dpi()
    {
        HDC dc = GetDC(nullptr);
        int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return dpi;
    }
};

TEST_F(CommonDialogs, ChoosingAFixedPitchFontWithinTheSizeLimits)
{
    LOGFONTA font {};
    // A negative height asks for character height, not cell height. At 96 DPI, 9 points give 9 *
    // 96 / 72 = 12, so -12.
    font.lfHeight = -MulDiv(9, Dpi(), 72);
    font.lfPitchAndFamily = FIXED_PITCH;
    CHOOSEFONT cf {};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &font;
    // Two of these flags bring other fields into play: CF_LIMITSIZE makes nSizeMin and nSizeMax
    // count, and CF_INITTOLOGFONTSTRUCT starts the dialog from font.
    cf.Flags = CF_BOTH | CF_FIXEDPITCHONLY | CF_FORCEFONTEXIST | CF_LIMITSIZE | CF_INITTOLOGFONTSTRUCT;
    cf.nSizeMin = 2;
    cf.nSizeMax = 26;
    std::vector<std::string> faces, sizes;
    std::string chosenFace, initialSize;
    platform::snapshot::Image picture;
    WhenDialogOpens([&](HWND dialog) {
        faces = ComboItems(dialog, cmb1);
        sizes = ComboItems(dialog, cmb3);
        initialSize = ComboText(dialog, cmb3);
        // Taken before any key is pressed, so the stored picture shows the initial state.
        picture = WindowPicture(dialog);
        SetFocus(GetDlgItem(dialog, cmb2));
        PressKey(dialog, VK_DOWN); // Italic
        PressKey(dialog, VK_DOWN); // Bold
        SetFocus(GetDlgItem(dialog, cmb3));
        // From the initial 9, two steps down the size list lead to 10 and then 11.
        PressKey(dialog, VK_DOWN);
        PressKey(dialog, VK_DOWN);
        // Read while the dialog still exists; after Return its controls are gone.
        chosenFace = ComboText(dialog, cmb1);
        PressKey(dialog, VK_RETURN);
    });
    ASSERT_TRUE(ChooseFont(&cf));
    ASSERT_FALSE(faces.empty());
    for (const std::string& face : faces) {
        HDC dc = GetDC(nullptr);
        // Each offered face is made into a real font and measured, so the check does not rely on
        // what the dialog says about it.
        HFONT made = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
        HGDIOBJ old = SelectObject(dc, made);
        TEXTMETRICA metrics {};
        GetTextMetrics(dc, &metrics);
        // A font must not be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(made);
        ReleaseDC(nullptr, dc);
        // The flag's name is misleading: by the Windows definition a set bit means variable pitch,
        // so a fixed-pitch font has it clear.
        EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << face << " is fixed-pitch";
    }
    // The upper limit of 26 ends the list, while 8 is the smallest size offered even though the
    // limit allows 2.
    EXPECT_EQ(sizes,
        (std::vector<std::string> { "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26" }));
    EXPECT_EQ(initialSize, "9");
    EXPECT_STREQ(font.lfFaceName, chosenFace.c_str());
    // The point size is in tenths, so 11 points are 110.
    EXPECT_EQ(cf.iPointSize, 110);
    // At 96 DPI this is 11 * 96 / 72 = 14.67, which MulDiv rounds to 15, giving -15.
    EXPECT_EQ(font.lfHeight, -MulDiv(11, Dpi(), 72));
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(platform::snapshot::MatchGolden(picture, Golden("font-dialog.png")), "");
}

TEST_F(CommonDialogs, ChoosingAColourByCellAndByValue)
{
    // CHOOSECOLOR requires room for 16 custom colours; the dialog reads them and writes them back
    // here.
    COLORREF custom[16];
    std::fill(std::begin(custom), std::end(custom), RGB(255, 255, 255));
    CHOOSECOLOR cc {};
    cc.lStructSize = sizeof cc;
    cc.rgbResult = RGB(10, 20, 30);
    cc.lpCustColors = custom;
    // CC_RGBINIT starts from rgbResult, and CC_FULLOPEN shows the part with the value fields at
    // once.
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    std::vector<std::string> seen;
    platform::snapshot::Image picture;
    WhenDialogOpens([&](HWND dialog) {
        auto values = [&] {
            return ComboText(dialog, COLOR_RED) + "," + ComboText(dialog, COLOR_GREEN) + ","
                + ComboText(dialog, COLOR_BLUE);
        };
        seen.push_back(values());
        picture = WindowPicture(dialog);
        // The first cell of the second row of basic colours is pure red.
        RECT cell { 6, 26, 19, 35 };
        // The cell is given in dialog units. It is converted to client pixels first, then to
        // screen coordinates, which the mouse input uses.
        MapDialogRect(dialog, &cell);
        POINT at { (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 };
        ClientToScreen(dialog, &at);
        headless::SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        headless::SendMouse(WM_LBUTTONUP, at.x, at.y);
        // The click is only queued input until the messages are pumped, so the values are read
        // afterwards.
        platform::testing::PumpDialog(dialog);
        seen.push_back(values());
        // Stores the current colour, still pure red, in the first custom slot before green is
        // changed.
        SendDlgItemMessage(dialog, COLOR_ADD, BM_CLICK, 0, 0);
        SetFocus(GetDlgItem(dialog, COLOR_GREEN));
        // Selects the old value so that typing replaces it instead of adding digits.
        SendDlgItemMessage(dialog, COLOR_GREEN, EM_SETSEL, 0, -1);
        TypeText(dialog, "128");
        seen.push_back(values());
        PressKey(dialog, VK_RETURN);
    });
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(seen, (std::vector<std::string> { "10,20,30", "255,0,0", "255,128,0" }));
    EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
    // The custom slot keeps the red from the moment it was added, while the result has the later
    // green. The second slot is untouched.
    EXPECT_EQ(custom[0], RGB(255, 0, 0));
    EXPECT_EQ(custom[1], RGB(255, 255, 255));
    EXPECT_EQ(platform::snapshot::MatchGolden(picture, Golden("colour-dialog.png")), "");
}

TEST_F(CommonDialogs, CancellingFailsWithoutAnErrorAndPrintingOffersTheBuiltInPrinter)
{
    WhenDialogOpens([&](HWND dialog) { PressKey(dialog, VK_ESCAPE); });
    CHOOSECOLOR cc {};
    cc.lStructSize = sizeof cc;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    // An empty printer list takes the place of the machine's own, so the result does not depend on
    // where the test runs.
    platform::SetCupsPrintersForTesting(std::vector<platform::PrinterFacts> {});
    PRINTDLG pd {};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDC;
    WhenDialogOpens([&](HWND dialog) { PressKey(dialog, VK_ESCAPE); });
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_EQ(pd.hDevNames, nullptr);

    // The default printer without a dialog, with a DC for it.
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
    auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
    // The offsets in DEVNAMES count characters from the start of the structure, hence the cast to
    // char before adding.
    EXPECT_STREQ(reinterpret_cast<const char*>(names) + names->wDeviceOffset, "Print to PDF");
    EXPECT_EQ(names->wDefault, DN_DEFAULTPRN);
    GlobalUnlock(pd.hDevNames);
    // The DC and both memory blocks belong to the caller after a successful call.
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
    platform::SetCupsPrintersForTesting(std::nullopt);

    pd.lStructSize = 12;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

TEST_F(CommonDialogs, TheFindAndReplaceDialogsLookAsTheyShould)
{
    // Find and replace dialogs need an owner window. This one is not visible, so it stays out of
    // the pictures.
    HWND owner = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    char find[64] = "needle", replace[64] = "thread";
    FINDREPLACE fr {};
    fr.lStructSize = sizeof fr;
    fr.hwndOwner = owner;
    fr.lpstrFindWhat = find;
    fr.wFindWhatLen = sizeof find;
    fr.lpstrReplaceWith = replace;
    fr.wReplaceWithLen = sizeof replace;
    fr.Flags = FR_DOWN;
    HWND finder = FindText(&fr);
    ASSERT_TRUE(finder);
    EXPECT_EQ(platform::snapshot::MatchGolden(WindowPicture(finder), Golden("find-dialog.png")), "");
    // The record is used again for the replace dialog, so the first dialog is closed before that
    // one opens.
    DestroyWindow(finder);
    HWND replacer = ReplaceText(&fr);
    ASSERT_TRUE(replacer);
    EXPECT_EQ(platform::snapshot::MatchGolden(WindowPicture(replacer), Golden("replace-dialog.png")), "");
    DestroyWindow(replacer);
    DestroyWindow(owner);
}

} // namespace
