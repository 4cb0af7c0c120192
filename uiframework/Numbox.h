// WNumbox, the framework's number box: an edit field and spin arrows holding one value between a
// minimum and a maximum, kept in internal units and shown in a measurement unit. Arrows, Up and
// Down and a drag on the strip step it; it tells its parent of commits, steps, the end of a spin and
// typing through WM_COMMAND codes.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "uiframework/NumboxEdits.h"
#include "utilities/units.h"

constexpr WORD NBXN_COMMIT = 15;
constexpr WORD NBXN_STEP = 16;
constexpr WORD NBXN_ENDSPIN = 17;
constexpr WORD NBXN_EDIT = 19;

constexpr int NumboxEditId = 1138;
constexpr UINT_PTR NumboxDelayTimer = 1013;
constexpr UINT_PTR NumboxRepeatTimer = 1014;

// Style bits.
constexpr DWORD NBXS_NO_WIDER_EDIT = 0x01;
constexpr DWORD NBXS_UNIT_NAME_FORM4 = 0x02;
constexpr DWORD NBXS_NO_KEY_STEPS = 0x04;
constexpr DWORD NBXS_NO_SCROLL = 0x08;
constexpr DWORD NBXS_NO_UNIT_MENU = 0x10;
constexpr DWORD NBXS_RESOLUTION = 0x20;
constexpr DWORD NBXS_FACTOR = 0x40;
constexpr DWORD NBXS_STEP_SIZE1 = 0x100;
constexpr DWORD NBXS_STEP_SIZE2 = 0x200;
constexpr DWORD NBXS_SILENT = 0x400;
constexpr DWORD NBXS_WARN = 0x800;
constexpr DWORD NBXS_UNCHECKED = 0x1000;
constexpr DWORD NBXS_DEFAULT_UNIT_ITEM = 0x2000;

// Accepts a value (which it may change) in the unit, with the factor or resolution as a parameter.
typedef BOOL (*NumboxValidate)(double* value, UnitType unit, int parameter);

class WNumbox : public CWnd {
    DECLARE_DYNAMIC(WNumbox)
public:
    WNumbox();
    ~WNumbox() override;

    // The window must be attached first; 0 when the inner edit, the combo box or a label fails.
    BOOL Init(CWnd* parent, DWORD style, int labelId, int unitLabelId, int comboId, NumboxValidate validate);
    BOOL Setup(double minimum, double maximum, double value, const int* unitList, UnitType unit,
        double resolution, double step, UnitType givenIn);
    // A unit of -1 means internal units.
    BOOL SetValue(double value, int unit);
    BOOL StoreValue(double value);
    double GetValue(int unit);
    double GetMinimum(int unit) const;
    double GetMaximum(int unit) const;
    double GetStep(int unit) const;
    double GetParameter(int which) const;
    double GetUnitStep(UnitType unit) const;
    BOOL SetUnit(UnitType unit);
    void OnUnitChosen();
    double ParseText(BOOL convert);
    CString GetText() const;
    // The label's text with its first "&" and ":" taken out; empty without a label.
    CString GetLabelText() const;
    void NotifyParent(WORD code);
    BOOL Validate(BOOL announce);
    void Step(int n);
    void Layout();

    DWORD Style() const { return m_style; }
    UnitType Unit() const { return m_unit; }
    double Factor() const { return m_factor; }
    double Resolution() const { return m_resolution; }
    int Precision() const { return m_precision; }
    int TextLimit() const { return m_textLimit; }
    BOOL IsOutOfRange() const { return m_outOfRange; }
    const RECT& ArrowRect() const { return m_arrowRect; }
    void SetSpinEnabled(BOOL enabled) { m_spinEnabled = enabled; }
    WNumboxEdit& Edit() { return m_edit; }
    // The box deletes itself after its window's last message.
    void SetAutoDelete() { m_autoDelete = TRUE; }
    // The three parts of the arrow rectangle.
    void ArrowParts(RECT* up, RECT* strip, RECT* down) const;
    // The wider edit's place in the parent's client area, made twice as wide.
    RECT GetFullEditRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void Paint();
    void OnButtonDown(POINT point, WPARAM keys);
    void OnMouseMove(POINT point);
    void EndSpin();
    void OnContextMenu(POINT point);
    void OpenFullEdit();
    void RepaintNow();
    double Shown(double value) const;
    int StepIndex() const;

    std::unique_ptr<CStatic> m_label;
    std::unique_ptr<CStatic> m_unitLabel;
    std::unique_ptr<WNumboxCombo> m_unitCombo;
    int m_comboId = 0;
    WNumboxEdit m_edit;
    std::unique_ptr<WFullEdit> m_fullEdit;
    BOOL m_tracking = FALSE;
    BOOL m_keySpinning = FALSE;
    BOOL m_dragging = FALSE;
    BOOL m_outside = FALSE;
    BOOL m_defaultUnitChecked = FALSE;
    BOOL m_inMessage = FALSE;
    int m_direction = 0;
    DWORD m_style = 0;
    int m_textLimit = 31;
    BOOL m_spinEnabled = TRUE;
    BOOL m_outOfRange = FALSE;
    double m_value = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_resolution = 0.0;
    double m_factor = 1.0;
    double m_step = 0.0;
    UnitType m_unit = 0;
    const int* m_unitList = nullptr;
    int m_precision = 0;
    UnitType m_defaultUnit = 0;
    POINT m_dragStart {};
    int m_repeatTime = 0;
    RECT m_editRect {};
    RECT m_arrowRect {};
    NumboxValidate m_validate = nullptr;
    BOOL m_autoDelete = FALSE;
};

// The window class "PLM60_Numbox" under the library's resource instance: each window gets a WNumbox
// attached on its first message, which it deletes after its last.
ATOM RegisterNumboxClass();
BOOL UnregisterNumboxClass();
