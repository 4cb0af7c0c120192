/*
 * Keeps converted button bitmaps in an HLIST under their resource ids, with a header record under
 * key 0 that remembers the source instance and the system colours in use. BitmapCacheGet first
 * compares those colours with the current ones, drops outdated bitmaps, and then returns the
 * stored handle or loads the resource and stores it. The caches own their bitmaps, so callers must
 * not delete them. Two memory DCs and a dither brush are shared by all caches and live as long as
 * the count of caches is above zero.
 */
#include "utilities/bmpcache.h"

#include <cstring>
#include <vector>

#include "platform/win32.h"

namespace {

// Key 0 of a cache: where its bitmaps come from and the system colours they were made with.
constexpr int CachedColorCount = 6;
// The order here is also the order of CacheHeader::colors, which CurrentColors fills by the same
// index.
const int g_cachedColors[CachedColorCount]
    = { COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_HIGHLIGHT, COLOR_WINDOW };
// Stored in the list and read back as raw bytes, so it must stay trivially copyable; a record of
// any other size is treated as no header.
struct CacheHeader {
    HINSTANCE instance;
    COLORREF colors[CachedColorCount];
};
// Because key 0 is taken, a bitmap with resource id 0 cannot be cached, and the functions that
// take an id refuse it.
constexpr DWORD HeaderKey = 0;

HDC g_colorDC = nullptr;
HDC g_monoDC = nullptr;
HBRUSH g_ditherBrush = nullptr;
int g_cacheCount = 0;

// An 8 x 8 pattern of alternating face and highlight pixels (rows 0xAA and 0x55, set bits highlight).
HBRUSH MakeDitherBrush()
{
    HDC screen = GetDC(nullptr);
    HBITMAP pattern = CreateCompatibleBitmap(screen, 8, 8);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBRUSH brush = nullptr;
    if (pattern && dc) {
        HGDIOBJ old = SelectObject(dc, pattern);
        const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
        for (int y = 0; y < 8; ++y) {
            // In row 0, x = 0 tests 0xAA & 0x80, which is set and gives highlight, and x = 1 tests
            // 0x40, which is clear and gives face; row 1 is the reverse, making a checkerboard.
            const int row = (y & 1) ? 0x55 : 0xAA;
            for (int x = 0; x < 8; ++x)
                SetPixel(dc, x, y, (row & (0x80 >> x)) ? highlight : face);
        }
        // GDI does not delete a bitmap that is selected in a DC, so the pattern is released before
        // the cleanup below.
        SelectObject(dc, old);
        brush = CreatePatternBrush(pattern);
    }
    if (dc)
        DeleteDC(dc);
    if (pattern)
        DeleteObject(pattern);
    return brush;
}

void CurrentColors(COLORREF* colors)
{
    for (int i = 0; i < CachedColorCount; ++i)
        colors[i] = GetSysColor(g_cachedColors[i]);
}

// Swaps red and blue: a COLORREF is 0x00BBGGRR but a DIB colour table entry read as a DWORD is
// 0x00RRGGBB, so RGB(0x0A, 0x1C, 0x4A), stored as 0x4A1C0A, becomes 0x0A1C4A.
DWORD TableOrder(COLORREF color)
{
    return DWORD(GetRValue(color)) << 16 | DWORD(GetGValue(color)) << 8 | GetBValue(color);
}

struct CachedBitmap {
    DWORD key;
    HBITMAP bitmap;
};

// Enumeration callback; list carries the address of the vector to fill, and the header record is
// skipped because it holds no bitmap handle.
int CollectBitmap(LPVOID record, DWORD key, UINT size, LPARAM list)
{
    if (key != HeaderKey && size >= sizeof(HBITMAP)) {
        HBITMAP bitmap;
        std::memcpy(&bitmap, record, sizeof bitmap);
        reinterpret_cast<std::vector<CachedBitmap>*>(list)->push_back({ key, bitmap });
    }
    return 1;
}

// Takes a copy of the keys and handles, so callers can change records while they walk the result
// instead of during the enumeration.
std::vector<CachedBitmap> CachedBitmaps(HLIST cache)
{
    std::vector<CachedBitmap> bitmaps;
    LMEnumerate(cache, CollectBitmap, LPARAM(&bitmaps));
    return bitmaps;
}

} // namespace

