// The black scan converter: contours to one-bit spans, sampled at pixel centres under the nonzero
// winding rule, with thin strokes kept connected between rows and dropouts given a pixel. Crossings
// live in the work area; a character that needs more is converted in bands over several runs.
#include "fonts/EngineContext.h"
#include "fonts/FixedMath.h"

#include <algorithm>

namespace fontengine {

namespace {

    // Crossing flags.
    enum : uint8_t {
        // A crossing's direction after correction for a reversed contour; it adds 1 to the winding
        // when set and takes 1 away when clear.
        UP = 0x80,
        ROUNDED_UP = 0x40, // the edge lies left of the boundary the crossing was rounded to
        // A two-bit count that stops at 3. Row heads use the same bits to count the components
        // that cross the row.
        COUNTER = 0x03,
        TIP_FIRST = 0x04,
        TIP_SECOND = 0x08,
        NOTCH_FIRST = 0x10,
        NOTCH_SECOND = 0x20,
        // The two SECOND flags together, and below them the two FIRST flags. Marked chooses
        // between the masks by the crossing's direction and by which of the two rows it is in.
        MARKED_UP = 0x28,
        MARKED_DOWN = 0x14,
    };
    // Row-head flags.
    enum : uint8_t {
        ROW_RESORT = 0x04,
        ROW_CAREFUL = 0x08,
        ROW_VERTEX = 0x10,
        ROW_TIPS = 0x20,
        ROW_NOTCHES = 0x40
    };
    // Converter flags.
    enum : uint8_t { OVERFLOW = 1, FIRST_BAND = 4, TRACKING = 8, NO_SHRINK = 16, DISABLED = 32 };

    // Fewer entries cannot hold a row head and its crossings.
    constexpr uint16_t MinimumEntries = 8;

    // Parallel arrays sharing one index. The first entries are the row heads, lowest row first,
    // and the crossings follow; next links each head to its row's crossings. Index 0 is a head and
    // can never be a crossing, so 0 serves as both end of list and "no crossing".
    struct Work {
        int16_t* x;
        uint16_t* next;
        uint8_t* flags;
        uint16_t count;
    };

    Work WorkOf(FontEngineContext* context)
    {
        return { At<int16_t>(context, context->m_workX), At<uint16_t>(context, context->m_workY),
            At<uint8_t>(context, context->m_workFlags), context->m_workCount };
    }

    // The lowest row whose centre lies strictly above y. With 64 units to a pixel, y = 31 gives
    // row 0 and y = 32, exactly on that row's centre, gives row 1.
    int32_t RowOf(const FontEngineContext* context, int32_t y)
    {
        return (y + context->m_halfPixel) >> context->m_subPixelBits;
    }

    // Empties the row lists for the band from bandBottom to bandTop. If the heads alone would fill
    // the work area, the band is cut from below and OVERFLOW is set, so no edges are stored in
    // this run.
    void ResetBand(FontEngineContext* context)
    {
        BlackState& b = context->m_black;
        Work w = WorkOf(context);
        int32_t rows = int32_t(b.bandTop) - b.bandBottom + 1;
        if (rows < 1) {
            rows = 1;
            b.bandBottom = b.bandTop;
        }
        if (rows >= w.count) {
            rows = w.count;
            b.bandBottom = int16_t(b.bandTop - rows + 1);
            b.flags |= OVERFLOW;
        }
        b.rows = uint16_t(rows);
        for (int i = 0; i < rows; ++i) {
            w.next[i] = 0;
            w.flags[i] = 0;
        }
        // ROW_CAREFUL is passed down from the row above, which the top row of a band lacks, so it
        // is marked here to get the careful treatment.
        w.flags[rows - 1] = ROW_VERTEX;
        b.nextFree = b.componentStart = uint16_t(rows);
    }

    // Gathers the real extent of the points, from which BlackEndChar works out the box given to
    // the sink. Tracking stops after the first run.
    void Track(BlackState& b, uint32_t point)
    {
        if (!(b.flags & TRACKING))
            return;
        b.xMin = std::min(b.xMin, PointX(point));
        b.xMax = std::max(b.xMax, PointX(point));
        b.yMin = std::min(b.yMin, PointY(point));
        b.yMax = std::max(b.yMax, PointY(point));
    }

