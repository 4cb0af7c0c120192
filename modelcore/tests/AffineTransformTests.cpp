/*
 * Checks the affine transform and the matrix helpers with small numbers that can be worked out by
 * hand. Matrices are built from value lists and points go through Mapped, so the cases also fix
 * the element order: x is m0 * x + m1 * y + m2, and y uses elements 3 to 5 likewise. The storage
 * test goes through the byte helpers to pin the exact stored layout.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ArchiveBytes.h"
#include "modelcore/AffineTransform.h"
#include "modelcore/MatrixFunctions.h"

using namespace model_test;

namespace {

// Values fill the matrix in order from element 0; give at most six, since the loop has no bound of
// its own.
AffineTransform Matrix(std::initializer_list<double> values)
{
    AffineTransform transform;
    int i = 0;
    for (double value : values)
        transform.GetMatrix()[i++] = value;
    return transform;
}

POINT Mapped(const AffineTransform& transform, POINT point)
{
    transform.MapPoints(&point, 1);
    return point;
}

TEST(AffineTransformTest, MapsWithRoundingAwayFromZero)
{
    // Halves go away from zero: 5 * 0.5 = 2.5 gives 3 and -2.5 gives -3, while an offset of 0.4
    // gives 0. The last case, 1e13, must stop at the largest LONG.
    struct Case {
        AffineTransform transform;
        POINT given;
        POINT expected;
    } cases[] = {
        { AffineTransform(), { 5, -7 }, { 5, -7 } },
        { Matrix({ 0.5, 0, 0, 0, 0.5, 0 }), { 1, 1 }, { 1, 1 } },
        { Matrix({ 0.5, 0, 0, 0, 0.5, 0 }), { -1, -1 }, { -1, -1 } },
        { Matrix({ 0.5, 0, 0, 0, 0.5, 0 }), { 5, -5 }, { 3, -3 } },
        { Matrix({ 1, 0, 0.4, 0, 1, -0.4 }), { 0, 0 }, { 0, 0 } },
        { Matrix({ 0, -1, 0, 1, 0, 0 }), { 10, 20 }, { -20, 10 } },
        { Matrix({ 1e12, 0, 0, 0, 1, 0 }), { 10, 0 }, { 0x7FFFFFFF, 0 } },
    };
    for (const Case& c : cases) {
        POINT result = Mapped(c.transform, c.given);
        EXPECT_EQ(result.x, c.expected.x) << c.given.x << "," << c.given.y;
        EXPECT_EQ(result.y, c.expected.y) << c.given.x << "," << c.given.y;
    }
    // With a count of 0 the point must stay as it is; scaling by 2 would have made x 6.
    POINT untouched = { 3, 4 };
    Matrix({ 2, 0, 0, 0, 2, 0 }).MapPoints(&untouched, 0);
    EXPECT_EQ(untouched.x, 3);
}

TEST(AffineTransformTest, TranslateAndScaleAbout)
{
    AffineTransform transform;
    // Scaling about (10, 10) keeps that point fixed, and x = 20 goes to 10 + 2 * 10 = 30.
    transform.ScaleAbout(2.0f, 2.0f, 10, 10);
    EXPECT_EQ(Mapped(transform, { 10, 10 }).x, 10);
    EXPECT_EQ(Mapped(transform, { 10, 10 }).y, 10);
    EXPECT_EQ(Mapped(transform, { 20, 10 }).x, 30);
    EXPECT_EQ(Mapped(transform, { 20, 10 }).y, 10);

    AffineTransform moved;
    moved.Translate(5, -7);
    // The scaling applies after the translation: (0, 1) moves to (5, -6), and then y becomes 1 + 3
    // * (-7) = -20. In the other order y would be -6.
    moved.ScaleAbout(1.0f, 3.0f, 0, 1);
    EXPECT_EQ(Mapped(moved, { 0, 1 }).x, 5);
    EXPECT_EQ(Mapped(moved, { 0, 1 }).y, -20);
    moved.SetIdentity();
    EXPECT_FALSE(MatrixIsNotLinearIdentity(moved.GetMatrix()));
    // The linear check ignores offsets, so the x offset is checked separately.
    EXPECT_EQ(moved.GetMatrix()[2], 0.0);
}

TEST(AffineTransformTest, Inverse)
{
    AffineTransform translation;
    translation.Translate(5, -7);
    EXPECT_TRUE(translation.Invert());
    EXPECT_EQ(Mapped(translation, { 5, -7 }).x, 0);
    EXPECT_EQ(Mapped(translation, { 5, -7 }).y, 0);

    // The determinant is 2 * 1 - 1 * 1 = 1, so the inverse has whole elements and rounding cannot
    // blur the trip: (7, 9) goes to (26, 12) and back.
    AffineTransform skewed = Matrix({ 2, 1, 3, 1, 1, -4 });
    AffineTransform inverse = skewed;
    EXPECT_TRUE(inverse.Invert());
    POINT there = Mapped(skewed, { 7, 9 });
    POINT back = Mapped(inverse, there);
    EXPECT_EQ(back.x, 7);
    EXPECT_EQ(back.y, 9);

    // A zero linear part has no inverse; the failed call must also clear the offsets 4 and 5.
    AffineTransform singular = Matrix({ 0, 0, 4, 0, 0, 5 });
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(singular.GetMatrix()[i], 0.0);
}

TEST(AffineTransformTest, StoredFormIsSixDoubles)
{
    SerialTransform carrier;
    carrier.m_transform.Translate(3, 4);
    Bytes bytes = StoreBytes([&carrier](CArchive& ar) { carrier.Serialize(ar); });
    // Six doubles of 8 bytes each, with no header before them.
    ASSERT_EQ(bytes.size(), 48u);
    double values[6];
    std::memcpy(values, bytes.data(), sizeof(values));
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[2], 3.0);
    EXPECT_EQ(values[5], 4.0);

    SerialTransform loaded;
    // The answer 0 means that the load left no byte unread.
    EXPECT_EQ(LoadBytes(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    EXPECT_EQ(loaded.m_transform.GetMatrix()[2], 3.0);
    EXPECT_EQ(SerialTransform().m_transform.GetMatrix()[4], 1.0);
}

TEST(MatrixFunctionsTest, LinearPartTests)
{
    // Negative zero must count as zero, which a comparison of bits would miss.
    EXPECT_FALSE(MatrixHasRotation(Matrix({ 1, -0.0, 0, -0.0, 1, 0 }).GetMatrix()));
    EXPECT_TRUE(MatrixHasRotation(Matrix({ 1, 0.1, 0, 0, 1, 0 }).GetMatrix()));
    EXPECT_TRUE(MatrixHasRotation(Matrix({ 1, 0, 0, -2, 1, 0 }).GetMatrix()));
    EXPECT_FALSE(MatrixIsNotLinearIdentity(Matrix({ 1, 0, 9, 0, 1, 9 }).GetMatrix()));
    EXPECT_TRUE(MatrixIsNotLinearIdentity(Matrix({ 2, 0, 0, 0, 1, 0 }).GetMatrix()));
}

TEST(MatrixFunctionsTest, AnglesInTenthsOfADegree)
{
    // Each case is a direction from the vertex (1, 1), measured against the positive x axis. The
    // shift by 1 shows that coordinates are taken relative to the vertex. A half turn answers
    // 1800, not -1800, and a direction without length answers 0.
    struct Case {
        LONG bx, by;
        LONG expected;
    } cases[] = {
        { 10, 0, 0 },
        { 0, 10, 900 },
        { 0, -10, -900 },
        { -10, 0, 1800 },
        { 10, 10, 450 },
        { 10, -10, -450 },
        { 0, 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleBetween(1, 1, 11, 1, c.bx + 1, c.by + 1), c.expected) << c.bx << "," << c.by;
    EXPECT_EQ(MatrixRotationAngle(AffineTransform().GetMatrix()), 0);
    EXPECT_EQ(MatrixRotationAngle(Matrix({ 0, -1, 0, 1, 0, 0 }).GetMatrix()), 900);
    EXPECT_EQ(MatrixRotationAngle(Matrix({ 3, 0, 5, 0, 3, 5 }).GetMatrix()), 0);
}

TEST(MatrixFunctionsTest, DibColorCount)
{
    // With no stated count, 1, 4 and 8 bits give 2, 16 and 256 colours; a stated 12 takes
    // precedence, and 24 and 32 bits have no table.
    struct Case {
        WORD bitCount;
        DWORD colorsUsed;
        DWORD expected;
    } cases[] = {
        { 1, 0, 2 },
        { 4, 0, 16 },
        { 8, 0, 256 },
        { 8, 12, 12 },
        { 24, 0, 0 },
        { 32, 0, 0 },
    };
    for (const Case& c : cases) {
        BITMAPINFOHEADER header = {};
        header.biBitCount = c.bitCount;
        header.biClrUsed = c.colorsUsed;
        EXPECT_EQ(DibColorCount(&header), c.expected) << c.bitCount << " " << c.colorsUsed;
    }
}

} // namespace
