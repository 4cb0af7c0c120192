/*
 * Keeps graphics objects in one process-wide table keyed by handle value and answers the public
 * delete, type and describe calls from it. Each table function locks the mutex only for its own
 * duration and hands out shared pointers, so the objects' virtual methods run outside the lock on
 * an object that cannot vanish meanwhile. Deletion looks the object up first, to decide whether it
 * may go, and only then removes it.
 */
#include "platform/raster/GdiObject.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/TestHooks.h"

namespace platform {

namespace {

    struct GdiObjectTable {
        std::mutex mutex;
        std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
        // Steps by 4 from here: the first handles are 0x10000, 0x10004 and 0x10008.
        uintptr_t next = 0x10000;
        size_t stockCount = 0;
    };

    GdiObjectTable& GdiObjects()
    {
        static GdiObjectTable table;
        return table;
    }

} // namespace

int GdiObject::Describe(int, void*) const
{
    return 0;
}

HGDIOBJ InsertGdiObject(std::shared_ptr<GdiObject> object)
{
    auto& table = GdiObjects();
    std::lock_guard lock(table.mutex);
    uintptr_t value = table.next;
    table.next += 4;
    auto handle = reinterpret_cast<HGDIOBJ>(value);
    object->m_handle = handle;
    // m_stock must be set before insertion, as the count is taken only here.
    if (object->m_stock)
        ++table.stockCount;
    table.objects.emplace(value, std::move(object));
    return handle;
}

std::shared_ptr<GdiObject> LookupGdiObject(HGDIOBJ handle)
{
    auto& table = GdiObjects();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool RemoveGdiObject(HGDIOBJ handle)
{
    // Declared before the lock so that it is destroyed after it: if this is the last reference,
    // the destructor runs with the mutex free and may use the table.
    std::shared_ptr<GdiObject> object;
    auto& table = GdiObjects();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.objects.end() || it->second->m_stock)
        return false;
    object = std::move(it->second);
    table.objects.erase(it);
    return true;
}

size_t GdiObjectCount()
{
    auto& table = GdiObjects();
    std::lock_guard lock(table.mutex);
    // Cannot wrap below zero, since stock entries are never removed.
    return table.objects.size() - table.stockCount;
}

} // namespace platform

BOOL DeleteObject(HGDIOBJ handle)
{
    auto object = platform::LookupGdiObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Reports success though the handle stays valid.
    if (object->m_stock)
        return TRUE;
    DWORD type = object->Type();
    if (type == OBJ_DC || type == OBJ_MEMDC)
        return FALSE;
    // A bitmap cannot go while a device context holds it.
    if (type == OBJ_BITMAP && platform::IsBitmapSelected(handle))
        return FALSE;
    platform::RemoveGdiObject(handle);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    auto object = platform::LookupGdiObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Every pen is OBJ_PEN within; callers are told which were made by ExtCreatePen.
    const DWORD type = object->Type();
    // The cast is unchecked, so only a PenObject may report OBJ_PEN.
    if (type == OBJ_PEN && static_cast<const platform::PenObject&>(*object).m_extended)
        return OBJ_EXTPEN;
    return type;
}

int GetObject(HGDIOBJ handle, int size, LPVOID buffer)
{
    auto object = platform::LookupGdiObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return object->Describe(size, buffer);
}
