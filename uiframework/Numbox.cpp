/*
 * Runs a number box as one window: an inner edit holds the text, and beside it are painted arrows
 * with a drag strip between them. The value is kept in internal units; StoreValue checks it and
 * writes its text in the current unit, and ParseText reads the text back. Mouse, key and timer
 * messages enter through WindowProc and lead to Step, which adds to the number in the text and
 * stores the result, until EndSpin clears the shared spin state and tells the parent. Init must
 * run before Setup, which relies on the style bits and the combo box Init puts in place.
 */
#include "uiframework/Numbox.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/win32.h"
#include "uiframework/ControlIds.h"
#include "uiframework/NumboxValueDialog.h"
#include "utilities/draw3d.h"
#include "utilities/libgdi.h"
#include "utilities/loadstr.h"
#include "utilities/uiservices.h"

IMPLEMENT_DYNAMIC(WNumbox, CWnd)

namespace {

constexpr char kClassName[] = "PLM60_Numbox";

HCURSOR StripCursor()
{
    // Loaded on the first call only; if that load fails the null is kept, and later calls go on
    // handing out the arrow.
    static HCURSOR cursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_NUMBOX_STRIP));
    return cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
}

std::string Format(double value, UnitType unit, double resolution, int precision)
{
    if (unit != 0) {
        LPCSTR text = UnitFormatValue(value, unit, resolution, precision);
        return text ? text : "";
    }
    // Unit 0 bypasses the unit formatter and drops the fraction, so 7.9 becomes "7".
    char text[32];
    std::snprintf(text, sizeof(text), "%ld", long(value));
    return text;
}

// Handles just the first message of a window, since it replaces itself with AfxWndProc. The box
// has to be attached before that message is passed on, because AfxWndProc finds the object through
// the handle.
LRESULT CALLBACK NumboxClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNumbox* box = new WNumbox;
    box->SetAutoDelete();
    box->Attach(window);
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    return AfxWndProc(window, message, wParam, lParam);
}

} // namespace

WNumbox::WNumbox() = default;

WNumbox::~WNumbox() = default;

// The framework calls this once the window is gone and the handle detached, so the object may be
// deleted here and must not be touched afterwards.
void WNumbox::PostNcDestroy()
{
    if (m_autoDelete)
        delete this; // a box of the window class belongs to its window
}

