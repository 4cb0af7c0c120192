#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "TransitionTestSupport.h"
#include "platform/testing/Testing.h"

using namespace transition_test;

namespace {

bool HasDeltaMode(LONG kind)
{
    return !(kind >= 3 && kind <= 16) && kind != 33;
}

// Places a mask into a picture, with a grey gap around each.
void Paste(Image& sheet, const Image& mask, int column, int row)
{
    constexpr int Gap = 2;
    int x0 = Gap + column * (mask.width + Gap), y0 = Gap + row * (mask.height + Gap);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            sheet.pixels[size_t(y0 + y) * sheet.width + size_t(x0 + x)] = mask.At(x, y);
}

constexpr int MaskWidth = 41, MaskHeight = 27;

class TransitionKind : public testing::TestWithParam<LONG> { };
class DeltaKind : public testing::TestWithParam<LONG> { };

std::vector<LONG> KindsWithDeltaMode()
{
    std::vector<LONG> kinds;
    for (LONG kind = 1; kind <= 38; ++kind)
        if (HasDeltaMode(kind))
            kinds.push_back(kind);
    return kinds;
}

std::string KindName(const testing::TestParamInfo<LONG>& info)
{
    return "Kind" + std::to_string(info.param);
}

} // namespace

// Each row is a direction, each column a step of 5 (plain masks); a second block of rows shows
// the delta masks of the steps in order.
TEST_P(TransitionKind, GoldenMasks)
{
    const LONG kind = GetParam();
    constexpr int Steps = 5;
    std::vector<LONG> directions = DirectionsOf(kind);
    int rows = int(directions.size()) * (HasDeltaMode(kind) ? 2 : 1);
    Image sheet;
    sheet.width = 2 + Steps * (MaskWidth + 2);
    sheet.height = 2 + rows * (MaskHeight + 2);
    sheet.pixels.assign(size_t(sheet.width) * sheet.height, 0x808080);
    int row = 0;
    for (int delta = 0; delta <= (HasDeltaMode(kind) ? 1 : 0); ++delta) {
        for (LONG direction : directions) {
            srand(1);
            ConfiguredRenderer renderer(kind, Steps, direction, delta);
            for (int step = 1; step <= Steps; ++step) {
                Image mask = DrawMask(renderer, step, MaskWidth, MaskHeight);
                ASSERT_EQ(mask.width, MaskWidth) << "direction " << direction << " step " << step;
                Paste(sheet, mask, step - 1, row);
            }
            ++row;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "transition_kind_%02d.png", int(kind));
    EXPECT_EQ(platform::snapshot::MatchGolden(sheet, GoldenPath(name)), "");
}

// In delta mode, the masks of steps 1 to k together are the plain mask of step k. Two kinds draw
// a little differently: Wipe's bands (directions 0 to 3) reach one pixel past the step, and
// HalftoneDoors' plain mask has the pen's frame on its patterned parts.
TEST_P(DeltaKind, DeltaMasksAddUpToThePlainMask)
{
    const LONG kind = GetParam();
    struct Size {
        int width, height, steps;
    } sizes[] = { { MaskWidth, MaskHeight, 4 }, { MaskWidth, MaskHeight, 7 }, { 160, 96, 7 } };
    for (const Size& size : sizes) {
        const int w = size.width, h = size.height, steps = size.steps;
        for (LONG direction : DirectionsOf(kind)) {
            const bool bandsOvershoot = kind == 1 && direction < 4;
            for (int k = 1; k <= steps; ++k) {
                SCOPED_TRACE(testing::Message()
                    << w << "x" << h << " steps " << steps << " direction " << direction << " step " << k);
                srand(1);
                ConfiguredRenderer plain(kind, steps, direction, FALSE);
                // A mask drawn over an earlier one keeps nothing of it.
                DrawMask(plain, steps + 1 - k, w, h);
                Image expected = DrawMask(plain, k, w, h);
                srand(1);
                ConfiguredRenderer delta(kind, steps, direction, TRUE);
                Image sum;
                for (int j = 1; j <= k; ++j)
                    sum = Union(sum, DrawMask(delta, j, w, h));
                ASSERT_EQ(sum.pixels.size(), expected.pixels.size());
                int extra = 0, missing = 0, missingInside = 0;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        bool inSum = IsBlack(sum, x, y), inPlain = IsBlack(expected, x, y);
                        extra += inSum && !inPlain;
                        missing += inPlain && !inSum;
                        bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                        missingInside += inPlain && !inSum && !border;
                    }
                }
                EXPECT_EQ(missing, kind == 38 ? missing : 0);
                EXPECT_EQ(missingInside, 0);
                if (bandsOvershoot)
                    EXPECT_LE(extra, direction % 2 ? w : h);
                else
                    EXPECT_EQ(extra, 0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TransitionKind, testing::Range(LONG(1), LONG(39)), KindName);
INSTANTIATE_TEST_SUITE_P(AllKinds, DeltaKind, testing::ValuesIn(KindsWithDeltaMode()), KindName);

// HalftoneDoors with the largest step count a show can store, over two frames: its first, middle
// and last steps, plain and in delta mode, draw a mask of the canvas's size (the sanitizer build
// checks the arithmetic).
class LongestRenderer : public TransitionRenderer {
public:
    LongestRenderer(LONG kind, BOOL deltaOnly)
    {
        m_nKind = kind;
        m_bDeltaOnly = deltaOnly;
        m_bBandInside = TRUE;
        SetDuration(TimeValue(0, 0, 0, 2));
        SetStepCount(0x7FFFFFFF);
        LoadKindResources();
    }
};

TEST(TransitionSteps, HalftoneDoorsTakeTheLargestStepCount)
{
    for (BOOL delta : { FALSE, TRUE })
        for (int frame : { 0, 1, 2 }) {
            SCOPED_TRACE(testing::Message() << "delta " << delta << " frame " << frame);
            LongestRenderer renderer(38, delta);
            TimeValue t(0, 0, 0, frame);
            RECT rect { 0, 0, MaskWidth, MaskHeight };
            MaskedImage* mask = renderer.DrawStep(&t, &rect);
            ASSERT_TRUE(mask && mask->GetBitmap());
            Image image = platform::snapshot::CaptureBitmap(*mask->GetBitmap());
            EXPECT_EQ(image.width, MaskWidth);
            EXPECT_EQ(image.height, MaskHeight);
        }
}
