/*
 * Deletes the object handed to it and answers the old address, which must not be dereferenced
 * afterwards.
 */
#include "uiframework/WCategory.h"

IMPLEMENT_DYNCREATE(WCategory, CObject)

void* WCategory::Op9(CObject* object, int)
{
    void* address = object;
    delete object;
    return address;
}
