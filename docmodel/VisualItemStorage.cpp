// The property operations and the stored form of pages.
#include "docmodel/AttributeRecord.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/VisualItem.h"
#include "render/DibImage.h"

namespace {

using SizeCell = std::array<LONG, 2>;

// The handle of an attached graphic is the graphic itself, and it is null when the slot was empty.
template <typename T> void ReleaseIfAny(T* object)
{
    if (object)
        object->Release();
}

// A typed read by the model's kind codes (null allowed). An object of another class is refused
// before it is made, so no object is left that nothing holds.
TimelineItem* ReadItemOfKind(CArchive& ar, int kind)
{
    CObject* object = ReadHeldObject(ar, RUNTIME_CLASS(TimelineItem));
    if (!object)
        return nullptr;
    // The kind is answered by a virtual method, so it can be tested only on an object that has
    // been read. A mismatch fails the load.
    if (!object->IsKindOf(RUNTIME_CLASS(TimelineItem)) || !static_cast<TimelineItem*>(object)->IsKind(kind))
        AfxThrowArchiveException(CArchiveException::badClass);
    return static_cast<TimelineItem*>(object);
}

// The cast relies on ReadHeldObject letting through no class but graphics; null passes as an empty
// reference.
GraphicItem* ReadGraphic(CArchive& ar)
{
    return static_cast<GraphicItem*>(ReadHeldObject(ar, RUNTIME_CLASS(GraphicItem)));
}

VisualItem* ReadPageOfKind(CArchive& ar, int kind)
{
    TimelineItem* item = ReadItemOfKind(ar, kind);
    // A matching kind code does not prove the C++ class, and the cast below is valid only for a
    // VisualItem.
    if (item && !item->IsKindOf(RUNTIME_CLASS(VisualItem)))
        AfxThrowArchiveException(CArchiveException::badClass);
    return static_cast<VisualItem*>(item);
}

// Any nonzero number becomes 1. The flag setters compare with ==, so a stored 5 kept as it is
// would make setting TRUE look like a change.
LONG ReadFlag(CArchive& ar)
{
    LONG value = 0;
    ar >> value;
    return value != 0;
}

} // namespace

// Exchanges field and cell: with 0 in the field and 1 in the cell, the field ends as 1 and the
// cell as 0. A second call with the same handle puts both back.
void VisualItem::SwapNoticed(LONG& field, PropertyHandle* value, LONG argument)
{
    LONG previous = field;
    NotifyPage(NotifyBeforeChange, argument);
    field = PropertyCell<LONG>(*value);
    NotifyPage(NotifyAfterChange, argument);
    PropertyCell<LONG>(*value) = previous;
}

// The id decides the type inside the handle, and SwapProperty and FreePropertyCopy must use the
// same type for the same id. Master, layout page, style and designated graphics are kept as plain
// pointers, which hold no reference; the background and the size holder are kept as counted
// references.
PropertyHandle VisualItem::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropRememberedSize:
        return NewPropertyCell<SizeCell>({ m_rememberedSize.cx, m_rememberedSize.cy });
    case PropMaster:
        return NewPropertyCell<VisualItem*>(m_pMaster);
    case PropNoBackground:
        return NewPropertyCell<LONG>(m_bNoBackground);
    case PropBackground:
        // A clone, so later edits to the page's background do not reach the copy.
        return NewPropertyCell<Ref<GraphicItem>>(
            m_pBackground ? adopt(static_cast<GraphicItem*>(m_pBackground->Clone())) : nullptr);
    case PropInheritedStyle:
        // This is the style in effect: for a page without one of its own, it comes from the
        // nearest layout page that has one.
        return NewPropertyCell<DocumentObject*>(GetInheritedStyle());
    case PropFirstDesignated:
    case PropSecondDesignated:
        return NewPropertyCell<GraphicItem*>(m_pDesignated[id == PropFirstDesignated ? 0 : 1]);
    case PropFirstAttached:
    case PropSecondAttached: {
        // The handle carries one reference of its own.
        return Ref(m_pAttached[id == PropFirstAttached ? 0 : 1]).Leak();
    }
    case PropFirstAttachedValue:
    case PropSecondAttachedValue:
        return NewPropertyCell<LONG>(m_nAttachedValues[id == PropFirstAttachedValue ? 0 : 1]);
    case PropLayoutVisual:
        return NewPropertyCell<VisualItem*>(m_pLayoutVisual);
    case PropKeepLayout:
        return NewPropertyCell<LONG>(m_bKeepLayout);
    case PropPageSizeHolder:
        return NewPropertyCell<Ref<AttributeHolder>>(m_pPageSizeHolder);
    default:
        return ItemGroup::GetPropertyCopy(id);
    }
}

