#include "platform/user/Cursors.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/base/LastError.h"
#include "platform/kernel/Resources.h"
#include "platform/user/CursorsInternal.h"
#include "platform/user/SharedResourceKey.h"
#include "platform/user/TestHooks.h"
#include "platform/user/UserErrors.h"

namespace platform {

namespace {

    struct CursorTable {
        std::mutex mutex;
        std::map<UINT_PTR, CursorImage> cursors;
        std::map<std::pair<HINSTANCE, std::string>, HCURSOR> loaded;
        HCURSOR current = nullptr;
        int showCount = 0;
        UINT_PTR next = 0x40010;
    };

    CursorTable& Cursors()
    {
        static CursorTable* table = new CursorTable;
        return *table;
    }

    bool IsSystemId(UINT_PTR id)
    {
        return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
    }

    HCURSOR Insert(CursorTable& table, const CursorImage& image)
    {
        HCURSOR handle = HCURSOR(table.next);
        table.next += 16;
        table.cursors[UINT_PTR(handle)] = image;
        return handle;
    }

    WORD Word(const BYTE* p)
    {
        return WORD(p[0] | (p[1] << 8));
    }

    // RT_GROUP_CURSOR: the first entry names the RT_CURSOR image, whose first words are the hot spot.
    bool ReadResourceCursor(HINSTANCE instance, LPCSTR name, CursorImage& image)
    {
        HRSRC group = FindResource(instance, name, RT_GROUP_CURSOR);
        if (!group)
            return false;
        const BYTE* g = static_cast<const BYTE*>(LockResource(LoadResource(instance, group)));
        DWORD size = SizeofResource(instance, group);
        if (!g || size < 6 + 14 || Word(g + 4) == 0)
            return false;
        const BYTE* entry = g + 6;
        image.width = Word(entry);
        image.height = Word(entry + 2) / 2;
        WORD id = Word(entry + 12);
        HRSRC cursor = FindResource(instance, MAKEINTRESOURCE(id), RT_CURSOR);
        if (!cursor)
            return false;
        const BYTE* c = static_cast<const BYTE*>(LockResource(LoadResource(instance, cursor)));
        if (!c || SizeofResource(instance, cursor) < 4)
            return false;
        image.hotSpot = POINT { Word(c), Word(c + 2) };
        return true;
    }

} // namespace

void ForgetSharedCursors(HINSTANCE instance)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    for (auto it = table.loaded.begin(); it != table.loaded.end();) {
        if (it->first.first != instance || !instance) {
            ++it;
            continue;
        }
        if (table.current == it->second)
            table.current = nullptr;
        table.cursors.erase(UINT_PTR(it->second));
        it = table.loaded.erase(it);
    }
}

bool CurrentCursorImage(CursorImage& image)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    if (!table.current || table.showCount < 0)
        return false;
    auto it = table.cursors.find(UINT_PTR(table.current));
    if (it == table.cursors.end())
        return false;
    image = it->second;
    return true;
}

} // namespace platform

using namespace platform;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    auto& table = Cursors();
    UINT_PTR key = IS_INTRESOURCE(name) ? UINT_PTR(name) : 0;
    if (!instance) {
        if (!IsSystemId(key)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        std::lock_guard lock(table.mutex);
        auto [found, made] = table.loaded.try_emplace({ nullptr, SharedResourceKey(name) }, nullptr);
        if (made)
            found->second = Insert(
                table, CursorImage { 32, 32, POINT { key == 32512 ? 0 : 16, key == 32512 ? 0 : 16 }, key });
        return found->second;
    }
    if (!name)
        return nullptr;
    std::pair<HINSTANCE, std::string> shared { instance, SharedResourceKey(name) };
    {
        std::lock_guard lock(table.mutex);
        auto found = table.loaded.find(shared);
        if (found != table.loaded.end())
            return found->second;
    }
    CursorImage image;
    if (!ReadResourceCursor(instance, name, image))
        return nullptr;
    std::lock_guard lock(table.mutex);
    auto [found, made] = table.loaded.try_emplace(shared, nullptr);
    if (made)
        found->second = Insert(table, image);
    return found->second;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    HCURSOR previous = table.current;
    table.current = cursor;
    return previous;
}

HCURSOR GetCursor()
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    return table.current;
}

int ShowCursor(BOOL show)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    table.showCount += show ? 1 : -1;
    return table.showCount;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    if (!table.cursors.count(UINT_PTR(cursor))) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HCURSOR CopyCursor(HCURSOR cursor)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    auto it = table.cursors.find(UINT_PTR(cursor));
    if (it == table.cursors.end())
        return nullptr;
    CursorImage image = it->second;
    return Insert(table, image);
}
