#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "render/DiscRows.h"

namespace {

// A white monochrome surface on which discs are drawn in the stock black brush and pen.
class Surface {
public:
    Surface(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_stride((width + 15) / 16 * 2)
        , m_dc(CreateCompatibleDC(nullptr))
        , m_bitmap(CreateBitmap(width, height, 1, 1, nullptr))
        , m_previous(SelectObject(m_dc, m_bitmap))
        , m_pen(SelectObject(m_dc, GetStockObject(BLACK_PEN)))
        , m_brush(SelectObject(m_dc, GetStockObject(BLACK_BRUSH)))
        , m_bits(size_t(m_stride) * size_t(height))
    {
    }
    ~Surface()
    {
        SelectObject(m_dc, m_pen);
        SelectObject(m_dc, m_brush);
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    // The black pixels of each row of Ellipse(x - r, y - r, x + r, y + r) as "x0-x1" runs.
    std::vector<std::string> Drawn(int x, int y, int r)
    {
        PatBlt(m_dc, 0, 0, m_width, m_height, WHITENESS);
        Ellipse(m_dc, x - r, y - r, x + r, y + r);
        GetBitmapBits(m_bitmap, LONG(m_bits.size()), m_bits.data());
        std::vector<std::string> rows(static_cast<size_t>(m_height));
        for (int row = 0; row < m_height; ++row) {
            const BYTE* bits = m_bits.data() + size_t(row) * size_t(m_stride);
            auto black = [&](int column) { return ((bits[column / 8] >> (7 - column % 8)) & 1) == 0; };
            for (int column = 0; column < m_width;) {
                if (!black(column)) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < m_width && black(column))
                    ++column;
                rows[size_t(row)] += Run(start, column);
            }
        }
        return rows;
    }

    static std::string Run(int x0, int x1) { return std::to_string(x0) + "-" + std::to_string(x1) + " "; }

private:
    int m_width, m_height, m_stride;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous, m_pen, m_brush;
    std::vector<BYTE> m_bits;
};

// The runs DiscRows finds, in the form Surface::Drawn gives; "none" when it declines.
std::vector<std::string> Found(int x, int y, int r, int width, int height)
{
    std::vector<FigureRun> runs;
    if (!DiscRows(x, y, r, width, height, runs))
        return { "none" };
    std::vector<std::string> rows(static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        if (runs[size_t(row)].x0 < runs[size_t(row)].x1)
            rows[size_t(row)] = Surface::Run(runs[size_t(row)].x0, runs[size_t(row)].x1);
    return rows;
}

} // namespace

// The rows found are the pixels Ellipse paints, for every radius from the smallest taken to past the
// surface's corners, with the centre in the middle, off it, on an edge, in a corner and outside.
TEST(DiscRows, MatchTheDrawnEllipse)
{
    struct Case {
        int width, height;
        int x, y;
        int firstRadius, lastRadius, radiusStep;
    } cases[] = {
        { 61, 45, 30, 22, 8, 60, 1 },
        { 200, 150, 100, 75, 8, 199, 1 },
        { 200, 150, 37, 110, 8, 199, 1 },
        { 200, 150, 0, 0, 8, 260, 1 },
        { 200, 150, 199, 75, 8, 199, 1 },
        { 200, 150, -40, 60, 41, 260, 1 },
        { 200, 150, 100, 170, 21, 260, 1 },
        { 333, 211, 166, 105, 8, 400, 1 },
        { 61, 45, 30, 22, 60000, 65536, 1109 },
        // The transition masks: their centre, radii to past the half diagonal, where the outline
        // takes its most points.
        { 1920, 1080, 960, 540, 8, 1200, 7 },
        { 1920, 1080, 960, 540, 1020, 1030, 1 },
        { 1919, 1081, 959, 540, 400, 420, 1 },
    };
    for (const Case& c : cases) {
        Surface surface(c.width, c.height);
        for (int r = c.firstRadius; r <= c.lastRadius; r += c.radiusStep) {
            const std::vector<std::string> found = Found(c.x, c.y, r, c.width, c.height);
            const std::vector<std::string> drawn = surface.Drawn(c.x, c.y, r);
            ASSERT_EQ(found, drawn) << c.width << "x" << c.height << " surface, centre " << c.x << ", " << c.y
                                    << ", radius " << r;
        }
    }
}

// The discs of the circle and ripple transitions on a 1920 x 1080 mask, every half radius step of
// twenty steps out to past the corners, are the pixels Ellipse paints.
TEST(DiscRows, MatchTheTransitionsDiscsOnAFullHdMask)
{
    constexpr int W = 1920, H = 1080, Steps = 20;
    const double step = std::sqrt(double(W) * W + double(H) * H) / 2 / Steps + 1;
    Surface surface(W, H);
    for (int half = 1; half <= 2 * Steps + 4; ++half) {
        const int r = int(half * step / 2 + 0.5);
        ASSERT_EQ(Found(W / 2, H / 2, r, W, H), surface.Drawn(W / 2, H / 2, r)) << "radius " << r;
    }
}

// Discs it does not find (too small, too large, too far out, centred far above or below the
// surface) are left to Ellipse.
TEST(DiscRows, DeclinesWhatItDoesNotTrace)
{
    std::vector<FigureRun> rows;
    EXPECT_FALSE(DiscRows(30, 20, 7, 61, 45, rows));
    EXPECT_FALSE(DiscRows(30, 20, (1 << 16) + 1, 61, 45, rows));
    EXPECT_FALSE(DiscRows((1 << 20) + 1, 20, 30, 61, 45, rows));
    EXPECT_FALSE(DiscRows(30, 200, 190, 61, 45, rows));
    EXPECT_FALSE(DiscRows(30, -160, 190, 61, 45, rows));
    EXPECT_TRUE(DiscRows(30, 20, 8, 61, 45, rows));
    EXPECT_TRUE(DiscRows(30, 20, 1 << 16, 61, 45, rows));
}
