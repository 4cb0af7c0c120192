// A colour list: an owner-drawn combo box without strings whose items are colours (each item's data
// word a colour, red in the low byte). Items are 20 pixels high, filled with their colour; the
// selected one is framed in the complement colour. Sorted lists order colours by the sum of their
// components, then by blue, green and red, the greater first.
#pragma once

#include "platform/framework/framework.h"

class WColorCombo : public CComboBox {
public:
    static constexpr int ItemHeight = 20;

    // The index the list gave the new item.
    int AddColor(COLORREF color);
    // The index of the item holding the colour, or -1.
    int FindColor(COLORREF color) const;
    // -1 when a comes first, 1 when b does, 0 for equal colours.
    static int CompareColors(COLORREF a, COLORREF b);
    static COLORREF Complement(COLORREF color);

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
};