    bool InBand(const BlackState& b, int32_t row)
    {
        return row >= b.bandBottom && row <= b.bandTop;
    }

    // Stopping at 3 keeps the count from carrying into the flag bit above it.
    void Count(uint8_t& flags)
    {
        if ((flags & COUNTER) != COUNTER)
            ++flags;
    }

    // Marks the vertex on a row between crossing a of the earlier edge and b of the later one.
    void MarkVertex(FontEngineContext* context, int32_t row, uint16_t a, uint16_t b)
    {
        BlackState& s = context->m_black;
        Work w = WorkOf(context);
        // Swapping the two makes a reversed contour look as if it were followed the other way, in
        // agreement with its corrected UP flags.
        if (s.reversed)
            std::swap(a, b);
        uint8_t& head = w.flags[row - s.bandBottom];
        bool aUp = w.flags[a] & UP;
        // When the contour turns back, ink between the two crossings makes a tip and ink outside
        // them a notch. Equal positions are taken as a notch.
        if ((aUp && w.x[b] < w.x[a]) || (!aUp && w.x[a] < w.x[b])) {
            w.flags[a] |= TIP_FIRST;
            w.flags[b] |= TIP_SECOND;
            head |= ROW_TIPS;
        } else {
            w.flags[a] |= NOTCH_FIRST;
            w.flags[b] |= NOTCH_SECOND;
            head |= ROW_NOTCHES;
        }
        // A head's flag governs the comparison of its row with the one below. A turn at the top of
        // the edges lies between this row and the one above, so the upper head is marked; a turn
        // at the bottom marks this row's own head.
        int32_t target = aUp ? row + 1 : row;
        if (InBand(s, target))
            w.flags[target - s.bandBottom] |= ROW_VERTEX;
    }

    int BlackSetTransform(FontEngineContext*, const TransformRecord* transform)
    {
        return (transform->flags & 0xF008) ? 0 : 1;
    }

    void BlackBeginChar(
        FontEngineContext* context, uint32_t escapement, uint32_t minCorner, uint32_t maxCorner)
    {
        BlackState& b = context->m_black;
        b.escapementX = PointX(escapement) * (1 << context->m_fixedShift);
        b.escapementY = PointY(escapement) * (1 << context->m_fixedShift);
        b.given[0] = PointX(minCorner);
        b.given[1] = PointY(minCorner);
        b.given[2] = PointX(maxCorner);
        b.given[3] = PointY(maxCorner);
        int32_t p = context->m_pixel, s = context->m_subPixelBits;
        // The band takes in a row more than the given box needs at each end. With 64 units to a
        // pixel, a box from 0 to 128 gives rows -1 to 2, while centres are crossed only in rows 0
        // and 1.
        b.bandBottom = int16_t((b.given[1] - p + 1) >> s);
        b.bandTop = int16_t((b.given[3] + p - 1) >> s);
        // Inverted limits mean that no point has been seen; BlackEndChar recognises them and uses
        // an empty box.
        b.xMin = b.yMin = 32000;
        b.xMax = b.yMax = -32000;
        b.flags = FIRST_BAND | TRACKING;
        if (context->m_workCount < MinimumEntries) {
            b.flags |= DISABLED;
            return;
        }
        ResetBand(context);
        b.componentStart = b.nextFree;
        b.componentLow = b.bandBottom;
        b.componentHigh = b.bandTop;
    }

    void BlackBeginSubChar(FontEngineContext* context, uint32_t, uint32_t minCorner, uint32_t maxCorner)
    {
        BlackState& b = context->m_black;
        // Entries from this index on belong to the new component. BlackLineTo sorts among these
        // alone, and BlackEndSubChar uses the index to tell which rows the component crossed.
        b.componentStart = b.nextFree;
        b.componentLow = int16_t(RowOf(context, PointY(minCorner)) - 5);
        b.componentHigh = int16_t(RowOf(context, PointY(maxCorner)) + 4);
        if ((b.flags & FIRST_BAND) && !(b.flags & TRACKING)) {
            b.flags |= TRACKING;
            b.xMin = b.yMin = 32000;
            b.xMax = b.yMax = -32000;
        }
    }

