/*
 * Lets a list of shapes act as one shape. Hit tests mainly ask the children, moves and transforms
 * go down to each of them, and the rectangle is the union of theirs until FitToChildren stores one
 * for the group itself, marked by m_bOwnRect. The inserting, removing and appending methods pass
 * through ChangeChildren, which records the list before it changes and drops that stored
 * rectangle. The list holds plain pointers: the destructor releases the children only when
 * m_bOwnsChildren or m_bHoldsChildren is set, the second being set by loading.
 */
#include "docmodel/RectGroup.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "docmodel/PropertyLists.h"
#include "modelcore/ChangeCode.h"
#include "modelcore/IdDescriptor.h"
#include "modelcore/Ref.h"
#include "modelcore/StyleDescriptor.h"

IMPLEMENT_SERIAL(RectGroup, RectShape, 1)

namespace {

// The flag travels in the handle itself, with nothing allocated, which is why FreePropertyCopy has
// nothing to free for it.
PropertyHandle FlagHandle(BOOL flag)
{
    return reinterpret_cast<PropertyHandle>(LONG_PTR(flag));
}

BOOL FlagFromHandle(PropertyHandle handle)
{
    return BOOL(reinterpret_cast<LONG_PTR>(handle));
}

// The start of a union: every rectangle widens it.
constexpr RECT EmptyUnion = { std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min(),
    std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max() };

// Least left, greatest top, greatest right, least bottom.
void Widen(RECT& area, const RECT& rect)
{
    // Y grows upward: (0, 100, 50, 20) widened by (30, 140, 80, 60), given as left, top, right,
    // bottom, becomes (0, 140, 80, 20).
    area.left = std::min(area.left, rect.left);
    area.top = std::max(area.top, rect.top);
    area.right = std::max(area.right, rect.right);
    area.bottom = std::min(area.bottom, rect.bottom);
}

} // namespace

RectGroup::~RectGroup()
{
    if (!m_bOwnsChildren && !m_bHoldsChildren)
        return;
    for (POSITION position = m_children.GetHeadPosition(); position;)
        static_cast<RectShape*>(m_children.GetNext(position))->Release();
}

RectShape* RectGroup::ChildAt(POSITION position) const
{
    return static_cast<RectShape*>(m_children.GetAt(position));
}

template <typename Test> BOOL RectGroup::AnyChild(Test test) const
{
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        if (test(static_cast<RectShape*>(m_children.GetNext(position))))
            return TRUE;
    }
    return FALSE;
}

void RectGroup::ChangeChildren(const std::function<void()>& change)
{
    RecordChange(PropChildren);
    Changing(ChangeShapeChildren, change);
    m_bOwnRect = FALSE;
}

RectShape* RectGroup::Clone() const
{
    auto* group = new RectGroup;
    group->RectShape::operator=(*this);
    group->AssignFrom(*this, TRUE, TRUE);
    return group;
}

void RectGroup::SetValue(LONG value, BOOL passOn)
{
    RectShape::SetValue(value, passOn);
    if (!passOn)
        return;
    for (POSITION position = m_children.GetHeadPosition(); position;)
        static_cast<RectShape*>(m_children.GetNext(position))->SetValue(value, passOn);
}

void RectGroup::GetRect(RECT& rect) const
{
    if (m_bOwnRect) {
        RectShape::GetRect(rect);
        return;
    }
    rect = EmptyUnion;
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        RECT child;
        static_cast<RectShape*>(m_children.GetNext(position))->GetRect(child);
        Widen(rect, child);
    }
}

BOOL RectGroup::HitRect(RECT rect)
{
    return AnyChild([&](RectShape* child) { return child->HitRect(rect); });
}

BOOL RectGroup::HitPoint(LONG x, LONG y, BOOL flag)
{
    if (flag)
        return RectShape::HitPoint(x, y, flag);
    return AnyChild([&](RectShape* child) { return child->HitPoint(x, y, flag); });
}

BOOL RectGroup::IsInside(const RECT& r)
{
    return AnyChild([&](RectShape* child) { return child->IsInside(r); });
}

