/*
 * Draws on a device context through a mapping kept in a separate record. Creation copies the
 * context's mapping into the record and then makes the context one-to-one; the origin and extent
 * setters change the record alone. A drawing call converts its logical points with the stored
 * origins and extents, limits or clips the result and passes device units on. Lines are cut along
 * their own slope, and a blit's source and destination are clipped as a pair. Code that sets
 * another mapping on the context meanwhile would have it applied on top of these conversions.
 */
#include "render/DrawSurface.h"

#include <cmath>

namespace {

// Added before every floor of a conversion or clip: conversions round to the nearest unit.
constexpr double Rounding = 0.5;

// A converted coordinate as an int32; a value without a finite result (a zero extent) is placed at
// the low limit, where nothing of it shows.
LONG ToDevice(double value)
{
    if (!std::isfinite(value))
        return -CoordLimit;
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, so the rounding does not
    // change direction at the origin.
    value = std::floor(value + Rounding);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : LONG(value);
}

// Slides endpoint (u, v) along the segment toward (otherU, otherV) until v reaches the limit it
// crossed; u moves by the truncated share of the segment.
void SlideToLimit(double& u, double& v, double otherU, double otherV)
{
    double limit = v > CoordLimit ? CoordLimit : v < -CoordLimit ? -CoordLimit : v;
    // Already inside, or parallel to the limit, where the division below would be by zero.
    if (limit == v || otherV == v)
        return;
    double t = (limit - v) / (otherV - v);
    // The other end lies outside on the same side, so the segment never reaches this limit; the
    // caller's Limit brings the point in.
    if (t < 0 || t > 1)
        return;
    u += std::trunc(t * (otherU - u));
    v = limit;
}

LONG Limit(LONG v)
{
    return v > CoordLimit ? CoordLimit : v < -CoordLimit ? -CoordLimit : v;
}
POINT Limit(POINT p)
{
    return { Limit(p.x), Limit(p.y) };
}

// With window origin 100 and extent 200, viewport origin 10 and extent 400, x = 150 gives 50 / 200
// * 400 + 10 = 110. In floating point a zero window extent gives a non-finite value, which
// ToDevice handles, and not a trap.
double DeviceX(const DrawSurface* s, double x)
{
    return (x - s->windowOrg.x) / s->windowExt.x * s->viewportExt.x + s->viewportOrg.x;
}
double DeviceY(const DrawSurface* s, double y)
{
    return (y - s->windowOrg.y) / s->windowExt.y * s->viewportExt.y + s->viewportOrg.y;
}

POINT ToDevicePoint(const DrawSurface* s, POINT p)
{
    return { ToDevice(DeviceX(s, p.x)), ToDevice(DeviceY(s, p.y)) };
}

// Every coordinate is widened before anything is subtracted from it, so far coordinates end at the
// limit on their own side.
POINT ToLogicalPoint(const DrawSurface* s, POINT p)
{
    return { ToDevice((double(p.x) - s->viewportOrg.x) / s->viewportExt.x * s->windowExt.x + s->windowOrg.x),
        ToDevice((double(p.y) - s->viewportOrg.y) / s->viewportExt.y * s->windowExt.y + s->windowOrg.y) };
}

POINT ToDeviceSize(const DrawSurface* s, int width, int height)
{
    return { ToDevice(double(width) / s->windowExt.x * s->viewportExt.x),
        ToDevice(double(height) / s->windowExt.y * s->viewportExt.y) };
}

LONG Saturated(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : LONG(value);
}

LONG Difference(LONG to, LONG from)
{
    return Saturated(int64_t(to) - from);
}

// The device size of a blit at (x, y): its far corner is converted as a point, so the blit covers
// exactly the device rectangle its two corners convert to, as every invalidation of it does.
POINT ToDeviceExtent(const DrawSurface* s, int x, int y, int width, int height)
{
    // With a window extent of 2 to a viewport extent of 1 and origins at 0, x = 1 and width 1
    // convert to corners 1 and 1, so the extent is 0; converting the width alone would give 1 and
    // overlap the neighbouring blit.
    const double x0 = DeviceX(s, x), x1 = DeviceX(s, double(x) + width);
    const double y0 = DeviceY(s, y), y1 = DeviceY(s, double(y) + height);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return ToDeviceSize(s, width, height);
    return { Difference(ToDevice(x1), ToDevice(x0)), Difference(ToDevice(y1), ToDevice(y0)) };
}

void ResetDeviceMapping(HDC dc)
{
    // The mode has to come first, as the context ignores extents set under fixed modes such as
    // MM_TEXT.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
}

BOOL SetMember(POINT& member, int x, int y, POINT* previous)
{
    if (previous)
        *previous = member;
    member = { x, y };
    return TRUE;
}

BOOL GetMember(const DrawSurface* surface, const POINT DrawSurface::*member, POINT* out)
{
    if (!surface || !out)
        return FALSE;
    *out = surface->*member;
    return TRUE;
}

// A size vanishes when it reaches zero or changes sign. Negative sizes, which mirror a blit, count
// as well as positive ones; a size that was zero before never counts.
bool Vanished(int before, int after)
{
    return (before > 0 && after <= 0) || (before < 0 && after >= 0);
}

// Clips one axis of a rectangle (near edge p, size n) to lower..upper and moves the matching edges
// of the other rectangle (q, m) by the same distances scaled by m / n. Edges far outside the limits
// are moved in 64 bits.
bool ClipAxis(int& near, int& size, int& otherNear, int& otherSize, int lower, int upper)
{
    const int64_t n0 = size;
    if (n0 == 0)
        return false;
    int64_t p = near, n = size, q = otherNear, m = otherSize;
    // Taken once from the sizes before clipping, so both edges move at the same scale. Near
    // -17000, size 4000 and lower limit -16000 with another size of 2000 give a ratio of 0.5: the
    // near edge moves 1000 and the other one 500.
    const double ratio = double(m) / double(n0);
    auto scaled = [&](int64_t distance) { return int64_t(std::floor(double(distance) * ratio + Rounding)); };
    auto moveNear = [&](int64_t to) {
        int64_t d = to - p;
        int64_t sd = scaled(d);
        p = to;
        n -= d;
        q += sd;
        m -= sd;
    };
    auto moveFar = [&](int64_t to) {
        int64_t d = to - (p + n);
        n += d;
        m += scaled(d);
    };
    if (p < lower)
        moveNear(lower);
    else if (p > upper)
        moveNear(upper);
    // Tests the far edge after the near one has moved. A rectangle wholly outside ends with both
    // edges on the same limit, and so with size 0.
    if (p + n < lower)
        moveFar(lower);
    else if (p + n > upper)
        moveFar(upper);
    near = Saturated(p);
    size = Saturated(n);
    otherNear = Saturated(q);
    otherSize = Saturated(m);
    // Only the signs are compared, since the 64-bit size may not fit the int parameters.
    return !Vanished(int(n0 > 0 ? 1 : -1), n > 0 ? 1 : n < 0 ? -1 : 0);
}

} // namespace