    void BlackBeginContour(FontEngineContext* context, uint32_t point, uint8_t outer)
    {
        BlackState& b = context->m_black;
        b.reversed = ContourReversed(context, outer);
        b.point = point;
        // No real row has this number, so the first edge cannot be taken for the continuation of
        // an earlier one.
        b.lastRow = b.firstRow = -32000;
        b.lastCrossing = b.firstCrossing = 0;
        b.firstEdge = 1;
        Track(b, point);
    }

    void BlackLineTo(FontEngineContext* context, uint32_t point)
    {
        BlackState& b = context->m_black;
        // The extent and the current point are kept up even after an overflow, because the box is
        // still needed at the end of the run.
        Track(b, point);
        uint32_t from = b.point;
        b.point = point;
        if (b.flags & (OVERFLOW | DISABLED))
            return;
        int32_t y0 = PointY(from), y1 = PointY(point);
        int32_t r0 = RowOf(context, y0), r1 = RowOf(context, y1);
        // The edge passes no row centre and leaves no crossing. lastRow stays as it was, so a turn
        // made through several such short edges is still noticed.
        if (r0 == r1)
            return;
        bool up = r1 > r0;
        // Upward edges cover rows r0 to r1 - 1, downward ones r0 - 1 to r1. Both take the centres
        // above the lower end up to and including the upper end, so a point shared by two edges is
        // not counted twice when the contour goes straight on.
        int32_t first = up ? r0 : r0 - 1, last = up ? r1 - 1 : r1;
        int step = up ? 1 : -1;
        // Starting on the row where the previous edge ended means that the contour has turned back
        // between two rows.
        bool vertex = first == b.lastRow;
        uint16_t previous = b.lastCrossing;
        b.lastRow = int16_t(last);
        bool firstEdge = b.firstEdge;
        b.firstEdge = 0;
        if (firstEdge)
            b.firstRow = int16_t(first);

        int32_t low = std::min(first, last), high = std::max(first, last);
        // Nothing is stored for this edge, but lastRow has already moved on; the zero tells the
        // next edge that it has no crossing to pair with.
        if (high < b.bandBottom || low > b.bandTop) {
            b.lastCrossing = 0;
            return;
        }
        int32_t start = std::clamp<int32_t>(first, b.bandBottom, b.bandTop);
        int32_t to = std::clamp<int32_t>(last, b.bandBottom, b.bandTop);
        uint32_t count = uint32_t(std::abs(to - start)) + 1;
        Work w = WorkOf(context);
        // Normally the whole run is given up and repeated with a smaller band. With NO_SHRINK the
        // band cannot get smaller, so just this edge is left out and the run goes on.
        if (count > uint32_t(w.count - b.nextFree)) {
            if (!(b.flags & NO_SHRINK))
                b.flags |= OVERFLOW;
            b.lastCrossing = 0;
            return;
        }

        int32_t s = context->m_subPixelBits, p = context->m_pixel, half = context->m_halfPixel;
        int32_t x0 = PointX(from), x1 = PointX(point);
        int64_t x16 = 0, slope = 0;
        if (x0 != x1) {
            int64_t dy = std::abs(y1 - y0);
            // Pixels per row in 16.16. The half pixel added to x16 makes its whole part the
            // nearest column boundary: with 64 units to a pixel, the edge from (0, 0) to (64, 128)
            // has slope 0.5 and starts at 0.75 in row 0, giving boundary 0.
            slope = (int64_t(std::abs(x1 - x0)) << 16) / dy;
            if (x1 < x0)
                slope = -slope;
            int64_t line = int64_t(start) * p + half;
            int64_t distance = up ? line - y0 : y0 - line;
            x16 = (int64_t(x0 + half) << (16 - s)) + ((slope * distance) >> s);
        }
        uint8_t direction = (up != bool(b.reversed)) ? UP : 0;
        uint16_t firstEntry = 0, lastEntry = 0;
        for (int32_t row = start;; row += step) {
            int16_t x;
            bool roundedUp;
            if (x0 == x1) {
                x = int16_t((x0 + half) >> s);
                roundedUp = ((x0 + half) & (p - 1)) < half;
            } else {
                x = Clamp16(x16 >> 16);
                // A fraction below one half means that the true position is left of the boundary:
                // 2.7 becomes 3.2, so the boundary is 3 and the flag is set.
                roundedUp = (x16 & 0xFFFF) < 0x8000;
            }
            x16 += slope;
            uint16_t e = b.nextFree++;
            w.x[e] = x;
            w.flags[e] = uint8_t(direction | (roundedUp ? ROUNDED_UP : 0));
            uint16_t before = uint16_t(row - b.bandBottom);
            uint16_t cursor = w.next[before];
            // Keeps the component's crossings in ascending x at the front of the row's list. The
            // walk stops at the first entry of an earlier component, so a row shared by components
            // is not sorted as a whole until Sort runs.
            while (cursor && cursor >= b.componentStart && w.x[cursor] < x) {
                before = cursor;
                cursor = w.next[cursor];
            }
            w.next[e] = cursor;
            w.next[before] = e;
            // When the edge was cut to the band, its true first or last row may not be visited;
            // the entry then stays 0 and no vertex is marked with it.
            if (row == first)
                firstEntry = e;
            if (row == last)
                lastEntry = e;
            if (row == to)
                break;
        }
        if (vertex && previous && firstEntry)
            MarkVertex(context, first, previous, firstEntry);
        if (firstEdge)
            b.firstCrossing = firstEntry;
        b.lastCrossing = lastEntry;
    }

