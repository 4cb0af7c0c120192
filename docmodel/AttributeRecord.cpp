/*
 * Keeps page attributes in counted records and gives access to them through holders. A record
 * copies, swaps and frees its attributes as property cells chosen by id, with notices around each
 * swap. A holder passes property, observer and undo calls on to its record, so holders sharing one
 * record see the same values and changes. Without a record a holder answers zeros or null and
 * ignores swaps.
 */
#include "docmodel/AttributeRecord.h"

#include "modelcore/ChangeCode.h"

IMPLEMENT_SERIAL(AttributeRecord, UndoableObject, 1)
IMPLEMENT_SERIAL(AttributeHolder, UndoableObject, 1)

AttributeRecord::AttributeRecord(const AttributeRecord& other)
    : UndoableObject(other)
    , m_nWidth(other.m_nWidth)
    , m_nHeight(other.m_nHeight)
    , m_lengths(other.m_lengths)
    , m_nValue100(other.m_nValue100)
    , m_nValue104(other.m_nValue104)
    , m_nValue108(other.m_nValue108)
    , m_nScaleMode(other.m_nScaleMode)
{
}

void AttributeRecord::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    if (ar.IsStoring()) {
        ar << m_nWidth << m_nHeight;
        for (LONG length : m_lengths)
            ar << length;
        // The three values go out in this order, not in field order, and the loading branch must
        // match it.
        ar << m_nValue108 << m_nValue104 << m_nValue100 << m_nScaleMode;
        return;
    }
    ar >> m_nWidth >> m_nHeight;
    for (LONG& length : m_lengths)
        ar >> length;
    ar >> m_nValue108 >> m_nValue104 >> m_nValue100 >> m_nScaleMode;
}

// The id settles the cell type, and SwapProperty and FreePropertyCopy must use the same type for
// that id. A new property needs a case in all three.
PropertyHandle AttributeRecord::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropSize:
        return NewPropertyCell(SizeCell { m_nWidth, m_nHeight });
    case PropLengths:
        return NewPropertyCell(m_lengths);
    case PropValue100:
        return NewPropertyCell(m_nValue100);
    case PropValue104:
        return NewPropertyCell(m_nValue104);
    case PropValue108:
        return NewPropertyCell(m_nValue108);
    case PropScaleMode:
        return NewPropertyCell(m_nScaleMode);
    default:
        return UndoableObject::GetPropertyCopy(id);
    }
}

// T must be the exact type the cell was made with. The old value ends up in the cell, so a second
// swap with the same handle restores the field: 4 with a cell of 7 gives 7 and 4, then 4 and 7.
template <typename T> void AttributeRecord::SwapNoticed(T& field, PropertyHandle value)
{
    if (AreNoticesEnabled())
        Notify(NotifyBeforeChange, ChangeAttributeRecord);
    std::swap(field, PropertyCell<T>(value));
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeAttributeRecord);
}

void AttributeRecord::SwapProperty(LONG id, PropertyHandle* value)
{
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeAttributeRecord, this);
    switch (id) {
    case PropSize: {
        SizeCell size { m_nWidth, m_nHeight };
        SwapNoticed(size, *value);
        m_nWidth = size[0];
        m_nHeight = size[1];
        break;
    }
    case PropLengths:
        SwapNoticed(m_lengths, *value);
        break;
    case PropValue100:
        SwapNoticed(m_nValue100, *value);
        break;
    case PropValue104:
        SwapNoticed(m_nValue104, *value);
        break;
    case PropValue108:
        SwapNoticed(m_nValue108, *value);
        break;
    case PropScaleMode:
        SwapNoticed(m_nScaleMode, *value);
        break;
    default:
        UndoableObject::SwapProperty(id, value);
        break;
    }
}

