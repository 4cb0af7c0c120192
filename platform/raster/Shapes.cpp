#include "platform/raster/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/ConvexRows.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/FigureSpans.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/PageDevice.h"
#include "platform/raster/Paint.h"
#include "platform/raster/Pen.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/PieSpans.h"
#include "platform/raster/PolygonFill.h"
#include "platform/raster/RasterOps.h"
#include "platform/raster/Region.h"
#include "platform/raster/StraightFigureSpans.h"
#include "platform/raster/Stroke.h"

namespace platform {

namespace {

    constexpr double Pi = 3.14159265358979323846;

    // A figure's box in pixel centres: the outline passes through the centres of the first and last
    // pixels inside the bounding rectangle.
    struct Box {
        double left, top, right, bottom;
        double CenterX() const { return (left + right) / 2; }
        double CenterY() const { return (top + bottom) / 2; }
        double RadiusX() const { return (right - left) / 2; }
        double RadiusY() const { return (bottom - top) / 2; }
    };

    const PenObject* SelectedPen(const DeviceContext& dc)
    {
        return static_cast<const PenObject*>(dc.m_attributes.pen.get());
    }

    bool HasPen(const DeviceContext& dc)
    {
        const PenObject* pen = SelectedPen(dc);
        return pen && pen->Style() != PS_NULL;
    }

    // The bounding rectangle in surface pixels, shrunk for an inside-frame pen; none when empty.
    std::optional<Box> FigureBox(const DeviceContext& dc, int left, int top, int right, int bottom)
    {
        RECT r = LogicalRectToSurface(dc, RECT { left, top, right, bottom });
        if (r.right <= r.left || r.bottom <= r.top)
            return std::nullopt;
        Box box { double(r.left), double(r.top), double(r.right - 1), double(r.bottom - 1) };
        const PenObject* pen = SelectedPen(dc);
        if (pen && pen->Style() == PS_INSIDEFRAME) {
            LONG width = PenWidthOnDevice(dc, *pen);
            double inset = (width - 1) / 2.0;
            box.left += std::floor(inset);
            box.top += std::floor(inset);
            box.right -= std::ceil(inset);
            box.bottom -= std::ceil(inset);
        }
        return box;
    }

    int SegmentsFor(double rx, double ry)
    {
        // Clamped before the conversion, so radii past the int range stay defined.
        return int(std::clamp((std::abs(rx) + std::abs(ry)) * 2, 16.0, 4096.0));
    }

    PointF OnEllipse(const Box& box, double t)
    {
        return PointF { box.CenterX() + box.RadiusX() * std::cos(t),
            box.CenterY() - box.RadiusY() * std::sin(t) };
    }

    // `scale`: pixels per unit of the box, for how finely the curve is traced.
    Outline EllipseOutline(const Box& box, double scale = 1)
    {
        int n = SegmentsFor(box.RadiusX() * scale, box.RadiusY() * scale);
        Outline outline;
        for (int i = 0; i < n; ++i)
            outline.push_back(OnEllipse(box, 2 * Pi * i / n));
        return outline;
    }

    // The parameter of the ellipse point on the radial from the centre through (x, y).
    double RadialParameter(const Box& box, double x, double y)
    {
        double angle = std::atan2(-(y - box.CenterY()), x - box.CenterX());
        return std::atan2(box.RadiusX() * std::sin(angle), box.RadiusY() * std::cos(angle));
    }

    // The parameters of an arc counterclockwise from the radial through s to the one through e:
    // points at t0 + (t1 - t0) i / n for i from 0 to n.
    struct ArcRange {
        double t0;
        double t1;
        int n;
    };

    ArcRange ArcRangeBetween(const Box& box, PointF s, PointF e, double scale)
    {
        double t0 = RadialParameter(box, s.x, s.y);
        double t1 = RadialParameter(box, e.x, e.y);
        if (t1 <= t0)
            t1 += 2 * Pi;
        int n = std::max(
            2, int(SegmentsFor(box.RadiusX() * scale, box.RadiusY() * scale) * (t1 - t0) / (2 * Pi)) + 1);
        return ArcRange { t0, t1, n };
    }

    // The arc counterclockwise from the radial through s to the one through e, in the box's units.
    Outline ArcBetween(const Box& box, PointF s, PointF e, double scale)
    {
        auto [t0, t1, n] = ArcRangeBetween(box, s, e, scale);
        Outline points;
        for (int i = 0; i <= n; ++i)
            points.push_back(OnEllipse(box, t0 + (t1 - t0) * i / n));
        return points;
    }

