// A small module for the kernel tests: resources, an export by name and entries by ordinal.
#include "platform/win32.h"

extern "C" INT_PTR TestModuleAnswer()
{
    return 42;
}

static INT_PTR OrdinalOnly()
{
    return 17;
}

extern "C" const PlatformOrdinal platform_ordinals[] = {
    { 1, &TestModuleAnswer },
    { 17, &OrdinalOnly },
    { 0, nullptr },
};
