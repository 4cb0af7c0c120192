// Measurement units: conversions between the internal length unit (1/254000 inch) and the units a
// user sees, formatting and parsing with the user's locale separators, spin steps, and unit names
// for the unit controls.
#pragma once

#include "platform/base/WinTypes.h"

// Unit codes 0 to 22 (1 inch, 2 millimetre, 3 pica, 4 point, 5 centimetre, 6 pixel, 7 foot,
// 8 mile, 9 metre, 10 kilometre, 11 degree, 12 cicero, 13 didot, 14 1/14 inch, 15 and 17 1/10 inch,
// 18 1/100 inch, 19 1/1000 inch; 0, 11, 16, 21 and 22 are not scaled; 20 converts to 0).
typedef int UnitType;

// Pixels convert through the resolution, in pixels per 1e10 internal units; a resolution of at
// most 1e-6 means 300 pixels per inch. Invalid codes convert to 0.
double UnitToInternal(UnitType unit, double resolution, double value);
double UnitFromInternal(UnitType unit, double resolution, double value);

// An internal value as text in the unit, in a static buffer that the next call overwrites.
// Decimals 0 means the unit's default, 10000 means none. Null when the locale cannot be read; an
// invalid code is reported through the error box and leaves the buffer as it was.
LPCSTR UnitFormatValue(double value, UnitType unit, double resolution, int decimals);
LPCSTR UnitFormatValueArgs(double value, UnitType unit, double resolution, int decimals);

// Parses a typed value in the unit's own terms (picas and ciceros as whole units and twelfths);
// with a null result only validates. The result is written even when the text is refused.
BOOL UnitParse(LPCSTR text, UnitType unit, double* result);

// Adds count steps of the unit's spin step (index 0 to 2) times the multiplier to an internal
// value, downward when upward is 0.
void UnitStepValue(UnitType unit, double* value, int stepIndex, int count, BOOL upward, double resolution,
    double multiplier);
// The unit's spin step, negated when upward is 0; 0 for an invalid unit or index.
double UnitGetStepFactor(UnitType unit, int stepIndex, BOOL upward);

// The unit's name in form 1, 2 or 4 (form bits 1, else 4, else 2) in a static 16-byte buffer;
// empty for codes above 15 or no form bit.
LPCSTR UnitGetName(UnitType unit, int form);
// Copies the form-1 name (16 bytes at most); answers its length + 1.
int UnitCopyName(UnitType unit, LPSTR destination);

// The units offered for the first of the flag bits 1, 2, 4 and 8, ending with -1; null for none.
const int* UnitGetChoiceList(int flags);
// The control a unit-name style names: 8 combo box, 16 list box, 0x20 static text, else 0.
int UnitControlKind(int style);
// The name form a style asks for: 1, 2 or 4.
int UnitNameForm(int style);

// Reads the locale separators on first use; false (with a debugger message) when they cannot be read.
BOOL UnitInitLocale();
// Reads the user locale's list and decimal separators, leading-zero flag and negative sign again.
BOOL UnitLoadLocale();

// The unit controls of a dialog: a combo box (style bit 8) or list box (0x10) listing the units'
// names in the style's form, or a static text (0x20) naming the first unit. The list ends with -1;
// a null list fills nothing in.
void UnitFillNameControl(HWND dialog, int controlId, const int* list, int style);
// The unit of the selected item: list[selection] for a combo or list box (0 when nothing is
// selected or the selection lies past the list's end), the first unit for other kinds, 0 for no
// list.
UnitType UnitGetSelectedType(HWND dialog, int controlId, const int* list, int style);
// Selects the item named as the unit (in the style's form): the one with exactly that name, else
// the first one beginning with it; nothing when none does.
void UnitSelectType(HWND dialog, int controlId, int style, UnitType unit);
