// The font engine: renders the characters of PFR font files into caller callbacks.
//
// The engine makes no system call. It reads its fonts through the caller's FontSource callbacks (or
// from font files the caller holds in memory), takes all its memory from the one block that the
// caller's memory callback grants, and never frees anything inside that block: the caller frees the
// block after FontEngineClose. Every operation returns 0 or one of the FONT_ERR_ codes below.
//
// Font files are outside input: every offset, size, count and index read from them is checked, and
// damaged data gives FONT_ERR_READ or FONT_ERR_FORMAT, never a read outside the data.
//
// Numbers called 16.16 are fixed-point values with 16 fraction bits. Matrices are four 16.16 values
// m0, m1, m2, m3; a point (x, y) maps to (x * m0 + y * m2, x * m1 + y * m3).
//
// States: FontEngineOpen makes a context valid. Setting operations need a valid context;
// information operations (font info, enumeration, outline boxes, styles) also a selected font;
// rendering operations (characters, strings, escapements, vectors, bitmap boxes) also an output
// spec. An operation whose state is missing returns FONT_ERR_CONTEXT.
//
// The engine user value given to FontEngineOpen is handed to the read, memory, enumeration and
// output callbacks. Outside contours of PFR glyphs run counter-clockwise (y up); in outline mode
// the orientation word can reverse them, and the style matrix is replaced by the identity (the
// outline comes out in the font's own orientation, scaled by the spec's matrix).
//
// Capturing a font's outlines: FontEngineCreateInstance by the font's name at its resolution (or
// select a logical font), FontEngineSelectFont, a FONT_MODE_OUTLINE spec whose matrix is the
// wanted units per em, then FontEngineEnumChars and FontEngineMakeChar per code.
#pragma once

#include <cstdint>

// Error codes.
enum : int {
    FONT_ERR_CONTEXT = 1, // context not valid, or the font or spec that the call needs is not set
    FONT_ERR_MEMORY = 2, // grant below the minimum, or the arena is exhausted
    FONT_ERR_READ = 3, // a read failed, or a glyph program could not be fetched or is damaged
    FONT_ERR_FORMAT = 4, // not a PFR file the engine accepts
    FONT_ERR_FONT_NUMBER = 5, // font number or instance id out of range or not live
    FONT_ERR_STOPPED = 6, // an enumeration callback asked to stop
    FONT_ERR_NO_CHAR = 7, // the character is not in the font
    FONT_ERR_MODE = 8, // output mode not 1, 2 or 4 (or no output module for the mode)
    FONT_ERR_STYLE = 9, // style kind not 0, 1 or 2
    FONT_ERR_JOIN = 10, // line join not 0, 1 or 2
    FONT_ERR_SOURCE = 11, // source index not below the source count
    FONT_ERR_NAME = 12, // font name not found
    FONT_ERR_INSTANCES = 13, // 32 instances exist already
    FONT_ERR_GRAY_BITS = 14, // bits per gray pixel not between 1 and 8
};

// Source kinds.
enum : uint16_t {
    FONT_SOURCE_READ = 0, // read callback
    FONT_SOURCE_READ_WITH_USER = 1, // read callback with the source's user value
    FONT_SOURCE_MEMORY = 2, // whole font file in memory
};

// Style kinds and output modes.
enum : uint16_t { FONT_STYLE_FILLED = 0, FONT_STYLE_STROKED = 1, FONT_STYLE_EMBOLDENED = 2 };
enum : uint16_t { FONT_MODE_BOX = 0, FONT_MODE_BLACK = 1, FONT_MODE_OUTLINE = 2, FONT_MODE_GRAY = 4 };

struct FontEngineContext; // lives at the start of the caller's memory block

// Read callbacks: fill buffer with count bytes from the file offset; 0 on success.
typedef int (*FontReadProc)(void* buffer, int32_t count, int32_t offset, void* engineUser);
typedef int (*FontReadWithUserProc)(
    void* buffer, int32_t count, int32_t offset, void* sourceUser, void* engineUser);

// One font file given to FontEngineOpen. A memory file must hold the whole file: at least its
// 43-byte header and the length its header gives (glyph program section offset + size + 8).
struct FontSource {
    uint16_t kind; // FONT_SOURCE_...
    union {
        FontReadProc read; // FONT_SOURCE_READ
        FontReadWithUserProc readWithUser; // FONT_SOURCE_READ_WITH_USER
        const uint8_t* data; // FONT_SOURCE_MEMORY: first byte of the file
    };
    void* userValue; // FONT_SOURCE_READ_WITH_USER only
};

