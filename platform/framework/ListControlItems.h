// The item handling a list box and a combo box wrapper share: the owner-draw messages their parent
// reflects to them, and reading an item's text into a CString.
#pragma once

#include "platform/framework/CString.h"
#include "platform/user/user.h"

// Routes a reflected WM_DRAWITEM, WM_MEASUREITEM or WM_COMPAREITEM to the control's own DrawItem,
// MeasureItem or CompareItem and answers true; any other message is left to the caller.
template <class Control>
bool ReflectOwnerDrawItem(Control& control, UINT message, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = TRUE;
    switch (message) {
    case WM_DRAWITEM:
        control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        result = control.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    default:
        return false;
    }
    if (pResult)
        *pResult = result;
    return true;
}

// Fills rString with an item's text of the given length (empty for a negative one, the control's
// error answer), read by readInto into the string's buffer.
template <class ReadInto> void ReadItemText(int length, CString& rString, ReadInto readInto)
{
    if (length < 0) {
        rString.Empty();
        return;
    }
    readInto(rString.GetBuffer(length));
    rString.ReleaseBuffer(length);
}
