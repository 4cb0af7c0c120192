// The property operations and the stored form of timeline items.
#include "docmodel/ItemGroup.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/PathMotion.h"
#include "docmodel/TimelineItem.h"
#include "render/ImageResource.h"
#include "render/TransitionEffect.h"

namespace {

// A cached picture handle is null when the item had no picture to copy.
template <typename T> void ReleaseIfAny(T* object)
{
    if (object)
        object->Release();
}

// ReadRect takes the four edges in this same order; change both together or stored rectangles are
// misread.
void WriteRect(CArchive& ar, const RECT& rect)
{
    ar << rect.left << rect.top << rect.right << rect.bottom;
}

void ReadRect(CArchive& ar, RECT& rect)
{
    ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}

// A typed read by the model's kind codes. An object of another class is refused before it is made,
// so no object is left that nothing holds.
DocumentObject* ReadDocumentObjectOfKind(CArchive& ar, int kind)
{
    CObject* object = ar.ReadObject(RUNTIME_CLASS(DocumentObject));
    if (!object)
        return nullptr;
    // The class is tested before the cast, because IsKind belongs to DocumentObject. A null object
    // has already been answered as null, so an empty slot is no error.
    if (!object->IsKindOf(RUNTIME_CLASS(DocumentObject))
        || !static_cast<DocumentObject*>(object)->IsKind(kind))
        AfxThrowArchiveException(CArchiveException::badClass);
    return static_cast<DocumentObject*>(object);
}

TimeValue* ReadTime(CArchive& ar)
{
    // The caller owns the result; SerializeLoad puts it straight into a unique_ptr.
    TimeValue* time = TimeValue::ReadOwned(ar);
    // Every item has a start and an end.
    if (!time)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return time;
}

} // namespace

// The handle is untyped and its real type follows from the id alone, so SwapProperty and
// FreePropertyCopy must cast each id to the type made here. A new property needs a case in all
// three. Flags travel as LONG cells, motions and effects as Ref cells that share the object.
PropertyHandle TimelineItem::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropSettingA:
        return NewPropertyCell<LONG>(m_nSettingA);
    case PropSettingB:
        return NewPropertyCell<LONG>(m_nSettingB);
    case PropName:
        return new CString(m_strName);
    case PropEnabled:
        return NewPropertyCell<LONG>(m_bEnabled);
    case PropFlagD:
        return NewPropertyCell<LONG>(m_bFlagD);
    case PropBounds:
        return new CRect(m_bounds);
    case PropValueE:
        return NewPropertyCell<LONG>(m_nValueE);
    case PropController:
        return NewPropertyCell<Ref<PathMotion>>(m_pController);
    case PropCachedPicture:
        // The picture is cloned, not shared, and the handle is the bare pointer instead of a cell;
        // null stands for no picture.
        return m_pCachedPicture ? m_pCachedPicture->Clone() : nullptr;
    case PropStart:
        return new TimeValue(*m_pStart);
    case PropEnd:
        return new TimeValue(*m_pEnd);
    case PropInEffect:
        return NewPropertyCell<Ref<TransitionEffect>>(m_pInEffect);
    case PropOutEffect:
        return NewPropertyCell<Ref<TransitionEffect>>(m_pOutEffect);
    default:
        return DocumentObject::GetPropertyCopy(id);
    }
}

// The old value ends up in the handle, so a second swap with the same handle restores the item:
// with m_nValueE at 0 and 7 in the handle, the first call leaves 7 and 0, the next 0 and 7.
void TimelineItem::SwapLongProperty(LONG& member, PropertyHandle* value, ChangeNotifier* source)
{
    LONG previous = member;
    if (AreNoticesEnabled())
        Notify(NotifyBeforeChange, ChangeProperty, source);
    member = PropertyCell<LONG>(*value);
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeProperty, source);
    PropertyCell<LONG>(*value) = previous;
}