    void BlackEndContour(FontEngineContext* context)
    {
        BlackState& b = context->m_black;
        if (b.flags & (OVERFLOW | DISABLED))
            return;
        // BlackLineTo compares an edge with the one before it, so the turn between the last edge
        // and the first can be checked only here. A contour with a single crossing has no pair to
        // mark.
        if (b.firstCrossing && b.lastCrossing && b.firstCrossing != b.lastCrossing && b.lastRow == b.firstRow
            && InBand(b, b.lastRow))
            MarkVertex(context, b.lastRow, b.lastCrossing, b.firstCrossing);
    }

    int BlackEndSubChar(FontEngineContext* context)
    {
        BlackState& b = context->m_black;
        if (b.flags & (OVERFLOW | DISABLED))
            return 1;
        Work w = WorkOf(context);
        int32_t low = std::max<int32_t>(b.componentLow, b.bandBottom);
        int32_t high = std::min<int32_t>(b.componentHigh, b.bandTop);
        for (int32_t row = low; row <= high; ++row) {
            uint16_t head = uint16_t(row - b.bandBottom);
            // The newest component's crossings stand first in the list, so looking at the first
            // entry is enough to tell whether this component touched the row.
            if (!w.next[head] || w.next[head] < b.componentStart)
                continue;
            Count(w.flags[head]);
            if ((w.flags[head] & COUNTER) >= 2) {
                // The list now holds several sorted parts one after another. The row above is
                // marked as well, because it reads this row as its lower neighbour and Simple does
                // not sort.
                w.flags[head] |= ROW_RESORT | ROW_VERTEX;
                if (row < b.bandTop)
                    w.flags[head + 1] |= ROW_VERTEX;
            }
        }
        b.componentStart = b.nextFree;
        return 1;
    }

    // Row emission.

    class BandWriter {
    public:
        explicit BandWriter(FontEngineContext* context)
            : m_context(context)
            , m_b(context->m_black)
            , m_w(WorkOf(context))
        {
        }

        void Band()
        {
            // Rows go from the top down, and each is sent after it has been matched with the row
            // below. Head 0 serves here only as a lower neighbour; BottomRow sends it, or the next
            // band, which starts on that row, does.
            for (uint16_t head = uint16_t(m_b.rows - 1); head > 0; --head) {
                if (m_w.flags[head] & (ROW_CAREFUL | ROW_VERTEX))
                    Careful(head, uint16_t(head - 1));
                else
                    Simple(head, uint16_t(head - 1));
            }
        }

        void BottomRow()
        {
            Sort(0);
            Spans(0);
        }

