// The engine context and the records it keeps in its arena. The context sits at the start of the
// caller's block and takes 965 bytes of it; the arena follows. Arena records hold 32-bit offsets
// from the context's address instead of addresses, so the sizing arithmetic of the reader holds on
// 64-bit too. Arena allocations are only even-aligned, so arena records are 2-aligned packed structs.
#pragma once

#include "fonts/FontEngine.h"
#include "fonts/GlyphOutputModule.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#define FONT_PACKED __attribute__((packed, aligned(2)))

struct CharBitmapCache;

namespace fontengine {

constexpr uint32_t ContextSize = 965;
constexpr uint16_t StateValid = 0x3A5B;
constexpr uint16_t StateSpecSet = 0x4000;
constexpr uint16_t StateFontSelected = 0x8000;
constexpr uint16_t NoFont = 0xFFFF;
constexpr int InstanceSlots = 33;
constexpr int MaxInstances = 32;

// Residency flags.
enum : uint16_t {
    RESIDENT_LOGICAL_ON_DEMAND = 0x01,
    RESIDENT_PHYSICAL_ON_DEMAND = 0x02,
    RESIDENT_BITMAP_SEPARATE = 0x04,
    RESIDENT_HAS_BITMAPS = 0x08,
    RESIDENT_GLYPHS_ON_DEMAND = 0x10,
    RESIDENT_LONG_PHYSICAL = 0x20,
    RESIDENT_STRIKE_IN_USE = 0x40,
};

// A source's colour flags keep the file's two colour bits; this bit marks a file whose largest
// physical font record passes 64 KB, whose logical font records then carry a third size byte.
constexpr uint8_t SOURCE_LONG_PHYSICAL = 0x80;

enum Section { SECTION_LOGICAL = 0, SECTION_PHYSICAL = 1, SECTION_GLYPHS = 2 };

struct FONT_PACKED Packed32 {
    int32_t value;
};

// One entry per source (48 bytes).
struct FONT_PACKED SourceEntry {
    uint16_t kind;
    union {
        FontReadProc read;
        FontReadWithUserProc readWithUser;
        const uint8_t* data;
    };
    void* userValue;
    uint32_t sectionOffset[3];
    uint32_t sectionSize[3];
    uint16_t physicalCount;
    uint16_t firstLogical;
    uint8_t colourFlags;
    uint8_t version;
};
static_assert(sizeof(SourceEntry) == 48);

struct FONT_PACKED PhysicalListEntry {
    uint16_t source;
    uint16_t next; // next physical font of the same name, NoFont at the end
    uint32_t recordOffset;
    uint32_t recordSize; // 0 while not registered
};
static_assert(sizeof(PhysicalListEntry) + 4 * sizeof(uint16_t) <= 25); // with its name table slots

struct FONT_PACKED PackedStyle {
    int32_t matrix[4];
    uint16_t styleKind;
    int16_t thickness;
    uint16_t lineJoin;
    int32_t miterLimit;
};

struct FONT_PACKED InstanceSlot {
    uint16_t id; // NoFont when free
    uint16_t firstPhysical;
    PackedStyle style;
    int16_t box[4];
    uint16_t charCount;
    uint16_t outlineResolution;
};
// The instance table and the physical font list fit the 25 * physical fonts + 1485 bytes reserved.
static_assert(sizeof(InstanceSlot) * InstanceSlots + 3 <= 1485);

struct FONT_PACKED BlueZone {
    int16_t bottom, top, reference;
};

// The coefficients and offsets that map outline units to device units (saved around components).
struct TransformState {
    int16_t xx, yx, xy, yy;
    int32_t xOffset, yOffset;
    int16_t xMode, yMode;
    int16_t xScale, yScale;
    int32_t xMapOffset, yMapOffset;
    uint8_t xHinted, yHinted;
};

// Per-axis edge tables of the current glyph (arena offsets).
struct EdgeTables {
    uint16_t capacity; // most edges of any source
    uint16_t count;
    uint32_t edges; // int16[capacity], outline units
    uint32_t fitted; // int16[capacity], sub-pixel units
    uint32_t scales; // int16[capacity + 1]
    uint32_t offsets; // Packed32[capacity + 1]
};

struct StemWindow {
    int16_t lower, upper, snapped;
};

struct RingEntry {
    uint32_t point;
    int16_t nx, ny;
};

// State of the stroking and emboldening filter.
struct FilterState {
    int32_t matrix[4];
    int32_t inverse[4];
    uint8_t isotropic;
    uint8_t outer;
    uint8_t pass;
    uint8_t outputPending;
    int16_t halfWidthDevice;
    int16_t halfWidthOutline;
    int16_t baseHalfWidthDevice;
    int16_t baseHalfWidthOutline;
    int16_t direction;
    int16_t baseDirection;
    int32_t miterLimitSquared;
    int16_t shiftX, shiftY;
    RingEntry ring[8];
    uint8_t ringCount, ringOldest;
    uint16_t segmentCount;
    uint32_t previousPoint; // input point the next segment starts from
    uint32_t cornerPrevious; // vertex before the ring's oldest
    RingEntry firstSegment;
    uint32_t firstOutput;
};

// State of the outline output module.
struct OutlineState {
    int32_t escapementX, escapementY;
    int16_t seen, completed, pieceWanted;
    uint8_t reversed;
    uint16_t used;
    int16_t pieces;
    uint8_t collecting;
};

struct BoxState {
    int32_t escapementX, escapementY;
    int16_t xMin, xMax, yMin, yMax;
};

// State of the black scan converter (band rows are absolute pixel rows).
struct BlackState {
    int32_t escapementX, escapementY;
    int16_t bandBottom, bandTop;
    uint16_t rows; // row heads of the band
    uint16_t nextFree, componentStart;
    int16_t componentLow, componentHigh;
    int16_t lastRow, firstRow; // last row the previous edge crossed; first row of the contour
    uint16_t lastCrossing, firstCrossing; // entries of those rows, 0 when outside the band
    uint32_t point;
    int16_t given[4]; // the corners handed to BeginChar
    int16_t xMin, xMax, yMin, yMax; // tracked box, sub-pixel units
    int16_t left, right, bottom, top; // pixel box
    uint8_t flags;
    uint8_t reversed;
    uint8_t firstEdge;
};

// State of the gray-scale scan converter.
struct GrayState {
    int32_t escapementX, escapementY;
    int16_t columnLeft, columnRight; // visible columns, right exclusive
    int16_t bandBottom, bandTop; // top exclusive
    uint16_t rows, nextFree;
    int32_t cellX, cellY; // base of the current cell
    int32_t accumulator;
    int16_t entryX; // the entry point's offset along x (all that a cell's area needs of it)
    uint8_t side; // entry side * 4 + exit side; 16 for the held-back first cell
    uint8_t reversed;
    uint8_t grid; // 0: the band's records are row lists; else 1 + the padding that aligns its grid
    uint16_t gridWords; // the grid's presence words per row
    uint32_t gridBits, gridCells; // where its presence words and its cells start
    int32_t firstAccumulator;
    int16_t firstExitX;
    uint8_t firstExitSide;
    uint8_t flags;
    uint32_t point;
    int16_t given[4];
    // The tracked box: x min, y min and the complements of x max and y max, so that a point
    // widens it by one minimum of four.
    int16_t box[4];
    int16_t left, right, bottom, top;
    // The character's rows and visible columns in sub-pixel units, within 16 bits: where they
    // start and how far they reach.
    int16_t insideLeft, insideBottom;
    uint16_t insideWidth, insideHeight;
};

// Callback sink state.
struct SinkState {
    int32_t escapementX, escapementY;
    int16_t originX, originY, topRow;
};

} // namespace fontengine

