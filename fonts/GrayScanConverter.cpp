// The gray-scale scan converter: the exact area each pixel's share of the shape covers, at 1/64
// pixel, under the nonzero winding rule. The contour is walked cell by cell; each visit of a cell
// becomes a record of its partial area and winding carries, added into a grid of the band's cells
// when the grid fits in the work area, else linked into the row's list. Full runs go out as spans,
// partly covered pixels as gray levels. A character that needs more records than the work area
// holds is converted in bands over several runs.
#include "fonts/CallbackSink.h"
#include "fonts/EngineContext.h"
#include "fonts/FixedMath.h"
#include "fonts/GrayCells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace fontengine {

namespace {

    using namespace gray;

    constexpr uint16_t MinimumEntries = 8;

    // Gray level of a coverage 0 to 64: a linear map to 0 to 255.
    constexpr uint8_t GrayTable(int32_t coverage)
    {
        return uint8_t((coverage * 255 + 32) / 64);
    }

    // The level of each partial coverage for each count of level bits less one.
    struct LevelTables {
        uint8_t levels[8][64];
    };
    constexpr LevelTables MakeLevelTables()
    {
        LevelTables t {};
        for (int bits = 1; bits <= 8; ++bits)
            for (int32_t coverage = 0; coverage < 64; ++coverage)
                t.levels[bits - 1][coverage] = uint8_t(GrayTable(coverage) >> (8 - bits));
        return t;
    }
    constexpr LevelTables Levels = MakeLevelTables();

    void ResetBand(FontEngineContext* context)
    {
        GrayState& g = context->m_gray;
        Work w = WorkOf(context);
        int32_t rows = int32_t(g.bandTop) - g.bandBottom;
        if (rows < 1) {
            rows = 1;
            g.bandBottom = int16_t(g.bandTop - 1);
        }
        if (rows > w.count - 2) {
            rows = w.count - 2;
            g.bandBottom = int16_t(g.bandTop - rows);
            g.flags |= OVERFLOW;
        }
        g.rows = uint16_t(rows);
        g.nextFree = uint16_t(rows);
        const Limits k = LimitsOf(context);
        const int32_t p = context->m_pixel;
        if (g.bandBottom * p == k.bottom && g.bandTop * p == k.top)
            g.flags |= WHOLE_BAND;
        else
            g.flags &= uint8_t(~WHOLE_BAND);
        if (!(g.flags & NO_SHRINK) && UseGrid(context))
            return;
        g.grid = 0;
        g.gridBits = g.gridCells = context->m_workX; // unused, but within the work area
        g.gridWords = 0;
        for (int i = 0; i < rows; ++i) {
            w.next[i] = 0;
            w.value[i] = 0;
            w.column[i] = 0;
        }
    }

    void EnterCell(GrayState& g, int32_t cellX, int32_t cellY, int side, int32_t entryX)
    {
        g.cellX = cellX;
        g.cellY = cellY;
        g.side = uint8_t(side);
        g.entryX = int16_t(entryX);
        g.accumulator = 0;
    }

    int GraySetTransform(FontEngineContext*, const TransformRecord* transform)
    {
        return (transform->flags & 0xF008) ? 0 : 1;
    }

    void GrayBeginChar(
        FontEngineContext* context, uint32_t escapement, uint32_t minCorner, uint32_t maxCorner)
    {
        GrayState& g = context->m_gray;
        int s = context->m_subPixelBits;
        g.escapementX = PointX(escapement) * (1 << context->m_fixedShift);
        g.escapementY = PointY(escapement) * (1 << context->m_fixedShift);
        g.given[0] = PointX(minCorner);
        g.given[1] = PointY(minCorner);
        g.given[2] = PointX(maxCorner);
        g.given[3] = PointY(maxCorner);
        g.columnLeft = int16_t((g.given[0] >> s) - 1);
        g.columnRight = int16_t((g.given[2] >> s) + 2);
        g.bandBottom = int16_t((g.given[1] >> s) - 1);
        g.bandTop = int16_t((g.given[3] >> s) + 2);
        g.box[0] = g.box[1] = 32000;
        g.box[2] = g.box[3] = ~int16_t(-32000);
        g.flags = FIRST_BAND;
        KeepLimits(context);
        if (context->m_workCount < MinimumEntries) {
            g.flags |= DISABLED;
            return;
        }
        ResetBand(context);
    }

