/*
 * Checks a picture that wraps an enhanced metafile: recording, playback, mask, stored form and the
 * test for complexity. Most drawing cases start from a resource that fills a known part of its
 * rectangle, record it through RenderToPicture and compare the result with the same resource drawn
 * directly or with a pixel count worked out by hand. The storage cases cut the picture's own
 * fields out of the stored bytes and compare or damage them. Pictures are reference counted: some
 * are held by adopt, others are released by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestSupport.h"
#include "modelcore/Ref.h"
#include "platform/testing/Testing.h"
#include "render/MaskedImage.h"
#include "render/MetafilePicture.h"

using namespace image_test;

namespace {

// Fills the request's rectangle, or its part given in fractions of it, with one colour.
class FillingResource : public ImageResource {
public:
    explicit FillingResource(COLORREF colour)
        : m_colour(colour)
    {
    }
    BOOL Draw(DrawRequest* request) override
    {
        const RECT& r = *request->m_pBounds;
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Quarters are scaled to the rectangle: in one 40 wide starting at 8, quarters 1 to 3
        // become 18 to 38.
        RECT part = { r.left + w * m_part.left / 4, r.top + h * m_part.top / 4, r.left + w * m_part.right / 4,
            r.top + h * m_part.bottom / 4 };
        // The fill goes straight to the device context's handle, so the rectangle is put through
        // the context's mapping first.
        request->m_pContext->LogicalToDeviceRect(&part);
        HBRUSH brush = CreateSolidBrush(m_colour);
        ::FillRect(request->m_pContext->m_pDC->GetSafeHdc(), &part, brush);
        DeleteObject(brush);
        return TRUE;
    }
    COLORREF m_colour;
    // In quarters of the rectangle.
    RECT m_part = { 0, 0, 4, 4 };
};

// A picture of the resource drawn over the target's (0, 0, size, size).
MetafilePicture* Record(ImageResource& resource, Target& target, int size)
{
    // The bounds live on this stack frame, so the request's pointer to them is cleared again
    // before returning. The device rectangle names the last covered pixel, hence size - 1 beside
    // bounds that end at size.
    CRect bounds(0, 0, size, size);
    target.m_request.m_pBounds = &bounds;
    MetafilePicture* picture = resource.RenderToPicture(&target.m_request, CRect(0, 0, size - 1, size - 1));
    target.m_request.m_pBounds = nullptr;
    return picture;
}

// Each call draws into a fresh white 64 x 64 target, so two results differ only by what the
// resources drew.
Image DrawnInto(ImageResource& resource, const RECT& bounds)
{
    Target target(64, 64, RGB(255, 255, 255));
    RECT r = bounds;
    target.m_request.m_pBounds = &r;
    resource.Draw(&target.m_request);
    return target.Capture();
}

size_t CountPixels(const Image& image, uint32_t colour)
{
    size_t count = 0;
    // Pixels compare as 0xRRGGBB, so RGB(200, 30, 40) is counted as 0xC81E28. A match adds 1,
    // anything else 0.
    for (uint32_t pixel : image.pixels)
        count += pixel == colour;
    return count;
}

Bytes StoreBytesOf(MetafilePicture& picture)
{
    return Store([&](CArchive& ar) { picture.Serialize(ar); });
}

// The length of the object part that comes before the picture's own fields.
size_t ObjectPartSize()
{
    auto empty = adopt(new MetafilePicture);
    // An empty picture stores five LONGs of its own, four for the frame and a byte count of 0.
    // Taking those 20 bytes off leaves the part written before them, whatever its length.
    size_t size = StoreBytesOf(*empty).size() - 20;
    empty = nullptr;
    return size;
}

// The picture's own fields of a stored form.
Bytes OwnPart(const Bytes& stored)
{
    return Bytes(stored.begin() + std::ptrdiff_t(ObjectPartSize()), stored.end());
}

} // namespace

TEST(MetafilePicture, RecordingNormalisesTheFrameAndHandsOverTheMetafile)
{
    auto picture = adopt(new MetafilePicture);
    EXPECT_EQ(picture->GetKind(), 18);
    EXPECT_TRUE(picture->IsKind(18));
    EXPECT_FALSE(picture->IsKind(31));
    EXPECT_EQ(picture->Clone(), nullptr);

    // The corners are given swapped; the frame must come back with left below right and top below
    // bottom.
    CDC* dc = picture->BeginRecording(100, 50, 0, 0);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(picture->GetRecordingContext(), dc);
    EXPECT_EQ(picture->GetFrame(), CRect(0, 0, 100, 50));
    // The metafile exists only once recording has ended.
    EXPECT_EQ(picture->GetMetafile(), nullptr);
    dc->PatBlt(0, 0, 10, 10, BLACKNESS);
    picture->EndRecording();
    EXPECT_EQ(picture->GetRecordingContext(), nullptr);
    ASSERT_NE(picture->GetMetafile(), nullptr);
    ENHMETAHEADER header {};
    GetEnhMetaFileHeader(picture->GetMetafile(), sizeof header, &header);
    // The header's frame is compared with the same numbers, so the picture's frame uses the
    // metafile's own unit, 0.01 mm.
    EXPECT_EQ(CRect(header.rclFrame.left, header.rclFrame.top, header.rclFrame.right, header.rclFrame.bottom),
        CRect(0, 0, 100, 50));

    // Ending twice, and a recording still running at the end, are harmless.
    picture->EndRecording();
    EXPECT_NE(picture->GetMetafile(), nullptr);
    picture->BeginRecording(0, 0, 10, 10);
    picture = nullptr;
}

TEST(MetafilePicture, APictureOfADrawingDrawsAsTheDrawingItself)
{
    FillingResource resource(RGB(200, 30, 40));
    // The middle half across and the second quarter down. In the 40 x 40 bounds at (8, 4) this is
    // (18, 14) to (38, 24), which gives the 20 x 10 pixels counted below.
    resource.m_part = { 1, 1, 3, 2 };
    Target recorder(64, 64, RGB(255, 255, 255));
    auto picture = adopt(Record(resource, recorder, 40));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetMetafile(), nullptr);

    // The same size as the recording but at another origin, so playback has to move the picture
    // without scaling it.
    RECT bounds = { 8, 4, 48, 44 };
    Image direct = DrawnInto(resource, bounds);
    Image played = DrawnInto(*picture, bounds);
    platform::snapshot::Difference difference = platform::snapshot::Compare(direct, played);
    EXPECT_EQ(difference.pixels, 0u);
    // Two blank images would also compare equal; the count shows that something was drawn.
    EXPECT_EQ(CountPixels(played, 0xC81E28), 20u * 10u);

    // Without bounds, or without a metafile, nothing is drawn.
    Target target(16, 16, RGB(255, 255, 255));
    EXPECT_TRUE(picture->Draw(&target.m_request));
    auto empty = adopt(new MetafilePicture);
    EXPECT_EQ(CountPixels(DrawnInto(*empty, bounds), 0xFFFFFF), 64u * 64u);
    EXPECT_EQ(CountPixels(target.Capture(), 0xFFFFFF), 16u * 16u);
    empty = nullptr;
    picture = nullptr;
}

TEST(MetafilePicture, TheMaskIsBlackWhereThePictureDraws)
{
    struct Case {
        const char* name;
        RECT part; // in quarters; empty draws nothing
        size_t black;
    } cases[] = {
        { "fills its frame", { 0, 0, 4, 4 }, 32u * 32u },
        { "draws nothing", { 0, 0, 0, 0 }, 0u },
        { "fills its left half", { 0, 0, 2, 4 }, 16u * 32u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dark and light colours alike must count as covered.
        for (COLORREF colour : { RGB(20, 20, 20), RGB(250, 250, 240) }) {
            // The dark and the light colour are both distinct from pure black and white, so the
            // mask has to follow coverage and not brightness.
            FillingResource resource(colour);
            resource.m_part = c.part;
            Target target(64, 64, RGB(255, 255, 255));
            MetafilePicture* picture = Record(resource, target, 32);
            ASSERT_NE(picture, nullptr);
            CRect bounds(0, 0, 32, 32);
            target.m_request.m_pBounds = &bounds;
            // Both corners of the device rectangle are covered.
            MaskedImage* mask = picture->RenderMask(&target.m_request, CRect(0, 0, 31, 31));
            target.m_request.m_pBounds = nullptr;
            ASSERT_NE(mask, nullptr);
            Image pixels = Pixels(*mask);
            EXPECT_EQ(pixels.width, 32);
            EXPECT_EQ(pixels.height, 32);
            EXPECT_EQ(CountPixels(pixels, 0x000000), c.black);
            // Black and white together must make up the whole mask, which rules out any third
            // colour.
            EXPECT_EQ(CountPixels(pixels, 0xFFFFFF), 32u * 32u - c.black);
            // Neither pointer is held by adopt here, so each pass gives back both references
            // itself.
            mask->Release();
            picture->Release();
        }
    }
}

TEST(MetafilePicture, StoredPicturesComeBackWhole)
{
    FillingResource resource(RGB(10, 120, 230));
    // The right half and the upper three quarters: a lopsided shape, so a mirrored or swapped
    // result would not compare equal.
    resource.m_part = { 2, 0, 4, 3 };
    Target recorder(64, 64, RGB(255, 255, 255));
    auto picture = adopt(Record(resource, recorder, 40));
    ASSERT_NE(picture, nullptr);
    Bytes bytes = StoreBytesOf(*picture);

    // The call without a buffer answers the size, and the next one fills the bytes.
    Bytes bits(GetEnhMetaFileBits(picture->GetMetafile(), 0, nullptr));
    GetEnhMetaFileBits(picture->GetMetafile(), UINT(bits.size()), bits.data());
    Bytes expected;
    CRect frame = picture->GetFrame();
    // The stored order is left, top, right, bottom and the byte count, followed by the metafile's
    // bytes.
    for (LONG value : { frame.left, frame.top, frame.right, frame.bottom, LONG(bits.size()) })
        AppendLong(expected, value);
    expected.insert(expected.end(), bits.begin(), bits.end());
    EXPECT_EQ(OwnPart(bytes), expected);

    auto loaded = adopt(new MetafilePicture);
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { loaded->Serialize(ar); }), -1);
    EXPECT_EQ(loaded->GetFrame(), frame);
    ASSERT_NE(loaded->GetMetafile(), nullptr);
    // Storing the loaded picture again must give the same bytes, so nothing is lost or added on
    // the way.
    EXPECT_EQ(OwnPart(StoreBytesOf(*loaded)), expected);
    // These bounds are 56 wide against a recording of 40, so both pictures are also compared when
    // stretched.
    RECT bounds = { 4, 4, 60, 60 };
    EXPECT_EQ(
        platform::snapshot::Compare(DrawnInto(*picture, bounds), DrawnInto(*loaded, bounds)).pixels, 0u);
    loaded = nullptr;
    picture = nullptr;
}

TEST(MetafilePicture, APictureWithoutAMetafileStoresItsFrameAndNoBytes)
{
    auto picture = adopt(new MetafilePicture);
    picture->BeginRecording(100, 50, 0, 0);
    // A recording that never ended has no metafile to store.
    Bytes bytes = StoreBytesOf(*picture);
    Bytes expected;
    // The frame was given as (100, 50, 0, 0) and is stored in normal order, followed by a byte
    // count of 0.
    for (LONG value : { 0, 0, 100, 50, 0 })
        AppendLong(expected, value);
    EXPECT_EQ(OwnPart(bytes), expected);

    auto loaded = adopt(new MetafilePicture);
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { loaded->Serialize(ar); }), -1);
    EXPECT_EQ(loaded->GetFrame(), CRect(0, 0, 100, 50));
    EXPECT_EQ(loaded->GetMetafile(), nullptr);
    EXPECT_EQ(CountPixels(DrawnInto(*loaded, CRect(0, 0, 64, 64)), 0xFFFFFF), 64u * 64u);
    loaded = nullptr;
    picture = nullptr;
}

TEST(MetafilePicture, ABadStoredPictureFailsTheLoadOrLeavesThePictureEmpty)
{
    auto source = adopt(new MetafilePicture);
    source->BeginRecording(0, 0, 10, 10)->PatBlt(0, 0, 5, 5, BLACKNESS);
    source->EndRecording();
    Bytes good = StoreBytesOf(*source);
    source = nullptr;
    // The byte count follows the four LONGs of the frame, 16 bytes into the picture's own fields.
    const size_t sizeAt = ObjectPartSize() + 16;
    auto withSize = [&](LONG size) {
        Bytes bytes = good;
        // Only the count changes; the metafile bytes behind it stay as they were, so the two
        // disagree.
        std::memcpy(bytes.data() + sizeAt, &size, sizeof size);
        return bytes;
    };
    // One byte is missing while the count still promises it.
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes notAMetafile = good;
    // The first metafile byte belongs to the type of the header record. With it inverted the bytes
    // are all read but make no metafile.
    notAMetafile[sizeAt + 4] ^= 0xFF;

    // The expected causes tell two failures apart: a count refused for its value is generic, while
    // an accepted count that the archive cannot supply ends as endOfFile.
    struct Case {
        const char* name;
        Bytes bytes;
        int cause; // -1: loads, without a metafile
    } cases[] = {
        { "negative count", withSize(-1), CArchiveException::generic },
        { "count past the limit", withSize(MetafilePicture::MaxStoredBytes + 1), CArchiveException::generic },
        { "count past the archive", withSize(0x7FFFFF), CArchiveException::endOfFile },
        { "bytes cut short", truncated, CArchiveException::endOfFile },
        { "bytes that are no metafile", notAMetafile, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = adopt(new MetafilePicture);
        EXPECT_EQ(Load(c.bytes, [&](CArchive& ar) { picture->Serialize(ar); }), c.cause);
        EXPECT_EQ(picture->GetMetafile(), nullptr);
    }
}

TEST(MetafilePicture, ManyBytesForASmallFrameMakeAComplexPicture)
{
    auto picture = adopt(new MetafilePicture);
    EXPECT_FALSE(picture->IsComplex());
    // A single small blit in a frame 200 mm square stays simple; the second recording puts twenty
    // into a frame of 0.1 mm.
    CDC* dc = picture->BeginRecording(0, 0, 20000, 20000);
    dc->PatBlt(0, 0, 10, 10, BLACKNESS);
    picture->EndRecording();
    EXPECT_FALSE(picture->IsComplex());

    // The same picture is recorded again, so the answer must follow the new metafile and frame and
    // not the earlier ones.
    dc = picture->BeginRecording(0, 0, 10, 10);
    for (int i = 0; i < 20; ++i)
        dc->PatBlt(i, i, 3, 3, BLACKNESS);
    picture->EndRecording();
    EXPECT_TRUE(picture->IsComplex());
}
