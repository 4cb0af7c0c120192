/*
 * Changes a transform in place, treating elements 0 to 2 as the row for x and 3 to 5 as the row
 * for y. ScaleAbout is built on Translate, while mapping points is left to TransformPoints.
 */
#include "modelcore/AffineTransform.h"

#include <cmath>

#include "modelcore/MatrixFunctions.h"

IMPLEMENT_SERIAL(SerialTransform, CObject, 1)

namespace {

// Determinants this close to zero count as singular.
constexpr double SingularBand = 1e-12;

} // namespace

void AffineTransform::Serialize(CArchive& ar)
{
    for (double& value : m_matrix) {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
}

void AffineTransform::SetIdentity()
{
    *this = AffineTransform();
}

void AffineTransform::Translate(LONG dx, LONG dy)
{
    m_matrix[2] += dx;
    m_matrix[5] += dy;
}

void AffineTransform::ScaleAbout(float sx, float sy, LONG cx, LONG cy)
{
    // Moves the centre to the origin, scales, then moves back: with cx 10 and sx 2, x = 12 goes to
    // 2, 4 and then 14.
    Translate(-cx, -cy);
    if (sx != 1.0f) {
        m_matrix[0] *= sx;
        m_matrix[1] *= sx;
        m_matrix[2] *= sx;
    }
    if (sy != 1.0f) {
        m_matrix[3] *= sy;
        m_matrix[4] *= sy;
        m_matrix[5] *= sy;
    }
    Translate(cx, cy);
}

BOOL AffineTransform::Invert()
{
    double* m = m_matrix;
    double det = m[0] * m[4] - m[1] * m[3];
    // Written as a negated >= so that a NaN determinant also counts as singular.
    if (!(std::fabs(det) >= SingularBand)) {
        for (double& value : m_matrix)
            value = 0.0;
        return FALSE;
    }
    // Built aside because the formulas need old values that writing straight into m would destroy.
    double inverse[6] = {
        m[4] / det,
        -m[1] / det,
        (m[5] * m[1] - m[2] * m[4]) / det,
        -m[3] / det,
        m[0] / det,
        -(m[5] * m[0] - m[2] * m[3]) / det,
    };
    for (int i = 0; i < 6; ++i)
        m[i] = inverse[i];
    return TRUE;
}

void AffineTransform::MapPoints(POINT* points, int count) const
{
    TransformPoints(points, m_matrix, count);
}

void SerialTransform::Serialize(CArchive& ar)
{
    m_transform.Serialize(ar);
}
