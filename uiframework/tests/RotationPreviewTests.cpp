/*
 * Checks the arithmetic and drawing behind a rotation preview: angle snapping, vectors and
 * quaternions, projection to the screen, arcs, shading and the depth order of cubes. Most checks
 * call a function with plain numbers and compare the result with a value worked out by hand. The
 * cubes and the ring also have an order of calls to keep, since building or rotating them flags
 * their data as stale and Draw refuses until Update has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/RotationMath.h"
#include "uiframework/SceneCubes.h"
#include "uiframework/SceneLighting.h"

namespace {

constexpr double kPi = 3.141592653589793;

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

} // namespace

TEST(RotationMathTest, SnappingAnglesToTheGrid)
{
    struct Case {
        double degrees, snapped;
        int multiple;
    };
    // With 24 steps to a half turn the grid is 7.5 degrees. 3.8 is just over half a step and goes
    // to 7.5, while 3.7 falls back to 0. The exact half 11.25, or 1.5 steps, goes away from zero
    // to 15 for either sign.
    const Case cases[] = { { 3.8, 7.5, 1 }, { -3.8, -7.5, -1 }, { 3.7, 0.0, 0 }, { 0.0, 0.0, 0 },
        { 11.25, 15.0, 2 }, { -11.25, -15.0, -2 }, { 180.0, 180.0, 24 }, { 93.0, 90.0, 12 } };
    for (const Case& c : cases) {
        double angle = c.degrees * kPi / 180.0;
        // SnapAngle returns the multiple and also replaces the angle it was given, which the next
        // check reads.
        EXPECT_EQ(SnapAngle(angle, 24), c.multiple) << c.degrees;
        EXPECT_NEAR(Degrees(angle), c.snapped, 1e-9) << c.degrees;
    }
    double negativeZero = -0.0;
    EXPECT_EQ(SnapAngle(negativeZero, 24), 0);
    EXPECT_TRUE(std::signbit(negativeZero)) << "an exact zero stays as it is";
}

TEST(RotationMathTest, VectorsAndQuaternions)
{
    EXPECT_EQ(Azimuth3(Vector3 { 0, 0, 1 }), 0.0);
    EXPECT_EQ(Azimuth3(Vector3 { 0, -0.0, 5 }), 0.0);
    EXPECT_NEAR(Azimuth3(Vector3 { 0, 1, 0 }), kPi / 2, 1e-15);
    // A zero vector has no direction; the answer is 0 and not a NaN from dividing by its length.
    EXPECT_EQ(PolarAngle3(Vector3 {}), 0.0);
    EXPECT_NEAR(PolarAngle3(Vector3 { 1, 0, 0 }), kPi / 2, 1e-15);
    Vector3 tiny { 1e-17, 0, 0 };
    // The return value 0 reports a vector too short to have a usable direction.
    EXPECT_EQ(Normalize3(tiny), 0);
    EXPECT_EQ(tiny.x, 1e-17) << "left unchanged";
    Vector3 v { 3, 0, 4 };
    EXPECT_EQ(Normalize3(v), 1);
    EXPECT_DOUBLE_EQ(v.z, 0.8);

    // A quarter turn about z takes x to y; the product applies the right factor first.
    const double h = std::sqrt(0.5);
    const Quaternion quarter { 0, 0, h, h };
    Vector3 x { 1, 0, 0 };
    QuaternionRotate(quarter, x);
    EXPECT_NEAR(x.x, 0, 1e-15);
    EXPECT_NEAR(x.y, 1, 1e-15);
    const Quaternion half = QuaternionMultiply(quarter, quarter);
    EXPECT_NEAR(half.z, 1, 1e-15);
    EXPECT_NEAR(half.w, 0, 1e-15);
    EXPECT_NEAR(Degrees(QuaternionAngle(quarter)), 90, 1e-12);
    const Quaternion arc = QuaternionFromArc(Vector3 { 1, 0, 0 }, Vector3 { 0, 1, 0 });
    EXPECT_EQ(arc.z, 1.0) << "twice the angle between the two: a half turn";
    EXPECT_EQ(arc.w, 0.0);
    // Parts of 1e-13 and smaller are taken as rounding noise and become 0 whatever their sign,
    // while 0.5 stays.
    Quaternion dirty { 1e-14, -1e-13, 0.5, 1e-17 };
    QuaternionClean(dirty);
    EXPECT_EQ(dirty.x, 0.0);
    EXPECT_EQ(dirty.y, 0.0);
    EXPECT_EQ(dirty.z, 0.5);
    EXPECT_EQ(dirty.w, 0.0);

    BallProjection projection;
    // The y scale is negative because screen rows count downward. The point 0.5, 0.5 lands at 50 +
    // 20 = 70 and 60 - 20 = 40; its depth plays no part.
    projection.SetScale(40, -40);
    projection.SetCenter(50, 60);
    const POINT p = projection.ToScreen(Vector3 { 0.5, 0.5, 0.9 });
    EXPECT_EQ(p.x, 70);
    EXPECT_EQ(p.y, 40);
    const Vector3 back = projection.ToBall(POINT { 70, 40 });
    EXPECT_DOUBLE_EQ(back.x, 0.5);
    EXPECT_DOUBLE_EQ(back.y, 0.5);
}

TEST(RotationPreviewTest, ArcsTakeOnePointMoreThanTheirSegments)
{
    BallProjection projection;
    projection.SetScale(50, -50);
    // Room for the largest count, a full turn of 64 segments and one closing point.
    POINT points[65];
    const Vector3 start { 1, 0, 0 }, axis { 0, 0, 1 };
    struct Case {
        double angle;
        int points;
    };
    // A quarter turn has 16 segments and so 17 points. The tiniest angle still gets one segment,
    // an angle of 0 gives no points, the sign does not matter, and 7 pi is held to the 65 of a
    // full turn.
    const Case cases[] = { { kPi / 2, 17 }, { kPi, 33 }, { 2 * kPi, 65 }, { 1e-9, 2 }, { 0.0, 0 },
        { -kPi, 33 }, { 7 * kPi, 65 } };
    for (const Case& c : cases)
        EXPECT_EQ(SphereArcPoints(projection, start, axis, c.angle, points), c.points) << c.angle;
    SphereArcPoints(projection, start, axis, kPi / 2, points);
    EXPECT_EQ(points[0].x, 50);
    EXPECT_EQ(points[16].x, 0);
    EXPECT_EQ(points[16].y, -50) << "a quarter turn about z ends at the top (y up)";
}

TEST(RotationPreviewTest, LightChannelsAndShading)
{
    const LightSum white = LightChannels(RGB(255, 255, 255));
    // 255 is raised to 256, so that full light divided by 256 leaves a colour unchanged; 160 and
    // 96 stay as they are.
    EXPECT_EQ(white.red, 256);
    EXPECT_EQ(white.green, 256);
    EXPECT_EQ(white.blue, 256);
    const LightSum grey = LightChannels(RGB(160, 96, 96));
    EXPECT_EQ(grey.red, 160);
    EXPECT_EQ(grey.green, 96);
    EXPECT_EQ(grey.blue, 96);

    LightingModel model;
    // 96 and 160 add up to 256, so a face turned to the light gets nearly full light and one
    // turned away gets the ambient 96 alone.
    model.Ambient().SetColor(RGB(96, 96, 96));
    model.Directional().SetColor(RGB(160, 160, 160));
    const Vector3 towards = model.Directional().Direction();
    const Vector3 away { -towards.x, -towards.y, -towards.z };
    EXPECT_EQ(model.ShadeColor(RGB(200, 100, 40), Vector3 {}, towards), RGB(199, 99, 39))
        << "96 + 160 x 0.99999 (the light's unit vector is a little short) gives 255 of 256";
    // 200 x 96 / 256 is 75, 100 gives 37.5 cut to 37, and 40 gives 15.
    EXPECT_EQ(model.ShadeColor(RGB(200, 100, 40), Vector3 {}, away), RGB(75, 37, 15))
        << "96 / 256 of the base";
    EXPECT_EQ(model.Shade(Vector3 {}, away), RGB(95, 95, 95));
    const int fixedAway[3] = { 74, -74, -74 };
    // The whole-number variant has to agree with the floating-point result for a face turned away.
    EXPECT_EQ(model.ShadeColorFixed(RGB(200, 100, 40), Vector3 {}, fixedAway, 7), RGB(75, 37, 15));
}

TEST(RotationPreviewTest, CubesSortTheirFacesAndTheRingItsPositions)
{
    SceneCube cube;
    cube.Build(1.0);
    EXPECT_EQ(cube.Flags(), SceneCube::kFaceOrderStale | SceneCube::kShadesStale);
    DibCanvas canvas(40, 40);
    BallProjection projection;
    projection.SetScale(10, -10);
    projection.SetCenter(20, 20);
    EXPECT_EQ(cube.Draw(canvas.dc, projection), -1) << "flagged cubes draw nothing";
    LightingModel model;
    cube.Update(model);
    // Faces are ordered from the nearest to the farthest: 0 comes first and its opposite, 1, last.
    EXPECT_EQ(cube.FaceInOrder(0), 0) << "+z faces the viewer";
    EXPECT_EQ(cube.FaceInOrder(5), 1);
    EXPECT_EQ(cube.FaceInOrder(1), 2) << "equal depths keep their order";
    EXPECT_EQ(cube.Draw(canvas.dc, projection), 1) << "viewed along a face normal it still draws three faces";
    EXPECT_EQ(canvas.At(20, 20), 0x808080u) << "the grey front face in full light";

    CubeRing ring;
    ring.Build(0.375);
    const double c = std::sqrt(0.375 * 0.375 * 0.5);
    EXPECT_DOUBLE_EQ(ring.Position(1).y, 0.375 + c);
    EXPECT_DOUBLE_EQ(ring.Position(0).x, 0.375 / 2 + c);
    EXPECT_EQ(ring.PositionInOrder(0), 0) << "all at depth 0: index order";
    EXPECT_EQ(ring.Draw(canvas.dc, projection), -1);
    ring.Update(model);
    EXPECT_EQ(ring.Draw(canvas.dc, projection), 1);
    // A quarter turn about x brings the upper positions toward the viewer.
    const double h = std::sqrt(0.5);
    // The turn carries y into z, so position 1, highest at about 0.64, becomes the nearest. The
    // order is already new although drawing still waits for Update.
    ring.Rotate(Quaternion { h, 0, 0, h });
    EXPECT_EQ(ring.Draw(canvas.dc, projection), -1) << "a rotation flags the ring until its next update";
    EXPECT_EQ(ring.PositionInOrder(0), 1);
    EXPECT_EQ(ring.PositionInOrder(6), 5);
}
