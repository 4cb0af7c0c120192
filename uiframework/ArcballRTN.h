// CArcballRTN, the full rotation control: an arcball that keeps the accumulated rotation, shows it
// as a ring of shaded cubes inside the ball, and can switch to three number boxes that show and edit
// the rotation as angles. It tells its parent of every change and answers a message to reset, set
// and read the rotation.
#pragma once

#include "uiframework/Arcball.h"
#include "uiframework/SceneCubes.h"

class WNumbox;

constexpr WORD ARCBALLN_CHANGED = 1134;
// lParam points to four doubles x, y, z, w; wParam 10 resets, 11 sets, 12 reads.
constexpr UINT ARCBALLM_ROTATION = 0x465;
// The window style that asks for the angle boxes and the button toggling to them.
constexpr DWORD ARCBALLS_ANGLE_BOXES = 0x0001;

constexpr int ArcballToggleId = 10;
constexpr int ArcballResetId = 11;
constexpr int ArcballFirstBoxId = 110;

// The owner-drawn buttons of the control: Tab moves on through the control's parent logic.
class ArcballButton : public CButton {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CArcballRTN : public CArcball {
    DECLARE_DYNAMIC(CArcballRTN)
public:
    CArcballRTN();

    void Reset();
    void ApplyRotation(const Quaternion& q);
    void UpdateAngleBoxes();
    BOOL CreateAngleBoxes();
    void OnAngleBoxChange();

    const Quaternion& Rotation() const { return m_rotation; }
    const CubeRing& Ring() const { return m_ring; }
    BOOL BoxesShown() const { return m_boxesShown; }
    BOOL BoxesCreated() const { return m_boxesCreated; }
    WNumbox* Box(int i) const { return m_boxes[i]; }

protected:
    void OnBeginDrag(const Vector3& from) override;
    void OnDrag(const Quaternion& drag) override;
    void OnEndDrag(const Vector3& to, const Quaternion& drag) override;
    void DrawContents(CDC* dc, const BallProjection& projection) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Toggle();
    void LayOut(int cx, int cy);
    void OnEnable(BOOL enabled);
    LRESULT OnNextDlgCtl(WPARAM wParam, LPARAM lParam);
    LRESULT OnRotationMessage(WPARAM wParam, LPARAM lParam);

    BOOL m_boxesShown = FALSE;
    BOOL m_boxesCreated = FALSE;
    ArcballButton m_resetButton;
    ArcballButton m_toggleButton;
    CubeRing m_ringAtStart;
    CubeRing m_ring;
    LightingModel m_lighting;
    Quaternion m_rotationAtStart;
    Quaternion m_rotation;
    WNumbox* m_boxes[3] = { nullptr, nullptr, nullptr };
    CStatic m_labels[6];
};