struct FontEngineContext {
    // Arena (offsets from the context).
    uint32_t m_firstDynamic, m_arenaStart, m_arenaEnd, m_arenaPos, m_arenaLimit;
    uint16_t m_state;
    int16_t m_selectedSource;
    uint16_t m_bitsPerPixel, m_residency, m_orientation;

    uint16_t m_sourceCount;
    uint32_t m_sourceTable;
    uint16_t m_logicalCount;
    uint32_t m_logicalDirectory; // 5 bytes per logical font: size (16), offset (24), big-endian
    uint16_t m_physicalCount;
    uint32_t m_nameTable;
    uint32_t m_sectionBuffer[3]; // resident copies or on-demand buffers
    uint32_t m_sectionBufferSize[3];
    uint32_t m_bitmapBuffer, m_bitmapBufferSize;
    uint32_t m_glyphLoaded; // bytes of the on-demand glyph buffer in use

    uint16_t m_currentFont;
    FontStyle m_style;

    // Current logical font (loader cache).
    uint16_t m_currentLogical;
    FontStyle m_logicalStyle;
    uint32_t m_logicalPhysicalOffset, m_logicalPhysicalSize;
    uint16_t m_logicalSource;

    // Current physical font.
    uint8_t m_physicalLoaded;
    uint16_t m_physicalSource;
    uint32_t m_physicalOffset, m_physicalSize;
    const uint8_t* m_pPhysicalRecord;
    uint16_t m_referenceNumber, m_outlineResolution, m_metricsResolution;
    int16_t m_fontBox[4];
    uint8_t m_physicalFlags;
    uint8_t m_strikeFlags;
    uint16_t m_standardAdvance;
    uint32_t m_auxOffset, m_auxSize; // within the record
    uint32_t m_bitmapInfoOffset; // within the record, 0 when none
    // The bitmap strike in use (while RESIDENT_STRIKE_IN_USE is set): its key (y size << 16 | x
    // size), table, character count, strike flags and table record length; the key stays while
    // the physical font does.
    uint32_t m_strikeKey;
    const uint8_t* m_pStrikeTable;
    uint32_t m_nameOffset; // within the record, 0 when none
    uint32_t m_blueValues, m_blueWork; // arena int16 arrays
    uint16_t m_blueCapacity, m_blueCount;
    uint8_t m_blueFuzz, m_blueScale;
    uint16_t m_verticalStem, m_horizontalStem;
    uint16_t m_charCount;
    uint32_t m_charTable; // within the record
    uint8_t m_charRecordSize;
    uint8_t m_strikeRecordSize;
    uint16_t m_strikeCount;
    int32_t m_boxInForce[4];

