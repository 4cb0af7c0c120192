/*
 * Draws arcs, polygons, a shaded cube and a ring of cubes through a BallProjection. Both solids
 * follow one cycle: building, colouring or rotating marks them stale, Update shades them, and Draw
 * returns -1 until that is done. The ring stores two prototype cubes and seven positions rather
 * than seven cubes, and draws moved copies. Depth is settled by sorting on z and painting the far
 * parts first.
 */
#include "uiframework/SceneCubes.h"

#include <cmath>
#include <initializer_list>

#include "platform/win32.h"

int SphereArcPoints(
    const BallProjection& projection, const Vector3& start, const Vector3& axis, double angle, POINT* points)
{
    if (angle == 0.0)
        return 0;
    // 32 / pi segments per radian plus one: an angle of 1 gives int(11.19) = 11 segments and 12
    // points. The cap of 64 fits the 65 points callers must provide room for.
    int n = int(std::fabs(angle * 10.18591635788063) + 1.0);
    if (n > 64)
        n = 64;
    const double t = angle / n;
    // The whole step t goes in here, not its half, since QuaternionTurnVector turns through t. The
    // axis must be a unit vector and start perpendicular to it, or the points leave the circle.
    const Quaternion q { std::sin(t) * axis.x, std::sin(t) * axis.y, std::sin(t) * axis.z, std::cos(t) };
    Vector3 v = start;
    for (int i = 0; i <= n; ++i) {
        points[i] = projection.ToScreen(v);
        QuaternionTurnVector(q, v);
    }
    return n + 1;
}

void DrawSphereArc(
    HDC dc, const BallProjection& projection, const Vector3& start, const Vector3& axis, double angle)
{
    POINT points[65];
    const int count = SphereArcPoints(projection, start, axis, angle, points);
    if (count > 0)
        Polyline(dc, points, count);
}

void DrawProjectedPolygon(HDC dc, const BallProjection& projection, const Vector3* corners, int count)
{
    POINT points[65];
    if (count > 65)
        count = 65;
    for (int i = 0; i < count; ++i)
        points[i] = projection.ToScreen(corners[i]);
    Polygon(dc, points, count);
}

int SceneCube::Build(double edge)
{
    // A default cube supplies the axis-aligned normals, so a rebuild undoes earlier turns; the
    // face colours stay.
    const SceneCube fresh;
    for (int i = 0; i < 6; ++i)
        m_normals[i] = fresh.m_normals[i];
    m_centre = Vector3 {};
    m_half = edge / 2;
    m_flags = kFaceOrderStale | kShadesStale;
    return -1;
}

void SceneCube::SetFaceColors(COLORREF colour)
{
    for (COLORREF& base : m_base)
        base = colour;
    m_flags |= kShadesStale;
}

void SceneCube::SetFaceColor(COLORREF colour, int face)
{
    if (face >= 0 && face < 6)
        m_base[face] = colour;
    m_flags |= kShadesStale;
}

int SceneCube::Translate(const Vector3& v)
{
    m_centre = AddVectors3(m_centre, v);
    // Moving marks nothing stale: the face order depends on the normals alone and shading ignores
    // the position.
    return m_flags ? -1 : 1;
}

int SceneCube::Rotate(const Quaternion& q)
{
    for (Vector3& normal : m_normals)
        QuaternionRotate(q, normal);
    // The turn is about the origin, not the cube's own centre, so the centre moves too.
    QuaternionRotate(q, m_centre);
    m_flags |= kFaceOrderStale | kShadesStale;
    return -1;
}

int SceneCube::Update(const LightingModel& model)
{
    if (m_flags & kShadesStale)
        for (int i = 0; i < 6; ++i)
            m_shaded[i] = model.ShadeColor(m_base[i], m_centre, m_normals[i]);
    if (m_flags & kFaceOrderStale) {
        // Insertion sort on the normal's z, largest first; equal depths keep their order.
        for (int i = 0; i < 6; ++i) {
            Order item { i, m_normals[i].z };
            int j = i;
            while (j > 0 && m_order[j - 1].depth < item.depth) {
                m_order[j] = m_order[j - 1];
                --j;
            }
            m_order[j] = item;
        }
    }
    m_flags = 0;
    return 1;
}

