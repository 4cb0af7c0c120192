/*
 * Maps the C runtime call onto glibc's malloc_trim, ignoring its result.
 */
#include "platform/base/Heap.h"

#include <malloc.h>

int _heapmin()
{
    malloc_trim(0);
    return 0;
}
