/*
 * A child window that turns mouse drags over a drawn ball into rotations. WindowProc maps each
 * mouse point onto a unit sphere; the arc from m_from to m_to becomes the quaternion m_drag, which
 * goes to the overridable hooks, while the parent gets a WM_COMMAND. Holding Ctrl restricts the
 * drag to great circles about fixed axes and snaps its ends to a grid of angles. Drawing goes
 * through m_surface, which needs Begin before and End after; during a drag it stays open on a DC
 * that the control owns.
 */
#include "uiframework/Arcball.h"

#include <cmath>

#include "platform/win32.h"
#include "uiframework/ArcballResources.h"
#include "uiframework/ControlIds.h"
#include "uiframework/SceneCubes.h"
#include "utilities/uiservices.h"

IMPLEMENT_DYNAMIC(CArcball, CWnd)

namespace {

// One over the square root of two, which gives the diagonal directions unit length.
constexpr double kS = 0.7071067811865;

// A start direction for Ctrl drags, with the indices into kConstraintAxes of the axes it may turn
// about; -1 marks an unused slot. Each listed axis is perpendicular to the direction, so the start
// lies on every circle offered.
struct SnapDirection {
    Vector3 direction;
    int axes[5];
};

const SnapDirection kSnapDirections[9] = {
    { { 0, 0, 1 }, { 1, 2, 3, 4, -1 } },
    { { 1, 0, 0 }, { 0, 1, -1, -1, -1 } },
    { { -1, 0, 0 }, { 0, 1, -1, -1, -1 } },
    { { 0, 1, 0 }, { 0, 2, -1, -1, -1 } },
    { { 0, -1, 0 }, { 0, 2, -1, -1, -1 } },
    { { -kS, kS, 0 }, { 0, 3, -1, -1, -1 } },
    { { kS, -kS, 0 }, { 0, 3, -1, -1, -1 } },
    { { kS, kS, 0 }, { 0, 4, -1, -1, -1 } },
    { { -kS, -kS, 0 }, { 0, 4, -1, -1, -1 } },
};

HCURSOR ArcballCursor(UINT id)
{
    HCURSOR cursor = LoadCursor(LibGetResourceInstance(), MAKEINTRESOURCE(id));
    return cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
}

// The projection of v onto the plane perpendicular to the axis, made a unit vector toward the
// viewer; the fallback when the projection vanishes.
Vector3 ProjectOff(const Vector3& v, const Vector3& axis, const Vector3& fallback)
{
    // The axis must be a unit vector. For v (0.6, 0, 0.8) and axis (1, 0, 0), d is 0.6 and the
    // remainder (0, 0, 0.8) becomes (0, 0, 1).
    const double d = DotProduct3(v, axis);
    Vector3 p { v.x - d * axis.x, v.y - d * axis.y, v.z - d * axis.z };
    if (Length3(p) > 0) {
        Normalize3(p);
        if (p.z < 0)
            p = Vector3 { -p.x, -p.y, -p.z };
        return p;
    }
    return fallback;
}

// The ball's radius in pixels, used for both drawing and hit mapping so that the two agree. A
// client of 100 by 80 gives 80 / 2 - 8 = 32; tiny windows get 1, which keeps the scale from
// reaching zero.
int Ball(int w, int h)
{
    const int r = (w < h ? w : h) / 2 - 8;
    return r < 1 ? 1 : r;
}

} // namespace

// The order matters: kSnapDirections refers to these by index, and a drag begun without Ctrl
// starts with index 0, the axis toward the viewer.
const Vector3 CArcball::kConstraintAxes[5]
    = { { 0, 0, 1 }, { 0, 1, 0 }, { 1, 0, 0 }, { kS, kS, 0 }, { -kS, kS, 0 } };

CArcball::CArcball()
{
    // Paired with the Release in the destructor, so the shared brushes are held while a control
    // exists.
    ArcballResources::AddRef();
}

CArcball::~CArcball()
{
    // Still set only if the control goes away in mid-drag. The surface lets go of the DC before it
    // is deleted.
    if (m_dragDC) {
        m_surface.End();
        delete m_dragDC;
    }
    ArcballResources::Release();
}

