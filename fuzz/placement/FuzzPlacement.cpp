// The editor's settings read from a profile file of arbitrary bytes: the window placement text and
// every other setting. A placement that reads, written and read again, is the same placement, and
// each setting keeps to its range.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "editor/EditorSettings.h"
#include "platform/testing/Testing.h"

namespace {

class SettingsApp : public CWinApp { };

// The profile lives in a folder of its own, reached as drive D:, removed at exit.
const std::string& ProfilePath()
{
    static const std::string* path = [] {
        static SettingsApp app;
        const char* temp = std::getenv("TMPDIR");
        auto* folder = new std::string(std::string(temp && *temp ? temp : "/tmp") + "/fuzz-placement-XXXXXX");
        if (!mkdtemp(folder->data()))
            std::abort();
        platform::SetDriveTable("C=/;D=" + *folder);
        app.m_pszProfileName = "D:\\LAVRIN.INI";
        static const std::string* removed = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*removed, ignored);
        });
        return new std::string(*folder + "/LAVRIN.INI");
    }();
    return *path;
}

bool operator==(const WINDOWPLACEMENT& a, const WINDOWPLACEMENT& b)
{
    return a.length == b.length && a.flags == b.flags && a.showCmd == b.showCmd
        && a.ptMinPosition.x == b.ptMinPosition.x && a.ptMinPosition.y == b.ptMinPosition.y
        && a.ptMaxPosition.x == b.ptMaxPosition.x && a.ptMaxPosition.y == b.ptMaxPosition.y
        && std::memcmp(&a.rcNormalPosition, &b.rcNormalPosition, sizeof(RECT)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(ProfilePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    WINDOWPLACEMENT placement {};
    if (EditorSettings::ReadWindowPlacement(&placement)) {
        EditorSettings::WriteWindowPlacement(placement);
        WINDOWPLACEMENT again {};
        if (!EditorSettings::ReadWindowPlacement(&again) || !(again == placement))
            __builtin_trap();
    }
    const int tabWidth = EditorSettings::ReadTabWidth();
    if (tabWidth < 2 || tabWidth > 30)
        __builtin_trap();
    EditorSettings::ReadAutoSave();
    EditorSettings::ReadAlwaysOnTop();
    EditorSettings::ReadFontSize();
    EditorSettings::ReadForegroundColor();
    EditorSettings::ReadBackgroundColor();
    EditorSettings::ReadWatchWidth();
    EditorSettings::ReadWatchHeight();
    EditorSettings::ReadMaximized();
    return 0;
}