// Memory callback: offered three sizes, returns a block and stores its size, or returns null.
typedef void* (*FontMemoryProc)(
    uint32_t minimum, uint32_t medium, uint32_t full, uint32_t* granted, void* engineUser);

struct FontStyle {
    int32_t matrix[4]; // 16.16
    uint16_t styleKind; // FONT_STYLE_...
    int16_t thickness; // outline units: stroke width or emboldening amount
    uint16_t lineJoin; // 0 (uses the miter limit), 1 or 2; stroked only
    int32_t miterLimit; // 16.16
};

// What FontEngineGetFontInfo tells about the selected font. The pointers point into the engine's
// memory or the font file and stay valid until the next font is selected or loaded.
struct FontInfo {
    uint16_t outlineResolution; // units per em of the glyph programs
    uint16_t metricsResolution; // units per em of the escapements
    const uint8_t* auxData; // the physical font's auxiliary data (big-endian records)
    uint32_t auxSize;
    const int16_t* blueValues; // native 16-bit values
    uint16_t blueValueCount;
    uint16_t blueFuzz;
    uint16_t blueScale;
    uint16_t verticalStem;
    uint16_t horizontalStem;
    const char* fontName; // zero-terminated name of the physical font, or null
    int16_t xMin, yMin, xMax, yMax; // bounding box, outline units
    uint16_t charCount;
};

// Outline-mode callbacks (coordinates in whole output units).
typedef void (*FontStemProc)(int16_t e1, int16_t e2, void* user);
typedef void (*FontPointProc)(int16_t x, int16_t y, void* user);
typedef void (*FontCurveProc)(
    int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, void* user);
typedef void (*FontCloseProc)(void* user);

// Bitmap-mode callbacks. Positions and sizes are packed as x | y << 16 and width | height << 16.
typedef void (*FontDrawImageProc)(uint32_t position, uint32_t size, const uint8_t* bits, void* user);
typedef void (*FontOpenBitmapProc)(uint32_t position, uint32_t size, void* user);
typedef void (*FontSpanProc)(int16_t row, int16_t first, int16_t last, void* user);
typedef void (*FontCloseBitmapProc)(void* user);
typedef void (*FontGrayProc)(int16_t row, int16_t first, int16_t count, const uint8_t* levels, void* user);

struct FontClipRect {
    int16_t xMin, yMin, xMax, yMax; // pixels; all four 0 means no clip
};

// How characters are output. The six slots mean different callbacks in the bitmap modes and in
// outline mode; slot 1 is not used by the bitmap modes.
struct FontOutputSpec {
    uint16_t mode; // FONT_MODE_BLACK, FONT_MODE_OUTLINE or FONT_MODE_GRAY
    int32_t matrix[4]; // 16.16 output units per em, applied after the style matrix
    union {
        FontClipRect clip; // bitmap modes
        const uint16_t* orientation; // outline mode: orientation word (bit 0 reverses every contour,
                                     // bit 1 the inside contours), or null; read whenever the
                                     // output is wired, so it lives as long as the spec is in force
    };
    union {
        void* unused; // bitmap modes
        FontStemProc verticalStem; // outline mode
    };
    union {
        FontDrawImageProc drawImage; // bitmap modes: draw a cached glyph image
        FontStemProc horizontalStem;
    };
    union {
        FontOpenBitmapProc openBitmap;
        FontPointProc moveTo;
    };
    union {
        FontSpanProc blackSpan;
        FontPointProc lineTo;
    };
    union {
        FontCloseBitmapProc closeBitmap; // may be null
        FontCurveProc curveTo; // null: curves arrive flattened into lines
    };
    union {
        FontGrayProc grayPixels; // gray mode only
        FontCloseProc closePath;
    };
    uint16_t grayBits; // bits per gray pixel, 1 to 8 (gray mode only)
};

typedef int (*FontEnumProc)(FontEngineContext* context, uint16_t code, void* engineUser);

// Builds the character bitmap cache in the work buffer and stores it as the engine reference (null
// when the buffer is smaller than 580 bytes). Returns 0.
int FontEngineStart(void** engineReference, void* workBuffer, uint32_t size);

