// The timed object of a show: a name, a rectangle on the stage (y growing upward), a start and an
// end time, an optional animation in its controller slot, optional in- and out-effects and an
// optional cached picture of itself. Groups, pages and every drawable item derive from it.
#pragma once

#include <memory>

#include "modelcore/AffineTransform.h"
#include "modelcore/DocumentObject.h"
#include "modelcore/ModelUnits.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/Ref.h"
#include "modelcore/TimeValue.h"

class IdDescriptor;
class ImageResource;
class ItemGroup;
class PathMotion;
class StyleDescriptor;
class TimelineDocument;
class TransitionEffect;

class TimelineItem : public DocumentObject {
    DECLARE_SERIAL(TimelineItem)
public:
    static constexpr LONG PropSettingA = 104;
    static constexpr LONG PropSettingB = 108;
    static constexpr LONG PropName = 116;
    static constexpr LONG PropEnabled = 136;
    static constexpr LONG PropFlagD = 140;
    static constexpr LONG PropBounds = 148;
    static constexpr LONG PropValueE = 180;
    static constexpr LONG PropController = 184;
    static constexpr LONG PropCachedPicture = 188;
    static constexpr LONG PropStart = 196;
    static constexpr LONG PropEnd = 200;
    static constexpr LONG PropInEffect = 204;
    static constexpr LONG PropOutEffect = 208;

    // Attribute keys: position and size tied to the owner, style and id descriptors.
    static constexpr LONG KeyPosition = 1;
    static constexpr LONG KeySize = 2;
    static constexpr LONG KeyStyle = 3;
    static constexpr LONG KeyId = 4;

    // Spans 0:00:00 to 0:00:05 with bounds (-2, 2, 2, -2).
    TimelineItem();
    // Copies without container, document, thumbnail or placed bounds; see CopyFrom.
    TimelineItem(const TimelineItem& other);
    TimelineItem& operator=(const TimelineItem& other);
    ~TimelineItem() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    // While the item's own serialization runs, or while its container's does.
    BOOL IsBeingStored() const override;
    // Remembers the owner's angle, anchor and size when the owner is a timeline item.
    BOOL SetOwner(DocumentObject* owner) override;
    // Keys 1 and 2 are tied to the owner.
    BOOL InitKeys() override;
    // The item pulls nothing from its owner.
    BOOL OnOwnerEvent(LONG key, LONG argument) override;
    BOOL PrepareDraw(DrawRequest* request) override;
    BOOL SetUndoContext(ChangeHistoryList* context) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    using DocumentObject::OnNotify;
    // From the owner: a detach, or a finished change that left it disabled, is passed on as
    // (1, 1008, owner) while PassesOnDetach holds; a finished change is announced as the item's
    // own (2, 1006). Then the object's handling.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    // The object part, then the item's fields.
    void Serialize(CArchive& ar) override;

    // A new item of this item's class copied from it.
    virtual TimelineItem* Clone() const;
    virtual BOOL SetDocument(TimelineDocument* document);
    virtual void GetName(CString& name) const;
    // The group observes the item, and the item takes the group's document.
    virtual BOOL SetContainer(ItemGroup* group);

    // With a controller and a time the change becomes keys of the motion path.
    virtual BOOL SetBounds(const RECT& rect, const TimeValue* time);
    // Subclasses answer the animated rectangle at the time.
    virtual void GetBounds(RECT& rect, const TimeValue* time);
    virtual void GetPlacedBounds(RECT& rect, const TimeValue* time);
    virtual void GetInvalidRect(RECT& rect, const TimeValue* time);
    // Ignored with a controller when flag is set.
    virtual BOOL SetPlacedBounds(const RECT& rect, BOOL flag);
    // Each answers 0 for a disabled item.
    virtual BOOL HitTestPoint(POINT point, LONG margin, const TimeValue* time);
    virtual BOOL IntersectsRect(const RECT& rect, const TimeValue* time);
    virtual BOOL IsInsideRect(const RECT& rect, const TimeValue* time);
    virtual BOOL TransformBy(const AffineTransform& transform, const TimeValue* time);
    // The transform whose rotation a child keeps when this item becomes its owner: the identity.
    virtual void GetTransform(AffineTransform& transform);
    // The reference point that a child keeps when this item becomes its owner: (0, 0).
    virtual void GetAnchorPoint(POINT& point, const TimeValue* time);

    // The time step; with a controller its answer.
    virtual BOOL Update(DrawRequest* request);
    // Play commands: start (notices off, the controller started), stop (notices on), refresh.
    // Answers 1.
    virtual BOOL HandleEvent(int command, DrawRequest* request);
    // Keep nothing of the descriptor (the item deletes it) and report key 3 or 4.
    virtual BOOL SetStyleDescriptor(StyleDescriptor* descriptor);
    virtual BOOL SetIdDescriptor(IdDescriptor* descriptor);
    // Records the item's picture into its cached picture; a plain item has none to record.
    virtual BOOL RenderCache(DrawRequest* request, BOOL flag);
    virtual void ReleaseCache();

    // The two operations behind PassesOnDetach, defined by the drawable kinds: 1 and 0 here.
    virtual BOOL PassOnHook(LONG argument);
    virtual LONG PassOnQuery();
    // Whether a hit found by a group's FindChildAt at the time counts; 0 here.
    virtual BOOL AcceptsHitAt(const TimeValue* time);
    // Invalidates what the item shows; nothing to do for a plain item.
    virtual BOOL Invalidate();

