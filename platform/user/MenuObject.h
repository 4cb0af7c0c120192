// The window manager's record of a menu and the handle table behind HMENU.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

namespace platform {

struct MenuItem {
    UINT flags = 0; // MF_ bits: state, kind, breaks
    UINT_PTR id = 0; // the command, or the submenu for MF_POPUP
    std::string text;
    ULONG_PTR itemData = 0; // owner-drawn items
    HMENU submenu = nullptr;
    // Laid out by the tracker: the item's place in the menu window.
    RECT rect {};
};

struct Menu {
    HMENU handle = nullptr;
    bool popup = false;
    bool system = false;
    std::vector<MenuItem> items;
    UINT defaultItem = UINT(-1);
};

std::shared_ptr<Menu> LookupMenu(HMENU menu);
// The item by position or by command (searching submenus), and the menu that holds it.
MenuItem* FindMenuItem(HMENU menu, UINT position, UINT flags, HMENU* holder = nullptr);

} // namespace platform
