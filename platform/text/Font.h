// Logical fonts: CreateFont, CreateFontIndirect, GetObject of a font, the stock fonts
// (SYSTEM_FONT, the one new device contexts hold, ANSI_VAR_FONT, ANSI_FIXED_FONT and
// DEFAULT_GUI_FONT), and the font a device context draws with.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/raster/GdiObject.h"
#include "platform/text/FontTypes.h"

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONTA* font);
#define CreateFontA CreateFont
#define CreateFontIndirectA CreateFontIndirect