BOOL RectGroup::Intersects(const RECT& r)
{
    BOOL any = FALSE;
    // Unlike AnyChild, the loop goes on after a yes, so each child's Intersects is called on every
    // query.
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        if (static_cast<RectShape*>(m_children.GetNext(position))->Intersects(r))
            any = TRUE;
    }
    return any;
}

void RectGroup::MoveBy(LONG dx, LONG dy)
{
    RectShape::MoveBy(dx, dy);
    for (POSITION position = m_children.GetHeadPosition(); position;)
        static_cast<RectShape*>(m_children.GetNext(position))->MoveBy(dx, dy);
    if (!m_bPivotSet)
        return;
    RecordChange(PropPivot);
    Changing(ChangeBaseProperty, [&] {
        m_pivot.x += dx;
        m_pivot.y += dy;
    });
}

BOOL RectGroup::Transform(const AffineTransform& transform)
{
    for (POSITION position = m_children.GetTailPosition(); position;)
        static_cast<RectShape*>(m_children.GetPrev(position))->Transform(transform);
    if (m_bPivotSet) {
        RecordChange(PropPivot);
        Changing(ChangeBaseProperty, [&] { transform.MapPoints(&m_pivot, 1); });
    }
    // The group's stored rectangle was not transformed with the children, so GetRect has to go
    // back to their union.
    m_bOwnRect = FALSE;
    return TRUE;
}

POINT RectGroup::GetPivot()
{
    // A group of one defers to its child, here and in SetPivot, so both methods keep to the same
    // pivot; the group's own m_pivot is not consulted.
    if (m_children.GetCount() == 1)
        return ChildAt(m_children.GetHeadPosition())->GetPivot();
    if (m_bPivotSet)
        return m_pivot;
    RECT rect;
    GetRect(rect);
    // The sum is formed in 64 bits because two edges can exceed a LONG: 2000000000 and 2100000000
    // give 4100000000, halved to 2050000000. For an empty group the inverted limits sum to -1, and
    // the integer division gives 0 for both coordinates.
    return { LONG((static_cast<long long>(rect.left) + rect.right) / 2),
        LONG((static_cast<long long>(rect.top) + rect.bottom) / 2) };
}

void RectGroup::SetPivot(LONG x, LONG y)
{
    if (m_children.GetCount() == 1) {
        ChildAt(m_children.GetHeadPosition())->SetPivot(x, y);
        return;
    }
    // Both the flag and the point are recorded, so undo can return to an unset pivot as well as to
    // an earlier one.
    RecordChange(PropPivotSet);
    RecordChange(PropPivot);
    Changing(ChangeBaseProperty, [&] {
        m_bPivotSet = TRUE;
        m_pivot = { x, y };
    });
}

BOOL RectGroup::SetUndoContext(ChangeHistoryList* context)
{
    RectShape::SetUndoContext(context);
    // Children that are merely held after a load, without being owned, do not get the context.
    if (m_bOwnsChildren) {
        for (POSITION position = m_children.GetHeadPosition(); position;)
            static_cast<RectShape*>(m_children.GetNext(position))->SetUndoContext(context);
    }
    return TRUE;
}

void RectGroup::AddObserver(ChangeNotifier* observer, LONG flag)
{
    RectShape::AddObserver(observer, flag);
    if (!flag)
        return;
    for (POSITION position = m_children.GetHeadPosition(); position;)
        static_cast<RectShape*>(m_children.GetNext(position))->AddObserver(observer, flag);
}

PropertyHandle RectGroup::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropChildren:
        return CopyObjectList(m_children);
    case PropPivotSet:
        return FlagHandle(m_bPivotSet);
    case PropPivot:
        return new POINT(m_pivot);
    default:
        return RectShape::GetPropertyCopy(id);
    }
}

void RectGroup::SwapProperty(LONG id, PropertyHandle* value)
{
    // The cases here leave the former value in the caller's handle, so a second call with the same
    // handle reverses the first.
    switch (id) {
    case PropChildren:
        SwapObjectLists(*this, m_children, *static_cast<CObList*>(*value), ChangeShapeChildren, nullptr);
        return;
    case PropPivotSet: {
        BOOL previous = m_bPivotSet;
        Changing(ChangeBaseProperty, [&] { m_bPivotSet = FlagFromHandle(*value); });
        *value = FlagHandle(previous);
        return;
    }
    case PropPivot:
        Changing(ChangeBaseProperty, [&] { std::swap(m_pivot, *static_cast<POINT*>(*value)); });
        return;
    default:
        RectShape::SwapProperty(id, value);
    }
}

