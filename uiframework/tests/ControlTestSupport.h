// Test support for the framework's custom controls: the library started with the framework's
// classes and the editor's resource library, and a parent window that writes down what its controls
// tell it (commands, notifications, scroll messages) with the virtual time they came at.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"

namespace ui_test {

// One parent window per test, at (0, 0) on the virtual screen.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A child of the parent; null when the control refuses to be made.
    HWND MakeControl(LPCSTR className, DWORD style, int x, int y, int width, int height, int id = 100);
    // Mouse messages at client points of a window, keys to the focus, each followed by a pump.
    static void Mouse(HWND window, UINT message, int x, int y, WPARAM keys = 0);
    static void Key(UINT vk, bool down = true);
    static void Press(UINT vk); // down and up
    static void Type(const char* text);

    // What the parent was told since the last call: "command <id> <code>", "notify <id> <code>",
    // "hscroll <code> <position>", "vscroll <code> <position>", "key <vk>".
    std::vector<std::string> Told();
    HWND Parent() const { return m_parent; }

private:
    HWND m_parent = nullptr;
};

} // namespace ui_test
