/*
 * Converts measurements between internal units and display units by looking the unit code up in
 * one constant table. Each row's scale decides whether a value is multiplied by a factor, passed
 * through, converted by the resolution or turned into 0. Stepping a value builds on both
 * conversions and the row's spin steps. Unit names come from string resources through one static
 * buffer, so a name has to be used or copied before the next one is fetched.
 */
#include "utilities/units.h"

#include "platform/base/Strings.h"
#include "platform/kernel/Resources.h"
#include "utilities/uiservices.h"
#include "utilities/unittable.h"
#include "utilities/utilres.h"

namespace {

// An inch is 25.4 mm, so one internal unit is 0.0001 mm and a millimetre is 10000 of them.
// FromInch is the reciprocal, 1 / 254000.
constexpr double Inch = 254000.0;
constexpr double FromInch = 3.937007874015748e-6;
// Resolutions up to this mean 300 pixels per inch (in pixels per 1e10 internal units).
constexpr double SmallestResolution = 1e-6;
// 300 pixels per inch in table terms: 300 * 1e10 / 254000 = 11811023.6, rounded up.
constexpr double DefaultResolution = 11811024.0;
constexpr UnitType LastNamedUnit = 15;
constexpr int NameBytes = 16;

using enum UnitScale;
using enum UnitClass;

constexpr double Fine[3] = { 0.1, 0.5, 1 };
constexpr double Coarse[3] = { 1, 2, 5 };

constexpr UnitInfo Make(UnitScale scale, double to, double from, int decimals, UnitClass kind,
    const double (&steps)[3], bool rounded = false)
{
    return { scale, to, from, decimals, rounded, kind, { steps[0], steps[1], steps[2] } };
}

// The middle step is 0.05 in float precision, slightly more than the double 0.05; writing it as a
// plain double would shift stepped values in their last digits.
constexpr double InchSteps[3] = { 0.01, static_cast<double>(0.05f), 0.1 };
constexpr double UnitSteps[3] = { 1, 1, 1 };
// The smallest step is about one twelfth, matching the twelfths in which ciceros are typed.
constexpr double CiceroSteps[3] = { 0.08333, 0.5, 1 };
constexpr double HundredthSteps[3] = { 0.01, 0.1, 1 };
constexpr double ThousandthSteps[3] = { 0.001, 0.1, 1 };

// The unit code is the row index, so a row inserted or moved renumbers the units after it and
// breaks the choice lists and name ids. Rows scaled as Pixel or None hold factors of 0 because the
// conversions don't read them.
constexpr UnitInfo Units[] = {
    Make(Unscaled, 1, 1, 3, Decimal, UnitSteps), // 0 unscaled
    Make(Factor, Inch, FromInch, 5, Decimal, InchSteps), // 1 inch
    Make(Factor, 10000, 0.0001, 3, Decimal, Fine), // 2 millimetre
    Make(Factor, Inch / 6, 2.3622047244094486e-5, 0, TwoPart, Fine), // 3 pica
    Make(Factor, Inch / 72, 2.8346456692913383e-4, 3, Decimal, Fine), // 4 point
    Make(Factor, 100000, 0.00001, 4, Decimal, Fine), // 5 centimetre
    Make(Pixel, 0, 0, 0, Whole, Coarse, true), // 6 pixel
    Make(Factor, 3.048e6, 3.2808398950131235e-7, 6, Decimal, Fine), // 7 foot
    Make(Factor, 1.609344e10, 6.21371192237334e-11, 9, Decimal, Fine), // 8 mile
    Make(Factor, 1e7, 1.0000000000000001e-7, 6, Decimal, Fine), // 9 metre
    Make(Factor, 1e10, 1e-10, 9, Decimal, Coarse), // 10 kilometre
    Make(Unscaled, 1, 1, 0, Decimal, Coarse), // 11 degree
    Make(Factor, 45118.7, 2.216375915086206e-5, 0, TwoPart, CiceroSteps), // 12 cicero
    Make(Factor, 3759.2, 2.6601404554160463e-4, 3, Decimal, Fine), // 13 didot
    Make(Factor, Inch / 14, FromInch * 14, 3, Decimal, Coarse), // 14 1/14 inch
    Make(Factor, 25400, FromInch * 10, 1, Decimal, Coarse), // 15 1/10 inch
    Make(Unscaled, 1, 1, 0, Whole, Coarse, true), // 16 unscaled, rounded
    Make(Factor, 25400, FromInch * 10, 0, Whole, Fine), // 17 1/10 inch
    Make(Factor, 2540, FromInch * 100, 0, Whole, HundredthSteps), // 18 1/100 inch
    Make(Factor, 254, FromInch * 1000, 0, Whole, ThousandthSteps), // 19 1/1000 inch
    Make(None, 0, 0, 0, Whole, ThousandthSteps), // 20 none
    Make(Unscaled, 1, 1, 0, Decimal, Coarse), // 21 unscaled
    Make(Unscaled, 1, 1, 0, Whole, Coarse, true), // 22 unscaled, rounded
};
constexpr UnitType UnitCount = sizeof(Units) / sizeof(Units[0]);

// Unit codes in the order they are offered. The -1 marks the end, as the lists are handed out
// without a length.
constexpr int ListOne[] = { 1, 2, 3, 4, 12, 13, -1 };
constexpr int ListTwo[] = { 1, 2, 3, 4, 5, 6, 12, 13, -1 };
constexpr int ListFour[] = { 21, -1 };
constexpr int ListEight[] = { 1, 2, 3, 4, 12, 13, 7, 8, 5, 9, 10, -1 };

double PixelsPerUnit(double resolution)
{
    // With the default this is 0.0011811024 pixels per internal unit, or 300 for the 254000 units
    // of an inch. Replacing tiny, zero and negative resolutions also keeps the divisor in
    // UnitToInternal above zero.
    return (resolution <= SmallestResolution ? DefaultResolution : resolution) * 1e-10;
}

} // namespace

