/*
 * Picks the output module for a render mode, decides whether a contour is to run backwards, and
 * supplies the sink that hands bitmaps to the spec's callbacks. SinkOpen stores the character's
 * escapement and pixel origin in the context before it announces the bitmap; spans or gray levels
 * follow, and SinkClose ends it.
 */
#include "fonts/GlyphOutputModule.h"

#include "fonts/CallbackSink.h"
#include "fonts/EngineContext.h"

namespace fontengine {

const GlyphOutputModule* ModuleForMode(uint16_t mode, bool hasCurveCallback)
{
    switch (mode) {
    case FONT_MODE_BOX:
        return &BoundingBoxModule;
    case FONT_MODE_BLACK:
        return &BlackScanConverter;
    case FONT_MODE_GRAY:
        return &GrayScanConverter;
    case FONT_MODE_OUTLINE:
        return hasCurveCallback ? &OutlineOutput : &OutlineOutputFlattened;
    default:
        // An unknown mode gives null, which callers have to test for.
        return nullptr;
    }
}

bool ContourReversed(const FontEngineContext* context, uint8_t outer)
{
    // Reversals are counted because two cancel out: in outline mode with orientation 3, an outer
    // contour counts 1 and is reversed, an inner one counts 2 and is not.
    int count = 0;
    if (context->m_spec.mode == FONT_MODE_OUTLINE) {
        if (context->m_orientation & 1)
            ++count;
        if ((context->m_orientation & 2) && !outer)
            ++count;
    }
    if (context->m_style.styleKind == FONT_STYLE_STROKED && context->m_pModule == &OutlineFilterStroking
        && !context->m_filter.pass)
        ++count;
    return count & 1;
}

namespace {

    int SinkOpen(FontEngineContext* context, int32_t escapementX, int32_t escapementY, int32_t originX,
        int32_t originY, int16_t width, int16_t height)
    {
        SinkState& sink = context->m_sink;
        sink.escapementX = escapementX;
        sink.escapementY = escapementY;
        // Adding half before the shift rounds to the nearest pixel: origin 2.25 and pen 10.5 give
        // 13.
        sink.originX = int16_t((int64_t(originX) + context->m_penX + 0x8000) >> 16);
        sink.originY = int16_t((int64_t(originY) + context->m_penY + 0x8000) >> 16);
        sink.topRow = int16_t(height + sink.originY);
        if (context->m_spec.openBitmap)
            context->m_spec.openBitmap(
                PackPoint(sink.originX, sink.originY), PackPoint(width, height), context->m_userValue);
        return 1;
    }

    void SinkSpan(FontEngineContext* context, int16_t row, int16_t x0, int16_t x1)
    {
        CallbackSinkSpan(context, row, x0, x1);
    }

    void SinkGray(FontEngineContext* context, int16_t row, int16_t x, int16_t count, const uint8_t* levels)
    {
        CallbackSinkGray(context, row, x, count, levels);
    }

    void SinkClose(FontEngineContext* context)
    {
        // The close callback is optional; the font manager's text drawing leaves it null.
        if (context->m_spec.closeBitmap)
            context->m_spec.closeBitmap(context->m_userValue);
    }

} // namespace

const BitmapSink CallbackSink = { nullptr, SinkOpen, SinkSpan, SinkGray, SinkClose };

} // namespace fontengine