    ArcRange SurfaceArcRange(const DeviceContext& dc, const Box& box, int xs, int ys, int xe, int ye)
    {
        POINT s = LogicalToSurface(dc, POINT { xs, ys });
        POINT e = LogicalToSurface(dc, POINT { xe, ye });
        return ArcRangeBetween(
            box, PointF { double(s.x), double(s.y) }, PointF { double(e.x), double(e.y) }, 1);
    }

    Outline ArcPoints(const DeviceContext& dc, const Box& box, int xs, int ys, int xe, int ye)
    {
        POINT s = LogicalToSurface(dc, POINT { xs, ys });
        POINT e = LogicalToSurface(dc, POINT { xe, ye });
        return ArcBetween(box, PointF { double(s.x), double(s.y) }, PointF { double(e.x), double(e.y) }, 1);
    }

    // Points [begin, end) of an outline, point i at OnEllipse's point for angleOf(i), each turned by
    // `step` from the one before and taken exactly every few points from `begin` on.
    template <class Angle>
    void TurnPoints(const Box& box, int begin, int end, double step, const Angle& angleOf, PointF* out)
    {
        constexpr int ExactEvery = 32;
        const double cx = box.CenterX(), cy = box.CenterY(), rx = box.RadiusX(), ry = box.RadiusY();
        const double turnCos = std::cos(step), turnSin = std::sin(step);
        // A few runs of points from their exact starts turned side by side, each by the same steps
        // as alone, so that one turn need not wait for the one before.
        constexpr int Together = 4;
        for (int group = begin; group < end; group += Together * ExactEvery) {
            double c[Together], s[Together];
            for (int k = 0; k < Together; ++k) {
                const int i = group + k * ExactEvery;
                double t = i < end ? angleOf(i) : 0.0;
                c[k] = std::cos(t);
                s[k] = std::sin(t);
            }
            for (int j = 0; j < ExactEvery; ++j) {
                for (int k = 0; k < Together; ++k) {
                    const int i = group + k * ExactEvery + j;
                    if (j > 0) {
                        double turned = c[k] * turnCos - s[k] * turnSin;
                        s[k] = s[k] * turnCos + c[k] * turnSin;
                        c[k] = turned;
                    }
                    if (i < end)
                        out[i] = PointF { cx + rx * c[k], cy - ry * s[k] };
                }
            }
        }
    }

    // The points OnEllipse gives at angleOf(i) for i below `count`, each turned by `step` from the
    // one before and taken exactly every few points: far quicker than a sine and cosine per point,
    // and within a known error of them.
    template <class Angle> TracedOutline TracedEllipse(const Box& box, int count, double step, Angle angleOf)
    {
        const double cx = box.CenterX(), cy = box.CenterY(), rx = box.RadiusX(), ry = box.RadiusY();
        TracedOutline traced;
        traced.points.resize(size_t(std::max(count, 0)));
        TurnPoints(box, 0, count, step, angleOf, traced.points.data());
        // The turned sine and cosine stay within 1e-13 of the exact ones.
        traced.error = 1e-9 + (std::abs(cx) + std::abs(cy) + std::abs(rx) + std::abs(ry)) * 1e-12;
        traced.exact = [box, angleOf](size_t i) { return OnEllipse(box, angleOf(int(i))); };
        return traced;
    }

    // Points (from, to) of a whole ellipse of n points (n even) that lie two rows or more above the
    // limit and above the limit turned half a turn about the box's centre, between the first and
    // the last such point; none when fewer than two.
    struct Hidden {
        int from = 0;
        int to = 0;
    };

    Hidden HiddenAbove(const Box& box, int n, const RECT& limit)
    {
        const double turnY = box.top + box.bottom;
        const double above = std::min(double(limit.top), turnY + 1 - limit.bottom) - 2;
        const double reach = (box.CenterY() - above) / box.RadiusY();
        if (!(reach < 1) || !(reach > 0))
            return Hidden {};
        auto y = [&](int i) { return OnEllipse(box, 2 * Pi * i / n).y; };
        const int half = n / 2;
        const double t = std::asin(reach) * n / (2 * Pi);
        // The points' rows fall to the top and rise again: the first and last above from a guess.
        int from = std::clamp(int(std::ceil(t)), 1, half - 1), to = std::clamp(int(half - t), 1, half - 1);
        while (from > 1 && y(from - 1) < above)
            --from;
        while (from < half - 1 && !(y(from) < above))
            ++from;
        while (to < half - 1 && y(to + 1) < above)
            ++to;
        while (to > from && !(y(to) < above))
            --to;
        if (!(y(from) < above) || to - from < 2)
            return Hidden {};
        return Hidden { from, to };
    }

