// Test support for the shared framework: the one application object of the test program, with the
// editor's resource library as the framework's resource module, as a host sets it up.
#pragma once

#include "platform/framework.h"

namespace ui_test {

constexpr UINT IDD_PLAIN = 900;
constexpr int IDC_PLAIN_EDIT = 901;

// The application; its resource library is loaded on the first call.
CWinApp& App();
// The resource library (the framework's resource module).
HINSTANCE Resources();

} // namespace ui_test
