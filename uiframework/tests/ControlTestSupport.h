// Test support for the framework's custom controls: the library started with the framework's
// classes and the editor's resource library, and a parent window that writes down what its controls
// tell it (commands, notifications, scroll messages, keys handed on).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/config.h"

namespace ui_test {

// The library and one parent window at (0, 0) on the virtual screen.
class ControlHost {
public:
    void Start();
    void Stop();

    // A child of the parent, its class looked up under the instance (the program's for none); null
    // when the control refuses to be made.
    HWND MakeControl(LPCSTR className, DWORD style, int x, int y, int width, int height, int id = 100,
        HINSTANCE instance = nullptr);
    // Mouse messages at client points of a window, keys to the focus, each followed by a pump.
    static void Mouse(HWND window, UINT message, int x, int y, WPARAM keys = 0);
    static void Key(UINT vk, bool down = true);
    static void Press(UINT vk); // down and up
    static void Type(const char* text); // each character, then its key let go

    // What the parent was told since the last call: "command <id> <code>", "notify <id> <code>",
    // "hscroll <code> <position>", "vscroll <code> <position>", "key <vk>", "next <backward>".
    std::vector<std::string> Told();
    HWND Parent() const { return m_parent; }
    // The parent's client area from (0, 0), width by height, as the screen shows it.
    platform::snapshot::Image Picture(int width, int height) const;

private:
    HWND m_parent = nullptr;
};

class ControlTest : public ::testing::Test, public ControlHost {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }
};

// Paint tests: one per screen depth (the parameter), the screen switched before the library starts.
class ControlPaintTest : public ::testing::TestWithParam<int>, public ControlHost {
protected:
    // The 3D look is read once and depends on the display's colours: each depth reads it afresh.
    void SetUp() override
    {
        utilities::ForgetConfigLookup();
        Start();
    }
    void TearDown() override
    {
        Stop();
        utilities::ForgetConfigLookup();
    }
    std::string Golden(const char* family) const;

private:
    ScreenOfDepth m_screen { GetParam() };
};

} // namespace ui_test
