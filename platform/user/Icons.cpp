/*
 * Makes, shares, copies and draws icons held as a pair of bitmaps, a monochrome mask and a colour
 * image. LoadIcon looks for an icon already loaded under the same instance and name, and otherwise
 * builds one from the module's resources or from the system pictures and keeps it as shared. One
 * table, guarded by its mutex, maps handles to records. The functions copy a record out under the
 * lock and do their bitmap work after releasing it. Drawing ANDs the mask onto the destination and
 * then XORs the image.
 */
#include "platform/user/Icons.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/Resources.h"
#include "platform/raster/Bitmap.h"
#include "platform/raster/Blit.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Dib.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Rects.h"
#include "platform/raster/StockObjects.h"
#include "platform/user/IconsInternal.h"
#include "platform/user/SharedHandles.h"
#include "platform/user/SharedResourceKey.h"
#include "platform/user/SystemIcons.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/TestHooks.h"
#include "platform/user/UserErrors.h"

namespace platform {

namespace {

    // Records are copied by value, but the two bitmaps belong to the table's entry: the code that
    // erases an entry must delete both, and other holders of a copy must not.
    struct IconRecord {
        int width = 0;
        int height = 0;
        HBITMAP mask = nullptr; // monochrome: 1 keeps the destination
        HBITMAP image = nullptr; // the screen's format: XORed onto the destination
        bool shared = false;
    };

    // Two maps work together here: records goes from handle to icon, and loaded goes from instance
    // and name to the handle of a shared icon. Both are guarded by the table's mutex.
    struct IconTable : HandleTable<HICON, IconRecord> {
        IconTable()
            : HandleTable(0x60010)
        {
        }
    };

    IconTable& Icons()
    {
        static IconTable* table = new IconTable;
        return *table;
    }

    WORD Word(const BYTE* p)
    {
        // Joins the bytes low one first, so the data needs no alignment: 0x20, 0x01 gives 0x0120.
        return WORD(p[0] | (p[1] << 8));
    }

    HBITMAP CopyBitmap(HBITMAP source, int width, int height, bool mono)
    {
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        // The colour copy is made compatible with the screen, because a new memory DC holds a
        // monochrome bitmap and would give a monochrome copy.
        HBITMAP copy = mono ? CreateBitmap(width, height, 1, 1, nullptr)
                            : CreateCompatibleBitmap(screen, width, height);
        HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
        HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
        BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
        // Both bitmaps must be selected out before the DCs go: the copy is returned for use
        // elsewhere, and the source still belongs to its icon.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        DeleteDC(screen);
        return copy;
    }