void CArcball::PostNcDestroy()
{
    // The object owns itself, so it must be created with new and not be used once its window is
    // destroyed.
    delete this;
}

COLORREF CArcball::GetConstraintColor(int)
{
    return RGB(255, 255, 0);
}

void CArcball::OnBeginDrag(const Vector3&) { }

void CArcball::OnDrag(const Quaternion&) { }

void CArcball::OnEndDrag(const Vector3&, const Quaternion&) { }

void CArcball::DrawContents(CDC*, const BallProjection&) { }

void CArcball::NotifyParent(WORD code)
{
    ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), LPARAM(m_hWnd));
}

void CArcball::SetProjection(int cx, int cy)
{
    const int r = Ball(cx, cy);
    // The y scale is negative because client y grows downward and ball y upward.
    m_projection.SetScale(r, -r);
    m_projection.SetCenter(cx / 2, cy / 2);
}

Vector3 CArcball::MouseToSphere(POINT point) const
{
    Vector3 v = m_projection.ToBall(point);
    const double q = v.x * v.x + v.y * v.y;
    // Inside the ball the point is lifted to the front half: (0.6, 0) gets z 0.8. Outside, it is
    // pulled to the rim: (3, 4) has q 25 and becomes (0.6, 0.8, 0).
    if (q <= 1.0) {
        v.z = std::sqrt(1.0 - q);
    } else {
        const double k = 1.0 / std::sqrt(q);
        v.x *= k;
        v.y *= k;
        v.z = 0.0;
    }
    return v;
}

// Records where the drag starts and whether Ctrl was down then; that choice holds for the whole
// drag and decides which of ConstrainStart and ConstrainEnd does any work.
void CArcball::BeginDrag(UINT flags, POINT point)
{
    m_constrainedStart = FALSE;
    m_from = MouseToSphere(point);
    if (!(flags & MK_CONTROL)) {
        m_axisIndex = 0;
        return;
    }
    m_constrainedStart = TRUE;
    m_snapIndex = 0;
    double best = 0.0;
    for (int i = 0; i < 9; ++i) {
        // The largest dot product marks the nearest direction. A start of (0.6, 0, 0.8) scores 0.8
        // with the first entry and 0.6 with the second, so the first wins; ties keep the earlier
        // entry.
        const double d = DotProduct3(kSnapDirections[i].direction, m_from);
        if (d > best) {
            m_snapIndex = i;
            best = d;
        }
    }
    m_from = kSnapDirections[m_snapIndex].direction;
    m_axisIndex = kSnapDirections[m_snapIndex].axes[0];
}

void CArcball::UpdateDrag(UINT flags, POINT point)
{
    m_to = MouseToSphere(point);
    // Tested on each call, so Ctrl also takes effect in mid-drag. The changes to m_from remain
    // after Ctrl is released.
    if (flags & MK_CONTROL) {
        ConstrainStart();
        SnapToGrid(m_from);
        ConstrainEnd();
        SnapToGrid(m_to);
    }
    m_drag = QuaternionFromArc(m_from, m_to);
    QuaternionClean(m_drag);
}

void CArcball::ConstrainStart()
{
    // A start chosen by BeginDrag already lies on its circles.
    if (m_constrainedStart)
        return;
    double best = 0.0;
    Vector3 projections[5];
    for (int i = 0; i < 5; ++i) {
        projections[i] = ProjectOff(m_from, kConstraintAxes[i], m_from);
        // The projection closest to the start moves it least, so its axis is taken.
        const double d = DotProduct3(projections[i], m_from);
        if (d > best) {
            m_axisIndex = i;
            best = d;
        }
    }
    m_from = projections[m_axisIndex];
}

void CArcball::ConstrainEnd()
{
    if (!m_constrainedStart)
        return;
    double best = 0.0;
    Vector3 winner = m_to;
    bool found = false;
    // The axis is chosen again on each update, so the circle can change as the mouse moves. From
    // the front direction, an end at (0.6, 0, 0.8) scores 1 with axis 1 and 0.8 with axis 2, and
    // axis 1 wins.
    for (int axis : kSnapDirections[m_snapIndex].axes) {
        if (axis < 0)
            continue;
        const Vector3 p = ProjectOff(m_to, kConstraintAxes[axis], m_from);
        const double d = DotProduct3(p, m_to);
        if (d > best) {
            m_axisIndex = axis;
            best = d;
            winner = p;
            found = true;
        }
    }
    if (!found) // no product positive: the axis in force keeps its projection
        winner = ProjectOff(m_to, kConstraintAxes[m_axisIndex], m_from);
    m_to = winner;
}

