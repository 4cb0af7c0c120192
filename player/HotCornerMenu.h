// The playback window's popup menu, opened from the hot corner: one item whose submenu holds the
// owner-drawn pen colour and pen width menus and the information command.
#pragma once

#include "platform/framework.h"

constexpr UINT PenColorCommandFirst = 0x7000;
constexpr UINT PenColorCommandLast = 0x700F;
constexpr UINT PenWidthCommandFirst = 0x7010;
constexpr UINT PenWidthCommandLast = 0x7012;
constexpr UINT InfoSheetCommand = 1245;

// Sixteen colour items (the palette-index colours 0 to 15) in four columns of four.
class PenColorMenu : public CMenu {
public:
    PenColorMenu();
    // Every item is 20 x 20 pixels.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // The item's colour, framed in the inverse of its nearest colour while selected.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

// Three items of the pen widths 2, 6 and 10 pixels, each shown as a dot of its width.
class PenWidthMenu : public CMenu {
public:
    PenWidthMenu();
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class HotCornerMenu : public CMenu {
public:
    HotCornerMenu();
    // Deletes the submenu, colour and width menu objects.
    ~HotCornerMenu() override;
    HotCornerMenu(const HotCornerMenu&) = delete;
    HotCornerMenu& operator=(const HotCornerMenu&) = delete;

    // The submenu that the hot corner tracks.
    CMenu* GetShowMenu() const { return m_pShowMenu; }

private:
    CMenu* m_pShowMenu;
    PenColorMenu* m_pColorMenu;
    PenWidthMenu* m_pWidthMenu;
};