    // Physical font list and instances.
    uint32_t m_physicalList;
    uint16_t m_instanceCount;
    uint32_t m_instanceTable;
    uint16_t m_nextInstanceId;
    int16_t m_currentInstance; // slot, -1 none

    // Output.
    FontOutputSpec m_spec;
    const fontengine::GlyphOutputModule* m_pModule;
    const fontengine::GlyphOutputModule* m_pNextModule;
    const fontengine::BitmapSink* m_pSink;
    int16_t m_pixelBox[4];
    int32_t m_emFraction;
    int32_t m_penX, m_penY;
    int16_t m_clip[4];
    int32_t m_clipLimits[8]; // outside x lo/hi, outside y lo/hi, inside x lo/hi, inside y lo/hi

    CharBitmapCache* m_pCache;
    uint8_t m_cacheInUse;
    int32_t m_cacheMatrix[4];

    void* m_userValue;

    // Scaling (Parts of the glyph pipeline).
    int16_t m_depthBase;
    int16_t m_coefficientShift; // k
    int32_t m_coefficientHalf;
    int16_t m_subPixelBits; // s
    int16_t m_pixel, m_halfPixel, m_pixelMask;
    int16_t m_outputShift; // d
    int32_t m_outputRound; // r
    int16_t m_fixedShift; // 16 - s
    int32_t m_matrix[4]; // combined 16.16
    fontengine::TransformState m_transform;
    uint16_t m_scaledSource;
    fontengine::EdgeTables m_xEdges, m_yEdges;
    uint16_t m_mapCount[2]; // edges in the x and y maps
    int32_t m_originCorrection;
    int32_t m_lastEscapementX, m_lastEscapementY;

    // Hints per size.
    uint32_t m_blueZones;
    uint16_t m_zoneCount;
    uint8_t m_suppressOvershoot;
    fontengine::StemWindow m_xWindow, m_yWindow;

    // Work area of the output modules.
    uint16_t m_workCount;
    uint32_t m_workX, m_workY, m_workFlags;

    // Interpreter.
    uint32_t m_currentPoint;
    uint32_t m_contourStart;
    uint8_t m_contourOpen;

    // Only the module wired for the mode keeps state, so the modules share it.
    union {
        fontengine::BoxState m_box;
        fontengine::OutlineState m_outline;
        fontengine::BlackState m_black;
        fontengine::GrayState m_gray;
    };
    fontengine::FilterState m_filter;
    fontengine::SinkState m_sink;
};

namespace fontengine {

static_assert(sizeof(FontEngineContext) + 7 <= ContextSize);

template <typename T> inline T* At(FontEngineContext* context, uint32_t offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(context) + offset);
}
template <typename T> inline const T* At(const FontEngineContext* context, uint32_t offset)
{
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(context) + offset);
}

// Takes size bytes from the arena (even-aligned); 0 when it does not fit.
uint32_t ArenaAlloc(FontEngineContext* context, uint32_t size);
inline uint32_t ArenaFree(const FontEngineContext* context)
{
    return context->m_arenaEnd - ((context->m_arenaPos + 1) & ~1u);
}

inline SourceEntry* Source(FontEngineContext* context, int index)
{
    return At<SourceEntry>(context, context->m_sourceTable) + index;
}
inline InstanceSlot* Slot(FontEngineContext* context, int index)
{
    return At<InstanceSlot>(context, context->m_instanceTable) + index;
}
inline PhysicalListEntry* PhysicalEntry(FontEngineContext* context, int index)
{
    return At<PhysicalListEntry>(context, context->m_physicalList) + index;
}

inline FontStyle Unpack(const PackedStyle& packed)
{
    FontStyle style;
    std::memcpy(style.matrix, packed.matrix, sizeof style.matrix);
    style.styleKind = packed.styleKind;
    style.thickness = packed.thickness;
    style.lineJoin = packed.lineJoin;
    style.miterLimit = packed.miterLimit;
    return style;
}
inline PackedStyle Pack(const FontStyle& style)
{
    PackedStyle packed;
    std::memcpy(packed.matrix, style.matrix, sizeof packed.matrix);
    packed.styleKind = style.styleKind;
    packed.thickness = style.thickness;
    packed.lineJoin = style.lineJoin;
    packed.miterLimit = style.miterLimit;
    return packed;
}

} // namespace fontengine
