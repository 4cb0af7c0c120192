/*
 * Holds the accumulated rotation as a quaternion beside a ring of cubes that is given the same
 * turns. Changes come from a mouse drag through the base class's hooks, from the three angle
 * boxes, from the reset button or from ARCBALLM_ROTATION, and they go through Reset, ApplyRotation
 * or both, which keep quaternion and ring in step. While a drag runs only the ring turns; the
 * quaternion follows when the drag ends. WindowProc chooses between two views, ball or boxes, by
 * m_boxesShown, and hands what it does not treat itself to CArcball.
 */
#include "uiframework/ArcballRTN.h"

#include <cmath>

#include "platform/win32.h"
#include "uiframework/ArcballResources.h"
#include "uiframework/ControlIds.h"
#include "uiframework/Numbox.h"
#include "utilities/btnbmp.h"
#include "utilities/libgdi.h"
#include "utilities/loadstr.h"
#include "utilities/uiservices.h"
#include "utilities/units.h"

IMPLEMENT_DYNAMIC(CArcballRTN, CArcball)

namespace {

constexpr double kDegreesPerRadian = 57.29577951308329;
constexpr double kRadiansPerDegree = 0.017453292519943;
constexpr double kLightK = 0.57735;

struct BoxRange {
    double minimum, maximum;
};
// In degrees, in the order the boxes are indexed everywhere here: angle, polar, azimuth. The polar
// angle is measured from the z axis, so 0 to 180 covers it.
const BoxRange kRanges[3] = { { -360, 360 }, { 0, 180 }, { -360, 360 } };

} // namespace

LRESULT ArcballButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Asking for Tab makes the dialog manager deliver the key here as WM_KEYDOWN instead of moving
    // the focus itself. The next branch then passes it to the control as WM_NEXTDLGCTL, with 1 for
    // backwards when Shift is down and lParam 0 to say that wParam is a direction.
    if (message == WM_GETDLGCODE)
        return CButton::WindowProc(message, wParam, lParam) | DLGC_WANTTAB;
    if (message == WM_KEYDOWN && wParam == VK_TAB)
        ::SendMessage(::GetParent(m_hWnd), WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
    return CButton::WindowProc(message, wParam, lParam);
}

CArcballRTN::CArcballRTN()
{
    m_lighting.Ambient().SetColor(RGB(96, 96, 96));
    m_lighting.Directional().SetColor(RGB(160, 160, 160));
    m_lighting.Directional().SetDirection(Vector3 { -kLightK, kLightK, kLightK });
    m_ringAtStart.Build(0.375);
    Reset();
}

// The ring is built anew, not turned back, so no rounding error is carried over. Neither the
// parent nor the window is told; callers notify and repaint as they need.
void CArcballRTN::Reset()
{
    m_rotation = QuaternionIdentity();
    m_ring.Build(0.375);
    m_ring.Update(m_lighting);
}

// Quaternion and ring must get the same turn here, because the ring is not derived from m_rotation
// afterwards. The parent is notified on each call, but the angle boxes and the repaint are left to
// the caller.
void CArcballRTN::ApplyRotation(const Quaternion& q)
{
    m_rotation = QuaternionMultiply(q, m_rotation);
    m_ring.Rotate(q);
    m_ring.Update(m_lighting);
    NotifyParent(ARCBALLN_CHANGED);
}

void CArcballRTN::UpdateAngleBoxes()
{
    if (!m_boxesCreated)
        return;
    // Rounding in repeated products can push w just past 1, where acos gives NaN; 1.0000001 is
    // taken as 1 and shows an angle of 0.
    const double w = m_rotation.w > 1.0 ? 1.0 : m_rotation.w < -1.0 ? -1.0 : m_rotation.w;
    const Vector3 axis { m_rotation.x, m_rotation.y, m_rotation.z };
    // For a unit quaternion w is the cosine of half the angle: w = 0.7071 gives 90 degrees, 0
    // gives 180 and -1 gives 360.
    const double angles[3] = { 2 * std::acos(w) * kDegreesPerRadian, PolarAngle3(axis) * kDegreesPerRadian,
        Azimuth3(axis) * kDegreesPerRadian };
    for (int i = 0; i < 3; ++i)
        m_boxes[i]->SetValue(UnitToInternal(11, 0, angles[i]), -1);
}

