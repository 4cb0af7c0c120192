// A rectangle shape that holds an ordered list of shapes: it passes moves, transforms, values and
// undo contexts on to them, keeps an optional pivot and can take the union of its children's
// rectangles as its own.
#pragma once

#include "docmodel/RectShape.h"

class RectGroup : public RectShape {
    DECLARE_SERIAL(RectGroup)
public:
    static constexpr LONG PropChildren = 116;
    static constexpr LONG PropPivotSet = 144;
    static constexpr LONG PropPivot = 148;

    RectGroup() = default;
    // With ownsChildren, or after a load, the group releases its children.
    ~RectGroup() override;
    RectGroup(const RectGroup&) = delete;
    RectGroup& operator=(const RectGroup&) = delete;

    // A new group with clones of the children.
    RectShape* Clone() const override;
    void SetValue(LONG value, BOOL passOn) override;
    // The group's own rectangle, or the union of the children's while it follows them.
    void GetRect(RECT& rect) const override;
    BOOL HitRect(RECT rect) override;
    // Flag set: the group's own rectangle; otherwise whether any child is hit.
    BOOL HitPoint(LONG x, LONG y, BOOL flag) override;
    BOOL IsInside(const RECT& r) override;
    BOOL Intersects(const RECT& r) override;
    // Moves the group's rectangles, every child and an explicit pivot.
    void MoveBy(LONG dx, LONG dy) override;
    // Every child, last first, and an explicit pivot; the group then follows its children.
    BOOL Transform(const AffineTransform& transform) override;
    // A group of one child answers (and sets) the child's; otherwise the explicit pivot, or the
    // centre of the rectangle.
    POINT GetPivot() override;
    void SetPivot(LONG x, LONG y) override;

    // Each child gets its own copy of the descriptor (or none); the group deletes the one it got.
    BOOL SetStyleDescriptor(StyleDescriptor* descriptor) override;
    BOOL SetIdDescriptor(IdDescriptor* descriptor) override;
    // FitToChildren (r).
    BOOL FitChildTo(RECT r) override;
    // Every child's.
    BOOL PassOn(LONG first, LONG second) override;
    // The first child's answers; 0 without children.
    LONG ShapeQuery() override;
    LONG SecondShapeQuery() override;

    // With ownsChildren, each child joins the context too.
    BOOL SetUndoContext(ChangeHistoryList* context) override;
    // With a non-zero flag each child is observed too.
    void AddObserver(ChangeNotifier* observer, LONG flag = 0) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The shape part, the flags, the pivot and the children; loading makes the group follow its
    // children and takes a reference on each, whether it owns them or not.
    void Serialize(CArchive& ar) override;

    // Insert after (before) the first child equal to key, or at the end (front). No reference is
    // added.
    void InsertAfter(RectShape* shape, RectShape* key);
    void InsertBefore(RectShape* shape, RectShape* key);
    void Remove(RectShape* key);
    // Unlinks every child (releasing each when release is set) and drops the explicit pivot.
    void RemoveAll(BOOL release);
    // Appends the shapes of the list, or clones of them.
    void AppendFrom(const CObList& shapes, BOOL clone);
    void MoveAfter(RectShape* child, RectShape* other);
    void MoveBefore(RectShape* child, RectShape* other);
    // One step toward the front (before the predecessor), or with step 0 to the front.
    void MoveTowardFront(RectShape* child, BOOL step);
    void MoveTowardBack(RectShape* child, BOOL step);
    void AssignFrom(const RectGroup& other, BOOL clone, BOOL owns);
    // Fits every child to r, then takes the union of the children's rectangles (and of their
    // track rectangles) as its own.
    void FitToChildren(RECT r);

    const CObList& GetChildren() const { return m_children; }
    BOOL OwnsChildren() const { return m_bOwnsChildren; }
    BOOL HasOwnRect() const { return m_bOwnRect; }
    BOOL IsPivotSet() const { return m_bPivotSet; }

private:
    RectShape* ChildAt(POSITION position) const;
    template <typename Test> BOOL AnyChild(Test test) const;
    void ChangeChildren(const std::function<void()>& change);

    BOOL m_bOwnsChildren = TRUE;
    // Set by a load, not stored: the group holds a reference on each child even without
    // ownsChildren.
    BOOL m_bHoldsChildren = FALSE;
    CObList m_children { 10 };
    BOOL m_bPivotSet = FALSE;
    POINT m_pivot = { 0, 0 };
    BOOL m_bOwnRect = TRUE;
};
