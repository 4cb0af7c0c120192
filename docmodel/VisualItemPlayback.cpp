// What pages do while a show plays or is edited: drawing, play commands, refreshing, fitting the
// children to the page size, and the notices that drop the cached image.
#include "docmodel/AttributeRecord.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/VisualItem.h"
#include "render/DrawRequest.h"

// Draws pages, passes play commands to them, refreshes them and scales their children to a new
// page size. Draw, HandleEvent and Refresh each open a busy scope that marks the page with one bit
// for that work; a page reached again meanwhile answers TRUE at once, so a ring of pages ends
// instead of recursing. Masters are also counted per thread, which bounds how deep they nest
// through other masters' children. Refresh brings the layout page and master up to date before it
// applies the layout and re-fits, and OnNotify drops the cached image and passes changes of linked
// pages on as the page's own.
class VisualItem::BusyScope {
public:
    // The bit is tested before the body sets it. Works do not block each other: a page that is
    // drawing (0x1) can still enter a refresh (0x4), giving 0x5.
    BusyScope(VisualItem& page, BusyWork work)
        : m_page(page)
        , m_work(work)
        , m_bEntered(!(page.m_nBusy & work))
    {
        m_page.m_nBusy |= work;
    }
    ~BusyScope()
    {
        // Only the scope that set the bit clears it. A refused inner scope must leave it, or the
        // outer work would lose its mark halfway.
        if (m_bEntered)
            m_page.m_nBusy &= ~LONG(m_work);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // 0 when the page was already busy with the work.
    BOOL Entered() const { return m_bEntered; }

private:
    VisualItem& m_page;
    BusyWork m_work;
    BOOL m_bEntered;
};

namespace {

// Draws at no time for the life of the scope.
class TimelessScope {
public:
    explicit TimelessScope(DrawRequest& request)
        : m_request(request)
        , m_pTime(request.m_pT1)
    {
        request.m_pT1 = nullptr;
    }
    // Scopes nest along a master chain: an inner one saves and restores null, and the outermost
    // brings the real time back.
    ~TimelessScope() { m_request.m_pT1 = m_pTime; }
    TimelessScope(const TimelessScope&) = delete;
    TimelessScope& operator=(const TimelessScope&) = delete;

private:
    DrawRequest& m_request;
    const TimeValue* m_pTime;
};

// Masters reached through other masters' children, deepest first: a damaged file can chain
// pages far deeper than any show does.
int& MasterNesting()
{
    // One count per thread, so pages drawn on one thread do not use up the depth of another.
    static thread_local int nesting = 0;
    return nesting;
}

class MasterScope {
public:
    // At a count of 63 the scope enters and makes it 64; at 64 it is refused and leaves the count
    // alone.
    MasterScope()
        : m_bEntered(MasterNesting() < VisualItem::MaxMasterNesting)
    {
        if (m_bEntered)
            ++MasterNesting();
    }
    ~MasterScope()
    {
        if (m_bEntered)
            --MasterNesting();
    }
    MasterScope(const MasterScope&) = delete;
    MasterScope& operator=(const MasterScope&) = delete;

