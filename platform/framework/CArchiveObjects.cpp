// Object and class references of the archive.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/framework/CArchive.h"
#include "platform/framework/CFile.h"
#include "platform/framework/Exceptions.h"

namespace {

constexpr WORD NullTag = 0;
constexpr WORD NewClassTag = 0xFFFF;
constexpr WORD ClassTag = 0x8000;
// Also the first index too large for the short form. As a short class tag, 0x7FFF would become
// 0x8000 | 0x7FFF = 0xFFFF, the mark of a new class.
constexpr WORD BigObjectTag = 0x7FFF;
constexpr DWORD BigClassTag = 0x80000000;
// Keeps indexes clear of bit 31, which marks a class in the 32-bit form.
constexpr DWORD MaxMapCount = 0x3FFFFFFE;

std::vector<CArchive::LoadEndHandler>& LoadEndHandlers()
{
    // Built on first use, so handlers can be registered from static initializers in other source
    // files whatever their order.
    static std::vector<CArchive::LoadEndHandler> handlers;
    return handlers;
}

std::vector<CArchive::FailedObjectHandler>& FailedObjectHandlers()
{
    static std::vector<CArchive::FailedObjectHandler> handlers;
    return handlers;
}

bool FreedByHandler(const CArchive& ar, CObject* object)
{
    // The first handler that answers true takes the object over; later ones are not asked.
    for (CArchive::FailedObjectHandler handler : FailedObjectHandlers()) {
        if (handler(ar, object))
            return true;
    }
    return false;
}

} // namespace

