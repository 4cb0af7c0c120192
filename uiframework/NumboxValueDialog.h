// The value entry dialog of a number box: names the box, shows its minimum, maximum and step in the
// box's unit, and writes the accepted value back into the box, which tells its parent.
#pragma once

#include "uiframework/NumboxEdits.h"
#include "uiframework/WProdDialog.h"
#include "utilities/units.h"

class WNumbox;

class WNumboxValueDialog : public WProdDialog {
public:
    WNumboxValueDialog();

    // Always 1.
    BOOL SetBox(WNumbox* box);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowLimits();
    // An internal value as the box shows it: on its display scale, in its unit.
    CString Format(double value) const;

    WNumbox* m_box = nullptr;
    UnitType m_unit = 0;
    CStatic m_minimumText;
    CStatic m_maximumText;
    CStatic m_stepText;
    WNbxBaseEdit m_valueEdit;
    CString m_unitNames[4];
};