    // 0 when masters are nested too deep to be reached.
    BOOL Entered() const { return m_bEntered; }

private:
    BOOL m_bEntered;
};

// Answers null both for no object and for an object of another class, so OnNotify treats the two
// alike.
TimelineItem* AsTimelineItem(ChangeNotifier* object)
{
    return object && object->IsKindOf(RUNTIME_CLASS(TimelineItem)) ? static_cast<TimelineItem*>(object)
                                                                   : nullptr;
}

// A child tied to its owner by position and size follows the owner instead of the page.
bool FollowsOwner(const TimelineItem& child)
{
    return child.GetOwner() && child.GetKeyValue(TimelineItem::KeyPosition)
        && child.GetKeyValue(TimelineItem::KeySize);
}

} // namespace

BOOL VisualItem::Draw(DrawRequest* request)
{
    // The flags are read from the request below, so a null one goes straight to the group.
    if (!request)
        return ItemGroup::Draw(request);
    BusyScope busy(*this, BusyDrawing);
    if (!busy.Entered())
        return TRUE;
    BOOL result = TRUE;
    DWORD flags = request->m_dwFlags;
    if ((flags & DrawFlagBackground) && !m_bNoBackground) {
        // With this flag the whole layer, master's children included, is left out, but only for a
        // page that has both a background of its own and a master.
        BOOL skipLayer = (flags & DrawFlagNoPageBackground) && m_pBackground && m_pMaster;
        if (!skipLayer)
            result = DrawBackgroundLayer(request);
    }
    return result ? ItemGroup::Draw(request) : FALSE;
}

BOOL VisualItem::DrawBackgroundLayer(DrawRequest* request)
{
    BOOL result = DrawBackground(request);
    MasterScope nesting;
    if (m_pMaster && nesting.Entered()) {
        // A master is a static backdrop: every child shows, whatever its times.
        TimelessScope timeless(*request);
        // The qualified call draws just the master's children. The master's own Draw would lay its
        // background over the one already drawn. It also bypasses the master's busy mark, which is
        // why the nesting count is needed here.
        if (result)
            result = m_pMaster->ItemGroup::Draw(request);
    }
    return result;
}

BOOL VisualItem::DrawBackground(DrawRequest* request)
{
    if (!request)
        return FALSE;
    // Without a background the call climbs the masters until one has a background. A chain that
    // ends without one draws nothing and still succeeds.
    if (!m_pBackground) {
        if (!m_pMaster)
            return TRUE;
        TimelessScope timeless(*request);
        return m_pMaster->DrawBackground(request);
    }
    if (!request->m_pStage)
        return TRUE;
    CRect bounds;
    m_pBackground->GetBounds(bounds, nullptr);
    // Fitting changes the graphic's own bounds, so it is done only when they differ from the stage
    // and not on every draw.
    if (!::EqualRect(&bounds, request->m_pStage))
        m_pBackground->SetBounds(*request->m_pStage, nullptr);
    return m_pBackground->Draw(request);
}

BOOL VisualItem::HandleEvent(int command, DrawRequest* request)
{
    BusyScope busy(*this, BusyHandling);
    if (!busy.Entered())
        return TRUE;
    BOOL result = ItemGroup::HandleEvent(command, request);
    MasterScope nesting;
    // The master's full HandleEvent runs, so unlike in drawing, its own master and background get
    // the command too. A failure stops the steps after it; masters nested too deep are skipped
    // without failing.
    if (m_pMaster && result && nesting.Entered())
        result = m_pMaster->HandleEvent(command, request);
    if (m_pBackground)
        result = result && m_pBackground->HandleEvent(command, request);
    return result;
}

BOOL VisualItem::Refresh()
{
    BusyScope busy(*this, BusyRefreshing);
    if (!busy.Entered())
        return TRUE;
    if (m_pInheritedStyle)
        m_pInheritedStyle->Refresh();
    if (m_pLayoutVisual)
        m_pLayoutVisual->Refresh();
    if (m_pMaster)
        m_pMaster->Refresh();
    // Comes after the layout page's refresh, so the layout taken is current. The argument is null
    // for a page without a layout page.
    if (!m_bKeepLayout)
        ApplyLayout(m_pLayoutVisual);
    if (m_pPageSizeHolder && m_rememberedSize != m_pPageSizeHolder->GetSize())
        FitChildrenToSize();
    return DocumentObject::Refresh();
}

// From 800 by 600 to 1600 by 900 the factors are 2.0 and 1.5; uniform scaling uses the smaller,
// 1.5, for both, so the children keep their proportions and fit the new page. With no scaling,
// only the remembered size changes.
BOOL VisualItem::FitChildrenToSize()
{
    CSize newSize = m_pPageSizeHolder ? m_pPageSizeHolder->GetSize() : CSize();
    LONG mode = m_pPageSizeHolder ? m_pPageSizeHolder->GetScaleMode() : 0;
    if (mode == AttributeRecord::ScaleNone) {
        SetRememberedSize(newSize.cx, newSize.cy);
        return TRUE;
    }
    CSize oldSize = m_pPageSizeHolder ? m_rememberedSize : CSize();
    // An old side of zero counts as factor 1.0, which avoids dividing by zero.
    double sx = oldSize.cx != 0 ? double(newSize.cx) / double(oldSize.cx) : 1.0;
    double sy = oldSize.cy != 0 ? double(newSize.cy) / double(oldSize.cy) : 1.0;
    if (sx == 1.0 && sy == 1.0)
        return FALSE;
    if (mode == AttributeRecord::ScaleUniform) {
        double smaller = sx < sy ? sx : sy;
        sx = smaller;
        sy = smaller;
    }
    AffineTransform transform;
    transform.SetIdentity();
    // Scaling about the origin moves children as well as resizing them: with factors 2.0 and 1.5 a
    // corner at (100, 80) goes to (200, 120).
    transform.ScaleAbout(float(sx), float(sy), 0, 0);

    Ref<ItemSelection> selection = adopt(new ItemSelection);
    for (int i = 0; i < GetChildCount(); ++i) {
        TimelineItem* child = ChildAt(i);
        // A child that follows its owner already moves with it, so selecting it too would scale it
        // twice.
        if (!FollowsOwner(*child))
            selection->Select(child);
    }
    // Invalidated before and after the transform, so both the old and the new places are
    // repainted.
    selection->Invalidate();
    selection->TransformBy(transform, nullptr);
    selection->Invalidate();
    if (ItemSelection* own = GetSelection())
        *own = *selection;
    // Once the new size is stored, the next Refresh finds both sizes equal and does not scale
    // again.
    SetRememberedSize(newSize.cx, newSize.cy);
    return TRUE;
}

BOOL VisualItem::RemoveChild(TimelineItem* item)
{
    if (!item)
        return FALSE;
    for (int i = 0; i < 2; ++i) {
        if (item == m_pDesignated[i]) {
            item->SetOwner(nullptr);
            SetDesignatedChild(i, nullptr);
        }
    }
    for (TimelineItem* attached : m_pAttached) {
        if (item == attached)
            item->SetOwner(nullptr);
    }
    // Comes last, because the group may hold the reference that keeps the item alive through the
    // steps above.
    return ItemGroup::RemoveChild(item);
}

BOOL VisualItem::SelectChildrenInside(const PageTimeSource* timeSource, const RECT& rect)
{
    if (!timeSource)
        return TRUE;
    ItemSelection* selection = GetSelection();
    if (!selection)
        return TRUE;
    CWaitCursor wait;
    // Read once, so each child is tested at the same moment.
    const TimeValue* time = timeSource->GetTime();
    for (int i = 0; i < GetChildCount(); ++i) {
        TimelineItem* child = ChildAt(i);
        if (child && child->IsInsideRect(rect, time))
            selection->Add(child, TRUE, FALSE, TRUE);
    }
    return TRUE;
}

void VisualItem::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    TimelineItem* sourceItem = AsTimelineItem(source);
    bool fromMaster = sourceItem && m_pMaster && (sourceItem == m_pMaster || sourceItem->IsInside(m_pMaster));
    if (argument != ChangeContentRefresh && sourceItem && (sourceItem->IsInside(this) || fromMaster)
        && GetValueE() == 0)
        ReleaseCachedImage();

    bool attachedSource = sourceItem && (sourceItem == m_pAttached[0] || sourceItem == m_pAttached[1]);
    if ((subject == m_pMaster && m_pMaster && source == this) || fromMaster
        || (subject == m_pLayoutVisual && m_pLayoutVisual && source == this)
        || (attachedSource && argument == ChangeProperty)) {
        // The notice goes on with this page as both subject and source, so the page's observers
        // see the page change. The return keeps the same notice from being sent a second time in
        // its original form.
        ItemGroup::OnNotify(this, code, argument, this);
        return;
    }
    if (!sourceItem)
        return;
    ItemGroup::OnNotify(subject, code, argument, source);
}
