/*
 * Gathers drawing into figures on a DC, then fills, strokes, clips with or converts them.
 * BeginPath opens the path, the drawing helpers append to its figures while it is open, and
 * EndPath makes it available to the calls that use it. Filling, stroking and region conversion
 * take the figures and reset the path, so each path serves one such call; GetPath, FlattenPath and
 * WidenPath leave it ended for another. Points are kept in surface pixels and shifted by the DC's
 * origin when device or logical units are needed. On a recording DC, the calls that fill or stroke
 * are recorded instead of carried out.
 */
#include "platform/raster/Paths.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/LastError.h"
#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/PathInternal.h"
#include "platform/raster/Pen.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/RegionOutlines.h"
#include "platform/raster/Regions.h"
#include "platform/raster/RegionsInternal.h"
#include "platform/raster/Stroke.h"

namespace platform {

bool Gathering(const DeviceContext& dc)
{
    return dc.m_path.state == DcPath::State::Open;
}

// The current position moves in both cases, so a later line continues from the same place whether
// this one was gathered or stroked.
void LinesFrom(DeviceContext& dc, PointF from, const Outline& line, POINT to)
{
    if (Gathering(dc)) {
        PointF at = from;
        for (const PointF& p : line) {
            // The starting point matters only when no figure is open to continue; otherwise the
            // line runs from the figure's own last point.
            PathLineTo(dc, at, p);
            at = p;
        }
    } else {
        Outline whole { from };
        whole.insert(whole.end(), line.begin(), line.end());
        StrokeOutline(dc, whole, false);
    }
    dc.m_attributes.currentPosition = to;
}

void PathMoveTo(DeviceContext& dc, PointF p)
{
    auto& figures = dc.m_path.figures;
    // A move straight after another move replaces the lone point, so repeated moves leave no trail
    // of one-point figures.
    if (!figures.empty() && !figures.back().ended && figures.back().points.size() == 1)
        figures.back().points[0] = p;
    else
        figures.push_back(PathFigure { { p }, false, false, {} });
}

Outline PathFigure::Flat() const
{
    if (kinds.empty())
        return points;
    Outline out;
    out.reserve(points.size());
    for (size_t i = 0; i < points.size();) {
        // A curve starts at the point before its three controls, so points 1 to 3 are flattened
        // from point 0. The start is already in the output, and FlattenCurves does not add it
        // again.
        if (i > 0 && kinds[i] == PT_BEZIERTO && i + 2 < points.size()) {
            FlattenCurves(points[i - 1], &points[i], 3, out);
            i += 3;
        } else {
            out.push_back(points[i++]);
        }
    }
    return out;
}

namespace {

    // The figure that the next line or curve continues: the last one, or a new one from `from`.
    PathFigure& Continued(DeviceContext& dc, PointF from)
    {
        auto& figures = dc.m_path.figures;
        if (figures.empty() || figures.back().ended)
            figures.push_back(PathFigure { { from }, false, false, {} });
        return figures.back();
    }

} // namespace

void PathLineTo(DeviceContext& dc, PointF from, PointF to)
{
    PathFigure& f = Continued(dc, from);
    f.points.push_back(to);
    // An empty list means that all points are joined by lines, so it stays empty until a curve
    // arrives; after that it must keep one kind per point.
    if (!f.kinds.empty())
        f.kinds.push_back(PT_LINETO);
}

void PathCurvesTo(DeviceContext& dc, PointF from, const Outline& controls, bool own)
{
    // The new figure is left unended so that Continued picks it up just below instead of starting
    // another.
    if (own)
        dc.m_path.figures.push_back(PathFigure { { from }, false, false, {} });
    PathFigure& f = Continued(dc, from);
    // The first curve in a figure gives its earlier points a kind as well. Two points followed by
    // one curve end up as PT_MOVETO, PT_LINETO and three PT_BEZIERTO.
    if (f.kinds.empty())
        f.kinds.assign(f.points.size(), PT_LINETO);
    f.kinds[0] = PT_MOVETO;
    // Leftover controls that do not make a full curve are dropped: 7 controls give 6 points.
    size_t whole = controls.size() / 3 * 3;
    f.points.insert(f.points.end(), controls.begin(), controls.begin() + ptrdiff_t(whole));
    f.kinds.insert(f.kinds.end(), whole, PT_BEZIERTO);
    f.ended = own;
}

// The figure is added already ended, so a following line starts a new figure instead of extending
// this shape. An empty outline adds nothing.
void PathAddFigure(DeviceContext& dc, Outline points, bool closed)
{
    if (!points.empty())
        dc.m_path.figures.push_back(PathFigure { std::move(points), closed, true, {} });
}

namespace {

