/*
 * Looks up resources in tables that register themselves as the module holding them is loaded. All
 * registered tables sit in one process-wide list behind one mutex: a ResourceTableRegistrar adds
 * its table under the module that contains the table's address and takes it out again when
 * destroyed. FindResource hands out the address of the table's own entry as the handle, and
 * LoadResource and SizeofResource check that address against the registered tables before they
 * read through it. LoadString needs no handle; it finds the string's block directly and decodes
 * it.
 */
#include "platform/kernel/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/AnsiText.h"
#include "platform/kernel/Modules.h"
#include "platform/kernel/ModulesInternal.h"
#include "platform/kernel/ResourceTable.h"

namespace {

struct RegisteredTable {
    HMODULE module;
    const platform::ResourceTable* table;
};

std::mutex& TablesLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<RegisteredTable>& Tables()
{
    // Allocated once and never freed, so registrars destroyed while the process exits still find a
    // live list.
    static auto* tables = new std::vector<RegisteredTable>;
    return *tables;
}

HMODULE ModuleOrExecutable(HMODULE module)
{
    return module ? module : GetModuleHandle(nullptr);
}

char UpperAnsi(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // In code page 1252 the small letters from 0xE0 lie 0x20 above their capitals, so 0xE9 becomes
    // 0xC9. 0xF7 is the division sign, and the capital of 0xFF is not at 0xDF, so both stay as
    // they are.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u != 0xF7 && u != 0xFF))
        return static_cast<char>(u - 0x20);
    return c;
}

bool NameMatches(const platform::ResourceId& id, LPCSTR wanted)
{
    // This test must come first: a number passed as a pointer has no memory behind it, and reading
    // wanted[0] would crash.
    if (IS_INTRESOURCE(wanted))
        return !id.name && id.number == LOWORD(reinterpret_cast<ULONG_PTR>(wanted));
    if (wanted[0] == '#') {
        char* end = nullptr;
        // The whole rest must be digits: "#12" matches number 12, while "#" and "#12x" match
        // nothing. The comparison is made in unsigned long, so "#65537" does not wrap round to 1.
        unsigned long number = std::strtoul(wanted + 1, &end, 10);
        return !id.name && end != wanted + 1 && !*end && number == id.number;
    }
    if (!id.name)
        return false;
    size_t i = 0;
    for (; wanted[i] && id.name[i]; ++i)
        if (UpperAnsi(wanted[i]) != UpperAnsi(id.name[i]))
            return false;
    // Both texts must end together, or "ICON" would match "ICONS".
    return !wanted[i] && !id.name[i];
}

// The entry, or null with the platform's error for what was missing.
const platform::ResourceEntry* FindEntry(HMODULE module, LPCSTR name, LPCSTR type)
{
    std::lock_guard<std::mutex> guard(TablesLock());
    // A module may have several tables, so both flags gather over all of them, and the error tells
    // how far the search got.
    bool anyTable = false, typeFound = false;
    for (const RegisteredTable& registered : Tables()) {
        if (registered.module != module)
            continue;
        anyTable = true;
        for (size_t i = 0; i < registered.table->count; ++i) {
            const platform::ResourceEntry& entry = registered.table->entries[i];
            if (!NameMatches(entry.type, type))
                continue;
            typeFound = true;
            if (NameMatches(entry.name, name))
                return &entry;
        }
    }
    if (!anyTable)
        SetLastError(platform::IsModule(module) ? ERROR_RESOURCE_DATA_NOT_FOUND : ERROR_INVALID_HANDLE);
    else
        SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

// Whether the handle is an entry of a registered table.
bool IsEntry(HRSRC resource)
{
    auto* wanted = reinterpret_cast<const platform::ResourceEntry*>(resource);
    std::lock_guard<std::mutex> guard(TablesLock());
    for (const RegisteredTable& registered : Tables()) {
        const platform::ResourceEntry* first = registered.table->entries;
        // The handle is only compared here, not read. std::less gives a total order even for
        // pointers into unrelated arrays, which the built-in operator does not promise.
        if (first && std::less_equal<const void*>()(first, wanted)
            && std::less<const void*>()(wanted, first + registered.table->count))
            return true;
    }
    return false;
}

} // namespace

namespace platform {

ResourceTableRegistrar::ResourceTableRegistrar(const ResourceTable& table)
    : m_table(table)
{
    HMODULE module = ModuleOfAddress(&table);
    std::lock_guard<std::mutex> guard(TablesLock());
    // Only the address is stored, so the table must outlive its registrar.
    Tables().push_back({ module, &table });
}

ResourceTableRegistrar::~ResourceTableRegistrar()
{
    std::lock_guard<std::mutex> guard(TablesLock());
    auto& tables = Tables();
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                     [this](const RegisteredTable& t) { return t.table == &m_table; }),
        tables.end());
}

} // namespace platform

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const platform::ResourceEntry* entry = FindEntry(ModuleOrExecutable(module), name, type);
    return reinterpret_cast<HRSRC>(const_cast<platform::ResourceEntry*>(entry));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource || !IsEntry(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto* entry = reinterpret_cast<const platform::ResourceEntry*>(resource);
    // The data's address itself serves as the HGLOBAL, which is why LockResource can simply return
    // its argument.
    return const_cast<unsigned char*>(entry->data);
}

LPVOID LockResource(HGLOBAL resourceData)
{
    return resourceData;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    if (!resource || !IsEntry(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return reinterpret_cast<const platform::ResourceEntry*>(resource)->size;
}

BOOL FreeResource(HGLOBAL)
{
    return FALSE;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0 || id > 0xFFFF)
        return 0;
    // String 100 is in block 100 / 16 + 1 = 7, at index 100 % 16 = 4.
    const platform::ResourceEntry* block
        = FindEntry(ModuleOrExecutable(instance), MAKEINTRESOURCE(id / 16 + 1), RT_STRING);
    if (!block)
        return 0;
    const unsigned char* p = block->data;
    const unsigned char* end = p + block->size;
    // The strings have no index, so the earlier ones are stepped over by their lengths. The loop
    // ends at the wanted index or where the block is too short for the next length or text.
    for (UINT index = 0;; ++index) {
        if (end - p < 2)
            return 0;
        size_t length = p[0] | (p[1] << 8);
        p += 2;
        if (static_cast<size_t>(end - p) < length * 2)
            return 0;
        if (index == id % 16) {
            if (length == 0)
                return 0;
            std::vector<WCHAR> text(length);
            for (size_t i = 0; i < length; ++i)
                text[i] = static_cast<WCHAR>(p[2 * i] | (p[2 * i + 1] << 8));
            std::string ansi = platform::AnsiFromWide(text.data(), length);
            // Counted in converted bytes: "Hello" with bufferMax 4 copies "Hel" and answers 3.
            // With bufferMax 1 only the terminator is written.
            size_t copied = std::min(ansi.size(), static_cast<size_t>(bufferMax - 1));
            std::memcpy(buffer, ansi.data(), copied);
            buffer[copied] = '\0';
            return static_cast<int>(copied);
        }
        p += length * 2;
    }
}
