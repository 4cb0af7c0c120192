// The rotation preview's objects and light: the scene object base, an ambient and a directional
// light in integer channels 0 to 256, and the lighting model that shades a face by its normal.
#pragma once

#include "platform/base/WinTypes.h"
#include "uiframework/RotationMath.h"

class LightingModel;

class SceneObject {
public:
    virtual ~SceneObject() = default;
    virtual int Translate(const Vector3&) { return 1; }
    virtual int Rotate(const Quaternion&) { return 1; }
};

// Three channels of light accumulated per face.
struct LightSum {
    int red = 0, green = 0, blue = 0;
};

// A colour's channels as light: red and blue c * 256 / 255, green (c & 0xFF00) / 255.
LightSum LightChannels(COLORREF colour);

class Light : public SceneObject {
public:
    virtual void AddFloat(LightSum& sum, const Vector3& normal) const = 0;
    virtual void AddFixed(LightSum& sum, const int normal[3], int shift) const = 0;
};

class AmbientLight : public Light {
public:
    void SetColor(COLORREF colour) { m_colour = LightChannels(colour); }
    void AddFloat(LightSum& sum, const Vector3& normal) const override;
    void AddFixed(LightSum& sum, const int normal[3], int shift) const override;

private:
    LightSum m_colour = LightChannels(RGB(255, 255, 255));
};

class DirectionalLight : public Light {
public:
    DirectionalLight();
    void SetColor(COLORREF colour) { m_colour = LightChannels(colour); }
    // Expected of unit length, pointing from the surface toward the light.
    void SetDirection(const Vector3& direction);
    const Vector3& Direction() const { return m_direction; }
    int Rotate(const Quaternion& q) override;
    void AddFloat(LightSum& sum, const Vector3& normal) const override;
    void AddFixed(LightSum& sum, const int normal[3], int shift) const override;

private:
    LightSum m_colour = LightChannels(RGB(255, 255, 255));
    Vector3 m_direction;
    int m_fixed[3] = { 0, 0, 0 };
};

// One ambient and one directional light; the position arguments are not used.
class LightingModel {
public:
    AmbientLight& Ambient() { return m_ambient; }
    DirectionalLight& Directional() { return m_directional; }
    COLORREF Shade(const Vector3& position, const Vector3& normal) const;
    COLORREF ShadeFixed(const Vector3& position, const int normal[3], int shift) const;
    COLORREF ShadeColor(COLORREF base, const Vector3& position, const Vector3& normal) const;
    COLORREF ShadeColorFixed(COLORREF base, const Vector3& position, const int normal[3], int shift) const;

private:
    AmbientLight m_ambient;
    DirectionalLight m_directional;
};