const UnitInfo* UnitInfoOf(UnitType unit)
{
    return unit >= 0 && unit < UnitCount ? &Units[unit] : nullptr;
}

UnitClass UnitClassOf(UnitType unit)
{
    const UnitInfo* info = UnitInfoOf(unit);
    return info ? info->kind : Whole;
}

// For example, 2.5 millimetres become 2.5 * 10000 = 25000.
double UnitToInternal(UnitType unit, double resolution, double value)
{
    const UnitInfo* info = UnitInfoOf(unit);
    if (!info)
        return 0;
    switch (info->scale) {
    case Factor:
        return value * info->toInternal;
    case Unscaled:
        return value;
    case Pixel:
        return value / PixelsPerUnit(resolution);
    case None:
        break;
    }
    return 0;
}

double UnitFromInternal(UnitType unit, double resolution, double value)
{
    const UnitInfo* info = UnitInfoOf(unit);
    if (!info)
        return 0;
    switch (info->scale) {
    case Factor:
        // Multiplies by a stored reciprocal instead of dividing, so a round trip can differ in the
        // last bits.
        return value * info->fromInternal;
    case Unscaled:
        return value;
    case Pixel:
        return value * PixelsPerUnit(resolution);
    case None:
        break;
    }
    return 0;
}

void UnitStepValue(
    UnitType unit, double* value, int stepIndex, int count, BOOL upward, double resolution, double multiplier)
{
    // The step is added in display units. One inch (254000) stepped up twice by 0.01 becomes 1.02,
    // stored as 259080. For an invalid code or unit 20 both conversions give 0, so the value is
    // set to 0.
    double shown = UnitFromInternal(unit, resolution, *value);
    shown += UnitGetStepFactor(unit, stepIndex, upward) * count * multiplier;
    *value = UnitToInternal(unit, resolution, shown);
}

double UnitGetStepFactor(UnitType unit, int stepIndex, BOOL upward)
{
    const UnitInfo* info = UnitInfoOf(unit);
    if (!info || stepIndex < 0 || stepIndex > 2)
        return 0;
    double step = info->steps[stepIndex];
    return upward ? step : -step;
}

LPCSTR UnitGetName(UnitType unit, int form)
{
    static char name[NameBytes];
    // Cleared first so that a skipped or failed load yields an empty name instead of the previous
    // one.
    name[0] = 0;
    // Picks one of three consecutive strings per unit: unit 3 in form 4 loads IDS_UNIT_NAMES + 9 +
    // 2.
    int offset = (form & 1) ? 0 : (form & 4) ? 2 : (form & 2) ? 1 : -1;
    if (unit >= 0 && unit <= LastNamedUnit && offset >= 0)
        LoadString(LibGetResourceInstance(), IDS_UNIT_NAMES + 3 * unit + offset, name, NameBytes);
    return name;
}

int UnitCopyName(UnitType unit, LPSTR destination)
{
    lstrcpy(destination, UnitGetName(unit, 1));
    // Counts the terminator, so an empty name answers 1.
    return lstrlen(destination) + 1;
}

const int* UnitGetChoiceList(int flags)
{
    if (flags & 1)
        return ListOne;
    if (flags & 2)
        return ListTwo;
    if (flags & 4)
        return ListFour;
    if (flags & 8)
        return ListEight;
    return nullptr;
}

int UnitControlKind(int style)
{
    if (style & 8)
        return 8;
    if (style & 0x10)
        return 0x10;
    if (style & 0x20)
        return 0x20;
    return 0;
}

int UnitNameForm(int style)
{
    // Bit 2 wins over bit 4 here, while UnitGetName prefers 4. Passing this single-bit answer on,
    // rather than the raw style, keeps the two in agreement.
    return (style & 1) ? 1 : (style & 2) ? 2 : 4;
}
