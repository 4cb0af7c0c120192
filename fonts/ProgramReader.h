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
// checked path.
template <PointSpace Space> class ProgramReader {
public:
    ProgramReader(const FontEngineContext* context, const uint8_t* data, uint32_t size, uint32_t position)
        : m_context(context)
        , m_p(data + position)
        , m_end(data + size)
    {
        const TransformState& t = context->m_transform;
        for (int axis = 0; axis < 2; ++axis) {
            const EdgeTables& table = axis ? context->m_yEdges : context->m_xEdges;
            const int16_t* scales = At<int16_t>(context, table.scales);
            const Packed32* offsets = At<Packed32>(context, table.offsets);
            m_maps[axis] = { At<int16_t>(context, table.edges), scales, offsets, context->m_mapCount[axis],
                scales[0], offsets[0].value };
            m_tables[axis]
                = { At<int16_t>(context, table.edges), At<int16_t>(context, table.fitted), table.count };
        }
        m_shift = context->m_outputShift;
        m_xMode = t.xMode;
        m_yMode = t.yMode;
        m_x = { 0, Map(0, 0) };
        m_y = { 0, Map(1, 0) };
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
        if (fx == 0 || fy == 0 || m_end - m_p < 4) [[unlikely]]
            return CheckedPoint(fx, fy, point);
        Read(fx, 0, m_x);
        Read(fy, 1, m_y);
        *point = Output();
        return true;
    }

    // The point on edge index of an axis, the other axis unchanged.
    bool Edge(int axis, unsigned index, uint32_t* point)
    {
        if (!EdgeValue(axis, index, axis ? m_y : m_x))
            return false;
        *point = Output();
        return true;
    }

private:
    // The coordinate of one axis of a point: the outline value and its fitted position.
    struct AxisValue {
        int32_t value;
        int32_t fitted;
    };

    // The piecewise map of an axis, kept here while the program runs.
    struct AxisMap {
        const int16_t* edges;
        const int16_t* scales;
        const Packed32* offsets;
        int count;
        int32_t firstScale, firstOffset;
    };

    struct EdgeTable {
        const int16_t* edges;
        const int16_t* fitted;
        unsigned count;
    };

    // Bytes an axis format reads: an edge index, a 16-bit value, an 8-bit step, nothing.
    static constexpr uint8_t Bytes[4] = { 1, 2, 1, 0 };

    // An axis of format 1 (absolute), 2 (relative) or 3 (unchanged), with two bytes at hand.
    [[gnu::always_inline]] void Read(unsigned format, int axis, AxisValue& value)
    {
        if (format == 3)
            return;
        if (format == 1) {
            value.value = int16_t(m_p[0] << 8 | m_p[1]);
            m_p += 2;
        } else {
            value.value = Clamp16(value.value + int8_t(m_p[0]));
            ++m_p;
        }
        value.fitted = Map(axis, value.value);
    }

    bool EdgeValue(int axis, unsigned index, AxisValue& value) const
    {
        const EdgeTable& table = m_tables[axis];
        if (index >= table.count)
            return false;
        value = { table.edges[index], table.fitted[index] };
        return true;
    }

    bool CheckedAxis(unsigned format, int axis, AxisValue& value)
    {
        if (format == 3)
            return true;
        if (m_end - m_p < Bytes[format])
            return false;
        if (format == 0)
            return EdgeValue(axis, *m_p++, value);
        Read(format, axis, value);
        return true;
    }

    bool CheckedPoint(unsigned fx, unsigned fy, uint32_t* point)
    {
        if (!CheckedAxis(fx, 0, m_x) || !CheckedAxis(fy, 1, m_y))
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

    int32_t Map(int axis, int32_t v) const
    {
        const AxisMap& map = m_maps[axis];
        int64_t scale = map.firstScale, offset = map.firstOffset;
        if (Space != PointSpace::UprightLinear && map.count) {
            int i = 0;
            while (i < map.count && map.edges[i] < v)
                ++i;
            scale = map.scales[i];
            offset = map.offsets[i].value;
        }
        return Clamp16((v * scale + offset) >> m_shift);
    }

    const FontEngineContext* m_context;
    const uint8_t* m_p;
    const uint8_t* m_end;
    AxisValue m_x, m_y;
    AxisMap m_maps[2];
    EdgeTable m_tables[2];
    int m_shift;
    int16_t m_xMode, m_yMode;
};

} // namespace fontengine
