// The language of the user's locale settings and the screen font face that writes it: Japanese,
// Chinese and Korean settings look for a face of their character set.
#pragma once

#include "platform/base/WinTypes.h"

// From WIN.INI [intl] "sLanguage" and "iCountry": 17 Japanese, 4 Chinese, 18 Korean, else 9.
int LangGetCode();
// Finds the language's font face for a code other than 9 (at library start-up).
void LangSetup();
// The code and face LangSetup found (9 and empty before it ran).
int LangGetSetupCode();
LPCSTR LangGetFontFace();
