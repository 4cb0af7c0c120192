/*
 * Ties a timeline item to the one drawable it shows and keeps their geometry in step both ways.
 * New item bounds reach the drawable as a transform, while a change made by the drawable comes
 * back through OnNotify, as the item observes it. AttachDrawable serves edits and undo swaps and
 * fits the drawable onto the bounds, so these must be set first; loading uses AdoptLoadedDrawable,
 * which only takes a reference and observes. Hit tests move the drawable along the item's motion
 * for a moment and put it back.
 */
#include "docmodel/GraphicItem.h"

#include <memory>

#include "docmodel/ArchiveKindFlag.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/PathMotion.h"
#include "modelcore/IdDescriptor.h"
#include "modelcore/StyleDescriptor.h"
#include "render/DibImage.h"
#include "render/ImageResource.h"
#include "render/MetafilePicture.h"

IMPLEMENT_SERIAL(GraphicItem, TimelineItem, 1)

namespace {

// The change code of a drawable's notice that its own bounds changed.
constexpr LONG ChangeDrawableGeometry = 3;

// The scale factor that maps the extent from a0 to a1 onto the one from b0 to b1, taken without
// overflow; 1.0 for an empty source.
double ScaleFactor(LONG b0, LONG b1, LONG a0, LONG a1)
{
    // The target extent comes first: ScaleFactor(0, 100, 0, 200) is 100 / 200 = 0.5. An extent
    // that runs backwards gives a negative factor.
    const double to = double(b1) - double(b0), from = double(a1) - double(a0);
    return from != 0 ? to / from : 1.0;
}

// The 32-bit two's-complement difference, as the model's sums wrap.
LONG WrapSub(LONG a, LONG b)
{
    // Subtracts as unsigned because overflow of signed integers is undefined in C++.
    return LONG(DWORD(a) - DWORD(b));
}

// A copy that outlives the item's hook, which deletes the descriptor it is given.
template <typename Descriptor> std::unique_ptr<Descriptor> CopyOf(const Descriptor* descriptor)
{
    return descriptor ? std::make_unique<Descriptor>(*descriptor) : nullptr;
}

} // namespace

GraphicItem::GraphicItem() = default;

GraphicItem::GraphicItem(const GraphicItem& other)
    : TimelineItem()
{
    // The base state is copied before the drawable is attached, because attaching fits the clone
    // onto the item's bounds.
    TimelineItem::CopyFrom(other);
    if (ImageResource* clone = other.m_pDrawable ? other.m_pDrawable->Clone() : nullptr)
        AttachDrawable(clone);
}

GraphicItem::~GraphicItem()
{
    // Ends the observation as well as the reference, so a drawable that lives on elsewhere does
    // not notify a destroyed item.
    AttachDrawable(nullptr);
}

int GraphicItem::GetKind() const
{
    return m_pDrawable ? m_pDrawable->GetKind() : KindGraphicItem;
}

BOOL GraphicItem::IsKind(int kind) const
{
    if (kind == KindDocumentObject || kind == KindTimelineItem || kind == KindGraphicItem)
        return TRUE;
    return m_pDrawable ? m_pDrawable->IsKind(kind) : FALSE;
}

TimelineItem* GraphicItem::Clone() const
{
    return new GraphicItem(*this);
}

void GraphicItem::AttachDrawable(ImageResource* drawable)
{
    // The call consumes one reference in every case, so for the drawable already attached the
    // caller's extra one is given back here.
    if (drawable == m_pDrawable) {
        // The item holds a reference of its own already.
        if (drawable)
            drawable->Release();
        return;
    }
    // Runs while m_pDrawable is still the old drawable, which is what GetPropertyCopy hands out at
    // this point.
    RecordChange(PropDrawable);
    // Holds the owner between letting go of one drawable and giving it to the next.
    Ref<DocumentObject> owner;
    if (ImageResource* old = m_pDrawable) {
        if (AreNoticesEnabled())
            Notify(NotifyBeforeChange, ChangeDrawableDetaching, old);
        // Read before m_pDrawable is cleared, since that may drop the last reference to the old
        // drawable and leave the raw pointer dangling.
        owner = Ref(old->GetOwner());
        old->RemoveObserver(this);
        m_pDrawable = nullptr;
    }
    m_pDrawable = adopt(drawable);
    if (!drawable)
        return;
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeDrawableAttached, drawable);
    // The new drawable inherits the owner of the one it replaces, or gets null when there was
    // none.
    drawable->SetOwner(owner.Get());
    drawable->SetUndoContext(GetUndoContext());

    CRect d;
    drawable->GetBounds(d);
    CRect b;
    GetBounds(b, nullptr);
    // Move first, scale second: once the corners coincide, scaling about that corner leaves it in
    // place. With the item at (100,100)-(300,200) and the drawable at (0,0)-(100,100), the
    // drawable moves by (100,100) and is then scaled by 2.0 across and 1.0 down.
    if (b.left != d.left || b.top != d.top) {
        AffineTransform move;
        move.Translate(WrapSub(b.left, d.left), WrapSub(b.top, d.top));
        drawable->TransformBy(move);
    }
    // Read again, because the move has changed the corner that the scale is taken about.
    drawable->GetBounds(d);
    double sx = ScaleFactor(b.left, b.right, d.left, d.right);
    double sy = ScaleFactor(b.top, b.bottom, d.top, d.bottom);
    if (sx != 1.0 || sy != 1.0) {
        AffineTransform scale;
        scale.ScaleAbout(float(sx), float(sy), d.left, d.top);
        drawable->TransformBy(scale);
    }
    // Observed only after the fitting, so that the transforms above do not come back through
    // OnNotify and change the item's bounds.
    drawable->AddObserver(this);
}

