// Cubic segments as quadratic pairs, and the bytes of glyf records.
#include "fonts/GlyphRecords.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace fontengine;

// These tests pin down two steps of turning a glyph outline into TrueType data: replacing a cubic
// segment by two quadratic ones, and laying out captured points as the bytes of a record.
// CubicToQuadratic writes the two control points and returns 0 when it has fitted the pair, or a
// nonzero code when it falls back to midpoints. EncodeGlyphRecord is compared with a record
// written out by hand, and its length with what GlyphRecordSize predicts for the same counts.
TEST(CubicToQuadratic, FallbacksAndFittedPairs)
{
    // Each p holds start, two controls and end as x, y pairs. The wide arc spans 60000 units in x,
    // more than an int16_t difference can hold.
    struct Case {
        const char* name;
        int16_t p[8];
        int result;
    } cases[] = {
        { "on the x axis", { 0, 0, 10, 0, 20, 0, 30, 0 }, 1 },
        { "parallel end tangents", { 0, 0, 0, 100, 100, 100, 100, 0 }, 1 },
        { "S-shaped", { 0, 0, 20, 100, 70, -80, 100, 0 }, 2 },
        { "quarter circle", { 1000, 0, 1000, 552, 552, 1000, 0, 1000 }, 0 },
        { "small arc", { -3, 7, 0, 9, 4, 9, 6, 5 }, 0 },
        { "wide arc", { -30000, 0, -30000, 16000, -10000, 30000, 30000, 30000 }, 0 },
    };
    for (const Case& c : cases) {
        const int16_t* p = c.p;
        int16_t q[4];
        int result
            = CubicToQuadratic(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], &q[0], &q[1], &q[2], &q[3]);
        EXPECT_EQ(result, c.result) << c.name;
        // A fallback puts each control halfway along the cubic's end leg, the shift rounding down.
        // The S-shaped case gives (10, 50) and (85, -40).
        if (result != 0) {
            EXPECT_EQ(q[0], (p[0] + p[2]) >> 1) << c.name;
            EXPECT_EQ(q[1], (p[1] + p[3]) >> 1) << c.name;
            EXPECT_EQ(q[2], (p[4] + p[6]) >> 1) << c.name;
            EXPECT_EQ(q[3], (p[5] + p[7]) >> 1) << c.name;
            continue;
        }
        // The implied on-curve point between the two controls lies on the cubic.
        double mx = (q[0] + q[2]) / 2.0, my = (q[1] + q[3]) / 2.0, best = 1e18;
        double span = std::hypot(double(p[6] - p[0]), double(p[7] - p[1]));
        for (int i = 0; i <= 1000; ++i) {
            double t = i / 1000.0, u = 1 - t;
            double x = u * u * u * p[0] + 3 * u * u * t * p[2] + 3 * u * t * t * p[4] + t * t * t * p[6];
            double y = u * u * u * p[1] + 3 * u * u * t * p[3] + 3 * u * t * t * p[5] + t * t * t * p[7];
            best = std::min(best, std::hypot(x - mx, y - my));
        }
        // The cubic is only sampled, so the allowance grows with the chord: about 4.8 units for
        // the quarter circle, whose chord is 1414.
        EXPECT_LT(best, 2 + span / 500) << c.name;
    }
}

TEST(CubicToQuadratic, QuarterCircleIsSymmetric)
{
    int16_t q[4];
    // Swapping x and y turns this arc into itself run backwards, so the first control's y must
    // match the second's x.
    ASSERT_EQ(CubicToQuadratic(1000, 0, 1000, 552, 552, 1000, 0, 1000, &q[0], &q[1], &q[2], &q[3]), 0);
    EXPECT_EQ(q[0], 1000);
    EXPECT_EQ(q[3], 1000);
    EXPECT_NEAR(q[1], q[2], 1);
    EXPECT_NEAR(q[1], 414, 8); // tan(22.5 degrees)
}

TEST(GlyphRecord, PointsAreWrittenBackwards)
{
    CapturedGlyph g;
    g.x = { 10, 20, 20, 10 };
    g.y = { 0, 0, 30, 30 };
    g.onCurve = { 1, 0, 1, 1 };
    // The starts end with an extra entry, the total point count, so one contour of four points
    // needs two entries.
    g.contourStarts = { 0, 4 };
    int16_t box[4] = { 10, 0, 20, 30 };
    std::vector<uint8_t> record = EncodeGlyphRecord(g, box, { 0xAA, 0xBB, 0xCC, 0xDD });
    std::vector<uint8_t> expected = {
        0, 1, 0, 10, 0, 0, 0, 20, 0, 30, // contours, box
        0, 3, // endPtsOfContours
        0, 4, 0xAA, 0xBB, 0xCC, 0xDD, // instructions
        1, 1, 0, 1, // flags, last captured point first
        0, 10, 0, 10, 0, 0, 0xFF, 0xF6, // x deltas: 10, 20, 20, 10
        0, 30, 0, 0, 0xFF, 0xE2, 0, 0, // y deltas: 30, 30, 0, 0
    };
    EXPECT_EQ(record, expected); // 4 points and 4 bytes: even, no pad
    EXPECT_EQ(record.size(), GlyphRecordSize(1, 4, 4));

    // The three point arrays run in parallel and must shrink together, along with the closing
    // entry of the starts.
    g.x.pop_back(), g.y.pop_back(), g.onCurve.pop_back();
    g.contourStarts = { 0, 3 };
    record = EncodeGlyphRecord(g, box, { 1, 2, 3, 4 });
    // Three points take 10 + 2 + 2 + 4 + 15 = 33 bytes, so a zero byte pads the record to 34.
    EXPECT_EQ(record.size(), GlyphRecordSize(1, 3, 4));
    EXPECT_EQ(record.size() % 2, 0u);
    EXPECT_EQ(record.back(), 0);

    EXPECT_TRUE(EncodeGlyphRecord(CapturedGlyph {}, box, {}).empty());
    EXPECT_EQ(GlyphRecordSize(0, 0, 0), 0u);
}

TEST(GlyphRecord, ContourEndsCountFromTheLastContour)
{
    CapturedGlyph g;
    for (int i = 0; i < 10; ++i) {
        g.x.push_back(int16_t(i));
        g.y.push_back(0);
        g.onCurve.push_back(1);
    }
    // The contours have 4 and 6 points. Written backwards, the six-point one comes first and ends
    // at point 5, the other at point 9.
    g.contourStarts = { 0, 4, 10 };
    int16_t box[4] = {};
    std::vector<uint8_t> record = EncodeGlyphRecord(g, box, {});
    EXPECT_EQ(record[10] << 8 | record[11], 5);
    EXPECT_EQ(record[12] << 8 | record[13], 9);
}