    // A whole ellipse of `count` points (count even) whose point i + count / 2 is point i turned half a
    // turn about the box's centre: only the first half is turned out, and the points strictly
    // between those `hidden` names, with their turned points, are left out; the edge between the
    // two named ones lies as far outside the limit.
    TracedOutline TracedTurnedEllipse(const Box& box, int count, Hidden hidden)
    {
        const int half = count / 2, left = std::max(hidden.to - hidden.from - 1, 0), kept = half - left;
        const int from = hidden.from;
        // Kept point k of the first half is point k, or k + left past the hidden ones.
        auto original = [half, kept, from, left](int k) {
            const int turn = k >= kept ? half : 0, i = k >= kept ? k - kept : k;
            return (left > 0 && i > from ? i + left : i) + turn;
        };
        auto angleOf = [count, original](int k) { return 2 * Pi * original(k) / count; };
        const double step = 2 * Pi / count;
        TracedOutline traced;
        traced.points.resize(size_t(2 * kept));
        PointF* points = traced.points.data();
        if (left > 0) {
            TurnPoints(box, 0, from + 1, step, angleOf, points);
            TurnPoints(box, from + 1, kept, step, angleOf, points);
        } else {
            TurnPoints(box, 0, kept, step, angleOf, points);
        }
        const double turnX = box.left + box.right, turnY = box.top + box.bottom;
        for (int k = 0; k < kept; ++k)
            points[kept + k] = PointF { turnX - points[k].x, turnY - points[k].y };
        traced.halfTurn = true;
        traced.turnX = LONG(turnX);
        traced.turnY = LONG(turnY);
        const double cx = box.CenterX(), cy = box.CenterY(), rx = box.RadiusX(), ry = box.RadiusY();
        traced.error = 1e-9 + (std::abs(cx) + std::abs(cy) + std::abs(rx) + std::abs(ry)) * 1e-12;
        traced.exact = [box, angleOf](size_t k) { return OnEllipse(box, angleOf(int(k))); };
        return traced;
    }

    // Under a world transform that turns or shears, figures are traced in logical units and each
    // point mapped, so that they turn with it.
    bool Turned(const DeviceContext& dc)
    {
        return !dc.m_attributes.world.Axial();
    }

    Box LogicalBox(const RECT& r)
    {
        return Box { double(std::min(r.left, r.right)), double(std::min(r.top, r.bottom)),
            double(std::max(r.left, r.right)), double(std::max(r.top, r.bottom)) };
    }

    Outline Mapped(const DeviceContext& dc, Outline logical)
    {
        for (PointF& p : logical)
            p = LogicalToSurfaceExact(dc, p.x, p.y);
        return logical;
    }

    // Whether the figure's fill and outline paint one solid colour by copying: a solid brush and a
    // solid one-pixel pen of the same pixel, the pen copied. Their pixels are then painted at once.
    bool OneColourFigure(const DeviceContext& dc, const Fill& brush)
    {
        const PenObject* pen = SelectedPen(dc);
        if (dc.m_page || brush.none || !brush.Solid() || !brush.paints.empty() || !pen)
            return false;
        if ((pen->Style() != PS_SOLID && pen->Style() != PS_INSIDEFRAME) || pen->Geometric()
            || PenWidthOnDevice(dc, *pen) != 1 || Rop2ToRopIndex(dc.m_attributes.rop2) != 0xF0)
            return false;
        return SolidFill(dc, pen->m_log.lopnColor).pixel == brush.pixel;
    }

    // Whether the pen outlines a figure with the one-pixel lines between its rounded points.
    bool OnePixelOutline(const DeviceContext& dc)
    {
        const PenObject* pen = SelectedPen(dc);
        return pen && pen->Style() != PS_NULL && !pen->Geometric() && PenWidthOnDevice(dc, *pen) == 1;
    }

    // Fills the outline by the rule and strokes it with the pen. A closed convex figure (`convex`)
    // outlined by a one-pixel pen has its interior meet the outline on every row.
    void FillAndStrokeOutline(
        DeviceContext& dc, const Outline& outline, int fillMode, const ConvexParts* convex = nullptr)
    {
        Fill brush = SelectedBrushFill(dc, true);
        const RECT limit = dc.DrawableRegion().Bounds();
        if (OneColourFigure(dc, brush)) {
            std::vector<Span> spans;
            if (!StraightFigureSpans(outline, fillMode, limit, spans))
                spans = FilledOutlineSpans(outline, fillMode, limit);
            if (convex)
                JoinConvexRows(spans, *convex);
            PaintSpans(dc, spans, brush, 0xF0);
            return;
        }
        if (convex && !brush.none && !dc.m_page && OnePixelOutline(dc)) {
            PaintSpans(dc,
                InteriorMeetingOutline(PolygonSpans(std::span(&outline, 1), fillMode, limit),
                    FilledOutlineSpans(outline, fillMode, limit), *convex),
                brush, 0xF0);
        } else {
            FillOutlines(dc, std::span(&outline, 1), fillMode);
        }
        if (HasPen(dc))
            StrokeOutline(dc, outline, true);
    }