SysColorMapEntry* StandardColorMap()
{
    // One array shared by all callers and reset on each call, since LoadSysColorBitmap writes the
    // replacement colours into it.
    static SysColorMapEntry map[StandardColorMapSize];
    const SysColorMapEntry standard[StandardColorMapSize] = {
        { 0x000000, 0, COLOR_BTNTEXT },
        { 0x808080, 0, COLOR_BTNSHADOW },
        { 0xC0C0C0, 0, COLOR_BTNFACE },
        { 0xFFFFFF, 0, COLOR_BTNHIGHLIGHT },
    };
    std::memcpy(map, standard, sizeof map);
    return map;
}

HBITMAP LoadSysColorBitmap(HINSTANCE instance, UINT id, SysColorMapEntry* map, int mapSize)
{
    HRSRC resource = FindResource(instance, MAKEINTRESOURCE(id), RT_BITMAP);
    HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    const DWORD size = resource ? SizeofResource(instance, resource) : 0;
    if (!bytes || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    // Worked on as a copy, because the colour table is changed below and resource memory must not
    // be written.
    std::vector<BYTE> dib(bytes, bytes + size);
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    const int bits = header.biBitCount;
    // A negative height is valid and marks a top-down bitmap. The limits on both dimensions keep
    // the size calculations below small, and compressed pixels are refused because their size
    // cannot be computed from the width.
    if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0 || header.biHeight == 0
        || header.biWidth > 0x7FFF || header.biHeight > 0x7FFF || header.biHeight < -0x7FFF
        || header.biCompression != BI_RGB
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return nullptr;
    // The table holds the entries the header counts, not more than the bit count can index.
    DWORD entries = bits <= 8 ? (1u << bits) : 0;
    if (header.biClrUsed && header.biClrUsed < entries)
        entries = header.biClrUsed;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // Rows are padded to whole 32-bit units: 20 pixels at 4 bits are 80 bits, so (80 + 31) / 32 =
    // 3 units, or 12 bytes.
    const size_t stride = ((size_t(header.biWidth) * size_t(bits) + 31) / 32) * 4;
    // The pixels follow the table: a 40-byte header with 16 entries puts them at 40 + 64 = 104.
    // The check below makes sure that every row lies within the resource.
    const size_t tableEnd = size_t(header.biSize) + 4 * size_t(entries);
    if (tableEnd + stride * size_t(height) > size)
        return nullptr;

    // Looked up on each load, so the replacements follow the system colours of the moment.
    for (int i = 0; i < mapSize; ++i)
        map[i].to = TableOrder(GetSysColor(int(map[i].sysColor)));
    BYTE* table = dib.data() + header.biSize;
    // At most the first 16 entries are mapped; later ones in an 8-bit table keep their colours.
    for (DWORD e = 0; e < entries && e < 16; ++e) {
        DWORD color;
        std::memcpy(&color, table + 4 * e, 4);
        for (int i = 0; i < mapSize; ++i) {
            if ((color & 0xFFFFFF) == map[i].from) {
                std::memcpy(table + 4 * e, &map[i].to, 4);
                // Stops at the first match, so a colour just replaced is not compared with the
                // remaining map entries and replaced again.
                break;
            }
        }
    }

    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, header.biWidth, height);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (bitmap && dc) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
        StretchDIBits(dc, 0, 0, header.biWidth, height, 0, 0, header.biWidth, height, dib.data() + tableEnd,
            info, DIB_RGB_COLORS, SRCCOPY);
        SelectObject(dc, old);
    }
    if (dc)
        DeleteDC(dc);
    return bitmap;
}

HLIST BitmapCacheCreate(HINSTANCE instance)
{
    if (g_cacheCount == 0) {
        g_colorDC = CreateCompatibleDC(nullptr);
        g_monoDC = CreateCompatibleDC(nullptr);
        if (!g_colorDC || !g_monoDC) {
            if (g_colorDC)
                DeleteDC(g_colorDC);
            if (g_monoDC)
                DeleteDC(g_monoDC);
            g_colorDC = g_monoDC = nullptr;
            return 0;
        }
        g_ditherBrush = MakeDitherBrush();
    }
    // Counted before the list exists, so the failure path below can undo it with
    // BitmapCacheDestroy(0), which also frees the shared objects if this was the first cache.
    ++g_cacheCount;
    HLIST cache = LMCreate(0);
    CacheHeader header { instance, {} };
    CurrentColors(header.colors);
    if (!cache || LMSet(cache, HeaderKey, &header, sizeof header) != 0) {
        if (cache)
            LMDestroy(cache);
        BitmapCacheDestroy(0);
        return 0;
    }
    return cache;
}