    void GrayNothing(FontEngineContext*, uint32_t, uint32_t, uint32_t) { }

    void GrayBeginContour(FontEngineContext* context, uint32_t point, uint8_t outer)
    {
        GrayState& g = context->m_gray;
        g.reversed = ContourReversed(context, outer);
        g.point = point;
        Track(g, point);
        if (InsideKept(g, PointX(point), PointY(point)))
            g.flags |= INSIDE;
        else
            g.flags &= uint8_t(~INSIDE);
        int32_t mask = context->m_pixelMask;
        Limits k = LimitsOf(context);
        int32_t x = k.X(PointX(point)), y = k.Y(PointY(point));
        EnterCell(g, x & mask, y & mask, 0, x - (x & mask));
        g.side = HELD_BACK;
        g.firstExitSide = HELD_BACK;
    }

    void GrayEndContour(FontEngineContext* context)
    {
        GrayState& g = context->m_gray;
        if (g.flags & (OVERFLOW | DISABLED))
            return;
        int code = g.side == HELD_BACK ? 0 : g.side * 4;
        int16_t exitX = 0;
        if (g.side != HELD_BACK && g.firstExitSide != HELD_BACK) {
            g.accumulator += g.firstAccumulator;
            exitX = g.firstExitX;
            code += g.firstExitSide;
        }
        StoreCurrent(context, code, exitX);
    }

    int GrayEndSubChar(FontEngineContext*)
    {
        return 1;
    }

    void NoSpan(int16_t, int16_t, int16_t, void*) { }
    void NoGray(int16_t, int16_t, int16_t, const uint8_t*, void*) { }

    // Where a band's runs go: the application's callbacks directly when the callback sink is in
    // use (Callback), with the device row and column offsets taken once, else the sink's
    // operations. Runs are clipped to the box and given relative to its left edge: the writer's
    // columns are the box's plus Shift(), so that they go out as they are.
    template <bool Callback> class RunOutput {
    public:
        explicit RunOutput(FontEngineContext* context)
            : m_context(context)
            , m_left(context->m_gray.left)
            , m_right(context->m_gray.right)
        {
            if constexpr (Callback) {
                // A callback not given is one that does nothing.
                m_span = context->m_spec.blackSpan ? context->m_spec.blackSpan : NoSpan;
                m_gray = context->m_spec.grayPixels ? context->m_spec.grayPixels : NoGray;
                m_user = context->m_userValue;
                m_shift = context->m_sink.originX - m_left;
                m_rowBase = context->m_sink.topRow - 1;
            } else {
                m_shift = -m_left;
            }
            m_left += m_shift;
            m_right += m_shift;
        }

        int32_t Shift() const { return m_shift; }

        // The device row of a box row.
        int32_t Row(int32_t row) const { return Callback ? m_rowBase - row : row; }

        void Full(int32_t row, int32_t from, int32_t to) const
        {
            // A run within the box is not empty: only a run to the grid's right end can be.
            if ((from >= m_left) & (to <= m_right)) [[likely]] {
                Span(row, from, to);
                return;
            }
            int32_t x0 = std::max(from, m_left), x1 = std::min(to, m_right);
            if (x1 > x0)
                Span(row, x0, x1);
        }

        void Gray(int32_t row, int32_t first, int32_t count, const uint8_t* levels) const
        {
            if ((first >= m_left) & (first + count <= m_right)) [[likely]] {
                Pixels(row, first, count, levels);
                return;
            }
            int32_t skip = std::max(0, m_left - first);
            int32_t n = std::min(first + count, m_right) - first - skip;
            if (n > 0)
                Pixels(row, first + skip, n, levels + skip);
        }

    private:
        // A run already inside the box, to the callback or the sink.
        [[gnu::always_inline]] void Span(int32_t row, int32_t from, int32_t to) const
        {
            if constexpr (Callback)
                m_span(int16_t(row), int16_t(from), int16_t(to), m_user);
            else
                m_context->m_pSink->span(m_context, int16_t(row), int16_t(from), int16_t(to));
        }
        [[gnu::always_inline]] void Pixels(
            int32_t row, int32_t first, int32_t count, const uint8_t* levels) const
        {
            if constexpr (Callback)
                m_gray(int16_t(row), int16_t(first), int16_t(count), levels, m_user);
            else
                m_context->m_pSink->gray(m_context, int16_t(row), int16_t(first), int16_t(count), levels);
        }

        FontEngineContext* m_context;
        FontSpanProc m_span = nullptr;
        FontGrayProc m_gray = nullptr;
        void* m_user = nullptr;
        int32_t m_left, m_right, m_shift, m_rowBase = 0;
    };

