/*
 * Keeps accelerator tables in a map keyed by handle and turns key messages into WM_COMMAND. Tables
 * come from an ACCEL array or from a resource, and both ways end in Register. A second map
 * remembers the loaded ones, and one mutex guards both maps. TranslateAccelerator works on a copy
 * of the table and stops at the first entry that Matches accepts.
 */
#include "platform/user/Accelerators.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/Resources.h"
#include "platform/user/Input.h"
#include "platform/user/Menus.h"
#include "platform/user/Messages.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowStyles.h"
#include "platform/user/WindowTree.h"

namespace {

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

std::mutex& TablesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<HACCEL, std::unique_ptr<AcceleratorTable>>& Tables()
{
    static std::map<HACCEL, std::unique_ptr<AcceleratorTable>> tables;
    return tables;
}

// Tables loaded from resources, by module and name, so a second load answers the same table.
std::map<std::pair<HINSTANCE, std::string>, HACCEL>& Loaded()
{
    static std::map<std::pair<HINSTANCE, std::string>, HACCEL> loaded;
    return loaded;
}

// The caller must hold TablesMutex, because this changes the map without locking.
HACCEL Register(std::vector<ACCEL> entries)
{
    auto table = std::make_unique<AcceleratorTable>();
    table->entries = std::move(entries);
    // The handle is the table's own address, which stays fixed because the map holds the table
    // through a unique_ptr.
    HACCEL handle = reinterpret_cast<HACCEL>(table.get());
    Tables().emplace(handle, std::move(table));
    return handle;
}

// Returns a copy, so the lock is released before the caller acts on the entries. An unknown handle
// gives an empty list.
std::vector<ACCEL> EntriesOf(HACCEL handle)
{
    std::lock_guard lock(TablesMutex());
    auto found = Tables().find(handle);
    return found == Tables().end() ? std::vector<ACCEL> {} : found->second->entries;
}

bool Down(int vk)
{
    // GetKeyState reports a held key in its top bit, which makes the result negative.
    return GetKeyState(vk) < 0;
}

bool Matches(const ACCEL& entry, UINT message, WPARAM key)
{
    bool keyMessage = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Virtual-key entries match only key-down messages, and character entries only character
    // messages.
    if (bool(entry.fVirt & FVIRTKEY) != keyMessage)
        return false;
    if (keyMessage) {
        if (WORD(key) != entry.key)
            return false;
        // The modifiers must agree exactly: an entry for Ctrl+S does not match while Shift is also
        // held.
        return bool(entry.fVirt & FSHIFT) == Down(VK_SHIFT)
            && bool(entry.fVirt & FCONTROL) == Down(VK_CONTROL) && bool(entry.fVirt & FALT) == Down(VK_MENU);
    }
    // A character entry: the character as typed; Alt only when the entry asks for it.
    return WORD(BYTE(key)) == entry.key && bool(entry.fVirt & FALT) == Down(VK_MENU);
}

} // namespace

HACCEL CreateAcceleratorTable(LPACCEL entries, int count)
{
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(TablesMutex());
    return Register(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    std::lock_guard lock(TablesMutex());
    // A table loaded from a resource is refused here, since later loads still answer its handle
    // from Loaded.
    for (const auto& [key, handle] : Loaded())
        if (handle == table)
            return FALSE;
    return Tables().erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count)
{
    std::vector<ACCEL> all = EntriesOf(table);
    if (!entries)
        return int(all.size());
    int copied = std::min(count, int(all.size()));
    for (int i = 0; i < copied; ++i)
        entries[i] = all[size_t(i)];
    return copied;
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResource(instance, name, RT_ACCELERATOR);
    if (!resource)
        return nullptr;
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    DWORD size = SizeofResource(instance, resource);
    // An integer name such as 5 becomes "#5", so it can serve as a string key.
    std::string key(1, '#');
    if (IS_INTRESOURCE(name))
        key += std::to_string(UINT_PTR(name));
    else
        key = name;
    // Held from lookup to insertion, so two threads loading the same name cannot both register a
    // table.
    std::lock_guard lock(TablesMutex());
    if (auto found = Loaded().find({ instance, key }); found != Loaded().end())
        return found->second;
    std::vector<ACCEL> entries;
    // Records are 8 bytes each, of which three little-endian words are read; an incomplete record
    // at the end is ignored.
    for (DWORD at = 0; bytes && at + 8 <= size; at += 8) {
        auto word = [&](DWORD offset) { return WORD(bytes[at + offset] | (bytes[at + offset + 1] << 8)); };
        WORD flags = word(0);
        // Bit 0x80 marks the last record and is masked out: flags 0x89 store 0x09 (FVIRTKEY and
        // FCONTROL) and end the loop.
        entries.push_back(ACCEL { BYTE(flags & 0x7F), word(2), word(4) });
        if (flags & 0x80)
            break;
    }
    if (entries.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HACCEL handle = Register(std::move(entries));
    Loaded()[{ instance, key }] = handle;
    return handle;
}

int TranslateAccelerator(HWND window, HACCEL table, LPMSG message)
{
    if (!message || !IsWindow(window))
        return 0;
    UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR)
        return 0;
    for (const ACCEL& entry : EntriesOf(table)) {
        if (!Matches(entry, kind, message->wParam))
            continue;
        if (GetWindowLongPtr(window, GWL_STYLE) & WS_DISABLED)
            return 1;
        if (HMENU menu = GetMenu(window)) {
            UINT state = GetMenuState(menu, entry.cmd, MF_BYCOMMAND);
            // UINT(-1) means the menu lacks the command. It has all bits set, so without this test
            // it would pass for grayed.
            if (state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)))
                return 1;
        }
        SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