// Puts the handle's value into the page and leaves the page's old value in the handle, so swapping
// the same handle again reverses the change. Pages, background, style and designated graphics go
// through their setters, which keeps observer registrations and notices in order.
void VisualItem::SwapProperty(LONG id, PropertyHandle* value)
{
    switch (id) {
    case PropRememberedSize: {
        SizeCell& cell = PropertyCell<SizeCell>(*value);
        SizeCell previous { m_rememberedSize.cx, m_rememberedSize.cy };
        NotifyPage(NotifyBeforeChange, ChangeProperty);
        m_rememberedSize = CSize(cell[0], cell[1]);
        NotifyPage(NotifyAfterChange, ChangeProperty);
        cell = previous;
        return;
    }
    case PropMaster: {
        VisualItem*& cell = PropertyCell<VisualItem*>(*value);
        VisualItem* previous = m_pMaster;
        // The setter refuses a master that would close a ring. The page is then unchanged, and the
        // cell keeps its value so that it does not claim a swap that never took place.
        if (SetMaster(cell))
            cell = previous;
        return;
    }
    case PropNoBackground:
        SwapNoticed(m_bNoBackground, value, ChangeProperty);
        return;
    case PropBackground: {
        Ref<GraphicItem>& cell = PropertyCell<Ref<GraphicItem>>(*value);
        // Holds the old background while SetBackground drops the page's reference to it; a plain
        // pointer could be left dangling before it reaches the cell.
        Ref<GraphicItem> previous = m_pBackground;
        SetBackground(cell);
        cell = std::move(previous);
        return;
    }
    case PropInheritedStyle: {
        DocumentObject*& cell = PropertyCell<DocumentObject*>(*value);
        DocumentObject* previous = m_pInheritedStyle;
        SetInheritedStyle(cell);
        cell = previous;
        return;
    }
    case PropFirstDesignated:
    case PropSecondDesignated: {
        int index = id == PropFirstDesignated ? 0 : 1;
        GraphicItem*& cell = PropertyCell<GraphicItem*>(*value);
        GraphicItem* previous = m_pDesignated[index];
        SetDesignatedChild(index, cell);
        cell = previous;
        return;
    }
    case PropFirstAttached:
    case PropSecondAttached: {
        // The field takes the handle's reference and the handle the field's.
        NotifyPage(NotifyBeforeChange, ChangeBaseProperty);
        NotifyPage(NotifyAfterChange, ChangeBaseProperty);
        Ref<GraphicItem>& field = m_pAttached[id == PropFirstAttached ? 0 : 1];
        // Leak and adopt move the two references across without changing either count, so neither
        // graphic can be destroyed during the exchange.
        GraphicItem* previous = field.Leak();
        field = adopt(static_cast<GraphicItem*>(*value));
        *value = previous;
        return;
    }
    case PropFirstAttachedValue:
    case PropSecondAttachedValue:
        SwapNoticed(m_nAttachedValues[id == PropFirstAttachedValue ? 0 : 1], value, ChangeProperty);
        return;
    case PropLayoutVisual: {
        VisualItem*& cell = PropertyCell<VisualItem*>(*value);
        VisualItem* previous = m_pLayoutVisual;
        // On success the setter also clears the page's own style. This handle carries only the
        // layout page, so the style has to come back through its own property.
        if (SetLayoutVisual(cell))
            cell = previous;
        return;
    }
    case PropKeepLayout:
        SwapNoticed(m_bKeepLayout, value, ChangeBaseProperty);
        return;
    case PropPageSizeHolder: {
        // Swapped directly and not through SetPageSizeHolder, so the remembered size stays as it
        // was, and the next Refresh re-fits the children if the sizes now differ.
        m_pPageSizeHolder.Swap(PropertyCell<Ref<AttributeHolder>>(*value));
        NotifyPage(NotifyAfterChange, ChangeProperty);
        return;
    }
    default:
        ItemGroup::SwapProperty(id, value);
        return;
    }
}

