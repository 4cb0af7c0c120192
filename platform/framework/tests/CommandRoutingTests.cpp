/*
 * Drives command routing, update routing and message-map lookup on a two-level target class, with
 * no window involved. DerivedTarget's map chains to BaseTarget's, and both classes log to one
 * shared call list, so a test can compare which handlers ran and in what order. State set by
 * update handlers is caught in RecordingCmdUI, while window-message entries are looked up and then
 * called straight through their function pointer. Every test builds its own target, so no log
 * carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/framework.h"

namespace {

constexpr UINT CommandOpen = 100;
constexpr UINT CommandSave = 101;
constexpr UINT CommandFirstColour = 200;
constexpr UINT CommandLastColour = 215;
constexpr UINT CommandUnhandled = 300;
constexpr UINT ControlList = 500;
constexpr int NotifyClick = -2;
constexpr UINT AppMessage = 0x8001;
// A variable rather than a constant expression, because ids of this kind normally come from
// RegisterWindowMessage at run time and the map macro takes a variable.
UINT registeredMessage = 0xC123;

class BaseTarget : public CCmdTarget {
public:
    std::vector<std::string> m_calls;

protected:
    afx_msg void OnOpen() { m_calls.push_back("base open"); }
    afx_msg void OnSave() { m_calls.push_back("base save"); }
    // Leaves no trace in m_calls, so a test can expect an empty list after updating CommandSave
    // and take an entry there as proof that a command handler ran.
    afx_msg void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, CCmdTarget)
    ON_COMMAND(CommandOpen, OnOpen)
    ON_COMMAND(CommandSave, OnSave)
    ON_UPDATE_COMMAND_UI(CommandSave, OnUpdateSave)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
public:
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message) const { return FindMessageEntry(message); }
    // When TRUE, OnUpdateColour still runs, but routing goes on past it and the update counts as
    // not handled.
    BOOL m_routeColourUpdates = FALSE;
    BOOL m_handleOpenEx = TRUE;

protected:
    afx_msg void OnOpen() { m_calls.push_back("derived open"); }
    afx_msg void OnColour(UINT nID) { m_calls.push_back("colour " + std::to_string(nID)); }
    afx_msg void OnUpdateColour(CCmdUI* pCmdUI)
    {
        m_calls.push_back("update colour " + std::to_string(pCmdUI->m_nID));
        if (m_routeColourUpdates)
            pCmdUI->ContinueRouting();
    }
    afx_msg void OnListClick(NMHDR*, LRESULT* pResult)
    {
        m_calls.push_back("list click");
        *pResult = 7;
    }
    afx_msg void OnListSelect() { m_calls.push_back("list select"); }
    // Adds both parameters so that one result proves both arrived: 3 and 4 give 7.
    afx_msg LRESULT OnAppMessage(WPARAM wParam, LPARAM lParam) { return LRESULT(wParam + lParam); }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) { return LRESULT(wParam * 2); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
    ON_COMMAND(CommandOpen, OnOpen)
    ON_COMMAND_RANGE(CommandFirstColour, CommandLastColour, OnColour)
    ON_UPDATE_COMMAND_UI_RANGE(CommandFirstColour, CommandLastColour, OnUpdateColour)
    ON_NOTIFY(NotifyClick, ControlList, OnListClick)
    ON_CONTROL(1, ControlList, OnListSelect)
    ON_MESSAGE(AppMessage, OnAppMessage)
    ON_REGISTERED_MESSAGE(registeredMessage, OnRegistered)
END_MESSAGE_MAP()

// Records what the routing set instead of changing a menu or a window.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        m_enabled = bOn;
    }
    // -1 means that Enable was not called, which keeps that case apart from both TRUE and FALSE.
    int m_enabled = -1;
};

TEST(CommandRoutingTest, TheMostDerivedEntryWinsAndBaseEntriesStillServe)
{
    DerivedTarget target;
    EXPECT_TRUE(target.OnCmdMsg(CommandOpen, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(CommandSave, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(CommandUnhandled, CN_COMMAND, nullptr, nullptr));
    // CommandOpen is in both maps and the derived entry is found first. CommandSave is in the base
    // map alone, so the search has to go up the chain. The unhandled id adds nothing.
    EXPECT_EQ(target.m_calls, (std::vector<std::string> { "derived open", "base save" }));
}

TEST(CommandRoutingTest, RangesPassTheIdAndEndAtTheirLimits)
{
    DerivedTarget target;
    // Both limits belong to the range: 200, 207 and 215 reach OnColour, while 199 and 216 just
    // outside find no entry.
    const struct {
        UINT id;
        BOOL handled;
    } cases[] = {
        { CommandFirstColour - 1, FALSE },
        { CommandFirstColour, TRUE },
        { CommandFirstColour + 7, TRUE },
        { CommandLastColour, TRUE },
        { CommandLastColour + 1, FALSE },
    };
    for (const auto& c : cases)
        EXPECT_EQ(target.OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr), c.handled) << c.id;
    EXPECT_EQ(target.m_calls, (std::vector<std::string> { "colour 200", "colour 207", "colour 215" }));
}

TEST(CommandRoutingTest, HandlerInfoOnlyReportsTheHandler)
{
    DerivedTarget target;
    AFX_CMDHANDLERINFO info { nullptr, nullptr };
    // Passing a handler info turns the call into a query: it is filled in and the handler does not
    // run, hence the empty call list below. The entry comes from the base map, but the target is
    // still the derived object.
    EXPECT_TRUE(target.OnCmdMsg(CommandSave, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    ASSERT_NE(info.pEntry, nullptr);
    EXPECT_EQ(info.pEntry->nID, CommandSave);
    EXPECT_TRUE(target.m_calls.empty());
}

TEST(CommandRoutingTest, UpdateHandlersSetTheStateAndMayPassItOn)
{
    DerivedTarget target;
    RecordingCmdUI save;
    save.m_nID = CommandSave;
    EXPECT_TRUE(save.DoUpdate(&target, TRUE));
    EXPECT_EQ(save.m_enabled, FALSE);

    RecordingCmdUI colour;
    colour.m_nID = CommandFirstColour + 3;
    EXPECT_TRUE(colour.DoUpdate(&target, FALSE));
    // The same update is run again with routing continued. The handler is called both times, as
    // the two equal log entries show, but the second DoUpdate returns FALSE because nothing
    // further along handles the id.
    target.m_routeColourUpdates = TRUE;
    EXPECT_FALSE(colour.DoUpdate(&target, FALSE));
    EXPECT_EQ(target.m_calls, (std::vector<std::string> { "update colour 203", "update colour 203" }));
}

TEST(CommandRoutingTest, DisableIfNoHandlerFollowsTheCommandHandlers)
{
    DerivedTarget target;
    const struct {
        UINT id;
        int enabled;
    } cases[] = {
        { CommandOpen, TRUE }, // a handler and no update handler
        { CommandUnhandled, FALSE }, // nothing handles it
        { CommandSave, FALSE }, // the update handler decides
    };
    for (const auto& c : cases) {
        RecordingCmdUI state;
        state.m_nID = c.id;
        state.DoUpdate(&target, TRUE);
        EXPECT_EQ(state.m_enabled, c.enabled) << c.id;
    }
    // Finding out whether a command handler exists must not run it; otherwise the CommandOpen row
    // would leave "derived open" here.
    EXPECT_TRUE(target.m_calls.empty());
}

TEST(CommandRoutingTest, NotificationsAndControlCodesFindTheirEntries)
{
    DerivedTarget target;
    LRESULT result = 0;
    // The handler's answer travels through this result pointer, not through OnCmdMsg's return
    // value. The header can be null because OnListClick does not use it.
    AFX_NOTIFY notify { &result, nullptr };
    // The low word holds the notification code and the high word the message. As a WORD, -2
    // becomes 0xFFFE and must still match the entry declared with -2; the next code down, -3, has
    // no entry.
    EXPECT_TRUE(target.OnCmdMsg(ControlList, MAKELONG(WORD(NotifyClick), WM_NOTIFY), &notify, nullptr));
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(target.OnCmdMsg(ControlList, MAKELONG(WORD(NotifyClick - 1), WM_NOTIFY), &notify, nullptr));
    // With a zero high word the number is a plain control code. The id alone is not enough for a
    // match: the same id with CN_COMMAND is refused.
    EXPECT_TRUE(target.OnCmdMsg(ControlList, 1, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(ControlList, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(target.m_calls, (std::vector<std::string> { "list click", "list select" }));
}

TEST(CommandRoutingTest, WindowMessagesAndRegisteredMessagesHaveEntries)
{
    DerivedTarget target;
    const AFX_MSGMAP_ENTRY* entry = target.FindEntry(AppMessage);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->pfn(&target, AFX_MSGCALL { AppMessage, 3, 4, 0, nullptr }), 7);

    entry = target.FindEntry(registeredMessage);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->pfn(&target, AFX_MSGCALL { registeredMessage, 5, 0, 0, nullptr }), 10);

    EXPECT_EQ(target.FindEntry(AppMessage + 1), nullptr);
    EXPECT_EQ(target.FindEntry(WM_COMMAND), nullptr) << "commands are not window-message entries";
    EXPECT_EQ(target.FindEntry(0), nullptr);
}

} // namespace
