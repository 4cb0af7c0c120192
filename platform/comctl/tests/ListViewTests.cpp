/*
 * Drives a list view as a dialog would, by messages and simulated input, and checks its items, its
 * notices to the parent and its painted picture. ParentProc records each WM_NOTIFY in Notices and
 * returns what Answer says, so a test can refuse or accept a change. Make must run before the
 * other helpers, since they act on m_list. Click, Key and Type pump the messages before a test
 * looks at the outcome, and Seen turns the record into one string. Notices and Answer are shared
 * by the tests and reset in SetUp.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace headless = platform::headless;

namespace {

constexpr int ListId = 1000;

// Fields that a notice does not carry keep the values ParentProc starts with: item -1, states and
// key 0, text empty.
struct Notice {
    UINT code;
    int item;
    UINT newState, oldState;
    std::string text; // LVN_ENDLABELEDIT: the new text, "(null)" when cancelled
    WORD key;
};

// A window procedure has no fixture pointer, so the record is a static that both sides can reach.
std::vector<Notice>& Notices()
{
    static std::vector<Notice> notices;
    return notices;
}

// The parent's answer to a notice; 0 when none is set.
std::function<LRESULT(NMHDR*)>& Answer()
{
    static std::function<LRESULT(NMHDR*)> answer;
    return answer;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Item -1 stands for no item, which Seen leaves out of its text.
        Notice n { header->code, -1, 0, 0, {}, 0 };
        switch (header->code) {
        case LVN_ITEMCHANGING:
        case LVN_ITEMCHANGED:
        case LVN_INSERTITEM:
        case LVN_DELETEITEM:
        case LVN_DELETEALLITEMS: {
            // These codes share the NMLISTVIEW layout; the cast is valid for them alone, so a new
            // code must join the group with its own structure.
            auto* info = reinterpret_cast<NMLISTVIEW*>(lParam);
            n.item = info->iItem;
            n.newState = info->uNewState;
            n.oldState = info->uOldState;
            break;
        }
        case LVN_BEGINLABELEDIT:
        case LVN_ENDLABELEDIT: {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
            n.item = info->item.iItem;
            // Copied into a string because the pointer is good only during the notice. A null text
            // is how a cancelled edit reports itself.
            n.text = info->item.pszText ? info->item.pszText : "(null)";
            break;
        }
        case LVN_KEYDOWN:
            n.key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
            break;
        case NM_CLICK:
        case NM_DBLCLK:
        case NM_RCLICK:
            // A click that hits no item reports -1 here.
            n.item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
            break;
        }
        // Recorded before the answer runs, so notices caused from inside an answer come after the
        // one that caused them.
        Notices().push_back(n);
        // The result goes back to the list view and decides the matter: nonzero refuses
        // LVN_ITEMCHANGING and LVN_BEGINLABELEDIT but accepts LVN_ENDLABELEDIT.
        return Answer() ? Answer()(header) : 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class ListViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCommonControls();
        // A class name can be registered once per process, while the fixture is built anew for
        // each test, so the flag is static.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc {};
            wc.lpfnWndProc = ParentProc;
            wc.lpszClassName = "ListViewParent";
            wc.hbrBackground = HBRUSH(COLOR_3DFACE + 1);
            RegisterClass(&wc);
            registered = true;
        }
        Notices().clear();
        Answer() = nullptr;
        m_parent = CreateWindowEx(0, "ListViewParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
            nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Cleared before the window goes, because destroying the list can send notices and an
        // answer may hold references to a finished test's locals.
        Answer() = nullptr;
        DestroyWindow(m_parent);
        headless::PumpUntilIdle();
    }

    // Creates the list with one column 120 wide. Row i gets the i-th name, starting over after
    // five, the number 100 + i and state image 3. The notices from this set-up are dropped, so a
    // test sees just its own.
    HWND Make(DWORD style, int rows = 0)
    {
        m_list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200,
            150, m_parent, HMENU(ListId), nullptr, nullptr);
        LVCOLUMN column {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.cx = 120;
        column.pszText = const_cast<char*>("Toolbar");
        SendMessage(m_list, LVM_INSERTCOLUMN, 0, LPARAM(&column));
        const char* names[] = { "Standard", "Edit", "Debug", "Window", "Macros" };
        for (int i = 0; i < rows; ++i)
            Insert(i, names[i % 5], 100 + i, 3);
        Notices().clear();
        return m_list;
    }

    // Returns the index the item really got, which differs from `at` when the list sorts or `at`
    // lies past the end.
    int Insert(int at, const char* text, LPARAM param, int stateImage)
    {
        LVITEM item {};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
        item.iItem = at;
        item.pszText = const_cast<char*>(text);
        item.lParam = param;
        // The state image index sits in bits 12 to 15 of the state, so 3 becomes 0x3000. The mask
        // limits the change to those bits.
        item.state = INDEXTOSTATEIMAGEMASK(stateImage);
        item.stateMask = LVIS_STATEIMAGEMASK;
        return int(SendMessage(m_list, LVM_INSERTITEM, 0, LPARAM(&item)));
    }

    std::string Text(int item)
    {
        // The question mark survives when the list writes nothing, so a failed read does not look
        // like an empty label.
        char buffer[64] = "?";
        LVITEM lv {};
        lv.pszText = buffer;
        lv.cchTextMax = sizeof buffer;
        SendMessage(m_list, LVM_GETITEMTEXT, WPARAM(item), LPARAM(&lv));
        return buffer;
    }

    // Changes just the bits in the mask; item -1 means all items.
    void SetState(int item, UINT state, UINT mask)
    {
        LVITEM lv {};
        lv.state = state;
        lv.stateMask = mask;
        SendMessage(m_list, LVM_SETITEMSTATE, WPARAM(item), LPARAM(&lv));
    }

    // The default mask covers the selection, the focus and the state image index.
    UINT State(int item, UINT mask = 0xFFFF)
    {
        return UINT(SendMessage(m_list, LVM_GETITEMSTATE, WPARAM(item), mask));
    }

    // The codes (and items) of the notices, as "code:item" with the code's name.
    std::string Seen(bool withItems = true)
    {
        std::string out;
        for (const Notice& n : Notices()) {
            std::string name;
            switch (n.code) {
            case LVN_ITEMCHANGING:
                name = "changing";
                break;
            case LVN_ITEMCHANGED:
                name = "changed";
                break;
            case LVN_INSERTITEM:
                name = "insert";
                break;
            case LVN_DELETEITEM:
                name = "delete";
                break;
            case LVN_DELETEALLITEMS:
                name = "delete-all";
                break;
            case LVN_BEGINLABELEDIT:
                name = "begin-edit";
                break;
            case LVN_ENDLABELEDIT:
                // A cancelled edit reads "end-edit (null)", which differs from an edit that ended
                // with an empty text.
                name = "end-edit " + n.text;
                break;
            case LVN_KEYDOWN:
                name = "key " + std::to_string(n.key);
                break;
            case NM_CLICK:
                name = "click";
                break;
            case NM_DBLCLK:
                name = "dblclk";
                break;
            case NM_RCLICK:
                name = "rclick";
                break;
            default:
                // Notice codes are negative numbers kept in a UINT; the cast prints them as such.
                // An unexpected notice therefore shows up in the string and fails the comparison.
                name = std::to_string(int(n.code));
                break;
            }
            if (withItems && n.item >= 0 && n.code != LVN_KEYDOWN)
                name += ":" + std::to_string(n.item);
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }

    POINT RowPoint(int item, int part = LVIR_LABEL)
    {
        RECT r {};
        // LVM_GETITEMRECT reads the wanted part from the left field before it overwrites the
        // rectangle.
        r.left = part;
        SendMessage(m_list, LVM_GETITEMRECT, WPARAM(item), LPARAM(&r));
        // Four pixels inside the left edge and halfway down the row, then turned into the screen
        // coordinates that SendMouse is given.
        POINT p { r.left + 4, (r.top + r.bottom) / 2 };
        ClientToScreen(m_list, &p);
        return p;
    }

    void Click(POINT p)
    {
        headless::SendMouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        headless::SendMouse(WM_LBUTTONUP, p.x, p.y);
        headless::PumpUntilIdle();
        // Time moves on so that the next click on the same spot is not taken for a double click.
        headless::AdvanceClock(1000);
    }

    // Press and release, then pump, so the list has handled the key on return.
    void Key(UINT vk)
    {
        headless::SendKey(vk, true);
        headless::SendKey(vk, false);
        headless::PumpUntilIdle();
    }

    // Sends characters alone, without key presses, to whichever window has the focus.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            headless::SendChar(*c);
        headless::PumpUntilIdle();
    }

    HWND m_parent = nullptr;
    HWND m_list = nullptr;
};

TEST_F(ListViews, ItemsKeepTheirTextsNumbersAndOrder)
{
    Make(LVS_REPORT);
    EXPECT_EQ(Insert(0, "Edit", 1, 3), 0);
    EXPECT_EQ(Insert(9, "Standard", 2, 2), 1) << "past the end appends";
    // "Debug" goes in at 1 and pushes "Standard" to 2. The state image and number checked below
    // must have moved with it.
    EXPECT_EQ(Insert(1, "Debug", 3, 3), 1);
    EXPECT_EQ(Seen(), "insert:0 insert:1 insert:1");
    EXPECT_EQ(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(0) + "," + Text(1) + "," + Text(2), "Edit,Debug,Standard");
    EXPECT_EQ(State(2, LVIS_STATEIMAGEMASK), UINT(INDEXTOSTATEIMAGEMASK(2)));
    LVITEM item {};
    item.mask = LVIF_PARAM;
    item.iItem = 2;
    EXPECT_TRUE(SendMessage(m_list, LVM_GETITEM, 0, LPARAM(&item)));
    EXPECT_EQ(item.lParam, 2);

    struct FindCase {
        UINT flags;
        const char* text;
        LPARAM param;
        int start;
        int found;
    };
    // The items are "Edit", "Debug", "Standard". A search begins after the start index, so -1
    // covers them all, while start 0 misses "Edit" unless the search wraps. Case is ignored, and
    // "Debu" matches nothing without the partial flag.
    const FindCase finds[] = {
        { LVFI_STRING, "debug", 0, -1, 1 },
        { LVFI_STRING, "Debu", 0, -1, -1 },
        { LVFI_STRING | LVFI_PARTIAL, "deb", 0, -1, 1 },
        { LVFI_STRING, "Edit", 0, 0, -1 },
        { LVFI_STRING | LVFI_WRAP, "Edit", 0, 0, 0 },
        { LVFI_PARAM, nullptr, 2, -1, 2 },
    };
    for (const FindCase& f : finds) {
        LVFINDINFO find {};
        find.flags = f.flags;
        find.psz = f.text;
        find.lParam = f.param;
        EXPECT_EQ(SendMessage(m_list, LVM_FINDITEM, WPARAM(f.start), LPARAM(&find)), f.found)
            << (f.text ? f.text : "param");
    }

    LVITEM rename {};
    rename.pszText = const_cast<char*>("Debugging");
    EXPECT_TRUE(SendMessage(m_list, LVM_SETITEMTEXT, 1, LPARAM(&rename)));
    EXPECT_EQ(Text(1), "Debugging");
    char small[4];
    LVITEM cut {};
    cut.pszText = small;
    cut.cchTextMax = sizeof small;
    // Four bytes hold three characters and the terminator; the count returned leaves the
    // terminator out.
    EXPECT_EQ(SendMessage(m_list, LVM_GETITEMTEXT, 1, LPARAM(&cut)), 3) << "cut to the buffer";
    EXPECT_STREQ(small, "Deb");

    // Column widths: the string width is the text's extent in the list's font.
    HDC dc = GetDC(m_list);
    // WM_GETFONT gives null when no font was set, which stands for the system font. The
    // measurement must use the list's own font or the widths would not agree.
    HGDIOBJ old
        = SelectObject(dc, HFONT(SendMessage(m_list, WM_GETFONT, 0, 0)) ?: GetStockObject(SYSTEM_FONT));
    SIZE extent {};
    GetTextExtentPoint32(dc, "Debugging", 9, &extent);
    SelectObject(dc, old);
    ReleaseDC(m_list, dc);
    int width = int(SendMessage(m_list, LVM_GETSTRINGWIDTH, 0, LPARAM("Debugging")));
    EXPECT_EQ(width, extent.cx);
    EXPECT_TRUE(SendMessage(m_list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width + 25, 0)));
    EXPECT_EQ(SendMessage(m_list, LVM_GETCOLUMNWIDTH, 0, 0), width + 25);
    // There is one column, so index 3 is refused.
    EXPECT_FALSE(SendMessage(m_list, LVM_SETCOLUMNWIDTH, 3, MAKELPARAM(10, 0)));

    Notices().clear();
    EXPECT_TRUE(SendMessage(m_list, LVM_DELETEITEM, 0, 0));
    EXPECT_FALSE(SendMessage(m_list, LVM_DELETEITEM, 5, 0));
    SendMessage(m_list, LVM_DELETEALLITEMS, 0, 0);
    // The refused deletion of item 5 sends nothing. Deleting all tells that first and then names
    // the two remaining items by their old indexes, 0 and 1.
    EXPECT_EQ(Seen(), "delete:0 delete-all delete:0 delete:1");
    EXPECT_EQ(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViews, SortedListsPlaceNewItemsByText)
{
    Make(LVS_REPORT | LVS_SORTASCENDING);
    // Each item asks for index 0, but the sort style decides the place. "debug" comes before
    // "Edit", so case is ignored; by byte value it would be last.
    for (const char* name : { "Macros", "debug", "Edit", "Window" })
        Insert(0, name, 0, 0);
    EXPECT_EQ(Text(0) + "," + Text(1) + "," + Text(2) + "," + Text(3), "debug,Edit,Macros,Window");
}

TEST_F(ListViews, StateChangesAreAskedForAndTold)
{
    Make(LVS_REPORT | LVS_SINGLESEL, 3);
    SetState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Two bits changed in one message make one pair of notices, not two.
    EXPECT_EQ(Seen(), "changing:1 changed:1");
    EXPECT_EQ(Notices()[1].newState & (LVIS_SELECTED | LVIS_FOCUSED), UINT(LVIS_SELECTED | LVIS_FOCUSED));
    // The old state holds just the state image that Make gave the row.
    EXPECT_EQ(Notices()[1].oldState, UINT(INDEXTOSTATEIMAGEMASK(3)));
    Notices().clear();
    SetState(2, LVIS_SELECTED, LVIS_SELECTED);
    // Item 1 loses the selection before item 2 gains it, so two are never selected at once. The
    // focus was not in the mask and stays on 1.
    EXPECT_EQ(Seen(), "changing:1 changed:1 changing:2 changed:2") << "one selection only";
    EXPECT_EQ(SendMessage(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(SendMessage(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 1);
    EXPECT_EQ(SendMessage(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

    // A refused change leaves the state.
    Answer() = [](NMHDR* header) -> LRESULT { return header->code == LVN_ITEMCHANGING; };
    SetState(0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    EXPECT_EQ(State(0, LVIS_STATEIMAGEMASK), UINT(INDEXTOSTATEIMAGEMASK(3)));
    Answer() = nullptr;
    SetState(0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    EXPECT_EQ(State(0, LVIS_STATEIMAGEMASK), UINT(INDEXTOSTATEIMAGEMASK(2)));
    Notices().clear();
    SetState(0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    EXPECT_EQ(Seen(), "") << "no change, no notice";
    // Index -1 reaches every item, which clears the selection on item 2.
    SetState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(SendMessage(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 0);

    // Without LVS_SINGLESEL several items may be selected.
    DestroyWindow(m_list);
    Make(LVS_REPORT, 3);
    SetState(0, LVIS_SELECTED, LVIS_SELECTED);
    SetState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SendMessage(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    // The search begins after item 0, so it finds 2 although 0 is selected too.
    EXPECT_EQ(SendMessage(m_list, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 2);
}

TEST_F(ListViews, ClicksAndKeysChooseItems)
{
    Make(LVS_REPORT | LVS_SINGLESEL, 4);
    HIMAGELIST states
        = ImageList_LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(500), 15, 7, RGB(0, 0, 255));
    // Setting a list returns the one it replaces, and there was none.
    EXPECT_EQ(SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(states)), 0);
    EXPECT_EQ(HIMAGELIST(SendMessage(m_list, LVM_GETIMAGELIST, LVSIL_STATE, 0)), states);

    Click(RowPoint(2));
    EXPECT_EQ(GetFocus(), m_list);
    EXPECT_EQ(State(2, LVIS_SELECTED | LVIS_FOCUSED), UINT(LVIS_SELECTED | LVIS_FOCUSED));
    // One click changes selection and focus together, and the click notice follows the change.
    EXPECT_EQ(Seen(), "changing:2 changed:2 click:2");

    // The hit test tells the state image from the label.
    LVHITTESTINFO hit {};
    RECT r {};
    r.left = LVIR_BOUNDS;
    SendMessage(m_list, LVM_GETITEMRECT, 1, LPARAM(&r));
    // The state images are 15 wide, so x = 5 falls on one and x = 40 on the label. At y = 140 the
    // point is below the four rows.
    hit.pt = POINT { 5, (r.top + r.bottom) / 2 };
    EXPECT_EQ(SendMessage(m_list, LVM_HITTEST, 0, LPARAM(&hit)), 1);
    EXPECT_EQ(hit.flags, UINT(LVHT_ONITEMSTATEICON));
    hit.pt.x = 40;
    EXPECT_EQ(SendMessage(m_list, LVM_HITTEST, 0, LPARAM(&hit)), 1);
    EXPECT_EQ(hit.flags, UINT(LVHT_ONITEMLABEL));
    hit.pt.y = 140;
    EXPECT_EQ(SendMessage(m_list, LVM_HITTEST, 0, LPARAM(&hit)), -1);
    EXPECT_EQ(hit.flags, UINT(LVHT_NOWHERE));

    struct KeyCase {
        UINT vk;
        int selected;
    };
    // Starting from item 2, Down goes to 3 and then stays there. Home and End jump to the ends,
    // and Up at item 0 stays put.
    const KeyCase keys[]
        = { { VK_DOWN, 3 }, { VK_DOWN, 3 }, { VK_HOME, 0 }, { VK_UP, 0 }, { VK_END, 3 }, { VK_UP, 2 } };
    for (const KeyCase& k : keys) {
        Notices().clear();
        Key(k.vk);
        EXPECT_EQ(SendMessage(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), k.selected) << k.vk;
        EXPECT_EQ(SendMessage(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), k.selected) << k.vk;
        // A key at the end of the list changes nothing but still sends its key notice, so there is
        // something to look at in each case.
        ASSERT_FALSE(Notices().empty());
        EXPECT_EQ(Notices()[0].code, LVN_KEYDOWN) << "told first";
        EXPECT_EQ(Notices()[0].key, k.vk);
    }
    Notices().clear();
    Key(VK_SPACE);
    // Item 2 is already selected and focused, so the space bar changes no state.
    EXPECT_EQ(Seen(), "key 32");

    // A click below the items takes the selection away.
    POINT below { 40, 140 };
    ClientToScreen(m_list, &below);
    Notices().clear();
    Click(below);
    EXPECT_EQ(SendMessage(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // Item 2 loses the selection but keeps the focus, which is why the next click has to change it
    // once more.
    EXPECT_EQ(Seen(), "changing:2 changed:2 click");
    EXPECT_EQ(Notices().back().item, -1);

    // A double click tells both clicks.
    Notices().clear();
    POINT p = RowPoint(0);
    // Click is not used here, since it advances the clock between presses and would break up the
    // double click.
    headless::SendMouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    headless::SendMouse(WM_LBUTTONUP, p.x, p.y);
    headless::SendMouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    headless::SendMouse(WM_LBUTTONUP, p.x, p.y);
    headless::PumpUntilIdle();
    // Item 2 gives up the focus and item 0 takes both states on the first press; the second press
    // changes nothing and adds just its notice.
    EXPECT_EQ(Seen(), "changing:2 changed:2 changing:0 changed:0 click:0 dblclk:0") << "the focus leaves 2";
    DestroyWindow(m_list);
    // The style lacks LVS_SHAREIMAGELISTS, so the list view owns the image list and its handle is
    // dead by now.
    EXPECT_FALSE(ImageList_Destroy(states)) << "the list view destroyed its image lists";
}

TEST_F(ListViews, LabelEditingAsksTheParentAtBothEnds)
{
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS, 3);
    SetFocus(m_list);

    // A refused start makes no edit field.
    Answer() = [](NMHDR* header) -> LRESULT { return header->code == LVN_BEGINLABELEDIT; };
    EXPECT_EQ(SendMessage(m_list, LVM_EDITLABEL, 1, 0), 0);
    EXPECT_EQ(Seen(), "begin-edit:1");
    Answer() = nullptr;

    struct Case {
        const char* what;
        const char* typed;
        UINT endKey; // 0: the focus leaves
        bool take;
        const char* notices;
        std::string text;
    };
    // `take` is the parent's answer at the end. The label changes when the answer is yes and the
    // notice carries a text; Esc sends a null text, so "Edit" stays although the answer is yes.
    const Case cases[] = {
        { "Enter, taken", "Tools", VK_RETURN, true, "begin-edit:1 end-edit Tools:1", "Tools" },
        { "Enter, refused", "Tools", VK_RETURN, false, "begin-edit:1 end-edit Tools:1", "Edit" },
        { "Esc", "Tools", VK_ESCAPE, true, "begin-edit:1 end-edit (null):1", "Edit" },
        { "the focus leaves", "Tools", 0, true, "begin-edit:1 end-edit Tools:1", "Tools" },
    };
    for (const Case& c : cases) {
        // An earlier case may have left "Tools" in the label.
        LVITEM reset {};
        reset.pszText = const_cast<char*>("Edit");
        SendMessage(m_list, LVM_SETITEMTEXT, 1, LPARAM(&reset));
        SetFocus(m_list);
        Notices().clear();
        bool take = c.take;
        // `take` is captured by value, so the answer does not depend on a loop variable.
        Answer() = [take](NMHDR* header) -> LRESULT { return header->code == LVN_ENDLABELEDIT && take; };
        HWND edit = HWND(SendMessage(m_list, LVM_EDITLABEL, 1, 0));
        ASSERT_NE(edit, nullptr) << c.what;
        EXPECT_EQ(HWND(SendMessage(m_list, LVM_GETEDITCONTROL, 0, 0)), edit);
        EXPECT_EQ(GetFocus(), edit);
        char text[32];
        GetWindowText(edit, text, sizeof text);
        // The field opens with its text selected, so the typing below replaces the label instead
        // of adding to it.
        EXPECT_STREQ(text, "Edit") << "the field starts with the label";
        Type(c.typed);
        if (c.endKey)
            Key(c.endKey);
        else
            SetFocus(m_parent);
        headless::PumpUntilIdle();
        EXPECT_EQ(Seen(), c.notices) << c.what;
        EXPECT_EQ(Text(1), c.text) << c.what;
        // However the edit ends, the field is gone and the list no longer reports it.
        EXPECT_FALSE(IsWindow(edit)) << c.what;
        EXPECT_EQ(SendMessage(m_list, LVM_GETEDITCONTROL, 0, 0), 0);
        // After a key the list takes the focus back. When the focus left on its own it must stay
        // where it went, so that case is not checked here.
        if (c.endKey) {
            EXPECT_EQ(GetFocus(), m_list) << c.what;
        }
    }
    Answer() = nullptr;
}

// The answer starts a new edit while the old one is still ending. The list must finish the old
// field without destroying the new one or taking the focus from it.
TEST_F(ListViews, AnEditMayStartAgainFromInsideItsEnd)
{
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS, 3);
    SetFocus(m_list);
    HWND list = m_list;
    int ends = 0;
    HWND again = nullptr;
    // The first end refuses an empty text and edits the label again; the second takes the text.
    Answer() = [&](NMHDR* header) -> LRESULT {
        if (header->code != LVN_ENDLABELEDIT)
            return 0;
        auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
        // Counted before the new edit is requested, so the second end takes the other branch.
        if (++ends == 1) {
            EXPECT_STREQ(info->item.pszText, "");
            again = HWND(SendMessage(list, LVM_EDITLABEL, WPARAM(info->item.iItem), 0));
            // Refusing keeps the label, so the new field opens with the old text.
            return FALSE;
        }
        return TRUE;
    };
    HWND edit = HWND(SendMessage(m_list, LVM_EDITLABEL, 2, 0));
    // The whole text is selected, so one Delete empties it and Enter then ends the edit with an
    // empty string.
    Key(VK_DELETE);
    Key(VK_RETURN);
    EXPECT_EQ(ends, 1);
    ASSERT_NE(again, nullptr);
    // The new field must be a different window, alive and focused, with the old one gone.
    EXPECT_NE(again, edit);
    EXPECT_TRUE(IsWindow(again));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(GetFocus(), again);
    Type("Mine");
    Key(VK_RETURN);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(Text(2), "Mine") << "the field held the label again, all selected";
    Answer() = nullptr;
}

std::string GoldenPath(const char* name)
{
    // Built from this source file's own path, so the pictures are found whatever the working
    // directory is.
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

TEST_F(ListViews, PaintedListMatchesItsPicture)
{
    // No rows yet: the state images and their background are set before the rows go in.
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0);
    HIMAGELIST states
        = ImageList_LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(500), 15, 7, RGB(0, 0, 255));
    // The see-through parts of the state images are filled with the window colour instead of being
    // left open.
    ImageList_SetBkColor(states, GetSysColor(COLOR_WINDOW));
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(states));
    const char* names[] = { "Standard", "Edit", "Debug", "Window" };
    for (int i = 0; i < 4; ++i)
        Insert(i, names[i], i, i % 2 ? 2 : 3);
    SendMessage(m_list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
    SetState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // A second list without the focus shows its selection in the face colour.
    HWND other = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
        WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, 220, 10, 170, 80,
        m_parent, HMENU(ListId + 1), nullptr, nullptr);
    LVCOLUMN column {};
    column.mask = LVCF_WIDTH;
    column.cx = 150;
    SendMessage(other, LVM_INSERTCOLUMN, 0, LPARAM(&column));
    for (int i = 0; i < 3; ++i) {
        LVITEM item {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(names[i]);
        SendMessage(other, LVM_INSERTITEM, 0, LPARAM(&item));
    }
    LVITEM selected {};
    // Value and mask are the same bit, which sets the selection and touches nothing else.
    selected.state = selected.stateMask = LVIS_SELECTED;
    SendMessage(other, LVM_SETITEMSTATE, 2, LPARAM(&selected));
    // The focus must be on the first list before the capture, or the two selections would swap
    // their colours.
    SetFocus(m_list);
    // Pending paint messages are handled here; the capture would otherwise show an unfinished
    // screen.
    headless::PumpUntilIdle();
    // The first list ends at y = 160 and the second at x = 390, so this rectangle holds both.
    platform::snapshot::Image image = platform::snapshot::CaptureScreen(RECT { 0, 0, 400, 170 });
    EXPECT_EQ(platform::snapshot::MatchGolden(image, GoldenPath("listview.png")), "");
}

} // namespace
