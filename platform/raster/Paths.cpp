#include "platform/raster/Paths.h"

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/PathInternal.h"
#include "platform/raster/Pen.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/Regions.h"
#include "platform/raster/RegionsInternal.h"
#include "platform/raster/Stroke.h"

namespace platform {

bool Gathering(const DeviceContext& dc)
{
    return dc.m_path.state == DcPath::State::Open;
}

void PathMoveTo(DeviceContext& dc, PointF p)
{
    auto& figures = dc.m_path.figures;
    if (!figures.empty() && !figures.back().ended && figures.back().points.size() == 1)
        figures.back().points[0] = p;
    else
        figures.push_back(PathFigure { { p }, false, false });
}

void PathLineTo(DeviceContext& dc, PointF from, PointF to)
{
    auto& figures = dc.m_path.figures;
    if (figures.empty() || figures.back().ended)
        figures.push_back(PathFigure { { from }, false, false });
    figures.back().points.push_back(to);
}

void PathAddFigure(DeviceContext& dc, Outline points, bool closed)
{
    if (!points.empty())
        dc.m_path.figures.push_back(PathFigure { std::move(points), closed, true });
}

namespace {

    // The DC whose path is ended and may be used; its figures are taken by the caller.
    std::shared_ptr<DeviceContext> EndedPath(HDC hdc, std::vector<PathFigure>& figures)
    {
        auto dc = LookupDC(hdc);
        if (!dc || dc->m_path.state != DcPath::State::Ended)
            return nullptr;
        figures = std::move(dc->m_path.figures);
        dc->m_path = DcPath {};
        return dc;
    }

    std::vector<Outline> Outlines(const std::vector<PathFigure>& figures)
    {
        std::vector<Outline> outlines;
        for (const PathFigure& f : figures)
            if (f.points.size() > 1)
                outlines.push_back(f.points);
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
                StrokeOutline(dc, f.points, f.closed);
    }

    // The filled path in device units; rows are scanned within 20 bits either way, as polygon
    // regions are.
    Region PathRegion(const DeviceContext& dc, const std::vector<PathFigure>& figures)
    {
        std::vector<Outline> outlines = Outlines(figures);
        for (Outline& o : outlines)
            for (PointF& p : o)
                p = PointF { p.x - dc.m_origin.x, p.y - dc.m_origin.y };
        constexpr LONG Reach = 1 << 20;
        return Region::FromSpans(
            PolygonSpans(outlines, dc.m_attributes.polyFillMode, RECT { -Reach, -Reach, Reach, Reach }));
    }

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
        platform::FillOutlines(dc, outlines, dc.m_attributes.polyFillMode);
        // Filling closes every figure.
        for (platform::PathFigure& f : figures)
            f.closed = true;
        platform::Stroke(dc, figures);
    });
}

HRGN PathToRegion(HDC hdc)
{
    std::vector<platform::PathFigure> figures;
    auto dc = platform::EndedPath(hdc, figures);
    if (!dc)
        return nullptr;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    platform::LookupRegion(region)->m_region = platform::PathRegion(*dc, figures);
    return region;
}

BOOL SelectClipPath(HDC hdc, int mode)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return FALSE;
    auto dc = LookupDC(hdc);
    if (dc && dc->m_recorder) {
        platform::RecordValue(*dc, EMR_SELECTCLIPPATH, DWORD(mode));
        return TRUE;
    }
    std::vector<platform::PathFigure> figures;
    dc = platform::EndedPath(hdc, figures);
    if (!dc)
        return FALSE;
    Region path = platform::PathRegion(*dc, figures);
    constexpr LONG Far = LONG(1) << 27;
    Region current = dc->m_attributes.clip ? *dc->m_attributes.clip : Region(RECT { -Far, -Far, Far, Far });
    static constexpr Region::Op Ops[]
        = { Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff };
    dc->m_attributes.clip = mode == RGN_COPY ? path : current.Combine(path, Ops[mode - RGN_AND]);
    return TRUE;
}
