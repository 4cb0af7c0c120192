// Text drawing with the embedded fonts on a device context: the device, the render mode (black or
// gray), font selection by a LOGFONT, measuring, metrics and drawing strings through an
// off-screen bitmap of the device's size. Text is 8-bit; its bytes are the fonts' character codes.
#pragma once

#include "fonts/EmbeddedFontManager.h"
#include "fonts/FontManagerRecords.h"
#include "platform/base/WinTypes.h"
#include "platform/text/FontTypes.h"

#include <cstdint>

// Render modes: black, gray with 4 and with 8 bits per pixel.
enum : int32_t { FONTMGR_RENDER_BLACK = 1, FONTMGR_RENDER_GRAY4 = 4, FONTMGR_RENDER_GRAY8 = 8 };
// FontMgrExtTextOut options.
enum : uint32_t { FONTMGR_TEXT_OPAQUE = 2, FONTMGR_TEXT_CLIPPED = 4 };

// Every call answers 0, an engine error, or FONTMGR_ERR_MANAGER_HANDLE.

// The device to draw on and its clip rectangle (null: the whole device).
int32_t FontMgrSetDC(FontManagerHandle manager, HDC dc, const RECT* clip);
// 1, 4 or 8; other modes change nothing.
int32_t FontMgrSetRenderMode(FontManagerHandle manager, int32_t mode);
// Selects the font of the face name, weight and italic byte at the height; a regular face stands
// in for a missing bold or italic one, emboldened or slanted. A face no font carries leaves the
// selection as it was.
int32_t FontMgrSelectFont(FontManagerHandle manager, const LOGFONTA* font);
int32_t FontMgrGetTextExtent(FontManagerHandle manager, const char* text, int32_t count, SIZE* extent);
// The selected font's descriptor with its lengths at the selected size.
int32_t FontMgrGetTextMetrics(FontManagerHandle manager, fontmanager::FontDescriptor* metrics);
// Widths in pixels of the characters of the byte values first to last.
int32_t FontMgrGetCharWidths(FontManagerHandle manager, int32_t first, int32_t last, int32_t* widths);
// Draws at (x, y) by the device's text alignment and colours; advances (may be null) place each
// character after the first.
int32_t FontMgrExtTextOut(FontManagerHandle manager, int32_t x, int32_t y, uint32_t options, const RECT* rect,
    const char* text, int32_t count, const int32_t* advances);
// FontMgrExtTextOut with an opaque background when the device's background mode is opaque.
int32_t FontMgrTextOut(FontManagerHandle manager, int32_t x, int32_t y, const char* text, int32_t count);