void CArcball::SnapToGrid(Vector3& v)
{
    // Rounding the two angles instead of the coordinates keeps the result a unit vector.
    double a = Azimuth3(v), b = PolarAngle3(v);
    SnapAngle(a, 24);
    SnapAngle(b, 24);
    v = Vector3 { std::sin(b) * std::cos(a), std::sin(b) * std::sin(a), std::cos(b) };
}

void CArcball::DrawBall(CDC* dc)
{
    HDC h = dc->GetSafeHdc();
    HGDIOBJ pen = ::SelectObject(h, GetStockObject(NULL_PEN));
    HGDIOBJ brush = ::SelectObject(h, GetStockObject(NULL_BRUSH));
    RECT client;
    GetClientRect(&client);
    ::FillRect(h, &client, ArcballResources::FaceBrush());
    const int r = Ball(client.right, client.bottom);
    // The same circle is painted three times: highlight up and left, shadow down and right, then
    // the face between them, which leaves a thin raised edge.
    const int x0 = client.right / 2 - r - 2, y0 = client.bottom / 2 - r - 2, d = 2 * r + 2;
    ::SelectObject(h, ArcballResources::HighlightBrush());
    ::Ellipse(h, x0, y0, x0 + d, y0 + d);
    ::SelectObject(h, ArcballResources::ShadowBrush());
    ::Ellipse(h, x0 + 4, y0 + 4, x0 + 4 + d, y0 + 4 + d);
    ::SelectObject(h, ArcballResources::FaceBrush());
    ::Ellipse(h, x0 + 2, y0 + 2, x0 + 2 + d, y0 + 2 + d);
    DrawContents(dc, m_projection);
    ::SelectObject(h, pen);
    ::SelectObject(h, brush);
}

void CArcball::DrawConstraintCircle(CDC* dc, const Vector3& a)
{
    HDC h = dc->GetSafeHdc();
    // The length of the axis's x and y part. Zero means the axis points along the line of sight,
    // so its circle is the rim and is drawn whole.
    const double s = std::sqrt(1.0 - a.z * a.z);
    if (s <= 0) {
        DrawSphereArc(h, m_projection, Vector3 { 1, 0, 0 }, a, 2 * 3.141592653589793);
        return;
    }
    // The point of the circle nearest the viewer: a unit vector perpendicular to the axis. A
    // quarter turn each way from it reaches the rim, so only the front half is drawn.
    const Vector3 start { -a.x * a.z / s, -a.y * a.z / s, s };
    DrawSphereArc(h, m_projection, start, a, 3.141592653589793 / 2);
    DrawSphereArc(h, m_projection, start, a, -3.141592653589793 / 2);
}

void CArcball::DrawFeedback()
{
    DrawBall(&m_surface);
    HDC h = m_surface.GetSafeHdc();
    const COLORREF c = GetConstraintColor(-1);
    HPEN thick = ::CreatePen(PS_SOLID, 2, c);
    // Half the brightness of the drag arc: 255 becomes 127.
    HPEN thin = ::CreatePen(PS_SOLID, 0, RGB(GetRValue(c) >> 1, GetGValue(c) >> 1, GetBValue(c) >> 1));
    HGDIOBJ previous = ::SelectObject(h, thin);
    if (m_constrainedStart)
        DrawConstraintCircle(&m_surface, kConstraintAxes[m_axisIndex]);
    ::SelectObject(h, thick);
    Vector3 axis { m_drag.x, m_drag.y, m_drag.z };
    // A drag that has not turned yet has no axis of its own, so the constraint axis stands in.
    if (!Normalize3(axis))
        axis = kConstraintAxes[m_axisIndex];
    DrawSphereArc(h, m_projection, m_from, axis, QuaternionAngle(m_drag) / 2);
    ::SelectObject(h, previous);
    ::DeleteObject(thick);
    ::DeleteObject(thin);
    m_surface.Flush();
}