DrawSurface* DrawSurfaceCreate(HDC dc)
{
    if (!dc)
        return nullptr;
    // The block stays locked for the life of the record, so the pointer handed out stays valid.
    // The zero fill also starts the current position at device (0, 0).
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DrawSurface));
    if (!block)
        return nullptr;
    auto* surface = static_cast<DrawSurface*>(GlobalLock(block));
    if (!surface) {
        GlobalFree(block);
        return nullptr;
    }
    surface->dc = dc;
    surface->reservedWord = -1;
    surface->mapMode = GetMapMode(dc);
    SIZE size;
    GetWindowExtEx(dc, &size);
    surface->windowExt = { size.cx, size.cy };
    GetViewportExtEx(dc, &size);
    surface->viewportExt = { size.cx, size.cy };
    GetWindowOrgEx(dc, &surface->windowOrg);
    GetViewportOrgEx(dc, &surface->viewportOrg);
    // Must follow the reads above, which would otherwise find the one-to-one mapping.
    ResetDeviceMapping(dc);
    return surface;
}

HDC DrawSurfaceDestroy(DrawSurface* surface)
{
    if (!surface)
        return nullptr;
    HDC dc = surface->dc;
    if (surface->reservedBlock)
        GlobalFree(surface->reservedBlock);
    // The record does not store its handle; it is found again from the locked pointer, so only a
    // pointer from DrawSurfaceCreate may be passed.
    HGLOBAL block = GlobalHandle(surface);
    GlobalUnlock(block);
    GlobalFree(block);
    return dc;
}