    // The DC whose path is ended and may be used; its figures are taken by the caller.
    std::shared_ptr<DeviceContext> EndedPath(HDC hdc, std::vector<PathFigure>& figures)
    {
        auto dc = LookupDC(hdc);
        if (!dc || dc->m_path.state != DcPath::State::Ended)
            return nullptr;
        // The figures are moved out before the reset, which puts the state back to None; a second
        // use of the same path therefore fails.
        figures = std::move(dc->m_path.figures);
        dc->m_path = DcPath {};
        return dc;
    }

    // Figures of a single point, such as a move with no line after it, are left out because they
    // have neither area nor length.
    std::vector<Outline> Outlines(const std::vector<PathFigure>& figures)
    {
        std::vector<Outline> outlines;
        for (const PathFigure& f : figures)
            if (f.points.size() > 1)
                outlines.push_back(f.Flat());
        return outlines;
    }

    bool HasPen(const DeviceContext& dc)
    {
        const auto* pen = static_cast<const PenObject*>(dc.m_attributes.pen.get());
        return pen && pen->Style() != PS_NULL;
    }

    void Stroke(DeviceContext& dc, const std::vector<PathFigure>& figures)
    {
        if (!HasPen(dc))
            return;
        for (const PathFigure& f : figures)
            if (f.points.size() > 1)
                StrokeOutline(dc, f.Flat(), f.closed);
    }

    // Paths become regions within 20 bits either way, as polygon regions do.
    constexpr LONG Reach = 1 << 20;

    // The filled path in device units, inside `within`.
    Region PathRegion(const DeviceContext& dc, const std::vector<PathFigure>& figures, const RECT& within)
    {
        std::vector<Outline> outlines = Outlines(figures);
        for (Outline& o : outlines)
            for (PointF& p : o)
                p = PointF { p.x - dc.m_origin.x, p.y - dc.m_origin.y };
        // Clamping to Reach bounds the region's coordinates even when the caller's rectangle is
        // larger.
        const RECT limit { std::max(within.left, -Reach), std::max(within.top, -Reach),
            std::min(within.right, Reach), std::min(within.bottom, Reach) };
        return PolygonRegion(outlines, dc.m_attributes.polyFillMode, limit);
    }

    // Runs `use` on the taken figures, or only records the call on a recording DC. The figures are
    // passed as a modifiable local, so a callback may change them without touching the DC's path.
    // Returns FALSE without calling `use` when there is no ended path.
    template <class Use> BOOL UsePath(HDC hdc, DWORD record, Use&& use)
    {
        auto dc = LookupDC(hdc);
        if (dc && dc->m_recorder) {
            RecordPathCall(*dc, record);
            return TRUE;
        }
        std::vector<PathFigure> figures;
        dc = EndedPath(hdc, figures);
        if (!dc)
            return FALSE;
        use(*dc, figures);
        return TRUE;
    }

} // namespace

bool TakePathRegion(HDC hdc, const RECT& within, Region& region)
{
    std::vector<PathFigure> figures;
    auto dc = EndedPath(hdc, figures);
    if (!dc)
        return false;
    region = PathRegion(*dc, figures, within);
    return true;
}

} // namespace platform

