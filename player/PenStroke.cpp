/*
 * Stores a stroke's points packed into 32-bit words and replays them as connected lines.
 */
#include "player/PenStroke.h"

namespace {

constexpr int PointGrowStep = 20;

} // namespace

PenStroke::PenStroke(LONG width, COLORREF colour)
    : m_nWidth(width)
    , m_colour(colour)
{
    m_points.SetSize(0, PointGrowStep);
}

void PenStroke::AddPoint(int x, int y)
{
    // The point (300, 200) becomes 0x00C8012C; an x of -1 would read back as 65535.
    m_points.Add((DWORD(y) << 16) | (DWORD(x) & 0xFFFF));
}

CPoint PenStroke::GetPoint(int index) const
{
    DWORD packed = m_points.GetAt(index);
    return CPoint(int(packed & 0xFFFF), int(packed >> 16));
}

void PenStroke::Draw(CDC* dc) const
{
    CPen pen;
    if (!dc || !pen.CreatePen(PS_SOLID, int(m_nWidth), m_colour))
        return;
    CPen* previous = dc->SelectObject(&pen);
    for (int i = 0; i < GetPointCount(); ++i) {
        if (i == 0)
            dc->MoveTo(GetPoint(i));
        else
            dc->LineTo(GetPoint(i));
    }
    // The pen must leave the device context before its destructor deletes it.
    dc->SelectObject(previous);
}