    // Whether a figure is drawn in one colour straight on the surface, so that its outline may be
    // traced.
    bool TracesOneColour(const DeviceContext& dc)
    {
        return !Gathering(dc) && OneColourFigure(dc, SelectedBrushFill(dc, true));
    }

    // A one-colour closed convex figure from its traced outline, with the fill rule of figures.
    void FillAndStrokeTraced(DeviceContext& dc, TracedOutline traced, const ConvexParts& convex = {})
    {
        std::vector<Span> spans
            = FilledOutlineSpans(std::move(traced), ALTERNATE, dc.DrawableRegion().Bounds());
        JoinConvexRows(spans, convex);
        PaintSpans(dc, spans, SelectedBrushFill(dc, true), 0xF0);
    }

    // Figures fill with the pattern copied whatever the pen's binary operation; their interiors use
    // the same rule as polygons.
    void FillAndStroke(DeviceContext& dc, const Outline& outline, const ConvexParts* convex = nullptr)
    {
        if (Gathering(dc)) {
            PathAddFigure(dc, outline, true);
            return;
        }
        FillAndStrokeOutline(dc, outline, ALTERNATE, convex);
    }

    // A pie is convex on either side of the line from its centre (its last point) through its
    // arc's middle.
    ConvexParts PieParts(const Outline& outline)
    {
        return ConvexParts { true, outline.back(), outline[(outline.size() - 1) / 2] };
    }

    constexpr ConvexParts WholeFigure {};

    Outline RoundRectOutline(const Box& box, double rx, double ry, double scale = 1)
    {
        Outline outline;
        int n = std::max(4, SegmentsFor(rx * scale, ry * scale) / 4);
        const double cx[4] = { box.right - rx, box.left + rx, box.left + rx, box.right - rx };
        const double cy[4] = { box.top + ry, box.top + ry, box.bottom - ry, box.bottom - ry };
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i <= n; ++i) {
                double t = Pi / 2 * (q + double(i) / n);
                outline.push_back(PointF { cx[q] + rx * std::cos(t), cy[q] - ry * std::sin(t) });
            }
        return outline;
    }

    // An arc, closed by its chord or by the two radii of a pie when the figure is one of those.
    enum class ArcFigure { Arc, Chord, Pie };

    // The arc's points on the surface (with a pie's centre), or none when its box is empty.
    std::optional<Outline> ArcOutline(
        const DeviceContext& dc, ArcFigure figure, const RECT& rect, POINT start, POINT end)
    {
        std::optional<Box> box;
        Outline outline;
        if (Turned(dc)) {
            box = LogicalBox(rect);
            if (box->right == box->left || box->bottom == box->top)
                return std::nullopt;
            outline = ArcBetween(*box, PointF { double(start.x), double(start.y) },
                PointF { double(end.x), double(end.y) }, LogicalScaleToDevice(dc.m_attributes));
            if (figure == ArcFigure::Pie)
                outline.push_back(PointF { box->CenterX(), box->CenterY() });
            return Mapped(dc, std::move(outline));
        }
        box = FigureBox(dc, rect.left, rect.top, rect.right, rect.bottom);
        if (!box)
            return std::nullopt;
        outline = ArcPoints(dc, *box, start.x, start.y, end.x, end.y);
        if (figure == ArcFigure::Pie)
            outline.push_back(PointF { std::round(box->CenterX()), std::round(box->CenterY()) });
        return outline;
    }

    // A line from the current position to the first point, then along the rest; the current
    // position moves to `to`.
    void DrawFromCurrent(DeviceContext& dc, const Outline& line, POINT to)
    {
        POINT c = LogicalToSurface(dc, dc.m_attributes.currentPosition);
        LinesFrom(dc, PointF { double(c.x), double(c.y) }, line, to);
    }

    // The sides of a rectangle, widened by a margin, that a point lies beyond: one bit each.
    struct LimitSides {
        double left, right, top, bottom;
        LimitSides(const RECT& limit, double margin)
            : left(limit.left - margin)
            , right(limit.right + margin)
            , top(limit.top - margin)
            , bottom(limit.bottom + margin)
        {
        }
        unsigned operator()(const PointF& p) const
        {
            return unsigned(p.x < left) | unsigned(p.x > right) << 1 | unsigned(p.y < top) << 2
                | unsigned(p.y > bottom) << 3;
        }
    };

