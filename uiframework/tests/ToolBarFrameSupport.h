// Test support for the toolbar frame tests: each test starts the host afresh on drive D: (a fresh
// host directory holding "bars.cfg"), with mouse helpers in screen coordinates, the bars by id and
// where they are, and pictures of the screen compared with golden files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToolBarTestFrame.h"
#include "UiTestSupport.h"

#include "platform/testing/Testing.h"
#include "uiframework/ToolBarButton.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/WTovikToolBar.h"

namespace toolbar_test {

class ToolBarFrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host frame at (0, 0, 640, 480), shown; closing saves the toolbars, destroying does not.
    void OpenFrame();
    void CloseFrame();
    void DestroyFrame();
    void Pump();

    WTovikToolBar* Bar(int id) const { return FindToolBarById(id, m_frame); }
    // "Title:side" of every bar in list order.
    std::string Names() const;
    static CRect Screen(CWnd* window);
    static CSize WindowSize(CWnd* window) { return Screen(window).Size(); }
    CRect FrameClient() const;
    static CPoint ItemCentre(WTovikToolBar* bar, size_t index);
    // A point of the bar on no item (where a press drags the bar).
    static CPoint Grip(WTovikToolBar* bar);
    // A point on the caption of the bar's floating frame.
    static CPoint CaptionPoint(WTovikToolBar* bar);

    void Press(CPoint at);
    void Move(CPoint at);
    void Release(CPoint at);
    void Click(CPoint at);
    void DoubleClick(CPoint at);
    // Press at from, four moves to to, release there.
    void Drag(CPoint from, CPoint to);

    static std::vector<platform::MessageBoxRecord> MessageBoxes() { return platform::MessageBoxesShown(); }
    std::string ReadHost(const std::string& name) const;
    void WriteHost(const std::string& name, const std::string& contents) const;
    bool HostExists(const std::string& name) const { return std::filesystem::exists(m_root / name); }
    void MakeReadOnly(const std::string& name) const;
    // Empty when the screen matches golden/NAME.png.
    static std::string MatchScreen(const std::string& name);

    std::filesystem::path m_root;
    TestFrame* m_frame = nullptr;

private:
    // The program's one application object, shared with the other tests: one of the fixture's own
    // would leave the program without a current application once it went.
    CWinApp& m_app = ui_test::App();
    HINSTANCE m_savedResources = nullptr;
};

#define EXPECT_SCREEN(name) EXPECT_EQ(MatchScreen(name), "")

} // namespace toolbar_test
