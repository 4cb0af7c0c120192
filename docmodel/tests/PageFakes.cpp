/*
 * Records each draw and event call in the shared log before acting on it, so a test can read the
 * order of calls across several fakes, including draws that painted nothing. The log is neither
 * owned nor stored, and a fake without one skips the logging. CallNames turns the entries into
 * short texts that keep that order.
 */
#include "PageFakes.h"

#include "render/DrawRequest.h"
#include "render/RenderContext.h"

namespace model_test {

IMPLEMENT_SERIAL(FakeGraphic, GraphicItem, 1)

FakeGraphic::FakeGraphic(PageLog* log, const char* name, COLORREF colour, const CRect& bounds)
    : m_pLog(log)
    , m_name(name)
    , m_colour(colour)
{
    SetBounds(bounds, nullptr);
}

// The log, name and answer are not stored, so a loaded fake logs nothing and answers TRUE.
void FakeGraphic::Serialize(CArchive& ar)
{
    GraphicItem::Serialize(ar);
    if (ar.IsStoring())
        ar << DWORD(m_colour);
    else
        ar >> m_colour;
}

BOOL FakeGraphic::Draw(DrawRequest* request)
{
    if (m_pLog)
        m_pLog->push_back({ m_name, "draw", request->m_pT1 != nullptr, request->m_dwFlags });
    // A draw outside the item's times answers TRUE whatever m_bAnswer holds.
    if (request->m_pT1 && !IsActiveAt(request->m_pT1))
        return TRUE;
    if (request->m_pContext && request->m_pContext->m_pDC) {
        CRect area = GetOwnBounds();
        // With y upward top is the larger value; this swaps the edges into a RECT's usual order.
        area.NormalizeRect();
        HBRUSH brush = CreateSolidBrush(m_colour);
        ::FillRect(request->m_pContext->m_pDC->GetSafeHdc(), &area, brush);
        DeleteObject(brush);
    }
    return m_bAnswer;
}

BOOL FakeGraphic::HandleEvent(int command, DrawRequest* request)
{
    if (m_pLog)
        m_pLog->push_back(
            { m_name, std::to_string(command), request && request->m_pT1, request ? request->m_dwFlags : 0 });
    return m_bAnswer;
}

std::vector<std::string> CallNames(const PageLog& log)
{
    std::vector<std::string> names;
    for (const PageCall& call : log)
        names.push_back(call.name + ":" + call.what);
    return names;
}

} // namespace model_test
