/*
 * Gives out cursor handles backed by image records in one shared table, which also holds the
 * current cursor and the show count. LoadCursor builds a record from a system id or from a
 * module's resources and keeps it under the pair of instance and name, so a module's cursor is
 * read again only when that lookup fails. CurrentCursorImage goes the other way, from the current
 * handle to its image. Functions that touch the table's fields directly hold its mutex meanwhile.
 */
#include "platform/user/Cursors.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/base/LastError.h"
#include "platform/kernel/Resources.h"
#include "platform/user/CursorsInternal.h"
#include "platform/user/SharedHandles.h"
#include "platform/user/SharedResourceKey.h"
#include "platform/user/TestHooks.h"
#include "platform/user/UserErrors.h"

namespace platform {

namespace {

    struct CursorTable : HandleTable<HCURSOR, CursorImage> {
        CursorTable()
            : HandleTable(0x40010)
        {
        }
        // May hold a handle that has no record, because SetCursor stores what it is given
        // unchecked.
        HCURSOR current = nullptr;
        int showCount = 0;
    };

    CursorTable& Cursors()
    {
        // Allocated once and not deleted here, so the table can still be used while other statics
        // are being destroyed.
        static CursorTable* table = new CursorTable;
        return *table;
    }

    bool IsSystemId(UINT_PTR id)
    {
        // The ranges take in slightly more than the IDC_ names in the header: 32647 and 32649 pass
        // too.
        return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
    }

    WORD Word(const BYTE* p)
    {
        // Little-endian and read bytewise, so p needs no alignment: 0x20, 0x00 gives 32.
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
        // A 6-byte header, whose word at offset 4 counts the entries, must be followed by at least
        // one 14-byte entry.
        if (!g || size < 6 + 14 || Word(g + 4) == 0)
            return false;
        const BYTE* entry = g + 6;
        image.width = Word(entry);
        // The stored height covers the two stacked masks, so 64 means a cursor 32 high.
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
        // A null instance removes nothing, which keeps the system cursors stored under a null
        // instance.
        if (it->first.first != instance || !instance) {
            ++it;
            continue;
        }
        // Cleared before the record goes, so GetCursor does not go on answering a forgotten
        // handle.
        if (table.current == it->second)
            table.current = nullptr;
        table.records.erase(UINT_PTR(it->second));
        it = table.loaded.erase(it);
    }
}

bool CurrentCursorImage(CursorImage& image)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    if (!table.current || table.showCount < 0)
        return false;
    auto it = table.records.find(UINT_PTR(table.current));
    if (it == table.records.end())
        return false;
    image = it->second;
    return true;
}

} // namespace platform

using namespace platform;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    auto& table = Cursors();
    // A string name becomes 0, which is no system id, so with a null instance it fails below.
    UINT_PTR key = IS_INTRESOURCE(name) ? UINT_PTR(name) : 0;
    if (!instance) {
        if (!IsSystemId(key)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        // The hot spot is the corner (0,0) for 32512 and the middle (16,16) of the 32 by 32 image
        // for the others.
        return table.KeepLoaded({ nullptr, SharedResourceKey(name) },
            CursorImage { 32, 32, POINT { key == 32512 ? 0 : 16, key == 32512 ? 0 : 16 }, key });
    }
    if (!name)
        return nullptr;
    std::pair<HINSTANCE, std::string> shared { instance, SharedResourceKey(name) };
    if (HCURSOR found = table.FindLoaded(shared))
        return found;
    CursorImage image;
    if (!ReadResourceCursor(instance, name, image))
        return nullptr;
    return table.KeepLoaded(shared, image);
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
    // Calls add up: from 0, two hides give -2, and it takes two shows to reach 0 again.
    table.showCount += show ? 1 : -1;
    return table.showCount;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    if (!table.records.count(UINT_PTR(cursor))) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HCURSOR CopyCursor(HCURSOR cursor)
{
    auto& table = Cursors();
    std::lock_guard lock(table.mutex);
    auto it = table.records.find(UINT_PTR(cursor));
    if (it == table.records.end())
        return nullptr;
    CursorImage image = it->second;
    return table.Insert(image);
}