// The first argument is ignored and the parent is taken from the attached window. The combo box
// and labels must already exist in that parent, as they are taken over by id and not created; an
// id of 0 or less means there is none.
BOOL WNumbox::Init(CWnd*, DWORD style, int labelId, int unitLabelId, int comboId, NumboxValidate validate)
{
    m_style = style;
    // With neither warning nor unchecked asked for, the box corrects values without a message: a
    // style of 0x20 becomes 0x420.
    if (!(style & (NBXS_WARN | NBXS_UNCHECKED)))
        m_style |= NBXS_SILENT;
    m_validate = validate;
    // The edit is created at m_editRect, so the layout has to be worked out first.
    Layout();
    const DWORD editStyle
        = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ((m_style & NBXS_NO_SCROLL) ? 0 : ES_AUTOHSCROLL);
    if (!m_edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", editStyle, m_editRect, this, NumboxEditId))
        return 0;
    // CopyFont reaches the dialog's font through the owner and does nothing while there is none.
    m_edit.SetOwner(this);
    m_edit.CopyFont();
    CWnd* parent = GetParent();
    if (comboId > 0) {
        m_unitCombo = std::make_unique<WNumboxCombo>();
        if (!parent || !m_unitCombo->SubclassDlgItem(UINT(comboId), parent))
            return 0;
        m_unitCombo->SetOwner(this);
        m_comboId = comboId;
    }
    if (unitLabelId > 0) {
        m_unitLabel = std::make_unique<CStatic>();
        if (!parent || !m_unitLabel->SubclassDlgItem(UINT(unitLabelId), parent))
            return 0;
    }
    if (labelId > 0) {
        m_label = std::make_unique<CStatic>();
        if (!parent || !m_label->SubclassDlgItem(UINT(labelId), parent))
            return 0;
    }
    return 1;
}

BOOL WNumbox::Setup(double minimum, double maximum, double value, const int* unitList, UnitType unit,
    double resolution, double step, UnitType givenIn)
{
    // One argument serves two purposes, and the factor wins if both style bits are set. Zero keeps
    // the defaults. This comes before the conversions below because they use m_resolution.
    if (resolution != 0) {
        if (m_style & NBXS_FACTOR)
            m_factor = resolution;
        else if (m_style & NBXS_RESOLUTION)
            m_resolution = resolution;
    }
    auto in = [&](double v) { return givenIn == -1 ? v : UnitToInternal(givenIn, m_resolution, v); };
    m_minimum = in(minimum);
    m_maximum = in(maximum);
    m_value = in(value);
    m_step = in(step);
    // Without a list the unit is forced to 21 unless it is 22, so a unit of 5 given with no list
    // becomes 21.
    if (!unitList) {
        unitList = UnitGetChoiceList(4);
        if (unit != 22)
            unit = 21;
    }
    m_unitList = unitList;
    m_defaultUnit = unit;
    if (m_unitCombo && GetParent()) {
        UnitFillNameControl(GetParent()->GetSafeHwnd(), m_comboId, m_unitList, 9);
        UnitSelectType(GetParent()->GetSafeHwnd(), m_comboId, 9, unit);
    }
    // For a unit outside 1 to 22 the range and value are already stored, but the unit and the text
    // stay as they were and the caller gets 0.
    if (unit >= 1 && unit <= 22) {
        SetUnit(unit);
        return 1;
    }
    return 0;
}

// The factor affects the display only: with a factor of 100, a stored 0.25 goes out as 25, and
// ParseText divides the 25 again.
double WNumbox::Shown(double value) const
{
    return (m_style & NBXS_FACTOR) && m_factor != 1.0 ? value * m_factor : value;
}

BOOL WNumbox::SetValue(double value, int unit)
{
    if (unit != -1)
        value = UnitToInternal(unit, m_resolution, value);
    StoreValue(value);
    return TRUE;
}

// Checks before formatting, so the text shows the corrected number: with a range of 0 to 100 and
// no validate function, 120 is stored and shown as 100. Validate works on m_value, which is why
// the raw number goes in first. Replacing the text also clears the edit's modify flag, so losing
// the focus later doesn't commit the same number twice.
BOOL WNumbox::StoreValue(double value)
{
    m_value = value;
    if (!(m_style & NBXS_UNCHECKED))
        Validate(FALSE);
    const std::string text = Format(Shown(m_value), m_unit, m_resolution, m_precision);
    if (m_edit.GetSafeHwnd())
        m_edit.SetWindowText(text.c_str());
    return 1;
}

// Reads the edit afresh, so a number typed but not yet committed counts. It's held to the range
// without a message and without rewriting the text. An unchecked box returns the last stored value
// and ignores the text.
double WNumbox::GetValue(int unit)
{
    if (!(m_style & NBXS_UNCHECKED)) {
        const double v = ParseText(TRUE);
        m_value = v < m_minimum ? m_minimum : v > m_maximum ? m_maximum : v;
    }
    return unit == -1 ? m_value : UnitFromInternal(unit, m_resolution, m_value);
}

double WNumbox::GetMinimum(int unit) const
{
    return unit == -1 ? m_minimum : UnitFromInternal(unit, m_resolution, m_minimum);
}

double WNumbox::GetMaximum(int unit) const
{
    return unit == -1 ? m_maximum : UnitFromInternal(unit, m_resolution, m_maximum);
}

double WNumbox::GetStep(int unit) const
{
    double step = unit == -1 ? m_step : UnitFromInternal(unit, m_resolution, m_step);
    if (step == 0)
        step = UnitToInternal(m_unit, m_resolution, GetUnitStep(m_unit));
    return step;
}

double WNumbox::GetParameter(int which) const
{
    return which == 30 ? m_factor : which == 31 ? m_resolution : -1.0;
}

// The second size wins when both bits are set.
int WNumbox::StepIndex() const
{
    return (m_style & NBXS_STEP_SIZE2) ? 2 : (m_style & NBXS_STEP_SIZE1) ? 1 : 0;
}

double WNumbox::GetUnitStep(UnitType unit) const
{
    return UnitGetStepFactor(unit, StepIndex(), 1);
}

// Changing the unit leaves the internal value alone and rewrites its text. m_unit has to be set
// first, because StoreValue formats with it.
BOOL WNumbox::SetUnit(UnitType unit)
{
    m_unit = unit;
    if (!StoreValue(m_value))
        return 0;
    if (m_unitLabel)
        m_unitLabel->SetWindowText(UnitGetName(unit, (m_style & NBXS_UNIT_NAME_FORM4) ? 4 : 1));
    if (m_unitCombo && GetParent())
        UnitSelectType(GetParent()->GetSafeHwnd(), m_comboId, 9, unit);
    return 1;
}

void WNumbox::OnUnitChosen()
{
    if (!m_unitCombo || !GetParent())
        return;
    const UnitType unit = UnitGetSelectedType(GetParent()->GetSafeHwnd(), m_comboId, m_unitList, 9);
    // A selection that yields no unit from 1 to 21 leaves the current one in place.
    if (unit >= 1 && unit <= 21)
        SetUnit(unit);
}

double WNumbox::ParseText(BOOL convert)
{
    char text[64] = "";
    if (m_edit.GetSafeHwnd())
        m_edit.GetWindowText(text, sizeof(text));
    double v = 0.0;
    // Text the filter never saw (a paste) may be unreadable: then the value stays what it was.
    if (!UnitParse(text, m_unit, &v))
        return convert ? m_value : UnitFromInternal(m_unit, m_resolution, Shown(m_value));
    if (convert)
        v = UnitToInternal(m_unit, m_resolution, v);
    // The factor comes from the caller of Setup, so zero is excluded here to avoid a division by
    // zero.
    if ((m_style & NBXS_FACTOR) && m_factor != 1.0 && m_factor != 0.0)
        v /= m_factor;
    return v;
}

CString WNumbox::GetText() const
{
    CString text;
    if (m_edit.GetSafeHwnd())
        m_edit.GetWindowText(text);
    return text;
}

CString WNumbox::GetLabelText() const
{
    if (!m_label)
        return CString();
    char text[256] = "";
    m_label->GetWindowText(text, sizeof(text));
    for (char mark : { '&', ':' })
        if (char* at = std::strchr(text, mark)) {
            // The move takes the terminator along, then a space is written over it; the old
            // terminator one place further on still ends the string. The length therefore stays
            // the same: "Width:" becomes "Width ", which also parts it from what follows.
            const size_t length = std::strlen(text);
            std::memmove(at, at + 1, length - size_t(at - text));
            text[length - 1] = ' ';
        }
    return CString(text);
}

// Reports like a standard control, with the id in the low word and the code in the high word. The
// message is sent, not posted, so the parent's handler has finished when this returns.
void WNumbox::NotifyParent(WORD code)
{
    ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), LPARAM(m_hWnd));
}