// Numbers start at 1 because 0 stands for null. Storing puts the number in m_storeMap; loading
// ignores the result but keeps the counter equal to the size of m_loadArray, so both directions
// number alike and meet the same limit.
DWORD CArchive::NextMapIndex()
{
    if (m_nMapCount >= MaxMapCount)
        ThrowArchiveException(CArchiveException::badIndex);
    return m_nMapCount++;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    ThrowIfWrongDirection(false);
    // Schema 0xFFFF marks a class that cannot be serialized; ReadClass refuses it as well.
    if (pClassRef->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    auto [entry, isNew] = m_storeMap.try_emplace(pClassRef, 0);
    if (!isNew) {
        DWORD nClassIndex = entry->second;
        // A known class with index 5 is written as 0x8005.
        if (nClassIndex < BigObjectTag)
            *this << WORD(ClassTag | nClassIndex);
        else
            *this << BigObjectTag << DWORD(BigClassTag | nClassIndex);
        return;
    }
    DWORD& index = entry->second;
    index = NextMapIndex();
    *this << NewClassTag;
    pClassRef->Store(*this);
}

void CArchive::WriteObject(const CObject* pOb)
{
    ThrowIfWrongDirection(false);
    if (!pOb) {
        *this << NullTag;
        return;
    }
    // Matching is by address, so shared objects and cycles are stored once.
    auto found = m_storeMap.find(pOb);
    if (found != m_storeMap.end()) {
        DWORD nObIndex = found->second;
        if (nObIndex < BigObjectTag)
            *this << WORD(nObIndex);
        else
            *this << BigObjectTag << nObIndex;
        return;
    }
    // The class takes its number before the object, the order ReadObjectWithin repeats. Storing A,
    // B of the same class and A again gives 0xFFFF, the class record (1) and A's data (2), then
    // 0x8001 and B's data (3), then 0x0002.
    WriteClass(pOb->GetRuntimeClass());
    // Entered before its data, so references back to it from inside resolve.
    m_storeMap.emplace(pOb, NextMapIndex());
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    ThrowIfWrongDirection(true);
    // Slot 0 stands for null, so real entries start at 1 as in the storing archive and tag 0
    // resolves to a null object.
    if (m_loadArray.empty())
        m_loadArray.push_back({ nullptr, false });

    WORD wTag = 0;
    *this >> wTag;
    DWORD obTag = 0;
    // Both forms end up with the class mark in bit 31: 0x8005 becomes 0x80000005 and 0x0005 stays
    // 5. The new-class tag becomes 0x80007FFF, which passes the class test and is then told apart
    // by wTag.
    if (wTag == BigObjectTag)
        *this >> obTag;
    else
        obTag = (DWORD(wTag & ClassTag) << 16) | (wTag & ~ClassTag);

    // An object reference, not a class: the null result sends the caller to pObTag, and a caller
    // that gave none cannot accept one.
    if (!(obTag & BigClassTag)) {
        if (!pObTag)
            ThrowArchiveException(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    if (wTag == NewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        // Classes without a schema cannot come from an archive.
        if (!pClassRef || pClassRef->m_wSchema == 0xFFFF)
            ThrowArchiveException(CArchiveException::badClass);
        // A versionable class may be loaded with another schema, which is remembered because later
        // objects of the class carry only its index. Other classes must match exactly.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                ThrowArchiveException(CArchiveException::badSchema);
            m_loadedSchemas[pClassRef] = nSchema;
        }
        NextMapIndex();
        m_loadArray.push_back({ pClassRef, true });
    } else {
        DWORD nClassIndex = obTag & ~BigClassTag;
        // The isClass check must come before the cast, since classes and objects share the array
        // as untyped pointers.
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || !m_loadArray[nClassIndex].isClass)
            ThrowArchiveException(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nClassIndex].pointer);
        auto schema = m_loadedSchemas.find(pClassRef);
        nSchema
            = schema != m_loadedSchemas.end() ? schema->second : pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA;
    }

    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        ThrowArchiveException(CArchiveException::badClass);
    // Without pSchema, as from SerializeClass, the schema is left for GetObjectSchema to fetch.
    if (pSchema)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::AddLoadEndHandler(LoadEndHandler handler)
{
    LoadEndHandlers().push_back(handler);
}

void CArchive::AddFailedObjectHandler(FailedObjectHandler handler)
{
    FailedObjectHandlers().push_back(handler);
}

void CArchive::EndLoad(bool failed) const
{
    for (LoadEndHandler handler : LoadEndHandlers())
        handler(*this, failed);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    // Nested reads, made by the Serialize of an outer object, skip the load-end handlers, which
    // must run once for the whole object graph.
    if (m_nReadDepth > 0)
        return ReadObjectWithin(pClassRefRequested);
    ++m_nReadDepth;
    CObject* pOb = nullptr;
    try {
        pOb = ReadObjectWithin(pClassRefRequested);
    } catch (...) {
        --m_nReadDepth;
        EndLoad(true);
        throw;
    }
    --m_nReadDepth;
    // Outside the try block, so an exception from a handler does not run the handlers again as a
    // failure.
    EndLoad(false);
    return pOb;
}

CObject* CArchive::ReadObjectWithin(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

    if (!pClassRef) {
        // Index 0 passes and yields null without a class check, as does the cleared slot of an
        // object whose load failed.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass)
            ThrowArchiveException(CArchiveException::badIndex);
        CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].pointer);
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            ThrowArchiveException(CArchiveException::badClass);
        return pOb;
    }

    CObject* pOb = pClassRef->CreateObject();
    if (!pOb)
        AfxThrowMemoryException();
    // Entered before Serialize runs, so references back to the object from its own data resolve.
    // The slot is kept as an index because nested reads may reallocate the array.
    NextMapIndex();
    const size_t slot = m_loadArray.size();
    m_loadArray.push_back({ pOb, false });
    // Nested objects set their own schema; saving this one lets the outer Serialize still fetch
    // its value after reading a member object.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    m_objectsBeingRead.push_back(pOb);
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // Nobody holds an object whose load failed: it goes, with what it adopted before the failure.
        m_loadArray[slot].pointer = nullptr;
        // Schema and stack are restored before the handlers or the destructor run, so the object
        // no longer counts as being read.
        m_nObjectSchema = nSchemaSave;
        m_objectsBeingRead.pop_back();
        if (!FreedByHandler(*this, pOb))
            delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    m_objectsBeingRead.pop_back();
    return pOb;
}

bool CArchive::IsObjectBeingRead(const CObject* pOb) const
{
    // Searches every nesting level, not just the innermost.
    return pOb
        && std::find(m_objectsBeingRead.begin(), m_objectsBeingRead.end(), pOb) != m_objectsBeingRead.end();
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // No class is requested, so any serializable class is accepted and the caller must check the
    // type it needs.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