    // The runs of one row as they are gathered: a full run or up to eight gray pixels, at most
    // one of them open. Every pixel follows the one before it or a gap that is either full or
    // ends the runs, so an open run always reaches the pixel at hand.
    template <typename Output> class Runs {
    public:
        // The levels are gathered apart from the run's state, which the sink is given no way to
        // reach, so that the state can stay in registers across the sink's calls.
        Runs(const Output& out, int32_t row, uint8_t* levels)
            : m_out(out)
            , m_row(out.Row(row))
            , m_levels(levels)
        {
        }

        // Gray pixels gathered, FULL for an open full run.
        int32_t Count() const { return m_count; }

        // Pixels from `from` on are full.
        void Full(int32_t from)
        {
            if (m_count > 0)
                m_out.Gray(m_row, m_start, m_count, m_levels);
            if (m_count >= 0) {
                m_count = FULL;
                m_start = from;
            }
        }

        // A gray pixel that continues the open gray run.
        void Add(uint8_t level)
        {
            m_levels[m_count++] = level;
            if (m_count == 8) [[unlikely]] {
                m_out.Gray(m_row, m_start, 8, m_levels);
                m_count = 0;
            }
        }

        // A gray pixel that ends the open full run, if any, and opens a gray run.
        void Begin(int32_t column, uint8_t level)
        {
            if (m_count < 0)
                m_out.Full(m_row, m_start, column);
            m_start = column;
            m_levels[0] = level;
            m_count = 1;
        }

        // Ends the open run at `at`.
        void End(int32_t at)
        {
            if (m_count < 0)
                m_out.Full(m_row, m_start, at);
            else if (m_count)
                m_out.Gray(m_row, m_start, m_count, m_levels);
            m_count = 0;
        }

    private:
        static constexpr int32_t FULL = -1; // the count of an open full run

        const Output& m_out;
        int32_t m_row;
        uint8_t* m_levels;
        int32_t m_start = 0, m_count = 0; // the count of gray pixels gathered, or FULL
    };