LONG GraphicItem::GetKeyValue(LONG key) const
{
    if (DocumentObject::GetKeyValue(key) != 0)
        return 1;
    return m_pDrawable && m_pDrawable->GetKeyValue(key) != 0 ? 1 : 0;
}

BOOL GraphicItem::OnKeyChanged(LONG key, LONG argument)
{
    // Both calls are made before the results are combined; a direct || would skip the drawable
    // whenever the item's own key changed.
    BOOL own = ChangeKey(key, argument);
    BOOL drawable = m_pDrawable ? m_pDrawable->OnKeyChanged(key, argument) : FALSE;
    return own || drawable;
}

BOOL GraphicItem::Refresh()
{
    if (m_pDrawable)
        m_pDrawable->Refresh();
    return TimelineItem::Refresh();
}

BOOL GraphicItem::OnOwnerEvent(LONG key, LONG argument)
{
    if (m_pDrawable)
        m_pDrawable->PullKey(key, argument);
    return TimelineItem::OnOwnerEvent(key, argument);
}

BOOL GraphicItem::SetOwner(DocumentObject* owner)
{
    // Nested items link their drawables as well. When the owning item has no drawable, this
    // drawable keeps the owner it had.
    if (owner && owner->IsKindOf(RUNTIME_CLASS(GraphicItem)) && m_pDrawable) {
        if (ImageResource* ownerDrawable = static_cast<GraphicItem*>(owner)->m_pDrawable)
            m_pDrawable->SetOwner(ownerDrawable);
    }
    return TimelineItem::SetOwner(owner);
}

BOOL GraphicItem::SetUndoContext(ChangeHistoryList* context)
{
    if (m_pDrawable)
        m_pDrawable->SetUndoContext(context);
    return TimelineItem::SetUndoContext(context);
}

BOOL GraphicItem::SetDocument(TimelineDocument* document)
{
    return m_pDrawable ? m_pDrawable->SetDocument(document) : FALSE;
}

PropertyHandle GraphicItem::GetPropertyCopy(LONG id)
{
    if (id != PropDrawable)
        return TimelineItem::GetPropertyCopy(id);
    // The handle carries a reference of its own, which is later released by FreePropertyCopy or
    // taken over by SwapProperty.
    if (m_pDrawable)
        m_pDrawable->AddRef();
    return m_pDrawable;
}

void GraphicItem::SwapProperty(LONG id, PropertyHandle* value)
{
    if (id != PropDrawable) {
        TimelineItem::SwapProperty(id, value);
        return;
    }
    if (AreNoticesEnabled()) {
        Notify(NotifyBeforeChange, ChangeBaseProperty);
        Notify(NotifyAfterChange, ChangeBaseProperty);
    }
    auto* incoming = static_cast<ImageResource*>(*value);
    // The handle takes the old drawable with a reference of its own; the item takes the handle's.
    Ref<ImageResource> previous = m_pDrawable;
    // This also balances when the handle holds the current drawable: AttachDrawable releases the
    // handle's reference and previous supplies a new one.
    AttachDrawable(incoming);
    *value = previous.Leak();
}

void GraphicItem::FreePropertyCopy(LONG id, PropertyHandle value)
{
    if (id != PropDrawable) {
        TimelineItem::FreePropertyCopy(id, value);
        return;
    }
    if (value)
        static_cast<ImageResource*>(value)->Release();
}

