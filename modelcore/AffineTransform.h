// Two-dimensional affine transforms of six doubles m0..m5, mapping (x, y) to
// (m0 x + m1 y + m2, m3 x + m4 y + m5) in model units; and the serializable object that carries one.
#pragma once

#include "platform/framework.h"

class AffineTransform {
public:
    AffineTransform() = default;
    virtual ~AffineTransform() = default;
    AffineTransform(const AffineTransform&) = default;
    AffineTransform& operator=(const AffineTransform&) = default;

    // The six values as 48 raw bytes (little-endian doubles).
    virtual void Serialize(CArchive& ar);

    void SetIdentity();
    void CopyFrom(const AffineTransform& other) { *this = other; }
    // Applied after the existing transform.
    void Translate(LONG dx, LONG dy);
    // Maps p to c + S (M p - c); a factor of exactly 1.0 leaves its row alone.
    void ScaleAbout(float sx, float sy, LONG cx, LONG cy);
    // Answers 0 and makes every value 0 when the transform is singular.
    BOOL Invert();
    // Rounds half away from zero; nothing happens when count < 1.
    void MapPoints(POINT* points, int count) const;

    const double* GetMatrix() const { return m_matrix; }
    double* GetMatrix() { return m_matrix; }

private:
    double m_matrix[6] = { 1.0, 0.0, 0.0, 0.0, 1.0, 0.0 };
};

class SerialTransform : public CObject {
    DECLARE_SERIAL(SerialTransform)
public:
    SerialTransform() = default;
    // The transform's 48 bytes.
    void Serialize(CArchive& ar) override;

    AffineTransform m_transform;
};
