/*
 * Checks how invalidation, painting and clipping behave on the headless screen. Tests usually
 * create windows, pump until idle so that the initial painting is out of the way, make one change,
 * and then look at the update region, the recorded messages or actual screen pixels. Painting
 * without a reaction goes through the default procedure, which erases with the class brush.
 */
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;

namespace {

class Painting : public UserTest { };

TEST_F(Painting, PaintComesOnlyWhenTheQueueIsEmptyAndBeginPaintValidates)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    platform::headless::PumpUntilIdle();
    Log().clear();
    RECT a { 0, 0, 10, 10 }, b { 20, 20, 30, 30 };
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    // The update rectangle bounds both invalid parts: 0..10 joined with 20..30 gives 0..30.
    EXPECT_EQ(update.right, 30);
    // Posted after the invalidation, yet it must be retrieved before WM_PAINT.
    PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    // Both invalidations passed FALSE for erasing, so no erase is left to do.
    EXPECT_FALSE(ps.fErase);
    EXPECT_EQ(ps.rcPaint.left, 0);
    EXPECT_EQ(ps.rcPaint.bottom, 30);
    RECT clip;
    GetClipBox(dc, &clip);
    EXPECT_EQ(clip.right, 30);
    EndPaint(w, &ps);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    // WM_PAINT is produced from the update region rather than stored in the queue, so validating
    // the region is what stops it.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(Painting, EraseFlagIsKeptAcrossInvalidations)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    platform::headless::PumpUntilIdle();
    Log().clear();
    InvalidateRect(w, nullptr, TRUE);
    // The second call asks for no erase but must not cancel the request made by the first.
    InvalidateRect(w, nullptr, FALSE);
    platform::headless::PumpUntilIdle();
    // PAINT is logged first because the erase is sent from inside its default handling, by
    // BeginPaint.
    EXPECT_EQ(Names(MessagesOf(w, { WM_PAINT, WM_ERASEBKGND })), "PAINT ERASEBKGND");
}

TEST_F(Painting, HiddenWindowsGetNoPaint)
{
    HWND w = Create(WS_POPUP);
    InvalidateRect(w, nullptr, TRUE);
    platform::headless::PumpUntilIdle();
    EXPECT_TRUE(MessagesOf(w, { WM_PAINT }).empty());
    // Showing the window makes its whole area due for painting; the invalidation made while hidden
    // must not add a second WM_PAINT.
    ShowWindow(w, SW_SHOWNA);
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(MessagesOf(w, { WM_PAINT }).size(), 1u);
}

TEST_F(Painting, EraseFillsWithTheClassBrushOnTheScreen)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 140, 130 });
    platform::headless::PumpUntilIdle();
    HDC screen = GetDC(nullptr);
    // The window covers 100..140 by 100..130, so (110, 110) is inside it and (99, 99) is just
    // outside its corner.
    EXPECT_EQ(GetPixel(screen, 110, 110), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetPixel(screen, 99, 99), GetSysColor(COLOR_DESKTOP));
    ReleaseDC(nullptr, screen);
    DestroyWindow(w);
    platform::headless::PumpUntilIdle();
    screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 110, 110), GetSysColor(COLOR_DESKTOP)) << "the uncovered desktop is repainted";
    ReleaseDC(nullptr, screen);
}

TEST_F(Painting, WindowDcsDrawOnlyWhereTheWindowIsVisible)
{
    HWND below = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 200, 200, 300, 300 });
    HWND above = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 250, 250, 350, 350 });
    platform::headless::PumpUntilIdle();
    HDC dc = GetDC(below);
    // In client coordinates this covers the whole lower window, including the 50 by 50 corner
    // hidden under the other one.
    RECT all { 0, 0, 100, 100 };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    ReleaseDC(below, dc);
    DeleteObject(red);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 210, 210), RGB(255, 0, 0));
    // (260, 260) lies in the overlap 250..300, so the fill must leave the upper window's
    // background there.
    EXPECT_EQ(GetPixel(screen, 260, 260), GetSysColor(COLOR_WINDOW));
    ReleaseDC(nullptr, screen);
    (void)above;
}

TEST_F(Painting, ScrollWindowInvalidatesTheUncoveredBand)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 100, 100 });
    platform::headless::PumpUntilIdle();
    // Moving 100 rows of content up by 10 leaves rows 90..100 with nothing valid to show.
    ScrollWindow(w, 0, -10, nullptr, nullptr);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.top, 90);
    EXPECT_EQ(update.bottom, 100);
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, 100);
}

TEST_F(Painting, ParentInvalidationReachesChildrenUnlessItClipsThem)
{
    HWND parent = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 100, 100 });
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent, RECT { 0, 0, 50, 50 });
    platform::headless::PumpUntilIdle();
    InvalidateRect(parent, nullptr, FALSE);
    EXPECT_TRUE(GetUpdateRect(child, nullptr, FALSE));
    // The child's region is emptied first; otherwise the last check would see the earlier
    // invalidation.
    ValidateRect(child, nullptr);
    SetWindowLong(parent, GWL_STYLE, GetWindowLong(parent, GWL_STYLE) | WS_CLIPCHILDREN);
    InvalidateRect(parent, nullptr, FALSE);
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
}

TEST_F(Painting, LockWindowUpdateStopsDrawingUntilUnlocked)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 400, 400, 450, 450 });
    platform::headless::PumpUntilIdle();
    ASSERT_TRUE(LockWindowUpdate(w));
    // One window can be locked at a time, so a second request fails, even for the same window.
    EXPECT_FALSE(LockWindowUpdate(w));
    HDC dc = GetDC(w);
    RECT box;
    // A device context taken during the lock has an empty visible region, so drawing through it
    // reaches no pixels.
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    ReleaseDC(w, dc);
    // Passing null unlocks, and the window is then due for repainting.
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(Painting, ScreenSnapshotIsWritten)
{
    Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT { 20, 20, 300, 200 });
    platform::headless::PumpUntilIdle();
    std::string path = ::testing::TempDir() + "screen.png";
    ASSERT_TRUE(platform::headless::SaveScreenPng(path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
    std::fclose(f);
    // A PNG file begins with a fixed 8-byte signature whose second byte is the letter P.
    EXPECT_EQ(signature[1], 'P');
}

} // namespace
