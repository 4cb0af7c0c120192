// The table of graphics objects behind HGDIOBJ values (pens, brushes, bitmaps, palettes, regions,
// fonts, device contexts). Handles are pointer-wide and never reused; a device context that still
// has an object selected keeps it alive after DeleteObject took its handle away.
#pragma once

#include <memory>

#include "platform/base/WinTypes.h"

BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Fills a BITMAP (or DIBSECTION), LOGPEN, LOGBRUSH or palette entry count; with a null buffer
// answers the size needed.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
#define GetObjectA GetObject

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

// Live objects in the table other than stock objects, for leak checks in tests.
size_t GdiObjectCount();

} // namespace platform
