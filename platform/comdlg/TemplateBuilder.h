// Dialog templates made in code for the common dialogs: the standard binary form, in a global
// memory block the dialog manager reads with its size.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace platform {

struct TemplateItem {
    const char* className; // "Button", "Edit", "Static", "ListBox", "ComboBox" or another class
    std::string text;
    int id;
    DWORD style; // WS_CHILD | WS_VISIBLE are added
    short x, y, cx, cy; // dialog units
};

class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, short cx, short cy, std::string title, WORD pointSize = 8,
        std::string face = "MS Sans Serif");
    TemplateBuilder& Add(const TemplateItem& item);
    // The template in a movable block, locked by the caller; null when memory runs out.
    HGLOBAL Build() const;

private:
    DWORD m_style;
    short m_cx, m_cy;
    std::string m_title;
    WORD m_pointSize;
    std::string m_face;
    std::vector<TemplateItem> m_items;
};

} // namespace platform
