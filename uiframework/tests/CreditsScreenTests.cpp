/*
 * Opens the credits as a modal dialog on a simulated screen and clock, and checks its scenes,
 * motion, keys, sound and pictures. Run prepares the names, sets the held keys and leaves a script
 * with the dialog hook before showing the screen; the script then runs inside the modal call,
 * sends input, steps the clock and reads the state back. GetCreditsView gives that state while the
 * credits are open, and a screen capture gives the pixels. Showing the credits uses up the
 * prepared names, so each showing needs its own preparation. Random numbers are seeded, which
 * makes the pictures repeatable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/AboutBox.h"
#include "uiframework/CreditsList.h"
#include "uiframework/CreditsScreen.h"
#include "uiframework/FrameworkIds.h"
#include "utilities/display.h"

namespace {

using namespace ui_test;

// The keys held when the screen opens; the virtual clock's local time is midnight.
enum Held { NoKey = 0, Alt = 1, Shift = 2, Ctrl = 4 };

// Replaces the whole keyboard state, so a key missing from the mask counts as up and NoKey
// releases everything. The high bit, 0x80, is what marks a key as down.
void HoldKeys(int keys)
{
    BYTE state[256] = {};
    if (keys & Alt)
        state[VK_MENU] = 0x80;
    if (keys & Shift)
        state[VK_SHIFT] = 0x80;
    if (keys & Ctrl)
        state[VK_CONTROL] = 0x80;
    ::SetKeyboardState(state);
}

// One tick is 100 ms of virtual time, so Ticks(40) moves the clock by 4 seconds.
void Ticks(int count)
{
    platform::headless::AdvanceClock(DWORD(100 * count));
}

// A helper that returns a value can't use ASSERT, so a failed read is reported and the caller goes
// on with a zeroed view.
CreditsView View()
{
    CreditsView view {};
    EXPECT_TRUE(GetCreditsView(view));
    return view;
}

// A null window gives the DC of the whole screen. The image is taken before the DC is released.
platform::snapshot::Image Screen()
{
    HDC screen = ::GetDC(nullptr);
    platform::snapshot::Image image = platform::snapshot::CaptureDC(screen);
    ::ReleaseDC(nullptr, screen);
    return image;
}

class CreditsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Resources(), nullptr);
        // A fixed seed gives each test the same random sequence, whatever ran before it.
        std::srand(1);
        // Drains sound left by an earlier test, which would otherwise count as this test's.
        platform::headless::TakePlayedAudio();
    }
    // An action whose dialog never opened would still be waiting and would run on the next test's
    // dialog, so it is dropped here, along with any held keys.
    void TearDown() override
    {
        HoldKeys(NoKey);
        platform::testing::ForgetDialogActions();
    }
    // Opens the screen with the keys held, runs the script while it is open, then presses Esc
    // unless the script ended it.
    static INT_PTR Run(int keys, const std::function<void(HWND)>& script)
    {
        EXPECT_EQ(PrepareCreditsList(), 1);
        HoldKeys(keys);
        // The hook must be in place before the modal call below, which doesn't return until the
        // dialog has ended. That is also why the script may hold references to the caller's
        // locals.
        platform::testing::WhenDialogOpens([&](HWND screen) {
            // The keys matter while the screen opens. They are let go before the script, so that
            // its own key presses aren't combined with Alt, Shift or Ctrl.
            HoldKeys(NoKey);
            script(screen);
            // A script that pressed Enter has already ended the dialog, so Esc goes only to a
            // handle that is still an enabled window. Without this Esc, a script that leaves the
            // dialog open would keep the modal call from returning.
            if (::IsWindow(screen) && ::IsWindowEnabled(screen))
                platform::testing::PressKey(screen, VK_ESCAPE);
        });
        return ShowCreditsScreen(nullptr);
    }
    int m_width = ::GetSystemMetrics(SM_CXSCREEN);
    int m_height = ::GetSystemMetrics(SM_CYSCREEN);
};

TEST_F(CreditsScreenTest, OpensOverTheWholeScreenInTheSceneTheKeysChoose)
{
    struct Case {
        int keys;
        CreditsScene scene;
        bool sound;
    };
    // Midnight is a night hour, so Alt alone gives the night and adding Shift swaps it for the
    // day. Ctrl leaves the ticker scene as it is and turns off the sound.
    const Case cases[] = {
        { NoKey, CreditsTicker, true },
        { Alt, CreditsNight, true }, // at midnight
        { Alt | Shift, CreditsDay, true },
        { Ctrl, CreditsTicker, false },
    };
    for (const Case& c : cases) {
        ::SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
        CreditsView view {};
        RECT window {};
        // Starts at the value the check rejects, so a script that didn't run can't pass;
        // saverAfter below starts at FALSE for the same reason.
        BOOL saverWhileOpen = TRUE;
        bool visible = false;
        INT_PTR result = Run(c.keys, [&](HWND screen) {
            view = View();
            ::GetWindowRect(screen, &window);
            visible = ::IsWindowVisible(screen);
            ::SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &saverWhileOpen, 0);
        });
        EXPECT_EQ(result, IDCANCEL) << c.keys;
        EXPECT_EQ(view.scene, c.scene) << c.keys;
        EXPECT_EQ(view.soundOn, c.sound) << c.keys;
        EXPECT_TRUE(visible) << c.keys;
        EXPECT_EQ(window.left, 0);
        EXPECT_EQ(window.top, 0);
        EXPECT_EQ(window.right, m_width);
        EXPECT_EQ(window.bottom, m_height);
        EXPECT_FALSE(saverWhileOpen) << c.keys;
        BOOL saverAfter = FALSE;
        ::SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &saverAfter, 0);
        EXPECT_TRUE(saverAfter) << c.keys;
        CreditsView gone {};
        EXPECT_FALSE(GetCreditsView(gone));
    }
}

TEST_F(CreditsScreenTest, EnterEndsTheScreenAndTheNamesGoWithIt)
{
    // Esc would give IDCANCEL, so IDOK shows that the script's Enter ended the dialog and not the
    // closing Esc in Run.
    EXPECT_EQ(Run(NoKey, [](HWND screen) { platform::testing::PressKey(screen, VK_RETURN); }), IDOK);
    // The names belonged to the screen: another one needs them prepared again.
    EXPECT_EQ(ShowCreditsScreen(nullptr), -1);
}

TEST_F(CreditsScreenTest, HoldingTheButtonLiftsTheBalloonWithItsFlameAndReleasingLetsItLand)
{
    // At midnight, Alt with Shift opens the day scene. The sprite starts on the ground, its bottom
    // edge at the screen height.
    Run(Alt | Shift, [&](HWND screen) {
        CreditsView start = View();
        EXPECT_EQ(start.sprite.bottom, m_height);
        ::SendMessage(screen, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        EXPECT_EQ(::GetCapture(), screen);
        Ticks(40);
        CreditsView lifted = View();
        EXPECT_TRUE(lifted.held);
        EXPECT_EQ(lifted.idle, 0);
        // A positive velocity lifts, because the move has the opposite sign and y grows downwards.
        // 30 is the upper limit, which 40 ticks of holding are enough to reach.
        EXPECT_EQ(lifted.verticalVelocity, 30);
        EXPECT_LT(lifted.sprite.top, start.sprite.top - 20);
        // The flame blinks yellow and red under the balloon.
        platform::snapshot::Image image = Screen();
        // Picks two neighbouring pixels in the flame, near the middle of the sprite and 13 above
        // its bottom edge. They must differ in colour, in either order.
        int x = (lifted.sprite.left + lifted.sprite.right) / 2 - 2, y = lifted.sprite.bottom - 13;
        uint32_t a = image.At(x, y), b = image.At(x + 1, y);
        EXPECT_TRUE((a == 0xFFFF00 && b == 0xFF0000) || (a == 0xFF0000 && b == 0xFFFF00))
            << std::hex << a << " " << b;
        Ticks(1);
        // One tick later the left pixel has the colour its neighbour had, which shows the blink.
        EXPECT_EQ(Screen().At(x, y), b);

        ::SendMessage(screen, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(::GetCapture(), nullptr);
        Ticks(400);
        CreditsView landed = View();
        EXPECT_FALSE(landed.held);
        EXPECT_EQ(landed.sprite.bottom, m_height);
        EXPECT_GE(landed.verticalVelocity, -25);
        EXPECT_EQ(landed.idle, 0); // the user took over: no more auto-play
    });
}

TEST_F(CreditsScreenTest, TheTickerAnswersLettersSpeedKeysAndArrows)
{
    Run(NoKey, [&](HWND screen) {
        EXPECT_EQ(View().tickerSpeed, -4);
        platform::testing::TypeText(screen, "m");
        CreditsView jumped = View();
        // rfind from position 0 tests for a prefix, so what follows the third name is left open.
        // The letter puts its first match at the front and the names after it follow in list
        // order.
        EXPECT_EQ(jumped.tickerLine.rfind("    Mira Okonde    Nils Ostrander    Petra Quill", 0), 0u)
            << jumped.tickerLine;
        platform::testing::PressKey(screen, VK_ADD);
        EXPECT_EQ(View().tickerSpeed, -6);
        // Each press changes the speed by 2. Five presses from -6 would reach 4, but the speed
        // stops at 0 and doesn't turn the ticker round.
        for (int i = 0; i < 5; ++i)
            platform::testing::PressKey(screen, VK_SUBTRACT);
        EXPECT_EQ(View().tickerSpeed, 0);
        // Letters and speed keys leave auto-play running, shown by a non-zero idle; an arrow key
        // ends it.
        EXPECT_NE(View().idle, 0);
        platform::testing::PressKey(screen, VK_LEFT);
        EXPECT_EQ(View().idle, 0);
        Ticks(1);
        EXPECT_EQ(View().horizontalVelocity, 1);
        platform::testing::PressKey(screen, VK_DOWN);
        Ticks(1);
        EXPECT_EQ(View().verticalVelocity, -1);
    });
}

TEST_F(CreditsScreenTest, TheNamesMoveAlongTheTickerAndTheFirstLeavesTheLine)
{
    Run(NoKey, [&](HWND) {
        CreditsView start = View();
        Ticks(10);
        CreditsView later = View();
        EXPECT_EQ(later.tickerOffset, start.tickerOffset - 40);
        EXPECT_EQ(later.tickerLine, start.tickerLine);
        // The strip is a few hundred pixels wide: after 150 ticks (600 pixels) the first name left.
        Ticks(150);
        CreditsView moved = View();
        EXPECT_NE(moved.tickerLine, start.tickerLine);
        // 160 ticks at 4 pixels make 640. An offset above start - 640 shows that the departed
        // name's width was added back, which keeps the remaining names where they were on the
        // screen.
        EXPECT_GT(moved.tickerOffset, start.tickerOffset - 640);
    });
}

TEST_F(CreditsScreenTest, LeftAloneItHidesTheCursorAndGoesOnToTheNextSceneEverySecondLanding)
{
    Run(Alt | Shift, [&](HWND) {
        // The cursor goes on tick 49: after 4.8 seconds it is still there, after 4.9 it is hidden.
        Ticks(48);
        EXPECT_FALSE(View().cursorHidden);
        Ticks(1);
        EXPECT_TRUE(View().cursorHidden);
        int landings = 0;
        int phase = View().phase;
        int ticks = 0;
        // The limit of 20000 ticks makes a scene that doesn't change fail the check below instead
        // of looping for ever.
        while (View().scene == CreditsDay && ticks < 20000) {
            Ticks(10);
            ticks += 10;
            CreditsView now = View();
            // A landing is seen as phase 51 in one sample and 50 in the next, ten ticks later. The
            // landing that changes the scene fails the scene test here and so isn't counted, which
            // is why the total is 1.
            if (now.scene == CreditsDay && phase == 51 && now.phase == 50)
                ++landings;
            phase = now.phase;
        }
        EXPECT_EQ(View().scene, CreditsNight) << ticks;
        // The first landing lifted off again; the second moved on.
        EXPECT_EQ(landings, 1);
        EXPECT_TRUE(View().cursorHidden);
    });
}

TEST_F(CreditsScreenTest, ABurstPlaysTheSoundUnlessCtrlWasHeld)
{
    // Alt is a Held while Alt | Ctrl is an int. The cast gives the braced list one element type,
    // without which it doesn't compile.
    for (int keys : { int(Alt), Alt | Ctrl }) {
        std::vector<BYTE> played;
        Run(keys, [&](HWND screen) {
            ::SendMessage(screen, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
            EXPECT_EQ(View().idle, 0);
            Ticks(200);
            played = platform::headless::TakePlayedAudio();
        });
        // Both directions are checked: silence with Ctrl, some sound without it.
        EXPECT_EQ(played.empty(), (keys & Ctrl) != 0) << keys;
    }
}

// Three frames, one of each scene, on a true-colour screen.
TEST_F(CreditsScreenTest, FramesLookAsDrawn)
{
    if (GetDisplayColorCount() < 65536)
        GTEST_SKIP() << "the golden pictures are of a true-colour screen";
    struct Case {
        const char* golden;
        int keys;
        std::function<void(HWND)> steps;
    };
    // The ticks between clicks put several bursts at different ages into one picture. The day case
    // doesn't release the left button, so its balloon is still held when the picture is taken.
    const Case cases[] = {
        { "tests/golden/credits-day.png", Alt | Shift,
            [](HWND screen) {
                ::SendMessage(screen, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                ::SendMessage(screen, WM_RBUTTONDOWN, MK_RBUTTON, 0);
                Ticks(30);
                ::SendMessage(screen, WM_RBUTTONDOWN, MK_RBUTTON, 0);
                Ticks(25);
            } },
        { "tests/golden/credits-night.png", Alt,
            [](HWND screen) {
                for (int i = 0; i < 4; ++i) {
                    ::SendMessage(screen, WM_RBUTTONDOWN, MK_RBUTTON, 0);
                    Ticks(25);
                }
            } },
        { "tests/golden/credits-ticker.png", NoKey, [](HWND) { Ticks(60); } },
    };
    for (const Case& c : cases) {
        // SetUp seeds once per test, so without this each picture would depend on the random
        // numbers drawn by the cases before it.
        std::srand(1);
        std::string difference;
        Run(c.keys, [&](HWND screen) {
            c.steps(screen);
            // The capture belongs inside the script, while the credits are still on the screen. An
            // empty result means a match.
            difference = platform::snapshot::MatchGolden(Screen(), c.golden);
        });
        EXPECT_EQ(difference, "") << c.golden;
    }
}

// The about box's way in: a double-click on control 101, or on the icon when the host gave no
// callback, closes the box and opens the credits with the box's owner.
TEST_F(CreditsScreenTest, TheAboutBoxOpensTheCredits)
{
    struct Case {
        int control;
        bool callback;
        bool credits;
    };
    const Case cases[] = {
        { IDC_ABOUT_CREDITS, false, true },
        { IDC_ABOUT_CREDITS, true, true },
        { IDC_ABOUT_ICON, false, true },
        { IDC_ABOUT_ICON, true, false },
    };
    for (const Case& c : cases) {
        AboutBoxInfo info;
        info.stringInstance = Resources();
        info.iconInstance = Resources();
        info.iconId = 428;
        // A lambda and nullptr have no common type for the conditional, so the lambda is cast to a
        // plain function pointer first.
        info.callback = c.callback ? static_cast<void (*)()>([] {}) : nullptr;
        bool opened = false;
        platform::testing::WhenDialogOpens([&](HWND box) {
            HWND child = ::GetDlgItem(box, c.control);
            RECT r;
            ::GetWindowRect(child, &r);
            // A point one pixel inside the control, turned into the box's client coordinates
            // because the double-click is sent to the box and not to the control.
            POINT p { r.left + 1, r.top + 1 };
            ::ScreenToClient(box, &p);
            ::SendMessage(box, WM_LBUTTONDBLCLK, 0, MAKELPARAM(p.x, p.y));
        });
        // Actions are used in the order they were added: the first takes the about box, this one
        // the credits. Its Esc ends the credits so that ShowAboutBox can return.
        platform::testing::WhenDialogOpens([&](HWND screen) {
            CreditsView view {};
            opened = GetCreditsView(view);
            platform::testing::PressKey(screen, VK_ESCAPE);
        });
        EXPECT_EQ(ShowAboutBox(&info), 1);
        EXPECT_EQ(opened, c.credits) << c.control << " " << c.callback;
        // When the credits didn't open, the second action is still waiting and would be taken by
        // the next case's about box.
        platform::testing::ForgetDialogActions();
    }
}

} // namespace
