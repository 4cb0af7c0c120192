// The number box's companion windows: the edit-field base that refuses characters its box's unit
// cannot read, the box's inner edit field that turns keys into box actions, the wider in-place edit
// field, and the combo box that chooses the box's unit.
#pragma once

#include "platform/framework.h"

class WNumbox;

class WNbxBaseEdit : public CEdit {
    DECLARE_DYNAMIC(WNbxBaseEdit)
public:
    // 0 for a null owner, else 1.
    BOOL SetOwner(WNumbox* box);
    WNumbox* Owner() const { return m_owner; }
    // The font of the owner's parent, when it names a real font.
    void CopyFont();
    // The text read in the owner's unit, in internal units (divided by the owner's factor).
    double GetValue();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Whether this field is the box's inner edit (which tells of accepted characters).
    virtual bool IsInnerEdit() const { return false; }
    void OnCharFiltered(WPARAM wParam, LPARAM lParam);

    WNumbox* m_owner = nullptr;
};

class WNumboxEdit : public WNbxBaseEdit {
    DECLARE_DYNAMIC(WNumboxEdit)
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool IsInnerEdit() const override { return true; }
};

class WFullEdit : public WNbxBaseEdit {
    DECLARE_DYNAMIC(WFullEdit)
public:
    BOOL Create(const RECT& rect, CWnd* parent);
    BOOL IsActive() const { return m_active; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL m_active = TRUE;
};

class WNumboxCombo : public CComboBox {
    DECLARE_DYNAMIC(WNumboxCombo)
public:
    void SetOwner(WNumbox* box) { m_owner = box; }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    WNumbox* m_owner = nullptr;
};