    // The indices of the arc's points to keep for a figure painted inside `limit`: stretches of points
    // that all lie beyond one side of the limit, with a margin, go to a straight line between their
    // ends, which stays beyond that side. Such a line winds around the limit as the stretch does and
    // has no pixel inside, so the figure's pixels there stay the same.
    std::vector<uint32_t> ArcPointsNearLimit(const Outline& arc, const RECT& limit)
    {
        const LimitSides sides(limit, 2);
        std::vector<uint32_t> kept;
        const size_t n = arc.size();
        if (n == 0)
            return kept;
        kept.push_back(0);
        // The sides that every point since the last kept one lies beyond.
        unsigned common = sides(arc[0]);
        for (size_t i = 1; i < n; ++i) {
            const unsigned side = sides(arc[i]);
            if ((common & side) != 0 && i + 1 < n) {
                common &= side;
                continue;
            }
            if (kept.back() != i - 1)
                kept.push_back(uint32_t(i - 1));
            common = sides(arc[i - 1]) & side;
            if (common == 0 || i + 1 == n) {
                kept.push_back(uint32_t(i));
                common = side;
            }
        }
        return kept;
    }

    // Arc points 0 to n of the box at angleOf(i), each turned by `step` from the one before, for a
    // figure painted inside `limit`, with the original index of each. Runs of points whose exact
    // ends lie beyond one side of the limit by more than the arc bows between them are not traced:
    // their ends stand for them. When none is, or most are, the stretches that cannot reach the limit
    // go as ArcPointsNearLimit leaves them. No indices when every point is kept.
    template <class Angle>
    TracedOutline TracedArcNearLimit(
        const Box& box, int n, double step, Angle angleOf, const RECT& limit, std::vector<uint32_t>& indices)
    {
        indices.clear();
        // Points 0 to n, with room for a pie's centre after them.
        auto whole = [&]() {
            TracedOutline traced = TracedEllipse(box, 0, step, angleOf);
            traced.points.reserve(size_t(n) + 2);
            traced.points.resize(size_t(n) + 1);
            TurnPoints(box, 0, n + 1, step, angleOf, traced.points.data());
            return traced;
        };
        // An ellipse within the limit's margin has no point beyond a side.
        if (box.left >= limit.left - 1 && box.right <= limit.right + 1 && box.top >= limit.top - 1
            && box.bottom <= limit.bottom + 1)
            return whole();
        constexpr int Group = 32;
        const double span = Group * std::abs(step);
        const double bow
            = std::max(std::abs(box.RadiusX()), std::abs(box.RadiusY())) * span * span / 8 + 1e-6;
        const LimitSides far(limit, 2 + bow);
        const int groups = (n + Group - 1) / Group;
        auto boundary = [&](int g) { return std::min(g * Group, n); };
        std::vector<PointF> ends(size_t(groups) + 1);
        std::vector<uint8_t> skipped(size_t(groups), 0);
        // The ends turned from one to the next as the points are, within the traced points' error,
        // which the margins' slack takes; the last, nearer than a group, taken exactly.
        TurnPoints(
            box, 0, groups, Group * step, [&](int g) { return angleOf(g * Group); }, ends.data());
        ends[size_t(groups)] = OnEllipse(box, angleOf(n));
        for (int g = 0; g < groups; ++g)
            skipped[size_t(g)] = (far(ends[size_t(g)]) & far(ends[size_t(g) + 1])) != 0;
        if (std::find(skipped.begin(), skipped.end(), 1) == skipped.end()) {
            // Nothing to leave out untraced: the points as TracedEllipse gives them.
            TracedOutline traced = whole();
            indices = ArcPointsNearLimit(traced.points, limit);
            if (indices.size() == traced.points.size()) {
                indices.clear();
                return traced;
            }
            for (size_t i = 0; i < indices.size(); ++i)
                traced.points[i] = traced.points[indices[i]];
            traced.points.resize(indices.size());
            return traced;
        }
        TracedOutline traced = TracedEllipse(box, 0, step, angleOf);
        Outline& points = traced.points;
        points.reserve(size_t(n) + 2);
        indices.reserve(size_t(n) + 1);
        auto put = [&](uint32_t index, const PointF& p) {
            if (indices.empty() || indices.back() != index) {
                points.push_back(p);
                indices.push_back(index);
            }
        };
        for (int g = 0; g < groups;) {
            if (skipped[size_t(g)]) {
                put(uint32_t(boundary(g)), ends[size_t(g)]);
                put(uint32_t(boundary(g + 1)), ends[size_t(g) + 1]);
                ++g;
                continue;
            }
            int last = g;
            while (last < groups && !skipped[size_t(last)])
                ++last;
            // The run's points traced straight into the outline, less a first one just put.
            int first = boundary(g), count = boundary(last) - first + 1;
            if (!indices.empty() && indices.back() == uint32_t(first)) {
                ++first;
                --count;
            }
            const size_t at = points.size();
            points.resize(at + size_t(count));
            indices.resize(at + size_t(count));
            TurnPoints(
                box, 0, count, step, [&](int i) { return angleOf(first + i); }, points.data() + at);
            for (int i = 0; i < count; ++i)
                indices[at + size_t(i)] = uint32_t(first + i);
            g = last;
        }
        if (groups == 0)
            put(0, ends[0]);
        // Where most of the arc was left out, the few runs traced lose what lies beyond a side too;
        // over a long run that costs more than it saves.
        if (points.size() * 4 < size_t(n)) {
            const std::vector<uint32_t> kept = ArcPointsNearLimit(points, limit);
            for (size_t i = 0; i < kept.size(); ++i) {
                points[i] = points[kept[i]];
                indices[i] = indices[kept[i]];
            }
            points.resize(kept.size());
            indices.resize(kept.size());
        }
        return traced;
    }

