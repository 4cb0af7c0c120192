/*
 * Checks drawing that goes to a memory bitmap first and reaches its target later. Begin prepares
 * the memory DC for a rectangle, Flush copies the bitmap to that rectangle of the target, and End
 * returns the target and makes the object idle again. Single pixels of a canvas are read to see
 * what arrived.
 */
#include <gtest/gtest.h>

#include "platform/framework.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/OffscreenDC.h"

TEST(OffscreenDCTest, FlushCopiesTheRectangleToTheTarget)
{
    DibCanvas canvas(160, 100);
    PatBlt(canvas.dc, 0, 0, 160, 100, WHITENESS);
    CDC target;
    target.Attach(canvas.dc);
    OffscreenDC offscreen;
    EXPECT_FALSE(offscreen.Flush()) << "idle";
    RECT area = { 10, 20, 110, 70 };
    ASSERT_TRUE(offscreen.Begin(&target, area));
    offscreen.PatBlt(0, 0, 100, 50, BLACKNESS);
    EXPECT_EQ(canvas.At(10, 20), 0xFFFFFFu) << "nothing reaches the target before Flush";
    EXPECT_TRUE(offscreen.Flush());
    // The right and bottom edges are exclusive: 109,69 is the last pixel inside, while 110,69 and
    // 109,70 lie just outside.
    for (POINT p : { POINT { 10, 20 }, POINT { 109, 69 } })
        EXPECT_EQ(canvas.At(p.x, p.y), 0u) << p.x << "," << p.y;
    for (POINT p : { POINT { 9, 20 }, POINT { 10, 19 }, POINT { 110, 69 }, POINT { 109, 70 } })
        EXPECT_EQ(canvas.At(p.x, p.y), 0xFFFFFFu) << p.x << "," << p.y;
    EXPECT_EQ(offscreen.End(), &target);
    EXPECT_EQ(offscreen.GetSafeHdc(), nullptr);
    const RECT idle = { 0, 0, 1, 1 };
    EXPECT_TRUE(EqualRect(&offscreen.GetRect(), &idle));
    // The CDC destructor deletes a DC that is still attached, and this one came from the canvas.
    target.Detach();
}

TEST(OffscreenDCTest, ASecondBeginKeepsTheBitmapAndWhatWasDrawn)
{
    DibCanvas canvas(64, 64);
    PatBlt(canvas.dc, 0, 0, 64, 64, WHITENESS);
    CDC target;
    target.Attach(canvas.dc);
    OffscreenDC offscreen;
    ASSERT_TRUE(offscreen.Begin(&target, RECT { 0, 0, 20, 20 }));
    HDC memory = offscreen.GetSafeHdc();
    offscreen.PatBlt(0, 0, 20, 20, BLACKNESS);
    ASSERT_TRUE(offscreen.Begin(&target, RECT { 30, 30, 60, 60 }));
    EXPECT_EQ(offscreen.GetSafeHdc(), memory) << "the memory DC is not made twice";
    EXPECT_EQ(offscreen.GetRect().right, 20) << "the first rectangle stays";
    // The point counts from the first rectangle's corner at 0,0. Had the second rectangle taken
    // over, it would land at 35,35.
    offscreen.PatBlt(5, 5, 2, 2, WHITENESS);
    EXPECT_TRUE(offscreen.Flush());
    EXPECT_EQ(canvas.At(0, 0), 0u) << "drawing before the second Begin is kept";
    EXPECT_EQ(canvas.At(5, 5), 0xFFFFFFu) << "and drawing after it reaches the same bitmap";
    EXPECT_EQ(offscreen.End(), &target);
    target.Detach();
}

TEST(OffscreenDCTest, EndWhileIdleAndBeginWithoutATarget)
{
    OffscreenDC offscreen;
    EXPECT_EQ(offscreen.End(), nullptr);
    EXPECT_EQ(offscreen.GetSafeHdc(), nullptr);
    ASSERT_TRUE(offscreen.Begin(nullptr, RECT { 0, 0, 8, 8 })) << "compatible with the screen";
    // Drawing has begun, but there is no target to copy to.
    EXPECT_FALSE(offscreen.Flush());
    EXPECT_EQ(offscreen.End(), nullptr);
    OffscreenDC dropped;
    ASSERT_TRUE(dropped.Begin(nullptr, RECT { 0, 0, 8, 8 })); // destroyed while drawing
}