using platform::DcPath;
using platform::LookupDC;
using platform::Region;

BOOL BeginPath(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder)
        platform::RecordPathCall(*dc, EMR_BEGINPATH);
    // Any earlier path, open or ended, is discarded here.
    dc->m_path = DcPath { DcPath::State::Open, {} };
    return TRUE;
}

BOOL EndPath(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder)
        platform::RecordPathCall(*dc, EMR_ENDPATH);
    // With no open path this fails on an ordinary DC, but a recording DC still reports success
    // because the call has been recorded.
    if (dc->m_path.state != DcPath::State::Open)
        return dc->m_recorder != nullptr;
    dc->m_path.state = DcPath::State::Ended;
    return TRUE;
}

BOOL AbortPath(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder)
        platform::RecordPathCall(*dc, EMR_ABORTPATH);
    dc->m_path = DcPath {};
    return TRUE;
}

BOOL CloseFigure(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder)
        platform::RecordPathCall(*dc, EMR_CLOSEFIGURE);
    if (!platform::Gathering(*dc))
        return dc->m_recorder != nullptr;
    auto& figures = dc->m_path.figures;
    if (!figures.empty() && !figures.back().ended) {
        figures.back().closed = true;
        // Ending the figure makes the next line start a new one; without it, that line would be
        // added after the closing edge.
        figures.back().ended = true;
    }
    return TRUE;
}

BOOL FillPath(HDC hdc)
{
    return platform::UsePath(hdc, EMR_FILLPATH, [](platform::DeviceContext& dc, const auto& figures) {
        std::vector<platform::Outline> outlines = platform::Outlines(figures);
        platform::FillOutlines(dc, outlines, dc.m_attributes.polyFillMode);
    });
}

BOOL StrokePath(HDC hdc)
{
    return platform::UsePath(hdc, EMR_STROKEPATH,
        [](platform::DeviceContext& dc, const auto& figures) { platform::Stroke(dc, figures); });
}

BOOL StrokeAndFillPath(HDC hdc)
{
    return platform::UsePath(hdc, EMR_STROKEANDFILLPATH, [](platform::DeviceContext& dc, auto& figures) {
        std::vector<platform::Outline> outlines = platform::Outlines(figures);
        // The fill comes first so that the outline is drawn over its edge.
        platform::FillOutlines(dc, outlines, dc.m_attributes.polyFillMode);
        // Filling closes every figure.
        for (platform::PathFigure& f : figures)
            f.closed = true;
        platform::Stroke(dc, figures);
    });
}

HRGN PathToRegion(HDC hdc)
{
    constexpr LONG Reach = platform::Reach;
    Region path;
    if (!platform::TakePathRegion(hdc, RECT { -Reach, -Reach, Reach, Reach }, path))
        return nullptr;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    platform::LookupRegion(region)->m_region = std::move(path);
    return region;
}