    // The point of the ellipse in the logical box on the radial through p, in whole units.
    POINT OnRadial(const RECT& rect, POINT p)
    {
        Box box = LogicalBox(rect);
        PointF at = OnEllipse(box, RadialParameter(box, p.x, p.y));
        return POINT { LONG(std::lround(at.x)), LONG(std::lround(at.y)) };
    }

    BOOL DrawArcFigure(HDC hdc, ArcFigure figure, const RECT& rect, POINT start, POINT end)
    {
        auto dc = LookupDC(hdc);
        if (!dc)
            return FALSE;
        if (dc->m_recorder) {
            DWORD type = figure == ArcFigure::Arc ? EMR_ARC
                : figure == ArcFigure::Chord      ? EMR_CHORD
                                                  : EMR_PIE;
            return RecordArc(*dc, type, rect, start, end);
        }
        if (figure != ArcFigure::Arc && !Turned(*dc) && TracesOneColour(*dc)) {
            std::optional<Box> box = FigureBox(*dc, rect.left, rect.top, rect.right, rect.bottom);
            if (!box)
                return TRUE;
            auto [t0, t1, n] = SurfaceArcRange(*dc, *box, start.x, start.y, end.x, end.y);
            double t0Copy = t0, t1Copy = t1;
            int nCopy = n;
            std::vector<uint32_t> kept;
            const RECT limit = dc->DrawableRegion().Bounds();
            TracedOutline traced = TracedArcNearLimit(
                *box, n, (t1 - t0) / n,
                [t0Copy, t1Copy, nCopy](int i) { return t0Copy + (t1Copy - t0Copy) * i / nCopy; }, limit,
                kept);
            if (figure == ArcFigure::Pie)
                traced.points.push_back(PointF { std::round(box->CenterX()), std::round(box->CenterY()) });
            // The centre is exact; the arc's points come back exactly from their angles.
            auto arcExact = traced.exact;
            PointF centre = traced.points.back();
            if (kept.empty()) {
                const size_t arcPoints = size_t(n) + 1;
                traced.exact = [arcExact, arcPoints, centre](
                                   size_t i) { return i < arcPoints ? arcExact(i) : centre; };
            } else {
                traced.exact = [arcExact, kept = std::move(kept), centre](
                                   size_t i) { return i < kept.size() ? arcExact(kept[i]) : centre; };
            }
            if (figure == ArcFigure::Pie) {
                const ConvexParts parts { true, centre, OnEllipse(*box, (t0 + t1) / 2) };
                std::vector<Span> spans;
                if (!PieSpans(traced, limit, parts, spans)) {
                    spans = FilledOutlineSpans(std::move(traced), ALTERNATE, limit);
                    JoinConvexRows(spans, parts);
                }
                PaintSpans(*dc, spans, SelectedBrushFill(*dc, true), 0xF0);
                return TRUE;
            }
            FillAndStrokeTraced(*dc, std::move(traced));
            return TRUE;
        }
        std::optional<Outline> arc = ArcOutline(*dc, figure, rect, start, end);
        if (!arc)
            return TRUE;
        Outline& outline = *arc;
        if (figure == ArcFigure::Arc) {
            if (Gathering(*dc))
                PathAddFigure(*dc, std::move(outline), false);
            else
                StrokeOutline(*dc, outline, false);
            return TRUE;
        }
        const ConvexParts parts = figure == ArcFigure::Pie ? PieParts(outline) : WholeFigure;
        FillAndStroke(*dc, outline, &parts);
        return TRUE;
    }

} // namespace

void FillOutlines(DeviceContext& dc, std::span<const Outline> outlines, int fillMode)
{
    Fill brush = SelectedBrushFill(dc, true);
    if (brush.none)
        return;
    if (dc.m_page) {
        dc.m_page->FillOutlines(outlines, fillMode == WINDING,
            PageFillColor(dc.Target(), brush.Solid() ? brush.pixel : brush.pattern[0]), dc.DrawableRegion());
        return;
    }
    PaintSpans(dc, PolygonSpans(outlines, fillMode, dc.DrawableRegion().Bounds()), brush, 0xF0);
}

} // namespace platform

