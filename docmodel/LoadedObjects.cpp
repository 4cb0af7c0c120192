/*
 * Decides which holder owns an object read from an archive: the first claim succeeds and leaves a
 * mark, a reference count or a taken flag, that makes later claims fail. References to unfinished
 * objects are refused by an exception.
 */
#include "docmodel/LoadedObjects.h"

#include "docmodel/LinkPair.h"
#include "docmodel/ObjectList.h"
#include "modelcore/KeyMap.h"
#include "modelcore/TimeValue.h"

BOOL ClaimLoadedObject(ChangeNotifier* object)
{
    // The first claim raises the count from 0 to 1; a second one finds 1 and fails.
    if (object->GetRefCount() != 0)
        return FALSE;
    object->AddRef();
    return TRUE;
}

BOOL ClaimUncountedObject(CObject* object)
{
    if (!object || object->IsKindOf(RUNTIME_CLASS(ChangeNotifier)))
        return FALSE;
    if (object->IsKindOf(RUNTIME_CLASS(TimeValue)))
        return static_cast<TimeValue*>(object)->Claim();
    if (object->IsKindOf(RUNTIME_CLASS(KeyMap)))
        return static_cast<KeyMap*>(object)->Claim();
    if (object->IsKindOf(RUNTIME_CLASS(ChildList)))
        return static_cast<ChildList*>(object)->TakeForGroup();
    if (object->IsKindOf(RUNTIME_CLASS(LinkPair))) {
        auto* pair = static_cast<LinkPair*>(object);
        if (pair->m_bTaken)
            return FALSE;
        pair->m_bTaken = TRUE;
    }
    return TRUE;
}

void RefuseObjectBeingRead(const CArchive& ar, const CObject* object)
{
    if (ar.IsObjectBeingRead(object))
        AfxThrowArchiveException(CArchiveException::badIndex);
}

CObject* ReadHeldObject(CArchive& ar, const CRuntimeClass* readClass)
{
    CObject* object = ar.ReadObject(readClass);
    // The check has to follow the read, which is what yields the object to test.
    RefuseObjectBeingRead(ar, object);
    return object;
}
