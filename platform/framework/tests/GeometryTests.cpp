/*
 * Pins down the arithmetic of CPoint, CSize and CRect on small literal values. Each test builds
 * its own values, so none depends on another. Within a test the steps often build on each other,
 * so changing one literal shifts the results expected further down.
 */
#include <gtest/gtest.h>

#include "platform/framework.h"

namespace {

TEST(Geometry, PointsAndSizesFromPackedWordsAreSigned)
{
    // MAKELONG keeps 16 bits of each half, so -5 is packed as 0xFFFB. Without sign extension x
    // would come out as 65531.
    CPoint point(DWORD(MAKELONG(-5, 7)));
    EXPECT_EQ(point, CPoint(-5, 7));
    CSize size(DWORD(MAKELONG(3, -4)));
    EXPECT_EQ(size, CSize(3, -4));
    EXPECT_EQ(CPoint(1, 2) - CPoint(4, 6), CSize(-3, -4));
    EXPECT_EQ(CPoint(1, 2) + CSize(1, 1), CPoint(2, 3));
    EXPECT_EQ(-CPoint(1, -2), CPoint(-1, 2));
    CPoint moved(1, 1);
    moved += CSize(2, 3);
    moved -= CPoint(1, 1);
    EXPECT_EQ(moved, CPoint(2, 3));
}

TEST(Geometry, RectangleMeasuresAndCorners)
{
    CRect rect(10, 20, 31, 45);
    EXPECT_EQ(rect.Width(), 21);
    EXPECT_EQ(rect.Height(), 25);
    EXPECT_EQ(rect.Size(), CSize(21, 25));
    // Halves are cut off: (10 + 31) / 2 gives 20 and (20 + 45) / 2 gives 32.
    EXPECT_EQ(rect.CenterPoint(), CPoint(20, 32));
    // Both corners are references into the rectangle, so changing them changes rect itself.
    rect.TopLeft() = CPoint(0, 0);
    rect.BottomRight().Offset(1, 1);
    EXPECT_EQ(rect, CRect(0, 0, 32, 46));
    EXPECT_TRUE(rect.PtInRect(CPoint(0, 0)));
    // The right and bottom edges lie outside: x = 32 equals the right edge.
    EXPECT_FALSE(rect.PtInRect(CPoint(32, 10)));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

TEST(Geometry, RectangleEdits)
{
    CRect rect(10, 10, 20, 20);
    rect.InflateRect(2, 3);
    EXPECT_EQ(rect, CRect(8, 7, 22, 23));
    rect.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(rect, CRect(9, 9, 19, 19));
    rect.OffsetRect(CPoint(1, -1));
    EXPECT_EQ(rect, CRect(10, 8, 20, 18));
    CRect reversed(5, 6, 1, 2);
    EXPECT_TRUE(reversed.IsRectEmpty());
    reversed.NormalizeRect();
    EXPECT_EQ(reversed, CRect(1, 2, 5, 6));
    EXPECT_TRUE(CRect().IsRectNull());
}

TEST(Geometry, IntersectionsAndUnions)
{
    CRect a(0, 0, 10, 10);
    CRect b(5, 5, 15, 15);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 15, 15));
    CRect apart;
    EXPECT_FALSE(apart.IntersectRect(a, CRect(20, 20, 30, 30)));
    EXPECT_TRUE(apart.IsRectNull());
    CRect joined;
    // An empty rectangle adds nothing to a union, so the result does not stretch to the origin.
    EXPECT_TRUE(joined.UnionRect(CRect(), b));
    EXPECT_EQ(joined, b);
    a &= b;
    EXPECT_EQ(a, CRect(5, 5, 10, 10));
    a |= CRect(0, 0, 1, 1);
    EXPECT_EQ(a, CRect(0, 0, 10, 10));
    EXPECT_EQ(a + CPoint(1, 1), CRect(1, 1, 11, 11));
    RECT border = { 1, 2, 3, 4 };
    a.InflateRect(&border);
    EXPECT_EQ(a, CRect(-1, -2, 13, 14));
    a.DeflateRect(&border);
    // The first deflation undoes the inflation, the second takes 1, 2, 3 and 4 off the sides of
    // (0, 0, 10, 10).
    a.DeflateRect(&border);
    EXPECT_EQ(a, CRect(1, 2, 7, 6));
}

} // namespace
