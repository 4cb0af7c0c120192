/*
 * Lets the user type a number box's value in a separate window and hands it back on OK. SetBox has
 * to run before the dialog opens, since initialisation takes the label, unit, limits and text from
 * the box. Leaving the edit pulls the value into the limits, OK stores it in the box and notifies
 * the parent, and Cancel leaves the box alone. Limits are compared in internal units; Format turns
 * them into display text.
 */
#include "uiframework/NumboxValueDialog.h"

#include <cstdio>

#include "platform/win32.h"
#include "uiframework/ControlIds.h"
#include "uiframework/Numbox.h"
#include "utilities/loadstr.h"

WNumboxValueDialog::WNumboxValueDialog()
    : WProdDialog(IDD_NUMBOX_VALUE, 0, nullptr, 1, nullptr)
{
}

BOOL WNumboxValueDialog::SetBox(WNumbox* box)
{
    m_box = box;
    return 1;
}

void WNumboxValueDialog::DoDataExchange(CDataExchange* pDX)
{
    WProdDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NUMBOX_VALUE_MINIMUM, m_minimumText);
    DDX_Control(pDX, IDC_NUMBOX_VALUE_MAXIMUM, m_maximumText);
    DDX_Control(pDX, IDC_NUMBOX_VALUE_STEP, m_stepText);
    DDX_Control(pDX, IDC_NUMBOX_VALUE_EDIT, m_valueEdit);
    DDX_Text(pDX, IDC_NUMBOX_VALUE_UNIT1, m_unitNames[0]);
    DDX_Text(pDX, IDC_NUMBOX_VALUE_UNIT2, m_unitNames[1]);
    DDX_Text(pDX, IDC_NUMBOX_VALUE_UNIT4, m_unitNames[2]);
    DDX_Text(pDX, IDC_NUMBOX_VALUE_UNIT3, m_unitNames[3]);
}

CString WNumboxValueDialog::Format(double value) const
{
    const double shown = (m_box->Style() & NBXS_FACTOR) ? value * m_box->Factor() : value;
    // Unit 0 prints a whole number, cut toward zero: with the factor style on and a factor of 10,
    // an internal 2.59 is shown as 25.
    if (m_unit != 0) {
        LPCSTR text = UnitFormatValue(shown, m_unit, m_box->Resolution(), m_box->Precision());
        return CString(text ? text : "");
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%ld", long(shown));
    return CString(text);
}

void WNumboxValueDialog::ShowLimits()
{
    m_minimumText.SetWindowText(Format(m_box->GetMinimum(-1)));
    m_maximumText.SetWindowText(Format(m_box->GetMaximum(-1)));
    m_stepText.SetWindowText(Format(m_box->GetStep(-1)));
}

BOOL WNumboxValueDialog::OnInitDialog()
{
    WDialog::OnInitDialog();
    if (!m_box)
        return 1;
    SetWindowText(m_box->GetLabelText() + " " + LoadStringRing(IDS_NUMBOX_VALUE_CAPTION));
    // The edit needs its owner before anything reads it, as the owner supplies the unit and factor
    // for GetValue.
    m_valueEdit.SetOwner(m_box);
    m_valueEdit.SendMessage(EM_LIMITTEXT, WPARAM(m_box->TextLimit()), 0);
    // Format reads m_unit, so this must come before ShowLimits.
    m_unit = m_box->Unit();
    if (m_unit != 21 && m_unit != 22) {
        char name[17] = "";
        UnitCopyName(m_unit, name);
        for (CString& unitName : m_unitNames)
            unitName = name;
    }
    UpdateData(FALSE);
    ShowLimits();
    m_valueEdit.SetWindowText(m_box->GetText());
    return 1;
}

BOOL WNumboxValueDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_NUMBOX_VALUE_EDIT && HIWORD(wParam) == EN_KILLFOCUS && m_box) {
        const double v = m_valueEdit.GetValue();
        const double low = m_box->GetMinimum(-1), high = m_box->GetMaximum(-1);
        // With limits 0 and 100, a typed 150 becomes 100. The text is rewritten only on a change,
        // so a value in range stays as the user typed it.
        const double c = v < low ? low : v > high ? high : v;
        if (c != v)
            m_valueEdit.SetWindowText(Format(c));
        return TRUE;
    }
    return WProdDialog::OnCommand(wParam, lParam);
}

LRESULT WNumboxValueDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click on the background leaves the edit, which clamps its value.
    if (message == WM_LBUTTONDOWN)
        ::SetFocus(m_hWnd);
    return WProdDialog::WindowProc(message, wParam, lParam);
}

void WNumboxValueDialog::OnOK()
{
    if (m_box) {
        // Stored before the notification, so a parent reading the box on NBXN_COMMIT finds the new
        // value.
        m_box->SetValue(m_valueEdit.GetValue(), -1);
        m_box->NotifyParent(NBXN_COMMIT);
    }
    WProdDialog::OnOK();
}

void WNumboxValueDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
