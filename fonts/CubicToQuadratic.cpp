// Cubic segments as pairs of quadratic ones. The curve is moved to the origin and each axis scaled
// up to at least 4096 units; the two quadratic controls lie on the end tangents, where a tangent
// of the cubic at a searched parameter cuts them, so that their midpoint lies on the cubic.
// Products are taken in 64 bits, and the search is bounded.
#include "fonts/GlyphRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fontengine {

namespace {

    constexpr int64_t Far = int64_t(1) << 40; // intersections are kept within this range
    constexpr int64_t One = 0x4000; // 2.14
    constexpr int MaxSearchSteps = 64;

    struct Pt {
        int64_t x = 0, y = 0;
    };
    Pt operator+(Pt a, Pt b)
    {
        return { a.x + b.x, a.y + b.y };
    }
    Pt operator-(Pt a, Pt b)
    {
        return { a.x - b.x, a.y - b.y };
    }

    int64_t Clamp(double v)
    {
        return v > double(Far) ? Far : v < -double(Far) ? -Far : int64_t(v);
    }

    // Where the line through the origin along dir meets the line through p along along; false when
    // they are parallel.
    bool Intersect(Pt dir, Pt p, Pt along, Pt& out)
    {
        int64_t a = dir.x, b = dir.y, c = p.x, d = p.y, e = along.x, f = along.y;
        if (a == 0) {
            if (e == 0)
                return false;
            out = { 0, Clamp(double(d) - double(f * c / e)) };
            return true;
        }
        if (b == 0) {
            if (f == 0)
                return false;
            out = { Clamp(double(c) - double(e * d / f)), 0 };
            return true;
        }
        int64_t denominator = a * f - b * e;
        if (denominator == 0)
            return false;
        double k = double(f * c - e * d) / double(denominator);
        out = { Clamp(std::trunc(double(a) * k)), Clamp(std::trunc(double(b) * k)) };
        return true;
    }

    // How far P lies from the midpoint of A and B, signed by the side along the larger axis.
    int64_t Deviation(Pt p, Pt a, Pt b)
    {
        int64_t g = 2 * p.x - a.x - b.x, h = 2 * p.y - a.y - b.y;
        int64_t ag = std::llabs(g), ah = std::llabs(h);
        if (ag < ah)
            return ((h < 0) != (b.y < a.y)) ? -(ah + (ag >> 1)) : ah + (ag >> 1);
        return ((g < 0) != (b.x < a.x)) ? -(ag + (ah >> 1)) : ag + (ah >> 1);
    }

    struct Scale {
        int sx = 0, sy = 0;
        Pt Real(Pt v) const
        {
            int64_t rx = (int64_t(1) << sx) >> 1, ry = (int64_t(1) << sy) >> 1;
            return { (v.x + rx) >> sx, (v.y + ry) >> sy };
        }
    };

    // Foot of the perpendicular from p onto the line through a and b; p itself when that fails.
    Pt Foot(Pt p, Pt a, Pt b)
    {
        Pt dir = b - a, foot;
        if (!Intersect(dir, p - a, { -dir.y, dir.x }, foot))
            return p;
        return foot + a;
    }

    bool Opposite(int64_t a, int64_t b)
    {
        return (a > 0 && b < 0) || (a < 0 && b > 0);
    }

    bool Fits(Pt v)
    {
        return v.x >= INT16_MIN && v.x <= INT16_MAX && v.y >= INT16_MIN && v.y <= INT16_MAX;
    }