// Takes whichever value the handle holds, the copied one or, after a swap, the one the page gave
// up. Freeing a plain pointer cell leaves its object alone, while a cell with a counted reference
// gives that reference back.
void VisualItem::FreePropertyCopy(LONG id, PropertyHandle value)
{
    switch (id) {
    case PropRememberedSize:
        FreePropertyCell<SizeCell>(value);
        return;
    case PropMaster:
    case PropLayoutVisual:
        FreePropertyCell<VisualItem*>(value);
        return;
    case PropNoBackground:
    case PropFirstAttachedValue:
    case PropSecondAttachedValue:
    case PropKeepLayout:
        FreePropertyCell<LONG>(value);
        return;
    case PropBackground:
        FreePropertyCell<Ref<GraphicItem>>(value);
        return;
    case PropInheritedStyle:
        FreePropertyCell<DocumentObject*>(value);
        return;
    case PropFirstDesignated:
    case PropSecondDesignated:
        FreePropertyCell<GraphicItem*>(value);
        return;
    case PropFirstAttached:
    case PropSecondAttached:
        // There is no cell here: the handle is the graphic, and the reference it carries is
        // released.
        ReleaseIfAny(static_cast<GraphicItem*>(value));
        return;
    case PropPageSizeHolder:
        FreePropertyCell<Ref<AttributeHolder>>(value);
        return;
    default:
        ItemGroup::FreePropertyCopy(id, value);
        return;
    }
}

void VisualItem::Serialize(CArchive& ar)
{
    {
        StoringScope storing(*this);
        if (ar.IsStoring()) {
            // The order of these writes is the stored form, and SerializeLoad must read in exactly
            // the same order. CArchive writes an object in full the first time and refers back to
            // it afterwards, so graphics and pages met again later are not stored twice.
            ar.WriteObject(m_pMaster);
            ar.WriteObject(m_pBackground);
            ar.WriteObject(m_pAttached[0]);
            ar.WriteObject(m_pAttached[1]);
            ar.WriteObject(m_pDesignated[0]);
            ar.WriteObject(m_pDesignated[1]);
            ar.WriteObject(m_pLayoutVisual);
            ar.WriteObject(m_pPageSizeHolder);
            ar << LONG(m_bNoBackground) << LONG(m_bKeepLayout);
            ar << LONG(m_rememberedSize.cx) << LONG(m_rememberedSize.cy);
            ar.WriteObject(m_pCachedImage);
            ar << m_nStoredValues[0] << m_nStoredValues[1];
        } else {
            SerializeLoad(ar);
        }
    }
    // The group part comes after the page's own part both when storing and when loading.
    ItemGroup::Serialize(ar);
}

void VisualItem::SerializeLoad(CArchive& ar)
{
    // A master or layout page that contains this page would hold it in a cycle.
    VisualItem* master = ReadPageOfKind(ar, KindVisualItem);
    // Two tests are needed: SetMaster finds a ring in the chain of masters, while IsBeingRead
    // catches a page whose own reading has not finished, such as one that contains this page.
    if (ItemGroup::IsBeingRead(master) || !SetMaster(master))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Lets go of any earlier background before the next one is read.
    SetBackground(nullptr);
    SetBackground(ReadGraphic(ar));
    SetAttachedGraphic(0, ReadGraphic(ar));
    SetAttachedGraphic(1, ReadGraphic(ar));
    SetDesignatedChild(0, ReadGraphic(ar));
    SetDesignatedChild(1, ReadGraphic(ar));
    // The layout page must answer to a kind of its own, where a master may be any page.
    VisualItem* layout = ReadPageOfKind(ar, KindLinkedVisualKind14);
    if (ItemGroup::IsBeingRead(layout) || !SetLayoutVisual(layout))
        AfxThrowArchiveException(CArchiveException::badIndex);
    AttributeHolder* holder = nullptr;
    ReadAttributeHolder(ar, holder);
    // The page holds a reference of its own, so that pages sharing a holder each release theirs.
    m_pPageSizeHolder = Ref(holder);
    // The flags and the size are assigned without their setters, so reading them records no change
    // and sends no notice.
    m_bNoBackground = ReadFlag(ar);
    m_bKeepLayout = ReadFlag(ar);
    LONG width = 0;
    LONG height = 0;
    ar >> width >> height;
    // The stored size is kept instead of the holder's. If the holder's record now gives another
    // size, the next Refresh scales the children from this one.
    m_rememberedSize = CSize(width, height);
    ReleaseCachedImage();
    // Ref adds a reference for the page, unlike SetCachedImage, which takes over the caller's.
    m_pCachedImage = Ref(static_cast<DibImage*>(ReadHeldObject(ar, RUNTIME_CLASS(DibImage))));
    ar >> m_nStoredValues[0] >> m_nStoredValues[1];
}