// The boxes describe the whole rotation, not a further turn, so it is rebuilt from the identity.
// They are not written back here: an entered angle of -90 stays as typed, whereas UpdateAngleBoxes
// would show 90 about the opposite axis.
void CArcballRTN::OnAngleBoxChange()
{
    double v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = UnitFromInternal(11, 0, m_boxes[i]->GetValue(-1)) * kRadiansPerDegree;
    const double t = v[0] * 0.5, p = v[1], z = v[2];
    Reset();
    // Angle 90, polar 90, azimuth 0 gives t = 45 degrees and the quaternion (0.7071, 0, 0,
    // 0.7071), a quarter turn about x. With a polar angle of 0 the axis is z itself and the
    // azimuth has no effect.
    const Quaternion q = p == 0.0
        ? Quaternion { 0, 0, std::sin(t), std::cos(t) }
        : Quaternion { std::sin(t) * std::sin(p) * std::cos(z), std::sin(t) * std::sin(p) * std::sin(z),
              std::sin(t) * std::cos(p), std::cos(t) };
    ApplyRotation(q);
    Invalidate(FALSE);
}

BOOL CArcballRTN::CreateAngleBoxes()
{
    if (m_boxesCreated)
        return TRUE;
    const LONG units = GetDialogBaseUnits();
    const int b = LOWORD(units), h = HIWORD(units);
    const UINT texts[6] = { IDS_ARCBALL_ANGLE, IDS_ARCBALL_POLAR, IDS_ARCBALL_AZIMUTH, IDS_ARCBALL_DEGREES,
        IDS_ARCBALL_DEGREES, IDS_ARCBALL_DEGREES };
    const RECT tiny = { 0, 0, 1, 1 };
    // The check for a window lets a call after a failed one reuse the labels already made.
    for (int i = 0; i < 6; ++i)
        if (!m_labels[i].GetSafeHwnd())
            m_labels[i].Create(LoadStringRing(texts[i]), WS_CHILD, tiny, this, 0xFFFF);
    HWND windows[3] = { nullptr, nullptr, nullptr };
    for (int i = 0; i < 3; ++i) {
        // The size is in dialog units: base units of 8 by 16 pixels give a box 44 wide and 22
        // high.
        windows[i] = ::CreateWindowEx(0, "PLM60_Numbox", "", WS_CHILD | WS_TABSTOP, 0, 0, b * 22 / 4,
            h * 11 / 8, m_hWnd, HMENU(INT_PTR(ArcballFirstBoxId + i)), LibGetResourceInstance(), nullptr);
        // The lookup yields only an object already attached to the window, and the cast rejects
        // one of another type, so a non-null pointer is a usable number box.
        m_boxes[i] = windows[i] ? dynamic_cast<WNumbox*>(CWnd::FromHandlePermanent(windows[i])) : nullptr;
        if (!m_boxes[i]) {
            // Without all three the control stays a ball.
            for (HWND made : windows)
                if (made)
                    ::DestroyWindow(made);
            for (WNumbox*& box : m_boxes)
                box = nullptr;
            return FALSE;
        }
    }
    for (int i = 0; i < 3; ++i) {
        m_boxes[i]->Init(this, NBXS_STEP_SIZE2, 0, 0, 0, nullptr);
        m_boxes[i]->Setup(kRanges[i].minimum, kRanges[i].maximum, 0, nullptr, 11, 0, 1.0, 11);
    }
    SetDialogFontOnChildren(m_hWnd, TRUE);
    m_boxesCreated = TRUE;
    // The flag must be set by now, since UpdateAngleBoxes returns at once while it is FALSE.
    UpdateAngleBoxes();
    return TRUE;
}