int DrawSurfaceSetMapMode(DrawSurface* surface, int mode)
{
    if (!surface)
        return 0;
    int previous = surface->mapMode;
    // The context takes the mode for a moment so that it supplies the extents belonging to it. The
    // stored origins stay as they are.
    SetMapMode(surface->dc, mode);
    SIZE size;
    GetWindowExtEx(surface->dc, &size);
    surface->windowExt = { size.cx, size.cy };
    GetViewportExtEx(surface->dc, &size);
    surface->viewportExt = { size.cx, size.cy };
    surface->mapMode = mode;
    ResetDeviceMapping(surface->dc);
    return previous;
}

// Answers the stored mode; the context itself is in MM_ANISOTROPIC.
int DrawSurfaceGetMapMode(DrawSurface* surface)
{
    return surface ? surface->mapMode : 0;
}

BOOL DrawSurfaceSetWindowOrg(DrawSurface* s, int x, int y, POINT* previous)
{
    return s && SetMember(s->windowOrg, x, y, previous);
}

BOOL DrawSurfaceSetViewportOrg(DrawSurface* s, int x, int y, POINT* previous)
{
    return s && SetMember(s->viewportOrg, x, y, previous);
}

// Takes effect under every map mode, as the conversions use the stored extents without looking at
// the mode.
BOOL DrawSurfaceSetWindowExt(DrawSurface* s, int x, int y, POINT* previous)
{
    return s && SetMember(s->windowExt, x, y, previous);
}

BOOL DrawSurfaceSetViewportExt(DrawSurface* s, int x, int y, POINT* previous)
{
    return s && SetMember(s->viewportExt, x, y, previous);
}

BOOL DrawSurfaceOffsetWindowOrg(DrawSurface* s, int dx, int dy, POINT* previous)
{
    return s
        && SetMember(s->windowOrg, Saturated(int64_t(s->windowOrg.x) + dx),
            Saturated(int64_t(s->windowOrg.y) + dy), previous);
}

BOOL DrawSurfaceGetWindowOrg(DrawSurface* s, POINT* out)
{
    return GetMember(s, &DrawSurface::windowOrg, out);
}
BOOL DrawSurfaceGetViewportOrg(DrawSurface* s, POINT* out)
{
    return GetMember(s, &DrawSurface::viewportOrg, out);
}
BOOL DrawSurfaceGetWindowExt(DrawSurface* s, POINT* out)
{
    return GetMember(s, &DrawSurface::windowExt, out);
}
BOOL DrawSurfaceGetViewportExt(DrawSurface* s, POINT* out)
{
    return GetMember(s, &DrawSurface::viewportExt, out);
}

// Results are held to the int32 range but not to CoordLimit. Each point is converted by value, so
// in and out may be the same array.
BOOL DrawSurfaceLogicalToDevice(DrawSurface* s, const POINT* in, POINT* out, int count)
{
    if (!s)
        return FALSE;
    for (int i = 0; i < count; ++i)
        out[i] = ToDevicePoint(s, in[i]);
    return TRUE;
}

BOOL DrawSurfaceDeviceToLogical(DrawSurface* s, const POINT* in, POINT* out, int count)
{
    if (!s)
        return FALSE;
    for (int i = 0; i < count; ++i)
        out[i] = ToLogicalPoint(s, in[i]);
    return TRUE;
}

// Passed on unconverted: x, y and the previous origin are in device units.
BOOL DrawSurfaceSetBrushOrigin(DrawSurface* s, int x, int y, POINT* previous)
{
    return s && SetBrushOrgEx(s->dc, x, y, previous);
}

