/*
 * Drives the welcome screen through its public calls: the tests fill a record with EditorInfo,
 * hand it to ShowWelcomeScreen and check the returned window, its pixels or the time that passes.
 * The screen is one shared instance, so the fixture closes whatever a test leaves open before the
 * next one starts. Timing is checked by moving the headless clock, not by sleeping. The expected
 * picture depends on the colour count of the display the tests run on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/WelcomeScreen.h"
#include "utilities/display.h"

namespace {

using namespace ui_test;

// The script editor's resource library (LAVINTL) holds the pictures and texts under these numbers.
constexpr UINT IDB_WELCOME_FEW_COLOURS = 485, IDB_WELCOME_MANY_COLOURS = 486, IDB_WELCOME_MONOCHROME = 487,
               IDB_WELCOME_RESERVED = 488;
constexpr UINT IDS_PRODUCT = 1700, IDS_VERSION = 1701, IDS_CENTRED_LINE = 1703, IDS_PRODUCT_LINES = 1704;

// The record the script editor fills.
WelcomeInfo EditorInfo()
{
    // The record is returned by value, so a test can change its own copy, such as the picture ids,
    // without affecting the others.
    WelcomeInfo info;
    info.owner = ::GetDesktopWindow();
    info.bitmapInstance = Resources();
    // The three pictures are alternatives for different displays; the screen itself chooses among
    // them, so a test that needs a missing picture must change all three ids.
    info.bitmapManyColours = IDB_WELCOME_MANY_COLOURS;
    info.bitmapFewColours = IDB_WELCOME_FEW_COLOURS;
    info.bitmapMonochrome = IDB_WELCOME_MONOCHROME;
    info.reserved = IDB_WELCOME_RESERVED;
    info.stringInstance = Resources();
    info.pictureTextId = IDS_CENTRED_LINE;
    info.captionId = IDS_PRODUCT;
    info.titleId = IDS_VERSION;
    info.firstLineId = IDS_PRODUCT_LINES;
    info.lineCount = 2;
    return info;
}

platform::snapshot::Image WindowImage(HWND window)
{
    return platform::snapshot::CaptureWindowArea(window);
}

// The user line reads the registered name from the registry.
void RegisterUser(const char* name)
{
    HKEY key = nullptr;
    // A failed ASSERT_EQ returns from the function without a value, so this helper has to return
    // void.
    ASSERT_EQ(::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr),
        ERROR_SUCCESS);
    ::RegSetValueEx(key, "UserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), DWORD(strlen(name) + 1));
    ::RegCloseKey(key);
}

class WelcomeScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(Resources(), nullptr); }
    // This also runs after tests that opened no screen or closed it themselves, so
    // CloseWelcomeScreen must accept having nothing to close.
    void TearDown() override { CloseWelcomeScreen(); }
};

TEST_F(WelcomeScreenTest, HiddenOrMinimisedStartsShowNoScreen)
{
    WelcomeInfo info = EditorInfo();
    for (int show : { SW_HIDE, SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE })
        EXPECT_EQ(ShowWelcomeScreen(&info, show), nullptr) << show;
}

TEST_F(WelcomeScreenTest, OpensWithoutActivationCentredAndOnlyOnce)
{
    // Taken before the screen opens, so that the comparison below shows whether opening moved the
    // activation.
    HWND active = ::GetActiveWindow();
    WelcomeInfo info = EditorInfo();
    HWND screen = ShowWelcomeScreen(&info, SW_SHOWNORMAL);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(::IsWindowVisible(screen));
    EXPECT_EQ(::GetActiveWindow(), active);
    char caption[64] = "";
    ::GetWindowText(screen, caption, sizeof caption);
    EXPECT_STREQ(caption, "Lavrin Script Editor");
    RECT r;
    ::GetWindowRect(screen, &r);
    // One pixel of tolerance absorbs integer halving: a 321 pixel wide window on a 1024 pixel
    // screen runs from 351 to 672, whose centre comes out as 511 against 512.
    EXPECT_NEAR((r.left + r.right) / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    EXPECT_EQ(ShowWelcomeScreen(&info, SW_SHOWNORMAL), nullptr);
    // The start value 5 differs from the expected 0, so the check passes only if the window really
    // wrote an answer.
    int answer = 5;
    EXPECT_EQ(::SendMessage(screen, WM_WELCOME_QUERY, 0, LPARAM(&answer)), 1);
    EXPECT_EQ(answer, 0);
}

TEST_F(WelcomeScreenTest, ClosingWaitsUntilThePaintedScreenWasSeen1500Ms)
{
    WelcomeInfo info = EditorInfo();
    ASSERT_NE(ShowWelcomeScreen(&info, SW_SHOWNORMAL), nullptr);
    // The exact comparisons below need a clock that moves only through AdvanceClock and the wait
    // in CloseWelcomeScreen; here 200 ms are spent first, which leaves a wait of 1300 ms.
    DWORD painted = ::GetTickCount();
    platform::headless::AdvanceClock(200);
    CloseWelcomeScreen();
    EXPECT_EQ(::GetTickCount() - painted, 1500u);

    // Seen long enough already: no wait.
    ASSERT_NE(ShowWelcomeScreen(&info, SW_SHOWNORMAL), nullptr);
    platform::headless::AdvanceClock(2000);
    DWORD before = ::GetTickCount();
    CloseWelcomeScreen();
    EXPECT_EQ(::GetTickCount(), before);
}

TEST_F(WelcomeScreenTest, BeingDisabledAsByAModalBoxClosesTheScreen)
{
    WelcomeInfo info = EditorInfo();
    HWND screen = ShowWelcomeScreen(&info, SW_SHOWNORMAL);
    ASSERT_NE(screen, nullptr);
    // 1600 ms is past the 1500 ms minimum, so disabling the window can close it without a wait.
    platform::headless::AdvanceClock(1600);
    ::EnableWindow(screen, FALSE);
    EXPECT_FALSE(::IsWindow(screen));
    // The next one may open.
    HWND next = ShowWelcomeScreen(&info, SW_SHOWNORMAL);
    EXPECT_NE(next, nullptr);
}

TEST_F(WelcomeScreenTest, AMissingPictureLeavesItsAreaToTheCaption)
{
    WelcomeInfo info = EditorInfo();
    // All three ids are replaced, so the picture is missing whichever one the display's colour
    // count selects.
    info.bitmapManyColours = info.bitmapFewColours = info.bitmapMonochrome = 999;
    HWND screen = ShowWelcomeScreen(&info, SW_SHOWNORMAL);
    ASSERT_NE(screen, nullptr);
    RECT client;
    ::GetClientRect(screen, &client);
    int cx = ::GetSystemMetrics(SM_CXDLGFRAME);
    // The title and line rows may be wider than the picture's 300 pixels.
    EXPECT_GE(client.right, 300 + 2 * (2 * cx + 2));
    // Strictly greater, unlike the width: the text rows add height below the picture area, while
    // they widen the window only when they are longer than it.
    EXPECT_GT(client.bottom, 400 + 2 * (2 * ::GetSystemMetrics(SM_CYDLGFRAME) + 2));
}

// The picture suits the display: the test runs again on 16-colour and two-colour screens.
TEST_F(WelcomeScreenTest, ThePictureSuitsTheDisplaysColours)
{
    WelcomeInfo info = EditorInfo();
    HWND screen = ShowWelcomeScreen(&info, SW_SHOWNORMAL);
    ASSERT_NE(screen, nullptr);
    platform::snapshot::Image image = WindowImage(screen);
    int colours = GetDisplayColorCount();
    // The top-left cell of each picture: dark blue, the standard navy, black.
    uint32_t expected = colours >= 256 ? 0x0A1C4Au : (colours > 2 ? 0x000080u : 0x000000u);
    HDC dc = ::GetDC(nullptr);
    // On a palette device the picture's exact colour may not be available, so the expected value
    // is worked out again below.
    bool paletteDevice = ::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE;
    ::ReleaseDC(nullptr, dc);
    if (paletteDevice) {
        // The true-colour picture through the uniform palette: the cube's nearest colour.
        HPALETTE uniform = CreateUniformPalette(256);
        PALETTEENTRY entry {};
        ::GetPaletteEntries(uniform, ::GetNearestPaletteIndex(uniform, RGB(0x0A, 0x1C, 0x4A)), 1, &entry);
        ::DeleteObject(uniform);
        // Image pixels are compared as 0xRRGGBB, whereas a COLORREF keeps red in the low byte, so
        // the entry is put together by hand.
        expected = uint32_t(entry.peRed) << 16 | uint32_t(entry.peGreen) << 8 | entry.peBlue;
    }
    // The space between the window's edge and the picture: with a dialog frame 3 pixels wide it is
    // 2 * 3 + 2 = 8, and the sample is then taken in row 10.
    int inset = 2 * ::GetSystemMetrics(SM_CXDLGFRAME) + 2;
    RECT client;
    ::GetClientRect(screen, &client);
    // The picture is centred when the text makes the window wider, so its left edge follows from
    // the client width: 360 pixels give (360 - 320) / 2 = 20.
    int left = (client.right - 320) / 2;
    EXPECT_EQ(image.At(left + 2, inset + 2), expected) << colours << " colours";
}

TEST_F(WelcomeScreenTest, LooksAsDrawn)
{
    if (GetDisplayColorCount() < 65536)
        GTEST_SKIP() << "the golden picture is of a true-colour screen";
    // The name must be in the registry before the screen opens, because it is part of the drawn
    // picture.
    RegisterUser("Mira Okonde");
    WelcomeInfo info = EditorInfo();
    HWND screen = ShowWelcomeScreen(&info, SW_SHOWNORMAL);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(platform::snapshot::MatchGolden(WindowImage(screen), "tests/golden/welcome_screen.png"), "");
}

} // namespace
