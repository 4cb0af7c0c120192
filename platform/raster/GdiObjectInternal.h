// The platform's own side of GdiObject.h, for its areas and its tests only; clients use the API
// that GdiObject.h declares.
#pragma once

#include <memory>

#include "platform/raster/GdiObject.h"
#include "platform/raster/TestHooks.h"

namespace platform {

class GdiObject {
public:
    virtual ~GdiObject() = default;
    virtual DWORD Type() const = 0;
    // Answers the bytes written to buffer (or needed, with a null buffer); 0 on failure.
    virtual int Describe(int size, void* buffer) const;
    // Stock objects are never deleted and are not counted.
    bool m_stock = false;
    HGDIOBJ m_handle = nullptr;
};

HGDIOBJ InsertGdiObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> LookupGdiObject(HGDIOBJ handle);
// Takes the handle out of the table; the object lives on while someone holds it.
bool RemoveGdiObject(HGDIOBJ handle);

template <class T> std::shared_ptr<T> GdiObjectAs(HGDIOBJ handle)
{
    return std::dynamic_pointer_cast<T>(LookupGdiObject(handle));
}

} // namespace platform
