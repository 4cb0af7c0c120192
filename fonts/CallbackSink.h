// The callback sink's span and gray operations, in line, for the converters that send runs to
// the application directly when the callback sink is in use: the bitmap's rows become device rows
// growing upward and its columns are moved by the pixel origin.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

inline void CallbackSinkSpan(const FontEngineContext* context, int16_t row, int16_t x0, int16_t x1)
{
    const SinkState& sink = context->m_sink;
    if (context->m_spec.blackSpan)
        context->m_spec.blackSpan(int16_t(sink.topRow - row - 1), int16_t(x0 + sink.originX),
            int16_t(x1 + sink.originX), context->m_userValue);
}

inline void CallbackSinkGray(
    const FontEngineContext* context, int16_t row, int16_t x, int16_t count, const uint8_t* levels)
{
    const SinkState& sink = context->m_sink;
    if (context->m_spec.grayPixels)
        context->m_spec.grayPixels(
            int16_t(sink.topRow - row - 1), int16_t(sink.originX + x), count, levels, context->m_userValue);
}

} // namespace fontengine
