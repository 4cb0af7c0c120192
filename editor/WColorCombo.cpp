/*
 * Keeps each colour directly in its item's data word, so adding, searching, sorting and painting
 * all work on that number and no strings are stored. The control calls back for height, order and
 * painting; CompareItem hands the two data words to CompareColors, which gives a sorted list its
 * order.
 */
#include "editor/WColorCombo.h"

#include "platform/win32.h"

int WColorCombo::AddColor(COLORREF color)
{
    // Without strings, CB_ADDSTRING takes its pointer argument as the item's data, so the colour
    // goes there.
    return int(SendMessage(CB_ADDSTRING, 0, LPARAM(color)));
}

int WColorCombo::FindColor(COLORREF color) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (COLORREF(GetItemData(i)) == color)
            return i;
    return -1;
}

int WColorCombo::CompareColors(COLORREF a, COLORREF b)
{
    if (a == b)
        return 0;
    int sumA = GetRValue(a) + GetGValue(a) + GetBValue(a);
    int sumB = GetRValue(b) + GetGValue(b) + GetBValue(b);
    // (127,127,0) sums to 254 and so comes before (0,0,255) with 255.
    if (sumA != sumB)
        return sumA < sumB ? -1 : 1;
    // On equal sums the greater blue comes first, then the greater green, then the greater red, so
    // that the order holds both ways round.
    if (GetBValue(a) != GetBValue(b))
        return GetBValue(a) > GetBValue(b) ? -1 : 1;
    if (GetGValue(a) != GetGValue(b))
        return GetGValue(a) > GetGValue(b) ? -1 : 1;
    return GetRValue(a) > GetRValue(b) ? -1 : 1;
}

COLORREF WColorCombo::Complement(COLORREF color)
{
    return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}

void WColorCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = ItemHeight;
}

void WColorCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
    auto color = COLORREF(item.itemData);
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    if (item.itemAction & ODA_DRAWENTIRE) {
        HBRUSH fill = ::CreateSolidBrush(color);
        ::FillRect(item.hDC, &item.rcItem, fill);
        ::DeleteObject(fill);
    }
    COLORREF frame = CLR_INVALID;
    // A selected item gets the complement frame; a newly deselected one gets a frame in its own
    // colour, which wipes the old frame without refilling the item. A focus change alone draws
    // nothing.
    if (selected && (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        frame = Complement(color);
    else if (!selected && (item.itemAction & ODA_SELECT))
        frame = color;
    if (frame != CLR_INVALID) {
        HBRUSH brush = ::CreateSolidBrush(frame);
        ::FrameRect(item.hDC, &item.rcItem, brush);
        ::DeleteObject(brush);
    }
}

int WColorCombo::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    return CompareColors(COLORREF(lpCompareItemStruct->itemData1), COLORREF(lpCompareItemStruct->itemData2));
}
