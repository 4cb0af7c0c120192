// Pages: construction, copies, kinds and the setters of the page's references.
#include "docmodel/VisualItem.h"

#include "docmodel/AttributeRecord.h"
#include "docmodel/GraphicItem.h"
#include "render/DibImage.h"

// Builds, copies and tears down pages, and changes their references and values. Each setter except
// the one for the cached image first compares with the value held, then calls RecordChange while
// the old value is still in the field, and only then assigns; some also send a notice before and
// after. The master and layout page setters walk the chain of pages first, so a refused ring
// leaves neither a record nor a notice, and they move this page's observer registration along with
// the reference. Copying and destruction run through the same setters, so registrations stay in
// step with references.
IMPLEMENT_SERIAL(VisualItem, ItemGroup, 1)

VisualItem::VisualItem()
    : ItemGroup(TRUE)
{
    InitDefaults();
}

VisualItem::VisualItem(const VisualItem& other)
    : ItemGroup(other)
{
    InitDefaults();
    CopyFrom(other);
}

VisualItem::~VisualItem()
{
    // Derived parts are already gone here, so virtual calls made by the setters reach this class's
    // versions, not those of a derived page.
    ClearReferences();
}

// Going through the setters also takes this page off the observer lists of its master and layout
// page, which dropping the references alone would not do. Null skips the chain test, so clearing
// is never refused.
void VisualItem::ClearReferences()
{
    SetBackground(nullptr);
    SetMaster(nullptr);
    SetAttachedGraphic(0, nullptr);
    SetAttachedGraphic(1, nullptr);
    SetDesignatedChild(0, nullptr);
    SetDesignatedChild(1, nullptr);
    SetLayoutVisual(nullptr);
    SetInheritedStyle(nullptr);
    SetPageSizeHolder(nullptr);
    ReleaseCachedImage();
}

void VisualItem::InitDefaults()
{
    m_scale[0] = 1.0;
    m_scale[1] = 1.0;
    m_nStoredValues[0] = 100;
    m_nStoredValues[1] = 100;
    TimeValue start;
    TimeValue end(0, 0, 10);
    SetStartTime(&start);
    SetEndTime(&end);
}

// Master and layout page are shared with the source, while the background is cloned. Attached
// graphics and their values are not carried over.
void VisualItem::CopyFrom(const VisualItem& other)
{
    if (&other == this)
        return;
    SetMaster(other.m_pMaster);
    SetBackground(
        other.m_pBackground ? adopt(static_cast<GraphicItem*>(other.m_pBackground->Clone())) : nullptr);
    for (int i = 0; i < 2; ++i) {
        // The designated graphic is found by position: child 3 of the source becomes child 3 of
        // the copy. This relies on the group copy having put the children in the same order.
        TimelineItem* child = ChildAt(other.IndexOfChild(other.m_pDesignated[i]));
        SetDesignatedChild(i,
            child && child->IsKindOf(RUNTIME_CLASS(GraphicItem)) ? static_cast<GraphicItem*>(child)
                                                                 : nullptr);
    }
    SetKeepLayout(other.m_bKeepLayout);
    SetLayoutVisual(other.m_pLayoutVisual);
    // Must follow SetLayoutVisual, which clears the style. The getter also searches the source's
    // layout pages, so a style the source merely inherits becomes the copy's own.
    SetInheritedStyle(other.GetInheritedStyle());
    SetPageSizeHolder(other.m_pPageSizeHolder);
    SetNoBackground(other.m_bNoBackground);
    ReleaseCachedImage();
    m_nStoredValues[0] = other.m_nStoredValues[0];
    m_nStoredValues[1] = other.m_nStoredValues[1];
}

int VisualItem::GetKind() const
{
    return KindVisualItem;
}

BOOL VisualItem::IsKind(int kind) const
{
    return ObjectKindIncludes(KindVisualItem, kind);
}

TimelineItem* VisualItem::Clone() const
{
    return new VisualItem(*this);
}

// If A has master B and B has master C, giving C the master A walks A, B, C, meets C and answers
// TRUE. A chain of 256 links that misses the page still answers FALSE; the 257th link answers
// TRUE.
BOOL VisualItem::ChainReaches(const VisualItem* first, const VisualItem* page, BOOL layoutChain)
{
    int length = 0;
    for (const VisualItem* link = first; link; link = layoutChain ? link->m_pLayoutVisual : link->m_pMaster) {
        // A chain longer than any page chain can be is taken for a ring.
        if (link == page || ++length > MaxChainLength)
            return TRUE;
    }
    return FALSE;
}

void VisualItem::NotifyPage(int code, LONG argument)
{
    if (AreNoticesEnabled())
        Notify(code, argument, this);
}

BOOL VisualItem::SetMaster(VisualItem* master)
{
    if (master == m_pMaster)
        return TRUE;
    if (master && ChainReaches(master, this, FALSE))
        return FALSE;
    RecordChange(PropMaster);
    NotifyPage(NotifyBeforeChange, ChangeProperty);
    // The old master is left before the assignment, because that may release the last reference to
    // it.
    if (m_pMaster)
        m_pMaster->RemoveObserver(this);
    m_pMaster = Ref(master);
    if (master)
        master->AddObserver(this);
    NotifyPage(NotifyAfterChange, ChangeProperty);
    return TRUE;
}