int SceneCube::Draw(HDC dc, const BallProjection& projection) const
{
    if (m_flags)
        return -1;
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // Corners: the sums of one normal of each axis pair (+x face 4, -x 5, +y 2, -y 3, +z 0, -z 1).
    static const int sums[8][3] = { { 4, 2, 0 }, { 4, 2, 1 }, { 4, 3, 0 }, { 4, 3, 1 }, { 5, 2, 0 },
        { 5, 2, 1 }, { 5, 3, 0 }, { 5, 3, 1 } };
    // Each row walks round its face from corner to adjacent corner; a step across the diagonal
    // would draw a crossed polygon.
    static const int faces[6][4]
        = { { 0, 2, 6, 4 }, { 1, 3, 7, 5 }, { 0, 1, 5, 4 }, { 2, 3, 7, 6 }, { 0, 2, 3, 1 }, { 4, 6, 7, 5 } };
    Vector3 corners[8];
    for (int c = 0; c < 8; ++c) {
        Vector3 v = m_centre;
        for (int k = 0; k < 3; ++k) {
            const Vector3& n = m_normals[sums[c][k]];
            v = AddVectors3(v, Vector3 { m_half * n.x, m_half * n.y, m_half * n.z });
        }
        corners[c] = v;
    }
    // The three faces nearest the viewer, the third first and the first last.
    for (int i = 2; i >= 0; --i) {
        // ToScreen drops z, and in such a parallel view at most three faces of a cube can be seen:
        // those with the largest normal z.
        const int face = m_order[i].face;
        const Vector3 polygon[4] = { corners[faces[face][0]], corners[faces[face][1]],
            corners[faces[face][2]], corners[faces[face][3]] };
        HBRUSH brush = CreateSolidBrush(m_shaded[face]);
        HGDIOBJ previous = SelectObject(dc, brush);
        DrawProjectedPolygon(dc, projection, polygon, 4);
        SelectObject(dc, previous);
        DeleteObject(brush);
    }
    SelectObject(dc, previousPen);
    return 1;
}

int CubeRing::Build(double e)
{
    m_a.Build(e);
    m_b.Build(e);
    const double s = std::sin(3.141592653589793 / 8);
    // The half angle pi / 8 turns this prototype by 45 degrees; it serves the even, diagonal
    // positions.
    m_b.Rotate(Quaternion { 0, 0, s, std::cos(3.141592653589793 / 8) });
    // For edge 1, c is 0.707, d 1.207 and b 1.707. The upright cube at (0, b) and the turned one
    // at (d, d) then share the edge at (0.5, 1.207). The positions step by 45 degrees and leave a
    // gap at +x.
    const double c = std::sqrt(e * e * 0.5), d = e / 2 + c, b = e + c;
    const Vector3 positions[kPositions]
        = { { d, d, 0 }, { 0, b, 0 }, { -d, d, 0 }, { -b, 0, 0 }, { -d, -d, 0 }, { 0, -b, 0 }, { d, -d, 0 } };
    for (int i = 0; i < kPositions; ++i)
        m_positions[i] = positions[i];
    m_flags = 1;
    Sort();
    return -1;
}

void CubeRing::SetColors(COLORREF faces, COLORREF back)
{
    for (SceneCube* cube : { &m_a, &m_b }) {
        cube->SetFaceColors(faces);
        // Must follow SetFaceColors, which would overwrite it.
        cube->SetFaceColor(back, 1);
    }
    m_flags = 1;
}

void CubeRing::Sort()
{
    for (int i = 0; i < kPositions; ++i) {
        Order item { i, m_positions[i].z };
        int j = i;
        while (j > 0 && m_order[j - 1].depth < item.depth) {
            m_order[j] = m_order[j - 1];
            --j;
        }
        m_order[j] = item;
    }
}

int CubeRing::Translate(const Vector3& v)
{
    // The prototypes stay at the origin for Draw to move copies of them. A shared shift in z
    // cannot change the order, so no new sort is needed.
    for (Vector3& p : m_positions)
        p = AddVectors3(p, v);
    return m_flags ? -1 : 1;
}

int CubeRing::Rotate(const Quaternion& q)
{
    m_a.Rotate(q);
    m_b.Rotate(q);
    for (Vector3& p : m_positions)
        QuaternionRotate(q, p);
    Sort();
    m_flags = 1;
    return -1;
}

int CubeRing::Update(const LightingModel& model)
{
    m_a.Update(model);
    m_b.Update(model);
    m_flags = 0;
    return 1;
}

int CubeRing::Draw(HDC dc, const BallProjection& projection) const
{
    if (m_flags)
        return -1;
    for (int i = kPositions - 1; i >= 0; --i) {
        const int position = m_order[i].position;
        // The copy carries the cleared flags from Update and Translate leaves them clear, so its
        // Draw goes ahead.
        SceneCube cube = Prototype(position);
        cube.Translate(m_positions[position]);
        cube.Draw(dc, projection);
    }
    return 1;
}