// Keeps the state that OnDrag and OnEndDrag start from.
void CArcballRTN::OnBeginDrag(const Vector3&)
{
    m_rotationAtStart = m_rotation;
    m_ringAtStart = m_ring;
}

void CArcballRTN::OnDrag(const Quaternion& drag)
{
    // The drag quaternion is the whole turn since the button went down, so it is applied to the
    // ring as it was then. Applied to the ring already turned, drags of 10 and then 20 degrees
    // would add up to 30.
    m_ring = m_ringAtStart;
    m_ring.Rotate(drag);
    m_ring.Update(m_lighting);
}

void CArcballRTN::OnEndDrag(const Vector3&, const Quaternion& drag)
{
    // Both parts go back to the start of the drag so that the final turn is applied to them
    // exactly once. The parent thus gets one ARCBALLN_CHANGED for the drag, from ApplyRotation.
    m_rotation = m_rotationAtStart;
    m_ring = m_ringAtStart;
    ApplyRotation(drag);
    UpdateAngleBoxes();
}

void CArcballRTN::DrawContents(CDC* dc, const BallProjection& projection)
{
    m_ring.Draw(dc->GetSafeHdc(), projection);
}

void CArcballRTN::Toggle()
{
    auto showAll = [&](int show) {
        if (!m_boxesCreated)
            return;
        for (int i = 0; i < 3; ++i)
            m_labels[i].ShowWindow(show);
        for (WNumbox* box : m_boxes)
            box->ShowWindow(show);
        for (int i = 3; i < 6; ++i)
            m_labels[i].ShowWindow(show);
    };
    // The reset button belongs to the ball view and is hidden while the boxes are up. The flag has
    // to be changed before RedrawNow, because painting chooses the view by it.
    if (m_boxesShown) {
        showAll(SW_HIDE);
        m_boxesShown = FALSE;
        m_resetButton.ShowWindow(SW_SHOW);
    } else {
        m_resetButton.ShowWindow(SW_HIDE);
        m_boxesShown = TRUE;
        showAll(SW_SHOW);
    }
    RedrawNow();
}

void CArcballRTN::LayOut(int cx, int cy)
{
    SIZE u {};
    GetDialogUnits(&u);
    const int ux = u.cx, uy = u.cy;
    // The button sits in the lower left corner, moved in by half a horizontal and a quarter of a
    // vertical unit. With units of 8 by 16 and cy = 100 it starts as (0, 78, 24, 100) and ends as
    // (4, 74, 28, 96).
    RECT reset = { 0, cy - uy * 11 / 8, 3 * ux, cy };
    OffsetRect(&reset, 2 * ux / 4, -(2 * uy / 8));
    if (m_resetButton.GetSafeHwnd())
        m_resetButton.MoveWindow(&reset);
    // WM_CREATE makes the toggle button only after the boxes, so without boxes there is nothing
    // more to place.
    if (!m_boxesCreated)
        return;
    RECT toggle = { cx - 3 * ux, cy - uy * 11 / 8, cx, cy };
    OffsetRect(&toggle, -(2 * ux / 4), -(2 * uy / 8));
    m_toggleButton.MoveWindow(&toggle);
    const LONG units = GetDialogBaseUnits();
    const int b = LOWORD(units), h = HIWORD(units);
    auto px = [b](int x) { return b * x / 4; };
    auto py = [h](int y) { return h * y / 8; };
    const int labelY[3] = { 3, 24, 45 }, boxY[3] = { 1, 22, 43 };
    for (int i = 0; i < 3; ++i) {
        m_labels[i].MoveWindow(px(1), py(labelY[i]), px(17), py(9));
        RECT r;
        // The rectangle is in screen coordinates, which does not matter here: only its width and
        // height are used, so a box moves without changing size.
        m_boxes[i]->GetWindowRect(&r);
        m_boxes[i]->MoveWindow(px(18), py(boxY[i]), r.right - r.left, r.bottom - r.top);
        m_labels[3 + i].MoveWindow(px(42), py(labelY[i]), px(23), py(9));
    }
}

