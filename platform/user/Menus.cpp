/*
 * Keeps menus in one process-wide table that maps handles to shared Menu objects; the functions
 * here resolve a handle there first and then edit or read the item list. A popup item stores just
 * the handle of its submenu, so a menu tree is walked by looking up each level in turn. Items are
 * addressed by position in the given menu itself, or by command id, which for most calls also
 * reaches into submenus. Windows refer to menus by handle too, so destroying a menu also clears it
 * from the windows that use it.
 */
#include "platform/user/Menus.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/LastError.h"
#include "platform/kernel/Resources.h"
#include "platform/user/MenuObject.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/UserErrors.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"

namespace platform {

namespace {

    // The mutex guards the map and the next handle value; the item lists inside the menus are not
    // covered by it.
    struct MenuTable {
        std::recursive_mutex mutex;
        std::map<UINT_PTR, std::shared_ptr<Menu>> menus;
        // Handles rise by 16 and are not reused: the first menu gets 0x30010, the second 0x30020.
        // A stale handle therefore fails the lookup instead of reaching a newer menu.
        UINT_PTR next = 0x30010;
    };

    MenuTable& Menus()
    {
        // Allocated once and never deleted, so the table stays usable while other static objects
        // are being destroyed at exit.
        static MenuTable* table = new MenuTable;
        return *table;
    }

    // The table holds the lasting reference to the menu; callers get the handle alone, and the
    // menu lives until DestroyMenu erases its entry.
    HMENU NewMenu(bool popup)
    {
        auto& table = Menus();
        std::lock_guard lock(table.mutex);
        auto menu = std::make_shared<Menu>();
        menu->popup = popup;
        menu->handle = HMENU(table.next);
        table.next += 16;
        table.menus[UINT_PTR(menu->handle)] = menu;
        return menu->handle;
    }

    // Lookup for the public calls that report a bad handle through the last error; LookupMenu
    // itself leaves the last error alone.
    std::shared_ptr<Menu> Checked(HMENU handle)
    {
        auto menu = LookupMenu(handle);
        if (!menu)
            SetLastError(ERROR_INVALID_MENU_HANDLE);
        return menu;
    }

    // Builds an item from the overloaded AppendMenu arguments: id carries a submenu handle with
    // MF_POPUP, and newItem carries item data with MF_OWNERDRAW or text otherwise. MF_BYPOSITION
    // is dropped because it describes how to find an item, not the item.
    MenuItem MakeItem(UINT flags, UINT_PTR id, LPCSTR newItem)
    {
        MenuItem item;
        item.flags = flags & ~MF_BYPOSITION;
        if (flags & MF_POPUP) {
            item.submenu = HMENU(id);
            // A popup has no command id of its own, and the submenu handle must not be mistaken
            // for one.
            item.id = UINT_PTR(-1);
        } else {
            item.id = id;
        }
        if (flags & MF_OWNERDRAW)
            item.itemData = ULONG_PTR(newItem);
        else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && newItem)
            item.text = newItem;
        if (flags & MF_SEPARATOR)
            item.id = 0;
        return item;
    }

    // Position in the menu itself, or -1.
    int IndexOf(Menu& menu, UINT position, UINT flags)
    {
        if (flags & MF_BYPOSITION)
            return position < menu.items.size() ? int(position) : -1;
        // Popup items are skipped, so they can be found by position but not by command. With
        // duplicate ids the first one wins.
        for (size_t i = 0; i < menu.items.size(); ++i)
            if (!(menu.items[i].flags & MF_POPUP) && menu.items[i].id == position)
                return int(i);
        return -1;
    }

    // The menu holding a command, searched depth first.
    Menu* HolderOf(Menu& menu, UINT id, int& index, int depth = 0)
    {
        // The menu's own items are tried before any submenu, so a command at this level hides the
        // same id deeper down. Each failing path leaves index at -1.
        index = IndexOf(menu, id, MF_BYCOMMAND);
        if (index >= 0)
            return &menu;
        // Bounds the recursion, which would otherwise not end if a submenu led back to one of its
        // parents.
        if (depth > 16)
            return nullptr;
        for (auto& item : menu.items)
            if (item.flags & MF_POPUP)
                if (auto sub = LookupMenu(item.submenu))
                    if (Menu* found = HolderOf(*sub, id, index, depth + 1))
                        return found;
        return nullptr;
    }