    // The fitted pair, relative to P0 and normalised; 0, or the fallback code.
    int Fit(Pt& d1, Pt& d2, Pt d3, const Scale& scale, Pt& q1, Pt& q2)
    {
        Pt t0 = d1, t3 = d3 - d2, corner;
        if (!Intersect(t0, d2, t3, corner))
            return 1;
        Pt l = d2 - d1;
        int64_t w = t0.x * l.y - t0.y * l.x, v = l.x * t3.y - l.y * t3.x;
        if (Opposite(w, v)) {
            int64_t e = d3.x * d1.y - d3.y * d1.x, f = d3.x * d2.y - d3.y * d2.x;
            if (Opposite(e, f))
                return 2;
            if ((e >= 0 && f >= 0 && w > 0) || (e <= 0 && f <= 0 && w < 0))
                d1 = Foot(d1, {}, d2);
            else
                d2 = Foot(d2, d1, d3);
        }
        Pt realCorner = scale.Real(corner), realEnd = scale.Real(d3);
        int64_t lo = 0, hi = One;
        int64_t fLo = Deviation({}, {}, realCorner), fHi = Deviation(realEnd, realCorner, realEnd);
        q1 = d1;
        q2 = d2;
        for (int step = 0; step < MaxSearchSteps; ++step) {
            int64_t t = fLo == fHi ? (lo + hi) / 2 : lo + (hi - lo) * fLo / (fLo - fHi);
            t = t < lo ? lo : t > hi ? hi : t;
            int64_t t2 = (t * t + 0x2000) >> 14, t3c = (t2 * t + 0x2000) >> 14;
            int64_t c2 = 3 * t2 - 3 * t3c, c1 = 3 * t - 3 * t2 - c2;
            Pt b = { (t3c * d3.x + c2 * d2.x + c1 * d1.x + 0x2000) >> 14,
                (t3c * d3.y + c2 * d2.y + c1 * d1.y + 0x2000) >> 14 };
            int64_t s2 = 2 * t - 3 * t2, s1 = One - s2 - 2 * t;
            Pt tangent = { (t2 * d3.x + s2 * d2.x + s1 * d1.x + 0x1000) >> 13,
                (t2 * d3.y + s2 * d2.y + s1 * d1.y + 0x1000) >> 13 };
            if (!Intersect(t0, b, tangent, q1))
                q1 = d1;
            Pt q2Relative;
            q2 = Intersect(t3, b - d2, tangent, q2Relative) ? d2 + q2Relative : d2;
            int64_t o = Deviation(scale.Real(b), scale.Real(q1), scale.Real(q2));
            if (o >= -4 && o <= 4)
                break;
            if ((o < 0) != (fLo < 0)) {
                if (t >= hi)
                    break;
                fHi = o;
                hi = t;
            } else {
                if (lo >= t)
                    break;
                fLo = o;
                lo = t;
            }
        }
        return 0;
    }

} // namespace

RelativeQuadratics FitQuadratics(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    Pt d1 = { x1, y1 }, d2 = { x2, y2 }, d3 = { x3, y3 };
    int64_t mx = std::max({ std::llabs(d1.x), std::llabs(d2.x), std::llabs(d3.x) });
    int64_t my = std::max({ std::llabs(d1.y), std::llabs(d2.y), std::llabs(d3.y) });
    Scale scale;
    Pt q1, q2;
    RelativeQuadratics r {};
    r.result = 1;
    if (mx != 0 && my != 0) {
        for (; mx < 4096; mx *= 2, ++scale.sx)
            d1.x *= 2, d2.x *= 2, d3.x *= 2;
        for (; my < 4096; my *= 2, ++scale.sy)
            d1.y *= 2, d2.y *= 2, d3.y *= 2;
        r.result = Fit(d1, d2, d3, scale, q1, q2);
    }
    if (r.result == 0) {
        Pt f1 = scale.Real(q1), f2 = scale.Real(q2);
        r.fitted[0] = f1.x;
        r.fitted[1] = f1.y;
        r.fitted[2] = f2.x;
        r.fitted[3] = f2.y;
    }
    Pt b1 = scale.Real({ d1.x >> 1, d1.y >> 1 }), b2 = scale.Real({ (d3.x + d2.x) >> 1, (d3.y + d2.y) >> 1 });
    r.fallback[0] = b1.x;
    r.fallback[1] = b1.y;
    r.fallback[2] = b2.x;
    r.fallback[3] = b2.y;
    return r;
}

int PlaceQuadratics(const RelativeQuadratics& r, int16_t x0, int16_t y0, int16_t* q1x, int16_t* q1y,
    int16_t* q2x, int16_t* q2y)
{
    Pt p0 = { x0, y0 };
    Pt out1, out2;
    int result = r.result;
    if (result == 0) {
        out1 = Pt { r.fitted[0], r.fitted[1] } + p0;
        out2 = Pt { r.fitted[2], r.fitted[3] } + p0;
    }
    if (result != 0 || !Fits(out1) || !Fits(out2)) {
        result = result ? result : 1;
        out1 = Pt { r.fallback[0], r.fallback[1] } + p0;
        out2 = Pt { r.fallback[2], r.fallback[3] } + p0;
    }
    *q1x = int16_t(out1.x);
    *q1y = int16_t(out1.y);
    *q2x = int16_t(out2.x);
    *q2y = int16_t(out2.y);
    return result;
}

int CubicToQuadratic(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
    int16_t y3, int16_t* q1x, int16_t* q1y, int16_t* q2x, int16_t* q2y)
{
    RelativeQuadratics r = FitQuadratics(x1 - x0, y1 - y0, x2 - x0, y2 - y0, x3 - x0, y3 - y0);
    return PlaceQuadratics(r, x0, y0, q1x, q1y, q2x, q2y);
}

} // namespace fontengine
