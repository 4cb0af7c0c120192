/*
 * Reads a dialog's help table from the module's resources into plain pairs that WinHelp can walk,
 * splitting off a leading header pair.
 */
#include "uiframework/ControlHelpTable.h"

#include <cstring>

#include "uiframework/FrameworkIds.h"

bool LoadControlHelpTable(HINSTANCE module, UINT helpId, ControlHelpTable& table)
{
    table = ControlHelpTable {};
    HRSRC found = helpId
        ? FindResource(module, MAKEINTRESOURCE(helpId), MAKEINTRESOURCE(RT_CONTROL_HELP_TABLE))
        : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return false;
    // Whole pairs only: a table cut short ends where its bytes end.
    size_t words = SizeofResource(module, found) / sizeof(DWORD) / 2 * 2;
    std::vector<DWORD> all(words);
    if (words)
        std::memcpy(all.data(), bytes, words * sizeof(DWORD));
    size_t start = 0;
    // With {0, 500}, {12, 700}, {0, 0} the header context is 500 and pairs ends up as 12, 700, 0,
    // 0.
    if (words >= 2 && all[0] == 0) {
        table.hasHeader = true;
        table.headerContext = all[1];
        start = 2;
    }
    for (size_t i = start; i + 1 < words && all[i] != 0; i += 2) {
        table.pairs.push_back(all[i]);
        table.pairs.push_back(all[i + 1]);
    }
    // Added here rather than copied, so the pairs are ended even when the resource lacks its
    // ending pair.
    table.pairs.push_back(0);
    table.pairs.push_back(0);
    return true;
}