    // Shared by DeleteMenu and RemoveMenu. A position refers to the given menu alone, while a
    // command id may be found in a submenu, in which case the item is erased from that submenu.
    BOOL Remove(HMENU handle, UINT position, UINT flags, bool destroySubmenu)
    {
        auto menu = Checked(handle);
        if (!menu)
            return FALSE;
        Menu* holder = menu.get();
        int index = IndexOf(*menu, position, flags);
        if (index < 0 && !(flags & MF_BYPOSITION))
            holder = HolderOf(*menu, position, index);
        if (!holder || index < 0)
            return FALSE;
        // Read before the erase, since the item is gone afterwards. Without destroySubmenu the
        // submenu stays in the table and its handle remains usable.
        HMENU sub = holder->items[size_t(index)].submenu;
        holder->items.erase(holder->items.begin() + index);
        if (destroySubmenu && sub)
            DestroyMenu(sub);
        return TRUE;
    }

    // RT_MENU: items with WORD flags, a WORD id for commands, and a UTF-16 text.
    bool ParseMenu(HMENU menu, const BYTE*& p, const BYTE* end, int depth)
    {
        // Nested popups recurse once per level, so the limit keeps a malformed resource from
        // exhausting the stack.
        if (depth > 16)
            return false;
        // Reads one menu level. Because p is a reference, a nested call consumes its own items and
        // the parent goes on right behind them. The bytes 80 00 64 00 4F 00 00 00 give flags 0x80,
        // id 100 and text "O", and end the level.
        for (;;) {
            if (end - p < 2)
                return false;
            WORD flags = WORD(p[0] | (p[1] << 8));
            p += 2;
            WORD id = 0;
            // Popup entries carry no id; their text follows the flags directly.
            if (!(flags & MF_POPUP)) {
                if (end - p < 2)
                    return false;
                id = WORD(p[0] | (p[1] << 8));
                p += 2;
            }
            std::string text;
            for (;;) {
                if (end - p < 2)
                    return false;
                WORD c = WORD(p[0] | (p[1] << 8));
                p += 2;
                if (!c)
                    break;
                // Text is narrowed to one byte per character: codes below 256 keep their value,
                // others become a question mark.
                text += c < 256 ? char(c) : '?';
            }
            // MF_END has the same value as MF_HILITE (0x80), so leaving it in would store the last
            // item of each level as highlighted.
            UINT itemFlags = flags & ~MF_END;
            if (flags & MF_POPUP) {
                HMENU sub = CreatePopupMenu();
                if (!ParseMenu(sub, p, end, depth + 1)) {
                    // The submenu is not attached to its parent yet, so destroying the parent
                    // would not reach it. Each failing level frees its own, and LoadMenu frees the
                    // root.
                    DestroyMenu(sub);
                    return false;
                }
                // The submenu is attached only once it has been read completely.
                AppendMenu(menu, itemFlags, UINT_PTR(sub), text.c_str());
            } else if (id == 0 && text.empty() && (flags & ~MF_END) == 0) {
                AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenu(menu, itemFlags, id, text.c_str());
            }
            // Tested after the item is added, because the flag marks the last item itself. For a
            // popup this is the popup's own flag, not that of its children.
            if (flags & MF_END)
                return true;
        }
    }

    void Redraw(HMENU handle)
    {
        // Child windows are passed over because their menu field is not treated as a menu, here or
        // in GetMenu and SetMenu.
        for (auto& w : AllWindows())
            if (w->menu == handle && !w->IsChild())
                RedrawWindow(w->handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    }

} // namespace

// The returned shared pointer keeps the menu alive even if it is destroyed meanwhile, as
// DestroyMenu itself relies on.
std::shared_ptr<Menu> LookupMenu(HMENU handle)
{
    auto& table = Menus();
    std::lock_guard lock(table.mutex);
    auto it = table.menus.find(UINT_PTR(handle));
    return it == table.menus.end() ? nullptr : it->second;
}

// Common lookup behind the calls that read or change one item. The pointer leads into the holder's
// item list, so use it before items are inserted or erased there or the menu is destroyed.
// holderOut is written only on success and names the submenu that really contains the item.
MenuItem* FindMenuItem(HMENU handle, UINT position, UINT flags, HMENU* holderOut)
{
    auto menu = LookupMenu(handle);
    if (!menu)
        return nullptr;
    int index = IndexOf(*menu, position, flags);
    Menu* holder = menu.get();
    if (index < 0 && !(flags & MF_BYPOSITION))
        holder = HolderOf(*menu, position, index);
    if (!holder || index < 0)
        return nullptr;
    if (holderOut)
        *holderOut = holder->handle;
    return &holder->items[size_t(index)];
}

} // namespace platform