    private:
        bool Up(uint16_t e) const { return m_w.flags[e] & UP; }
        int16_t& X(uint16_t e) { return m_w.x[e]; }

        void Join(uint16_t a, uint16_t b)
        {

            // Moves the facing ends of two spans to their midpoint, so that ink running from one
            // row to the next stays connected: ends at 4 and 9 both become 6.
            int16_t m = int16_t((int32_t(X(a)) + X(b)) >> 1);
            X(a) = X(b) = m;
        }

        void Sort(uint16_t head)
        {
            if (!(m_w.flags[head] & ROW_RESORT))
                return;
            // Careful sorts a row first as the lower one and again as the upper one; clearing the
            // flag makes the second call return at once.
            m_w.flags[head] &= uint8_t(~ROW_RESORT);
            uint16_t sorted = 0;
            for (uint16_t e = m_w.next[head]; e;) {
                uint16_t following = m_w.next[e];
                if (!sorted || X(e) < X(sorted)) {
                    m_w.next[e] = sorted;
                    sorted = e;
                } else {
                    uint16_t at = sorted;
                    while (m_w.next[at] && X(m_w.next[at]) <= X(e))
                        at = m_w.next[at];
                    m_w.next[e] = m_w.next[at];
                    m_w.next[at] = e;
                }
                e = following;
            }
            m_w.next[head] = sorted;
        }

        // The row below is treated carefully when it reaches outside the box or holds a pair that
        // is empty or runs one way.
        void MarkLower(uint16_t lower)
        {
            uint16_t first = m_w.next[lower];
            if (!first)
                return;
            bool careful = X(first) < m_b.left;
            uint16_t last = first;
            // Simple takes crossings two by two without adding up windings, so a row that breaks
            // this pairing must be found here. The check follows the joins, since these may have
            // moved the row's crossings.
            for (uint16_t e = first; e; e = m_w.next[e])
                last = e;
            careful = careful || X(last) > m_b.right;
            for (uint16_t e = first; !careful && e && m_w.next[e]; e = m_w.next[m_w.next[e]]) {
                uint16_t end = m_w.next[e];
                careful = X(e) == X(end) || Up(e) == Up(end);
            }
            if (careful)
                m_w.flags[lower] |= ROW_CAREFUL;
        }

        void Simple(uint16_t head, uint16_t lower)
        {
            uint16_t c = m_w.next[lower];
            for (uint16_t a = m_w.next[head]; a && m_w.next[a]; a = m_w.next[m_w.next[a]]) {
                uint16_t b = m_w.next[a];
                // Spans are matched by order alone, first with first. Where the upper one ends
                // before the lower begins, or the reverse, the facing ends are joined.
                if (c && m_w.next[c]) {
                    uint16_t d = m_w.next[c];
                    if (X(b) < X(c))
                        Join(b, c);
                    if (X(d) < X(a))
                        Join(a, d);
                    // An empty lower span will need a pixel. Ink of this row to its left is
                    // counted on its first crossing and ink to its right on its last, for Spans to
                    // compare later.
                    if (X(c) == X(d)) {
                        m_w.flags[lower] |= ROW_CAREFUL;
                        if (X(a) < X(c))
                            Count(m_w.flags[c]);
                        if (X(b) > X(d))
                            Count(m_w.flags[d]);
                    }
                    c = m_w.next[d];
                }

                Send(head, X(a), X(b));
            }
            MarkLower(lower);
        }

        // True when the crossing's edge ends at a vertex between the two rows compared. Such a
        // crossing has no partner in the other row and must not be matched with one.
        bool Marked(uint16_t e, bool upper) const
        {
            uint8_t f = m_w.flags[e];
            bool up = Up(e);
            return upper ? (f & (up ? MARKED_UP : MARKED_DOWN)) : (f & (up ? MARKED_DOWN : MARKED_UP));
        }

        // A stretch of neighbouring crossings in one row. winding adds up their directions,
        // balance does so for the marked ones alone, and unmarked counts those that go on into the
        // other row.
        struct Group {
            uint16_t first = 0, last = 0, cursor = 0; // cursor: the crossing after the group
            int winding = 0, balance = 0, unmarked = 0;
        };

