/*
 * Lets the user edit a frame's toolbars in a list view that serves as the working copy: a row's
 * text is the name, its state image the tick, and its item data the bar, or 0 for a bar still to
 * be made. FillList loads the rows, and the list's notifications and the buttons change them.
 * Deletions of existing bars wait in a vector. OnOK then deletes, updates the bars behind the
 * rows, and creates bars for the remaining rows, relying on existing bars coming before new ones.
 */
#include "uiframework/WToolBarsDialog.h"

#include <algorithm>
#include <string>

#include "uiframework/FrameBases.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/ToolBarCustomize.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/WTovikToolBar.h"
#include "utilities/uiservices.h"

IMPLEMENT_DYNAMIC(WToolBarsDialog, WProdDialog)

BEGIN_MESSAGE_MAP(WToolBarsDialog, WProdDialog)
    ON_COMMAND(IDC_TOOLBARS_NEW, OnNew)
    ON_COMMAND(IDC_TOOLBARS_DELETE, OnDelete)
    ON_COMMAND(ID_TOOLBARS_CUSTOMIZE, OnCustomize)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// State image numbers count from 1, as 0 means no image: the third picture of the bitmap is the
// tick for shown, the second the one for hidden.
constexpr int ShownState = 3;
constexpr int HiddenState = 2;
constexpr int LastNewNumber = 999;
constexpr int ColumnPadding = 25;

CString Text(UINT id)
{
    // A missing string gives an empty text, and a longer one is cut to 255 characters.
    char text[256] = "";
    ::LoadString(LibGetResourceInstance(), id, text, sizeof text);
    return text;
}

int Message(HWND owner, const CString& text, UINT type)
{
    // The box takes the owner window's title as its own caption.
    char caption[128] = "";
    ::GetWindowText(owner, caption, sizeof caption);
    return ::MessageBox(owner, text, caption, type);
}

bool BarVisible(WTovikToolBar* bar)
{
    // Looks at the bar's own style bit, so a bar inside a hidden parent still counts as shown.
    return bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE);
}

CString BarTitle(WTovikToolBar* bar)
{
    CString title;
    if (bar->m_hWnd)
        bar->GetWindowText(title);
    return title;
}

} // namespace

WToolBarsDialog::WToolBarsDialog()
    : WProdDialog(IDD_TOOLBARS, 0, nullptr, TRUE, nullptr)
{
}

WToolBarsDialog::~WToolBarsDialog()
{
    // The dialog owns the images; OnDestroy has taken them from the list by now.
    if (m_stateImages)
        ImageList_Destroy(m_stateImages);
}

HWND WToolBarsDialog::List() const
{
    return ::GetDlgItem(m_hWnd, IDC_TOOLBARS_LIST);
}

int WToolBarsDialog::RowCount() const
{
    return int(::SendMessage(List(), LVM_GETITEMCOUNT, 0, 0));
}

