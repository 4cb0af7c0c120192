#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "modelcore/Ref.h"
#include "platform/raster/GdiObject.h"
#include "platform/testing/Testing.h"
#include "render/MaskedImage.h"

using namespace image_test;

namespace {

constexpr uint32_t Target_ = 0x0000FF;
constexpr uint32_t ColourA = 0x336699;
constexpr uint32_t ColourB = 0xFFCC00;

// Top row A, black; bottom row black, B.
uint32_t ImagePixel(int x, int y)
{
    if (x == y)
        return x == 0 ? ColourA : ColourB;
    return 0;
}

DibImage* DiagonalImage()
{
    RecordSpec spec;
    spec.colour = [](int x, int y) { return COLORREF(ImagePixel(x, y)); };
    auto* image = new DibImage;
    Load(RecordBytes(spec), [&](CArchive& ar) { image->LoadRecord(ar); });
    return image;
}

// Draws the image over (2, 2, 6, 6) of an 8 x 8 blue target and answers the picture.
Image DrawOnTarget(DibImage& image, MaskedImage* stepMask = nullptr)
{
    Target target(8, 8, RGB(0, 0, 255));
    RECT bounds = { 2, 2, 6, 6 };
    target.m_request.m_pBounds = &bounds;
    target.m_request.m_pStepMask = stepMask;
    EXPECT_TRUE(image.Draw(&target.m_request));
    return target.Capture();
}

// The expected picture: inside the drawn square the image, enlarged twice and upside down
// (logical y grows downward here), where `shown` holds; the target everywhere else.
void ExpectPicture(const Image& picture, const std::function<bool(int ix, int iy)>& shown, const char* name)
{
    ASSERT_EQ(picture.width, 8) << name;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t expected = Target_;
            if (x >= 2 && x < 6 && y >= 2 && y < 6) {
                int ix = (x - 2) / 2, iy = 1 - (y - 2) / 2;
                if (shown(ix, iy))
                    expected = ImagePixel(ix, iy);
            }
            EXPECT_EQ(picture.At(x, y), expected) << name << " at " << x << "," << y;
        }
}

TEST(DibImageDraw, OpaqueAndThroughTheImagesOwnMask)
{
    auto image = adopt(DiagonalImage());
    size_t objects = platform::GdiObjectCount();
    ExpectPicture(
        DrawOnTarget(*image), [](int, int) { return true; }, "opaque");
    EXPECT_EQ(platform::GdiObjectCount(), objects);

    image->SetMask(MakeMask(2, 2, [](int x, int y) { return x == y; }));
    for (BOOL orFirst : { FALSE, TRUE }) {
        image->m_bOrFirst = orFirst;
        ExpectPicture(
            DrawOnTarget(*image), [](int x, int y) { return x == y; }, orFirst ? "or first" : "masked");
    }
    image = nullptr;
}

TEST(DibImageDraw, ThroughAStepMask)
{
    auto image = adopt(DiagonalImage());
    struct Case {
        const char* name;
        std::function<bool(int, int)> step;
        bool ownMask;
        std::function<bool(int, int)> shown;
    };
    const Case cases[] = {
        { "all black", [](int, int) { return true; }, false, [](int, int) { return true; } },
        { "all white", [](int, int) { return false; }, false, [](int, int) { return false; } },
        { "left column", [](int x, int) { return x == 0; }, false, [](int x, int) { return x == 0; } },
        // Both masks must be black for the image to show.
        { "left column and own diagonal", [](int x, int) { return x == 0; }, true,
            [](int x, int y) { return x == 0 && y == 0; } },
    };
    for (const Case& c : cases) {
        image->ClearMask();
        if (c.ownMask)
            image->SetMask(MakeMask(2, 2, [](int x, int y) { return x == y; }));
        MaskedImage* step = MakeMask(2, 2, c.step);
        ExpectPicture(DrawOnTarget(*image, step), c.shown, c.name);
        step->Release();
    }
    image = nullptr;
}

TEST(DibImageDraw, RatiosWidenTheRectangleAboutItsCentre)
{
    auto image = adopt(DiagonalImage());
    image->m_xRatio = 2.0;
    image->m_yRatio = 2.0;
    Image picture = DrawOnTarget(*image);
    // (2, 2, 6, 6) widened by 2 on each side and by a device pixel: the image fills the target.
    EXPECT_EQ(picture.At(0, 7), ColourA);
    EXPECT_EQ(picture.At(7, 0), ColourB);
    EXPECT_EQ(picture.At(0, 0), 0u);
    image->m_xRatio = -0.0;
    image->m_yRatio = 0.0;
    ExpectPicture(
        DrawOnTarget(*image), [](int, int) { return true; }, "negative zero");
    image = nullptr;
}

// Bounds at the ends of the coordinate range, widened by any ratio, stop at those ends: the image
// then covers the whole target (the sanitizer build sees no overflow on the way).
TEST(DibImageDraw, WideningBoundsAtTheCoordinateRangesEndsStopsThere)
{
    auto image = adopt(DiagonalImage());
    const double ratios[] = { 2.0, 1e9, -1e9 };
    for (double ratio : ratios) {
        image->m_xRatio = ratio;
        image->m_yRatio = ratio;
        Target target(8, 8, RGB(0, 0, 255));
        RECT bounds = { -2000000000, -2000000000, 2000000000, 2000000000 };
        target.m_request.m_pBounds = &bounds;
        EXPECT_TRUE(image->Draw(&target.m_request)) << ratio;
    }
    image = nullptr;
}

TEST(DibImageDraw, AnImageWithoutPixelsDrawsNothing)
{
    auto image = adopt(new DibImage);
    image->m_nWidth = image->m_nHeight = 2;
    ExpectPicture(
        DrawOnTarget(*image), [](int, int) { return false; }, "no bitmap");
}

TEST(DibImageDraw, FillRectThroughAContextOrDirectly)
{
    auto image = adopt(new DibImage);
    ASSERT_TRUE(image->CreateBitmap(4, 3, 1, 32));
    EXPECT_TRUE(image->FillRect(nullptr, BLACKNESS));
    RECT part = { 1, 1, 3, 2 };
    EXPECT_TRUE(image->FillRect(nullptr, part, WHITENESS));
    Image pixels = Pixels(*image);
    EXPECT_EQ(pixels.At(0, 0), 0u);
    EXPECT_EQ(pixels.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(pixels.At(3, 1), 0u);

    Target target(4, 4, RGB(0, 0, 255));
    RECT corner = { 0, 0, 2, 2 };
    EXPECT_TRUE(image->FillRect(&target.m_context, corner, WHITENESS));
    Image drawn = target.Capture();
    EXPECT_EQ(drawn.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(drawn.At(2, 2), Target_);
    image = nullptr;
}

} // namespace
