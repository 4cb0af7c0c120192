// Locale information of the user's default locale. The values are those of US English
// (LCID 0x0409) unless a test sets its own through the platform:: hooks.
#pragma once

#include "platform/base/WinTypes.h"

typedef DWORD LCTYPE;

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_NOUSEROVERRIDE 0x80000000

#define LOCALE_SLIST 0x0000000C
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_ILZERO 0x00000012
#define LOCALE_SNEGATIVESIGN 0x00000051

#define ERROR_INVALID_FLAGS 1004L

// Copies the field with its terminator and answers the characters copied; with size 0 answers the
// size needed. A buffer too small answers 0 (ERROR_INSUFFICIENT_BUFFER).
int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR buffer, int size);
#define GetLocaleInfoA GetLocaleInfo
