/*
 * Keeps a table of named atoms shared by the whole process, numbered from MAXINTATOM to 0xFFFF and
 * counted by use. Names go through ParseName first; integer atoms are their own number and never
 * enter the table. Adding a known name raises its count, deleting lowers it, and the entry goes
 * when the count reaches zero. One mutex guards the table, and failures are reported through the
 * return value and the last error.
 */
#include "platform/kernel/Atom.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/Strings.h"

namespace {

constexpr size_t MaxAtomName = 255;
constexpr unsigned FirstStringAtom = MAXINTATOM;
constexpr unsigned LastStringAtom = 0xFFFF;

struct AtomEntry {
    std::string name;
    // Adds not yet matched by a delete; at least 1 while the entry is in the table.
    unsigned references = 0;
};

struct AtomTable {
    std::mutex mutex;
    // Ordered by number, which the search for a free number in GlobalAddAtom relies on.
    std::map<unsigned, AtomEntry> entries;
};

AtomTable& Table()
{
    static AtomTable table;
    return table;
}

enum class NameKind { Integer, String, Invalid };

struct ParsedName {
    NameKind kind;
    unsigned value = 0; // for integer atoms
};

// MAKEINTATOM values, "#123" and plain names.
ParsedName Classify(LPCSTR name)
{
    // Tested before the string is built: such a pointer is a small number, not an address that can
    // be read.
    if (IS_INTRESOURCE(name)) {
        unsigned value = unsigned(reinterpret_cast<ULONG_PTR>(name));
        return { value != 0 && value < MAXINTATOM ? NameKind::Integer : NameKind::Invalid, value };
    }
    std::string text(name);
    if (text.empty() || text.size() > MaxAtomName)
        return { NameKind::Invalid };
    // A lone "#" or "#12a" is not a number and counts as a plain name.
    if (text[0] == '#' && text.size() > 1 && text.find_first_not_of("0123456789", 1) == std::string::npos) {
        unsigned value = 0;
        // Stops once the limit is reached, so a long row of digits cannot overflow; the result is
        // then rejected, as "#0" is.
        for (size_t i = 1; i < text.size() && value < MAXINTATOM; ++i)
            value = value * 10 + unsigned(text[i] - '0');
        return { value != 0 && value < MAXINTATOM ? NameKind::Integer : NameKind::Invalid, value };
    }
    return { NameKind::String };
}

// The name classified; a null or malformed one is invalid and sets the last error.
ParsedName ParseName(LPCSTR name)
{
    ParsedName parsed = name ? Classify(name) : ParsedName { NameKind::Invalid };
    if (parsed.kind == NameKind::Invalid)
        SetLastError(ERROR_INVALID_PARAMETER);
    return parsed;
}

// The caller holds the mutex. The comparison ignores case, so "Sheet" and "SHEET" share an atom,
// which keeps the spelling added first.
std::optional<unsigned> FindLocked(AtomTable& table, LPCSTR name)
{
    for (auto& [atom, entry] : table.entries)
        if (lstrcmpi(entry.name.c_str(), name) == 0)
            return atom;
    return std::nullopt;
}

} // namespace

ATOM GlobalAddAtom(LPCSTR name)
{
    ParsedName parsed = ParseName(name);
    if (parsed.kind == NameKind::Invalid)
        return 0;
    if (parsed.kind == NameKind::Integer)
        return ATOM(parsed.value);
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    if (auto atom = FindLocked(table, name)) {
        ++table.entries[*atom].references;
        return ATOM(*atom);
    }
    // The lowest free number, so that numbers freed by deletes are used again.
    unsigned atom = FirstStringAtom;
    // Walks the entries while the numbers have no gap: with 0xC000, 0xC001 and 0xC003 taken it
    // stops at 0xC002.
    for (auto it = table.entries.begin(); it != table.entries.end() && it->first == atom; ++it)
        ++atom;
    if (atom > LastStringAtom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    table.entries[atom] = AtomEntry { name, 1 };
    return ATOM(atom);
}

// Leaves the count alone, so a found atom must not be paired with a delete of its own.
ATOM GlobalFindAtom(LPCSTR name)
{
    ParsedName parsed = ParseName(name);
    if (parsed.kind == NameKind::Invalid)
        return 0;
    if (parsed.kind == NameKind::Integer)
        return ATOM(parsed.value);
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    if (auto atom = FindLocked(table, name))
        return ATOM(*atom);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size)
{
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name;
    // The text of an integer atom is made from its number. Atom 0 takes the other branch, where it
    // is not found.
    if (atom != 0 && atom < MAXINTATOM) {
        name = '#';
        name += std::to_string(atom);
    } else {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        auto it = table.entries.find(atom);
        if (it == table.entries.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        name = it->second.name;
    }
    // One place is kept for the terminating zero: "Sheet" in a buffer of 4 becomes "She" and 3 is
    // returned, without an error.
    size_t copied = std::min(name.size(), size_t(size - 1));
    name.copy(buffer, copied);
    buffer[copied] = 0;
    return UINT(copied);
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    // Integer atoms have no count, so deleting one succeeds with nothing to do.
    if (atom != 0 && atom < MAXINTATOM)
        return 0;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.entries.find(atom);
    if (it == table.entries.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        // Returning the atom itself signals failure; zero means success.
        return atom;
    }
    if (--it->second.references == 0)
        table.entries.erase(it);
    return 0;
}
