/*
 * Sets up what the test program shares: a registry file of its own, one application object and the
 * resource library. The registry path is set during static initialisation, while App() and
 * Resources() make their objects on the first call and keep them. App() alone does not load the
 * library.
 */
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace ui_test {

namespace {

    // The tests' registry is a file of their own, gone when the program ends.
    struct OwnRegistry {
        // The process id keeps test programs running side by side off each other's file.
        std::string path = (std::filesystem::temp_directory_path()
            / ("uiframework-registry-" + std::to_string(::getpid()) + ".txt"))
                               .string();
        OwnRegistry() { ::setenv("PLATFORM_REGISTRY", path.c_str(), 1); }
        ~OwnRegistry() { std::filesystem::remove(path); }
    } g_registry;

} // namespace

CWinApp& App()
{
    static CWinApp app("Framework Tests");
    return app;
}

HINSTANCE Resources()
{
    static HINSTANCE library = [] {
        // The application object must exist before the library becomes its resource module.
        App();
        HINSTANCE loaded = LoadLibrary("LAVINTL.DLL");
        if (loaded)
            AfxSetResourceHandle(loaded);
        return loaded;
    }();
    EXPECT_NE(library, nullptr) << "the resource library loads beside the program";
    return library;
}

} // namespace ui_test