void AttributeRecord::FreePropertyCopy(LONG id, PropertyHandle value)
{
    switch (id) {
    case PropSize:
        FreePropertyCell<SizeCell>(value);
        break;
    case PropLengths:
        FreePropertyCell<LengthsCell>(value);
        break;
    case PropValue100:
    case PropValue104:
    case PropValue108:
    case PropScaleMode:
        FreePropertyCell<LONG>(value);
        break;
    default:
        UndoableObject::FreePropertyCopy(id, value);
        break;
    }
}

// The new record comes with its own reference, which adopt takes over, so this holder is its sole
// owner and later changes do not reach the source.
AttributeHolder::AttributeHolder(const AttributeHolder& other)
    : UndoableObject(other)
    , m_pRecord(other.m_pRecord ? adopt(new AttributeRecord(*other.m_pRecord)) : nullptr)
{
}

AttributeHolder::AttributeHolder(AttributeRecord* record)
    : m_pRecord(record)
{
}

AttributeHolder::~AttributeHolder() = default;

// The record goes first because Release may destroy the holder; no member may be touched after it.
void AttributeHolder::ReleaseWithRecord()
{
    m_pRecord = nullptr;
    Release();
}

void AttributeHolder::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_pRecord);
        return;
    }
    // The old record is dropped before the read, so a read that throws leaves the holder without
    // one. A stored null loads as no record.
    m_pRecord = nullptr;
    AttributeRecord* record = nullptr;
    ReadAttributeRecord(ar, record);
    m_pRecord = Ref(record);
}

CSize AttributeHolder::GetSize() const
{
    return m_pRecord ? m_pRecord->GetSize() : CSize(0, 0);
}

LONG AttributeHolder::GetWidth() const
{
    return m_pRecord ? m_pRecord->m_nWidth : 0;
}

LONG AttributeHolder::GetHeight() const
{
    return m_pRecord ? m_pRecord->GetHeight() : 0;
}

LONG AttributeHolder::GetScaleMode() const
{
    return m_pRecord ? m_pRecord->GetScaleMode() : 0;
}

// The observer is registered on the record, not the holder. Without a record the call does
// nothing, and a record loaded later does not know the observer.
void AttributeHolder::AddObserver(ChangeNotifier* observer, LONG)
{
    if (m_pRecord)
        m_pRecord->ChangeNotifier::AddObserver(observer);
}

// Reaches only the present record, so observers have to be removed before the holder loads or
// drops its record.
void AttributeHolder::RemoveObserver(ChangeNotifier* observer)
{
    if (m_pRecord)
        m_pRecord->ChangeNotifier::RemoveObserver(observer);
}

BOOL AttributeHolder::SetUndoContext(ChangeHistoryList* context)
{
    // A shared record takes the new context for all its holders.
    if (m_pRecord)
        m_pRecord->SetUndoContext(context);
    return UndoableObject::SetUndoContext(context);
}

// Ids go to the record even when it does not know them; the holder's own base is not asked. Null
// means there was no record to copy from.
PropertyHandle AttributeHolder::GetPropertyCopy(LONG id)
{
    return m_pRecord ? m_pRecord->GetPropertyCopy(id) : nullptr;
}

void AttributeHolder::SwapProperty(LONG id, PropertyHandle* value)
{
    if (m_pRecord)
        m_pRecord->SwapProperty(id, value);
}

void AttributeHolder::FreePropertyCopy(LONG id, PropertyHandle value)
{
    if (m_pRecord)
        m_pRecord->FreePropertyCopy(id, value);
}

CArchive& ReadAttributeRecord(CArchive& ar, AttributeRecord*& record)
{
    // The static_cast relies on ReadObject, which throws when the stored object is not of the
    // given class.
    record = static_cast<AttributeRecord*>(ar.ReadObject(RUNTIME_CLASS(AttributeRecord)));
    return ar;
}

CArchive& ReadAttributeHolder(CArchive& ar, AttributeHolder*& holder)
{
    holder = static_cast<AttributeHolder*>(ar.ReadObject(RUNTIME_CLASS(AttributeHolder)));
    return ar;
}