        // Takes crossings into the group until windings and marks balance with enough unmarked
        // crossings; false when the row ran out first.
        bool Grow(Group& g, int required, bool upper)
        {
            bool any = g.first != 0;
            if (any && g.winding == 0 && g.balance == 0 && g.unmarked >= required)
                return true;
            while (g.cursor) {
                uint16_t e = g.cursor;
                if (!g.first)
                    g.first = e;
                g.last = e;
                g.cursor = m_w.next[e];
                int direction = Up(e) ? 1 : -1;
                g.winding += direction;
                if (Marked(e, upper))
                    g.balance += direction;
                else
                    ++g.unmarked;
                any = true;
                if (g.winding == 0 && g.balance == 0 && g.unmarked >= required)
                    return true;
            }
            // Running out of crossings still counts as success when the winding is back at 0, even
            // with fewer unmarked crossings than required.
            return any && g.winding == 0;
        }

        // Starts a group at the cursor, skipping groups made only of marked crossings.
        bool Start(Group& g, uint16_t cursor, bool upper)
        {
            while (cursor) {
                g = Group {};
                g.cursor = cursor;
                // The row ended inside a group; it is still usable if it has an unmarked crossing
                // to match.
                if (!Grow(g, 0, upper))
                    return g.unmarked > 0;
                if (g.unmarked > 0)
                    return true;
                cursor = g.cursor;
            }
            return false;
        }

        void MatchGroups(Group& u, Group& l)
        {
            auto empty = [this](const Group& g, const Group& other) {
                if (X(g.first) != X(g.last))
                    return;
                if (X(other.first) < X(g.first))
                    Count(m_w.flags[g.first]);
                if (X(other.last) > X(g.last))
                    Count(m_w.flags[g.last]);
            };
            empty(u, l);
            empty(l, u);

            uint16_t iu = u.first, il = l.first;
            int wu = 0, wl = 0;
            uint16_t endU = 0, endL = 0;
            while (iu != u.cursor || il != l.cursor) {
                // Walks both groups together in order of x, with the upper row first on equal
                // positions, and keeps a winding for each row.
                bool fromUpper = il == l.cursor || (iu != u.cursor && X(iu) <= X(il));
                uint16_t e = fromUpper ? iu : il;
                int& winding = fromUpper ? wu : wl;
                winding += Up(e) ? 1 : -1;
                if (winding == 0)
                    (fromUpper ? endU : endL) = e;
                if (fromUpper)
                    iu = m_w.next[e];
                else
                    il = m_w.next[e];
                // Goes on only where both rows are outside ink, a span has ended and more
                // crossings follow, that is, at a gap that neither row covers.
                if (wu || wl || (iu == u.cursor && il == l.cursor) || (!endU && !endL))
                    continue;
                uint16_t best[2] = { 0, 0 };
                int32_t bestGap = INT32_MAX;
                auto consider = [&](uint16_t end, uint16_t start, uint16_t stop) {
                    if (!end || start == stop)
                        return;
                    int32_t gap = int32_t(X(start)) - X(end);
                    if (gap < bestGap) {
                        bestGap = gap;
                        best[0] = end;
                        best[1] = start;
                    }
                };
                // The narrowest gap is closed, within one row or across the two. On equal gaps the
                // earlier candidate wins, so a join within a row is preferred. For an upper span 2
                // to 5 and a lower one 8 to 12, 5 and 8 both become 6.
                consider(endL, il, l.cursor);
                consider(endU, iu, u.cursor);
                consider(endU, il, l.cursor);
                consider(endL, iu, u.cursor);
                if (best[0] && bestGap > 0)
                    Join(best[0], best[1]);
                endU = endL = 0;
            }
        }