    // Writes a band's rows through the sink, from the top down. Each column holding records is
    // summed: areas less 64 for each fall, and rises less falls.
    template <bool Callback> class RowWriter {
    public:
        explicit RowWriter(FontEngineContext* context)
            : m_context(context)
            , m_g(context->m_gray)
            , m_out(context)
            , m_levels(Levels.levels[std::clamp<int>(context->m_bitsPerPixel, 1, 8) - 1])
        {
        }

        void Band()
        {
            // The band's rows inside the box, from the top down.
            int32_t first = std::min<int32_t>(int32_t(m_g.rows) - 1, m_g.top - 1 - m_g.bandBottom);
            int32_t last = std::max<int32_t>(0, m_g.bottom - m_g.bandBottom);
            if (m_g.grid) {
                // Records lie within a column of the character's points: only those columns are
                // read. (The band's values are taken once, as the sink may write the state.)
                const Grid grid = GridOf(m_context);
                const int s = m_context->m_subPixelBits;
                const int32_t left = m_g.columnLeft, top = m_g.top - 1 - m_g.bandBottom;
                // (An outline beyond the grid's side has no records in it: its columns are kept
                // inside, so that no word past a row's is read.)
                const int32_t to = std::clamp((BoxXMax(m_g) >> s) + 1 - left, 0, grid.width - 1);
                const int32_t from = std::clamp((BoxXMin(m_g) >> s) - 1 - left, 0, to);
                // The first 64 columns read: those of a word when the columns lie in one, else
                // from the first column on, across the end of its word.
                Window first64;
                first64.base = from / 64 == to / 64 ? from & ~63 : from;
                first64.word = first64.base / 64;
                first64.shift = first64.base & 63;
                first64.high = first64.word + (first64.shift != 0); // read, but shifted out, when 0
                first64.left = left + m_out.Shift();
                first64.to = to;
                first64.wide = first64.base + 64 <= to;
                const uint32_t words = uint32_t(grid.words), width = uint32_t(grid.width);
                const uint64_t* bits = grid.bits + first * words;
                const GridCell* cells = grid.cells + first * width + first64.base;
                for (int32_t head = first; head >= last;) {
                    GridRow(grid, first64, bits, cells, int8_t(grid.winding[head]), top - head);
                    if (--head < last)
                        break;
                    bits -= words;
                    cells -= width;
                }
                return;
            }
            for (int32_t head = first; head >= last; --head)
                ListRow(uint16_t(head), m_g.top - 1 - (m_g.bandBottom + head));
        }

    private:
        // Out of line: bands whose grid does not fit are few, and the grid's rows stay smaller.
        [[gnu::noinline]] void ListRow(uint16_t head, int32_t row)
        {
            const Work w = WorkOf(m_context);
            uint8_t levels[8];
            Runs<RunOutput<Callback>> runs(m_out, row, levels);
            const int32_t shift = m_out.Shift();
            int32_t winding = int8_t(w.value[head]), done = m_g.columnLeft + shift;
            for (uint16_t e = w.next[head]; e;) {
                int32_t column = w.column[e];
                int32_t cover = 0, change = 0;
                for (; e && w.column[e] == column; e = w.next[e]) {
                    uint8_t v = w.value[e];
                    cover += (v & AREA) - ((v & FALL) ? 64 : 0);
                    change += ((v & RISE) ? 1 : 0) - ((v & FALL) ? 1 : 0);
                }
                bool next = e && w.column[e] == column + 1;
                Column(runs, winding, done, column + shift, cover, change, [next] { return next; });
            }
            End(runs, winding, done);
        }

        // The presence bits of 64 columns from `base` on: the words `word` and `high` shifted
        // right by `shift`, `high` the next word when `shift` is not 0. Wide: more columns up to
        // `to` follow.
        struct Window {
            int32_t base, word, high, shift, left, to;
            bool wide;
        };

        void GridRow(const Grid& grid, const Window& first64, const uint64_t* bits, const GridCell* cells,
            int32_t winding, int32_t row)
        {
            uint8_t levels[8];
            Runs<RunOutput<Callback>> runs(m_out, row, levels);
            const int32_t left = first64.left, width = grid.width, words = grid.words;
            int32_t done = left;
            // The cells and columns counted from `base`, so that a bit's place is their index.
            auto columns = [&](uint64_t w, const GridCell* from, int32_t base) __attribute__((always_inline))
            {
                const int32_t column = left + base;
                for (; w; w &= w - 1) {
                    const uint64_t k = uint64_t(std::countr_zero(w));
                    auto next = [=] {
                        int32_t n = base + int32_t(k) + 1;
                        return n < width && (bits[n / 64] >> (n & 63) & 1);
                    };
                    Column(runs, winding, done, column + int32_t(k), from[k].cover, from[k].winding, next);
                }
            };
            columns((bits[first64.word] >> first64.shift) | (bits[first64.high] << 1 << (63 - first64.shift)),
                cells, first64.base);
            if (first64.wide) [[unlikely]] {
                for (int32_t base = first64.base + 64; base <= first64.to; base += 64) {
                    const int32_t i = base / 64, shift = base & 63;
                    uint64_t w = bits[i] >> shift;
                    if (shift && i + 1 < words)
                        w |= bits[i + 1] << (64 - shift);
                    columns(w, cells + (base - first64.base), base);
                }
            }
            End(runs, winding, done);
        }

        // One column holding records; nextHasRecords is asked only of a lone faint pixel.
        template <typename Next>
        void Column(Runs<RunOutput<Callback>>& runs, int32_t& winding, int32_t& done, int32_t column,
            int32_t cover, int32_t change, Next nextHasRecords)
        {
            if (column > done) {
                if (winding)
                    runs.Full(done);
                else
                    runs.End(done);
            }
            uint32_t coverage = uint32_t(std::abs(64 * winding + cover));
            winding += change;
            if (coverage == 0) {
                runs.End(column);
            } else if (coverage >= 64) {
                runs.Full(column);
            } else {
                const int32_t open = runs.Count();
                if (open > 0) {
                    runs.Add(m_levels[coverage]);
                } else {
                    // Taken together, as each test alone is hard to foresee.
                    bool lone = (coverage < 16) & (open == 0) & (winding == 0);
                    if (lone && !nextHasRecords()) [[unlikely]]
                        coverage = 16;
                    runs.Begin(column, m_levels[coverage]);
                }
            }
            done = column + 1;
        }

        void End(Runs<RunOutput<Callback>>& runs, int32_t winding, int32_t done)
        {
            if (winding) {
                runs.Full(done);
                done = m_g.columnRight + m_out.Shift();
            }
            runs.End(done);
        }

        FontEngineContext* m_context;
        GrayState& m_g;
        const RunOutput<Callback> m_out;
        const uint8_t* m_levels; // the level of each partial coverage
    };

