/*
 * Checks an owner-drawn, sorted drop-down combo box whose items are bare numbers. The fixture
 * installs one reaction that plays the parent's part: it gives heights, ranks items by their data
 * word, and records what it was asked to measure and draw. The test creates the combo, fills it,
 * then drives selection and keyboard, pumping messages before it reads the recorded drawing.
 */
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

constexpr int ComboId = 401;

class OwnerDrawnCombo : public UserTest {
protected:
    void SetUp() override
    {
        // The base SetUp clears all reactions, so it has to run before this fixture installs its
        // own.
        UserTest::SetUp();
        m_parent = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 400, 300 });
        React([this](HWND window, UINT m, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            // Messages to the combo itself are left unanswered, so its own procedure handles them.
            if (window != m_parent)
                return std::nullopt;
            if (m == WM_MEASUREITEM) {
                auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                m_measured.push_back(int(measure->itemID));
                // An itemID of -1 asks about the selection field. The two heights differ so that
                // the checks can tell a field from a list row.
                measure->itemHeight = measure->itemID == UINT(-1) ? 18 : 20;
                return TRUE;
            }
            if (m == WM_COMPAREITEM) {
                auto* compare = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
                EXPECT_EQ(compare->CtlType, UINT(ODT_COMBOBOX));
                return compare->itemData1 < compare->itemData2 ? -1
                    : compare->itemData1 > compare->itemData2  ? 1
                                                               : 0;
            }
            if (m == WM_DRAWITEM) {
                auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                // The fields are copied because the structure behind lParam is valid only while
                // the message is handled.
                m_drawn.push_back({ int(draw->itemID), draw->itemState, draw->itemData,
                    draw->rcItem.bottom - draw->rcItem.top });
                return TRUE;
            }
            return std::nullopt;
        });
    }

    struct Drawn {
        int item;
        UINT state;
        ULONG_PTR data;
        int height;
    };

    HWND m_parent = nullptr;
    std::vector<int> m_measured;
    std::vector<Drawn> m_drawn;
};

TEST_F(OwnerDrawnCombo, ItemsAreDataWordsKeptInTheParentsOrder)
{
    HWND combo = CreateWindow("COMBOBOX", "",
        WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT, 10, 10, 150, 200, m_parent,
        HMENU(UINT_PTR(ComboId)), nullptr, nullptr);
    ASSERT_TRUE(combo);
    // A fixed-height combo asks while it is being created: once for the field, then once for all
    // rows.
    EXPECT_EQ(m_measured, (std::vector<int> { -1, 0 }));
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, 18 + 6);

    // CB_ADDSTRING returns the sorted position: 0x00FF00 enters an empty list at 0, the smaller
    // 0x0000FF goes in front at 0, and 0x00FFFF exceeds both and lands at 2.
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, 0x00FF00), 0);
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, 0x0000FF), 0);
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, 0x00FFFF), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    std::vector<LRESULT> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(SendMessage(combo, CB_GETITEMDATA, i, 0));
    EXPECT_EQ(order, (std::vector<LRESULT> { 0x0000FF, 0x00FF00, 0x00FFFF }));
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), 0x00FF00), 1);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), 0x123456), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 7, 0), CB_ERR);
    EXPECT_TRUE(SendMessage(combo, CB_SETITEMDATA, 1, 0x808080));
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 0x808080);

    // The field is drawn by the parent with the selected item; so are the dropped list's rows.
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    SetFocus(combo);
    // Dropping earlier drawing leaves only what the pump paints with item 2 selected and the focus
    // set.
    m_drawn.clear();
    headless::PumpUntilIdle();
    ASSERT_FALSE(m_drawn.empty());
    EXPECT_EQ(m_drawn.back().item, 2);
    EXPECT_EQ(m_drawn.back().data, ULONG_PTR(0x00FFFF));
    EXPECT_EQ(m_drawn.back().state, UINT(ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS));
    m_drawn.clear();
    headless::SendKey(VK_F4, true);
    headless::SendKey(VK_F4, false);
    headless::PumpUntilIdle();
    std::vector<int> rows;
    for (const Drawn& d : m_drawn)
        if (!(d.state & ODS_COMBOBOXEDIT)) {
            rows.push_back(d.item);
            EXPECT_EQ(d.height, 20);
            EXPECT_EQ((d.state & ODS_SELECTED) != 0, d.item == 2);
        }
    EXPECT_EQ(rows, (std::vector<int> { 0, 1, 2 }));
    // Closes the list, so the test does not end with it dropped.
    headless::SendKey(VK_ESCAPE, true);
    headless::SendKey(VK_ESCAPE, false);
    headless::PumpUntilIdle();
}

} // namespace
