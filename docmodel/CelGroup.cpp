/*
 * Shows one child at a time, chosen by CurrentCel from the frames elapsed since the group's start.
 * Draw, GetBounds and HandleEvent put the group's controller on a cel through a ControllerLoan.
 * During a loan the group itself has no controller, so these methods test for one before lending.
 * The child count, the start time and the optional cel table together decide the cel, so a change
 * to one of them can change what is shown without touching the cels.
 */
#include "docmodel/CelGroup.h"

#include "docmodel/ControllerLoan.h"
#include "docmodel/FramePathMotion.h"
#include "docmodel/FrameToCelTable.h"
#include "docmodel/LoadedObjects.h"
#include "render/DrawRequest.h"

IMPLEMENT_SERIAL(CelGroup, ItemGroup, 1)

CelGroup::CelGroup(BOOL withSelection)
    : ItemGroup(withSelection)
{
}

CelGroup::CelGroup(const CelGroup& other)
    : ItemGroup(other)
{
    // The table is duplicated rather than shared, as a later change to one group's table would
    // otherwise show in the other.
    CopyCelTable(other);
}

CelGroup& CelGroup::operator=(const CelGroup& other)
{
    if (&other != this) {
        ItemGroup::CopyFrom(other);
        CopyCelTable(other);
    }
    return *this;
}

CelGroup::~CelGroup()
{
    SetCelTable(nullptr);
}

void CelGroup::CopyCelTable(const CelGroup& other)
{
    SetCelTable(other.m_pCelTable ? new FrameToCelTable(*other.m_pCelTable) : nullptr);
}

void CelGroup::SetCelTable(FrameToCelTable* table)
{
    m_pCelTable = adopt(table);
}

int CelGroup::GetKind() const
{
    return KindCelGroup;
}

BOOL CelGroup::IsKind(int kind) const
{
    return ObjectKindIncludes(KindCelGroup, kind);
}

TimelineItem* CelGroup::Clone() const
{
    return new CelGroup(*this);
}

void CelGroup::Serialize(CArchive& ar)
{
    StoringScope storing(*this);
    if (ar.IsStoring()) {
        ar.WriteObject(m_pCelTable);
    } else {
        auto* table = static_cast<FrameToCelTable*>(ar.ReadObject(RUNTIME_CLASS(FrameToCelTable)));
        // A table the stream names twice is copied, so that each group frees its own.
        if (table && !ClaimLoadedObject(table))
            table = new FrameToCelTable(*table);
        if (table)
            table->MarkDirty();
        SetCelTable(table);
    }
    // The group part follows the table in both directions; reading them in the other order would
    // misread the stream.
    ItemGroup::Serialize(ar);
}

TimelineItem* CelGroup::CurrentCel(const TimeValue* time)
{
    int count = GetChildCount();
    if (count == 0)
        return nullptr;
    if (!time)
        return FirstChild();
    LONG frame = TimeValue::Subtract(*time, *GetStartTime()).GetFrames();
    // Without a table, 4 cels and a start at frame 10 give frame 17 the index 7 % 4 = 3, and frame
    // 18 wraps to 0. The empty test above also keeps this remainder from dividing by zero.
    LONG index = m_pCelTable ? m_pCelTable->CelAtFrame(frame) : frame % count;
    return ChildAt(index);
}

BOOL CelGroup::Draw(DrawRequest* request)
{
    if (!request)
        return TRUE;
    TimelineItem* cel = CurrentCel(request->m_pT1);
    // Kept so that the request leaves with the bounds pointer it came with, whatever the cel's
    // drawing does to it.
    RECT* bounds = request->m_pBounds;
    if (cel && GetController()) {
        ControllerLoan loan(*this, *cel, LoanAimed);
        cel->Draw(request);
    }
    request->m_pBounds = bounds;
    return TRUE;
}

BOOL CelGroup::Update(DrawRequest* request)
{
    PathMotion* controller = GetController();
    if (!request || !controller)
        return TRUE;
    controller->Update(request, TRUE, 0, 0);
    // With 4 cycling cels, a step from frame 7 to frame 8 goes from cel 3 to cel 0, so the old and
    // the new place both need redrawing. While the cel stays the same, the controller's own update
    // is enough.
    if (CurrentCel(request->m_pT1) != CurrentCel(request->m_pT0)) {
        controller->Invalidate(request, TRUE, { 0, 0 }, request->m_pT0);
        controller->Invalidate(request, TRUE, { 0, 0 }, request->m_pT1);
    }
    return TRUE;
}

BOOL CelGroup::HandleEvent(int command, DrawRequest* request)
{
    // The call names TimelineItem and so passes over ItemGroup, because the loop below commands
    // the cels itself with the controller on loan.
    TimelineItem::HandleEvent(command, request);
    BOOL answer = TRUE;
    if (!GetController())
        return answer;
    for (int i = 0; answer && i < GetChildCount(); ++i) {
        TimelineItem* cel = ChildAt(i);
        // The loan ends with each turn of the loop; if it lasted longer, the next cel would find
        // no controller to borrow.
        ControllerLoan loan(*this, *cel, LoanAimed);
        answer = cel->HandleEvent(command, request);
    }
    return answer;
}

void CelGroup::GetBounds(RECT& rect, const TimeValue* time)
{
    rect = {};
    TimelineItem* cel = CurrentCel(time);
    if (!cel || !GetController())
        return;
    ControllerLoan loan(*this, *cel, LoanAimed);
    cel->GetBounds(rect, time);
}

void CelGroup::GetPlacedBounds(RECT& rect, const TimeValue* time)
{
    rect = {};
    // No loan is made here, so the cel answers with its own controller and the group needs none.
    if (TimelineItem* cel = CurrentCel(time))
        cel->GetPlacedBounds(rect, time);
}

BOOL CelGroup::TransformBy(const AffineTransform& transform, const TimeValue* time)
{
    if (time) {
        // A timed transform goes to the shared controller and so moves the whole sequence, not
        // just the current cel. Without a controller nothing changes, and the answer is still 1.
        if (GetController())
            GetController()->ApplyTransform(transform, time);
        return TRUE;
    }
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->TransformBy(transform, nullptr);
    return TRUE;
}

TimelineItem* CelGroup::FindChildAt(POINT point, LONG, const TimeValue* time)
{
    PathMotion* controller = GetController();
    if (!controller || !controller->IsKindOf(RUNTIME_CLASS(FramePathMotion)))
        return nullptr;
    // The point is widened to one unit each way, as a rectangle with equal edges would be empty:
    // (10, 20) becomes 10, 20, 11, 21.
    CRect unit(point.x, point.y, point.x + 1, point.y + 1);
    if (!IntersectsRect(unit, time) || !IsActiveAt(time) || !IsEnabled())
        return nullptr;
    return CurrentCel(time);
}

BOOL CelGroup::AcceptsHitAt(const TimeValue*)
{
    return TRUE;
}

BOOL CelGroup::SetStartTime(const TimeValue* time)
{
    // The group goes first, so that a time it refuses leaves the cels as they were.
    if (!ItemGroup::SetStartTime(time))
        return FALSE;
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->SetStartTime(time);
    return TRUE;
}

BOOL CelGroup::SetEndTime(const TimeValue* time)
{
    if (!ItemGroup::SetEndTime(time))
        return FALSE;
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->SetEndTime(time);
    return TRUE;
}

BOOL CelGroup::EditQuery(LONG)
{
    return TRUE;
}