CString WToolBarsDialog::RowText(int row) const
{
    char text[256] = "";
    LVITEM item {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessage(List(), LVM_GETITEMTEXT, WPARAM(row), LPARAM(&item));
    return text;
}

// Null stands for a row made by OnNew, whose item data is 0, as well as for a row that cannot be
// read. Callers treat both as having no bar.
WTovikToolBar* WToolBarsDialog::RowBar(int row) const
{
    LVITEM item {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!::SendMessage(List(), LVM_GETITEM, 0, LPARAM(&item)))
        return nullptr;
    return reinterpret_cast<WTovikToolBar*>(item.lParam);
}

bool WToolBarsDialog::RowChecked(int row) const
{
    UINT state = UINT(::SendMessage(List(), LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK));
    // The state image number sits in bits 12 to 15: 0x3000 >> 12 is 3, a ticked row.
    return (state >> 12) == ShownState;
}

// Changes the row alone; the bar is shown or hidden in OnOK, which compares this tick with the
// bar's visibility.
void WToolBarsDialog::ToggleRow(int row)
{
    LVITEM item {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(RowChecked(row) ? HiddenState : ShownState);
    ::SendMessage(List(), LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item));
    ::SendMessage(List(), LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

// The change of selection comes back as LVN_ITEMCHANGED, and OnItemChanged then sets up the Delete
// button for the row.
void WToolBarsDialog::SelectRow(int row)
{
    LVITEM item {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessage(List(), LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item));
    ::SendMessage(List(), LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    ::SendMessage(List(), LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

// LVM_GETSTRINGWIDTH measures the bare text, so the padding makes room for the tick and margins: a
// widest name of 120 pixels gives a column of 145.
void WToolBarsDialog::SizeColumn()
{
    int widest = 0;
    for (int row = 0; row < RowCount(); ++row) {
        CString text = RowText(row);
        widest = std::max(widest, int(::SendMessage(List(), LVM_GETSTRINGWIDTH, 0, LPARAM(LPCTSTR(text)))));
    }
    ::SendMessage(List(), LVM_SETCOLUMNWIDTH, 0, widest + ColumnPadding);
}

BOOL WToolBarsDialog::OnInitDialog()
{
    WProdDialog::OnInitDialog();
    HWND list = List();
    ::SetWindowLong(list, GWL_STYLE, ::GetWindowLong(list, GWL_STYLE) | LVS_SHOWSELALWAYS);
    // Pictures 15 pixels wide, with pure blue as the transparent colour. If the bitmap cannot be
    // loaded the rows show no ticks, but their state numbers still work.
    m_stateImages = ImageList_LoadBitmap(
        LibGetResourceInstance(), MAKEINTRESOURCE(IDB_TOOLBARS_STATES), 15, 7, RGB(0, 0, 255));
    if (m_stateImages) {
        ImageList_SetBkColor(m_stateImages, ::GetSysColor(COLOR_WINDOW));
        ::SendMessage(list, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(m_stateImages));
    }
    // The column has to exist before FillList, which ends by setting its width.
    LVCOLUMN column {};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = 100;
    ::SendMessage(list, LVM_INSERTCOLUMN, 0, LPARAM(&column));

    FillList(true);
    if (RowCount() > 0) {
        ::SetFocus(list);
        SelectRow(0);
    }
    const int buttons[] = { IDC_TOOLBARS_NEW, IDC_TOOLBARS_DELETE, ID_TOOLBARS_CUSTOMIZE };
    if (ToolBarFrameworkLocked())
        for (int id : buttons) {
            HWND button = ::GetDlgItem(m_hWnd, id);
            ::SetWindowPos(button, nullptr, 10000, 10000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::ShowWindow(button, SW_HIDE);
        }
    // Customize is for a host that handles it.
    CCmdUI state;
    // Asks the parent through the usual command update, with the button as the control to enable;
    // TRUE disables it when the parent has no handler. The outcome is then read back from the
    // button itself.
    state.m_nID = ID_TOOLBARS_CUSTOMIZE;
    state.m_pOther = GetDlgItem(ID_TOOLBARS_CUSTOMIZE);
    CWnd* target = GetParent();
    if (target)
        state.DoUpdate(target, TRUE);
    else
        state.Enable(FALSE);
    BOOL customizable = ::IsWindowEnabled(::GetDlgItem(m_hWnd, ID_TOOLBARS_CUSTOMIZE));
    // One condition governs all three buttons: where customizing is not possible, New and Delete
    // are disabled too. It runs after SelectRow, which may have enabled Delete.
    if (!(g_toolBarCustomization && !ToolBarFrameworkLocked() && customizable))
        for (int id : buttons)
            ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    // FALSE keeps the dialog manager from moving the focus away from the list.
    return FALSE;
}

void WToolBarsDialog::FillList(bool setSizeButtons)
{
    FrameToolBars* bars = GetFrameToolBars(m_frame);
    HWND list = List();
    ::SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    // The first bar's size is the measure even if that bar is left out of the list below.
    int firstSize = bars && !bars->bars.empty() ? bars->bars.front()->GetButtonSize() : 0;
    bool mixed = false;
    for (WTovikToolBar* bar : bars ? bars->bars : std::vector<WTovikToolBar*> {}) {
        // Some bars are listed just while they are visible; OnOK allows for the gap between bars
        // and rows.
        if (bar->m_listedWhenVisible && !BarVisible(bar))
            continue;
        CString title = BarTitle(bar);
        LVITEM item {};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
        // Each row is added at the end, which keeps the frame's order.
        item.iItem = RowCount();
        item.pszText = const_cast<LPSTR>(LPCTSTR(title));
        item.lParam = LPARAM(bar);
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(BarVisible(bar) ? ShownState : HiddenState);
        ::SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
        mixed = mixed || bar->GetButtonSize() != firstSize;
    }
    SizeColumn();
    if (!setSizeButtons)
        return;
    // Needs the ids from small to large to be consecutive.
    for (int id = IDC_TOOLBARS_SMALL; id <= IDC_TOOLBARS_LARGE; ++id)
        ::CheckDlgButton(m_hWnd, id, BST_UNCHECKED);
    // With mixed sizes no button is checked; OnOK reads that as -1 and leaves every bar's size as
    // it is.
    if (!mixed)
        ::CheckDlgButton(m_hWnd,
            firstSize == 0       ? IDC_TOOLBARS_SMALL
                : firstSize == 1 ? IDC_TOOLBARS_MEDIUM
                                 : IDC_TOOLBARS_LARGE,
            BST_CHECKED);
}

// Adds a ticked row with no bar behind it and opens its name for editing; the bar itself is
// created in OnOK.
void WToolBarsDialog::OnNew()
{
    CString prefix = Text(IDS_TOOLBARS_NEW_NAME);
    CString name;
    // Takes the first number whose name is not in the list: with 1 and 2 present the new row gets
    // 3. If all 999 are present, the last name tried is used.
    for (int n = 1; n <= LastNewNumber; ++n) {
        name.Format("%s%d", LPCTSTR(prefix), n);
        LVFINDINFO find {};
        find.flags = LVFI_STRING;
        find.psz = name;
        if (::SendMessage(List(), LVM_FINDITEM, WPARAM(-1), LPARAM(&find)) == -1)
            break;
    }
    LVITEM item {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = RowCount();
    item.pszText = const_cast<LPSTR>(LPCTSTR(name));
    item.lParam = 0;
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(ShownState);
    int row = int(::SendMessage(List(), LVM_INSERTITEM, 0, LPARAM(&item)));
    // The list then takes the focus, without which LVM_EDITLABEL does not start an edit.
    SizeColumn();
    ::SetFocus(List());
    ::SendMessage(List(), LVM_EDITLABEL, WPARAM(row), 0);
}

// Handles three kinds of row. A built-in bar is reset at once after a question and its row stays;
// a user's bar is queued for OnOK and its row removed; a new row is simply removed.
void WToolBarsDialog::OnDelete()
{
    int row = int(::SendMessage(List(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    if (row < 0)
        return;
    WTovikToolBar* bar = RowBar(row);
    if (bar && bar->m_builtIn) {
        CString question = Text(IDS_TOOLBARS_RESET_BEFORE) + RowText(row) + Text(IDS_TOOLBARS_RESET_AFTER);
        if (Message(m_hWnd, question, MB_OKCANCEL) == IDOK)
            bar->ResetToDefault();
        return;
    }
    if (bar)
        m_barsToDelete.push_back(bar);
    ::SendMessage(List(), LVM_DELETEITEM, WPARAM(row), 0);
    // The selection stays at the same place, or moves to the new last row: deleting row 2 of three
    // leaves two rows and selects row 1.
    if (int count = RowCount(); count > 0)
        SelectRow(std::min(row, count - 1));
}

void WToolBarsDialog::OnCustomize()
{
    // Pending edits are applied first; RunToolbarsDialog reads the flag once the dialog has
    // closed.
    m_customizeRequested = TRUE;
    OnOK();
}

BOOL WToolBarsDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->idFrom != IDC_TOOLBARS_LIST)
        return WProdDialog::OnNotify(wParam, lParam, pResult);
    LRESULT result = 0;
    switch (header->code) {
    case LVN_BEGINLABELEDIT: {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        WTovikToolBar* bar = RowBar(info->item.iItem);
        if (bar && bar->m_builtIn) {
            Message(m_hWnd, Text(IDS_TOOLBARS_BUILT_IN_NAME), MB_OK);
            // TRUE refuses the edit before it opens.
            result = TRUE;
        }
        break;
    }
    case LVN_ENDLABELEDIT:
        OnEndLabelEdit(header);
        // FALSE stops the list from storing the raw text, because OnEndLabelEdit writes the
        // trimmed name itself.
        result = FALSE;
        break;
    case LVN_ITEMCHANGED:
        OnItemChanged(header);
        break;
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey == VK_SPACE) {
            int row = int(::SendMessage(List(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
            if (row >= 0)
                ToggleRow(row);
        }
        break;
    case NM_CLICK: {
        // The click is located from the cursor position, and toggles the row just when it falls on
        // the tick; elsewhere on the row it merely selects.
        LVHITTESTINFO hit {};
        ::GetCursorPos(&hit.pt);
        ::ScreenToClient(List(), &hit.pt);
        int row = int(::SendMessage(List(), LVM_HITTEST, 0, LPARAM(&hit)));
        if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON))
            ToggleRow(row);
        break;
    }
    default:
        return WProdDialog::OnNotify(wParam, lParam, pResult);
    }
    // A dialog procedure's return value tells only whether the message was handled, so the answer
    // is stored in DWLP_MSGRESULT as well.
    if (pResult)
        *pResult = result;
    ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

void WToolBarsDialog::OnEndLabelEdit(NMHDR* header)
{
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    // A null text means that the edit was cancelled; a new row then keeps its generated name.
    if (!info->item.pszText)
        return;
    int row = info->item.iItem;
    CString text = info->item.pszText;
    text.TrimLeft();
    text.TrimRight();
    // An empty or used name is reported and the edit reopened. The row still holds its former
    // text, since the list was told not to take the new one.
    if (text.IsEmpty()) {
        Message(m_hWnd, Text(IDS_TOOLBARS_EMPTY_NAME), MB_OK);
        ::SendMessage(List(), LVM_EDITLABEL, WPARAM(row), 0);
        return;
    }
    if (FindToolBarByTitle(text, m_frame)) {
        Message(
            m_hWnd, Text(IDS_TOOLBARS_NAME_USED_BEFORE) + text + Text(IDS_TOOLBARS_NAME_USED_AFTER), MB_OK);
        ::SendMessage(List(), LVM_EDITLABEL, WPARAM(row), 0);
        return;
    }
    LVITEM item {};
    item.iSubItem = 0;
    item.pszText = const_cast<LPSTR>(LPCTSTR(text));
    ::SendMessage(List(), LVM_SETITEMTEXT, WPARAM(row), LPARAM(&item));
    SizeColumn();
    ::SendMessage(List(), LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

void WToolBarsDialog::OnItemChanged(NMHDR* header)
{
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Changes to text or item data do not concern the button.
    if (!(change->uChanged & LVIF_STATE))
        return;
    HWND button = ::GetDlgItem(m_hWnd, IDC_TOOLBARS_DELETE);
    // State changes also arrive for ticks and focus. Comparing old and new selection bits lets
    // those pass without touching the button.
    bool was = change->uOldState & LVIS_SELECTED, is = change->uNewState & LVIS_SELECTED;
    if (was && !is) {
        ::SetWindowText(button, Text(IDS_TOOLBARS_DELETE));
        ::EnableWindow(button, FALSE);
    } else if (!was && is) {
        WTovikToolBar* bar = RowBar(change->iItem);
        // A new row has no bar and so counts as the user's own: the button reads Delete and is
        // enabled.
        bool builtIn = bar && bar->m_builtIn;
        ::SetWindowText(button, Text(builtIn ? IDS_TOOLBARS_RESET : IDS_TOOLBARS_DELETE));
        ::EnableWindow(button, !(bar && bar->m_locked));
    }
}

void WToolBarsDialog::OnOK()
{
    // Deletions come first, so that the bar count taken below covers the remaining bars alone.
    for (WTovikToolBar* bar : m_barsToDelete)
        DeleteToolBar(bar);
    m_barsToDelete.clear();
    int size = ::IsDlgButtonChecked(m_hWnd, IDC_TOOLBARS_LARGE) ? 2
        : ::IsDlgButtonChecked(m_hWnd, IDC_TOOLBARS_MEDIUM)     ? 1
        : ::IsDlgButtonChecked(m_hWnd, IDC_TOOLBARS_SMALL)      ? 0
                                                                : -1;
    std::vector<int> show, hide;
    FrameToolBars* bars = GetFrameToolBars(m_frame);
    size_t barCount = bars ? bars->bars.size() : 0;
    int rows = RowCount(), counted = 0;
    // Covers the rows that can have a bar. With five bars, one of them unlisted, and two new rows,
    // there are six rows: rows 0 to 3 are counted, row 4 has no bar and is skipped, and the
    // creation loop below starts at row 4.
    for (int row = 0; size_t(row) < barCount && row < rows; ++row) {
        WTovikToolBar* bar = RowBar(row);
        if (!bar)
            continue;
        ++counted;
        if (size >= 0)
            bar->SetButtonSize(size);
        // Bars whose tick already matches their visibility go into neither list.
        if (RowChecked(row) != BarVisible(bar))
            (RowChecked(row) ? show : hide).push_back(bar->GetBarId());
        CString text = RowText(row);
        // Names of built-in bars are left alone. A floating bar's frame has a caption of its own,
        // which must follow the new name.
        if (!bar->m_builtIn && BarTitle(bar) != text) {
            bar->SetWindowText(text);
            if (bar->IsFloating())
                bar->GetDockingFrame()->SetWindowText(text);
        }
        if (bar->IsFloating())
            bar->GetDockingFrame()->RecalcLayout();
    }
    // The lists are passed as bare pointers without a count, so a 0 ends each; it also gives an
    // empty list an element to point at.
    show.push_back(0);
    hide.push_back(0);
    ShowHideToolBars(show.data(), hide.data(), m_frame);

    // New bars are staggered so that they do not cover one another. With a small caption of 20 the
    // first opens at (120, 120) and the second at (140, 140); a coordinate stops growing within
    // two captions of the screen's far edge.
    CPoint cascade(100, 100);
    int step = ::GetSystemMetrics(SM_CYSMCAPTION), caption = ::GetSystemMetrics(SM_CYCAPTION);
    for (int row = counted; row < rows; ++row) {
        if (2 * caption + cascade.x < ::GetSystemMetrics(SM_CXFULLSCREEN))
            cascade.x += step;
        if (2 * caption + cascade.y < ::GetSystemMetrics(SM_CYFULLSCREEN))
            cascade.y += step;
        // With no size button checked, -1 becomes 0, the small size.
        CreateUserToolBar(
            m_frame, RowText(row), std::max(size, 0), cascade.x, cascade.y, RowChecked(row), nullptr);
    }
    WProdDialog::OnOK();
    if (m_frame)
        m_frame->RecalcLayout();
}

// A list view destroys the image lists it still holds unless it is styled to share them. Detaching
// ours here, while the list window still exists, leaves the destructor as their one owner.
void WToolBarsDialog::OnDestroy()
{
    ::SendMessage(List(), LVM_SETIMAGELIST, LVSIL_STATE, 0);
    WProdDialog::OnDestroy();
}

INT_PTR RunToolbarsDialog()
{
    WToolBarsDialog dialog;
    dialog.m_frame = GetToolBarHostFrame();
    INT_PTR result = dialog.DoModal();
    // Posted rather than sent, so that the command is handled from a message loop after this
    // function's dialog has closed.
    if (result == IDOK && dialog.m_customizeRequested && dialog.m_frame)
        dialog.m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TOOLBARS_CUSTOMIZE, 1), 0);
    return result;
}