// A disabled ring takes the system highlight and shadow colours in place of red and blue. Update
// must follow for the lighting to be worked out with the new colours.
void CArcballRTN::OnEnable(BOOL enabled)
{
    if (enabled)
        m_ring.SetColors(RGB(255, 0, 0), RGB(0, 0, 255));
    else
        m_ring.SetColors(ArcballResources::Highlight(), ArcballResources::Shadow());
    m_ring.Update(m_lighting);
}

LRESULT CArcballRTN::OnNextDlgCtl(WPARAM wParam, LPARAM lParam)
{
    HWND parent = ::GetParent(m_hWnd);
    // A nonzero lParam means that wParam is the window to focus; otherwise wParam is the
    // direction, nonzero for backwards.
    if (lParam) {
        ::SetFocus(HWND(wParam));
        return 0;
    }
    HWND focus = ::GetFocus();
    // The focus may lie deeper, in a window inside one of the children, so the climb finds the
    // direct child holding it. If the focus is outside the control, child ends as null and the
    // parent decides.
    HWND child = focus;
    while (child && ::GetParent(child) != m_hWnd)
        child = ::GetParent(child);
    if (!child)
        return ::SendMessage(parent, WM_NEXTDLGCTL, wParam, lParam);
    // Stepping back from the first child wraps round to the last tab stop, which marks the edge
    // both ways. With stops A, B and C, Tab on C leaves the control because C is last; Shift+Tab
    // on A finds C and leaves too, instead of circling inside.
    HWND last = ::GetNextDlgTabItem(m_hWnd, ::GetWindow(m_hWnd, GW_CHILD), TRUE);
    HWND next = ::GetNextDlgTabItem(m_hWnd, child, wParam != 0);
    if ((!wParam && child == last) || (wParam && next == last))
        return ::SendMessage(parent, WM_NEXTDLGCTL, wParam, lParam);
    ::SetFocus(next);
    return 0;
}

LRESULT CArcballRTN::OnRotationMessage(WPARAM wParam, LPARAM lParam)
{
    double* q = reinterpret_cast<double*>(lParam);
    switch (wParam) {
    // Unlike a set, this reset does not notify the parent, since Reset itself is silent.
    case 10:
        Reset();
        UpdateAngleBoxes();
        Invalidate(FALSE); // the ring shows the new rotation at the next paint
        return 1;
    case 11: {
        if (!q)
            return 0;
        Quaternion given { q[0], q[1], q[2], q[3] };
        // A rotation must be a unit quaternion: one given longer or shorter is scaled to length 1
        // (a zero one is the identity), so the angles stay defined and the ring keeps its size.
        const double length
            = std::sqrt(given.x * given.x + given.y * given.y + given.z * given.z + given.w * given.w);
        // For example 0, 0, 3, 4 has length 5 and becomes 0, 0, 0.6, 0.8.
        if (length <= kRotationEpsilon)
            given = QuaternionIdentity();
        else if (length != 1.0)
            given = Quaternion { given.x / length, given.y / length, given.z / length, given.w / length };
        Reset();
        ApplyRotation(given);
        UpdateAngleBoxes();
        Invalidate(FALSE);
        return 1;
    }
    case 12:
        if (!q)
            return 0;
        // During a drag this is still the rotation from before it, as OnDrag turns only the ring.
        q[0] = m_rotation.x;
        q[1] = m_rotation.y;
        q[2] = m_rotation.z;
        q[3] = m_rotation.w;
        return 1;
    }
    return 0;
}

