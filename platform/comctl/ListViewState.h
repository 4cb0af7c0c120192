// The list view's state and geometry, shared by its message handling and its painting.
#pragma once

#include <string>
#include <vector>

#include "platform/comctl/ListView.h"

namespace platform {

struct ListViewState {
    struct Item {
        std::string text;
        std::vector<std::string> subItems; // columns 1, 2 ...
        LPARAM param = 0;
        UINT state = 0;
        int image = 0;
    };
    struct Column {
        std::string text;
        int width = 0;
        int format = LVCFMT_LEFT;
    };

    std::vector<Item> items;
    std::vector<Column> columns;
    HIMAGELIST images[3] {}; // LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE
    HFONT font = nullptr;
    COLORREF background = CLR_DEFAULT;
    int top = 0; // the first row shown
    HWND edit = nullptr; // the label being edited
    int editItem = -1;
    bool pressed = false; // a left press waits for its release (NM_CLICK)

    static ListViewState* Create(HWND window, const CREATESTRUCT* cs);
    static void FontChanged(HWND window, ListViewState& s, bool redraw);
    static LRESULT Handle(HWND window, ListViewState& s, UINT message, WPARAM wParam, LPARAM lParam);
};

// Geometry, in client coordinates.
int ListHeaderHeight(HWND window, const ListViewState& s);
int ListRowHeight(const ListViewState& s);
int ListRowsPerPage(HWND window, const ListViewState& s);
// The LVIR_ part of an item's row (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL), and its state image.
RECT ListItemRect(HWND window, const ListViewState& s, int item, int part);
RECT ListStateIconRect(HWND window, const ListViewState& s, int item);
int ListTextWidth(const ListViewState& s, const std::string& text);
void PaintListView(HWND window, const ListViewState& s);

} // namespace platform
