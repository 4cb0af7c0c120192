/*
 * Composes, inverts and converts affine transforms, and implements the GDI calls that keep one per
 * DC in m_attributes.world. A DC has to be in GM_ADVANCED before its transform can be set or
 * modified. New values are checked for an inverse before they are stored, so a refused call leaves
 * the current transform alone; a stored one also goes to the metafile recorder if the DC has one.
 */
#include "platform/raster/WorldTransform.h"

#include <cmath>

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/WorldTransformInternal.h"

namespace platform {

WorldTransform WorldTransform::Then(const WorldTransform& n) const
{
    // Points are row vectors, so this is the product this × n and the order counts: doubling, then
    // moving by 10 takes x = 3 to 16, while moving first takes it to 26.
    return WorldTransform { m11 * n.m11 + m12 * n.m21, m11 * n.m12 + m12 * n.m22, m21 * n.m11 + m22 * n.m21,
        m21 * n.m12 + m22 * n.m22, dx * n.m11 + dy * n.m21 + n.dx, dx * n.m12 + dy * n.m22 + n.dy };
}

std::optional<WorldTransform> WorldTransform::Inverse() const
{
    double det = m11 * m22 - m12 * m21;
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    // The move is undone along the inverted axes: m11 = 2 and dx = 10 give i11 = 0.5 and a new dx
    // of -5, which takes 16 back to 3.
    double i11 = m22 / det, i12 = -m12 / det, i21 = -m21 / det, i22 = m11 / det;
    return WorldTransform { i11, i12, i21, i22, -(dx * i11 + dy * i21), -(dx * i12 + dy * i22) };
}

XFORM WorldTransform::Xform() const
{
    return XFORM { FLOAT(m11), FLOAT(m12), FLOAT(m21), FLOAT(m22), FLOAT(dx), FLOAT(dy) };
}

WorldTransform WorldTransform::Of(const XFORM& x)
{
    for (FLOAT v : { x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy })
        if (!std::isfinite(v))
            return WorldTransform {};
    return WorldTransform { x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy };
}

namespace {

    // A transform a DC can take: finite, and not flattening the plane.
    bool Usable(const XFORM& x)
    {
        // This has to come before Of, which turns a NaN into the identity; that has an inverse and
        // would pass.
        for (FLOAT v : { x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy })
            if (!std::isfinite(v))
                return false;
        return WorldTransform::Of(x).Inverse().has_value();
    }

} // namespace

} // namespace platform

int SetGraphicsMode(HDC hdc, int mode)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED))
        return 0;
    platform::DcAttributes& a = dc->m_attributes;
    // The DC has to be given the identity while still in GM_ADVANCED, as the calls that change the
    // transform fail afterwards.
    if (mode == GM_COMPATIBLE && !a.world.Identity())
        return 0;
    int previous = a.graphicsMode;
    a.graphicsMode = mode;
    return previous;
}

int GetGraphicsMode(HDC hdc)
{
    auto dc = platform::LookupDC(hdc);
    return dc ? dc->m_attributes.graphicsMode : 0;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xform)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || !xform || dc->m_attributes.graphicsMode != GM_ADVANCED || !platform::Usable(*xform))
        return FALSE;
    dc->m_attributes.world = platform::WorldTransform::Of(*xform);
    if (dc->m_recorder)
        platform::RecordWorldTransform(*dc, EMR_SETWORLDTRANSFORM, *xform, 0);
    return TRUE;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xform, DWORD mode)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || dc->m_attributes.graphicsMode != GM_ADVANCED)
        return FALSE;
    platform::WorldTransform& world = dc->m_attributes.world;
    platform::WorldTransform next;
    if (mode == MWT_IDENTITY) {
        next = platform::WorldTransform {};
    } else {
        if (!xform || !platform::Usable(*xform) || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY))
            return FALSE;
        platform::WorldTransform x = platform::WorldTransform::Of(*xform);
        next = mode == MWT_LEFTMULTIPLY ? x.Then(world) : world.Then(x);
        // Two usable factors can still give an unusable product: repeated shrinking makes the
        // determinant underflow to 0.
        if (!next.Inverse())
            return FALSE;
    }
    world = next;
    // xform can be null here just for MWT_IDENTITY; the record then carries the identity's values.
    if (dc->m_recorder)
        platform::RecordWorldTransform(
            *dc, EMR_MODIFYWORLDTRANSFORM, xform ? *xform : XFORM { 1, 0, 0, 1, 0, 0 }, mode);
    return TRUE;
}

BOOL GetWorldTransform(HDC hdc, LPXFORM xform)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || !xform)
        return FALSE;
    *xform = dc->m_attributes.world.Xform();
    return TRUE;
}
