/*
 * Both failures answer 0 with nothing left allocated: a block that cannot be locked is freed
 * first.
 */
#include "render/HandleTableBlock.h"

int AllocBlockFromHandleTable(MHANDLE* handle, void** pointer, DWORD size)
{
    *pointer = nullptr;
    *handle = MHAlloc(size);
    if (!*handle)
        return 0;
    *pointer = MHLock(*handle, 0);
    if (!*pointer) {
        MHFree(*handle);
        *handle = 0;
        return 0;
    }
    return 1;
}