using namespace platform;

HMENU CreateMenu()
{
    return NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResource(instance, name, RT_MENU);
    if (!resource)
        return nullptr;
    HGLOBAL data = LoadResource(instance, resource);
    DWORD size = SizeofResource(instance, resource);
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(data));
    // The four header bytes must be present before the offset in bytes 2 and 3 is read.
    if (!bytes || size < 4)
        return nullptr;
    // Counts the extra bytes between the header and the first item: with 0 the items start at byte
    // 4, with 6 at byte 10.
    WORD offset = WORD(bytes[2] | (bytes[3] << 8));
    if (size_t(4) + offset > size)
        return nullptr;
    const BYTE* p = bytes + 4 + offset;
    HMENU menu = CreateMenu();
    // Items are read up to the resource size; data that ends early discards the partly built tree
    // and fails with ERROR_INVALID_DATA.
    if (!ParseMenu(menu, p, bytes + size, 0)) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

BOOL DestroyMenu(HMENU handle)
{
    auto menu = Checked(handle);
    if (!menu)
        return FALSE;
    {
        // The entry goes first, under a short lock, while the local shared pointer keeps the items
        // for the loop below. A submenu that leads back here then finds no entry, so the recursion
        // ends.
        auto& table = Menus();
        std::lock_guard lock(table.mutex);
        table.menus.erase(UINT_PTR(handle));
    }
    for (auto& item : menu->items)
        if (item.submenu)
            DestroyMenu(item.submenu);
    // Windows keep plain handles, so a bar or system menu that is destroyed must be cleared from
    // them too.
    for (auto& w : AllWindows()) {
        if (w->menu == handle && !w->IsChild())
            w->menu = nullptr;
        if (w->systemMenu == handle)
            w->systemMenu = nullptr;
    }
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return LookupMenu(menu) != nullptr;
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT_PTR id, LPCSTR newItem)
{
    auto menu = Checked(handle);
    if (!menu)
        return FALSE;
    // The submenu must exist already, so build it first and attach it afterwards.
    if ((flags & MF_POPUP) && !LookupMenu(HMENU(id))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    menu->items.push_back(MakeItem(flags, id, newItem));
    return TRUE;
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem)
{
    auto menu = Checked(handle);
    if (!menu)
        return FALSE;
    if ((flags & MF_POPUP) && !LookupMenu(HMENU(id))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Menu* holder = menu.get();
    int index;
    if (flags & MF_BYPOSITION) {
        // A position past the end appends: in a menu of three items, position 5 becomes index 3.
        index = position >= menu->items.size() ? int(menu->items.size()) : int(position);
    } else {
        // A command id places the new item before the one found, in whichever submenu holds it; an
        // unknown id appends to the given menu.
        holder = HolderOf(*menu, position, index);
        if (!holder) {
            holder = menu.get();
            index = int(menu->items.size());
        }
    }
    holder->items.insert(holder->items.begin() + index, MakeItem(flags, id, newItem));
    return TRUE;
}

BOOL ModifyMenu(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem)
{
    MenuItem* item = FindMenuItem(handle, position, flags);
    if (!item)
        return FALSE;
    // An item that stops being a popup takes its submenu with it. The item is then replaced whole,
    // so a check or gray state is lost unless flags repeats it.
    if (item->submenu && !(flags & MF_POPUP))
        DestroyMenu(item->submenu);
    *item = MakeItem(flags, id, newItem);
    Redraw(handle);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return Remove(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return Remove(menu, position, flags, false);
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check)
{
    // check serves twice: its MF_BYPOSITION bit selects the lookup and its MF_CHECKED bit is the
    // new state. The result is 0 or 8, which cannot be confused with -1.
    MenuItem* item = FindMenuItem(menu, id, check);
    if (!item)
        return DWORD(-1);
    DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable)
{
    MenuItem* item = FindMenuItem(menu, id, enable);
    if (!item)
        return -1;
    BOOL previous = item->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so MF_ENABLED, being 0, clears them. Enabling a grayed item
    // answers 1, its earlier MF_GRAYED.
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags)
{
    auto menu = Checked(handle);
    if (!menu)
        return FALSE;
    bool found = false;
    // Both ends are included and missing ids are skipped. With 100 to 103 and check 102, item 102
    // is checked and the others are cleared; a check value outside the range clears them all.
    for (UINT i = first; i <= last; ++i) {
        MenuItem* item = FindMenuItem(handle, i, flags);
        if (!item)
            continue;
        found = true;
        item->flags = (item->flags & ~MF_CHECKED) | (i == check ? MF_CHECKED : 0);
    }
    return found;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags)
{
    MenuItem* item = FindMenuItem(menu, id, flags);
    if (!item)
        return UINT(-1);
    if (item->flags & MF_POPUP) {
        auto sub = LookupMenu(item->submenu);
        UINT count = sub ? UINT(sub->items.size()) : 0;
        // A popup packs its item count above the low flag byte: three items and plain MF_POPUP
        // give 0x310. Flags above 0xFF, such as MF_DEFAULT, are left out to make room.
        return (count << 8) | (item->flags & 0xFF);
    }
    return item->flags & 0xFFFF;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    if (position < 0)
        return nullptr;
    MenuItem* item = FindMenuItem(menu, UINT(position), MF_BYPOSITION);
    return item && (item->flags & MF_POPUP) ? item->submenu : nullptr;
}

int GetMenuItemCount(HMENU handle)
{
    auto menu = Checked(handle);
    return menu ? int(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    if (position < 0)
        return UINT(-1);
    MenuItem* item = FindMenuItem(menu, UINT(position), MF_BYPOSITION);
    // Popups answer -1, whereas a separator answers the 0 that MakeItem gave it.
    if (!item || (item->flags & MF_POPUP))
        return UINT(-1);
    return UINT(item->id);
}

int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int maxCount, UINT flags)
{
    MenuItem* item = FindMenuItem(menu, id, flags);
    if (!item)
        return 0;
    int length = int(item->text.size());
    // Without a usable buffer the full length is answered, so callers can size one; add one for
    // the terminator.
    if (!buffer || maxCount <= 0)
        return length;
    // One byte is kept for the terminator: "Open" with maxCount 3 yields "Op" and answers 2.
    int n = std::min(length, maxCount - 1);
    std::memcpy(buffer, item->text.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

BOOL SetMenuDefaultItem(HMENU handle, UINT item, UINT byPosition)
{
    auto menu = Checked(handle);
    if (!menu)
        return FALSE;
    // -1 means no default item. Only the menu's own items are searched, not its submenus, and an
    // item that is not found leaves the current default in place.
    int index = item == UINT(-1) ? -1 : IndexOf(*menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (item != UINT(-1) && index < 0)
        return FALSE;
    // Clearing first keeps at most one default item per menu.
    for (auto& i : menu->items)
        i.flags &= ~MF_DEFAULT;
    if (index >= 0)
        menu->items[size_t(index)].flags |= MF_DEFAULT;
    return TRUE;
}

BOOL HiliteMenuItem(HWND window, HMENU menu, UINT id, UINT hilite)
{
    MenuItem* item = FindMenuItem(menu, id, hilite);
    if (!item)
        return FALSE;
    item->flags = (item->flags & ~MF_HILITE) | (hilite & MF_HILITE);
    // The window serves only for repainting its bar; the item is found through the menu handle.
    DrawMenuBar(window);
    return TRUE;
}

HMENU GetMenu(HWND handle)
{
    auto w = LookupWindow(handle);
    return w && !w->IsChild() ? w->menu : nullptr;
}

BOOL SetMenu(HWND handle, HMENU menu)
{
    auto w = LookupWindow(handle);
    if (!w || w->IsChild())
        return FALSE;
    // NULL is accepted and takes the bar away; any other handle must be a live menu. The previous
    // menu is not destroyed, so its handle stays valid for the caller.
    if (menu && !Checked(menu))
        return FALSE;
    w->menu = menu;
    // Adding or removing a bar changes the room left for the client area, so the frame is
    // recalculated while size, position and order stay as they are.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND handle)
{
    auto w = LookupWindow(handle);
    if (!w)
        return FALSE;
    return RedrawWindow(handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

HMENU GetSystemMenu(HWND handle, BOOL revert)
{
    auto w = LookupWindow(handle);
    if (!w)
        return nullptr;
    if (revert) {
        // Handles from earlier calls become invalid here; the next call without revert builds a
        // fresh default menu.
        if (w->systemMenu)
            DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        return nullptr;
    }
    // Created on first request and then kept, so changes a program makes to the menu last until it
    // is reverted.
    if (!w->systemMenu) {
        HMENU menu = CreatePopupMenu();
        LookupMenu(menu)->system = true;
        AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
        AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
        AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
        AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
        w->systemMenu = menu;
    }
    return w->systemMenu;
}
