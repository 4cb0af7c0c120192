/*
 * Keeps the run-time class records in one linked list and answers type questions from them. Static
 * AFX_CLASSINIT objects enter each record through AfxClassInit during start-up; name lookup,
 * creation by name and archive loading then walk that list, while kind-of tests follow the
 * base-class links instead.
 */
#include "platform/framework/CObject.h"

#include <cstring>

#include "platform/framework/CArchive.h"

namespace {

// The head is a local static, so it is ready whichever source file's static objects register
// first.
CRuntimeClass*& RegistryHead()
{
    static CRuntimeClass* head = nullptr;
    return head;
}

// Longest class name an archive class record may carry.
constexpr WORD MaxStoredClassName = 63;

} // namespace

CRuntimeClass CObject::classCObject = { "CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr };
static AFX_CLASSINIT afxClassInitCObject(RUNTIME_CLASS(CObject));

void AfxClassInit(CRuntimeClass* pNewClass)
{
    // New records go in front, so if two classes share a name, FromName returns the one registered
    // last.
    pNewClass->m_pNextClass = RegistryHead();
    RegistryHead() = pNewClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* pClass = this; pClass; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    for (CRuntimeClass* pClass = RegistryHead(); pClass; pClass = pClass->m_pNextClass) {
        if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0)
            return pClass;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    WORD nLen = WORD(std::strlen(m_lpszClassName));
    // The cast keeps the low 16 bits and so drops VERSIONABLE_SCHEMA: 0x80000002 is stored as 2.
    ar << WORD(m_wSchema) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    *pwSchemaNum = wSchema;
    char szClassName[MaxStoredClassName + 1];
    // The length is checked before reading, so 63 characters plus the terminator just fit and a
    // length of 64 is refused with the buffer untouched.
    if (nLen > MaxStoredClassName || ar.Read(szClassName, nLen) != nLen)
        return nullptr;
    szClassName[nLen] = '\0';
    return FromName(szClassName);
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

void CObject::Serialize(CArchive&) { }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
