// The "SysListView32" control: items, columns, image lists, selection and focus by mouse, keys and
// messages, label editing in an "Edit" child, and the notices of all of it to the parent.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/CommonControlClasses.h"
#include "platform/comctl/ListViewState.h"
#include "platform/raster/raster.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    constexpr UINT SelectionBits = LVIS_SELECTED | LVIS_FOCUSED;

    bool Valid(const ListViewState& s, int item)
    {
        return item >= 0 && item < int(s.items.size());
    }

    // The header must be the first member of the structure sent, as the parent casts lParam to the
    // larger type. Without a parent the answer is 0, which the asking notices read as no
    // objection. The parent's code runs before SendMessage returns and may delete items or destroy
    // the window, so callers test Valid or IsWindow again afterwards.
    LRESULT Notify(HWND window, UINT code, NMHDR& header)
    {
        header.hwndFrom = window;
        header.idFrom = UINT_PTR(GetDlgCtrlID(window));
        header.code = code;
        HWND parent = GetParent(window);
        return parent ? SendMessage(parent, WM_NOTIFY, header.idFrom, LPARAM(&header)) : 0;
    }

    LRESULT NotifyItem(HWND window, const ListViewState& s, UINT code, int item, UINT newState = 0,
        UINT oldState = 0, UINT changed = 0)
    {
        NMLISTVIEW info {};
        info.iItem = item;
        info.uNewState = newState;
        info.uOldState = oldState;
        info.uChanged = changed;
        // The item's param is looked up now, so a notice about an item must be sent while it is
        // still in the list; item -1 sends 0.
        info.lParam = Valid(s, item) ? s.items[size_t(item)].param : 0;
        return Notify(window, code, info.hdr);
    }

    void UpdateScrollBar(HWND window, ListViewState& s)
    {
        // Callers may leave s.top out of range, as WM_VSCROLL does; KeepListTop's answer replaces
        // it here. LVS_NOSCROLL is passed on as onBar false.
        int page = ListRowsPerPage(window, s);
        bool onBar = !(GetWindowLong(window, GWL_STYLE) & LVS_NOSCROLL);
        s.top = KeepListTop(window, s.top, int(s.items.size()), page, onBar);
    }

    // For changes that can move rows or alter their number: the scroll position is settled first,
    // then the whole window is repainted. A change within one row needs only InvalidateItem.
    void Changed(HWND window, ListViewState& s)
    {
        UpdateScrollBar(window, s);
        InvalidateRect(window, nullptr, TRUE);
    }

    void InvalidateItem(HWND window, const ListViewState& s, int item)
    {
        RECT r = ListItemRect(window, s, item, LVIR_BOUNDS);
        // The rectangle is stretched far to the right so that the row is repainted across the
        // window, beyond the item's own bounds.
        r.right = 0x7FFF;
        InvalidateRect(window, &r, TRUE);
    }

    void EnsureVisible(HWND window, ListViewState& s, int item)
    {
        if (!Valid(s, item))
            return;
        // Scrolls by the least that shows the item. With top 5 and 10 rows a page, item 3 makes
        // top 3, item 17 makes top 8 (rows 8 to 17), and item 9 changes nothing.
        int page = ListRowsPerPage(window, s);
        if (item < s.top)
            s.top = item;
        else if (item >= s.top + page)
            s.top = item - page + 1;
        else
            return;
        Changed(window, s);
    }

    // Changes one item's state under the mask, asking first; false when refused.
    bool ChangeState(HWND window, ListViewState& s, int item, UINT state, UINT mask)
    {
        // The item must be valid on entry. Bits outside the mask are kept: a focused item given
        // LVIS_SELECTED under the mask LVIS_SELECTED ends up with both bits.
        UINT old = s.items[size_t(item)].state;
        UINT wanted = (old & ~mask) | (state & mask);
        // Nothing changes, so the parent gets no notice, and the answer is still true.
        if (wanted == old)
            return true;
        if (NotifyItem(window, s, LVN_ITEMCHANGING, item, wanted, old, LVIF_STATE))
            return false;
        // The parent may have deleted items while answering, so the index is checked again before
        // it is used.
        if (!Valid(s, item))
            return false;
        s.items[size_t(item)].state = wanted;
        InvalidateItem(window, s, item);
        NotifyItem(window, s, LVN_ITEMCHANGED, item, wanted, old, LVIF_STATE);
        return true;
    }

    // The state of one item (or every one, for -1); a single-selection list and the focus keep
    // one item each, so the others lose theirs first.
    void SetState(HWND window, ListViewState& s, int item, UINT state, UINT mask)
    {
        if (item == -1) {
            // Focus is taken out of the mask, since it belongs to one item and cannot be given to
            // all. The size is read anew on each pass because the notices may shorten the list.
            for (int i = 0; i < int(s.items.size()); ++i)
                ChangeState(window, s, i, state, mask & ~LVIS_FOCUSED);
            return;
        }
        if (!Valid(s, item))
            return;
        bool single = GetWindowLong(window, GWL_STYLE) & LVS_SINGLESEL;
        for (int i = 0; i < int(s.items.size()); ++i) {
            if (i == item)
                continue;
            // The others lose a bit only when this call sets it: the bit must be in both mask and
            // state. Clearing the selection of one item leaves the rest alone, and so does
            // selecting one in a list without LVS_SINGLESEL.
            UINT drop = 0;
            if ((mask & state & LVIS_FOCUSED))
                drop |= LVIS_FOCUSED;
            if (single && (mask & state & LVIS_SELECTED))
                drop |= LVIS_SELECTED;
            if (drop && (s.items[size_t(i)].state & drop))
                ChangeState(window, s, i, 0, drop);
        }
        // The notices sent for the other items may have shortened the list.
        if (Valid(s, item))
            ChangeState(window, s, item, state, mask);
    }

    int Focused(const ListViewState& s)
    {
        // SetState keeps the focus on one item, so the first found is the one; -1 means that no
        // item has it.
        for (int i = 0; i < int(s.items.size()); ++i)
            if (s.items[size_t(i)].state & LVIS_FOCUSED)
                return i;
        return -1;
    }

    // Selects and focuses one item alone, as a click or an arrow key does.
    void ChooseItem(HWND window, ListViewState& s, int item)
    {
        // The old selection goes first, so the parent hears of the items deselected before the one
        // selected. The focus is moved by SetState, which takes it from its former holder.
        for (int i = 0; i < int(s.items.size()); ++i)
            if (i != item && (s.items[size_t(i)].state & LVIS_SELECTED))
                ChangeState(window, s, i, 0, LVIS_SELECTED);
        if (Valid(s, item)) {
            SetState(window, s, item, SelectionBits, SelectionBits);
            EnsureVisible(window, s, item);
        }
    }

    void CopyText(const std::string& text, LPSTR buffer, int size)
    {
        if (!buffer || size <= 0)
            return;
        // The size counts the closing zero: "Report" copied into a buffer of 4 becomes "Rep".
        size_t n = std::min(text.size(), size_t(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }

    std::string& TextOf(ListViewState::Item& item, int subItem)
    {
        if (subItem <= 0)
            return item.text;
        // Sub-item n is kept at n - 1, since number 0 is the item's own text. The vector grows on
        // demand, even for a read: asking for sub-item 3 of an item with none leaves three empty
        // strings. The reference holds until the item or its sub-items are next changed.
        if (item.subItems.size() < size_t(subItem))
            item.subItems.resize(size_t(subItem));
        return item.subItems[size_t(subItem - 1)];
    }

    int Insert(HWND window, ListViewState& s, const LVITEM* in)
    {
        // Only whole items can be inserted; the texts of sub-items are set afterwards.
        if (!in || in->iSubItem != 0)
            return -1;
        ListViewState::Item item;
        // The callback value is a marker and not an address, so it must not be read as a string;
        // such an item keeps an empty text.
        if ((in->mask & LVIF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACK_LV)
            item.text = in->pszText;
        if (in->mask & LVIF_PARAM)
            item.param = in->lParam;
        if (in->mask & LVIF_IMAGE)
            item.image = in->iImage;
        if (in->mask & LVIF_STATE)
            item.state = in->state & in->stateMask;
        // A negative index inserts at the front and one past the end appends. In a sorted list the
        // text decides the place and this index is dropped.
        int at = std::clamp(in->iItem, 0, int(s.items.size()));
        LONG style = GetWindowLong(window, GWL_STYLE);
        if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            bool down = style & LVS_SORTDESCENDING;
            at = 0;
            // Stops at the first item that sorts after the new one, ignoring case, so equal texts
            // keep their order of insertion: "b" added to "a", "B", "c" goes to index 2. It relies
            // on the items already being in order.
            while (at < int(s.items.size())) {
                int order = strcasecmp(s.items[size_t(at)].text.c_str(), item.text.c_str());
                if (down ? order < 0 : order > 0)
                    break;
                ++at;
            }
        }
        s.items.insert(s.items.begin() + at, item);
        // The label being edited is remembered by index and must follow its item. With no edit the
        // index is -1, which is below any position.
        if (s.editItem >= at)
            ++s.editItem;
        Changed(window, s);
        NotifyItem(window, s, LVN_INSERTITEM, at);
        return at;
    }

    void EndEdit(HWND window, ListViewState& s, bool commit);

    bool Delete(HWND window, ListViewState& s, int item)
    {
        if (!Valid(s, item))
            return false;
        // The edit is cancelled while its item still exists, so that LVN_ENDLABELEDIT can carry
        // the item's param.
        if (item == s.editItem)
            EndEdit(window, s, false);
        NotifyItem(window, s, LVN_DELETEITEM, item);
        // Both notices may have led the parent to delete items itself.
        if (!Valid(s, item))
            return false;
        s.items.erase(s.items.begin() + item);
        if (s.editItem > item)
            --s.editItem;
        Changed(window, s);
        return true;
    }

    void DeleteAll(HWND window, ListViewState& s)
    {
        EndEdit(window, s, false);
        // A non-zero answer to LVN_DELETEALLITEMS spares the parent the notice for each item. The
        // items are cleared only after the notices, which read their params.
        if (!NotifyItem(window, s, LVN_DELETEALLITEMS, -1))
            for (int i = 0; i < int(s.items.size()); ++i)
                NotifyItem(window, s, LVN_DELETEITEM, i);
        s.items.clear();
        s.top = 0;
        Changed(window, s);
    }

    int Find(const ListViewState& s, int start, const LVFINDINFO* find)
    {
        if (!find)
            return -1;
        const int count = int(s.items.size());
        // The search begins after start, and -1 begins at the top. With 5 items and start 3,
        // LVFI_WRAP looks at 4, 0, 1, 2, 3, the start item last; without it only item 4 is looked
        // at.
        const int first = start < 0 ? 0 : start + 1;
        const int steps = (find->flags & LVFI_WRAP) ? count : count - first;
        for (int n = 0; n < steps; ++n) {
            const ListViewState::Item& item = s.items[size_t((first + n) % std::max(count, 1))];
            // A search by param takes precedence over one by text. Text is compared without regard
            // to case; LVFI_PARTIAL matches a beginning, so "rep" finds "Report".
            if (find->flags & LVFI_PARAM) {
                if (item.param == find->lParam)
                    return (first + n) % count;
            } else if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz) {
                size_t length = std::strlen(find->psz);
                bool match = (find->flags & LVFI_PARTIAL)
                    ? strncasecmp(item.text.c_str(), find->psz, length) == 0
                    : strcasecmp(item.text.c_str(), find->psz) == 0;
                if (match)
                    return (first + n) % count;
            }
        }
        return -1;
    }

    int NextItem(const ListViewState& s, int start, UINT flags)
    {
        const int count = int(s.items.size());
        const UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
        // An item must have all the bits asked for: selected and focused together means both. With
        // neither asked for, each item passes, so the call simply steps through the list.
        auto passes = [&](int i) { return (s.items[size_t(i)].state & wanted) == wanted; };
        if (flags & LVNI_ABOVE) {
            for (int i = start - 1; i >= 0; --i)
                if (passes(i))
                    return i;
            return -1;
        }
        // The start item is not looked at itself, so a caller can pass the last answer back in to
        // walk through the matches, beginning with -1 and ending at -1.
        for (int i = start < 0 ? 0 : start + 1; i < count; ++i)
            if (passes(i))
                return i;
        return -1;
    }

    int HitTest(HWND window, const ListViewState& s, LVHITTESTINFO* info)
    {
        if (!info)
            return -1;
        // The answer for a miss is written first, so each early return below leaves the structure
        // complete.
        info->flags = LVHT_NOWHERE;
        info->iItem = -1;
        info->iSubItem = 0;
        int header = ListHeaderHeight(window, s);
        if (info->pt.y < header || info->pt.x < 0)
            return -1;
        // With a header 20 high, rows of 16 and top 3, y = 55 gives 3 + 35 / 16 = item 5. Points
        // in the header were turned away above, so the division never starts from a negative
        // number.
        int item = s.top + (info->pt.y - header) / ListRowHeight(s);
        if (!Valid(s, item))
            return -1;
        RECT state = ListStateIconRect(window, s, item), icon = ListItemRect(window, s, item, LVIR_ICON),
             label = ListItemRect(window, s, item, LVIR_LABEL);
        // Being level with a row is not enough: a point outside all three rectangles counts as
        // nowhere. Where rectangles meet or overlap, the state icon wins over the icon, and the
        // icon over the label.
        if (PtInRect(&state, info->pt))
            info->flags = LVHT_ONITEMSTATEICON;
        else if (PtInRect(&icon, info->pt))
            info->flags = LVHT_ONITEMICON;
        else if (PtInRect(&label, info->pt))
            info->flags = LVHT_ONITEMLABEL;
        else
            return -1;
        info->iItem = item;
        return item;
    }

    void Click(HWND window, ListViewState& s, UINT code, LPARAM lParam, WPARAM keys)
    {
        LVHITTESTINFO hit { POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }, 0, -1, 0 };
        // A click beside the items is reported too, with iItem -1 and lParam 0.
        HitTest(window, s, &hit);
        NMITEMACTIVATE info {};
        info.iItem = hit.iItem;
        info.ptAction = hit.pt;
        info.lParam = Valid(s, hit.iItem) ? s.items[size_t(hit.iItem)].param : 0;
        info.uKeyFlags = UINT(keys);
        Notify(window, code, info.hdr);
    }

    void Press(HWND window, ListViewState& s, LPARAM lParam)
    {
        // Taking the focus from a label edit ends it through LabelEditProc and commits its text.
        // The parent hears of that and may destroy the list, hence the test that follows.
        if (GetFocus() != window)
            SetFocus(window);
        if (!IsWindow(window))
            return;
        LVHITTESTINFO hit { POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }, 0, -1, 0 };
        int item = HitTest(window, s, &hit);
        // A press beside the items clears the selection but leaves the focus where it is, so the
        // arrow keys go on from there.
        if (item >= 0)
            ChooseItem(window, s, item);
        else
            SetState(window, s, -1, 0, LVIS_SELECTED);
    }

    void OnKey(HWND window, ListViewState& s, UINT vk)
    {
        NMLVKEYDOWN key {};
        key.wVKey = WORD(vk);
        // The parent hears of the key before the list acts on it and may change or destroy the
        // list, so the focus and last index are worked out only afterwards.
        Notify(window, LVN_KEYDOWN, key.hdr);
        if (!IsWindow(window) || s.items.empty())
            return;
        int focus = Focused(s), last = int(s.items.size()) - 1, page = ListRowsPerPage(window, s);
        int target = focus;
        switch (vk) {
        // Without a focused item both arrows start at item 0; otherwise they stop at the ends and
        // do not wrap.
        case VK_UP:
            target = focus < 0 ? 0 : std::max(0, focus - 1);
            break;
        case VK_DOWN:
            target = focus < 0 ? 0 : std::min(last, focus + 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = last;
            break;
        case VK_PRIOR:
            // A page step keeps one row in common with the last page: with 10 rows and the focus
            // at 20, Page Up goes to 11 and Page Down to 29, within the list's ends.
            target = std::max(0, (focus < 0 ? 0 : focus) - page + 1);
            break;
        case VK_NEXT:
            target = std::min(last, (focus < 0 ? 0 : focus) + page - 1);
            break;
        case VK_SPACE:
            // The space bar selects the focused item and leaves other selections alone, unless
            // LVS_SINGLESEL makes SetState drop them.
            if (focus >= 0)
                SetState(window, s, focus, LVIS_SELECTED, LVIS_SELECTED);
            return;
        case VK_F2:
            if ((GetWindowLong(window, GWL_STYLE) & LVS_EDITLABELS) && focus >= 0)
                SendMessage(window, LVM_EDITLABEL, WPARAM(focus), 0);
            return;
        default:
            return;
        }
        ChooseItem(window, s, target);
    }

    // The edit field of a label: Enter takes its text, Esc cancels, losing the focus takes it.
    WNDPROC& EditClassProc()
    {
        // The procedure the "Edit" window had before EditLabel replaced it. One value serves the
        // label edits of all lists, as they are all created from that class.
        static WNDPROC proc = nullptr;
        return proc;
    }

    LRESULT CALLBACK LabelEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
    {
        HWND list = GetParent(edit);
        auto* s = ControlState<ListViewState>(list);
        // False once EndEdit has cleared s->edit, so the focus changes it causes while putting the
        // edit away do not end the edit a second time.
        bool current = s && s->edit == edit;
        switch (message) {
        case WM_GETDLGCODE:
            // Claims all keys, as a dialog would otherwise take Enter and Esc for its own buttons.
            return DLGC_WANTALLKEYS | CallWindowProc(EditClassProc(), edit, message, wParam, lParam);
        case WM_KEYDOWN:
            if (current && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
                // EndEdit destroys this edit window, so the key must not be passed on to the old
                // procedure afterwards.
                EndEdit(list, *s, wParam == VK_RETURN);
                return 0;
            }
            break;
        case WM_CHAR:
            // Enter and Esc also arrive as characters (0x1B is Esc); they were dealt with as keys
            // and are swallowed here.
            if (wParam == '\r' || wParam == 0x1B)
                return 0;
            break;
        case WM_KILLFOCUS: {
            // The old procedure runs first because EndEdit destroys the window. The test is
            // repeated after it, since that call may itself have ended the edit or the list.
            LRESULT result = CallWindowProc(EditClassProc(), edit, message, wParam, lParam);
            if (current && IsWindow(list) && s->edit == edit)
                EndEdit(list, *s, true);
            return result;
        }
        }
        return CallWindowProc(EditClassProc(), edit, message, wParam, lParam);
    }

    // The edit is taken out of the state before the notice, so the parent may start another.
    void EndEdit(HWND window, ListViewState& s, bool commit)
    {
        // Callers may end an edit without knowing whether one is open.
        if (!s.edit)
            return;
        HWND edit = s.edit;
        int item = s.editItem;
        s.edit = nullptr;
        s.editItem = -1;
        int length = GetWindowTextLength(edit);
        // One character more than the length gives GetWindowText room for the closing zero, which
        // is then cut off.
        std::string text(size_t(length) + 1, '\0');
        GetWindowText(edit, text.data(), length + 1);
        text.resize(size_t(length));
        ShowWindow(edit, SW_HIDE);
        NMLVDISPINFO info {};
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.iItem = item;
        // A null text tells the parent that the edit was cancelled.
        info.item.pszText = commit ? text.data() : nullptr;
        info.item.cchTextMax = length + 1;
        info.item.lParam = Valid(s, item) ? s.items[size_t(item)].param : 0;
        bool focused = GetFocus() == edit;
        LRESULT take = Notify(window, LVN_ENDLABELEDIT, info.hdr);
        if (!IsWindow(window))
            return;
        // The new text is stored only when the edit was not cancelled, the parent answered
        // non-zero, and the index is still valid.
        if (commit && take && Valid(s, item)) {
            s.items[size_t(item)].text = text;
            InvalidateItem(window, s, item);
        }
        // The list takes the focus back only if the edit had it before the notice and still has
        // it, so a focus the parent set meanwhile is respected. This comes before DestroyWindow,
        // while the edit can still be the focus.
        if (focused && GetFocus() == edit)
            SetFocus(window);
        DestroyWindow(edit);
        InvalidateRect(window, nullptr, TRUE);
    }

    HWND EditLabel(HWND window, ListViewState& s, int item)
    {
        // An edit already open is ended first: a new item index takes its text, while -1 cancels
        // it and starts nothing.
        EndEdit(window, s, item >= 0);
        if (!Valid(s, item) || !IsWindow(window))
            return nullptr;
        if (GetFocus() != window)
            SetFocus(window);
        NMLVDISPINFO info {};
        info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
        info.item.iItem = item;
        info.item.pszText = s.items[size_t(item)].text.data();
        info.item.state = s.items[size_t(item)].state;
        info.item.lParam = s.items[size_t(item)].param;
        // A non-zero answer refuses the edit. The parent may also have deleted the item or started
        // another edit in its handler, and then this one is given up.
        if (Notify(window, LVN_BEGINLABELEDIT, info.hdr) || !Valid(s, item) || s.edit)
            return nullptr;
        // Scrolling moves the label, so it must come before the rectangle is read.
        EnsureVisible(window, s, item);
        RECT r = ListItemRect(window, s, item, LVIR_LABEL);
        // At least as wide as the label, and wider when the text with 16 pixels to spare needs it.
        int width = std::max<int>(r.right - r.left, ListTextWidth(s, s.items[size_t(item)].text) + 16);
        HWND edit = CreateWindowEx(0, "Edit", s.items[size_t(item)].text.c_str(),
            WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top, width, r.bottom - r.top,
            window, nullptr, nullptr, nullptr);
        if (!edit)
            return nullptr;
        // The old procedure must be stored before the new one is set, since LabelEditProc passes
        // messages to it from the first one on.
        EditClassProc() = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit, GWLP_WNDPROC));
        SetWindowLongPtr(edit, GWLP_WNDPROC, LONG_PTR(&LabelEditProc));
        SendMessage(edit, WM_SETFONT, WPARAM(ControlFont(s.font)), FALSE);
        // Set before the edit takes the focus, because LabelEditProc acts on keys and focus loss
        // only for the edit recorded here.
        s.edit = edit;
        s.editItem = item;
        SendMessage(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        InvalidateItem(window, s, item);
        // Read from the state and not from the local handle: if the focus change already ended the
        // edit, the caller gets null and not a dead window.
        return s.edit;
    }

    LRESULT GetItem(const ListViewState& s, LVITEM* out)
    {
        if (!out || !Valid(s, out->iItem))
            return FALSE;
        // Constness is cast away because TextOf may add empty sub-items to reach the one asked
        // for; the visible contents stay the same.
        auto& item = const_cast<ListViewState::Item&>(s.items[size_t(out->iItem)]);
        if (out->mask & LVIF_TEXT)
            CopyText(TextOf(item, out->iSubItem), out->pszText, out->cchTextMax);
        if (out->mask & LVIF_PARAM)
            out->lParam = item.param;
        if (out->mask & LVIF_IMAGE)
            out->iImage = item.image;
        // Only the state bits in stateMask are answered; the others come back as 0.
        if (out->mask & LVIF_STATE)
            out->state = item.state & out->stateMask;
        return TRUE;
    }

    LRESULT SetItem(HWND window, ListViewState& s, const LVITEM* in)
    {
        if (!in || !Valid(s, in->iItem))
            return FALSE;
        auto& item = s.items[size_t(in->iItem)];
        if ((in->mask & LVIF_TEXT) && in->pszText)
            TextOf(item, in->iSubItem) = in->pszText;
        // Param and image belong to the whole item, so a call for a sub-item can change only its
        // text.
        if (in->iSubItem == 0) {
            if (in->mask & LVIF_PARAM)
                item.param = in->lParam;
            if (in->mask & LVIF_IMAGE)
                item.image = in->iImage;
        }
        InvalidateItem(window, s, in->iItem);
        // State comes last because it notifies the parent, which may delete items; the reference
        // to the item is not used after this.
        if ((in->mask & LVIF_STATE) && in->iSubItem == 0)
            SetState(window, s, in->iItem, in->state, in->stateMask);
        return TRUE;
    }

    int AutoWidth(const ListViewState& s, int column, bool header)
    {
        int widest = 0;
        for (const auto& item : s.items) {
            // A sub-item that was never set counts as empty. It is tested here, not fetched
            // through TextOf, which would need to change the item.
            const std::string& text = column == 0           ? item.text
                : size_t(column - 1) < item.subItems.size() ? item.subItems[size_t(column - 1)]
                                                            : std::string();
            widest = std::max(widest, ListTextWidth(s, text));
        }
        // The first column also needs room for its icons: a widest text of 80 with small icons of
        // 16 and no state images gives 80 + 12 + 16 = 108.
        int extra = 12;
        if (column == 0)
            for (int list : { LVSIL_SMALL, LVSIL_STATE }) {
                int w = 0, h = 0;
                if (s.images[list] && ImageList_GetIconSize(s.images[list], &w, &h))
                    extra += w;
            }
        if (header && size_t(column) < s.columns.size())
            widest = std::max(widest, ListTextWidth(s, s.columns[size_t(column)].text));
        return widest + extra;
    }

    LRESULT Columns(HWND window, ListViewState& s, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const int column = int(wParam);
        switch (message) {
        case LVM_INSERTCOLUMN: {
            auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!in || column < 0)
                return -1;
            ListViewState::Column c;
            if ((in->mask & LVCF_TEXT) && in->pszText)
                c.text = in->pszText;
            if (in->mask & LVCF_WIDTH)
                c.width = std::max(0, in->cx);
            // Only the two low bits, which hold the alignment, are kept.
            if (in->mask & LVCF_FMT)
                c.format = in->fmt & 3;
            int at = std::min(column, int(s.columns.size()));
            if (at == 0)
                c.format = LVCFMT_LEFT; // the first column is always left-aligned
            s.columns.insert(s.columns.begin() + at, c);
            Changed(window, s);
            return at;
        }
        case LVM_DELETECOLUMN:
            if (column < 0 || column >= int(s.columns.size()))
                return FALSE;
            s.columns.erase(s.columns.begin() + column);
            Changed(window, s);
            return TRUE;
        case LVM_GETCOLUMNWIDTH:
            return column >= 0 && column < int(s.columns.size()) ? s.columns[size_t(column)].width : 0;
        case LVM_SETCOLUMNWIDTH: {
            if (column < 0 || column >= int(s.columns.size()))
                return FALSE;
            // The width is the signed low word, so that 0xFFFF is read as -1 and the negative
            // automatic widths are recognised.
            int width = int(short(LOWORD(lParam)));
            if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
                width = AutoWidth(s, column, width == LVSCW_AUTOSIZE_USEHEADER);
            s.columns[size_t(column)].width = std::max(0, width);
            Changed(window, s);
            return TRUE;
        }
        case LVM_GETCOLUMN:
        case LVM_SETCOLUMN: {
            auto* io = reinterpret_cast<LVCOLUMN*>(lParam);
            if (!io || column < 0 || column >= int(s.columns.size()))
                return FALSE;
            ListViewState::Column& c = s.columns[size_t(column)];
            if (message == LVM_GETCOLUMN) {
                if (io->mask & LVCF_TEXT)
                    CopyText(c.text, io->pszText, io->cchTextMax);
                if (io->mask & LVCF_WIDTH)
                    io->cx = c.width;
                if (io->mask & LVCF_FMT)
                    io->fmt = c.format;
                // Column n shows sub-item n, as AutoWidth also assumes, so the column's own number
                // is the answer.
                if (io->mask & LVCF_SUBITEM)
                    io->iSubItem = column;
                return TRUE;
            }
            if ((io->mask & LVCF_TEXT) && io->pszText)
                c.text = io->pszText;
            if (io->mask & LVCF_WIDTH)
                c.width = std::max(0, io->cx);
            // The first column keeps the left alignment it was given when inserted.
            if ((io->mask & LVCF_FMT) && column > 0)
                c.format = io->fmt & 3;
            Changed(window, s);
            return TRUE;
        }
        }
        return 0;
    }

} // namespace

