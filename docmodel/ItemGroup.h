// A timeline item that holds an ordered list of child items, drawn first to last. Scenes, the
// document's show and scene groups and the visual and cel kinds derive from it. The player steps,
// draws and commands every scene through it; a group may also keep a selection of its children in
// step with their notices.
#pragma once

#include "docmodel/TimelineItem.h"

class ChildList;
class ItemSelection;

class ItemGroup : public TimelineItem {
    DECLARE_SERIAL(ItemGroup)
public:
    // Groups nested deeper than this in a stream fail the load; no show comes near it.
    static constexpr int MaxStoredNesting = 64;
    // Whether the object is a group whose read is under way: it contains what is read now.
    static BOOL IsBeingRead(const CObject* object);

    explicit ItemGroup(BOOL withSelection = FALSE);
    // Clones of other's children, and an empty selection when other has one.
    ItemGroup(const ItemGroup& other);
    ItemGroup& operator=(const ItemGroup& other);
    ~ItemGroup() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
    // The item part, the child list, the selection, values G, H and I, and in an archive of a
    // document with the kind flag the cached picture. A cycle of groups fails the load.
    void Serialize(CArchive& ar) override;

    // The enabled children in order, or the cached picture (with its effect frames).
    BOOL Draw(DrawRequest* request) override;
    // A group with a cached picture invalidates itself on a change of activity or effect step;
    // one without passes the step to its children, lending them its controller.
    BOOL Update(DrawRequest* request) override;
    // The group's own handling, then the command to each child until one answers 0.
    BOOL HandleEvent(int command, DrawRequest* request) override;
    // A recorded metafile picture of the group becomes an image of it (with a mask for requests
    // that render masks); other cached pictures stay. 0 when no image could be made.
    BOOL RenderCache(DrawRequest* request, BOOL flag) override;
    // The group's own, then every child's.
    BOOL SetDocument(TimelineDocument* document) override;
    BOOL SetUndoContext(ChangeHistoryList* context) override;
    // Reports the key, gives every child its own copy and deletes the descriptor.
    BOOL SetStyleDescriptor(StyleDescriptor* descriptor) override;
    BOOL SetIdDescriptor(IdDescriptor* descriptor) override;
    // PrepareInvalidRect, then the item's rectangle.
    void GetInvalidRect(RECT& rect, const TimeValue* time) override;
    // Every child; a change of size or angle also drops the cached picture.
    BOOL TransformBy(const AffineTransform& transform, const TimeValue* time) override;

    using TimelineItem::OnNotify;
    // Keeps the selection in step with the children's notices, then the item's handling.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    // Before the sibling when it is in the list, else at the end; with attach the child gets the
    // group as its container. Refuses the group itself, the groups it lies in and anything that
    // shows the group through an image reference.
    virtual BOOL InsertChild(TimelineItem* child, TimelineItem* before, BOOL attach);
    // 0 when the child is not in the list. A group that holds its children tells the groups above
    // it to forget the child first.
    virtual BOOL RemoveChild(TimelineItem* child);
    // An object leaves the tree: the groups that name it let go of it. Passed up to the container.
    virtual BOOL ForgetObject(DocumentObject* object);
    virtual BOOL RemoveAllChildren();
    // While re-layout is needed, the union of the children's bounds becomes the group's.
    virtual BOOL FitToChildren(const TimeValue* time);
    // The union of the children's invalidation rectangles becomes the placed bounds.
    virtual BOOL FitPlacedBounds(const TimeValue* time);
    // Maps the group's bounds, and every child with them, onto the rectangle.
    virtual BOOL ScaleTo(const RECT& rect, const TimeValue* time);
    // Stretches the group's time range and its children's times, effects and phases with it.
    virtual BOOL RescaleChildTimes(const TimeValue& newStart, const TimeValue& newEnd);
    // Whether any child is hit.
    virtual BOOL HitTestChildren(POINT point, LONG margin, const TimeValue* time);
    // The last child hit whose hit counts, or null.
    virtual TimelineItem* FindChildAt(POINT point, LONG margin, const TimeValue* time);
    // Queries of the group interface that only the editing side asks; each answers 0 here.
    virtual BOOL EditQuery(LONG argument);
    virtual BOOL EditPairQuery(LONG first, LONG second);
    virtual BOOL SecondEditPairQuery(LONG first, LONG second);
    void CopyFrom(const ItemGroup& other);

    int GetChildCount() const;
    int IndexOfChild(const TimelineItem* child) const;
    // Out of range gives null.
    TimelineItem* ChildAt(int index) const;
    TimelineItem* FirstChild() const;
    TimelineItem* LastChild() const;
    ItemSelection* GetSelection() const { return m_pSelection; }
    BOOL AttachesChildren() const { return m_bAttachChildren; }
    LONG GetValueG() const { return m_nValueG; }
    LONG GetValueH() const { return m_nValueH; }
    LONG GetValueI() const { return m_nValueI; }
    void SetValues(LONG g, LONG h, LONG i);

    // Set whenever the children or their bounds change; the group fits itself to them while set.
    void SetRelayoutNeeded(BOOL needed) { m_bRelayoutNeeded = needed; }
    BOOL IsRelayoutNeeded() const { return m_bRelayoutNeeded; }

protected:
    // Run by GetInvalidRect before it answers; nothing for a plain group.
    virtual void PrepareInvalidRect(const TimeValue* time);

    // Cleared by selections, whose items keep their own containers.
    BOOL m_bAttachChildren = TRUE;

private:
    BOOL UpdateAsOnePiece(DrawRequest* request);
    void CopyGroupPart(const ItemGroup& other);
    void SerializeLoad(CArchive& ar);
    // Checks and adopts a loaded child list.
    void AdoptLoadedChildren(const CArchive& ar, ChildList* children);
    void AdoptLoadedSelection(ItemSelection* selection);
    void DeleteChildren();

    ChildList* m_pChildren;
    BOOL m_bRelayoutNeeded = TRUE;
    // One reference.
    Ref<ItemSelection> m_pSelection;
    LONG m_nValueG = 0;
    LONG m_nValueH = 0;
    LONG m_nValueI = 0;
};
