#include "platform/raster/GeometricStroke.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/StrokeCores.h"
#include "platform/raster/StrokeFill.h"

namespace platform {

namespace {

    constexpr double Pi = 3.14159265358979323846;

    // A piece of the path drawn without a break.
    struct Run {
        Outline points;
        bool closed = false;
        // Where each point lies on the path: its segment's index and how far along it.
        std::vector<double> at;
    };

    // Turns an outline so that its signed area is positive, as every part of the stroke must be.
    void Orient(Outline& o)
    {
        double area = 0;
        for (size_t i = 0; i < o.size(); ++i) {
            const PointF& a = o[i];
            const PointF& b = o[i + 1 < o.size() ? i + 1 : 0];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0)
            std::reverse(o.begin(), o.end());
    }

    // The polygon of a round part of radius r: its points' turns, taken once for the whole stroke.
    struct DiscShape {
        double r = 0;
        std::vector<PointF> turns;

        explicit DiscShape(double radius)
            : r(radius)
        {
            int n = int(std::clamp(std::ceil(2 * Pi * std::sqrt(std::max(r, 1.0)) * 2), 8.0, 4096.0));
            turns.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                double t = 2 * Pi * i / n;
                turns.push_back(PointF { std::cos(t), std::sin(t) });
            }
        }
        // The distance from the centre to the nearest point of the polygon's sides.
        double Inner() const { return r * std::cos(Pi / double(turns.size())); }
    };

    // The disc around c, or nothing when it cannot reach the limit: its polygon lies within r of c,
    // so one farther than that and a pixel from every pixel of the limit holds none of them.
    void Disc(std::vector<Outline>& parts, PointF c, const DiscShape& shape, const RECT& limit)
    {
        const double r = shape.r;
        if (c.x + r < limit.left || c.x - r > limit.right || c.y + r < limit.top || c.y - r > limit.bottom)
            return;
        const double dx = std::max({ double(limit.left) - c.x, c.x - double(limit.right - 1), 0.0 });
        const double dy = std::max({ double(limit.top) - c.y, c.y - double(limit.bottom - 1), 0.0 });
        if (dx * dx + dy * dy > (r + 1) * (r + 1))
            return;
        Outline disc;
        disc.reserve(shape.turns.size());
        for (const PointF& t : shape.turns)
            disc.push_back(PointF { c.x + r * t.x, c.y + r * t.y });
        parts.push_back(std::move(disc));
    }

