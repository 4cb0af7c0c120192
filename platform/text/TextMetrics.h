// Measuring text in the DC's font, in logical units: text metrics, string extents, character
// widths, and the face the font mapper actually chose.
#pragma once

#include "platform/text/FontTypes.h"

BOOL GetTextMetrics(HDC dc, LPTEXTMETRICA metrics);
// cx is the sum of the characters' advances, cy the font's height.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, LPSIZE size);
// The advances of the characters first to last.
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths);
// Copies the face name (at most count - 1 characters and a terminating zero) and answers the
// characters copied with the zero; with a null buffer answers the length the name needs.
int GetTextFace(HDC dc, int count, LPSTR name);
#define GetTextMetricsA GetTextMetrics
#define GetTextExtentPoint32A GetTextExtentPoint32
#define GetTextExtentPointA GetTextExtentPoint
#define GetCharWidth32A GetCharWidth32
#define GetCharWidthA GetCharWidth
#define GetTextFaceA GetTextFace
