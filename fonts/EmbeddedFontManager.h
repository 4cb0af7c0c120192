// The embedded font manager: keeps the PFR fonts that travel inside a show document and makes
// them usable by the system while the show is open, by writing each as a temporary TrueType font
// file and installing it as a font resource. Removing the realized font removes the resource and
// deletes its files.
//
// Every record lives in a movable global memory block and is addressed by its handle; a handle
// that cannot be locked, or that is not a record of the expected kind, is refused.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>

typedef HGLOBAL FontManagerHandle;
typedef HGLOBAL EmbeddedFontHandle;
typedef HGLOBAL RealizedFontHandle;

// Last error codes.
enum : int32_t {
    FONTMGR_ERR_FONT_MEMORY = 1000, // no memory for a font record or its data
    FONTMGR_ERR_FONT_HANDLE = 1001, // the font handle cannot be locked
    FONTMGR_ERR_REALIZED_MEMORY = 1002, // no memory for a realized-font record
    FONTMGR_ERR_REALIZED_HANDLE = 1003, // the realized handle cannot be locked
    FONTMGR_ERR_MANAGER_HANDLE = 1004, // the manager handle cannot be locked (answered, never stored)
    FONTMGR_ERR_FONT_DATA = 1005, // the font data could not be read or its header is not sound
    FONTMGR_ERR_INSTALL = 1006, // the temporary font files could not be made or installed
};

// Where FontMgrAddFont reads a font from.
enum : int32_t {
    FONTMGR_SOURCE_READER = 0, // source: a FontMgrReadProc; value: its context
    FONTMGR_SOURCE_MEMORY = 1, // source: a global memory handle; value: the font's size in bytes
    FONTMGR_SOURCE_FILE = 2, // source: an open file handle; value: the file offset of the font
};

// Fills the buffer with count bytes and answers the number of bytes read.
typedef int32_t (*FontMgrReadProc)(void* context, void* buffer, int32_t count);

struct FontRealizeOptions {
    int32_t reserved;
    const char* alternateName; // when not null, the font name the writer uses instead of the font's
};

// Creates a manager; the window's device context (the screen's for 0) serves the installed-font
// test. Null when the manager or its work memory cannot be allocated.
FontManagerHandle FontMgrCreate(HWND window);
// Reads one PFR font (its 43-byte header, then the rest, whose length follows from the header) and
// adds it. Null on failure, with the last error set when the manager is valid.
EmbeddedFontHandle FontMgrAddFont(
    FontManagerHandle manager, int32_t kind, void* source, void* value, int32_t reserved);
// Makes an added font available to the system: an installed font of the same family, weight and
// style is used as it is; a font already realized by this manager under the same name is taken
// over; otherwise the font is written, installed, and WM_FONTCHANGE is broadcast. The two reserved
// arguments are ignored; options may be null. Null on failure: nothing is then installed or left.
RealizedFontHandle FontMgrRealizeFont(FontManagerHandle manager, int32_t reserved1, int32_t* reserved2,
    EmbeddedFontHandle font, const FontRealizeOptions* options);
// Releases one use; the last removes the font from the system and deletes its files. 0, 1003 for
// a realized handle this manager does not hold, or 1004.
int32_t FontMgrUnrealizeFont(FontManagerHandle manager, RealizedFontHandle realized);
// Removes an added font and frees its data. 0, 1001 or 1004.
int32_t FontMgrRemoveFont(FontManagerHandle manager, EmbeddedFontHandle font);
// Frees the manager; the caller unrealizes and removes its fonts first. 0 or 1004.
int32_t FontMgrDestroy(FontManagerHandle manager);
// The last error (not reset by reading), or 1004.
int32_t FontMgrGetLastError(FontManagerHandle manager);
