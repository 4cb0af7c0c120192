// DrawText: formatted text in a rectangle, in the DC's font and colours: lines broken at line
// feeds and (DT_WORDBREAK) between words, aligned left, centred or right, a single line also
// centred vertically or at the bottom, tabs expanded, '&' prefixes underlined, an ending that
// does not fit replaced by an ellipsis, clipped to the rectangle; or only measured (DT_CALCRECT).
#pragma once

#include "platform/base/WinTypes.h"

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// count -1: the text ends at its zero. Answers the height of the text in logical units (with
// DT_VCENTER or DT_BOTTOM, the offset from rect's top to the text's bottom); 0 on failure. With
// DT_CALCRECT, rect's right and bottom are moved to bound the text and nothing is drawn. With
// DT_TABSTOP, bits 8 to 15 of the format are the characters per tab (8 otherwise).
int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
#define DrawTextA DrawText