    // The points without repeats (and, for a closed run, without a last point equal to the first).
    // Given `at`, where the points kept lie on the path.
    Outline Distinct(const Outline& points, bool closed, std::vector<double>* at = nullptr,
        const std::vector<double>& from = {})
    {
        Outline out;
        if (at)
            at->clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const PointF& p = points[i];
            if (out.empty() || out.back().x != p.x || out.back().y != p.y) {
                out.push_back(p);
                if (at)
                    at->push_back(i < from.size() ? from[i] : double(i));
            }
        }
        if (closed && out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y) {
            out.pop_back();
            if (at)
                at->pop_back();
        }
        return out;
    }

    // A pattern of dashes (even entries drawn, odd ones skipped) as the device shows it: a gap shorter
    // than a pixel joins the dashes on either side, and a pattern of such gaps only is none (the pen
    // draws solid). `first` is what is left of the first entry where the path starts.
    struct Pattern {
        std::vector<double> entries;
        double first = 0;
    };

    Pattern Shown(const std::vector<double>& dashes)
    {
        constexpr double Pixel = 1;
        bool joins = false, gaps = false;
        for (size_t i = 1; i < dashes.size(); i += 2)
            (dashes[i] < Pixel ? joins : gaps) = true;
        if (!joins)
            return Pattern { dashes, dashes.empty() ? 0 : dashes[0] };
        if (!gaps)
            return Pattern {};
        Pattern shown;
        double dash = 0;
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (i % 2 == 0 || dashes[i] < Pixel) {
                dash += dashes[i];
                continue;
            }
            shown.entries.push_back(dash);
            shown.entries.push_back(dashes[i]);
            dash = 0;
        }
        // Dashes after the last gap that shows run on into the first of the next round.
        shown.first = shown.entries[0];
        shown.entries[0] += dash;
        return shown;
    }

    // Cuts the path into the dashes of the pattern. Only the pieces of a segment inside the stretch
    // `seen` gives (in lengths from the segment's start) are made: a dash breaks where it leaves
    // that stretch, and what it loses and gains there (a join for two caps) cannot be seen. A gap
    // no longer than `covered` lying on one segment at least `inset` from its ends joins the
    // dashes on either side. Each dash goes to `emit` as it is made; the cutting stops when `emit`
    // returns false. Gives where on the path (a segment's index and how far along it) the gap it
    // ends in starts, or infinity when it ends in a dash.
    template <class Seen, class Emit>
    double Dashes(const Outline& points, bool closed, const Pattern& pattern, double covered, double inset,
        Seen&& seen, Emit&& emit)
    {
        double period = 0;
        for (double d : pattern.entries)
            period += d;
        // What can be seen of each segment: the stretch `seen` gives, within the segment.
        size_t segments = closed ? points.size() : points.size() - 1;
        struct Stretch {
            double length, from, to;
        };
        std::vector<Stretch> stretches(segments);
        double shown = 0;
        for (size_t i = 0; i < segments; ++i) {
            const PointF& a = points[i];
            const PointF& b = points[(i + 1) % points.size()];
            Stretch& s = stretches[i];
            s.length = std::hypot(b.x - a.x, b.y - a.y);
            seen(a, b, s.length, s.from, s.to);
            shown += std::max(0.0, std::min(s.to, s.length) - std::max(s.from, 0.0));
        }
        // Patterns far finer than what can be seen of the path draw it whole.
        if (pattern.entries.empty() || !(period > 0) || shown / period > 100000) {
            Run whole { points, closed, {} };
            for (size_t i = 0; i < points.size(); ++i)
                whole.at.push_back(double(i));
            emit(std::move(whole));
            return HUGE_VAL;
        }
        bool going = true;
        auto flush = [&](Run& run) {
            if (run.points.size() > 1)
                going = going && emit(std::move(run));
            run.points.clear();
            run.at.clear();
        };
        size_t entry = 0;
        double left = pattern.first;
        bool on = true;
        // The dash being drawn, from `from`; no points while it has no piece to be seen.
        Run current;
        bool tail = false; // the last point of `current` ends a piece that goes on
        PointF from = points[0];
        double fromAt = 0, gapAt = HUGE_VAL;
        for (size_t i = 0; i < segments; ++i) {
            const PointF& a = points[i];
            const PointF& b = points[(i + 1) % points.size()];
            const double segment = stretches[i].length, seenFrom = stretches[i].from,
                         seenTo = stretches[i].to;
            double done = 0;
            // A piece of a dash, from `done` to `end` along the segment, ending at `to`; one that
            // goes on past a joined gap is ended again by the next piece on the segment.
            auto piece = [&](double end, PointF to, bool goesOn) {
                if (end >= seenFrom && done <= seenTo) {
                    const double toAt = double(i) + (segment > 0 ? end / segment : 1);
                    if (current.points.empty()) {
                        current.points.push_back(from);
                        current.at.push_back(fromAt);
                    }
                    if (tail) {
                        current.points.back() = to;
                        current.at.back() = toAt;
                    } else {
                        current.points.push_back(to);
                        current.at.push_back(toAt);
                    }
                    tail = goesOn;
                } else if (!current.points.empty()) {
                    flush(current);
                    tail = false;
                }
            };
            while (going && segment - done > left) {
                double end = done + left;
                double t = end / segment;
                PointF at { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
                const size_t following = (entry + 1) % pattern.entries.size();
                if (on && pattern.entries[following] <= covered && end >= inset
                    && segment - end - pattern.entries[following] > inset) {
                    // The gap lies inside the caps of its dashes: the dash goes on.
                    piece(end, at, true);
                    done = end + pattern.entries[following];
                    entry = (following + 1) % pattern.entries.size();
                    left = pattern.entries[entry];
                } else {
                    if (on) {
                        piece(end, at, false);
                        flush(current);
                        tail = false;
                    }
                    if (on)
                        gapAt = double(i) + t;
                    done = end;
                    from = at;
                    fromAt = double(i) + t;
                    on = !on;
                    entry = (entry + 1) % pattern.entries.size();
                    left = pattern.entries[entry];
                }
                // Whole rounds of the pattern where nothing can be seen pass at once, up to a round
                // before the stretch that can be seen or before the segment's end.
                if (entry == 0) {
                    double until = done < seenFrom ? std::min(seenFrom, segment)
                        : done > seenTo            ? segment
                                                   : done;
                    double rounds = std::floor((until - done) / period) - 1;
                    if (rounds >= 1) {
                        done += rounds * period;
                        double u = done / segment;
                        from = PointF { a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u };
                        fromAt = double(i) + u;
                    }
                }
            }
            if (!going)
                return HUGE_VAL;
            left -= segment - done;
            if (on)
                piece(segment, b, false);
            from = b;
            fromAt = double(i + 1);
        }
        if (on)
            flush(current);
        return on ? HUGE_VAL : gapAt;
    }

    PointF Direction(PointF a, PointF b)
    {
        double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
        return PointF { dx / l, dy / l };
    }

    void Cap(std::vector<Outline>& parts, PointF p, PointF outward, const DiscShape& shape, int cap,
        const RECT& limit)
    {
        const double r = shape.r;
        PointF n { -outward.y * r, outward.x * r };
        if (cap == PS_ENDCAP_ROUND)
            Disc(parts, p, shape, limit);
        else if (cap == PS_ENDCAP_SQUARE)
            parts.push_back(Outline { { p.x + n.x, p.y + n.y }, { p.x - n.x, p.y - n.y },
                { p.x - n.x + outward.x * r, p.y - n.y + outward.y * r },
                { p.x + n.x + outward.x * r, p.y + n.y + outward.y * r } });
    }

    void Join(std::vector<Outline>& parts, PointF v, PointF d1, PointF d2, const DiscShape& shape,
        const GeometricPen& pen, const RECT& limit)
    {
        const double r = shape.r;
        if (pen.join == PS_JOIN_ROUND) {
            Disc(parts, v, shape, limit);
            return;
        }
        double cross = d1.x * d2.y - d1.y * d2.x, dot = d1.x * d2.x + d1.y * d2.y;
        if (cross == 0 && dot > 0)
            return;
        // The outer side is away from the turn.
        double s = cross > 0 ? 1 : -1;
        PointF a { v.x + s * d1.y * r, v.y - s * d1.x * r };
        PointF b { v.x + s * d2.y * r, v.y - s * d2.x * r };
        double half = std::sqrt(std::max(0.0, (1 + dot) / 2)); // cosine of half the turn
        if (pen.join == PS_JOIN_MITER && half > 0 && 1 / half <= pen.miterLimit) {
            double mx = (a.x + b.x) / 2 - v.x, my = (a.y + b.y) / 2 - v.y;
            double ml = std::hypot(mx, my);
            if (ml > 0) {
                double reach = r / half;
                parts.push_back(Outline { v, a, { v.x + mx / ml * reach, v.y + my / ml * reach }, b });
                return;
            }
        }
        parts.push_back(Outline { v, a, b });
    }

    // The parts of a run of the path; given `caps`, round caps go there as their centres.
    // Given `keys`, each part's vertex there, or its segment's start.
    void RunParts(std::vector<Outline>& parts, const Run& run, const Outline& p, const DiscShape& shape,
        const GeometricPen& pen, const RECT& limit, std::vector<PointF>* caps, std::vector<size_t>* keys)
    {
        const double r = shape.r;
        const size_t first = parts.size();
        auto mark = [&](size_t key) {
            if (keys)
                keys->resize(parts.size() - first, key);
        };
        if (p.empty())
            return;
        if (p.size() == 1) {
            // A dot: a disc of round caps, a square of square ones, nothing of flat ones.
            if (pen.cap == PS_ENDCAP_ROUND && caps)
                caps->push_back(p[0]);
            else if (pen.cap == PS_ENDCAP_ROUND)
                Disc(parts, p[0], shape, limit);
            else if (pen.cap == PS_ENDCAP_SQUARE)
                parts.push_back(Outline { { p[0].x - r, p[0].y - r }, { p[0].x + r, p[0].y - r },
                    { p[0].x + r, p[0].y + r }, { p[0].x - r, p[0].y + r } });
            return;
        }
        size_t n = p.size();
        size_t segments = run.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            PointF a = p[i], b = p[(i + 1) % n];
            PointF d = Direction(a, b);
            PointF w { -d.y * r, d.x * r };
            parts.push_back(Outline { { a.x - w.x, a.y - w.y }, { b.x - w.x, b.y - w.y },
                { b.x + w.x, b.y + w.y }, { a.x + w.x, a.y + w.y } });
            mark(i);
        }
        for (size_t i = run.closed ? 0 : 1; i < (run.closed ? n : n - 1); ++i) {
            PointF prev = p[(i + n - 1) % n], v = p[i], next = p[(i + 1) % n];
            Join(parts, v, Direction(prev, v), Direction(v, next), shape, pen, limit);
            mark(i);
        }
        if (!run.closed && pen.cap == PS_ENDCAP_ROUND && caps) {
            caps->push_back(p[0]);
            caps->push_back(p[n - 1]);
        } else if (!run.closed) {
            Cap(parts, p[0], Direction(p[1], p[0]), shape, pen.cap, limit);
            mark(0);
            Cap(parts, p[n - 1], Direction(p[n - 2], p[n - 1]), shape, pen.cap, limit);
            mark(n - 1);
        }
    }

    // How far the vertices of a run under a core may lie off its chord: a disc reaches out of
    // the core on rows that grow as the root of that.
    constexpr double Stray = 0.5;

    // The part of the convex outline lying farther than a margin behind v, looking along `away`.
    Outline Behind(const Outline& o, PointF v, PointF away)
    {
        const double margin = 0.01 + 1e-9 * (std::abs(v.x) + std::abs(v.y));
        auto ahead = [&](PointF q) { return (q.x - v.x) * away.x + (q.y - v.y) * away.y + margin; };
        Outline kept;
        for (size_t i = 0; i < o.size(); ++i) {
            const PointF& a = o[i];
            const PointF& b = o[i + 1 < o.size() ? i + 1 : 0];
            const double da = ahead(a), db = ahead(b);
            if (da <= 0)
                kept.push_back(a);
            if ((da <= 0) != (db <= 0)) {
                // A point on the cut nudged behind it.
                const double t = std::clamp(da / (da - db), 0.0, 1.0);
                PointF q { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
                const double over = ahead(q);
                if (over > 0)
                    q = PointF { q.x - away.x * (over + margin), q.y - away.y * (over + margin) };
                kept.push_back(q);
            }
        }
        return kept;
    }

    // The parts [first, end) of a run through `p` with round joins, in the order of their keys, and
    // the cores of its runs of short segments with the parts they stand for: every point within the
    // discs' inner radius of the path between two vertices with discs lies in a band or a disc.
    void UnderCores(std::vector<Outline>& parts, size_t first, const std::vector<size_t>& keys,
        const Outline& p, bool closed, const GeometricPen& pen, const DiscShape& shape,
        std::vector<CoveredParts>& covered)
    {
        const size_t count = parts.size() - first;
        std::vector<size_t> order(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        std::vector<Outline> sorted(count);
        std::vector<size_t> sortedKeys(count);
        for (size_t i = 0; i < count; ++i) {
            sorted[i] = std::move(parts[first + order[i]]);
            sortedKeys[i] = keys[order[i]];
        }
        std::move(sorted.begin(), sorted.end(), parts.begin() + long(first));
        // Open runs' ends have discs only of round caps.
        const bool roundEnds = pen.cap == PS_ENDCAP_ROUND;
        size_t from = closed || roundEnds ? 0 : 1;
        size_t to = closed || roundEnds ? p.size() : p.size() - 1;
        double radius = shape.Inner();
        // Sharp vertices, each as a point and the middle of the directions from it its join holds.
        std::vector<std::pair<PointF, PointF>> sharp;
        if (pen.join != PS_JOIN_ROUND) {
            // Every point within the radius of a run, closed or with round or square caps, lies in
            // the band, join or cap of the point of the run nearest it: a bevel holds what lies
            // within the pen's half width times the cosine of half its turn of its vertex. A core
            // stays on the near side of the bevels of the sharp vertices: no point of it past them
            // is nearest to them.
            constexpr double Blunt = 0.5; // the cosine of half the sharpest turn not cut off
            constexpr size_t MostSharp = 16;
            from = 0, to = p.size();
            radius = roundEnds ? shape.Inner() : shape.r;
            const size_t n = p.size();
            for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
                PointF d1 = Direction(p[(i + n - 1) % n], p[i]), d2 = Direction(p[i], p[(i + 1) % n]);
                const double half = std::sqrt(std::max(0.0, (1 + d1.x * d2.x + d1.y * d2.y) / 2));
                if (half >= Blunt)
                    radius = std::min(radius, shape.r * half);
                else if (sharp.size() < MostSharp) {
                    // Its bevel holds the points of those directions no farther along their middle
                    // than the bevel's side.
                    const PointF away = Direction(PointF { 0, 0 }, PointF { d1.x - d2.x, d1.y - d2.y });
                    const double side = shape.r * half;
                    sharp.push_back({ PointF { p[i].x + away.x * side, p[i].y + away.y * side }, away });
                } else
                    return;
            }
        }
        if (to < from + 2 || !(radius > 0))
            return;
        for (ChordCore& c : ChordCores(std::span<const PointF>(p.data() + from, to - from), radius, Stray)) {
            for (const auto& [v, away] : sharp)
                c.core = Behind(c.core, v, away);
            if (c.core.size() < 3)
                continue;
            auto low = std::lower_bound(sortedKeys.begin(), sortedKeys.end(), c.from + from);
            auto high = std::lower_bound(low, sortedKeys.end(), c.to + from);
            if (low != high)
                covered.push_back(CoveredParts { first + size_t(low - sortedKeys.begin()),
                    first + size_t(high - sortedKeys.begin()), std::move(c.core) });
        }
    }

    // Whether a part of the run through `p` can reach the limit: each lies within half the pen's
    // width of it, a square cap's corners within the root of two of that, a miter within its length.
    bool RunReaches(
        const Outline& p, bool closed, const DiscShape& shape, const GeometricPen& pen, const RECT& limit)
    {
        if (p.empty())
            return false;
        const double r = shape.r;
        double reach = pen.cap == PS_ENDCAP_SQUARE ? r * std::sqrt(2.0) : r;
        const size_t n = p.size();
        if (pen.join == PS_JOIN_MITER && n > 1)
            for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
                PointF d1 = Direction(p[(i + n - 1) % n], p[i]), d2 = Direction(p[i], p[(i + 1) % n]);
                double half = std::sqrt(std::max(0.0, (1 + d1.x * d2.x + d1.y * d2.y) / 2));
                if (half > 0 && 1 / half <= pen.miterLimit)
                    reach = std::max(reach, r / half);
            }
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (const PointF& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        const double margin = reach * (1 + 1e-9) + 2;
        return !(x1 + margin < limit.left || x0 - margin > limit.right || y1 + margin < limit.top
            || y0 - margin > limit.bottom);
    }

    // Whether the disc around c holds every pixel centre of the limit, each farther inside than any
    // rounding could take it.
    bool DiscHoldsLimit(PointF c, const DiscShape& shape, const RECT& limit)
    {
        if (limit.left >= limit.right || limit.top >= limit.bottom)
            return false;
        const double margin = 0.01 + 1e-9 * (std::abs(c.x) + std::abs(c.y) + shape.r);
        double far = 0;
        for (double x : { double(limit.left), double(limit.right - 1) })
            for (double y : { double(limit.top), double(limit.bottom - 1) })
                far = std::max(far, std::hypot(x - c.x, y - c.y));
        return far < shape.Inner() - margin;
    }

    bool NearLimit(const Outline& part, const RECT& limit)
    {
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (const PointF& p : part) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return x1 >= limit.left && x0 <= limit.right && y1 >= limit.top && y0 <= limit.bottom;
    }

    // Straight dashes with round caps one after another along a line, each a small gap after the
    // last: a band along them, narrower than the pen by what the gaps and any rounding could take
    // off, lies inside their bands and discs with a margin, and stands for them on the rows where
    // they reach no farther. Of a cap's disc lying along the band only the sectors at the band's
    // sides are kept, the rest lying inside the band, so dashes finer than the pen is wide cost the
    // rows of the pen's sides and ends.
    class DashLine {
    public:
        DashLine(const DiscShape& shape, const RECT& limit)
            : m_shape(shape)
            , m_limit(limit)
        {
        }

        bool IsOpen() const { return m_open; }
        // The centres of the caps of the line's dashes, their discs made when the line closes.
        std::vector<PointF>& Caps() { return m_caps; }

        // Whether the dash (its one or two distinct points) goes on along the open line, within the
        // gap its discs cover.
        bool Follows(const Outline& p) const
        {
            if (!m_open)
                return false;
            double a0 = Along(p.front()), a1 = Along(p.back());
            return std::abs(Across(p.front())) <= Tolerance && std::abs(Across(p.back())) <= Tolerance
                && a0 >= m_to - Tolerance && a1 >= a0 - Tolerance && a0 - m_to <= m_shape.Inner();
        }
        void Extend(const Outline& p)
        {
            m_gap = std::max(m_gap, Along(p.front()) - m_to);
            m_to = std::max(m_to, Along(p.back()));
            ++m_runs;
        }
        // Starts a line at a dash of two points whose parts start at parts[first].
        void Open(const Outline& p, size_t first)
        {
            m_origin = p[0];
            m_direction = Direction(p[0], p[1]);
            m_to = Along(p[1]);
            m_gap = 0;
            m_first = first;
            m_runs = 1;
            m_open = true;
        }

        // Makes the caps' parts and the core of the line's parts, when it has one.
        void Close(std::vector<Outline>& parts, std::vector<CoveredParts>& covered)
        {
            if (!m_open)
                return;
            m_open = false;
            const double r = m_shape.r;
            const double extent = std::abs(m_origin.x) + std::abs(m_origin.y) + m_to + r;
            const double margin = 1e-3 + 1e-9 * extent;
            const double inner = m_shape.Inner();
            const double gap = std::max(m_gap, 0.0) / 2 + margin;
            const double half = std::min(inner - 3 * margin,
                                    std::sqrt(std::max(0.0, (inner - margin) * (inner - margin) - gap * gap)))
                - 2 * Tolerance;
            if (m_runs < 4 || !(half > 1)) {
                for (const PointF& c : m_caps)
                    Disc(parts, c, m_shape, m_limit);
                m_caps.clear();
                return;
            }
            // Beyond an end of the line whose neighbourhood cannot reach the limit, a disc's
            // points need not lie inside the core.
            const bool startUnseen = Unseen(-r - 1, 1, r + 1),
                       endUnseen = Unseen(m_to - 1, m_to + r + 1, r + 1);
            for (const PointF& c : m_caps) {
                const double a = Along(c);
                if ((a - r >= 1 || startUnseen) && (a + r <= m_to - 1 || endUnseen)) {
                    Side(parts, c, 1, half - 2 * margin);
                    Side(parts, c, -1, half - 2 * margin);
                } else
                    Disc(parts, c, m_shape, m_limit);
            }
            m_caps.clear();
            const PointF d = m_direction, n { -d.y * half, d.x * half };
            const PointF a { m_origin.x, m_origin.y }, b { m_origin.x + d.x * m_to, m_origin.y + d.y * m_to };
            Outline core { { a.x - n.x, a.y - n.y }, { b.x - n.x, b.y - n.y }, { b.x + n.x, b.y + n.y },
                { a.x + n.x, a.y + n.y } };
            Orient(core);
            covered.push_back(CoveredParts { m_first, parts.size(), std::move(core) });
        }

    private:
        // How far off the line a dash's point may lie.
        static constexpr double Tolerance = 1e-4;

        double Along(PointF p) const
        {
            return (p.x - m_origin.x) * m_direction.x + (p.y - m_origin.y) * m_direction.y;
        }
        double Across(PointF p) const
        {
            return (p.y - m_origin.y) * m_direction.x - (p.x - m_origin.x) * m_direction.y;
        }

        // Whether the stretch [from, to] along the line, as far as `wide` to either side, lies a
        // pixel or more outside the limit.
        bool Unseen(double from, double to, double wide) const
        {
            double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
            for (double along : { from, to })
                for (double across : { -wide, wide }) {
                    double x = m_origin.x + m_direction.x * along - m_direction.y * across;
                    double y = m_origin.y + m_direction.y * along + m_direction.x * across;
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            return x1 < m_limit.left - 1 || x0 > m_limit.right + 1 || y1 < m_limit.top - 1
                || y0 > m_limit.bottom + 1;
        }

        // The sector of the disc around c on one side of the line (`side` 1 to the left of its
        // direction, -1 to the right): the centre and the disc's points from the last one inside
        // `within` of the line before its points pass it to the first one inside after them.
        void Side(std::vector<Outline>& parts, PointF c, int side, double within) const
        {
            const double r = m_shape.r;
            const long n = long(m_shape.turns.size());
            auto point = [&](long i) {
                const PointF& t = m_shape.turns[size_t(((i % n) + n) % n)];
                return PointF { c.x + r * t.x, c.y + r * t.y };
            };
            auto out = [&](long i) { return side * Across(point(i)) > within; };
            const double normal = std::atan2(side * m_direction.x, -side * m_direction.y);
            const long middle = std::lround(normal / (2 * Pi / double(n)));
            long low = middle, high = middle;
            while (high - low < n && out(low - 1))
                --low;
            while (high - low < n && out(high + 1))
                ++high;
            Outline sector { c };
            for (long i = low - 1; i <= high + 1; ++i)
                sector.push_back(point(i));
            if (NearLimit(sector, m_limit))
                parts.push_back(std::move(sector));
        }

        const DiscShape& m_shape;
        const RECT& m_limit;
        bool m_open = false;
        PointF m_origin {};
        PointF m_direction {};
        double m_to = 0;
        double m_gap = 0;
        size_t m_first = 0;
        size_t m_runs = 0;
        std::vector<PointF> m_caps;
    };

    // Puts the parts of dashes along the points in the order of the positions on the path they
    // are made at, and gives the cores of the path's runs of short segments, before the gap at
    // `tail` an open path ends in, with the parts they stand for. Every point that can be seen
    // within `radius` of the path there lies in them.
    void CoresAcrossDashes(const std::vector<PointF>& points, bool closed, double tail, double radius,
        std::vector<Outline>& parts, const std::vector<double>& positions, std::vector<CoveredParts>& covered)
    {
        std::vector<size_t> order(parts.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(
            order.begin(), order.end(), [&](size_t a, size_t b) { return positions[a] < positions[b]; });
        std::vector<Outline> sorted(parts.size());
        std::vector<double> sortedAt(parts.size());
        for (size_t i = 0; i < order.size(); ++i) {
            sorted[i] = std::move(parts[order[i]]);
            sortedAt[i] = positions[order[i]];
        }
        parts = std::move(sorted);
        std::vector<PointF> path(points);
        if (closed)
            path.push_back(points[0]);
        else if (tail < double(points.size()))
            path.resize(size_t(std::floor(tail)) + 1);
        for (ChordCore& c : ChordCores(path, radius, Stray)) {
            auto low = std::lower_bound(sortedAt.begin(), sortedAt.end(), double(c.from));
            auto high = std::lower_bound(low, sortedAt.end(), double(c.to));
            if (low != high)
                covered.push_back(CoveredParts {
                    size_t(low - sortedAt.begin()), size_t(high - sortedAt.begin()), std::move(c.core) });
        }
    }

    // The parts of the stroke, as GeometricStrokeParts makes them; given `held`, the making stops at
    // the first part that holds the whole limit, which it sets.
    void MakeParts(const std::vector<PointF>& points, bool closed, const GeometricPen& pen, const RECT& limit,
        std::vector<Outline>& parts, std::vector<CoveredParts>* cores, bool* held)
    {
        parts.clear();
        if (cores)
            cores->clear();
        if (points.empty())
            return;
        // Past four times the farthest any corner of the limit lies from the path, a wider pen covers
        // nothing more of it.
        double far = 0;
        for (const PointF& p : points)
            for (double x : { double(limit.left), double(limit.right) })
                for (double y : { double(limit.top), double(limit.bottom) })
                    far = std::max(far, std::hypot(x - p.x, y - p.y));
        double r = std::min(std::max(pen.width, 1.0), 8 * far + 16) / 2;
        // Every part lies within this of the points it is made from: a band or round part within r,
        // a square cap within r times the root of two, a miter within the miter limit.
        const double reach = r * (pen.join == PS_JOIN_MITER ? std::max(1.5, pen.miterLimit) : 1.5) + 2;
        // The stretch of a segment inside the limit widened by that reach, a pixel more either way;
        // none when it misses.
        auto seen = [&](PointF a, PointF b, double segment, double& from, double& to) {
            const double start[2] = { a.x, a.y }, step[2] = { b.x - a.x, b.y - a.y };
            const double low[2] = { limit.left - reach, limit.top - reach };
            const double high[2] = { limit.right + reach, limit.bottom + reach };
            double t0 = 0, t1 = 1;
            for (int k = 0; k < 2; ++k) {
                if (step[k] == 0) {
                    if (start[k] < low[k] || start[k] > high[k])
                        t0 = HUGE_VAL;
                    continue;
                }
                double ta = (low[k] - start[k]) / step[k], tb = (high[k] - start[k]) / step[k];
                t0 = std::max(t0, std::min(ta, tb));
                t1 = std::min(t1, std::max(ta, tb));
            }
            from = t0 <= t1 ? t0 * segment - 1 : HUGE_VAL;
            to = t0 <= t1 ? t1 * segment + 1 : -HUGE_VAL;
        };
        const DiscShape shape(r);
        std::vector<CoveredParts> covered;
        DashLine line(shape, limit);
        // The caps of a pen wider than the widths drawings use cover a gap between them on a segment:
        // square ones wholly when it is no longer than the width and their squares stay on the
        // segment, round ones but for slivers at the pen's sides thinner than their polygons already
        // lose (a 32nd of a pixel) when it is no longer than half the root of their radius. Such gaps
        // are not cut.
        constexpr double WideRadius = 128;
        const bool round = pen.cap == PS_ENDCAP_ROUND, square = pen.cap == PS_ENDCAP_SQUARE;
        const double joined = r <= WideRadius ? -1 : round ? std::sqrt(r) / 2 : square ? 2 * r : -1;
        const double inset = square ? r : 0;
        // Runs of many short segments of a wide pen with round joins stand under cores. Dashes of
        // round caps and joins along a path of several segments leave no point of it that can be
        // seen farther than half the longest gap from a disc (both ends of a gap near the limit
        // are drawn), but for the gap an open path may end in: within the discs' inner radius less
        // that, every point lies in their parts, and the path's runs of short segments stand under
        // cores across them.
        constexpr double CoresFrom = 64;
        const Pattern pattern = Shown(pen.dashes);
        double longestGap = 0;
        for (size_t i = 1; i < pattern.entries.size(); i += 2)
            longestGap = std::max(longestGap, pattern.entries[i]);
        const bool acrossDashes = cores && round && pen.join == PS_JOIN_ROUND && r >= CoresFrom
            && !pattern.entries.empty() && points.size() >= 3 && longestGap <= r / 8;
        // Where on the path each part is made, across dashes.
        std::vector<double> positions;
        std::vector<size_t> keys;
        std::vector<double> at;
        const double tail = Dashes(points, closed, pattern, joined, inset, seen, [&](const Run& run) {
            Outline p = Distinct(run.points, run.closed, &at, run.at);
            const bool dash = cores && !acrossDashes && pen.cap == PS_ENDCAP_ROUND && !run.closed
                && !p.empty() && p.size() <= 2;
            if (dash && line.Follows(p))
                line.Extend(p);
            else {
                line.Close(parts, covered);
                if (dash && p.size() == 2)
                    line.Open(p, parts.size());
            }
            // A run none of whose parts could reach the limit makes none.
            if (!line.IsOpen() && !RunReaches(p, run.closed, shape, pen, limit))
                return true;
            // A disc of a round join, or of a round cap, that holds the whole limit is all there is.
            if (held && !line.IsOpen() && p.size() > 1) {
                const size_t n = p.size();
                for (size_t i = 0; i < n && !*held; ++i) {
                    const bool end = !run.closed && (i == 0 || i + 1 == n);
                    if (end ? pen.cap == PS_ENDCAP_ROUND : pen.join == PS_JOIN_ROUND)
                        *held = DiscHoldsLimit(p[i], shape, limit);
                }
                if (*held)
                    return false;
            }
            size_t first = parts.size();
            // A run of bevels or miters stands under cores only when closed or capped past its ends.
            const bool cored = cores && !acrossDashes && r >= CoresFrom && p.size() >= 4
                && (pen.join == PS_JOIN_ROUND || run.closed || pen.cap != PS_ENDCAP_FLAT);
            keys.clear();
            RunParts(parts, run, p, shape, pen, limit, line.IsOpen() ? &line.Caps() : nullptr,
                cored || acrossDashes ? &keys : nullptr);
            // Parts that cannot reach the limit are dropped before they cost a scan.
            size_t kept = first;
            for (size_t i = first; i < parts.size(); ++i)
                if (NearLimit(parts[i], limit)) {
                    if (cored || acrossDashes)
                        keys[kept - first] = keys[i - first];
                    if (kept != i)
                        parts[kept] = std::move(parts[i]);
                    ++kept;
                }
            parts.resize(kept);
            if (cored) {
                keys.resize(kept - first);
                UnderCores(parts, first, keys, p, run.closed, pen, shape, covered);
            }
            if (acrossDashes)
                for (size_t i = first; i < parts.size(); ++i)
                    positions.push_back(at[keys[i - first]]);
            if (held)
                for (size_t i = first; i < parts.size() && !*held; ++i)
                    *held = StrokePartHoldsLimit(parts[i], limit);
            return !(held && *held);
        });
        if (held && *held)
            return;
        if (acrossDashes)
            CoresAcrossDashes(
                points, closed, tail, shape.Inner() - longestGap / 2, parts, positions, covered);
        line.Close(parts, covered);
        for (Outline& part : parts)
            Orient(part);
        if (cores)
            *cores = std::move(covered);
    }

} // namespace

void GeometricStrokeParts(const std::vector<PointF>& points, bool closed, const GeometricPen& pen,
    const RECT& limit, std::vector<Outline>& parts, std::vector<CoveredParts>* cores)
{
    MakeParts(points, closed, pen, limit, parts, cores, nullptr);
}

Region GeometricStrokeArea(
    const std::vector<PointF>& points, bool closed, const GeometricPen& pen, const RECT& limit)
{
    if (limit.left >= limit.right || limit.top >= limit.bottom)
        return Region();
    std::vector<Outline> parts;
    std::vector<CoveredParts> cores;
    bool held = false;
    MakeParts(points, closed, pen, limit, parts, &cores, &held);
    if (held)
        return Region(limit);
    return StrokePartArea(parts, limit, cores);
}

} // namespace platform