int BitmapCacheDestroy(HLIST cache)
{
    // The count goes down even for a null cache, which BitmapCacheCreate relies on; other callers
    // should therefore call this once for each cache they were given.
    if (g_cacheCount > 0 && --g_cacheCount == 0) {
        DeleteDC(g_colorDC);
        DeleteDC(g_monoDC);
        if (g_ditherBrush)
            DeleteObject(g_ditherBrush);
        g_colorDC = g_monoDC = nullptr;
        g_ditherBrush = nullptr;
    }
    if (!cache)
        return 1;
    LMSet(cache, HeaderKey, nullptr, 0);
    for (const CachedBitmap& cached : CachedBitmaps(cache))
        if (cached.bitmap)
            DeleteObject(cached.bitmap);
    LMDestroy(cache);
    return 1;
}

void BitmapCacheCheckColors(HLIST cache)
{
    CacheHeader header;
    if (LMGet(cache, HeaderKey, &header, sizeof header) != int(sizeof header))
        return;
    COLORREF current[CachedColorCount];
    CurrentColors(current);
    // The usual case: nothing changed, so the cached handles stay valid.
    if (std::memcmp(current, header.colors, sizeof current) == 0)
        return;
    std::memcpy(header.colors, current, sizeof current);
    LMSet(cache, HeaderKey, &header, sizeof header);
    if (g_ditherBrush)
        DeleteObject(g_ditherBrush);
    g_ditherBrush = MakeDitherBrush();
    for (const CachedBitmap& cached : CachedBitmaps(cache)) {
        if (cached.bitmap)
            DeleteObject(cached.bitmap);
        // The key is kept with a null handle, which BitmapCacheGet treats as not loaded, so the
        // bitmap is made again with the new colours when it is next asked for.
        HBITMAP none = nullptr;
        LMSet(cache, cached.key, &none, sizeof none);
    }
}

// The map matters only when the bitmap is loaded: the key is the id alone, so a later call with a
// different map gets the bitmap already stored.
HBITMAP BitmapCacheGet(HLIST cache, UINT id, SysColorMapEntry* map, int mapSize)
{
    BitmapCacheCheckColors(cache);
    HBITMAP bitmap = nullptr;
    if (id != HeaderKey && LMGet(cache, id, &bitmap, sizeof bitmap) == int(sizeof bitmap) && bitmap)
        return bitmap;
    CacheHeader header;
    if (id == HeaderKey || LMGet(cache, HeaderKey, &header, sizeof header) != int(sizeof header))
        return nullptr;
    bitmap = LoadSysColorBitmap(header.instance, id, map, mapSize);
    // A bitmap that cannot be stored would have no owner, so it is deleted and the call fails.
    if (bitmap && LMSet(cache, id, &bitmap, sizeof bitmap) != 0) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

BOOL BitmapCacheLoad(HLIST cache, UINT id)
{
    BitmapCacheCheckColors(cache);
    if (id != HeaderKey && LMExists(cache, id))
        return TRUE;
    BitmapCacheGet(cache, id, StandardColorMap(), StandardColorMapSize);
    // Looks in the list again instead of using the returned handle, so the answer tells whether a
    // record is there.
    return id != HeaderKey && LMExists(cache, id);
}

void BitmapCacheRemove(HLIST cache, UINT id)
{
    HBITMAP bitmap = nullptr;
    // A result of 0 or less means there is no record, so removing an unknown id does nothing.
    if (id == HeaderKey || LMGet(cache, id, &bitmap, sizeof bitmap) <= 0)
        return;
    if (bitmap)
        DeleteObject(bitmap);
    LMSet(cache, id, nullptr, 0);
}

HDC BitmapCacheColorDC()
{
    return g_colorDC;
}

HDC BitmapCacheMonoDC()
{
    return g_monoDC;
}

HBRUSH BitmapCacheDitherBrush()
{
    // A colour change replaces the brush, so a handle fetched earlier is no longer valid after
    // BitmapCacheCheckColors has found one; fetch it again for each use.
    return g_ditherBrush;
}
