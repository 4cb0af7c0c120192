// The rotation preview's drawing on the ball: arcs of great circles and projected polygons, the
// flat-shaded cube and the ring of seven cubes the arcball shows as its rotation.
#pragma once

#include "platform/base/WinTypes.h"
#include "uiframework/RotationMath.h"
#include "uiframework/SceneLighting.h"

// The points of an arc from start about the axis through the angle (none for exactly 0), at most 65.
int SphereArcPoints(
    const BallProjection& projection, const Vector3& start, const Vector3& axis, double angle, POINT* points);
// The arc as one polyline with the DC's pen.
void DrawSphereArc(
    HDC dc, const BallProjection& projection, const Vector3& start, const Vector3& axis, double angle);
// The corners (at most 65) filled and outlined as one polygon with the DC's brush and pen.
void DrawProjectedPolygon(HDC dc, const BallProjection& projection, const Vector3* corners, int count);

class SceneCube : public SceneObject {
public:
    static constexpr int kFaceOrderStale = 1;
    static constexpr int kShadesStale = 2;

    int Build(double edge);
    void SetFaceColors(COLORREF colour);
    void SetFaceColor(COLORREF colour, int face);
    int Translate(const Vector3& v) override;
    int Rotate(const Quaternion& q) override;
    int Update(const LightingModel& model);
    int Draw(HDC dc, const BallProjection& projection) const;

    int Flags() const { return m_flags; }
    const Vector3& Normal(int face) const { return m_normals[face]; }
    const Vector3& Centre() const { return m_centre; }
    COLORREF Shaded(int face) const { return m_shaded[face]; }
    // The face drawn i-th from the front (0 the most facing the viewer).
    int FaceInOrder(int i) const { return m_order[i].face; }

private:
    struct Order {
        int face;
        double depth;
    };
    int m_flags = 0;
    Vector3 m_normals[6]
        = { { 0, 0, 1 }, { 0, 0, -1 }, { 0, 1, 0 }, { 0, -1, 0 }, { 1, 0, 0 }, { -1, 0, 0 } };
    Vector3 m_centre;
    double m_half = 0.0;
    Order m_order[6] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 } };
    COLORREF m_shaded[6] = {};
    COLORREF m_base[6] = { RGB(128, 128, 128), RGB(128, 128, 128), RGB(128, 128, 128), RGB(128, 128, 128),
        RGB(128, 128, 128), RGB(128, 128, 128) };
};

class CubeRing : public SceneObject {
public:
    static constexpr int kPositions = 7;

    int Build(double edge);
    // One colour for every face of both prototypes, the second for their -z face.
    void SetColors(COLORREF faces, COLORREF back);
    int Translate(const Vector3& v) override;
    int Rotate(const Quaternion& q) override;
    int Update(const LightingModel& model);
    int Draw(HDC dc, const BallProjection& projection) const;

    int Flags() const { return m_flags; }
    const Vector3& Position(int i) const { return m_positions[i]; }
    // The position drawn i-th from the front.
    int PositionInOrder(int i) const { return m_order[i].position; }
    const SceneCube& Prototype(int i) const { return i % 2 == 0 ? m_b : m_a; }

private:
    void Sort();
    struct Order {
        int position;
        double depth;
    };
    int m_flags = 0;
    Vector3 m_positions[kPositions];
    Order m_order[kPositions] = {};
    SceneCube m_a, m_b;
};