void CArcball::ClipChildren(HDC target) const
{
    // Visible children are cut out of the DC so that the ball is not painted over them.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child))
            continue;
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::ExcludeClipRect(target, r.left, r.top, r.right, r.bottom);
    }
}

void CArcball::RedrawNow()
{
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CArcball::EndDrag()
{
    // Cleared first, because ReleaseCapture below sends WM_CAPTURECHANGED, which would otherwise
    // end the drag a second time.
    m_dragging = FALSE;
    OnEndDrag(m_to, m_drag);
    DrawBall(&m_surface);
    m_surface.Flush();
    // End hands back the DC that the drag allocated, and it is deleted here; m_dragDC is then
    // cleared so the destructor leaves it alone.
    delete m_surface.End();
    m_dragDC = nullptr;
    ::SetCursor(ArcballCursor(IDC_ARCBALL_POINTER));
    // When the drag ends because another window took the capture, there is nothing left to
    // release.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    NotifyParent(ARCBALLN_ENDDRAG);
}

void CArcball::AbandonDrag()
{
    if (m_dragging)
        EndDrag();
}

LRESULT CArcball::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_LBUTTONDOWN: {
        CDC* dc = new CClientDC(this);
        ArcballResources::RefreshColors();
        RECT client;
        GetClientRect(&client);
        if (m_surface.Begin(dc, client)) {
            m_dragDC = dc;
            ClipChildren(dc->GetSafeHdc());
            ::SetCapture(m_hWnd);
            ::SetCursor(ArcballCursor(IDC_ARCBALL_TURN));
            m_dragging = TRUE;
            BeginDrag(UINT(wParam), point);
            // Run at the starting point as well, so m_to and m_drag are set and any Ctrl snapping
            // is done before the hook and the drawing use them.
            UpdateDrag(UINT(wParam), point);
            OnBeginDrag(m_from);
            DrawFeedback();
            NotifyParent(ARCBALLN_BEGINDRAG);
        } else {
            delete dc;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (m_dragging) {
            UpdateDrag(UINT(wParam), point);
            OnDrag(m_drag);
            DrawFeedback();
            NotifyParent(ARCBALLN_DRAG);
        }
        break;
    case WM_LBUTTONUP:
        if (m_dragging) {
            UpdateDrag(UINT(wParam), point);
            EndDrag();
        }
        break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // A drag whose capture is taken ends where it last was, so the DC it holds goes too.
        if (m_dragging && HWND(lParam) != m_hWnd)
            EndDrag();
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Bit 30 is set on repeated key-downs, so holding Ctrl updates the drag once. Key messages
        // carry no mouse position, hence the query for the cursor.
        if (m_dragging && wParam == VK_CONTROL && (message == WM_KEYUP || !(lParam & (1 << 30)))) {
            POINT cursor;
            ::GetCursorPos(&cursor);
            ::ScreenToClient(m_hWnd, &cursor);
            UpdateDrag(message == WM_KEYDOWN ? MK_CONTROL : 0, cursor);
            OnDrag(m_drag);
            DrawFeedback();
            NotifyParent(ARCBALLN_DRAG);
        }
        break;
    case WM_SIZE:
        SetProjection(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        if (m_dragging) { // the drag's surface repaints through the drag's own DC
            ::EndPaint(m_hWnd, &paint);
            DrawFeedback();
            return 0;
        }
        CDC target;
        target.Attach(dc);
        ArcballResources::RefreshColors();
        RECT client;
        GetClientRect(&client);
        if (m_surface.Begin(&target, client)) {
            ClipChildren(dc);
            DrawBall(&m_surface);
            m_surface.Flush();
            m_surface.End();
        }
        // Detached before EndPaint so that the CDC's destructor does not delete a DC belonging to
        // BeginPaint.
        target.Detach();
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // DrawBall fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_ENABLE:
        m_enabled = BOOL(wParam);
        RedrawNow();
        break;
    case WM_SETCURSOR:
        // Messages passed up from child windows go on to the default handling.
        if (HWND(wParam) == m_hWnd) {
            ::SetCursor(ArcballCursor(IDC_ARCBALL_POINTER));
            return TRUE;
        }
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
