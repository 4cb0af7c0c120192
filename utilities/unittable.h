// The unit table shared by the unit functions.
#pragma once

#include "utilities/units.h"

enum class UnitScale { Factor, Unscaled, Pixel, None };
// How a unit is typed and shown: whole units and twelfths, decimals, or whole numbers.
enum class UnitClass { TwoPart, Decimal, Whole };

struct UnitInfo {
    UnitScale scale;
    double toInternal;
    double fromInternal;
    int decimals; // shown by default
    bool rounded; // shown rounded to whole numbers
    UnitClass kind;
    double steps[3];
};

// The unit's row; null for an invalid code.
const UnitInfo* UnitInfoOf(UnitType unit);
// The class of any code (invalid ones are whole-number units).
UnitClass UnitClassOf(UnitType unit);

// The locale separators the unit functions read, loaded by UnitInitLocale.
struct UnitLocale {
    char listSeparator[4];
    char decimalSeparator[4];
    char negativeSign[4];
    bool leadingZero;
};
const UnitLocale& CurrentUnitLocale();
