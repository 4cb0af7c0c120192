/*
 * Owns the steps in the list and the aside step, and deletes them itself because CObList frees
 * only its nodes. m_pPosition decides where changes go: while it is null PendingStep gives the
 * tail, otherwise a separate step that leaves the undone ones untouched. Clear, which the
 * destructor also uses, goes through TruncateRedoTail for the undone part.
 */
#include "modelcore/ChangeHistoryList.h"

#include "modelcore/ChangeStep.h"

IMPLEMENT_SERIAL(ChangeHistoryList, CObList, 1)

namespace {

// The count is stored as a WORD; 70000 would wrap to 4464.
constexpr int MaxStoredCount = 0xFFFF;

} // namespace

ChangeHistoryList::~ChangeHistoryList()
{
    Clear();
}

ChangeStep* ChangeHistoryList::PendingStep()
{
    if (!m_pPosition)
        return IsEmpty() ? nullptr : static_cast<ChangeStep*>(GetTail());
    if (!m_pAsideStep)
        m_pAsideStep = new ChangeStep;
    return m_pAsideStep;
}

void ChangeHistoryList::TruncateRedoTail()
{
    if (!m_pPosition)
        return;
    // The loop ends only at the position step, so that step must be in the list or RemoveTail
    // would reach an empty list. With steps A B C D and position C, D and C go.
    if (Find(m_pPosition)) {
        for (;;) {
            auto* step = static_cast<ChangeStep*>(RemoveTail());
            bool reachedPosition = step == m_pPosition;
            delete step;
            if (reachedPosition)
                break;
        }
    }
    m_pPosition = nullptr;
}

void ChangeHistoryList::Clear()
{
    delete m_pAsideStep;
    m_pAsideStep = nullptr;
    TruncateRedoTail();
    while (!IsEmpty())
        delete static_cast<ChangeStep*>(RemoveHead());
    m_pPosition = nullptr;
}

void ChangeHistoryList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (GetCount() > MaxStoredCount)
            AfxThrowArchiveException(CArchiveException::generic);
        ar << m_nSetting << WORD(GetCount());
        POSITION position = GetHeadPosition();
        while (position)
            ar.WriteObject(GetNext(position));
        return;
    }
    WORD count = 0;
    ar >> m_nSetting >> count;
    for (WORD i = 0; i < count; ++i) {
        auto* step = static_cast<ChangeStep*>(ar.ReadObject(RUNTIME_CLASS(ChangeStep)));
        // The list owns its steps: a step named twice, or a missing one, is a damaged stream.
        if (!step || Find(step))
            AfxThrowArchiveException(CArchiveException::badIndex);
        AddTail(step);
    }
}
