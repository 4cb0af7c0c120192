#include "docmodel/LoadedObjects.h"

BOOL ClaimLoadedObject(ChangeNotifier* object)
{
    if (object->GetRefCount() != 0)
        return FALSE;
    object->AddRef();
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
    RefuseObjectBeingRead(ar, object);
    return object;
}