int DrawSurfaceGetClipBox(DrawSurface* s, RECT* box)
{
    if (!s || !box)
        return ERROR;
    // The context is one-to-one, so the box arrives in device units. Under a mapping that flips an
    // axis the converted corners are not swapped back, and top may be greater than bottom.
    int type = GetClipBox(s->dc, box);
    POINT corners[2] = { { box->left, box->top }, { box->right, box->bottom } };
    DrawSurfaceDeviceToLogical(s, corners, corners, 2);
    *box = { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    return type;
}

BOOL DrawSurfaceMoveTo(DrawSurface* s, int x, int y, POINT* previous)
{
    if (!s)
        return FALSE;
    // Converted back with the present mapping, so after rounding or a change of mapping it can
    // differ from the point last given.
    if (previous)
        *previous = ToLogicalPoint(s, s->currentPosition);
    s->currentPosition = ToDevicePoint(s, { x, y });
    POINT limited = Limit(s->currentPosition);
    return MoveToEx(s->dc, limited.x, limited.y, nullptr);
}

BOOL DrawSurfaceLineTo(DrawSurface* s, int x, int y)
{
    if (!s)
        return FALSE;
    POINT p1 = ToDevicePoint(s, { x, y });
    // Starts from the unlimited device position in the record, as the context holds only a limited
    // one. A mapping change since the last move does not shift it.
    double ax = s->currentPosition.x, ay = s->currentPosition.y, bx = p1.x, by = p1.y;
    // Each end is slid in y and then in x, the second end against the first one's new place. From
    // (0, 0) to (32000, 16000) the far end becomes (16000, 8000), which keeps the slope; limiting
    // each coordinate alone would give (16000, 16000).
    SlideToLimit(ax, ay, bx, by);
    SlideToLimit(ay, ax, by, bx);
    SlideToLimit(bx, by, ax, ay);
    SlideToLimit(by, bx, ay, ax);
    // The slid coordinates are whole numbers; whatever is still outside is limited.
    POINT from = Limit(POINT { LONG(ax), LONG(ay) });
    POINT to = Limit(POINT { LONG(bx), LONG(by) });
    MoveToEx(s->dc, from.x, from.y, nullptr);
    BOOL drawn = LineTo(s->dc, to.x, to.y);
    // The true end is kept, not the slid one, so that the next line starts on its proper course.
    s->currentPosition = p1;
    return drawn;
}

BOOL DrawSurfaceRectangle(DrawSurface* s, int left, int top, int right, int bottom)
{
    if (!s)
        return FALSE;
    // The sides run along the axes, so limiting the corners shortens them without slanting them.
    POINT a = Limit(ToDevicePoint(s, { left, top })), b = Limit(ToDevicePoint(s, { right, bottom }));
    return Rectangle(s->dc, a.x, a.y, b.x, b.y);
}

BOOL DrawSurfaceTextOut(DrawSurface* s, int x, int y, LPCSTR text, int length)
{
    if (!s)
        return FALSE;
    POINT origin = Limit(ToDevicePoint(s, { x, y }));
    return TextOutA(s->dc, origin.x, origin.y, text, length);
}

BOOL DrawSurfacePatBlt(DrawSurface* s, int x, int y, int width, int height, DWORD rop)
{
    if (!s)
        return FALSE;
    POINT origin = ToDevicePoint(s, { x, y });
    POINT size = ToDeviceExtent(s, x, y, width, height);
    int dx = origin.x, dy = origin.y, dw = size.x, dh = size.y;
    if (!ClipRectToCoordLimit(&dx, &dy, &dw, &dh))
        return FALSE;
    return PatBlt(s->dc, dx, dy, dw, dh, rop);
}

namespace {

struct DeviceBlit {
    int x, y, w, h, sx, sy, sw, sh;
};

// Without a source surface the source coordinates are taken as device units. A null sourceSize
// means an unscaled copy: the source gets the destination's device size, so clipping moves edges
// of both by equal amounts. An empty rectangle makes the result false.
bool PrepareBlit(DrawSurface* dest, int x, int y, int width, int height, DrawSurface* source, int sourceX,
    int sourceY, const POINT* sourceSize, DeviceBlit& b)
{
    POINT origin = ToDevicePoint(dest, { x, y });
    POINT size = ToDeviceExtent(dest, x, y, width, height);
    POINT sourceOrigin = source ? ToDevicePoint(source, { sourceX, sourceY }) : POINT { sourceX, sourceY };
    POINT sourceExtent = sourceSize ? *sourceSize : size;
    b = { origin.x, origin.y, size.x, size.y, sourceOrigin.x, sourceOrigin.y, sourceExtent.x,
        sourceExtent.y };
    return ClipStretchRects(&b.x, &b.y, &b.w, &b.h, &b.sx, &b.sy, &b.sw, &b.sh, -CoordLimit, CoordLimit) != 0;
}

} // namespace

BOOL DrawSurfaceBitBlt(DrawSurface* dest, int x, int y, int width, int height, DrawSurface* source,
    int sourceX, int sourceY, DWORD rop)
{
    DeviceBlit b;
    if (!dest || !PrepareBlit(dest, x, y, width, height, source, sourceX, sourceY, nullptr, b))
        return FALSE;
    return BitBlt(dest->dc, b.x, b.y, b.w, b.h, source ? source->dc : nullptr, b.sx, b.sy, rop);
}

BOOL DrawSurfaceStretchBlt(DrawSurface* dest, int x, int y, int width, int height, DrawSurface* source,
    int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    if (!dest)
        return FALSE;
    // Measured with the source's own mapping, which may differ from the destination's.
    POINT sourceSize = source ? ToDeviceExtent(source, sourceX, sourceY, sourceWidth, sourceHeight)
                              : POINT { sourceWidth, sourceHeight };
    DeviceBlit b;
    if (!PrepareBlit(dest, x, y, width, height, source, sourceX, sourceY, &sourceSize, b))
        return FALSE;
    return StretchBlt(
        dest->dc, b.x, b.y, b.w, b.h, source ? source->dc : nullptr, b.sx, b.sy, b.sw, b.sh, rop);
}

// All four values are written even when the answer is 0. A width or height that is zero on entry
// does not count as vanished.
int ClipRectToCoordLimit(int* x, int* y, int* width, int* height)
{
    const int w0 = *width, h0 = *height;
    // In 64 bits, so that an edge far outside the limits stays on its own side.
    auto clip = [](int& near, int& size) {
        int64_t p = near, n = size;
        if (p < -CoordLimit) {
            n += p + CoordLimit;
            p = -CoordLimit;
        } else if (p > CoordLimit) {
            // The far edge stays in place while the near one moves: 17000 with size -2000 becomes
            // 16000 with size -1000.
            n = p + n - CoordLimit;
            p = CoordLimit;
        }
        if (p + n < -CoordLimit)
            n = -CoordLimit - p;
        else if (p + n > CoordLimit)
            n = CoordLimit - p;
        // Both edges now lie within the limits, so the casts lose nothing.
        near = int(p);
        size = int(n);
    };
    clip(*x, *width);
    clip(*y, *height);
    return Vanished(w0, *width) || Vanished(h0, *height) ? 0 : 1;
}

int ClipStretchRects(int* x, int* y, int* width, int* height, int* sourceX, int* sourceY, int* sourceWidth,
    int* sourceHeight, int lower, int upper)
{
    // The destination goes first, and clipping the source then moves the destination's edges in
    // turn. The first axis to fail stops the rest, so after a 0 the values may be only partly
    // clipped and must not be drawn with.
    if (!ClipAxis(*x, *width, *sourceX, *sourceWidth, lower, upper)
        || !ClipAxis(*y, *height, *sourceY, *sourceHeight, lower, upper)
        || !ClipAxis(*sourceX, *sourceWidth, *x, *width, lower, upper)
        || !ClipAxis(*sourceY, *sourceHeight, *y, *height, lower, upper))
        return 0;
    return 1;
}
