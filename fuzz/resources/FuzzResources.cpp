// The outside forms of resources: bitmap, icon and cursor files as the resource compiler turns them
// into resources, and the run-time resource formats as the program's loaders read them from its
// resource table (menus, string tables, version information, bitmaps, icons and cursors). The first
// byte chooses the form, the rest is its bytes; an icon or cursor is a 16-bit length, its group of
// that length, then its image. What a loader answers stays inside what it was given: strings within
// their buffer and terminated, version values inside the version block.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/Accepted.h"
#include "platform/kernel/ResourceTable.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "tools/rc/ImageFiles.h"
#include "tools/rc/Token.h"

namespace {

enum Form : uint8_t {
    BitmapFile,
    IconFile,
    CursorFile,
    MenuResource,
    StringResource,
    VersionResource,
    BitmapResource,
    IconResource,
    CursorResource,
    FormCount
};

constexpr WORD FuzzName = 1;

// The resource table of the program, its entries replaced for every input.
platform::ResourceEntry g_entries[2];
platform::ResourceTable g_table { g_entries, 0 };
std::vector<uint64_t> g_data[2]; // 8-byte aligned, as the resource compiler lays data out

HMODULE Module()
{
    static platform::ResourceTableRegistrar registrar(g_table);
    static HMODULE module = GetModuleHandle(nullptr);
    return module;
}

void Enter(size_t at, WORD type, const uint8_t* data, size_t size, WORD name = FuzzName)
{
    g_data[at].assign((size + 7) / 8, 0);
    if (size)
        std::memcpy(g_data[at].data(), data, size);
    g_entries[at] = { { nullptr, type }, { nullptr, name },
        reinterpret_cast<const unsigned char*>(g_data[at].data()), DWORD(size) };
}

// The table holds one resource of the type, number 1, with the bytes.
void Provide(WORD type, const uint8_t* data, size_t size)
{
    Enter(0, type, data, size);
    g_table.count = 1;
}

// A group of icons or cursors, number 1, and one image, numbered as the group's first entry names
// it: a 16-bit length, the group, the image.
void ProvideGroup(WORD groupType, WORD imageType, const uint8_t* data, size_t size)
{
    const size_t length = size < 2 ? 0 : std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
    const uint8_t* group = data + std::min<size_t>(size, 2);
    Enter(0, groupType, group, length);
    const WORD image = length >= 6 + 14 ? WORD(group[6 + 12] | group[6 + 13] << 8) : FuzzName;
    Enter(1, imageType, group + length, size - std::min<size_t>(size, 2) - length, image);
    g_table.count = 2;
}

void UseBitmap()
{
    HBITMAP bitmap = LoadBitmap(Module(), MAKEINTRESOURCE(FuzzName));
    if (!bitmap)
        return;
    FuzzInputAccepted();
    BITMAP info {};
    GetObject(bitmap, sizeof(info), &info);
    DeleteObject(bitmap);
}

void WalkMenu(HMENU menu, int depth)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && i < 64; ++i) {
        char text[32];
        const int length = GetMenuString(menu, UINT(i), text, int(sizeof(text)), MF_BYPOSITION);
        if (length < 0 || length >= int(sizeof(text)) || std::strlen(text) > size_t(length))
            __builtin_trap();
        GetMenuItemID(menu, i);
        GetMenuState(menu, UINT(i), MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(menu, i); sub && depth < 8)
            WalkMenu(sub, depth + 1);
    }
}

void UseMenu()
{
    HMENU menu = LoadMenu(Module(), MAKEINTRESOURCE(FuzzName));
    if (!menu)
        return;
    FuzzInputAccepted();
    WalkMenu(menu, 0);
    DestroyMenu(menu);
}

