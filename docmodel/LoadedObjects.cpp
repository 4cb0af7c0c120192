#include "docmodel/LoadedObjects.h"

BOOL ClaimLoadedObject(ChangeNotifier* object)
{
    if (object->GetRefCount() != 0)
        return FALSE;
    object->AddRef();
    return TRUE;
}
