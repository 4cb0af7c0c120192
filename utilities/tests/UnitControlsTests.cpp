/*
 * Tests filling, selecting and reading back unit names in real combo boxes, list boxes and static
 * texts. The controls are children of a plain window and share one id, by which the unit functions
 * find them. The style argument joins a control kind (8, 16 or 32) with a name form (1, 2 or 4),
 * and a choice list is an array of unit numbers that ends with -1. What a control holds is
 * compared with the names or numbers from that list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "utilities/units.h"

namespace {

constexpr int UnitControlId = 1138;
constexpr int Combo = 8, List = 0x10, Label = 0x20;

class UnitControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class is registered once and kept for the later tests; registering the same name
        // again would fail.
        static const bool registered = [] {
            WNDCLASS wc {};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "UnitTestDialog";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_dialog = CreateWindowEx(
            0, "UnitTestDialog", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(m_dialog); }

    // The id is the same for each control, so a test that makes several destroys one before the
    // next, or the lookup could find the earlier one.
    HWND MakeControl(int kind)
    {
        const char* className = kind == Combo ? "COMBOBOX" : kind == List ? "LISTBOX" : "STATIC";
        DWORD style = WS_CHILD | (kind == Combo ? CBS_DROPDOWNLIST : 0);
        return CreateWindowEx(0, className, "old", style, 10, 10, 100, 100, m_dialog,
            HMENU(UINT_PTR(UnitControlId)), nullptr, nullptr);
    }

    // The strings a combo or list box holds, in order.
    static std::vector<std::string> Strings(HWND control, int kind)
    {
        std::vector<std::string> out;
        char text[32];
        // There is no item count: the loop ends when an index past the last item gives an error. A
        // combo box is read by selecting each item and taking the window text, so its selection is
        // lost afterwards.
        for (int i = 0;; ++i) {
            if (kind == List) {
                // LB_GETTEXT isn't told the size of the buffer, so the names must fit in 32
                // characters with their terminator.
                if (SendMessage(control, LB_GETTEXT, WPARAM(i), LPARAM(text)) == LB_ERR)
                    break;
            } else {
                if (SendMessage(control, CB_SETCURSEL, WPARAM(i), 0) == CB_ERR)
                    break;
                GetWindowText(control, text, sizeof text);
            }
            out.push_back(text);
        }
        return out;
    }

    // Builds the expected strings in list order, stopping at the -1 that ends the list.
    static std::vector<std::string> Names(const int* list, int form)
    {
        std::vector<std::string> out;
        for (; *list != -1; ++list)
            out.push_back(UnitGetName(*list, form));
        return out;
    }

    HWND m_dialog = nullptr;
};

TEST_F(UnitControls, FillListsTheUnitsInTheStylesForm)
{
    struct Case {
        int kind;
        int form;
        int listFlags;
    } cases[] = {
        { Combo, 1, 8 },
        { Combo, 2, 1 },
        { Combo, 4, 4 },
        { List, 1, 2 },
        { List, 4, 8 },
    };
    for (const auto& c : cases) {
        HWND control = MakeControl(c.kind);
        const int* list = UnitGetChoiceList(c.listFlags);
        UnitFillNameControl(m_dialog, UnitControlId, list, c.kind | c.form);
        UnitFillNameControl(m_dialog, UnitControlId, list, c.kind | c.form);
        EXPECT_EQ(Strings(control, c.kind), Names(list, c.form))
            << "kind " << c.kind << " form " << c.form << ": filled anew, not appended";
        DestroyWindow(control);
    }
}

TEST_F(UnitControls, FillNamesTheFirstUnitInAStaticText)
{
    HWND label = MakeControl(Label);
    const int* list = UnitGetChoiceList(8);
    UnitFillNameControl(m_dialog, UnitControlId, list, Label | 2);
    char text[32];
    GetWindowText(label, text, sizeof text);
    EXPECT_STREQ(text, "inch");
    UnitFillNameControl(m_dialog, UnitControlId, nullptr, Label | 2);
    GetWindowText(label, text, sizeof text);
    EXPECT_STREQ(text, "inch") << "no list leaves the control alone";
    // Without one of the bits 8, 16 or 32 there is no kind of control to fill.
    UnitFillNameControl(m_dialog, UnitControlId, list, 0);
    GetWindowText(label, text, sizeof text);
    EXPECT_STREQ(text, "inch") << "a style naming no control kind";
}

TEST_F(UnitControls, SelectAndReadBackEveryUnitOfEveryList)
{
    for (int kind : { Combo, List }) {
        for (int form : { 1, 2, 4 }) {
            for (int flags : { 1, 2, 8 }) {
                HWND control = MakeControl(kind);
                const int* list = UnitGetChoiceList(flags);
                UnitFillNameControl(m_dialog, UnitControlId, list, kind | form);
                // Filling selects no item, and 0 is the answer for that.
                EXPECT_EQ(UnitGetSelectedType(m_dialog, UnitControlId, list, kind | form), 0)
                    << "nothing selected yet";
                int last = 0;
                // The step stores the current unit before moving on, so last ends as the final
                // unit of the list, which is also the one still selected.
                for (const int* unit = list; *unit != -1; last = *unit++) {
                    UnitSelectType(m_dialog, UnitControlId, kind | form, *unit);
                    EXPECT_EQ(UnitGetSelectedType(m_dialog, UnitControlId, list, kind | form), *unit)
                        << "kind " << kind << " form " << form << " (\"m\" is not \"mm\")";
                }
                // Unit 14 is in none of these lists. The failed search must leave the selection
                // alone, so reading it still gives the unit from the last pass.
                UnitSelectType(m_dialog, UnitControlId, kind | form, 14);
                EXPECT_EQ(UnitGetSelectedType(m_dialog, UnitControlId, list, kind | form), last)
                    << "a unit missing from the list selects nothing";
                DestroyWindow(control);
            }
        }
    }
}

TEST_F(UnitControls, SelectedTypeOfOtherKindsShortListsAndNoList)
{
    HWND combo = MakeControl(Combo);
    const int* list = UnitGetChoiceList(8);
    UnitFillNameControl(m_dialog, UnitControlId, list, Combo | 1);
    // Items count from 0, so this is the eleventh entry, which is unit 10. Position and unit
    // number only happen to agree here: entry 0 is unit 1, as the checks below show.
    SendMessage(combo, CB_SETCURSEL, 10, 0);
    EXPECT_EQ(UnitGetSelectedType(m_dialog, UnitControlId, list, Combo), 10);
    EXPECT_EQ(UnitGetSelectedType(m_dialog, UnitControlId, UnitGetChoiceList(1), Combo), 0)
        << "the selection lies past the end of a shorter list";
    EXPECT_EQ(UnitGetSelectedType(m_dialog, UnitControlId, nullptr, Combo), 0);
    // For a kind without a selection the answer is the list's first entry, whatever the combo box
    // has selected.
    EXPECT_EQ(UnitGetSelectedType(m_dialog, UnitControlId, list, Label), 1) << "the first entry";
    EXPECT_EQ(UnitGetSelectedType(m_dialog, UnitControlId, list, 0), 1);
    // The id belongs to a combo box, but the style says static text, so item 10 stays selected.
    UnitSelectType(m_dialog, UnitControlId, Label | 1, 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 10) << "only combo and list boxes are selected in";
}

} // namespace
