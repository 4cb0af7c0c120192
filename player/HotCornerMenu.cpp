/*
 * Builds the pen menus in their constructors, storing each item's colour or width as its item
 * data, so that the measure and draw handlers need no lookup. The hot corner menu nests both in
 * its submenu. Choosing an item sends a command id made from the first id of its range plus the
 * item's index, so item order and id ranges must stay in step.
 */
#include "player/HotCornerMenu.h"

#include "player/PlayerIds.h"

namespace {

constexpr int PenColorCount = 16;
constexpr int ColorsPerColumn = 4;
constexpr LONG PenWidths[] = { 2, 6, 10 };
constexpr UINT ItemSide = 20;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

void MeasureSquare(LPMEASUREITEMSTRUCT item)
{
    item->itemWidth = ItemSide;
    item->itemHeight = ItemSide;
}

} // namespace

PenColorMenu::PenColorMenu()
{
    CreatePopupMenu();
    for (int i = 0; i < PenColorCount; ++i) {
        // The break flag falls on items 4, 8 and 12, which starts a new column after each four
        // colours.
        const UINT flags = MF_OWNERDRAW | (i > 0 && i % ColorsPerColumn == 0 ? MF_MENUBREAK : 0);
        // For an owner-drawn item the last argument is not text but a value that Windows hands
        // back as itemData when the item is measured and drawn.
        AppendMenu(
            flags, PenColorCommandFirst + UINT(i), reinterpret_cast<LPCTSTR>(UINT_PTR(PALETTEINDEX(i))));
    }
}

void PenColorMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    MeasureSquare(lpMeasureItemStruct);
}

void PenColorMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
    const COLORREF colour = COLORREF(item.itemData);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    if (item.itemAction & ODA_DRAWENTIRE) {
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(item.hDC, &item.rcItem, brush);
        ::DeleteObject(brush);
    }
    // For example, a nearest colour of RGB(255, 0, 0) gives the frame RGB(0, 255, 255).
    if (selected && (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        const COLORREF nearest = ::GetNearestColor(item.hDC, colour);
        // The inverse of middle grey is itself; such an item gets a black frame.
        const COLORREF frame = nearest == RGB(128, 128, 128)
            ? RGB(0, 0, 0)
            : RGB(255 - GetRValue(nearest), 255 - GetGValue(nearest), 255 - GetBValue(nearest));
        HBRUSH brush = ::CreateSolidBrush(frame);
        ::FrameRect(item.hDC, &item.rcItem, brush);
        ::DeleteObject(brush);
    } else if (!selected && (item.itemAction & ODA_SELECT)) {
        // Losing the selection repaints only the frame, in the item's own colour, which blends it
        // back into the square.
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FrameRect(item.hDC, &item.rcItem, brush);
        ::DeleteObject(brush);
    }
}

PenWidthMenu::PenWidthMenu()
{
    CreatePopupMenu();
    for (size_t i = 0; i < std::size(PenWidths); ++i)
        AppendMenu(
            MF_OWNERDRAW, PenWidthCommandFirst + UINT(i), reinterpret_cast<LPCTSTR>(UINT_PTR(PenWidths[i])));
}

void PenWidthMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    MeasureSquare(lpMeasureItemStruct);
}

void PenWidthMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
    const RECT& r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    if (item.itemAction & ODA_DRAWENTIRE) {
        HPEN pen = ::CreatePen(PS_SOLID, int(item.itemData), RGB(0, 0, 0));
        HGDIOBJ previous = ::SelectObject(item.hDC, pen);
        // A line of no length drawn with a wide round pen leaves a dot at the item's centre.
        const int x = r.left + (r.right - r.left) / 2, y = r.top + (r.bottom - r.top) / 2;
        ::MoveToEx(item.hDC, x, y, nullptr);
        ::LineTo(item.hDC, x, y);
        ::SelectObject(item.hDC, previous);
        ::DeleteObject(pen);
    }
    // Inverting twice restores the pixels, so the inversion on losing the selection undoes the one
    // made on gaining it.
    if ((selected && (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        || (!selected && (item.itemAction & ODA_SELECT)))
        ::InvertRect(item.hDC, &r);
}

HotCornerMenu::HotCornerMenu()
    : m_pShowMenu(new CMenu)
    , m_pColorMenu(new PenColorMenu)
    , m_pWidthMenu(new PenWidthMenu)
{
    m_pShowMenu->CreatePopupMenu();
    m_pShowMenu->AppendMenu(MF_POPUP, UINT_PTR(m_pColorMenu->GetSafeHmenu()), LoadText(IDS_PEN_COLOR_MENU));
    m_pShowMenu->AppendMenu(MF_POPUP, UINT_PTR(m_pWidthMenu->GetSafeHmenu()), LoadText(IDS_PEN_WIDTH_MENU));
    m_pShowMenu->AppendMenu(MF_SEPARATOR);
    m_pShowMenu->AppendMenu(MF_STRING, InfoSheetCommand, LoadText(IDS_INFO_SHEET_ITEM));
    CreatePopupMenu();
    AppendMenu(MF_POPUP, UINT_PTR(m_pShowMenu->GetSafeHmenu()), "Show");
}

HotCornerMenu::~HotCornerMenu()
{
    // Attaching a popup hands over only its handle; the CMenu objects are separate heap objects,
    // so each needs its own delete.
    delete m_pColorMenu;
    delete m_pWidthMenu;
    delete m_pShowMenu;
}