BOOL GraphicItem::SetBounds(const RECT& rect, const TimeValue* time)
{
    if (m_pDrawable && !m_bTransforming) {
        CRect old;
        // The old rectangle has to be read before the base call below replaces it. Going from
        // (0,0)-(100,100) to (50,0)-(250,100) moves the drawable by 50 and then scales it by 2.0
        // across, about the new left edge.
        GetBounds(old, time);
        AffineTransform fit;
        fit.Translate(WrapSub(rect.left, old.left), WrapSub(rect.top, old.top));
        fit.ScaleAbout(float(ScaleFactor(rect.left, rect.right, old.left, old.right)),
            float(ScaleFactor(rect.top, rect.bottom, old.top, old.bottom)), rect.left, rect.top);
        m_pDrawable->TransformBy(fit);
    }
    return TimelineItem::SetBounds(rect, time);
}

BOOL GraphicItem::TransformBy(const AffineTransform& transform, const TimeValue* time)
{
    BOOL answer;
    {
        // The drawable takes the transform itself below, not the refitted bounds as well.
        BOOL wasTransforming = m_bTransforming;
        m_bTransforming = TRUE;
        answer = TimelineItem::TransformBy(transform, time);
        // Restores the earlier value instead of FALSE, so a nested call does not end the outer
        // one's protection.
        m_bTransforming = wasTransforming;
    }
    // With a motion and a time the drawable itself is left alone; PlaceDrawableAt applies the
    // motion when a test needs it.
    if (GetController() && time)
        return answer;
    if (!m_pDrawable)
        return FALSE;
    BOOL drawable = m_pDrawable->TransformBy(transform);
    return answer && drawable;
}

SerialTransform* GraphicItem::PlaceDrawableAt(const TimeValue* t)
{
    PathMotion* controller = GetController();
    if (!m_pDrawable || !controller || !t)
        return nullptr;
    // A placement holds an offset in left and top and scale factors in right and bottom, where
    // ModelUnitScale stands for 1.0. This is the identity that the motion is applied to.
    RECT placement = { 0, 0, ModelUnitScale, ModelUnitScale };
    controller->ApplyToPlacement(&placement, t);
    CRect d;
    m_pDrawable->GetBounds(d);
    AffineTransform transform;
    transform.SetIdentity();
    transform.Translate(placement.left, placement.top);
    // Scales about the corner after the move, so the drawable's corner lands at its old position
    // plus the offset whatever the factors are.
    transform.ScaleAbout(float(double(placement.right) / ModelUnitScale),
        float(double(placement.bottom) / ModelUnitScale), d.left + placement.left, d.top + placement.top);
    auto* inverse = new SerialTransform;
    inverse->m_transform.CopyFrom(transform);
    // A motion that shrinks to nothing cannot be put back: the drawable stays where it is.
    if (!inverse->m_transform.Invert()) {
        delete inverse;
        return nullptr;
    }
    // From here on the drawable really is displaced. The caller must hand the result to
    // PutDrawableBack, which undoes the move and deletes the transform.
    m_pDrawable->TransformBy(transform);
    return inverse;
}

void GraphicItem::PutDrawableBack(SerialTransform* inverse)
{
    if (!inverse)
        return;
    if (m_pDrawable)
        m_pDrawable->TransformBy(inverse->m_transform);
    delete inverse;
}

BOOL GraphicItem::HitTestPoint(POINT point, LONG margin, const TimeValue* time)
{
    // The item's own test comes first, so the drawable is moved only for a point that has passed
    // it.
    if (!TimelineItem::HitTestPoint(point, margin, time))
        return FALSE;
    if (!m_pDrawable)
        return TRUE;
    SerialTransform* inverse = PlaceDrawableAt(time);
    BOOL hit = m_pDrawable->HitTestPoint(point, margin, time);
    // Put back before answering, hit or miss; a null inverse means that the drawable was not
    // moved.
    PutDrawableBack(inverse);
    return hit;
}

BOOL GraphicItem::IntersectsRect(const RECT& rect, const TimeValue* time)
{
    if (!TimelineItem::IntersectsRect(rect, time))
        return FALSE;
    if (!m_pDrawable)
        return TRUE;
    SerialTransform* inverse = PlaceDrawableAt(time);
    BOOL hit = m_pDrawable->IntersectsRect(rect, time);
    PutDrawableBack(inverse);
    return hit;
}

BOOL GraphicItem::SetStyleDescriptor(StyleDescriptor* descriptor)
{
    // Has to precede the base call, after which descriptor must not be read. A null descriptor
    // stays null for the drawable too.
    std::unique_ptr<StyleDescriptor> copy = CopyOf(descriptor);
    BOOL answer = TimelineItem::SetStyleDescriptor(descriptor);
    if (m_pDrawable) {
        m_pDrawable->SetStyleDescriptor(copy.get());
        m_pDrawable->SetDirty(TRUE);
    }
    return answer;
}

BOOL GraphicItem::SetIdDescriptor(IdDescriptor* descriptor)
{
    std::unique_ptr<IdDescriptor> copy = CopyOf(descriptor);
    BOOL answer = TimelineItem::SetIdDescriptor(descriptor);
    if (m_pDrawable) {
        m_pDrawable->SetIdDescriptor(copy.get());
        m_pDrawable->SetDirty(TRUE);
    }
    return answer;
}