    // An RT_ICON image: a DIB of twice the icon's height whose colour rows come first, then the
    // rows of the 1-bit mask. Null when the header, colours or rows do not fit in the resource.
    bool ReadIconImage(const BYTE* bytes, DWORD size, IconRecord& record)
    {
        if (size < sizeof(BITMAPINFOHEADER))
            return false;
        // Copied out because the resource bytes may not be aligned for the structure.
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes, sizeof header);
        // The stored height counts image and mask together, so it must be even and may reach 512
        // for a 256-pixel icon. The header may be longer than BITMAPINFOHEADER, but must lie
        // within the resource.
        if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0
            || header.biWidth > 256 || header.biHeight <= 0 || header.biHeight > 512 || header.biHeight % 2
            || header.biCompression != BI_RGB
            || (header.biBitCount != 1 && header.biBitCount != 4 && header.biBitCount != 8
                && header.biBitCount != 24 && header.biBitCount != 32))
            return false;
        const int width = header.biWidth, height = header.biHeight / 2;
        // A zero biClrUsed means the full table for the depth, 16 entries at 4 bits. Deeper images
        // are taken to have no table.
        const uint64_t colors
            = header.biBitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount) : 0;
        // Rows are padded to 32 bits. A 32x32 icon at 4 bits has 16-byte image rows and 4-byte
        // mask rows, so with a 40-byte header and 16 colours it needs 40 + 64 + 20 * 32 = 744
        // bytes. The sums are 64-bit so that a huge biClrUsed cannot wrap them.
        const uint64_t stride = ((uint64_t(header.biBitCount) * uint64_t(width) + 31) / 32) * 4;
        const uint64_t maskStride = ((uint64_t(width) + 31) / 32) * 4;
        const uint64_t need = header.biSize + 4 * colors + (stride + maskStride) * uint64_t(height);
        // The colour limit also protects the copy below, whose buffer has room for 256 entries.
        if (colors > 256 || need > size)
            return false;
        // A copy is needed because the height is changed. It has room for a full colour table, so
        // entries the resource leaves out read as zero instead of running past the end.
        std::vector<BYTE> info(header.biSize + 4 * 256);
        std::memcpy(info.data(), bytes, size_t(header.biSize + 4 * colors));
        auto* imageInfo = reinterpret_cast<BITMAPINFO*>(info.data());
        // With the halved height only the colour rows are read as the image. The stored image size
        // may have counted the mask, and zero is allowed for BI_RGB.
        imageInfo->bmiHeader.biHeight = height;
        imageInfo->bmiHeader.biSizeImage = 0;
        const BYTE* imageBits = bytes + header.biSize + 4 * colors;
        const BYTE* maskBits = imageBits + stride * uint64_t(height);

        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        record.image
            = CreateDIBitmap(screen, &imageInfo->bmiHeader, CBM_INIT, imageBits, imageInfo, DIB_RGB_COLORS);
        DeleteDC(screen);
        record.mask = CreateBitmap(width, height, 1, 1, nullptr);
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } maskInfo {};
        // The mask shares the image's width and height, but has a plain header, one bit per pixel
        // and two colours. Entry 0 stays black and entry 1 is white, so the mask's 1 bits stay 1
        // in the monochrome bitmap.
        maskInfo.header = imageInfo->bmiHeader;
        maskInfo.header.biSize = sizeof(BITMAPINFOHEADER);
        maskInfo.header.biBitCount = 1;
        maskInfo.header.biClrUsed = 2;
        maskInfo.colors[1] = RGBQUAD { 255, 255, 255, 0 };
        if (!record.image || !record.mask
            || !SetDIBits(nullptr, record.mask, 0, UINT(height), maskBits,
                reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS)) {
            DeleteObject(record.image);
            DeleteObject(record.mask);
            return false;
        }
        record.width = width;
        record.height = height;
        return true;
    }

    // RT_GROUP_ICON: the entry whose width is nearest the system icon size names the RT_ICON.
    bool ReadResourceIcon(HINSTANCE instance, LPCSTR name, IconRecord& record)
    {
        HRSRC group = FindResource(instance, name, RT_GROUP_ICON);
        if (!group)
            return false;
        const BYTE* g = static_cast<const BYTE*>(LockResource(LoadResource(instance, group)));
        DWORD size = SizeofResource(instance, group);
        // The directory starts with six bytes, the entry count in the last two, and 14-byte
        // entries follow.
        if (!g || size < 6)
            return false;
        const int count = Word(g + 4), wanted = GetSystemMetrics(SM_CXICON);
        int best = -1, bestDistance = 0;
        // An entry counts only if it lies wholly within the resource: the first needs 20 bytes,
        // the second 34. A count larger than the data is cut short here.
        for (int i = 0; i < count && 6 + 14 * DWORD(i + 1) <= size; ++i) {
            // The width is a single byte, in which 0 stands for 256.
            int width = g[6 + 14 * i] ? g[6 + 14 * i] : 256;
            int distance = std::abs(width - wanted);
            // The comparison is strict, so the first of several equally near entries wins,
            // whatever its colour depth. For widths 16, 32, 48 and a wanted 32, entry 1 is chosen.
            if (best < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        if (best < 0)
            return false;
        // The image's id is the last word of the entry. For entry 1 it is read at 6 + 14 + 12 =
        // 32.
        WORD id = Word(g + 6 + 14 * best + 12);
        HRSRC image = FindResource(instance, MAKEINTRESOURCE(id), RT_ICON);
        if (!image)
            return false;
        const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, image)));
        return bytes && ReadIconImage(bytes, SizeofResource(instance, image), record);
    }

    bool IsSystemIcon(UINT_PTR id)
    {
        // The range runs from IDI_APPLICATION to IDI_WINLOGO. Zero, which LoadIcon uses for string
        // names, falls outside it.
        return id >= 32512 && id <= 32517;
    }

    bool MakeSystemIcon(UINT_PTR id, IconRecord& record)
    {
        const int size = 32;
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        record.image = CreateCompatibleBitmap(screen, size, size);
        record.mask = CreateBitmap(size, size, 1, 1, nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // The same picture is drawn once into each bitmap. The fill decides what untouched pixels
        // do: a white mask keeps the destination and a black image XORs nothing onto it, so they
        // are transparent.
        for (bool mask : { true, false }) {
            HGDIOBJ old = SelectObject(dc, mask ? record.mask : record.image);
            RECT all { 0, 0, size, size };
            FillRect(dc, &all, HBRUSH(GetStockObject(mask ? WHITE_BRUSH : BLACK_BRUSH)));
            DrawSystemIconPicture(UINT(id), dc, mask);
            SelectObject(dc, old);
        }
        DeleteDC(dc);
        DeleteDC(screen);
        record.width = record.height = size;
        return record.image && record.mask;
    }

    void Blit(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, const IconRecord& icon, DWORD rop)
    {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, bitmap);
        // The source is the whole icon at its own size, so a different width or height stretches
        // it. Mask and image must be drawn with the same rectangle to stay aligned.
        StretchBlt(dc, x, y, width, height, source, 0, 0, icon.width, icon.height, rop);
        SelectObject(source, old);
        DeleteDC(source);
    }

} // namespace

