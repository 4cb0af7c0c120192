// The lines of the system information dialog's five categories (the system, the display, the
// printers, the host program's modules and the system's modules), each a resource format filled
// with facts of this computer, with the tab stops and the list order of each category.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

constexpr int SystemInfoCategoryCount = 5;

struct SystemInfoCategory {
    std::vector<int> tabStops; // dialog units
    // The list's own ordering places the lines, and the header string goes on top (0: in order,
    // no header).
    UINT header;
};

const SystemInfoCategory& SystemInfoCategoryOf(int category);

// Hands every line of the category to add, in the order found.
void SystemInfoLines(int category, const std::function<void(const std::string&)>& add);

// A module line's inclusion: attributes holding nothing but read-only and archive.
bool IsListedModule(DWORD attributes);
