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

    // Whether the surface's bits after Ellipse(x - r, y - r, x + r, y + r) are those of `runs` (one a
    // row, black on white); the first row that differs, as runs of each, in `difference`.
    bool DrawnIs(int x, int y, int r, const std::vector<FigureRun>& runs, std::string& difference)
    {
        PatBlt(m_dc, 0, 0, m_width, m_height, WHITENESS);
        Ellipse(m_dc, x - r, y - r, x + r, y + r);
        GetBitmapBits(m_bitmap, LONG(m_bits.size()), m_bits.data());
        // The padding past the width is the surface's.
        std::vector<BYTE> expected = m_bits;
        for (int row = 0; row < m_height; ++row) {
            BYTE* bits = expected.data() + size_t(row) * size_t(m_stride);
            Set(bits, 0, m_width, true);
            Set(bits, runs[size_t(row)].x0, runs[size_t(row)].x1, false);
        }
        if (expected == m_bits)
            return true;
        for (int row = 0; row < m_height; ++row) {
            const size_t at = size_t(row) * size_t(m_stride);
            if (!std::equal(m_bits.begin() + long(at), m_bits.begin() + long(at + size_t(m_stride)),
                    expected.begin() + long(at))) {
                difference = "row " + std::to_string(row) + ": drawn " + Drawn(x, y, r)[size_t(row)]
                    + "found " + Run(runs[size_t(row)].x0, runs[size_t(row)].x1);
                break;
            }
        }
        return false;
    }

    // Pixels [x0, x1) of a row white or black.
    static void Set(BYTE* bits, int x0, int x1, bool white)
    {
        auto set = [&](int at, BYTE mask) { bits[at] = BYTE(white ? bits[at] | mask : bits[at] & ~mask); };
        for (; x0 < x1 && x0 % 8 != 0; ++x0)
            set(x0 / 8, BYTE(0x80 >> (x0 % 8)));
        for (; x0 + 8 <= x1; x0 += 8)
            bits[x0 / 8] = white ? 0xFF : 0x00;
        for (; x0 < x1; ++x0)
            set(x0 / 8, BYTE(0x80 >> (x0 % 8)));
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

// Every radius from the smallest taken to past a full HD mask's corners, centred on the mask, on a
// half pixel of a surface of odd size, off the middle, on two corners, on every side of the surface:
// the discs whose rows are found are the pixels Ellipse paints.
TEST(DiscRows, MatchTheDrawnEllipseAtEveryRadius)
{
    struct Case {
        int width, height;
        int x, y;
    } cases[] = {
        { 1920, 1080, 960, 540 },
        { 641, 361, 320, 180 },
        { 640, 360, 101, 77 },
        { 640, 360, 0, 0 },
        { 640, 360, -50, 200 },
        { 640, 360, 300, 400 },
        { 640, 360, 700, 180 },
        { 640, 360, 320, -30 },
        { 640, 360, 639, 359 },
    };
    for (const Case& c : cases) {
        Surface surface(c.width, c.height);
        std::vector<FigureRun> runs;
        std::string difference;
        for (int r = 8; r <= 1200; ++r) {
            if (!DiscRows(c.x, c.y, r, c.width, c.height, runs))
                continue;
            ASSERT_TRUE(surface.DrawnIs(c.x, c.y, r, runs, difference))
                << c.width << "x" << c.height << " surface, centre " << c.x << ", " << c.y << ", radius " << r
                << ", " << difference;
        }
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
