// Test support: a window class whose procedure records every message before default processing,
// and a fixture that starts each test with no windows left over.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32.h"

namespace usertest {

struct Recorded {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages recorded since the last Clear, and per-window reactions tests install.
std::vector<Recorded>& Log();
using Reaction = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
void React(Reaction reaction);

extern const char RecordingClass[];
// The recorded messages of one window among `interesting` (all when empty), in order.
std::vector<UINT> MessagesOf(HWND window, const std::vector<UINT>& interesting = {});
std::vector<UINT> Messages(const std::vector<UINT>& interesting);
std::string Names(const std::vector<UINT>& messages);

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND Create(DWORD style, HWND parent = nullptr, RECT rect = { 10, 10, 210, 160 }, DWORD exStyle = 0,
        UINT_PTR id = 0);
};

} // namespace usertest