using platform::LookupDC;

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder)
        return platform::RecordBox(*dc, EMR_RECTANGLE, RECT { left, top, right, bottom });
    if (platform::Turned(*dc)) {
        platform::Box b = platform::LogicalBox(RECT { left, top, right, bottom });
        if (b.right > b.left && b.bottom > b.top)
            platform::FillAndStroke(*dc,
                platform::Mapped(*dc,
                    { { b.left, b.top }, { b.right, b.top }, { b.right, b.bottom }, { b.left, b.bottom } }),
                &platform::WholeFigure);
        return TRUE;
    }
    auto box = platform::FigureBox(*dc, left, top, right, bottom);
    if (!box)
        return TRUE;
    const platform::Box& b = *box;
    platform::Outline outline { { b.left, b.top }, { b.right, b.top }, { b.right, b.bottom },
        { b.left, b.bottom } };
    if (platform::Gathering(*dc)) {
        platform::PathAddFigure(*dc, std::move(outline), true);
        return TRUE;
    }
    // The interior the polygon rule gives a box of whole pixels: columns [left, right), rows
    // [top, bottom).
    platform::Fill brush = platform::SelectedBrushFill(*dc, true);
    platform::PaintArea(*dc,
        platform::Region(RECT { LONG(b.left), LONG(b.top), LONG(b.right), LONG(b.bottom) }), brush, 0xF0);
    if (platform::HasPen(*dc))
        platform::StrokeOutline(*dc, outline, true);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder)
        return platform::RecordRoundRect(
            *dc, RECT { left, top, right, bottom }, SIZE { cornerWidth, cornerHeight });
    if (platform::Turned(*dc)) {
        platform::Box b = platform::LogicalBox(RECT { left, top, right, bottom });
        if (b.right == b.left || b.bottom == b.top)
            return TRUE;
        double rx = std::min<double>(std::abs(cornerWidth), b.right - b.left) / 2;
        double ry = std::min<double>(std::abs(cornerHeight), b.bottom - b.top) / 2;
        platform::FillAndStroke(*dc,
            platform::Mapped(
                *dc, platform::RoundRectOutline(b, rx, ry, platform::LogicalScaleToDevice(dc->m_attributes))),
            &platform::WholeFigure);
        return TRUE;
    }
    auto box = platform::FigureBox(*dc, left, top, right, bottom);
    if (!box)
        return TRUE;
    const platform::Box& b = *box;
    double rx
        = std::min<double>(platform::LogicalWidthToDevice(dc->m_attributes, cornerWidth), b.right - b.left)
        / 2;
    double ry
        = std::min<double>(platform::LogicalHeightToDevice(dc->m_attributes, cornerHeight), b.bottom - b.top)
        / 2;
    platform::FillAndStroke(*dc, platform::RoundRectOutline(b, rx, ry), &platform::WholeFigure);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder)
        return platform::RecordBox(*dc, EMR_ELLIPSE, RECT { left, top, right, bottom });
    if (platform::Turned(*dc)) {
        platform::Box b = platform::LogicalBox(RECT { left, top, right, bottom });
        if (b.right > b.left && b.bottom > b.top)
            platform::FillAndStroke(*dc,
                platform::Mapped(
                    *dc, platform::EllipseOutline(b, platform::LogicalScaleToDevice(dc->m_attributes))),
                &platform::WholeFigure);
        return TRUE;
    }
    auto box = platform::FigureBox(*dc, left, top, right, bottom);
    if (!box)
        return TRUE;
    if (platform::TracesOneColour(*dc)) {
        const int n = platform::SegmentsFor(box->RadiusX(), box->RadiusY());
        // Point i + n / 2 lies half a turn from point i about the centre, for a box of whole pixels.
        const bool halfTurn = n % 2 == 0 && box->RadiusX() >= 4 && box->RadiusY() >= 4
            && std::abs(box->left + box->right) < 0x1p29 && std::abs(box->top + box->bottom) < 0x1p29;
        if (halfTurn) {
            const platform::Hidden hidden = platform::HiddenAbove(*box, n, dc->DrawableRegion().Bounds());
            platform::FillAndStrokeTraced(*dc, platform::TracedTurnedEllipse(*box, n, hidden));
            return TRUE;
        }
        platform::FillAndStrokeTraced(*dc, platform::TracedEllipse(*box, n, 2 * platform::Pi / n, [n](int i) {
            return 2 * platform::Pi * i / n;
        }));
        return TRUE;
    }
    platform::FillAndStroke(*dc, platform::EllipseOutline(*box), &platform::WholeFigure);
    return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return platform::DrawArcFigure(hdc, platform::ArcFigure::Arc, RECT { left, top, right, bottom },
        POINT { xStart, yStart }, POINT { xEnd, yEnd });
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return platform::DrawArcFigure(hdc, platform::ArcFigure::Pie, RECT { left, top, right, bottom },
        POINT { xStart, yStart }, POINT { xEnd, yEnd });
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return platform::DrawArcFigure(hdc, platform::ArcFigure::Chord, RECT { left, top, right, bottom },
        POINT { xStart, yStart }, POINT { xEnd, yEnd });
}

