// The table of kernel objects behind HANDLE values (files, find handles, semaphores, processes ...).
// Every kind derives from KernelObject; CloseHandle drops the table's reference and the object goes
// when its last handle is closed.
#pragma once

#include <memory>

#include "platform/base/WinTypes.h"

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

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

// Number of open kernel handles, for leak checks in tests.
size_t KernelHandleCount();

} // namespace platform