// Exchanges instead of assigning, so one handle can serve undo and redo in turn. The cases differ
// in what they announce: most notify before and after, an effect just after, and the controller
// case sends no change notice itself.
void TimelineItem::SwapProperty(LONG id, PropertyHandle* value)
{
    switch (id) {
    case PropSettingA:
        SwapLongProperty(m_nSettingA, value, nullptr);
        return;
    case PropSettingB:
        SwapLongProperty(m_nSettingB, value, nullptr);
        return;
    case PropEnabled:
        SwapLongProperty(m_bEnabled, value, this);
        return;
    case PropFlagD:
        SwapLongProperty(m_bFlagD, value, this);
        return;
    case PropValueE:
        SwapLongProperty(m_nValueE, value, this);
        return;
    case PropName:
    case PropBounds:
    case PropStart:
    case PropEnd: {
        // The contents are exchanged in place: behaviours share the item's times.
        if (AreNoticesEnabled())
            Notify(NotifyBeforeChange, ChangeProperty, this);
        if (id == PropName)
            std::swap(m_strName, *static_cast<CString*>(*value));
        else if (id == PropBounds)
            std::swap(static_cast<RECT&>(m_bounds), static_cast<RECT&>(*static_cast<CRect*>(*value)));
        else
            std::swap(*(id == PropStart ? m_pStart : m_pEnd), *static_cast<TimeValue*>(*value));
        if (AreNoticesEnabled())
            Notify(NotifyAfterChange, ChangeProperty, this);
        return;
    }
    case PropController: {
        // The motion observes the item. The old one must be taken off before the swap, since
        // afterwards m_pController names the new one and the old would stay registered.
        if (m_pController && IsObservedBy(m_pController, FALSE))
            RemoveObserver(m_pController);
        m_pController.Swap(PropertyCell<Ref<PathMotion>>(*value));
        if (m_pController)
            AddObserver(m_pController, 0);
        return;
    }
    case PropCachedPicture: {
        if (AreNoticesEnabled())
            Notify(NotifyBeforeChange, ChangeProperty, this);
        // The handle carries one reference of its own.
        ImageResource* previous = m_pCachedPicture.Leak();
        // Leak has emptied the member, so this assignment releases nothing; the old picture's
        // reference passes to the handle with no change of count.
        m_pCachedPicture = adopt(static_cast<ImageResource*>(*value));
        *value = previous;
        if (AreNoticesEnabled())
            Notify(NotifyAfterChange, ChangeProperty, this);
        return;
    }
    case PropInEffect:
    case PropOutEffect: {
        Ref<TransitionEffect>& member = id == PropInEffect ? m_pInEffect : m_pOutEffect;
        member.Swap(PropertyCell<Ref<TransitionEffect>>(*value));
        if (AreNoticesEnabled())
            Notify(NotifyAfterChange, ChangeProperty, this);
        return;
    }
    default:
        DocumentObject::SwapProperty(id, value);
    }
}

// Frees what GetPropertyCopy made or what a swap left in the handle, which has the same type.
// Deleting through another type would miss the right destructor.
void TimelineItem::FreePropertyCopy(LONG id, PropertyHandle value)
{
    switch (id) {
    case PropSettingA:
    case PropSettingB:
    case PropEnabled:
    case PropFlagD:
    case PropValueE:
        FreePropertyCell<LONG>(value);
        return;
    case PropName:
        delete static_cast<CString*>(value);
        return;
    case PropBounds:
        delete static_cast<CRect*>(value);
        return;
    case PropStart:
    case PropEnd:
        delete static_cast<TimeValue*>(value);
        return;
    case PropController:
        FreePropertyCell<Ref<PathMotion>>(value);
        return;
    case PropCachedPicture:
        ReleaseIfAny(static_cast<ImageResource*>(value));
        return;
    case PropInEffect:
    case PropOutEffect:
        FreePropertyCell<Ref<TransitionEffect>>(value);
        return;
    default:
        DocumentObject::FreePropertyCopy(id, value);
    }
}