BOOL SelectClipPath(HDC hdc, int mode)
{
    // Checked before the path is taken, so a wrong mode leaves the path usable.
    if (mode < RGN_AND || mode > RGN_COPY)
        return FALSE;
    auto dc = LookupDC(hdc);
    if (dc && dc->m_recorder) {
        platform::RecordValue(*dc, EMR_SELECTCLIPPATH, DWORD(mode));
        return TRUE;
    }
    if (!dc)
        return FALSE;
    // What the path adds outside the clip is cut away again when the two meet or the path is taken
    // from the clip.
    constexpr LONG Reach = platform::Reach;
    RECT within { -Reach, -Reach, Reach, Reach };
    // For these two modes the clip's bounds are enough and keep the region small. The other modes
    // can keep parts of the path outside the clip, so they need its full reach.
    if ((mode == RGN_AND || mode == RGN_DIFF) && dc->m_attributes.clip)
        within = dc->m_attributes.clip->Bounds();
    Region path;
    if (!platform::TakePathRegion(hdc, within, path))
        return FALSE;
    if (mode == RGN_COPY) {
        dc->m_attributes.clip = std::move(path);
        return TRUE;
    }
    constexpr LONG Far = LONG(1) << 27;
    // Stands in for a missing clip. It reaches beyond Reach on every side, so it contains any path
    // region: RGN_AND then gives the path itself, and RGN_DIFF everything but the path.
    const Region everywhere(RECT { -Far, -Far, Far, Far });
    const Region& current = dc->m_attributes.clip ? *dc->m_attributes.clip : everywhere;
    static constexpr Region::Op Ops[]
        = { Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff };
    // The table follows the order of the RGN_ constants from RGN_AND, so RGN_DIFF (4) picks index
    // 3. RGN_COPY has returned already and needs no entry.
    dc->m_attributes.clip = current.Combine(path, Ops[mode - RGN_AND]);
    return TRUE;
}

// A count of 0 asks for the number of points, so a caller can size its arrays and call again.
// Arrays too small for the whole path get nothing written. The path stays ended and can still be
// used afterwards.
int GetPath(HDC hdc, LPPOINT points, LPBYTE types, int count)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return -1;
    if (dc->m_path.state != DcPath::State::Ended) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return -1;
    }
    size_t total = 0;
    for (const platform::PathFigure& f : dc->m_path.figures)
        total += f.points.size();
    if (count == 0)
        return int(total);
    if (count < 0 || size_t(count) < total || !points || !types) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    size_t at = 0;
    for (const platform::PathFigure& f : dc->m_path.figures) {
        for (size_t i = 0; i < f.points.size(); ++i, ++at) {
            // Surface pixels back to logical units.
            POINT device { LONG(std::lround(f.points[i].x)) - dc->m_origin.x,
                LONG(std::lround(f.points[i].y)) - dc->m_origin.y };
            points[at] = platform::DeviceToLogical(dc->m_attributes, device);
            // The first point of a figure is reported as a move whatever its kinds hold, and a
            // figure without kinds has lines for the rest.
            types[at] = BYTE(i == 0 ? PT_MOVETO : f.kinds.empty() ? PT_LINETO : f.kinds[i]);
        }
        // After the inner loop `at` is one past the figure, so the flag goes on its last point. A
        // closed triangle reads PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE.
        if (f.closed && !f.points.empty())
            types[at - 1] |= PT_CLOSEFIGURE;
    }
    return int(total);
}

BOOL FlattenPath(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder) {
        platform::RecordPathCall(*dc, EMR_FLATTENPATH);
        return TRUE;
    }
    if (dc->m_path.state != DcPath::State::Ended)
        return FALSE;
    for (platform::PathFigure& f : dc->m_path.figures) {
        // Flat reads the kinds, so they are cleared only afterwards; left in place, they would no
        // longer match the new points.
        f.points = f.Flat();
        f.kinds.clear();
    }
    return TRUE;
}

BOOL WidenPath(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (dc->m_recorder) {
        platform::RecordPathCall(*dc, EMR_WIDENPATH);
        return TRUE;
    }
    // A pen that does not draw areas makes the call fail with the path unchanged.
    if (dc->m_path.state != DcPath::State::Ended || !platform::PenDrawsAreas(*dc))
        return FALSE;
    Region covered;
    for (const platform::PathFigure& f : dc->m_path.figures)
        if (f.points.size() > 1)
            covered = covered.Combine(platform::StrokeArea(*dc, f.Flat(), f.closed), Region::Op::Or);
    std::vector<platform::PathFigure> widened;
    for (platform::Outline& o : platform::RegionOutlines(covered))
        widened.push_back(platform::PathFigure { std::move(o), true, true, {} });
    dc->m_path.figures = std::move(widened);
    return TRUE;
}
