// The platform's own side of KernelObject.h, for its areas and its tests only; clients use the API
// that KernelObject.h declares.
#pragma once

#include <memory>

#include "platform/kernel/KernelObject.h"
#include "platform/kernel/TestHooks.h"

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Waits until the object is signalled; objects that cannot be waited on fail.
    virtual DWORD Wait(DWORD milliseconds);
};

// Enters an object and answers its new handle (never NULL, never INVALID_HANDLE_VALUE).
HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle);

template <class T> std::shared_ptr<T> KernelObjectAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupKernelObject(handle));
}

} // namespace platform