// The sequence of fields is the stored format, and SerializeLoad must read it back in step.
// m_nSettingA, m_nSettingB and the cached picture are not written, so the record brings no values
// for them.
void TimelineItem::Serialize(CArchive& ar)
{
    StoringScope storing(*this);
    DocumentObject::Serialize(ar);
    if (ar.IsLoading()) {
        SerializeLoad(ar);
        return;
    }
    ar.WriteObject(nullptr);
    ar << m_strName << m_bEnabled << m_bFlagD;
    WriteRect(ar, m_bounds);
    CRect invalid;
    // This rectangle, not the m_placedBounds member, is what a load puts into m_placedBounds. With
    // no time a plain item gives its bounds, so one saved with bounds (-2, 2, 2, -2) and an
    // all-zero m_placedBounds comes back with (-2, 2, 2, -2) in both.
    GetInvalidRect(invalid, nullptr);
    WriteRect(ar, invalid);
    ar << m_nValueE;
    ar.WriteObject(m_pStart.get());
    ar.WriteObject(m_pEnd.get());
    ar.WriteObject(m_pController);
    ar.WriteObject(m_pInEffect);
    ar.WriteObject(m_pOutEffect);
    ar << m_ownerAnchor.x << m_ownerAnchor.y << m_ownerSize.cx << m_ownerSize.cy << m_nOwnerAngle;
    ar.WriteObject(m_pThumbnail);
    ar << m_bFlagC << m_nValueF;
}

void TimelineItem::SerializeLoad(CArchive& ar)
{
    // Always stored as null: the container is not part of the item's record.
    ReadDocumentObjectOfKind(ar, KindItemGroup);
    ar >> m_strName >> m_bEnabled >> m_bFlagD;
    ReadRect(ar, m_bounds);
    ReadRect(ar, m_placedBounds);
    ar >> m_nValueE;

    // Each old time goes once its replacement is read, so a failed load leaves the item whole.
    m_pStart.reset(ReadTime(ar));
    m_pEnd.reset(ReadTime(ar));

    // The old motion goes before the next is read, so a read that throws leaves the item with no
    // controller.
    SetController(nullptr, TRUE);
    SetController(static_cast<PathMotion*>(ReadHeldObject(ar, RUNTIME_CLASS(PathMotion))), TRUE);
    // The motion acts on the item that holds it, over the times the item has now, whatever the
    // file names.
    if (m_pController) {
        // Cleared first, so that the second call is a change of target even when the loaded motion
        // already names this item.
        m_pController->SetTarget(nullptr);
        m_pController->SetTarget(this);
    }

    ReleaseEffects();
    // Stored at once, so the first effect is held even if reading the second throws.
    m_pInEffect = Ref(static_cast<TransitionEffect*>(ReadHeldObject(ar, RUNTIME_CLASS(TransitionEffect))));
    m_pOutEffect = Ref(static_cast<TransitionEffect*>(ReadHeldObject(ar, RUNTIME_CLASS(TransitionEffect))));

    ar >> m_ownerAnchor.x >> m_ownerAnchor.y >> m_ownerSize.cx >> m_ownerSize.cy >> m_nOwnerAngle;

    m_pThumbnail = nullptr;
    // A graphic item answers its drawable's kind: the thumbnail must be a picture itself.
    DocumentObject* thumbnail = ReadDocumentObjectOfKind(ar, KindDibImage);
    if (thumbnail && !thumbnail->IsKindOf(RUNTIME_CLASS(ImageResource)))
        AfxThrowArchiveException(CArchiveException::badClass);
    RefuseObjectBeingRead(ar, thumbnail);
    m_pThumbnail = Ref(static_cast<ImageResource*>(thumbnail));

    LONG flagC = 0;
    ar >> flagC >> m_nValueF;
    // Any non-zero stored value becomes TRUE.
    m_bFlagC = flagC != 0;
}
