// Drawing text: TextOut and ExtTextOut with the DC's font, text colour, background mode and colour
// and text alignment. Text is 8-bit, in the ANSI code page (or the bytes of a symbol font); the
// background of an opaque mode fills the text's cells; underline and strike-out follow the font.
#pragma once

#include "platform/base/WinTypes.h"

// Text alignment.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP)

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
// `rect` fills with the background colour (ETO_OPAQUE) and clips the text (ETO_CLIPPED);
// `advances`, when given, are the logical distances from each character to the next.
BOOL ExtTextOut(
    HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* advances);
#define TextOutA TextOut
#define ExtTextOutA ExtTextOut

// Answer the previous alignment, GDI_ERROR on failure.
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
