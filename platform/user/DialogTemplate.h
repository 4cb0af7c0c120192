// Dialog templates (DLGTEMPLATE and DLGTEMPLATEEX, as platform/kernel/Resources.h describes them)
// read into a form the dialog manager creates windows from. Every field is bounds-checked against
// the size of the block: a template that runs past its end is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace platform {

// A menu, class or text: nothing, a 16-bit ordinal, or a name (in code page 1252).
struct TemplateName {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;
    bool Empty() const { return !isOrdinal && text.empty(); }
};

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::string className; // the predefined ordinals as their class names
    TemplateName text;
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName className;
    std::string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charSet = 0;
    std::string face;
    std::vector<DialogItemTemplate> items;
};

std::optional<DialogTemplate> ReadDialogTemplate(const BYTE* data, size_t size);

} // namespace platform
