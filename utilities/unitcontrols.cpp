// Unit names in the controls of a dialog.
#include "platform/user/Controls.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"
#include "utilities/units.h"

namespace {

constexpr int ComboKind = 8;
constexpr int ListKind = 0x10;
constexpr int StaticKind = 0x20;

// The tables below fill these fields by position, so the order must match in all three places.
struct ListMessages {
    UINT reset, add, getSelection, find, findExact, setSelection;
};
constexpr ListMessages ComboMessages
    = { CB_RESETCONTENT, CB_ADDSTRING, CB_GETCURSEL, CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_SETCURSEL };
constexpr ListMessages ListBoxMessages
    = { LB_RESETCONTENT, LB_ADDSTRING, LB_GETCURSEL, LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_SETCURSEL };

// Null means the style names neither a combo box nor a list box; callers then treat the control as
// a static text or leave it alone.
const ListMessages* MessagesFor(int style)
{
    switch (UnitControlKind(style)) {
    case ComboKind:
        return &ComboMessages;
    case ListKind:
        return &ListBoxMessages;
    }
    return nullptr;
}

} // namespace

// Items are added in list order, because UnitGetSelectedType later uses the item index as an index
// into the same list. The control must therefore not sort its items.
void UnitFillNameControl(HWND dialog, int controlId, const int* list, int style)
{
    if (!list)
        return;
    HWND control = GetDlgItem(dialog, controlId);
    int form = UnitNameForm(style);
    if (const ListMessages* messages = MessagesFor(style)) {
        SendMessage(control, messages->reset, 0, 0);
        for (const int* unit = list; *unit != -1; ++unit)
            SendMessage(control, messages->add, 0, LPARAM(UnitGetName(*unit, form)));
    } else if (UnitControlKind(style) == StaticKind) {
        SetWindowText(control, UnitGetName(list[0], form));
    }
}

// Needs the list and style the control was filled with. A control without a selection of its own
// gives the first unit of the list.
UnitType UnitGetSelectedType(HWND dialog, int controlId, const int* list, int style)
{
    if (!list)
        return 0;
    const ListMessages* messages = MessagesFor(style);
    if (!messages)
        return list[0];
    LRESULT selected = SendMessage(GetDlgItem(dialog, controlId), messages->getSelection, 0, 0);
    // Combo and list boxes answer with a negative number when nothing is selected.
    if (selected < 0)
        return 0;
    // Looks for the end mark before the selected index, so an index beyond the list gives 0 and
    // never reads past the -1.
    for (LRESULT i = 0; i < selected; ++i)
        if (list[i] == -1)
            return 0;
    return list[selected] == -1 ? 0 : list[selected];
}

void UnitSelectType(HWND dialog, int controlId, int style, UnitType unit)
{
    const ListMessages* messages = MessagesFor(style);
    if (!messages)
        return;
    HWND control = GetDlgItem(dialog, controlId);
    // The form has to be the one used for filling, or the text will not be found.
    LPARAM name = LPARAM(UnitGetName(unit, UnitNameForm(style)));
    // A short name may begin a longer one ("m" and "mm"): the exact name wins.
    LRESULT found = SendMessage(control, messages->findExact, WPARAM(-1), name);
    // The second search accepts an item that merely begins with the name. If that fails too, the
    // selection stays as it is.
    if (found < 0)
        found = SendMessage(control, messages->find, WPARAM(-1), name);
    if (found >= 0)
        SendMessage(control, messages->setSelection, WPARAM(found), 0);
}