        void Careful(uint16_t head, uint16_t lower)
        {
            Sort(head);
            Sort(lower);
            uint16_t cu = m_w.next[head], cl = m_w.next[lower];
            for (int guard = 0; cu && cl && guard < 65536; ++guard) {
                Group u, l;
                if (!Start(u, cu, true) || !Start(l, cl, false))
                    break;
                // Both groups must hold equally many crossings that go on into the other row, so
                // the shorter one is extended until the counts agree or its row runs out. With 2
                // above and 4 below, the upper group grows until it has at least 4.
                Grow(l, u.unmarked, false);
                for (int k = 0; k < 64 && u.unmarked != l.unmarked; ++k) {
                    bool grown = u.unmarked < l.unmarked ? (u.cursor && Grow(u, l.unmarked, true))
                                                         : (l.cursor && Grow(l, u.unmarked, false));
                    if (!grown)
                        break;
                }
                MatchGroups(u, l);
                cu = u.cursor;
                cl = l.cursor;
            }
            // Any groups left when one row ran out are unmatched but still drawn, since Spans goes
            // through the whole row.
            Spans(head);
            MarkLower(lower);
        }

        // The row's spans by winding, clipped to the box, with dropouts given a pixel.
        void Spans(uint16_t head)
        {
            int32_t left = m_b.left, right = m_b.right;
            // Starting two columns outside the box, as nextStart does on the other side, keeps the
            // edge of the box from looking like a neighbouring span.
            int32_t previousEnd = left - 2;
            int winding = 0;
            uint16_t start = 0;
            for (uint16_t e = m_w.next[head]; e; e = m_w.next[e]) {
                int before = winding;
                winding += Up(e) ? 1 : -1;
                // A span opens when the winding leaves 0 and closes when it returns, so
                // overlapping shapes (up, up, down, down) give one span from the first crossing to
                // the last.
                if (before == 0 && winding != 0) {
                    start = e;
                    continue;
                }
                if (winding != 0 || !start)
                    continue;
                int32_t x0 = X(start), x1 = X(e);
                if (x1 < left || x0 > right) {
                    start = 0;
                    continue;
                }
                x0 = std::max(x0, left);
                x1 = std::min(x1, right);

                if (x1 <= x0) {
                    int32_t nextStart = right + 2;
                    for (uint16_t n = m_w.next[e]; n; n = m_w.next[n])
                        if (X(n) >= x0) {
                            nextStart = X(n);
                            break;
                        }
                    int32_t leftGap = x0 - previousEnd, rightGap = nextStart - x0;
                    // The pixel may go to a side only if no neighbouring span touches the boundary
                    // there. Two empty spans at boundary 5, with free space around them, thus take
                    // columns 4 and 5.
                    bool toLeft = leftGap > 0 && rightGap >= 0 && x0 > left;
                    bool toRight = rightGap > 0 && leftGap >= 0 && x0 < right;
                    if (toLeft && toRight) {
                        // The counters of the neighbouring rows decide; when they agree, the left
                        // pixel unless the feature lies wholly right of the boundary.
                        int endCount = m_w.flags[e] & COUNTER, startCount = m_w.flags[start] & COUNTER;
                        // The start's counter stands for ink of neighbouring rows to the left, the
                        // end's for ink to the right; the pixel goes to the side with more.
                        if (endCount != startCount)
                            toLeft = endCount < startCount;
                        else
                            toLeft = (m_w.flags[e] | m_w.flags[start]) & ROUNDED_UP;
                        toRight = !toLeft;
                    }
                    if (toLeft)
                        x0 = x0 - 1;
                    else if (toRight)
                        x1 = x0 + 1;
                    else {
                        // Neither side is free, or the box leaves no room, so no pixel is added.
                        start = 0;
                        continue;
                    }
                }
                Send(head, x0, x1);
                previousEnd = x1;
                start = 0;
            }
        }

        void Send(uint16_t head, int32_t x0, int32_t x1)
        {
            // Turns band rows and columns into those of the sink's box, with row 0 at the top, and
            // drops what falls outside, such as the extra rows of the first band.
            x0 = std::max<int32_t>(x0, m_b.left);
            x1 = std::min<int32_t>(x1, m_b.right);
            int32_t row = int32_t(m_b.top) - 1 - (m_b.bandBottom + head);
            if (x1 <= x0 || row < 0 || row >= m_b.top - m_b.bottom)
                return;
            m_context->m_pSink->span(m_context, int16_t(row), int16_t(x0 - m_b.left), int16_t(x1 - m_b.left));
        }

