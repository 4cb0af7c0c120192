// A shared, reference-counted picture that model objects hold and draw, and the base of the
// player's image classes. A bare resource has no pixels and no picture and draws nothing.
#pragma once

#include "modelcore/DocumentObject.h"
#include "modelcore/PlayCommand.h"

class AffineTransform;
class DibImage;
class IdDescriptor;
class MaskedImage;
class MetafilePicture;
class StyleDescriptor;
class TimelineDocument;
class TimeValue;

class ImageResource : public DocumentObject {
    DECLARE_SERIAL(ImageResource)
public:
    ImageResource() = default;
    // The copy has a new id and is not dirty.
    ImageResource(const ImageResource& other);
    // Assigns the object part; the target's dirty flag stays.
    ImageResource& operator=(const ImageResource& other);

    int GetKind() const override { return KindImageResource; }
    BOOL IsKind(int kind) const override { return ObjectKindIncludes(KindImageResource, kind); }

    // Relays a notice of an observed object as the resource's own while its notices are on.
    using DocumentObject::OnNotify;
    void OnNotify(ChangeNotifier* subject, int code, LONG argument) override;
    // Ties keys 3 (style descriptor) and 4 (id descriptor) to the owner.
    BOOL InitKeys() override;
    BOOL OnOwnerEvent(LONG key, LONG argument) override;

    // Play commands: 1 silences the resource's notices, 2 turns them on again, 5 refreshes it.
    // Answers 1.
    virtual BOOL HandleEvent(int command);
    // A new image of the resource drawn into the device rectangle (both corners included), on a
    // black or white background; null when it cannot be made.
    virtual DibImage* RenderToDib(DrawRequest* request, const RECT& deviceRect, BOOL blackBackground);
    // The resource's transparency mask over the rectangle widened by a pixel, drawn on white.
    virtual MaskedImage* RenderMask(DrawRequest* request, const RECT& deviceRect);
    // A new picture recording the resource's drawing over the device rectangle widened by a
    // pixel; null when recording cannot start.
    virtual MetafilePicture* RenderToPicture(DrawRequest* request, const RECT& deviceRect);
    // Whether the resource is costly to draw for its size; 0 here.
    virtual BOOL IsComplex();
    // The image classes keep their own bounds: transforms leave them alone, and within its
    // holder's bounds every point and rectangle hits. Each answers 1.
    virtual BOOL TransformBy(const AffineTransform& transform);
    virtual BOOL HitTestPoint(POINT point, LONG margin, const TimeValue* time);
    virtual BOOL IntersectsRect(const RECT& rect, const TimeValue* time);
    // The document of the holder; the image classes keep none. Answers 1.
    virtual BOOL SetDocument(TimelineDocument* document);

    // No image class keeps descriptors: the setters keep nothing and the getters answer none.
    virtual void SetStyleDescriptor(const StyleDescriptor* descriptor);
    virtual void SetIdDescriptor(const IdDescriptor* descriptor);
    virtual const StyleDescriptor* GetStyleDescriptor() const;
    virtual const IdDescriptor* GetIdDescriptor() const;

    // The pixel size of the kinds that have pixels; 0 here.
    virtual LONG GetWidth();
    virtual LONG GetHeight();
    // A new copy, or null for the kinds that are not copied.
    virtual ImageResource* Clone() const;
    // The resource's own bounds; empty here.
    virtual void GetBounds(RECT& rect) const;
    virtual void GetSize(SIZE& size) const;
    // Set when the resource changed after a holder recorded a rendering of it.
    virtual BOOL IsDirty() const { return m_bDirty; }
    virtual void SetDirty(BOOL dirty) { m_bDirty = dirty; }

private:
    // Brings a fresh image's bitmap into a memory context mapped as the request's, so that the
    // logical area of the rectangle lands at the bitmap's origin, draws into it and lets go.
    BOOL DrawInto(DibImage& image, DrawRequest* request, const RECT& logicalRect, DWORD fill, BOOL mask);

    BOOL m_bDirty = FALSE;
};

// Reads an object reference that must be an ImageResource (null allowed).
CArchive& ReadImageResource(CArchive& ar, ImageResource*& resource);
