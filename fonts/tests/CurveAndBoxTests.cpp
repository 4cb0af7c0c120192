// Curve subdivision and the bounding-box module, and the callback bitmap sink.
#include "fonts/GlyphOutputModule.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/RecordingModule.h"

#include <gtest/gtest.h>

using namespace enginetest;
using fontengine::PackPoint;

namespace {

// Owns an opened engine with one built font selected, and stands in for the engine's context
// pointer in the tests.
struct Context {
    FontFiles files;
    Context(std::vector<pfrbuild::CharDesc> chars)
    {
        files.files.push_back(pfrbuild::BuildPfr(SimpleFont(std::move(chars))));
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(files.Open(), 0);
        EXPECT_EQ(FontEngineSelectFont(files.context, 0), 0);
    }
    FontEngineContext* operator->() { return files.context; }
    operator FontEngineContext*() { return files.context; }
};

} // namespace

TEST(CurveSubdivider, DepthGivesTwoToTheDepthLines)
{
    Context context({ Char(65, 600, SquareProgram(0, 0, 10, 10)) });
    struct Case {
        // Depths below 1 still halve the curve once, so two lines are the minimum.
        int16_t depth;
        size_t lines;
    } cases[] = { { -4, 2 }, { 0, 2 }, { 1, 2 }, { 2, 4 }, { 3, 8 }, { 7, 128 } };
    for (const Case& c : cases) {
        context->m_pModule = &RecordingModule::table;
        RecordingModule::calls.clear();
        // The curve starts at m_currentPoint, which the previous case left at 800,0, so it is set
        // again for each depth.
        context->m_currentPoint = PackPoint(0, 0);
        fontengine::CurveSubdivider(
            context, PackPoint(0, 800), PackPoint(800, 800), PackPoint(800, 0), c.depth);
        EXPECT_EQ(RecordingModule::calls.size(), c.lines) << c.depth;
        EXPECT_EQ(RecordingModule::calls.back(), "line 800,0");
        EXPECT_EQ(context->m_currentPoint, PackPoint(800, 0));
    }
    context->m_pModule = &RecordingModule::table;
    RecordingModule::calls.clear();
    context->m_currentPoint = PackPoint(0, 0);
    fontengine::CurveSubdivider(context, PackPoint(0, 800), PackPoint(800, 800), PackPoint(800, 0), 1);
    // The middle is (0 + 0 + 2400 + 800 + 4) >> 3 = 400 across and (0 + 2400 + 2400 + 0 + 4) >> 3
    // = 600 up.
    EXPECT_EQ(RecordingModule::Joined(), "line 400,600; line 800,0");
}

namespace {

// Halving as a plain recursion over the four points: the lines' ends in order.
void HalveByCalls(const int32_t x[4], const int32_t y[4], int depth, std::vector<std::string>& ends)
{
    // The curve's middle weighs the points 1, 3, 3, 1. Adding 4 before the shift rounds to
    // nearest, and the shift rounds down for negative sums as well.
    int32_t mx = (x[0] + 3 * x[1] + 3 * x[2] + x[3] + 4) >> 3,
            my = (y[0] + 3 * y[1] + 3 * y[2] + y[3] + 4) >> 3;
    // The last level draws to the middle and then to the end, so depth 1 and anything below give
    // two lines.
    if (depth < 2) {
        ends.push_back("line " + std::to_string(mx) + "," + std::to_string(my));
        ends.push_back("line " + std::to_string(x[3]) + "," + std::to_string(y[3]));
        return;
    }
    // The point next to an end is halved without rounding, while the inner one adds 2 before
    // dividing by 4. The expected lines depend on this difference. Both halves share mx and my, so
    // they meet exactly.
    const int32_t lx[4] = { x[0], (x[0] + x[1]) >> 1, (x[0] + 2 * x[1] + x[2] + 2) >> 2, mx };
    const int32_t ly[4] = { y[0], (y[0] + y[1]) >> 1, (y[0] + 2 * y[1] + y[2] + 2) >> 2, my };
    const int32_t rx[4] = { mx, (x[1] + 2 * x[2] + x[3] + 2) >> 2, (x[2] + x[3]) >> 1, x[3] };
    const int32_t ry[4] = { my, (y[1] + 2 * y[2] + y[3] + 2) >> 2, (y[2] + y[3]) >> 1, y[3] };
    // The left half goes first, as the lines have to come in drawing order.
    HalveByCalls(lx, ly, depth - 1, ends);
    HalveByCalls(rx, ry, depth - 1, ends);
}

} // namespace

