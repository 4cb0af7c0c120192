// Reading a simple glyph program's opcodes and points: each axis's outline value and fitted
// position, and the device point they make, for upright, upright unfitted and general transforms.
#pragma once

#include "fonts/EngineContext.h"
#include "fonts/FixedMath.h"
#include "fonts/GlyphScaling.h"

namespace fontengine {

// How a program's axes become device points. Upright: x and y are their own fitted positions.
// UprightLinear: the same, with no fitted edges, so each axis maps by one scale and offset.
// General: any axis mode, the edge maps searched.
enum class PointSpace { Upright, UprightLinear, General };

// The space of the current transform and edge maps.
inline PointSpace CurrentPointSpace(const FontEngineContext* context)
{
    const TransformState& t = context->m_transform;
    if (t.xMode != 0 || t.yMode != 0)
        return PointSpace::General;
    return context->m_mapCount[0] || context->m_mapCount[1] ? PointSpace::Upright : PointSpace::UprightLinear;
}

// A point is read unchecked while four bytes remain; edge indexes and the last bytes take the
// checked path. Each axis is reached by a constant, so the reader's state can live in registers.
template <PointSpace Space> class ProgramReader {
public:
    ProgramReader(const FontEngineContext* context, const uint8_t* data, uint32_t size, uint32_t position)
        : m_context(context)
        , m_p(data + position)
        , m_end(data + size)
        , m_last(uintptr_t(data + size) - 4)
        , m_shift(context->m_outputShift)
        , m_xMode(context->m_transform.xMode)
        , m_yMode(context->m_transform.yMode)
    {
        Set<0>(context->m_xEdges);
        Set<1>(context->m_yEdges);
    }

    // The next byte; false at the end.
    bool Byte(unsigned* byte)
    {
        if (m_p == m_end)
            return false;
        *byte = *m_p++;
        return true;
    }

    // Reads one point by its four format bits; false when the data is damaged.
    [[gnu::always_inline]] bool Point(unsigned format, uint32_t* point)
    {
        unsigned fx = format & 3, fy = format >> 2;
        if (fx == 0 || fy == 0 || uintptr_t(m_p) > m_last) [[unlikely]]
            return CheckedPoint(fx, fy, point);
        Read<0>(fx);
        Read<1>(fy);
        *point = Output();
        return true;
    }

    // The point on edge index of an axis (0 x, 1 y), the other axis unchanged.
    bool Edge(int axis, unsigned index, uint32_t* point)
    {
        if (!(axis ? EdgeValue<1>(index) : EdgeValue<0>(index)))
            return false;
        *point = Output();
        return true;
    }

private:
    // One axis: the outline value and fitted position of the last point, the piecewise map, and the
    // glyph's edges with their fitted positions.
    struct AxisState {
        int32_t value, fitted;
        const int16_t* edges;
        const int16_t* fittedEdges;
        unsigned edgeCount;
        const int16_t* scales;
        const Packed32* offsets;
        int mapCount;
        // The first scale and offset lifted by 16 less the output shift, so that the plain map
        // shifts by a constant (the output shift is at most 13).
        int64_t liftedScale, liftedOffset;
    };

    template <int A> AxisState& State()
    {
        if constexpr (A)
            return m_y;
        else
            return m_x;
    }
    template <int A> const AxisState& State() const
    {
        if constexpr (A)
            return m_y;
        else
            return m_x;
    }

    template <int A> void Set(const EdgeTables& table)
    {
        AxisState& s = State<A>();
        s.edges = At<int16_t>(m_context, table.edges);
        s.fittedEdges = At<int16_t>(m_context, table.fitted);
        s.edgeCount = table.count;
        s.scales = At<int16_t>(m_context, table.scales);
        s.offsets = At<Packed32>(m_context, table.offsets);
        s.mapCount = m_context->m_mapCount[A];
        s.liftedScale = int64_t(s.scales[0]) << (16 - m_shift);
        s.liftedOffset = int64_t(s.offsets[0].value) << (16 - m_shift);
        s.value = 0;
        s.fitted = Map<A>(0);
    }

    // Bytes an axis format reads: an edge index, a 16-bit value, an 8-bit step, nothing.
    static constexpr uint8_t Bytes[4] = { 1, 2, 1, 0 };

    // An axis of format 1 (absolute), 2 (relative) or 3 (unchanged), with two bytes at hand.
    template <int A> [[gnu::always_inline]] void Read(unsigned format)
    {
        AxisState& s = State<A>();
        if (format == 3)
            return;
        if (format == 1) {
            s.value = int16_t(m_p[0] << 8 | m_p[1]);
            m_p += 2;
        } else {
            // A step from a 16-bit value leaves 16 bits by at most 128.
            int32_t v = s.value + int8_t(m_p[0]);
            if (v != int16_t(v)) [[unlikely]]
                v = v < 0 ? INT16_MIN : INT16_MAX;
            s.value = v;
            ++m_p;
        }
        s.fitted = Map<A>(s.value);
    }

    template <int A> bool EdgeValue(unsigned index)
    {
        AxisState& s = State<A>();
        if (index >= s.edgeCount)
            return false;
        s.value = s.edges[index];
        s.fitted = s.fittedEdges[index];
        return true;
    }

    template <int A> bool CheckedAxis(unsigned format)
    {
        if (format == 3)
            return true;
        if (m_end - m_p < Bytes[format])
            return false;
        if (format == 0)
            return EdgeValue<A>(*m_p++);
        Read<A>(format);
        return true;
    }

    bool CheckedPoint(unsigned fx, unsigned fy, uint32_t* point)
    {
        if (!CheckedAxis<0>(fx) || !CheckedAxis<1>(fy))
            return false;
        *point = Output();
        return true;
    }

    // Fast paths take fitted positions; the general path maps the outline point.
    static int32_t Axis(int16_t mode, int32_t fittedSame, int32_t fittedOther, int32_t general)
    {
        switch (mode) {
        case 0:
            return fittedSame;
        case 1:
            return -fittedSame;
        case 2:
            return fittedOther;
        case 3:
            return -fittedOther;
        default:
            return general;
        }
    }

    uint32_t Output() const
    {
        if constexpr (Space != PointSpace::General) {
            return PackPoint(m_x.fitted, m_y.fitted);
        } else {
            int32_t x = Axis(m_xMode, m_x.fitted, m_y.fitted,
                m_xMode == 4 ? GeneralX(m_context, m_x.value, m_y.value) : 0);
            int32_t y = Axis(m_yMode, m_y.fitted, m_x.fitted,
                m_yMode == 4 ? GeneralY(m_context, m_x.value, m_y.value) : 0);
            return PackPoint(x, y);
        }
    }

    template <int A> int32_t Map(int32_t v) const
    {
        const AxisState& s = State<A>();
        if (Space != PointSpace::UprightLinear && s.mapCount) {
            int i = 0;
            while (i < s.mapCount && s.edges[i] < v)
                ++i;
            return Clamp16((v * int64_t(s.scales[i]) + s.offsets[i].value) >> m_shift);
        }
        int64_t mapped = (v * s.liftedScale + s.liftedOffset) >> 16;
        if (mapped != int16_t(mapped)) [[unlikely]]
            return mapped < 0 ? INT16_MIN : INT16_MAX;
        return int32_t(mapped);
    }

    const FontEngineContext* m_context;
    const uint8_t* m_p;
    const uint8_t* m_end;
    uintptr_t m_last; // the last position with four bytes from it
    int m_shift;
    int16_t m_xMode, m_yMode;
    AxisState m_x, m_y;
};

} // namespace fontengine