void ForgetSharedIcons(HINSTANCE instance)
{
    // Entries leave the table under the lock, and their bitmaps are deleted once it is released.
    // From then on the instance's icon handles are unknown to the other functions here.
    std::vector<IconRecord> freed;
    {
        auto& table = Icons();
        std::lock_guard lock(table.mutex);
        for (auto it = table.loaded.begin(); it != table.loaded.end();) {
            if (it->first.first != instance) {
                ++it;
                continue;
            }
            if (auto icon = table.records.find(UINT_PTR(it->second)); icon != table.records.end()) {
                freed.push_back(icon->second);
                table.records.erase(icon);
            }
            // erase answers the next entry, so the loop advances either here or in the branch
            // above, not in both.
            it = table.loaded.erase(it);
        }
    }
    for (const IconRecord& record : freed) {
        DeleteObject(record.mask);
        DeleteObject(record.image);
    }
}

bool IconSize(HICON icon, SIZE& size)
{
    auto& table = Icons();
    std::lock_guard lock(table.mutex);
    auto it = table.records.find(UINT_PTR(icon));
    // On failure size is left untouched.
    if (it == table.records.end())
        return false;
    size = SIZE { it->second.width, it->second.height };
    return true;
}

} // namespace platform

using namespace platform;

HICON LoadIcon(HINSTANCE instance, LPCSTR name)
{
    auto& table = Icons();
    // A name such as "#101" means the number 101. This comes before the null test because "#0", or
    // # followed by no number, turns into a null name.
    if (!IS_INTRESOURCE(name) && name && name[0] == '#')
        name = MAKEINTRESOURCE(std::atoi(name + 1));
    if (!name) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // String names get key 0, so without an instance they fail the system icon test.
    UINT_PTR key = IS_INTRESOURCE(name) ? UINT_PTR(name) : 0;
    if (!instance && !IsSystemIcon(key)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::pair<HINSTANCE, std::string> shared { instance, SharedResourceKey(name) };
    if (HICON found = table.FindLoaded(shared))
        return found;
    IconRecord record;
    if (instance ? !ReadResourceIcon(instance, name, record) : !MakeSystemIcon(key, record)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Marked before it enters the table, so that DestroyIcon leaves the handle alive for others
    // who load the same icon.
    record.shared = true;
    return table.KeepLoaded(shared, record);
}

HICON CopyIcon(HICON icon)
{
    auto& table = Icons();
    IconRecord source;
    {
        std::lock_guard lock(table.mutex);
        auto it = table.records.find(UINT_PTR(icon));
        if (it == table.records.end()) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return nullptr;
        }
        // The record is copied so that the bitmap work runs without the lock, which is taken again
        // only to insert the result.
        source = it->second;
    }
    // The new record's shared flag stays false, so DestroyIcon frees the copy even when the source
    // was a shared icon.
    IconRecord copy;
    copy.width = source.width;
    copy.height = source.height;
    copy.mask = CopyBitmap(source.mask, source.width, source.height, true);
    copy.image = CopyBitmap(source.image, source.width, source.height, false);
    std::lock_guard lock(table.mutex);
    return table.Insert(copy);
}

BOOL DestroyIcon(HICON icon)
{
    auto& table = Icons();
    IconRecord record;
    {
        std::lock_guard lock(table.mutex);
        auto it = table.records.find(UINT_PTR(icon));
        if (it == table.records.end()) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return FALSE;
        }
        // Destroying a shared icon succeeds and frees nothing.
        if (it->second.shared)
            return TRUE;
        record = it->second;
        // The entry goes before its bitmaps do, so a later lookup cannot find a record with
        // deleted bitmaps, and a second DestroyIcon fails.
        table.records.erase(it);
    }
    DeleteObject(record.mask);
    DeleteObject(record.image);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    // Zero sizes without DI_DEFAULTSIZE select the icon's own size.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags)
{
    auto& table = Icons();
    IconRecord record;
    {
        std::lock_guard lock(table.mutex);
        auto it = table.records.find(UINT_PTR(icon));
        if (it == table.records.end()) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return FALSE;
        }
        record = it->second;
    }
    if (!GetObjectType(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Width and height are settled separately, so a caller may give one and leave the other 0.
    // This must precede the background fill, which uses both.
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : record.width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : record.height;
    if (background) {
        RECT r { x, y, x + width, y + height };
        FillRect(dc, &r, background);
    }
    // The other flags are dropped here. With neither bit set only the background is drawn, and the
    // call still succeeds.
    const UINT parts = flags & DI_NORMAL;
    if (parts & DI_MASK) {
        // The mask's 1 bits become white (keep), its 0 bits black (clear).
        COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), back = SetBkColor(dc, RGB(255, 255, 255));
        // For both parts the mask must come first. Where it is 1 and the image 0, the destination
        // stays; where it is 0, the destination is cleared and the XOR below leaves the image's
        // colour.
        Blit(dc, x, y, width, height, record.mask, record, parts == DI_NORMAL ? SRCAND : SRCCOPY);
        // The caller's own colours go back, as the DC outlives this call.
        SetTextColor(dc, text);
        SetBkColor(dc, back);
    }
    if (parts & DI_IMAGE)
        Blit(dc, x, y, width, height, record.image, record, parts == DI_NORMAL ? SRCINVERT : SRCCOPY);
    return TRUE;
}
