// Resources of a module, from the table the resource compiler linked into it (ResourceTable.h).
// A NULL module is the executable. String names compare without regard to case; "#123" names the
// number 123.
//
// Binary forms, as the platform's loaders read them (all little-endian, UTF-16 texts):
// - RT_STRING: block id / 16 + 1 holds strings id & ~15 ... (id & ~15) + 15, each a WORD length
//   and that many characters, no terminator; a missing string has length 0.
// - RT_MENU: MENUITEMTEMPLATEHEADER (WORD version 0, WORD offset 0), then items: a popup is WORD
//   flags with MF_POPUP (0x10), its zero-terminated text and its own items; a command is WORD
//   flags, WORD id, text; a separator is flags 0, id 0 and an empty text. The last item of each
//   level has MF_END (0x80). Flags: MF_GRAYED 0x1, MF_DISABLED 0x2, MF_CHECKED 0x8,
//   MF_MENUBARBREAK 0x20, MF_MENUBREAK 0x40, MF_HELP 0x4000.
// - RT_DIALOG: DLGTEMPLATE or, when it starts with WORD 1, WORD 0xFFFF, DLGTEMPLATEEX; items on
//   DWORD boundaries; menu, class and texts are 0x0000 (none), 0xFFFF + WORD ordinal, or a
//   zero-terminated string; control classes 0x80 Button, 0x81 Edit, 0x82 Static, 0x83 ListBox,
//   0x84 ScrollBar, 0x85 ComboBox; the font fields follow the title when DS_SETFONT is set.
// - RT_ACCELERATOR: ACCELTABLEENTRY records of WORD flags (FVIRTKEY 0x1, FNOINVERT 0x2, FSHIFT 0x4,
//   FCONTROL 0x8, FALT 0x10; 0x80 on the last), WORD key, WORD command, WORD padding.
// - RT_BITMAP: a packed DIB (the BMP file less its BITMAPFILEHEADER).
// - RT_GROUP_ICON: WORD 0, WORD 1, WORD count, then per image BYTE width, BYTE height, BYTE colours,
//   BYTE 0, WORD planes, WORD bits, DWORD size, WORD RT_ICON id; RT_ICON: the image (DIB with the
//   XOR and AND masks, height doubled, as in the icon file).
// - RT_GROUP_CURSOR: WORD 0, WORD 2, WORD count, then per image WORD width, WORD height * 2,
//   WORD planes, WORD bits, DWORD size, WORD RT_CURSOR id; RT_CURSOR: WORD hot spot x, WORD hot
//   spot y, then the image.
// - RT_VERSION: VS_VERSIONINFO (see FileVersion.h).
// - RT_RCDATA and custom types (numbered, e.g. 4096, or named, e.g. "WAVE"): the bytes as written.
#pragma once

#include "platform/base/WinTypes.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define MAKEINTRESOURCEA MAKEINTRESOURCE

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes: read-only, valid while the module stays loaded.
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources need no freeing; answers FALSE as the platform does.
BOOL FreeResource(HGLOBAL resourceData);
// Copies string id as code page 1252 text, at most bufferMax - 1 characters and a terminator, and
// answers the number copied. A missing (or empty) string answers 0 and writes nothing.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

#define FindResourceA FindResource
#define LoadStringA LoadString
