// The tables through which the glyph program interpreter hands a character to an output module.
// Points are packed: x in the low 16 bits, y in the high 16 bits, signed device units with the
// context's sub-pixel bits.
#pragma once

#include <cstdint>

struct FontEngineContext;

namespace fontengine {

inline uint32_t PackPoint(int32_t x, int32_t y)
{
    return uint16_t(x) | uint32_t(uint16_t(y)) << 16;
}
inline int16_t PointX(uint32_t point)
{
    return int16_t(point & 0xFFFF);
}
inline int16_t PointY(uint32_t point)
{
    return int16_t(point >> 16);
}

// Matrix from outline units to device units (16.16, already divided by the outline resolution).
struct TransformRecord {
    int32_t matrix[4];
    uint32_t flags; // TRANSFORM_EMBOLDENED
};
enum : uint32_t { TRANSFORM_EMBOLDENED = 1 };

enum : uint16_t { STEM_VERTICAL = 1, STEM_HORIZONTAL = 2 };
struct StemRecord {
    uint16_t kind; // STEM_VERTICAL: edges are x coordinates; STEM_HORIZONTAL: y coordinates
    int16_t edge1, edge2;
};

// The ten operations, in table order. StemHint may be null.
struct GlyphOutputModule {
    int (*SetTransform)(FontEngineContext* context, const TransformRecord* transform);
    void (*BeginChar)(
        FontEngineContext* context, uint32_t escapement, uint32_t minCorner, uint32_t maxCorner);
    void (*BeginSubChar)(FontEngineContext* context, uint32_t zero, uint32_t minCorner, uint32_t maxCorner);
    void (*StemHint)(FontEngineContext* context, const StemRecord* stem);
    void (*BeginContour)(FontEngineContext* context, uint32_t point, uint8_t outer);
    void (*CurveTo)(
        FontEngineContext* context, uint32_t control1, uint32_t control2, uint32_t end, int16_t depth);
    void (*LineTo)(FontEngineContext* context, uint32_t point);
    void (*EndContour)(FontEngineContext* context);
    int (*EndSubChar)(FontEngineContext* context);
    int (*EndChar)(FontEngineContext* context);
};

// The scan converters' result goes through a sink of five operations (the first is never called).
struct BitmapSink {
    void (*reserved)(FontEngineContext* context);
    int (*open)(FontEngineContext* context, int32_t escapementX, int32_t escapementY, int32_t originX,
        int32_t originY, int16_t width, int16_t height);
    void (*span)(FontEngineContext* context, int16_t row, int16_t x0, int16_t x1);
    void (*gray)(FontEngineContext* context, int16_t row, int16_t x, int16_t count, const uint8_t* levels);
    void (*close)(FontEngineContext* context);
};

extern const GlyphOutputModule BoundingBoxModule;
extern const GlyphOutputModule OutlineOutput; // curves to the application's callback
extern const GlyphOutputModule OutlineOutputFlattened; // curves through the CurveSubdivider
extern const GlyphOutputModule BlackScanConverter;
extern const GlyphOutputModule GrayScanConverter;
extern const GlyphOutputModule OutlineFilterStroking;
extern const GlyphOutputModule OutlineFilterEmboldening;
extern const BitmapSink CallbackSink; // the application's bitmap callbacks
extern const BitmapSink CacheSink; // a new entry of the character bitmap cache

// The CurveTo of modules that only take straight segments.
void CurveSubdivider(FontEngineContext* context, uint32_t p1, uint32_t p2, uint32_t p3, int16_t depth);

// The module that renders an output mode, or null when the engine has none for it.
const GlyphOutputModule* ModuleForMode(uint16_t mode, bool hasCurveCallback);

// Reverse rule shared by the modules: orientation bits in outline mode and the stroking second pass.
bool ContourReversed(const FontEngineContext* context, uint8_t outer);

} // namespace fontengine