static platform::Outline SurfaceOutline(const platform::DeviceContext& dc, const POINT* points, int count)
{
    platform::Outline outline;
    for (int i = 0; i < count; ++i) {
        POINT p = platform::LogicalToSurface(dc, points[i]);
        outline.push_back(platform::PointF { double(p.x), double(p.y) });
    }
    return outline;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    auto dc = LookupDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    if (dc->m_recorder)
        return platform::RecordPoints(*dc, EMR_POLYGON, points, count);
    platform::Outline outline = SurfaceOutline(*dc, points, count);
    if (platform::Gathering(*dc)) {
        platform::PathAddFigure(*dc, std::move(outline), true);
        return TRUE;
    }
    platform::FillAndStrokeOutline(*dc, outline, dc->m_attributes.polyFillMode);
    return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons)
{
    auto dc = LookupDC(hdc);
    if (!dc || !points || !counts || polygons < 1)
        return FALSE;
    if (dc->m_recorder)
        return platform::RecordPolyPolygon(*dc, points, counts, polygons);
    std::vector<platform::Outline> outlines;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2)
            return FALSE;
        outlines.push_back(SurfaceOutline(*dc, points, counts[i]));
        points += counts[i];
    }
    if (platform::Gathering(*dc)) {
        for (auto& outline : outlines)
            platform::PathAddFigure(*dc, std::move(outline), true);
        return TRUE;
    }
    platform::FillOutlines(*dc, outlines, dc->m_attributes.polyFillMode);
    if (platform::HasPen(*dc))
        for (const auto& outline : outlines)
            platform::StrokeOutline(*dc, outline, true);
    return TRUE;
}

BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    RECT rect { left, top, right, bottom };
    POINT start { xStart, yStart }, end { xEnd, yEnd };
    POINT last = platform::OnRadial(rect, end);
    if (dc->m_recorder)
        return platform::RecordArcTo(*dc, rect, start, end, last);
    auto arc = platform::ArcOutline(*dc, platform::ArcFigure::Arc, rect, start, end);
    platform::Outline line;
    if (arc)
        line = std::move(*arc);
    else
        line.push_back(platform::LogicalToSurfaceExact(*dc, last.x, last.y));
    platform::DrawFromCurrent(*dc, line, last);
    return TRUE;
}

BOOL AngleArc(HDC hdc, int x, int y, DWORD radius, FLOAT startAngle, FLOAT sweepAngle)
{
    auto dc = LookupDC(hdc);
    if (!dc || !std::isfinite(startAngle) || !std::isfinite(sweepAngle) || radius > 0x7FFFFFFF)
        return FALSE;
    double r = radius, a0 = startAngle * platform::Pi / 180;
    auto at = [&](double t) { return platform::PointF { x + r * std::cos(t), y - r * std::sin(t) }; };
    // Past a whole turn the arc goes round once and on to its end.
    double sweep = sweepAngle;
    if (std::abs(sweep) > 360)
        sweep = std::copysign(360 + std::fmod(std::abs(sweep), 360.0), sweep);
    double a1 = a0 + sweep * platform::Pi / 180;
    platform::PointF endAt = at(a1);
    auto whole = [](double v) { return LONG(std::clamp(std::round(v), -2147483648.0, 2147483647.0)); };
    POINT last { whole(endAt.x), whole(endAt.y) };
    if (dc->m_recorder)
        return platform::RecordAngleArc(*dc, POINT { x, y }, radius, startAngle, sweepAngle, last);
    double scale = platform::LogicalScaleToDevice(dc->m_attributes);
    int n = std::max(2, int(platform::SegmentsFor(r * scale, r * scale) * std::abs(sweep) / 360) + 1);
    platform::Outline line;
    for (int i = 0; i <= n; ++i) {
        platform::PointF p = at(a0 + (a1 - a0) * i / n);
        line.push_back(platform::LogicalToSurfaceExact(*dc, p.x, p.y));
    }
    platform::DrawFromCurrent(*dc, line, last);
    return TRUE;
}