BOOL VisualItem::SetBackground(GraphicItem* background)
{
    if (background == m_pBackground)
        return TRUE;
    RecordChange(PropBackground);
    NotifyPage(NotifyBeforeChange, ChangeProperty);
    m_pBackground = Ref(background);
    NotifyPage(NotifyAfterChange, ChangeProperty);
    return TRUE;
}

BOOL VisualItem::SetLayoutVisual(VisualItem* layout)
{
    if (layout == m_pLayoutVisual)
        return TRUE;
    if (layout && ChainReaches(layout, this, TRUE))
        return FALSE;
    RecordChange(PropLayoutVisual);
    NotifyPage(NotifyBeforeChange, ChangeProperty);
    if (m_pLayoutVisual)
        m_pLayoutVisual->RemoveObserver(this);
    m_pLayoutVisual = Ref(layout);
    if (layout)
        layout->AddObserver(this);
    // A style of the page's own would hide the new layout page's, since GetInheritedStyle takes
    // the nearest one. If there was a style, its removal is recorded as a separate change.
    SetInheritedStyle(nullptr);
    NotifyPage(NotifyAfterChange, ChangeProperty);
    return TRUE;
}

BOOL VisualItem::SetInheritedStyle(DocumentObject* style)
{
    if (style == m_pInheritedStyle)
        return TRUE;
    RecordChange(PropInheritedStyle);
    m_pInheritedStyle = Ref(style);
    return TRUE;
}

// The index must be 0 or 1, as it goes unchecked into the array.
BOOL VisualItem::SetDesignatedChild(int index, GraphicItem* child)
{
    if (child == m_pDesignated[index])
        return TRUE;
    RecordChange(index == 0 ? PropFirstDesignated : PropSecondDesignated);
    m_pDesignated[index] = Ref(child);
    return TRUE;
}

BOOL VisualItem::SetAttachedGraphic(int index, GraphicItem* graphic)
{
    if (graphic == m_pAttached[index])
        return TRUE;
    RecordChange(index == 0 ? PropFirstAttached : PropSecondAttached);
    m_pAttached[index] = Ref(graphic);
    return TRUE;
}

BOOL VisualItem::SetAttachedValue(int index, LONG value)
{
    if (value == m_nAttachedValues[index])
        return TRUE;
    RecordChange(index == 0 ? PropFirstAttachedValue : PropSecondAttachedValue);
    m_nAttachedValues[index] = value;
    return TRUE;
}

BOOL VisualItem::SetNoBackground(BOOL flag)
{
    if (flag == m_bNoBackground)
        return TRUE;
    RecordChange(PropNoBackground);
    m_bNoBackground = flag;
    return TRUE;
}

BOOL VisualItem::SetKeepLayout(BOOL flag)
{
    if (flag == m_bKeepLayout)
        return TRUE;
    RecordChange(PropKeepLayout);
    m_bKeepLayout = flag;
    return TRUE;
}

BOOL VisualItem::SetRememberedSize(LONG width, LONG height)
{
    if (m_rememberedSize == CSize(width, height))
        return TRUE;
    RecordChange(PropRememberedSize);
    NotifyPage(NotifyBeforeChange, ChangeProperty);
    m_rememberedSize = CSize(width, height);
    NotifyPage(NotifyAfterChange, ChangeProperty);
    return TRUE;
}

BOOL VisualItem::SetPageSizeHolder(AttributeHolder* holder)
{
    if (holder == m_pPageSizeHolder)
        return TRUE;
    RecordChange(PropPageSizeHolder);
    // Replacing an existing holder leaves the remembered size alone. Going from 720 by 540 to 960
    // by 540, Refresh then finds the sizes different and scales the children.
    if (!m_pPageSizeHolder && holder) {
        CSize size = holder->GetSize();
        SetRememberedSize(size.cx, size.cy);
    }
    if (m_pPageSizeHolder) {
        NotifyPage(NotifyBeforeChange, ChangeProperty);
        m_pPageSizeHolder = nullptr;
    }
    // A holder without a record leaves the page with no holder.
    if (holder && holder->GetRecord())
        m_pPageSizeHolder = adopt(new AttributeHolder(holder->GetRecord()));
    return TRUE;
}

DocumentObject* VisualItem::GetInheritedStyle() const
{
    int length = 0;
    // The nearest page with a style wins, and the count ends the walk even if the layout pages
    // form a ring.
    for (const VisualItem* page = this; page && ++length <= MaxChainLength; page = page->m_pLayoutVisual) {
        if (page->m_pInheritedStyle)
            return page->m_pInheritedStyle;
    }
    return nullptr;
}

void VisualItem::ReleaseCachedImage()
{
    m_pCachedImage = nullptr;
}

void VisualItem::SetCachedImage(DibImage* image)
{
    m_pCachedImage = adopt(image);
}

BOOL VisualItem::PageEditQuery(LONG)
{
    return TRUE;
}

BOOL VisualItem::ApplyLayout(VisualItem*)
{
    return TRUE;
}