// The character bitmap cache's parameters: enabled (stored as given), the least number of
// characters of the font's size it must hold to be used, ink polarity (1: ink bits set, 0: ink
// bits cleared in a set background), row alignment in bytes and row order (1: first row at the
// top); -1 selects the default of the last four (4, 1, 4, 1). A change of polarity, alignment or
// order empties the cache. Entries hold rows of the row alignment, bits per pixel of the output,
// most significant bit first; FontEngineMakeChar hands a cached character to the image callback.
int FontEngineSetCacheParams(FontEngineContext* context, int16_t enabled, int16_t minimumEntries,
    int16_t inkPolarity, int16_t rowAlignment, int16_t rowOrder);

// Opens the engine over the sources (header scan, sizing, one call of the memory callback, loading).
// pointCapacity sizes the output modules' work area (0 means 100). On success *context is the
// context at the start of the granted block; on failure nothing is stored.
int FontEngineOpen(FontEngineContext** context, void* engineReference, int16_t pointCapacity,
    int16_t sourceCount, const FontSource* sources, FontMemoryProc memory, void* engineUser);
// FontEngineOpen with one FONT_SOURCE_READ source.
int FontEngineOpenSource(FontEngineContext** context, void* engineReference, int16_t pointCapacity,
    FontReadProc read, FontMemoryProc memory, void* engineUser);
// 1 when the context is not valid, else 0. The caller then frees the memory block.
int FontEngineClose(FontEngineContext* context);

// Selects one source (index below the source count) or all (negative); a font must then be selected.
int FontEngineSelectSource(FontEngineContext* context, int16_t index);
// Logical fonts of the selected source, or of all sources; 0 when the context is not valid.
uint16_t FontEngineFontCount(FontEngineContext* context);
// Numbers below the logical font count select a logical font (counted within the selected source);
// larger numbers select an instance by id.
int FontEngineSelectFont(FontEngineContext* context, uint16_t number);

// Instances: a font chosen by its physical font name, at an em size (outline units per em of the
// style's thickness) and style. Ids start at the logical font count; at most 32 live at once.
int FontEngineCreateInstance(
    FontEngineContext* context, const char* fontName, uint16_t emSize, const FontStyle* style, uint16_t* id);
int FontEngineDeleteInstance(FontEngineContext* context, uint16_t id);
uint16_t FontEngineInstanceCount(FontEngineContext* context);

// Reference number (plus the source's first logical number when all sources are selected), the
// FontInfo (widened for stroked and emboldened styles) and the style of the selected font.
int FontEngineGetFontInfo(
    FontEngineContext* context, uint16_t* referenceNumber, FontInfo* info, FontStyle* style);
// Calls back with every code of the selected font in ascending order; non-zero stops with 6.
int FontEngineEnumChars(FontEngineContext* context, FontEnumProc callback);
// box: escapement x, y, then xMin, yMin, xMax, yMax, all in outline units.
int FontEngineGetCharOutlineBox(FontEngineContext* context, uint16_t code, int16_t box[6]);
int FontEngineSetStyle(FontEngineContext* context, const FontStyle* style);

int FontEngineSetOutputSpec(FontEngineContext* context, const FontOutputSpec* spec);

// Rendering: x and y are the 16.16 pen position in output units; on success the pen advances by
// the character's escapement, on failure it stays.
int FontEngineMakeChar(FontEngineContext* context, uint16_t code, int32_t* x, int32_t* y);
int FontEngineGetEscapement(FontEngineContext* context, uint16_t code, int32_t* x, int32_t* y);

// String flags: bit 0 16-bit codes (else 8-bit); bit 1 round x to a whole output unit after each
// character; bit 2 the same for y. A length of 0 means the codes end at a 0 code.
enum : uint16_t { FONT_STRING_WIDE = 1, FONT_STRING_ROUND_X = 2, FONT_STRING_ROUND_Y = 4 };
int FontEngineMakeString(
    FontEngineContext* context, uint16_t flags, uint16_t length, const void* codes, int32_t* x, int32_t* y);
int FontEngineGetStringEscapement(
    FontEngineContext* context, uint16_t flags, uint16_t length, const void* codes, int32_t* x, int32_t* y);

// Maps a 16.16 vector in outline units per em through the transform in force.
int FontEngineTransformVector(FontEngineContext* context, int32_t x, int32_t y, int32_t* xOut, int32_t* yOut);
// box: xMin, yMin, xMax, yMax in 16.16 output units under the transform in force.
int FontEngineGetCharBitmapBox(FontEngineContext* context, uint16_t code, int32_t box[4]);
