/*
 * Builds a page with a fixed default span that shares its undo context with two referenced
 * companions.
 */
#include "docmodel/VisualKind9.h"

IMPLEMENT_SERIAL(VisualKind9, VisualItem, 1)

VisualKind9::VisualKind9()
{
    InitSceneTimes();
}

// The base copy brings over the other page's times, and InitSceneTimes then overwrites them, so a
// clone of a scene running 0:00:10 to 0:00:20 still spans 0:00:00 to 0:00:05.
VisualKind9::VisualKind9(const VisualKind9& other)
    : VisualItem(other)
{
    InitSceneTimes();
}

VisualKind9::~VisualKind9()
{
    SetCompanions(nullptr, nullptr);
}

void VisualKind9::InitSceneTimes()
{
    TimeValue start;
    TimeValue end(0, 0, 5);
    SetStartTime(&start);
    SetEndTime(&end);
}

int VisualKind9::GetKind() const
{
    return KindVisualKind9;
}

BOOL VisualKind9::IsKind(int kind) const
{
    return ObjectKindIncludes(KindVisualKind9, kind);
}

TimelineItem* VisualKind9::Clone() const
{
    return new VisualKind9(*this);
}

BOOL VisualKind9::SetUndoContext(ChangeHistoryList* context)
{
    if (m_pFirstCompanion)
        m_pFirstCompanion->SetUndoContext(context);
    if (m_pSecondCompanion)
        m_pSecondCompanion->SetUndoContext(context);
    // The companions' answers are dropped; the caller gets the page's answer alone.
    return VisualItem::SetUndoContext(context);
}

void VisualKind9::SetCompanions(DocumentObject* first, DocumentObject* second)
{
    m_pFirstCompanion = Ref(first);
    m_pSecondCompanion = Ref(second);
}
