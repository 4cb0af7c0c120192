// The platform's own side of WorldTransform.h: the affine transform a DC applies to logical points
// before its mapping, and the arithmetic on it.
#pragma once

#include <optional>

#include "platform/raster/GdiTypes.h"
#include "platform/raster/PolygonFill.h"

namespace platform {

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy, as an XFORM orders them. Metafile playback
// also places pictures with it; it is the identity otherwise.
struct WorldTransform {
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;
    double dx = 0;
    double dy = 0;

    bool Identity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }
    // Each axis maps to itself: no turn and no shear.
    bool Axial() const { return m12 == 0 && m21 == 0; }
    PointF Apply(double x, double y) const
    {
        return PointF { m11 * x + m21 * y + dx, m12 * x + m22 * y + dy };
    }
    // This one first, then `next`.
    WorldTransform Then(const WorldTransform& next) const;
    // None when the transform flattens the plane.
    std::optional<WorldTransform> Inverse() const;
    XFORM Xform() const;
    // Values that are not finite numbers give the identity.
    static WorldTransform Of(const XFORM& x);
};

} // namespace platform