    virtual TimeValue* GetStartTime() { return m_pStart.get(); }
    virtual TimeValue* GetEndTime() { return m_pEnd.get(); }
    // A null time answers 0.
    virtual BOOL SetStartTime(const TimeValue* time);
    virtual BOOL SetEndTime(const TimeValue* time);

    // Unless the hook asked with 0 answers 0 while the query answers non-zero.
    BOOL PassesOnDetach();
    // A null time answers 1; otherwise start <= time <= end.
    BOOL IsActiveAt(const TimeValue* time) const;
    BOOL SetName(const CString& name);
    // The name, or prefix, the separator and number for an item with the default name.
    void GetDisplayName(CString& name, LPCSTR prefix, int number) const;
    BOOL SetEnabled(BOOL enabled);
    BOOL SetFlagD(BOOL flag);
    // Takes a reference on the controller; answers 0 when it is the one the item has.
    BOOL SetController(PathMotion* controller, BOOL withoutRecord);
    // The caller hands over its references; the item lets go of the effects it had.
    void SetEffects(TransitionEffect* inEffect, TransitionEffect* outEffect);
    BOOL MoveTo(POINT point, const TimeValue* time);
    // 1 when group is on the item's container chain.
    BOOL IsInside(const ItemGroup* group) const;
    // Takes the caller's reference on the picture and drops every container's cached picture.
    void SetCache(ImageResource* picture);
    // Fits the item into other's time range, with its effects and phase durations.
    BOOL RefitTimes(TimelineItem* other);
    // Draws one step of an in- or out-effect through the item's cached picture or the target.
    BOOL DrawEffectFrame(ImageResource* target, TransitionEffect* effect, DrawRequest* request,
        const TimeValue* t, RECT* rect, void* extra);
    // Notice (2, 1006, the item) when notices are on.
    BOOL NotifyChanged();
    void CopyFrom(const TimelineItem& other);

    TimelineDocument* GetDocument() const { return m_pDocument; }
    ItemGroup* GetContainer() const { return m_pContainer; }
    const CString& GetNameText() const { return m_strName; }
    BOOL IsEnabled() const { return m_bEnabled; }
    BOOL GetFlagD() const { return m_bFlagD; }
    const CRect& GetOwnBounds() const { return m_bounds; }
    const CRect& GetOwnPlacedBounds() const { return m_placedBounds; }
    LONG GetValueE() const { return m_nValueE; }
    PathMotion* GetController() const { return m_pController; }
    ImageResource* GetCachedPicture() const { return m_pCachedPicture; }
    TransitionEffect* GetInEffect() const { return m_pInEffect; }
    TransitionEffect* GetOutEffect() const { return m_pOutEffect; }
    ImageResource* GetThumbnail() const { return m_pThumbnail; }
    // The picture the open dialog previews for the scene; the item keeps one reference of it.
    void SetThumbnail(ImageResource* thumbnail);
    const CPoint& GetOwnerAnchor() const { return m_ownerAnchor; }
    const CSize& GetOwnerSize() const { return m_ownerSize; }
    LONG GetOwnerAngle() const { return m_nOwnerAngle; }

    // Remembers that the cached picture was recorded for an effect (graphic items).
    BOOL m_bEffectCache = FALSE;

protected:
    // Play command 1 for an enabled item: records its cached picture, starts an animation
    // controller, turns notices off and, for a playback request, restarts the effects.
    void StartPlaying(DrawRequest* request);
    // What graphic items and groups do for a play command: start and stop an enabled item, refresh,
    // and drop the cached picture on reset.
    void HandleItemPlayCommand(int command, DrawRequest* request);
    // Invalidates, without erasing, the window area the item covered at t0.
    void InvalidateAreaAt(DrawRequest& request, const TimeValue& t0);

private:
    void CopyItemPart(const TimelineItem& other);
    // Exchanges an int32 property with the item's swap notices (source: the item or none).
    void SwapLongProperty(LONG& member, PropertyHandle* value, ChangeNotifier* source);
    void DropContainerCaches();
    void SerializeLoad(CArchive& ar);
    void ReleaseEffects();

    LONG m_nSettingA = 30;
    LONG m_nSettingB = 30;
    TimelineDocument* m_pDocument = nullptr;
    CString m_strName;
    BOOL m_bFlagC = TRUE;
    // A DibImage.
    Ref<ImageResource> m_pThumbnail;
    BOOL m_bEnabled = TRUE;
    BOOL m_bFlagD = TRUE;
    ItemGroup* m_pContainer = nullptr;
    CRect m_bounds { -2, 2, 2, -2 };
    // Used instead of the bounds when not all zero.
    CRect m_placedBounds;
    LONG m_nValueE = 0;
    Ref<PathMotion> m_pController;
    Ref<ImageResource> m_pCachedPicture;
    // Behaviours of the item share them.
    std::unique_ptr<TimeValue> m_pStart;
    std::unique_ptr<TimeValue> m_pEnd;
    Ref<TransitionEffect> m_pInEffect;
    Ref<TransitionEffect> m_pOutEffect;
    CPoint m_ownerAnchor;
    CSize m_ownerSize;
    LONG m_nOwnerAngle = 0;
    LONG m_nValueF = 0;
};