TEST(CurveSubdivider, LinesFollowHalvingInOrder)
{
    // Uneven points, some negative and some at the 16-bit limits, so that every rounding counts.
    Context context({ Char(65, 600, SquareProgram(0, 0, 10, 10)) });
    // Three times 32767 no longer fits 16 bits, so the sums need wider arithmetic. At depth 1 the
    // first line ends at 71489 >> 3 = 8936 across and 8300 >> 3 = 1037 up.
    const int32_t x[4] = { -32768, 32767, -1017, 9003 }, y[4] = { 5, -30001, 32767, -7 };
    for (int16_t depth : { 1, 2, 3, 5 }) {
        context->m_pModule = &RecordingModule::table;
        RecordingModule::calls.clear();
        context->m_currentPoint = PackPoint(x[0], y[0]);
        fontengine::CurveSubdivider(
            context, PackPoint(x[1], y[1]), PackPoint(x[2], y[2]), PackPoint(x[3], y[3]), depth);
        std::vector<std::string> expected;
        HalveByCalls(x, y, depth, expected);
        EXPECT_EQ(RecordingModule::calls, expected) << depth;
        EXPECT_EQ(context->m_currentPoint, PackPoint(x[3], y[3]));
    }
}

TEST(BoundingBox, ControlPointsWidenTheBox)
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, 0, 0);
    // The curve itself stays below 1200, but its control points count for the box, which therefore
    // reaches from -300 to 700 and up to 1200.
    a.Curve(-300, 900, 700, 1200, 500, 0);
    a.Line(0, 0);
    Context context({ Char(65, 640, a.Finish()), Char(32, 250, { 0x00, 0x00 }) });
    int16_t box[6];
    ASSERT_EQ(FontEngineGetCharOutlineBox(context, 65, box), 0);
    // The box holds the advance and a 0, then the least x and y, then the greatest x and y.
    EXPECT_EQ(std::vector<int16_t>(box, box + 6), (std::vector<int16_t> { 640, 0, -300, 0, 700, 1200 }));
    ASSERT_EQ(FontEngineGetCharOutlineBox(context, 32, box), 0);
    // A character without contours keeps its advance and gets a box of zeros.
    EXPECT_EQ(std::vector<int16_t>(box, box + 6), (std::vector<int16_t> { 250, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(FontEngineGetCharOutlineBox(context, 66, box), FONT_ERR_NO_CHAR);
}

namespace {

// The callbacks are plain functions that ignore their user pointer, so the log is a global that
// the test clears first.
std::vector<std::string> g_bitmapCalls;

// Both arguments pack two 16-bit values, the horizontal one in the low half. The position is read
// as signed, the size as unsigned.
void Open(uint32_t position, uint32_t size, void*)
{
    g_bitmapCalls.push_back("open " + std::to_string(int16_t(position)) + ","
        + std::to_string(int16_t(position >> 16)) + " " + std::to_string(size & 0xFFFF) + "x"
        + std::to_string(size >> 16));
}
void Span(int16_t row, int16_t first, int16_t last, void*)
{
    g_bitmapCalls.push_back(
        "span " + std::to_string(row) + " " + std::to_string(first) + " " + std::to_string(last));
}
void Gray(int16_t row, int16_t first, int16_t count, const uint8_t*, void*)
{
    g_bitmapCalls.push_back(
        "gray " + std::to_string(row) + " " + std::to_string(first) + " " + std::to_string(count));
}
void CloseBitmap(void*)
{
    g_bitmapCalls.push_back("close");
}

} // namespace

TEST(CallbackSink, BitmapRowsBecomeDeviceRowsGrowingUpward)
{
    Context context({ Char(65, 600, SquareProgram(0, 0, 10, 10)) });
    context->m_spec.openBitmap = Open;
    context->m_spec.blackSpan = Span;
    context->m_spec.grayPixels = Gray;
    context->m_spec.closeBitmap = CloseBitmap;
    // The pen is in 16.16 fixed point. Its 3 and the 2 passed to open put the left edge at column
    // 5, and 0 + 5 puts the lowest row at 5.
    context->m_penX = 3 << 16;
    context->m_penY = 0;
    g_bitmapCalls.clear();
    const fontengine::BitmapSink& sink = fontengine::CallbackSink;
    sink.open(context, 0, 0, 2 << 16, 5 << 16, 8, 10);
    // Row 0 is the top of ten rows, so it becomes 5 + 9 - 0 = 14, and row 9 becomes 5. Columns
    // move by 5, so 1 and 4 become 6 and 9.
    sink.span(context, 0, 1, 4);
    sink.span(context, 9, 0, 0);
    // Only the first column is moved, from 3 to 8; the count of 5 is passed on as it is.
    sink.gray(context, 2, 3, 5, nullptr);
    sink.close(context);
    EXPECT_EQ(g_bitmapCalls,
        (std::vector<std::string> { "open 5,5 8x10", "span 14 6 9", "span 5 5 5", "gray 12 8 5", "close" }));
    // A null close callback is skipped, so the log stays at five calls.
    context->m_spec.closeBitmap = nullptr;
    sink.close(context);
    EXPECT_EQ(g_bitmapCalls.size(), 5u);
}
