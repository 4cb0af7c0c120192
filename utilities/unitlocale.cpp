/*
 * Keeps the separators, the leading zero setting and the negative sign in one process-wide copy.
 * UnitInitLocale loads it at first use and afterwards leaves it alone; a direct call of
 * UnitLoadLocale reads it again.
 */
#include "platform/base/Strings.h"
#include "platform/kernel/Locale.h"
#include "platform/kernel/SystemInfo.h"
#include "utilities/unittable.h"

namespace {

// Three characters and the terminating zero.
constexpr int FieldBytes = 4;

UnitLocale g_locale = { ",", ".", "-", false };
bool g_loaded = false;

} // namespace

const UnitLocale& CurrentUnitLocale()
{
    return g_locale;
}

BOOL UnitLoadLocale()
{
    char list[FieldBytes], decimal[FieldBytes], leadingZero[2], negative[FieldBytes];
    // These three values are required. They go into local buffers first, so a failure leaves the
    // previous settings whole.
    if (!GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, list, FieldBytes)
        || !GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, FieldBytes)
        || !GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ILZERO, leadingZero, sizeof leadingZero))
        return FALSE;
    lstrcpy(g_locale.listSeparator, list);
    lstrcpy(g_locale.decimalSeparator, decimal);
    g_locale.leadingZero = lstrcmp(leadingZero, "1") == 0;
    // Optional: if it cannot be read, the sign already in place stays, "-" at the start.
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SNEGATIVESIGN, negative, FieldBytes))
        lstrcpy(g_locale.negativeSign, negative);
    g_loaded = true;
    return TRUE;
}

BOOL UnitInitLocale()
{
    if (g_loaded)
        return TRUE;
    if (UnitLoadLocale())
        return TRUE;
    OutputDebugString("UNIT initialization failed!");
    return FALSE;
}