        FontEngineContext* m_context;
        BlackState& m_b;
        Work m_w;
    };

    int BlackEndChar(FontEngineContext* context)
    {
        BlackState& b = context->m_black;
        // The first run ends here with the box settled and the sink opened, once per character.
        // Returning 0 asks for the same contours again; 1 means that the character is finished.
        if (b.flags & FIRST_BAND) {
            int32_t half = context->m_halfPixel, s = context->m_subPixelBits;
            if (b.xMax < b.xMin || b.yMax < b.yMin) {
                b.left = b.right = b.bottom = b.top = 0;
            } else {
                int32_t xMin = std::max(b.xMin, b.given[0]), yMin = std::max(b.yMin, b.given[1]);
                int32_t xMax = std::min(b.xMax, b.given[2]), yMax = std::min(b.yMax, b.given[3]);
                // The columns the box touches, so that a dropout at its edge can take the pixel
                // the feature lies in.
                b.left = int16_t(xMin >> s);
                // Rows count by their centres, unlike columns: with 64 units to a pixel, y from 0
                // to 128 gives bottom 0 and an exclusive top of 2.
                b.bottom = int16_t((yMin + half - 1) >> s);
                b.right = std::max(b.left, int16_t(((xMax - 1) >> s) + 1));
                b.top = std::max(b.bottom, int16_t((yMax + half) >> s));
            }
            // A damaged font's edges can move the origin further than 16.16 holds.
            int32_t originX = WrapAdd(
                int32_t(b.left) * 65536, WrapShift(context->m_originCorrection, context->m_fixedShift));
            context->m_pSink->open(context, b.escapementX, b.escapementY, originX, int32_t(b.bottom) * 65536,
                int16_t(b.right - b.left), int16_t(b.top - b.bottom));
            b.flags &= uint8_t(~(FIRST_BAND | TRACKING));
            if (b.flags & DISABLED || b.top == b.bottom) {
                context->m_pSink->close(context);
                return 1;
            }
            if (b.flags & OVERFLOW) {
                // The box is known now, so the repeat starts with its upper half instead of the
                // whole height.
                b.bandBottom = int16_t((b.bottom + b.top - 1) >> 1);
                b.bandTop = int16_t(b.top - 1);
                b.flags &= uint8_t(~OVERFLOW);
                ResetBand(context);
                return 0;
            }
            BandWriter writer(context);
            writer.Band();
            writer.BottomRow();
            context->m_pSink->close(context);
            return 1;
        }
        if (b.flags & OVERFLOW) {
            // Halves the band from below and keeps its top. Two rows, such as 4 and 5, are the
            // least it comes down to, because a row can be finished only together with the one
            // below it.
            int16_t middle = int16_t((int32_t(b.bandBottom) + b.bandTop) >> 1);
            if (middle > b.bandBottom)
                b.bandBottom = middle;
            else
                b.flags |= NO_SHRINK; // a row that cannot hold its crossings keeps those that fit
            b.flags &= uint8_t(~OVERFLOW);
            ResetBand(context);
            return 0;
        }
        BandWriter writer(context);
        writer.Band();
        b.flags &= uint8_t(~NO_SHRINK);
        if (b.bandBottom <= b.bottom) {
            writer.BottomRow();
            context->m_pSink->close(context);
            return 1;
        }
        int16_t height = int16_t(b.bandTop - b.bandBottom);
        // The next band begins on the row that this one used only as a lower neighbour, so bands
        // overlap by one row: 20 to 10 is followed by 10 to 0.
        b.bandTop = b.bandBottom;
        b.bandBottom = std::max<int16_t>(int16_t(b.bandBottom - height), b.bottom);
        ResetBand(context);
        return 0;
    }

} // namespace

// The converter itself handles straight edges; curves are left to CurveSubdivider.
const GlyphOutputModule BlackScanConverter = { BlackSetTransform, BlackBeginChar, BlackBeginSubChar, nullptr,
    BlackBeginContour, CurveSubdivider, BlackLineTo, BlackEndContour, BlackEndSubChar, BlackEndChar };

} // namespace fontengine
