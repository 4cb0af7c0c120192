// The arcball's arithmetic in ball coordinates (x right, y up, z toward the viewer, unit length the
// ball's radius): vectors, quaternions, the snapping of angles to a grid and the projection between
// client pixels and the ball.
#pragma once

#include "platform/base/WinTypes.h"

struct Vector3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// Vector part x, y, z and scalar part w; the identity by default.
struct Quaternion {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

// Lengths at most this are degenerate.
constexpr double kRotationEpsilon = 2.220446049250313e-16;

Vector3 CrossProduct3(const Vector3& a, const Vector3& b);
Vector3 AddVectors3(const Vector3& a, const Vector3& b);
double DotProduct3(const Vector3& a, const Vector3& b);
double Length3(const Vector3& v);
// 0, leaving the vector, when its length is at most the epsilon; else 1.
int Normalize3(Vector3& v);
// atan2(y, x), exactly 0 when x and y are both zero.
double Azimuth3(const Vector3& v);
// acos(z / length), 0 for a degenerate vector.
double PolarAngle3(const Vector3& v);
// Components below 2.220446049250313e-13 in magnitude become 0.
void CleanSmall3(Vector3& v);

Quaternion QuaternionIdentity();
// The Hamilton product a b.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
// (u x v, u . v): for unit u and v the turn about u x v through twice the angle between them.
Quaternion QuaternionFromArc(const Vector3& u, const Vector3& v);
double QuaternionAngle(const Quaternion& q);
void QuaternionClean(Quaternion& q);
// v becomes the vector part of q (v, 0) q*; q is not normalised first.
void QuaternionRotate(const Quaternion& q, Vector3& v);
// v becomes w v + (x, y, z) x v: for v perpendicular to q's axis, v turned about it through t when
// q = (sin t axis, cos t).
void QuaternionTurnVector(const Quaternion& q, Vector3& v);

// Rounds the angle (radians) to the nearest multiple of pi / steps, halves away from zero, and
// answers that multiple; an angle of exactly 0 stays.
int SnapAngle(double& angle, int steps);

// Client pixels to the ball and back.
class BallProjection {
public:
    void SetScale(double x, double y);
    void SetCenter(int x, int y);
    Vector3 ToBall(POINT point) const;
    POINT ToScreen(const Vector3& v) const;
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    int CenterX() const { return m_centerX; }
    int CenterY() const { return m_centerY; }

private:
    double m_scaleX = 1.0, m_scaleY = 1.0;
    int m_centerX = 0, m_centerY = 0;
};