// String block 1 holds the strings 0 to 15.
void UseStrings()
{
    for (UINT id = 0; id < 16; ++id) {
        char text[24];
        std::memset(text, 'x', sizeof(text));
        const int length = LoadString(Module(), id, text, int(sizeof(text)));
        if (length == 0)
            continue;
        FuzzInputAccepted();
        // A string may hold null characters of its own.
        if (length < 0 || length >= int(sizeof(text)) || text[length] != 0)
            __builtin_trap();
    }
}

void UseVersion()
{
    char path[1024];
    if (!GetModuleFileName(Module(), path, sizeof(path)))
        return;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path, &handle);
    if (!size)
        return;
    std::vector<uint8_t> block(size);
    if (!GetFileVersionInfo(path, handle, size, block.data()))
        return;
    FuzzInputAccepted();
    for (const char* key : { "\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\FileVersion",
             "\\StringFileInfo\\040904E4\\ProductName", "\\StringFileInfo" }) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValue(block.data(), key, &value, &length))
            continue;
        const auto* at = static_cast<const uint8_t*>(value);
        if (at < block.data() || at + length > block.data() + block.size())
            __builtin_trap();
    }
}

// Shared icons and cursors stay until their module goes: they are forgotten after each input, whose
// resources the next input replaces.
void UseIcon()
{
    HICON icon = LoadIcon(Module(), MAKEINTRESOURCE(FuzzName));
    if (!icon)
        return;
    FuzzInputAccepted();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ previous = SelectObject(dc, target);
    for (UINT flags : { UINT(DI_NORMAL), UINT(DI_MASK), UINT(DI_IMAGE) })
        DrawIconEx(dc, -2, 3, icon, 0, 0, 0, nullptr, flags);
    DrawIconEx(dc, 1, 1, icon, 40, 7, 0, HBRUSH(GetStockObject(GRAY_BRUSH)), DI_NORMAL);
    SelectObject(dc, previous);
    DeleteObject(target);
    DeleteDC(dc);
    platform::ForgetSharedIcons(Module());
}

void UseCursor()
{
    HCURSOR cursor = LoadCursor(Module(), MAKEINTRESOURCE(FuzzName));
    if (!cursor)
        return;
    FuzzInputAccepted();
    HCURSOR previous = SetCursor(cursor);
    SetCursor(previous);
    platform::ForgetSharedCursors(Module());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t form = data[0] % FormCount;
    ++data;
    --size;
    rc::Token where;
    try {
        if (form == BitmapFile) {
            const std::vector<uint8_t> dib
                = rc::PackedDibFromBitmapFile(std::string(data, data + size), where);
            Provide(WORD(UINT_PTR(RT_BITMAP)), dib.data(), dib.size());
            UseBitmap();
        } else if (form == IconFile || form == CursorFile) {
            const rc::IconResources icon
                = rc::IconResourcesFromFile(std::string(data, data + size), form == CursorFile, 1, where);
            if (icon.images.empty())
                __builtin_trap();
        }
    } catch (const rc::ScriptError&) {
        return 0;
    }
    if (form == MenuResource) {
        Provide(WORD(UINT_PTR(RT_MENU)), data, size);
        UseMenu();
    } else if (form == StringResource) {
        Provide(WORD(UINT_PTR(RT_STRING)), data, size);
        UseStrings();
    } else if (form == VersionResource) {
        Provide(WORD(UINT_PTR(RT_VERSION)), data, size);
        UseVersion();
    } else if (form == BitmapResource) {
        Provide(WORD(UINT_PTR(RT_BITMAP)), data, size);
        UseBitmap();
    } else if (form == IconResource) {
        ProvideGroup(WORD(UINT_PTR(RT_GROUP_ICON)), WORD(UINT_PTR(RT_ICON)), data, size);
        UseIcon();
    } else if (form == CursorResource) {
        ProvideGroup(WORD(UINT_PTR(RT_GROUP_CURSOR)), WORD(UINT_PTR(RT_CURSOR)), data, size);
        UseCursor();
    }
    return 0;
}
