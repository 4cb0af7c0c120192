/*
 * Turns an internal value into text in a chosen unit. UnitFormatValue makes sure the locale is
 * loaded, converts the value and picks one of two formatters by the unit's kind. Both write into
 * one static buffer, so a returned text lasts only until the next call and must be copied to be
 * kept.
 */
#include <cmath>
#include <cstdio>

#include "platform/base/Strings.h"
#include "utilities/msgbox.h"
#include "utilities/unittable.h"

namespace {

// Asks for no decimals, since 0 already means the unit's own number of decimals.
constexpr int NoDecimals = 10000;
constexpr int TextBytes = 512;

char g_text[TextBytes];

// Whole units and twelfths, the twelfths rounded.
void UnitFormatTwoPart(double value, const UnitLocale& locale)
{
    double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    // Rounding can reach a full 12: for 2.99 it is floor(11.88 + 0.5) = 12, which is carried below
    // and gives 3 and 0.
    double twelfths = std::floor((magnitude - whole) * 12 + 0.5);
    if (twelfths == 12) {
        whole += 1;
        twelfths = 0;
    }
    if (value < 0)
        std::snprintf(
            g_text, TextBytes, "%s%.0f%s%.0f", locale.negativeSign, whole, locale.listSeparator, twelfths);
    else
        std::snprintf(g_text, TextBytes, "%.0f%s%.0f", whole, locale.listSeparator, twelfths);
}

void UnitFormatNumber(double value, int decimals, const UnitLocale& locale)
{
    bool negative = value < 0;
    double magnitude = std::fabs(value);
    if (decimals < 1) {
        // Truncated, not rounded.
        double whole = std::floor(magnitude);
        // The sign is left out when nothing but 0 remains, so "-0" does not appear.
        std::snprintf(g_text, TextBytes, "%s%.0f", negative && whole != 0 ? locale.negativeSign : "", whole);
        return;
    }
    double scale = std::pow(10.0, decimals);
    // Half a unit of the last place is added before cutting. With two decimals 1.256 becomes 1.261
    // and gives 1 and 26; 1.996 becomes 2.001, so the carry reaches the whole part.
    double rounded = magnitude + 0.5 / scale;
    double whole = std::floor(rounded);
    double fraction = std::floor((rounded - whole) * scale);
    LPCSTR sign = negative && (whole != 0 || fraction != 0) ? locale.negativeSign : "";
    // The fraction is a whole number below 10^decimals, zero-padded to that many digits.
    if (whole == 0 && !locale.leadingZero)
        std::snprintf(g_text, TextBytes, "%s%s%0*.0f", sign, locale.decimalSeparator, decimals, fraction);
    else
        std::snprintf(
            g_text, TextBytes, "%s%.0f%s%0*.0f", sign, whole, locale.decimalSeparator, decimals, fraction);
}

} // namespace

LPCSTR UnitFormatValue(double value, UnitType unit, double resolution, int decimals)
{
    if (!UnitInitLocale())
        return nullptr;
    const UnitInfo* info = UnitInfoOf(unit);
    if (!info) {
        ErrorBox(5002, "units.c", 635, "", FALSE);
        return g_text;
    }
    const UnitLocale& locale = CurrentUnitLocale();
    if (decimals == 0)
        decimals = info->decimals;
    else if (decimals == NoDecimals)
        decimals = 0;
    double shown = UnitFromInternal(unit, resolution, value);
    if (info->kind == UnitClass::TwoPart) {
        UnitFormatTwoPart(shown, locale);
    } else if (info->rounded) {
        // Without this, -0.7 would round to -1, since floor(-0.7 + 0.5) is -1.
        if (shown > -1 && shown < 0)
            shown = 0;
        UnitFormatNumber(std::floor(shown + 0.5), 0, locale);
    } else {
        // A negative value smaller than one unit of the last place is shown as 0: with two
        // decimals, anything between -0.01 and 0.
        if (shown < 0 && shown > -std::pow(0.1, decimals))
            shown = 0;
        UnitFormatNumber(shown, decimals, locale);
    }
    return g_text;
}

LPCSTR UnitFormatValueArgs(double value, UnitType unit, double resolution, int decimals)
{
    return UnitFormatValue(value, unit, resolution, decimals);
}
