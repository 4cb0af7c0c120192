// The timeline item that shows one embedded drawable (an image resource: in a show mostly a DIB
// image or a metafile picture). The item keeps the drawable mapped onto its bounds, draws it or its
// cached picture at a time, invalidates itself when it comes into or goes out of view or an effect
// steps, and passes play commands and content queries to it. It takes the drawable's kind.
#pragma once

#include "docmodel/TimelineItem.h"

class ImageResource;
class SerialTransform;
class StyleDescriptor;
class IdDescriptor;

class GraphicItem : public TimelineItem {
    DECLARE_SERIAL(GraphicItem)
public:
    static constexpr LONG PropDrawable = 236;

    GraphicItem();
    // A fresh item assigned from other, with a clone of other's drawable (none when it has none or
    // its drawable is not cloned).
    GraphicItem(const GraphicItem& other);
    GraphicItem& operator=(const GraphicItem&) = delete;
    // Detaches the drawable (notice 1008 while notices are on).
    ~GraphicItem() override;

    // The drawable's kind, or 4 without one; the kind test accepts 1, 2 and 4 and asks the drawable.
    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;

    // The item's own key, else the drawable's.
    LONG GetKeyValue(LONG key) const override;
    BOOL OnKeyChanged(LONG key, LONG argument) override;
    BOOL Refresh() override;
    BOOL OnOwnerEvent(LONG key, LONG argument) override;
    // Under another graphic item the drawable is owned by that item's drawable.
    BOOL SetOwner(DocumentObject* owner) override;
    BOOL SetUndoContext(ChangeHistoryList* context) override;
    // Goes to the drawable only; the item keeps no document. 0 without a drawable.
    BOOL SetDocument(TimelineDocument* document) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The drawable (or its cached picture, or an effect frame) in the item's placed bounds at the
    // request's time. The request comes back as it came.
    BOOL Draw(DrawRequest* request) override;
    // Invalidates the item at t0 when it comes into or goes out of view or an effect steps.
    BOOL Update(DrawRequest* request) override;
    // The item's own handling of the command, then the drawable's. Answers 1.
    BOOL HandleEvent(int command, DrawRequest* request) override;
    // Records the drawable into the cached picture: a DIB image (with a mask for requests that
    // render masks), or a metafile picture for requests that bake pictures.
    BOOL RenderCache(DrawRequest* request, BOOL flag) override;

    // Fits the drawable onto the new rectangle, then sets it.
    BOOL SetBounds(const RECT& rect, const TimeValue* time) override;
    // Without a motion at the time the drawable is transformed too.
    BOOL TransformBy(const AffineTransform& transform, const TimeValue* time) override;
    // The item's test, then the drawable's, placed along the item's motion for the time.
    BOOL HitTestPoint(POINT point, LONG margin, const TimeValue* time) override;
    BOOL IntersectsRect(const RECT& rect, const TimeValue* time) override;
    // The item's hook, then the drawable gets the descriptor and becomes dirty.
    BOOL SetStyleDescriptor(StyleDescriptor* descriptor) override;
    BOOL SetIdDescriptor(IdDescriptor* descriptor) override;

    // The drawable's; none, or 0 by 0, without one.
    const StyleDescriptor* GetStyleDescriptor() const;
    const IdDescriptor* GetIdDescriptor() const;
    void GetSize(SIZE& size) const;

    using TimelineItem::OnNotify;
    // Follows the drawable's geometry changes and relays its other notices as the item's own.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    // The drawable part first (in a show stored for playback, the cached picture in its place),
    // then the item part.
    void Serialize(CArchive& ar) override;

    // Takes over the caller's reference on the drawable (none detaches) and fits it onto the
    // item's bounds.
    void AttachDrawable(ImageResource* drawable);
    // With a drawable, a motion and a time: moves and sizes the drawable along the motion at t
    // and answers the transform that puts it back (PutDrawableBack); otherwise null.
    SerialTransform* PlaceDrawableAt(const TimeValue* t);
    void PutDrawableBack(SerialTransform* inverse);

    ImageResource* GetDrawable() const { return m_pDrawable; }

private:
    void StoreDrawable(CArchive& ar);
    void LoadDrawable(CArchive& ar);
    // Takes a drawable read from an archive, which holds no reference yet.
    void AdoptLoadedDrawable(ImageResource* drawable);
    // Whether the request's editing target has this item selected.
    BOOL IsSelectedFor(const DrawRequest& request) const;

    // The item observes it.
    Ref<ImageResource> m_pDrawable;
    // Written in place of a drawable of a kind a show stored for playback does not keep; kept so
    // that its address stays unique in every archive it is written to.
    Ref<ImageResource> m_pStandIn;
    // Set while the item part transforms the bounds, which the drawable follows by itself.
    BOOL m_bTransforming = FALSE;
};
