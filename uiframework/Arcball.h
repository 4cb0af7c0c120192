// The arcball rotation control, window class "PLM60_Arcball": a shaded ball turned by dragging with
// the left button (with Ctrl, about a few fixed axes on a 7.5-degree grid). It computes the turn
// of the current drag, draws its feedback and reports the drag to its hooks and its parent.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "uiframework/RotationMath.h"
#include "utilities/OffscreenDC.h"

// Notification codes (WM_COMMAND to the parent): the numbers of the mouse messages.
constexpr WORD ARCBALLN_BEGINDRAG = 513;
constexpr WORD ARCBALLN_DRAG = 512;
constexpr WORD ARCBALLN_ENDDRAG = 514;

class CArcball : public CWnd {
    DECLARE_DYNAMIC(CArcball)
public:
    CArcball();
    ~CArcball() override;

    // The drag's steps, open for tests.
    Vector3 MouseToSphere(POINT point) const;
    void BeginDrag(UINT flags, POINT point);
    void UpdateDrag(UINT flags, POINT point);
    void ConstrainStart();
    void ConstrainEnd();
    static void SnapToGrid(Vector3& v);

    const BallProjection& Projection() const { return m_projection; }
    const Vector3& From() const { return m_from; }
    const Vector3& To() const { return m_to; }
    const Quaternion& Drag() const { return m_drag; }
    int AxisIndex() const { return m_axisIndex; }
    int SnapIndex() const { return m_snapIndex; }
    BOOL IsDragging() const { return m_dragging; }

    static const Vector3 kConstraintAxes[5];

protected:
    virtual COLORREF GetConstraintColor(int index);
    virtual void OnBeginDrag(const Vector3& from);
    virtual void OnDrag(const Quaternion& drag);
    virtual void OnEndDrag(const Vector3& to, const Quaternion& drag);
    virtual void DrawContents(CDC* dc, const BallProjection& projection);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    void NotifyParent(WORD code);
    void SetProjection(int cx, int cy);
    void DrawBall(CDC* dc);
    void DrawFeedback();
    void DrawConstraintCircle(CDC* dc, const Vector3& axis);
    void RedrawNow();
    // Keeps the ball's copy off the control's own child windows.
    void ClipChildren(HDC target) const;
    // Ends a drag whose capture was taken away: as a release at the last point.
    void AbandonDrag();
    void EndDrag();

    BallProjection m_projection;
    OffscreenDC m_surface;
    BOOL m_enabled = FALSE;
    BOOL m_dragging = FALSE;
    BOOL m_constrainedStart = FALSE;
    int m_axisIndex = 0;
    int m_snapIndex = 0;
    Vector3 m_from;
    Vector3 m_to;
    Quaternion m_drag;
    CDC* m_dragDC = nullptr; // the client DC held for the whole drag
};
