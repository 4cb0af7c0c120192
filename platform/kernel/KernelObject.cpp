/*
 * Keeps one process-wide map from handle values to shared kernel objects, guarded by a single
 * mutex. InsertKernelObject adds a reference, LookupKernelObject copies one out and CloseHandle
 * removes it. WaitForSingleObject looks the object up and then calls its virtual Wait with the
 * table unlocked, so a long wait does not block other handle calls.
 */
#include "platform/kernel/KernelObject.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/TestHooks.h"

namespace platform {

struct KernelHandleTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Handles run 0x100, 0x104, 0x108 and so on; closing one does not move the counter back.
    uintptr_t next = 0x100;
};

KernelHandleTable& KernelHandles()
{
    static KernelHandleTable table;
    return table;
}

DWORD KernelObject::Wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object)
{
    auto& table = KernelHandles();
    std::lock_guard lock(table.mutex);
    uintptr_t value = table.next;
    table.next += 4; // handle values are multiples of four, as the platform's are
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

// Copying the shared pointer under the lock keeps the object alive for the caller even if another
// thread closes the handle.
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle)
{
    auto& table = KernelHandles();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

size_t KernelHandleCount()
{
    auto& table = KernelHandles();
    std::lock_guard lock(table.mutex);
    return table.objects.size();
}

} // namespace platform

BOOL CloseHandle(HANDLE handle)
{
    // Declared outside the locked block so that the object's destructor can itself close handles
    // without deadlocking.
    std::shared_ptr<platform::KernelObject> object;
    {
        auto& table = platform::KernelHandles();
        std::lock_guard lock(table.mutex);
        auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        table.objects.erase(it);
    }
    // The object is destroyed here, outside the table's lock.
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    auto object = platform::LookupKernelObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds);
}
