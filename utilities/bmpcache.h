// The bitmap cache: button bitmaps loaded from a resource instance with their fixed colours mapped
// to the current system colours, kept by resource id in an HLIST and reloaded after the system
// colours change. The caches share a colour and a monochrome memory DC and the dither brush.
#pragma once

#include "platform/base/WinTypes.h"
#include "utilities/listman.h"

// One colour to replace: the colour in colour-table order (0x00RRGGBB), its replacement filled in
// at load time, and the system colour index of the replacement.
struct SysColorMapEntry {
    DWORD from;
    DWORD to;
    DWORD sysColor;
};

// Black, dark grey, light grey and white to button text, shadow, face and highlight.
constexpr int StandardColorMapSize = 4;
SysColorMapEntry* StandardColorMap();

// A device bitmap compatible with the screen from the RT_BITMAP resource, with the colours of the
// map replaced in its colour table; null when the resource is missing or damaged.
HBITMAP LoadSysColorBitmap(HINSTANCE instance, UINT id, SysColorMapEntry* map, int mapSize);

// 0 when the list or the shared DCs cannot be made.
HLIST BitmapCacheCreate(HINSTANCE instance);
// Deletes every cached bitmap and the cache (the last cache also the shared DCs); answers 1.
int BitmapCacheDestroy(HLIST cache);
// The cached bitmap, loaded with the map when absent or dropped after a colour change; 0 on failure.
HBITMAP BitmapCacheGet(HLIST cache, UINT id, SysColorMapEntry* map, int mapSize);
// Whether the bitmap is cached, loading it with the standard map when it is not.
BOOL BitmapCacheLoad(HLIST cache, UINT id);
void BitmapCacheRemove(HLIST cache, UINT id);
// After a change of the system colours: remembers them, remakes the dither brush and drops every
// cached bitmap (its record stays, with handle 0).
void BitmapCacheCheckColors(HLIST cache);

// The shared DCs and the dither brush (while a cache exists).
HDC BitmapCacheColorDC();
HDC BitmapCacheMonoDC();
HBRUSH BitmapCacheDitherBrush();
