/*
 * Does the vector and quaternion arithmetic for turning things on the ball, and maps between the
 * ball and client pixels. The free functions keep no state; BallProjection holds just a centre and
 * a scale per axis. Two conventions live side by side: QuaternionRotate turns a vector through
 * twice the angle whose cosine is w, QuaternionTurnVector turns a perpendicular one through that
 * angle once. Neither normalises, so a quaternion off unit length also scales the result.
 */
#include "uiframework/RotationMath.h"

#include <cmath>
#include <initializer_list>

Vector3 CrossProduct3(const Vector3& a, const Vector3& b)
{
    return Vector3 { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

Vector3 AddVectors3(const Vector3& a, const Vector3& b)
{
    return Vector3 { a.x + b.x, a.y + b.y, a.z + b.z };
}

double DotProduct3(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Length3(const Vector3& v)
{
    return std::sqrt(DotProduct3(v, v));
}

int Normalize3(Vector3& v)
{
    const double length = Length3(v);
    if (length <= kRotationEpsilon)
        return 0;
    v.x /= length;
    v.y /= length;
    v.z /= length;
    return 1;
}

double Azimuth3(const Vector3& v)
{
    if (v.x == 0.0 && v.y == 0.0)
        return 0.0;
    return std::atan2(v.y, v.x);
}

double PolarAngle3(const Vector3& v)
{
    const double length = Length3(v);
    if (length <= kRotationEpsilon)
        return 0.0;
    double c = v.z / length;
    // Rounding can push the ratio just past 1, where acos would give NaN.
    c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
    return std::acos(c);
}

void CleanSmall3(Vector3& v)
{
    for (double* c : { &v.x, &v.y, &v.z })
        if (std::fabs(*c) < 2.220446049250313e-13)
            *c = 0.0;
}

Quaternion QuaternionIdentity()
{
    return Quaternion {};
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b)
{
    const Vector3 av { a.x, a.y, a.z }, bv { b.x, b.y, b.z };
    const Vector3 c = CrossProduct3(av, bv);
    return Quaternion { a.w * bv.x + b.w * av.x + c.x, a.w * bv.y + b.w * av.y + c.y,
        a.w * bv.z + b.w * av.z + c.z, a.w * b.w - DotProduct3(av, bv) };
}

Quaternion QuaternionFromArc(const Vector3& u, const Vector3& v)
{
    const Vector3 c = CrossProduct3(u, v);
    return Quaternion { c.x, c.y, c.z, DotProduct3(u, v) };
}

double QuaternionAngle(const Quaternion& q)
{
    // Clamped for the same reason as in PolarAngle3. The result runs from 0 to 2 pi: w = 0 gives
    // pi.
    const double w = q.w > 1.0 ? 1.0 : q.w < -1.0 ? -1.0 : q.w;
    return 2.0 * std::acos(w);
}

void QuaternionClean(Quaternion& q)
{
    Vector3 v { q.x, q.y, q.z };
    CleanSmall3(v);
    q.x = v.x;
    q.y = v.y;
    q.z = v.z;
    if (std::fabs(q.w) < kRotationEpsilon)
        q.w = 0.0;
}

void QuaternionRotate(const Quaternion& q, Vector3& v)
{
    const Quaternion p { v.x, v.y, v.z, 0.0 };
    const Quaternion conjugate { -q.x, -q.y, -q.z, q.w };
    const Quaternion r = QuaternionMultiply(QuaternionMultiply(q, p), conjugate);
    v = Vector3 { r.x, r.y, r.z };
}

void QuaternionTurnVector(const Quaternion& q, Vector3& v)
{
    const Vector3 c = CrossProduct3(Vector3 { q.x, q.y, q.z }, v);
    v = Vector3 { q.w * v.x + c.x, q.w * v.y + c.y, q.w * v.z + c.z };
}

int SnapAngle(double& angle, int steps)
{
    if (angle == 0.0)
        return 0;
    double m = angle * 0.3183098861837907;
    // Half a step is added away from zero because the int cast below truncates. With 8 steps, 0.5
    // becomes 0.159 + 0.0625, times 8 is 1.77, so k is 1 and the angle pi / 8.
    m += angle > 0.0 ? 1.0 / (2.0 * steps) : -1.0 / (2.0 * steps);
    const int k = int(m * steps);
    angle = double(k) / steps * 3.141592653589793;
    return k;
}

void BallProjection::SetScale(double x, double y)
{
    m_scaleX = x;
    m_scaleY = y;
}

void BallProjection::SetCenter(int x, int y)
{
    m_centerX = x;
    m_centerY = y;
}

Vector3 BallProjection::ToBall(POINT point) const
{
    // The scales must not be zero. z is left 0, so lifting the point onto the sphere is up to the
    // caller.
    return Vector3 { (point.x - m_centerX) / m_scaleX, (point.y - m_centerY) / m_scaleY, 0.0 };
}

POINT BallProjection::ToScreen(const Vector3& v) const
{
    // The cast truncates before the centre is added, so offsets on either side round alike: 50.7
    // and -50.7 become 50 and -50.
    return POINT { LONG(int(m_scaleX * v.x) + m_centerX), LONG(int(m_scaleY * v.y) + m_centerY) };
}