const StyleDescriptor* GraphicItem::GetStyleDescriptor() const
{
    return m_pDrawable ? m_pDrawable->GetStyleDescriptor() : nullptr;
}

const IdDescriptor* GraphicItem::GetIdDescriptor() const
{
    return m_pDrawable ? m_pDrawable->GetIdDescriptor() : nullptr;
}

void GraphicItem::GetSize(SIZE& size) const
{
    if (m_pDrawable)
        m_pDrawable->GetSize(size);
    else
        size = { 0, 0 };
}

void GraphicItem::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    if (source && source == m_pDrawable && code == NotifyAfterChange && argument == ChangeDrawableGeometry) {
        // The drawable's geometry changed: the item takes its bounds without moving it again.
        CRect d;
        m_pDrawable->GetBounds(d);
        CRect b;
        GetBounds(b, nullptr);
        // Equal bounds need neither a notice nor a new picture.
        if (d == b)
            return;
        // The qualified call bypasses this class's SetBounds, which would transform the drawable
        // again.
        TimelineItem::SetBounds(d, nullptr);
        if (AreNoticesEnabled())
            Notify(NotifyAfterChange, ChangeProperty, this);
        // A plain move keeps the cached picture; only a change of size makes it unusable.
        if (d.Width() != b.Width() || d.Height() != b.Height())
            SetCache(nullptr);
        return;
    }
    if (source == m_pDrawable) {
        // Relayed with the original code but with the item as source, so the item's observers need
        // not know the drawable.
        if (AreNoticesEnabled())
            Notify(code, ChangeProperty, this);
        if (code == NotifyAfterChange)
            SetCache(nullptr);
        return;
    }
    TimelineItem::OnNotify(subject, code, argument, source);
}

void GraphicItem::Serialize(CArchive& ar)
{
    {
        StoringScope storing(*this);
        if (ar.IsStoring())
            StoreDrawable(ar);
        else
            LoadDrawable(ar);
    }
    // The item part follows the drawable part in both directions, so loading must keep this order.
    TimelineItem::Serialize(ar);
}

void GraphicItem::StoreDrawable(CArchive& ar)
{
    // This form writes one object and the other form two; LoadDrawable tests the same flag to
    // decide whether to read the second. A cached picture takes precedence, then a missing
    // drawable, a DIB image or a metafile picture is written as it is, and other kinds are
    // replaced.
    if (ArchiveHasKindFlag(ar)) {
        const CObject* written = GetCachedPicture();
        if (!written) {
            if (!m_pDrawable || m_pDrawable->IsKind(KindDibImage)
                || m_pDrawable->IsKindOf(RUNTIME_CLASS(MetafilePicture))) {
                written = m_pDrawable;
            } else {
                if (!m_pStandIn)
                    m_pStandIn = adopt(new ImageResource);
                written = m_pStandIn;
            }
        }
        ar.WriteObject(written);
        return;
    }
    ar.WriteObject(m_pDrawable);
    DocumentObject* owner = GetOwner();
    // The owner goes along only if the item's own owner is being stored too. Otherwise null fills
    // the slot, so the reader still finds two objects.
    ar.WriteObject(m_pDrawable && owner && owner->IsBeingStored() ? m_pDrawable->GetOwner() : nullptr);
}

void GraphicItem::LoadDrawable(CArchive& ar)
{
    ImageResource* drawable = nullptr;
    ReadImageResource(ar, drawable);
    RefuseObjectBeingRead(ar, drawable);
    // Taken before the owner is read, as that read can throw; by then the item holds its
    // reference.
    AdoptLoadedDrawable(drawable);
    if (ArchiveHasKindFlag(ar))
        return;
    auto* owner = static_cast<DocumentObject*>(ar.ReadObject(RUNTIME_CLASS(DocumentObject)));
    // A drawable owned by its own item would hold the item that holds it.
    if (owner && owner == this) {
        AdoptLoadedDrawable(nullptr);
        AfxThrowArchiveException(CArchiveException::badIndex);
    }
    if (m_pDrawable)
        m_pDrawable->SetLoadedOwner(ar, owner);
}

void GraphicItem::AdoptLoadedDrawable(ImageResource* drawable)
{
    if (drawable == m_pDrawable)
        return;
    if (m_pDrawable)
        m_pDrawable->RemoveObserver(this);
    // Adds a reference, unlike adopt in AttachDrawable, which takes over the caller's. Nothing is
    // fitted here, because the item part is read only afterwards.
    m_pDrawable = Ref(drawable);
    if (drawable)
        drawable->AddObserver(this);
}