    void WriteBand(FontEngineContext* context)
    {
        if (context->m_pSink == &CallbackSink)
            RowWriter<true>(context).Band();
        else
            RowWriter<false>(context).Band();
    }

    int GrayEndChar(FontEngineContext* context)
    {
        GrayState& g = context->m_gray;
        int s = context->m_subPixelBits;
        if (g.flags & FIRST_BAND) {
            const int16_t xMin0 = BoxXMin(g), yMin0 = BoxYMin(g), xMax0 = BoxXMax(g), yMax0 = BoxYMax(g);
            if (xMax0 < xMin0 || yMax0 < yMin0) {
                g.left = g.right = g.bottom = g.top = 0;
            } else {
                int32_t xMin = std::max(xMin0, g.given[0]), yMin = std::max(yMin0, g.given[1]);
                int32_t xMax = std::min(xMax0, g.given[2]), yMax = std::min(yMax0, g.given[3]);
                g.left = int16_t(xMin >> s);
                g.bottom = int16_t(yMin >> s);
                g.right = std::max(g.left, int16_t((xMax >> s) + 1));
                g.top = std::max(g.bottom, int16_t((yMax >> s) + 1));
            }
            int32_t originX = WrapAdd(
                int32_t(g.left) * 65536, WrapShift(context->m_originCorrection, context->m_fixedShift));
            context->m_pSink->open(context, g.escapementX, g.escapementY, originX, int32_t(g.bottom) * 65536,
                int16_t(g.right - g.left), int16_t(g.top - g.bottom));
            g.flags &= uint8_t(~FIRST_BAND);
            if (g.flags & DISABLED || g.top == g.bottom) {
                context->m_pSink->close(context);
                return 1;
            }
            if (g.flags & OVERFLOW) {
                g.bandBottom = int16_t((int32_t(g.bottom) + g.top) >> 1);
                g.bandTop = g.top;
                g.flags &= uint8_t(~OVERFLOW);
                ResetBand(context);
                return 0;
            }
            WriteBand(context);
            context->m_pSink->close(context);
            return 1;
        }
        if (g.flags & OVERFLOW) {
            int16_t middle = int16_t((int32_t(g.bandBottom) + g.bandTop) >> 1);
            if (middle > g.bandBottom)
                g.bandBottom = middle;
            else
                g.flags |= NO_SHRINK; // a row that cannot hold its records keeps those that fit
            g.flags &= uint8_t(~OVERFLOW);
            ResetBand(context);
            return 0;
        }
        WriteBand(context);
        g.flags &= uint8_t(~NO_SHRINK);
        if (g.bandBottom <= g.bottom) {
            context->m_pSink->close(context);
            return 1;
        }
        int16_t height = int16_t(g.bandTop - g.bandBottom);
        g.bandTop = g.bandBottom;
        g.bandBottom = std::max<int16_t>(int16_t(g.bandBottom - height), g.bottom);
        ResetBand(context);
        return 0;
    }

} // namespace

const GlyphOutputModule GrayScanConverter = { GraySetTransform, GrayBeginChar, GrayNothing, nullptr,
    GrayBeginContour, gray::CurveTo, gray::LineTo, GrayEndContour, GrayEndSubChar, GrayEndChar };

} // namespace fontengine