void RectGroup::FreePropertyCopy(LONG id, PropertyHandle value)
{
    switch (id) {
    case PropChildren:
        delete static_cast<CObList*>(value);
        return;
    case PropPivotSet:
        return;
    case PropPivot:
        delete static_cast<POINT*>(value);
        return;
    default:
        RectShape::FreePropertyCopy(id, value);
    }
}

void RectGroup::Serialize(CArchive& ar)
{
    RectShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_bOwnsChildren << m_bPivotSet << m_pivot.x << m_pivot.y;
        // CObList writes its count and then each object, the layout that the loading half below
        // reads by hand.
        m_children.Serialize(ar);
        return;
    }
    // Taken before the next line overwrites m_bOwnsChildren; the old flags decide whether the old
    // children have references to drop.
    const BOOL heldBefore = m_bOwnsChildren || m_bHoldsChildren;
    ar >> m_bOwnsChildren >> m_bPivotSet >> m_pivot.x >> m_pivot.y;
    // The list is empty before the old children's references go, when the group held any.
    std::vector<Ref<RectShape>> previous;
    for (POSITION position = m_children.GetHeadPosition(); heldBefore && position;)
        previous.push_back(adopt(static_cast<RectShape*>(m_children.GetNext(position))));
    m_children.RemoveAll();
    previous.clear();
    // The stored list, read as shapes: an object of another class fails the load before it is made,
    // so none is left that nothing frees.
    std::vector<RectShape*> loaded;
    for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) {
        auto* child = static_cast<RectShape*>(ar.ReadObject(RUNTIME_CLASS(RectShape)));
        if (!child)
            AfxThrowArchiveException(CArchiveException::badClass);
        // Reading finishes before any child is added, so an exception part way leaves the group
        // with no children.
        loaded.push_back(child);
    }
    // Children read fresh have no other holder, so the group holds each one owned or not.
    for (RectShape* child : loaded) {
        child->AddRef();
        m_children.AddTail(child);
    }
    // The stored flag may say the children are not owned, so this second flag makes the destructor
    // release the references just taken.
    m_bHoldsChildren = TRUE;
    m_bOwnRect = FALSE;
}

void RectGroup::InsertAfter(RectShape* shape, RectShape* key)
{
    // An unknown key puts the shape at the end. No reference is added: a group that owns or holds
    // its children releases the caller's later.
    ChangeChildren([&] {
        POSITION position = m_children.Find(key);
        if (position)
            m_children.InsertAfter(position, shape);
        else
            m_children.AddTail(shape);
    });
}

void RectGroup::InsertBefore(RectShape* shape, RectShape* key)
{
    ChangeChildren([&] {
        POSITION position = m_children.Find(key);
        if (position)
            m_children.InsertBefore(position, shape);
        else
            m_children.AddHead(shape);
    });
}

void RectGroup::Remove(RectShape* key)
{
    // The child is looked up first, so a shape outside the list leaves no record and no notice.
    // Its reference is not released, which lets MoveAfter and MoveBefore put the same shape back.
    POSITION position = m_children.Find(key);
    if (!position)
        return;
    ChangeChildren([&] { m_children.RemoveAt(position); });
}

void RectGroup::RemoveAll(BOOL release)
{
    ChangeChildren([&] {
        while (!m_children.IsEmpty()) {
            auto* child = static_cast<RectShape*>(m_children.RemoveHead());
            if (release)
                child->Release();
        }
    });
    RecordChange(PropPivotSet);
    Changing(ChangeBaseProperty, [&] { m_bPivotSet = FALSE; });
}

void RectGroup::AppendFrom(const CObList& shapes, BOOL clone)
{
    if (shapes.IsEmpty())
        return;
    ChangeChildren([&] {
        // The source must be another list than m_children: appending to the list being walked
        // would never reach its end.
        for (POSITION position = shapes.GetHeadPosition(); position;) {
            auto* shape = static_cast<RectShape*>(shapes.GetNext(position));
            m_children.AddTail(clone ? shape->Clone() : shape);
        }
    });
}

