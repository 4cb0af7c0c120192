// Font enumeration over the faces of the catalog (installed, Windows and added faces).
// EnumFontFamilies without a family lists each family once (its plain style), with a family
// every style of it (a raster family every size). The callback gets an ENUMLOGFONT (or
// ENUMLOGFONTEX) and a NEWTEXTMETRIC (or NEWTEXTMETRICEX) of the face at a cell of 16 pixels (a
// raster face at its size) and TRUETYPE_FONTTYPE or RASTER_FONTTYPE; returning 0 stops.
// EnumFontFamiliesEx takes the family and the character set from a LOGFONT (an empty face name:
// every family; DEFAULT_CHARSET: every character set).
#pragma once

#include "platform/text/FontTypes.h"

typedef int(CALLBACK* FONTENUMPROCA)(
    const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);
typedef FONTENUMPROCA FONTENUMPROC;

// Answer the callback's last result, 1 when it was never called.
int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROCA callback, LPARAM data);
int EnumFontFamiliesEx(HDC dc, LPLOGFONTA font, FONTENUMPROCA callback, LPARAM data, DWORD flags);
#define EnumFontFamiliesA EnumFontFamilies
#define EnumFontFamiliesExA EnumFontFamiliesEx
