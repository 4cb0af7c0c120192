// The unit number box, window class "PLM60_UnitNumBox": an edit field with spin arrows holding one
// number between a minimum and a maximum, optionally in a measurement unit. The arrows step it once
// and then repeat, dragging their middle strip steps by the distance; the parent hears of changes
// with the edit-control notifications.
#pragma once

#include "platform/base/WinTypes.h"
#include "utilities/spinarrows.h"
#include "utilities/units.h"

// The control's record, reached through its window extra word 0.
struct UnitNumBoxRecord {
    double value = 0.0;
    double resolution = 0.0;
    double minimum = 0.0;
    double maximum = 100.0;
    int step = 1; // without a unit the amount per step; with one the index of the unit's step size
    UnitType unit = 0;
    int precision = 0;
    HWND edit = nullptr;
    BOOL modified = FALSE;
    UINT notifyEachStep = 0; // bit 0: EN_CHANGE after every spin step
    BOOL notifyChanges = TRUE; // cleared while the control writes its own text
    BOOL notifyFocus = FALSE;
    SpinArrowsState spin;
    double scale = 1.0;
};

constexpr int UnitNumBoxEditId = 1;
constexpr UINT_PTR UnitNumBoxChangeTimer = 976;

// The class atom (0 on failure); both under the library's resource instance, whatever is passed.
ATOM RegisterUnitNumBoxClass(HINSTANCE instance);
BOOL UnregisterUnitNumBoxClass(HINSTANCE instance);

// The record of a unit number box window (null for another window).
UnitNumBoxRecord* UnitNumBoxGetRecord(HWND window);