void RectGroup::MoveAfter(RectShape* child, RectShape* other)
{
    Remove(child);
    InsertAfter(child, other);
}

void RectGroup::MoveBefore(RectShape* child, RectShape* other)
{
    Remove(child);
    InsertBefore(child, other);
}

void RectGroup::MoveTowardFront(RectShape* child, BOOL step)
{
    POSITION position = m_children.Find(child);
    if (!position || position == m_children.GetHeadPosition())
        return;
    if (!step) {
        MoveBefore(child, ChildAt(m_children.GetHeadPosition()));
        return;
    }
    // The step back gives the neighbour to pass: in A B C, moving C one step yields A C B, whereas
    // the full move above yields C A B. The head was ruled out earlier, so there is a neighbour.
    m_children.GetPrev(position);
    MoveBefore(child, ChildAt(position));
}

void RectGroup::MoveTowardBack(RectShape* child, BOOL step)
{
    POSITION position = m_children.Find(child);
    if (!position || position == m_children.GetTailPosition())
        return;
    if (!step) {
        MoveAfter(child, ChildAt(m_children.GetTailPosition()));
        return;
    }
    m_children.GetNext(position);
    MoveAfter(child, ChildAt(position));
}

void RectGroup::AssignFrom(const RectGroup& other, BOOL clone, BOOL owns)
{
    // Without this test RemoveAll would empty the source before it is copied.
    if (&other == this)
        return;
    // The references a load took go with the children they held.
    RemoveAll(m_bHoldsChildren);
    AppendFrom(other.m_children, clone);
    m_bOwnsChildren = owns;
    m_bHoldsChildren = FALSE;
    // These come last because RemoveAll cleared the pivot flag and the list changes cleared
    // m_bOwnRect.
    m_bPivotSet = other.m_bPivotSet;
    m_pivot = other.m_pivot;
    m_bOwnRect = other.m_bOwnRect;
}

void RectGroup::FitToChildren(RECT r)
{
    RECT rects = EmptyUnion;
    RECT tracks = EmptyUnion;
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        auto* child = static_cast<RectShape*>(m_children.GetNext(position));
        // Fitting comes first, since the union must be taken from the fitted rectangle. A nested
        // group fits its own children in the same call.
        child->FitChildTo(r);
        RECT rect;
        child->GetRect(rect);
        Widen(rects, rect);
        Widen(tracks, child->GetTrackRect());
    }
    SetRect(rects);
    SetTrackRect(tracks);
    m_bOwnRect = TRUE;
}

BOOL RectGroup::SetStyleDescriptor(StyleDescriptor* descriptor)
{
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        auto* child = static_cast<RectShape*>(m_children.GetNext(position));
        // The group takes the descriptor over: each child gets a copy of its own, so none is
        // shared, and the original is deleted below. Null is passed on as null.
        child->SetStyleDescriptor(descriptor ? new StyleDescriptor(*descriptor) : nullptr);
    }
    delete descriptor;
    return TRUE;
}

BOOL RectGroup::SetIdDescriptor(IdDescriptor* descriptor)
{
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        auto* child = static_cast<RectShape*>(m_children.GetNext(position));
        // Same ownership as for the style: copies for the children, then the caller's descriptor
        // is deleted, even in an empty group.
        child->SetIdDescriptor(descriptor ? new IdDescriptor(*descriptor) : nullptr);
    }
    delete descriptor;
    return TRUE;
}

BOOL RectGroup::FitChildTo(RECT r)
{
    FitToChildren(r);
    return TRUE;
}

LONG RectGroup::ShapeQuery()
{
    // The first child answers for the whole group, and an empty group answers 0.
    return m_children.IsEmpty() ? 0 : static_cast<RectShape*>(m_children.GetHead())->ShapeQuery();
}

LONG RectGroup::SecondShapeQuery()
{
    return m_children.IsEmpty() ? 0 : static_cast<RectShape*>(m_children.GetHead())->SecondShapeQuery();
}

BOOL RectGroup::PassOn(LONG first, LONG second)
{
    for (POSITION position = m_children.GetHeadPosition(); position;)
        static_cast<RectShape*>(m_children.GetNext(position))->PassOn(first, second);
    return TRUE;
}
