/*
 * Works out a face's colour from its normal: the ambient and directional lights add to a LightSum,
 * and Pack scales a base colour by the clamped sum. Each light has a floating-point and an integer
 * route, with 256 standing for full light. Both lights start white, so ambient light alone
 * saturates the sum and faces show their plain base colour until it is set darker.
 */
#include "uiframework/SceneLighting.h"

#include "platform/win32.h"

namespace {

constexpr double kLightK = 0.57735;

COLORREF Pack(const LightSum& sum, int red, int green, int blue)
{
    auto channel = [](int light, int base) {
        // Two lights can add up to 512. At the cap, 256 * 255 >> 8 gives 255, so full light
        // returns the base unchanged.
        const int clamped = light > 256 ? 256 : light;
        return (clamped * base) >> 8;
    };
    return RGB(channel(sum.red, red), channel(sum.green, green), channel(sum.blue, blue));
}

} // namespace

LightSum LightChannels(COLORREF c)
{
    // Green stays shifted up by 8 bits, which already supplies the factor 256: 0xFF00 / 255 = 256.
    return LightSum { int((c & 0xFF) * 256 / 255), int((c & 0xFF00) / 255),
        int(((c >> 16) & 0xFF) * 256 / 255) };
}

void AmbientLight::AddFloat(LightSum& sum, const Vector3&) const
{
    sum.red += m_colour.red;
    sum.green += m_colour.green;
    sum.blue += m_colour.blue;
}

void AmbientLight::AddFixed(LightSum& sum, const int[3], int) const
{
    sum.red += m_colour.red;
    sum.green += m_colour.green;
    sum.blue += m_colour.blue;
}

DirectionalLight::DirectionalLight()
{
    SetDirection(Vector3 { -kLightK, kLightK, kLightK });
}

void DirectionalLight::SetDirection(const Vector3& direction)
{
    m_direction = direction;
    // The integer copy keeps 7 fractional bits, cut toward zero: 0.57735 becomes 73.
    m_fixed[0] = int(direction.x * 128);
    m_fixed[1] = int(direction.y * 128);
    m_fixed[2] = int(direction.z * 128);
}

int DirectionalLight::Rotate(const Quaternion& q)
{
    Vector3 d = m_direction;
    QuaternionRotate(q, d);
    // Goes through SetDirection so that m_fixed follows.
    SetDirection(d);
    return 1;
}

void DirectionalLight::AddFloat(LightSum& sum, const Vector3& normal) const
{
    const double d = DotProduct3(m_direction, normal);
    // A face turned away gets nothing; a negative product would otherwise darken the ambient part.
    if (d > 0) {
        sum.red += int(m_colour.red * d);
        sum.green += int(m_colour.green * d);
        sum.blue += int(m_colour.blue * d);
    }
}

void DirectionalLight::AddFixed(LightSum& sum, const int normal[3], int shift) const
{
    // The shift removes the normal's own scale: (0, 0, 128) with shift 7 gives 73 * 128 >> 7 = 73
    // under the default direction, so white adds 73 * 256 / 128 = 146, against 147 by the float
    // route.
    const int d = (m_fixed[0] * normal[0] + m_fixed[1] * normal[1] + m_fixed[2] * normal[2]) >> shift;
    if (d > 0) {
        sum.red += d * m_colour.red / 128;
        sum.green += d * m_colour.green / 128;
        sum.blue += (d * m_colour.blue) >> 7;
    }
}

COLORREF LightingModel::Shade(const Vector3&, const Vector3& normal) const
{
    LightSum sum;
    m_ambient.AddFloat(sum, normal);
    m_directional.AddFloat(sum, normal);
    return Pack(sum, 255, 255, 255);
}

COLORREF LightingModel::ShadeFixed(const Vector3&, const int normal[3], int shift) const
{
    LightSum sum;
    m_ambient.AddFixed(sum, normal, shift);
    m_directional.AddFixed(sum, normal, shift);
    return Pack(sum, 255, 255, 255);
}

COLORREF LightingModel::ShadeColor(COLORREF base, const Vector3&, const Vector3& normal) const
{
    LightSum sum;
    m_ambient.AddFloat(sum, normal);
    m_directional.AddFloat(sum, normal);
    return Pack(sum, GetRValue(base), GetGValue(base), GetBValue(base));
}

COLORREF LightingModel::ShadeColorFixed(COLORREF base, const Vector3&, const int normal[3], int shift) const
{
    LightSum sum;
    m_ambient.AddFixed(sum, normal, shift);
    m_directional.AddFixed(sum, normal, shift);
    return Pack(sum, GetRValue(base), GetGValue(base), GetBValue(base));
}