// A validate function replaces the range test entirely and may change the value through its
// pointer. The result is FALSE for a rejected value even when a corrected one has been stored in
// its place.
BOOL WNumbox::Validate(BOOL announce)
{
    double v = m_value;
    if (m_validate) {
        // The function receives a whole number, so a factor of 2.5 arrives as 2.
        const int parameter = (m_style & NBXS_FACTOR) ? int(m_factor)
            : (m_style & NBXS_RESOLUTION)             ? int(m_resolution)
                                                      : 0;
        m_outOfRange = !m_validate(&v, m_unit, parameter);
    } else {
        v = m_value < m_minimum ? m_minimum : m_value > m_maximum ? m_maximum : m_value;
        m_outOfRange = v != m_value;
    }
    // Kept because m_value may be overwritten next, and the warning quotes the number that was
    // given.
    const double given = m_value;
    if (!(m_style & NBXS_UNCHECKED))
        m_value = v;
    // A message box takes the focus from the edit, whose WM_KILLFOCUS can store the text and come
    // back here. m_inMessage stops that nested check from opening a second box.
    if (m_outOfRange && !m_inMessage) {
        const CString caption = CString(LoadStringRing(IDS_NUMBOX_RANGE_CAPTION)) + GetLabelText();
        const std::string low = Format(m_minimum, m_unit, m_resolution, m_precision);
        const std::string high = Format(m_maximum, m_unit, m_resolution, m_precision);
        const std::string value = Format(given, m_unit, m_resolution, m_precision);
        const std::string name = UnitGetName(m_unit, 1);
        char text[512];
        HWND parent = ::GetParent(m_hWnd);
        // No warning during a spin, where running into a limit is normal and a message box would
        // interrupt the held button or key.
        if ((m_style & NBXS_WARN) && !m_tracking && !m_keySpinning) {
            std::snprintf(text, sizeof(text), LoadStringRing(IDS_NUMBOX_RANGE_WARNING), low.c_str(),
                high.c_str(), name.c_str(), value.c_str(), name.c_str());
            m_inMessage = TRUE;
            ::MessageBox(parent, text, caption, MB_ICONEXCLAMATION);
            m_inMessage = FALSE;
        } else if ((m_style & NBXS_UNCHECKED) && announce) {
            // An unchecked box keeps its number. OK puts the focus back into the box for another
            // try, while Cancel leaves things as they are.
            std::snprintf(text, sizeof(text), LoadStringRing(IDS_NUMBOX_RANGE_CONFIRM), low.c_str(),
                high.c_str(), name.c_str());
            m_inMessage = TRUE;
            if (::MessageBox(parent, text, caption, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK)
                SetFocus();
            m_inMessage = FALSE;
        }
    }
    return !m_outOfRange;
}

// The argument counts only during a drag; otherwise direction and holding time decide. Step(0) is
// thus one step for a pressed arrow and no change for a drag that has just begun.
void WNumbox::Step(int n)
{
    if (!m_spinEnabled)
        return;
    // The sum is done in the shown unit and starts from the text, so steps are even in the unit
    // the user sees and typed digits are included.
    const double number = ParseText(FALSE);
    double step = UnitFromInternal(m_unit, m_resolution, m_step);
    if (step == 0.0)
        step = GetUnitStep(m_unit);
    // Steps grow tenfold once the repeat timer has counted 3000 ms: a step of 0.5 then moves the
    // value by 5 at each tick.
    const int multiplier = m_dragging ? n : m_direction * (m_repeatTime >= 3000 ? 10 : 1);
    StoreValue(UnitToInternal(m_unit, m_resolution, number + multiplier * step));
    if (!m_dragging)
        NotifyParent(NBXN_STEP);
}

// Reserves 14 pixels on the right for the arrows. A client area of 100 by 20 gives an edit from 0
// to 86 and an arrow rectangle from 86 to 98 across and 3 to 17 down.
void WNumbox::Layout()
{
    RECT client {};
    if (m_hWnd)
        GetClientRect(&client);
    m_editRect = { client.left, client.top, client.right - 14, client.bottom };
    m_arrowRect = { client.right - 14, client.top + 3, client.right - 2, client.bottom - 3 };
}

// Splits the height so that both buttons come out equal and the strip takes the remainder. A
// height of 14 at width 12 gives 6, 2 and 6; 15 gives 6, 3 and 6. When a button would be taller
// than wide, both lose a pixel to the strip, so 30 gives 13, 4 and 13.
void WNumbox::ArrowParts(RECT* up, RECT* strip, RECT* down) const
{
    const RECT& a = m_arrowRect;
    const int h = a.bottom - a.top;
    *up = { a.left, a.top, a.right, a.top + h / 2 - 1 };
    int downTop = up->bottom + 2;
    if (a.right - a.left < up->bottom - up->top) {
        --up->bottom;
        ++downTop;
    }
    if (h % 2 != 0)
        ++downTop;
    *down = { a.left, downTop, a.right, a.bottom };
    *strip = { a.left, up->bottom, a.right, downTop };
}

// Measures in the parent's client area but returns screen coordinates.
RECT WNumbox::GetFullEditRect() const
{
    CWnd* parent = GetParent();
    RECT r;
    m_edit.GetWindowRect(&r);
    RECT area {};
    if (parent) {
        parent->ScreenToClient(&r);
        parent->GetClientRect(&area);
    }
    const int width = r.right - r.left, height = r.bottom - r.top;
    r.right = r.left + 2 * width;
    // Too wide for the parent, so the rectangle is aligned to the right end of the arrows and
    // grows leftwards. An edit from 100 to 186 in a parent 250 wide would reach 272; with arrows
    // of 12 it becomes 26 to 198.
    if (r.right > area.right) {
        const int arrows = m_arrowRect.right - m_arrowRect.left;
        r.right = r.left + width + arrows;
        r.left = r.right - 2 * width;
        if (r.left < area.left + 4)
            r.left = area.left + 4;
    }
    // Goes just below the edit if there is room, otherwise just above it.
    if (r.bottom + height + 1 <= area.bottom)
        OffsetRect(&r, 0, height + 1);
    else
        OffsetRect(&r, 0, -(height + 1));
    if (parent)
        parent->ClientToScreen(&r);
    return r;
}

void WNumbox::RepaintNow()
{
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void WNumbox::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT up, strip, down;
    ArrowParts(&up, &strip, &down);
    const bool disabled = !IsWindowEnabled();
    const bool spinning = m_tracking || m_keySpinning;
    // A drag presses both arrows, a spin only the one in its direction, and neither looks pressed
    // while the pointer is outside.
    const UINT pressedUp = spinning && !m_outside && (m_dragging || m_direction > 0) ? Look3DPressed : 0;
    const UINT pressedDown = spinning && !m_outside && (m_dragging || m_direction < 0) ? Look3DPressed : 0;
    Draw3DButton(dc, &up, 0x830 | (disabled ? Look3DDisabled : pressedUp));
    Draw3DButton(dc, &down, 0x230 | (disabled ? Look3DDisabled : pressedDown));
    if (m_dragging) {
        ::FillRect(dc, &strip, GetWindowFrameBrush());
        RECT inside = strip;
        InflateRect(&inside, -1, -1);
        ::FillRect(dc, &inside, GetButtonShadowBrush());
    } else {
        ::FillRect(dc, &strip, disabled ? GetButtonFaceBrush() : GetButtonShadowBrush());
    }
    // A 3D edge round the arrows.
    RECT edge = m_arrowRect;
    InflateRect(&edge, 1, 1);
    // Selecting a stock pen is a way to get hold of the context's own pen. That one must be
    // selected again before the created pens are deleted, since a pen in use can't be.
    HGDIOBJ previous = ::SelectObject(dc, GetStockObject(BLACK_PEN));
    HPEN shadow = ::CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = ::CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    ::SelectObject(dc, shadow);
    ::MoveToEx(dc, edge.left, edge.bottom - 1, nullptr);
    ::LineTo(dc, edge.left, edge.top);
    ::LineTo(dc, edge.right, edge.top);
    ::SelectObject(dc, light);
    ::MoveToEx(dc, edge.left, edge.bottom - 1, nullptr);
    ::LineTo(dc, edge.right - 1, edge.bottom - 1);
    ::LineTo(dc, edge.right - 1, edge.top);
    ::SelectObject(dc, previous);
    ::DeleteObject(shadow);
    ::DeleteObject(light);
    ::EndPaint(m_hWnd, &paint);
}

void WNumbox::OnButtonDown(POINT point, WPARAM keys)
{
    SetFocus();
    if (!(keys & MK_LBUTTON))
        return;
    RECT up, strip, down;
    ArrowParts(&up, &strip, &down);
    if (PtInRect(&strip, point)) {
        m_dragging = TRUE;
        m_direction = 0;
        m_dragStart = point;
    } else if (PtInRect(&up, point)) {
        m_direction = 1;
    } else if (PtInRect(&down, point)) {
        m_direction = -1;
    } else {
        return;
    }
    // Set before the repaint, which draws the pressed look from it, and the repaint comes before
    // Step because Step waits for the parent's handler.
    m_tracking = TRUE;
    RepaintNow();
    Step(0);
    // The first step has been made; after half a second the delay timer hands over to the 100 ms
    // repeat timer. A drag is driven by mouse moves and needs neither.
    if (!m_dragging)
        SetTimer(NumboxDelayTimer, 500, nullptr);
    // With the capture, moves and the release still arrive when the pointer has left the box.
    SetCapture();
}

void WNumbox::OnMouseMove(POINT point)
{
    RECT up, strip, down;
    ArrowParts(&up, &strip, &down);
    if (!m_tracking) {
        ::SetCursor(PtInRect(&strip, point) ? StripCursor() : LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    if (m_dragging) {
        // Half the strip's height makes one step, with at least 1 to keep the division valid. For
        // a strip 4 high, moving from y 20 to 14 gives 10 - 7 = 3 steps up.
        int d = (strip.bottom - strip.top) / 2;
        if (d < 1)
            d = 1;
        const int n = m_dragStart.y / d - point.y / d;
        if (n != 0) {
            // The start moves only after a step, so slow movements add up instead of being lost.
            m_dragStart = point;
            Step(n);
        }
        return;
    }
    const RECT& pressed = m_direction > 0 ? up : down;
    const bool inside = PtInRect(&pressed, point) != 0;
    if (!inside && !m_outside) {
        // Leaving the pressed arrow pauses the spin but doesn't end it: the timer runs on, and
        // WM_TIMER skips the step while m_outside is set.
        m_outside = TRUE;
        m_repeatTime = 0;
        RepaintNow();
    } else if (inside && m_outside) {
        m_outside = FALSE;
        RepaintNow();
    }
}

// State and timers are cleared before the parent is told, so its handler finds the spin finished.
// After a drag, which sends no NBXN_STEP, these notices are the first the parent hears of the new
// value.
void WNumbox::EndSpin()
{
    m_tracking = m_dragging = m_keySpinning = m_outside = FALSE;
    m_direction = 0;
    m_repeatTime = 0;
    KillTimer(NumboxRepeatTimer);
    KillTimer(NumboxDelayTimer);
    RepaintNow();
    if (m_spinEnabled) {
        NotifyParent(NBXN_ENDSPIN);
        NotifyParent(NBXN_COMMIT);
    }
}

void WNumbox::OnContextMenu(POINT point)
{
    if (::GetCapture())
        return;
    SetFocus();
    // Loaded anew for each use, so the deletions below change only this copy.
    HMENU menu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_NUMBOX_MENU));
    if (!menu)
        return;
    HMENU popup = ::GetSubMenu(menu, 0);
    if (popup) {
        if ((m_style & NBXS_NO_UNIT_MENU) || m_unit == 21 || m_unit == 22 || !m_unitList) {
            ::DeleteMenu(popup, 2, MF_BYPOSITION);
        } else if (HMENU units = ::GetSubMenu(popup, 2)) {
            while (::GetMenuItemCount(units) > 0)
                ::DeleteMenu(units, 0, MF_BYPOSITION);
            if (m_style & NBXS_DEFAULT_UNIT_ITEM) {
                ::AppendMenu(units, MF_STRING, 50, LoadStringRing(IDS_NUMBOX_DEFAULT_UNIT));
                ::AppendMenu(units, MF_SEPARATOR, 0, nullptr);
            }
            // The list ends with -1, and each unit's code doubles as its menu command id.
            for (const int* code = m_unitList; *code != -1; ++code)
                ::AppendMenu(units, MF_STRING, UINT_PTR(*code), UnitGetName(*code, 1));
            if (m_unit == m_defaultUnit || m_defaultUnitChecked) {
                ::CheckMenuItem(units, 0, MF_BYPOSITION | MF_CHECKED);
                m_defaultUnitChecked = TRUE;
            } else {
                ::CheckMenuItem(units, UINT(m_unit), MF_BYCOMMAND | MF_CHECKED);
                m_defaultUnitChecked = FALSE;
            }
        }
        if (m_style & NBXS_NO_WIDER_EDIT)
            ::DeleteMenu(popup, ID_NUMBOX_WIDER_EDIT, MF_BYCOMMAND);
        // Both coordinates are -1 when the menu is called from the keyboard; it then opens at the
        // middle of the edit.
        if (point.x == -1 && point.y == -1) {
            RECT r;
            m_edit.GetWindowRect(&r);
            point = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        }
        ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    }
    ::DestroyMenu(menu);
}

void WNumbox::OpenFullEdit()
{
    m_fullEdit = std::make_unique<WFullEdit>();
    m_fullEdit->SetOwner(this);
    const RECT r = GetFullEditRect();
    if (!m_fullEdit->Create(r, GetParent()))
        return;
    // Moving the focus makes the inner edit store any modified text, so GetText below picks up the
    // checked number.
    m_fullEdit->SetFocus();
    m_fullEdit->CopyFont();
    // The limit applies to typing only; text set by the program isn't cut.
    m_fullEdit->SendMessage(EM_LIMITTEXT, WPARAM(m_textLimit), 0);
    m_fullEdit->SetWindowText(GetText());
}

LRESULT WNumbox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_SIZE:
        Layout();
        // A size message can arrive before Init has created the edit.
        if (m_edit.GetSafeHwnd())
            m_edit.MoveWindow(&m_editRect);
        break;
    case WM_SHOWWINDOW:
        if (m_edit.GetSafeHwnd())
            m_edit.ShowWindow(wParam ? SW_SHOW : SW_HIDE);
        break;
    case WM_ENABLE:
        if (m_edit.GetSafeHwnd())
            m_edit.EnableWindow(BOOL(wParam));
        Invalidate();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETFOCUS:
        if (m_edit.GetSafeHwnd()) {
            m_edit.SetFocus();
            m_edit.SendMessage(EM_SETSEL, 0, -1);
            m_edit.SendMessage(EM_SCROLLCARET, 0, 0);
        }
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(point, wParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_LBUTTONUP:
        if (m_tracking) {
            ::ReleaseCapture();
            EndSpin();
        }
        return 0;
    case WM_TIMER:
        if (wParam == NumboxDelayTimer) {
            KillTimer(NumboxDelayTimer);
            SetTimer(NumboxRepeatTimer, 100, nullptr);
        } else if (wParam == NumboxRepeatTimer) {
            m_repeatTime += 100;
            if (!m_outside)
                Step(0);
        }
        return 0;
    case WM_KEYDOWN:
        // Bit 30 is set for the keyboard's own repeats. They are ignored because the box repeats a
        // held key with its timers, at the same pace as a held arrow.
        if ((wParam == VK_UP || wParam == VK_DOWN) && !(m_style & NBXS_NO_KEY_STEPS)
            && !(lParam & (1 << 30))) {
            m_direction = wParam == VK_UP ? 1 : -1;
            m_keySpinning = TRUE;
            RepaintNow();
            Step(0);
            SetTimer(NumboxDelayTimer, 500, nullptr);
        }
        return 0;
    case WM_KEYUP:
        if ((wParam == VK_UP || wParam == VK_DOWN) && m_keySpinning)
            EndSpin();
        return 0;
    case WM_CONTEXTMENU:
        OnContextMenu(point);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_NUMBOX_WIDER_EDIT:
            OpenFullEdit();
            return 0;
        case ID_NUMBOX_VALUE: {
            WNumboxValueDialog dialog;
            dialog.SetBox(this);
            dialog.DoModal();
            return 0;
        }
        case ID_NUMBOX_HELP: {
            // F1 is imitated: the request goes to this window first, where WM_HELP fills in the id
            // and handle before passing it to the parent.
            HELPINFO info {};
            info.cbSize = 28;
            info.iContextType = HELPINFO_WINDOW;
            SendMessage(WM_HELP, 0, LPARAM(&info));
            return 0;
        }
        }
        break;
    case WM_HELP: {
        HELPINFO* info = reinterpret_cast<HELPINFO*>(lParam);
        info->iCtrlId = GetDlgCtrlID();
        info->hItemHandle = m_hWnd;
        ::SendMessage(::GetParent(m_hWnd), WM_HELP, wParam, lParam);
        return 0;
    }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

ATOM RegisterNumboxClass()
{
    WNDCLASS wc {};
    wc.style = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = NumboxClassProc;
    // Unregistering must name this same instance, or the class isn't found.
    wc.hInstance = LibGetResourceInstance();
    wc.hbrBackground = HBRUSH(INT_PTR(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc);
}

BOOL UnregisterNumboxClass()
{
    return UnregisterClass(kClassName, LibGetResourceInstance());
}