LRESULT CArcballRTN::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        if (CArcball::WindowProc(message, wParam, lParam) == -1)
            return -1;
        const RECT tiny = { 0, 0, 1, 1 };
        m_resetButton.Create(
            "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, tiny, this, ArcballResetId);
        // The boxes are tried first, so a failure there leaves the control without a toggle button
        // and it stays in the ball view.
        if ((GetStyle() & ARCBALLS_ANGLE_BOXES) && CreateAngleBoxes())
            m_toggleButton.Create(
                "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, tiny, this, ArcballToggleId);
        return 0;
    }
    case WM_SIZE:
        CArcball::WindowProc(message, wParam, lParam);
        LayOut(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_SETCURSOR:
    case WM_ERASEBKGND:
        // With the boxes up these messages skip CArcball, so a click on the background starts no
        // drag.
        if (m_boxesShown)
            return CWnd::WindowProc(message, wParam, lParam);
        break;
    case WM_PAINT:
        if (m_boxesShown) {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(m_hWnd, &paint);
            // This deletes and remakes the brushes, so the face brush must be fetched after it.
            // Doing it at each paint also picks up changed system colours.
            ArcballResources::RefreshColors();
            RECT client;
            GetClientRect(&client);
            ClipChildren(dc);
            ::FillRect(dc, &client, ArcballResources::FaceBrush());
            ::EndPaint(m_hWnd, &paint);
            return 0;
        }
        break;
    case WM_ENABLE: {
        // The ring is recoloured before the base class handles the message, so that a repaint made
        // there already shows the new colours.
        OnEnable(BOOL(wParam));
        const LRESULT result = CArcball::WindowProc(message, wParam, lParam);
        const BOOL enabled = BOOL(wParam);
        m_resetButton.EnableWindow(enabled);
        if (m_boxesCreated) {
            m_toggleButton.EnableWindow(enabled);
            for (int i = 0; i < 3; ++i)
                m_labels[i].EnableWindow(enabled);
            for (WNumbox* box : m_boxes)
                box->EnableWindow(enabled);
            for (int i = 3; i < 6; ++i)
                m_labels[i].EnableWindow(enabled);
        }
        return result;
    }
    case WM_CTLCOLORSTATIC:
        ::SetBkColor(HDC(wParam), ArcballResources::Face());
        return LRESULT(ArcballResources::FaceBrush());
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != UINT(ArcballToggleId) && item->CtlID != UINT(ArcballResetId))
            break;
        // The state is added bit by bit: a pressed button of an enabled control gets 0x12, an
        // unpressed one of a disabled control 0x14.
        UINT flags = 0x10;
        if (!m_enabled)
            flags |= 4;
        if (item->itemState & ODS_SELECTED)
            flags |= 2;
        Draw3DBitmapButton(ArcballResources::Cache(), item->hDC, &item->rcItem, IDB_ARCBALL_BUTTONS,
            item->CtlID == UINT(ArcballToggleId) ? 12 : 0, 0, 12, 12, flags);
        return TRUE;
    }
    case WM_SETFOCUS: {
        // The control hands the focus on to one of its tab stops, searching backwards while Shift
        // is down. If none is found it keeps the focus itself.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, GetKeyState(VK_SHIFT) < 0);
        if (first)
            ::SetFocus(first);
        return result;
    }
    case WM_NEXTDLGCTL:
        return OnNextDlgCtl(wParam, lParam);
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == ArcballToggleId) {
            Toggle();
            return 0;
        }
        if (id == ArcballResetId) {
            // Reset notifies nobody, so the parent is told here.
            Reset();
            UpdateAngleBoxes();
            NotifyParent(ARCBALLN_CHANGED);
            RedrawNow();
            return 0;
        }
        if (id >= ArcballFirstBoxId && id < ArcballFirstBoxId + 3
            && (code == NBXN_COMMIT || code == NBXN_STEP || code == NBXN_EDIT)) {
            // A box may send a notification while the set is still being made; OnAngleBoxChange
            // reads all three, so it must wait until they exist.
            if (m_boxesCreated)
                OnAngleBoxChange();
            return 0;
        }
        break;
    }
    case ARCBALLM_ROTATION:
        return OnRotationMessage(wParam, lParam);
    }
    return CArcball::WindowProc(message, wParam, lParam);
}