ListViewState* ListViewState::Create(HWND, const CREATESTRUCT*)
{
    return new ListViewState;
}

void ListViewState::FontChanged(HWND window, ListViewState& s, bool redraw)
{
    // Another font can change how many rows fit, so the scrolling is brought up to date even when
    // no redraw is wanted.
    UpdateScrollBar(window, s);
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
}

LRESULT ListViewState::Handle(HWND window, ListViewState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        UpdateScrollBar(window, s);
        return 0;
    case WM_NCDESTROY:
        break;
    case WM_DESTROY:
        // The edit is a child and is destroyed after this message; forgetting it now keeps
        // LabelEditProc from committing its text to a list that is going away.
        s.edit = nullptr;
        // The list owns its image lists unless LVS_SHAREIMAGELISTS leaves them to the caller. Each
        // handle is cleared so that nothing uses it afterwards.
        if (!(GetWindowLong(window, GWL_STYLE) & LVS_SHAREIMAGELISTS))
            for (HIMAGELIST& list : s.images) {
                if (list)
                    ImageList_Destroy(list);
                list = nullptr;
            }
        return 0;
    case WM_SIZE:
        UpdateScrollBar(window, s);
        return 0;
    case WM_PAINT:
        PaintListView(window, s);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        Press(window, s, lParam);
        s.pressed = IsWindow(window);
        return 0;
    case WM_LBUTTONUP:
        // A release counts as a click only after a press in this window. The second press of a
        // double click does not set the flag, so NM_DBLCLK is not followed by another NM_CLICK.
        if (s.pressed) {
            s.pressed = false;
            Click(window, s, NM_CLICK, lParam, wParam);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        Press(window, s, lParam);
        if (IsWindow(window))
            Click(window, s, NM_DBLCLK, lParam, wParam);
        return 0;
    case WM_RBUTTONDOWN:
        Press(window, s, lParam);
        return 0;
    case WM_RBUTTONUP:
        Click(window, s, NM_RCLICK, lParam, wParam);
        // DefWindowProc turns the release into WM_CONTEXTMENU, so the parent gets NM_RCLICK before
        // the request for a menu.
        return IsWindow(window) ? DefWindowProc(window, message, wParam, lParam) : 0;
    case WM_KEYDOWN:
        OnKey(window, s, UINT(wParam));
        return 0;
    case WM_VSCROLL: {
        int page = ListRowsPerPage(window, s), top = s.top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= page;
            break;
        case SB_PAGEDOWN:
            top += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            top = HIWORD(wParam);
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            top = int(s.items.size());
            break;
        }
        // The sums above may run below 0 or past the end, as SB_BOTTOM does with the item count;
        // Changed puts the position right.
        s.top = top;
        Changed(window, s);
        return 0;
    }
    case LVM_GETBKCOLOR:
        // The default is resolved at each call, so it follows a change of the system's window
        // colour.
        return s.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s.background;
    case LVM_SETBKCOLOR:
        s.background = COLORREF(lParam);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case LVM_GETIMAGELIST:
        return wParam <= LVSIL_STATE ? LRESULT(s.images[wParam]) : 0;
    case LVM_SETIMAGELIST: {
        // wParam is unsigned, so this one comparison keeps the index inside the array.
        if (wParam > LVSIL_STATE)
            return 0;
        HIMAGELIST previous = s.images[wParam];
        s.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        Changed(window, s);
        // The replaced image list is not destroyed; it passes to the caller with the answer.
        return LRESULT(previous);
    }
    case LVM_GETITEMCOUNT:
        return LRESULT(s.items.size());
    case LVM_GETITEM:
        return GetItem(s, reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEM:
        return SetItem(window, s, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_INSERTITEM:
        return Insert(window, s, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_DELETEITEM:
        return Delete(window, s, int(wParam));
    case LVM_DELETEALLITEMS:
        DeleteAll(window, s);
        return TRUE;
    case LVM_GETNEXTITEM:
        return NextItem(s, int(wParam), UINT(lParam));
    case LVM_FINDITEM:
        return Find(s, int(wParam), reinterpret_cast<const LVFINDINFO*>(lParam));
    case LVM_GETITEMRECT: {
        // On entry r->left holds the code of the part wanted, and the answer then overwrites it.
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !Valid(s, int(wParam)))
            return FALSE;
        *r = ListItemRect(window, s, int(wParam), r->left);
        return TRUE;
    }
    case LVM_GETSTRINGWIDTH:
        return lParam ? ListTextWidth(s, reinterpret_cast<LPCSTR>(lParam)) : 0;
    case LVM_HITTEST:
        return HitTest(window, s, reinterpret_cast<LVHITTESTINFO*>(lParam));
    case LVM_ENSUREVISIBLE:
        if (!Valid(s, int(wParam)))
            return FALSE;
        EnsureVisible(window, s, int(wParam));
        return TRUE;
    case LVM_SCROLL:
        // lParam is a distance in pixels and only whole rows are scrolled: with rows of 16, 40
        // moves two rows and 10 moves none.
        s.top += int(lParam) / ListRowHeight(s);
        Changed(window, s);
        return TRUE;
    case LVM_REDRAWITEMS:
        // The range may reach past the last item; the loop ends at the first index that is not
        // valid.
        for (int i = std::max(0, int(wParam)); i <= int(lParam) && Valid(s, i); ++i)
            InvalidateItem(window, s, i);
        return TRUE;
    case LVM_UPDATE:
        if (Valid(s, int(wParam)))
            InvalidateItem(window, s, int(wParam));
        return Valid(s, int(wParam));
    case LVM_EDITLABEL:
        return LRESULT(EditLabel(window, s, int(wParam)));
    case LVM_GETEDITCONTROL:
        return LRESULT(s.edit);
    case LVM_GETTOPINDEX:
        return s.top;
    case LVM_GETCOUNTPERPAGE:
        return ListRowsPerPage(window, s);
    case LVM_SETITEMSTATE: {
        auto* in = reinterpret_cast<const LVITEM*>(lParam);
        // Index -1 stands for all items and is let through to SetState.
        if (!in || (int(wParam) != -1 && !Valid(s, int(wParam))))
            return FALSE;
        SetState(window, s, int(wParam), in->state, in->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return Valid(s, int(wParam)) ? LRESULT(s.items[wParam].state & UINT(lParam)) : 0;
    case LVM_GETITEMTEXT: {
        auto* out = reinterpret_cast<LVITEM*>(lParam);
        if (!out || !Valid(s, int(wParam)))
            return 0;
        const std::string& text = TextOf(s.items[wParam], out->iSubItem);
        CopyText(text, out->pszText, out->cchTextMax);
        // The answer is the length copied, after any shortening to the buffer, and not that of the
        // whole text.
        return out->pszText && out->cchTextMax > 0 ? LRESULT(std::strlen(out->pszText)) : 0;
    }
    case LVM_SETITEMTEXT: {
        auto* in = reinterpret_cast<const LVITEM*>(lParam);
        if (!in || !Valid(s, int(wParam)))
            return FALSE;
        // A null text empties the label here, whereas LVM_SETITEM leaves the old text in place.
        TextOf(s.items[wParam], in->iSubItem) = in->pszText ? in->pszText : "";
        InvalidateItem(window, s, int(wParam));
        return TRUE;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s.items.begin(), s.items.end(),
            [](const ListViewState::Item& i) { return i.state & LVIS_SELECTED; });
    case LVM_INSERTCOLUMN:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN:
        return Columns(window, s, message, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void RegisterListViewClass()
{
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and NM_DBLCLK would never be
    // sent.
    RegisterSystemClass(WC_LISTVIEW, ControlProc<ListViewState>, CS_DBLCLKS, ControlExtraBytes,
        LoadCursor(nullptr, IDC_ARROW), nullptr);
}

} // namespace platform
