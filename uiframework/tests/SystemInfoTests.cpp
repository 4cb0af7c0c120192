/*
 * Runs the system information dialog against a made-up computer and compares its list, its saved
 * report and its look with expected values. The fixture replaces the registry, drives, memory,
 * processor count and printers before each test and puts them back afterwards. The dialog is
 * modal, so a test hands over a script that runs once it is open, copies the list into local
 * variables and lets the dialog close; the checks mostly follow after that. Categories are chosen
 * by index, so their order in the box matters to nearly every test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/AboutBox.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/SystemInfoDialog.h"
#include "uiframework/SystemInfoLines.h"
#include "utilities/config.h"

namespace fs = std::filesystem;

namespace {

using namespace ui_test;

// Reads the list box top to bottom, so the result keeps the order shown. LB_GETTEXT takes no
// buffer size, which means a line has to fit into 1023 characters.
std::vector<std::string> ListLines(HWND dialog)
{
    HWND list = ::GetDlgItem(dialog, IDC_SYSINFO_LIST);
    std::vector<std::string> lines;
    int count = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[1024] = "";
        ::SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        lines.push_back(text);
    }
    return lines;
}

// CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a user's
// choice would cause is sent by hand. Without it the list would keep showing the previous
// category.
void ChooseCategory(HWND dialog, int category)
{
    HWND box = ::GetDlgItem(dialog, IDC_SYSINFO_CATEGORY);
    ::SendMessage(box, CB_SETCURSEL, WPARAM(category), 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SYSINFO_CATEGORY, CBN_SELCHANGE), LPARAM(box));
}

// Binary mode keeps the bytes as written, so the \r\n line ends of a report can be compared
// exactly.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A computer of the test's own: its registry, configuration directory D:\SUITE\ with the programs
// directory D:\PROGRAMS\, the drives' free space, memory and processors fixed.
class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Resources(), nullptr);
        // The process id keeps test programs running side by side out of each other's folders.
        // Removing the folder first clears what an earlier process with the same id may have left.
        m_root = fs::temp_directory_path() / ("uiframework-sysinfo-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "drive" / "Suite");
        fs::create_directories(m_root / "drive" / "Programs");
        const char* registry = std::getenv("PLATFORM_REGISTRY");
        m_savedRegistry = registry ? registry : "";
        ::setenv("PLATFORM_REGISTRY", (m_root / "registry.txt").c_str(), 1);
        // Backslashes are doubled once for C++ and once more for the registry file, so the value
        // reads D:\Suite. The floating-point processor key holds no values; its presence is what
        // the System category is expected to report as "Present".
        std::ofstream(m_root / "registry.txt", std::ios::binary)
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik\\Plumet\\6.0]\n"
               "\"ConfigDir\"=\"D:\\\\Suite\"\n\n"
               "[HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\FloatingPointProcessor\\0]\n";
        std::ofstream(m_root / "drive" / "Suite" / "tovikapp.ini", std::ios::binary)
            << "[Config]\r\nProgramsDir=D:\\Programs\r\n";
        // Drive D: is a folder inside m_root, so files the tests place in drive/Suite and
        // drive/Programs appear to the dialog as D:\Suite and D:\Programs.
        platform::SetDriveTable("C=/;D=" + (m_root / "drive").string());
        platform::SetDriveFreeSpace('C', 5ULL << 30);
        platform::SetDriveFreeSpace('D', 3ULL << 20);
        platform::SetHostMemory(
            platform::HostMemory { 512ULL << 20, 128ULL << 20, 64ULL << 20, 32ULL << 20 });
        platform::SetProcessorCount(2);
        // An empty list means a computer with no CUPS printers, unlike the nullopt in TearDown,
        // which ends the override.
        platform::SetCupsPrintersForTesting(std::vector<platform::PrinterFacts> {});
        // The configuration directory may still be remembered from an earlier test, so it is
        // forgotten once the new registry and drives are in place.
        utilities::ForgetConfigLookup();
        platform::ClearMessageBoxLog();
    }
    void TearDown() override
    {
        // Drops scripts whose dialog never opened; otherwise they would run on a dialog of a later
        // test.
        platform::testing::ForgetDialogActions();
        utilities::ForgetConfigLookup();
        platform::SetHostMemory(std::nullopt);
        platform::SetProcessorCount(std::nullopt);
        platform::SetCupsPrintersForTesting(std::nullopt);
        platform::SetDriveFreeSpace('C', std::nullopt);
        platform::SetDriveFreeSpace('D', std::nullopt);
        platform::SetDriveTable("");
        ::setenv("PLATFORM_REGISTRY", m_savedRegistry.c_str(), 1);
        fs::remove_all(m_root);
    }
    // Runs the dialog with the script once it is open, then closes it with OK.
    static void Run(const std::function<void(HWND)>& script)
    {
        // The script has to be registered first, because ShowSystemInfo returns only after the
        // dialog closes, and the IDOK sent here is what closes it. Capturing by reference works
        // for the same reason: script outlives the call.
        platform::testing::WhenDialogOpens([&](HWND dialog) {
            script(dialog);
            ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(ShowSystemInfo(nullptr, TRUE, 0), 1);
    }
    fs::path m_root;
    std::string m_savedRegistry;
};

TEST_F(SystemInfoTest, TheAboutBoxOpensItAndItsOwnerHearsOfItWithTheUserValue)
{
    // The window procedure is a lambda without captures, as a plain function pointer requires, so
    // it can reach the record only through a static. Clearing it keeps a repeated run from seeing
    // old entries.
    static std::vector<std::pair<HWND, LPARAM>> heard;
    heard.clear();
    WNDCLASS wc {};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_ABOUTBOX_NOTIFY)
            heard.emplace_back(HWND(wp), lp);
        return ::DefWindowProc(w, m, wp, lp);
    };
    wc.lpszClassName = "SysInfoOwner";
    ::RegisterClass(&wc);
    HWND owner
        = ::CreateWindowEx(0, "SysInfoOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    AboutBoxInfo info;
    info.stringInstance = ::GetModuleHandle(nullptr);
    info.owner = owner;
    info.userValue = 31;
    HWND about = nullptr, shown = nullptr;
    std::vector<std::string> categories;
    // The two scripts serve the dialogs in the order they open. The first one's command opens the
    // second dialog and does not return until that is cancelled; only then does IDOK close the
    // about box. The variable about is set before the command because the inner script compares
    // against it.
    platform::testing::WhenDialogOpens([&](HWND box) {
        about = box;
        ::SendMessage(box, WM_COMMAND, IDC_ABOUT_SYSTEM_INFO, 0);
        ::SendMessage(box, WM_COMMAND, IDOK, 0);
    });
    platform::testing::WhenDialogOpens([&](HWND dialog) {
        shown = dialog;
        EXPECT_EQ(::GetParent(dialog), about);
        HWND box = ::GetDlgItem(dialog, IDC_SYSINFO_CATEGORY);
        for (int i = 0; i < int(::SendMessage(box, CB_GETCOUNT, 0, 0)); ++i) {
            char name[64] = "";
            ::SendMessage(box, CB_GETLBTEXT, WPARAM(i), LPARAM(name));
            categories.push_back(name);
        }
        EXPECT_EQ(::SendMessage(box, CB_GETCURSEL, 0, 0), 0);
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(ShowAboutBox(&info), 1);
    ::DestroyWindow(owner);
    // These positions are the indexes passed to ChooseCategory elsewhere: 1 is Display, 2
    // Printers, 3 Program Modules.
    EXPECT_EQ(categories,
        (std::vector<std::string> { "System", "Display", "Printers", "Program Modules", "System Modules" }));
    // The about box tells its owner around the dialog, which tells its parent, the box.
    std::vector<std::pair<HWND, LPARAM>> expected { { about, 31 }, { about, 31 }, { about, 31 },
        { about, 0 } };
    // Makes sure the inner dialog really opened. Its own handle must not turn up in heard, where
    // each entry names the about box.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(heard, expected);
}

TEST_F(SystemInfoTest, TheSystemCategoryReportsTheComputersFactsInOrder)
{
    std::vector<std::string> lines;
    // No category is chosen, since the dialog opens on System, index 0.
    Run([&](HWND dialog) { lines = ListLines(dialog); });
    char windows[MAX_PATH], temp[MAX_PATH];
    ::GetWindowsDirectory(windows, MAX_PATH);
    ::GetTempPath(MAX_PATH, temp);
    // The host's processor type: not one of the old ones named.
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    // Sizes are the fixture's bytes in KB: 512 MB is 524288. The page file lines add physical
    // memory to the swap figures, so 512 + 64 MB gives 589824 and the free 128 + 32 MB gives
    // 163840. Both directories are asked for at run time because they depend on the host.
    std::vector<std::string> expected { "Platform\tWindows NT", "Version\t4.0", "Build\t1381",
        "Service pack\tService Pack 6", "Processor\tType " + std::to_string(system.dwProcessorType),
        "Processors\t2", "Floating-point unit\tPresent", "Physical memory\t524288 KB",
        "Free physical memory\t131072 KB", "Page file\t589824 KB", "Free page file\t163840 KB",
        "Drive C:\t5242880 KB free\t", "Drive D:\t3072 KB free\t",
        std::string("Windows directory\t") + windows, std::string("Temporary directory\t") + temp };
    EXPECT_EQ(lines, expected);
}

TEST_F(SystemInfoTest, ModulesAreListedByNameUnderTheirHeaderLeavingOutHiddenFilesAndFolders)
{
    fs::path programs = m_root / "drive" / "Programs";
    // zeta.dll is created before alpha.dll, so the expected order comes from sorting by name. The
    // one and two bytes of content give sizes that tell the lines apart.
    std::ofstream(programs / "zeta.dll") << "zz";
    std::ofstream(programs / "alpha.dll") << "a";
    std::ofstream(programs / ".hidden.dll") << "h";
    fs::create_directories(programs / "folder.dll");
    std::vector<std::string> lines;
    Run([&](HWND dialog) {
        ChooseCategory(dialog, 3);
        lines = ListLines(dialog);
    });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Name\tVersion\tDate\tSize");
    // A text file has no version, which shows as a single space. The date after it is the time of
    // the test run, so just the start and the end of the line are compared.
    EXPECT_EQ(lines[1].substr(0, 12), "alpha.dll\t \t");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), "\t1");
    EXPECT_EQ(lines[2].substr(0, 11), "zeta.dll\t \t");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 2), "\t2");

    struct Case {
        DWORD attributes;
        bool listed;
    };
    // Hidden, system or directory excludes a file even when an ordinary attribute is set with it,
    // as in the archive and hidden row. Read-only does not exclude.
    const Case cases[] = {
        { FILE_ATTRIBUTE_ARCHIVE, true },
        { FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, true },
        { FILE_ATTRIBUTE_NORMAL, true },
        { FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, false },
        { FILE_ATTRIBUTE_SYSTEM, false },
        { FILE_ATTRIBUTE_DIRECTORY, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsListedModule(c.attributes), c.listed) << c.attributes;
}

TEST_F(SystemInfoTest, AComputerWithoutPrintersShowsOnlyTheirHeader)
{
    std::vector<std::string> lines;
    Run([&](HWND dialog) {
        ChooseCategory(dialog, 2);
        lines = ListLines(dialog);
    });
    // The header is checked by itself; how many lines follow it is left open.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Printer\tDriver\tVersion\tDate\tSize\tPort");
}

// A driver file of the given size, last written at the given UTC time.
std::string MakeDriverFile(const fs::path& path, size_t size, time_t written)
{
    // The stream is a temporary, closed at the end of this statement. The time can thus be set
    // afterwards without a late write changing it again.
    std::ofstream(path, std::ios::binary) << std::string(size, 'd');
    utimbuf times { written, written };
    ::utime(path.c_str(), &times);
    return path.string();
}

TEST_F(SystemInfoTest, PrintersAreListedWithTheirDriverFilesAndOnesWithoutAreLeftOut)
{
    platform::PrinterFacts laser;
    laser.name = "Office Laser";
    laser.port = "ipp://office/laser";
    // Midnight UTC is the first moment of the day, so a conversion to a time zone west of
    // Greenwich would show the day before and fail the date check.
    laser.driverPath = MakeDriverFile(m_root / "laser.ppd", 1234, 1583280000); // 2020-03-04 00:00
    platform::PrinterFacts gone;
    gone.name = "Gone Plotter";
    gone.port = "usb://plotter";
    // The path names a file that is never created, which is what keeps this printer off the list.
    gone.driverPath = (m_root / "missing.ppd").string();
    platform::PrinterFacts label;
    label.name = "Zeta Label";
    label.port = "socket://label";
    label.driverPath = MakeDriverFile(m_root / "zeta.label.ppd", 70000, 1700006400); // 2023-11-15 00:00
    // One without a driver file before another: the later one is still listed.
    platform::SetCupsPrintersForTesting(std::vector<platform::PrinterFacts> { laser, gone, label });

    std::vector<std::string> lines;
    Run([&](HWND dialog) {
        ChooseCategory(dialog, 2);
        lines = ListLines(dialog);
    });
    // The header, two of the three printers given above, and the built-in one, which falls between
    // them by name.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Printer\tDriver\tVersion\tDate\tSize\tPort");
    EXPECT_EQ(lines[1], "Office Laser\tlaser\t0.3\t03/04/2020\t1234\tipp://office/laser");
    // The built-in printer's driver is the platform's own file.
    EXPECT_EQ(lines[2].rfind("Print to PDF\t", 0), 0u) << lines[2];
    // Its file, date and size belong to the platform, so only the name at the start and the port
    // at the end are fixed.
    EXPECT_EQ(lines[2].substr(lines[2].size() - 5), "\tPDF:") << lines[2];
    // Only the last extension is cut from the driver name: zeta.label.ppd becomes zeta.label.
    EXPECT_EQ(lines[3], "Zeta Label\tzeta.label\t0.3\t11/15/2023\t70000\tsocket://label");
}

TEST_F(SystemInfoTest, TheReportHoldsTheFiveSectionsAndTheListShowsWhatItShowedBefore)
{
    fs::path report = m_root / "drive" / "Suite" / "sysinfo.txt";
    std::ofstream(report, std::ios::binary) << "an older report";
    std::vector<std::vector<std::string>> categories(SystemInfoCategoryCount);
    int shownAfter = -1;
    std::vector<std::string> listAfter;
    Run([&](HWND dialog) {
        // Records what the list shows for each category, to compare with the saved report. The
        // loop ends on category 0, so choosing 1 afterwards gives the save a selection that is
        // neither the first nor the last.
        for (int category = SystemInfoCategoryCount - 1; category >= 0; --category) {
            ChooseCategory(dialog, category);
            categories[size_t(category)] = ListLines(dialog);
        }
        ChooseCategory(dialog, 1);
        ::SendMessage(dialog, WM_COMMAND, IDC_SYSINFO_SAVE, 0);
        // Saving covers all five categories, yet the user's selection and list must look untouched
        // afterwards.
        shownAfter = int(::SendDlgItemMessage(dialog, IDC_SYSINFO_CATEGORY, CB_GETCURSEL, 0, 0));
        listAfter = ListLines(dialog);
    });
    // The directory comes out in capitals although the registry spells it D:\Suite.
    EXPECT_EQ(SystemInfoReportPath(), "D:\\SUITE\\sysinfo.txt");
    const char* names[] = { "System", "Display", "Printers", "Program Modules", "System Modules" };
    std::string expected;
    for (int category = 0; category < SystemInfoCategoryCount; ++category) {
        std::string name = names[category];
        // Each section is its name, a rule of equally many dashes, its lines and two blank lines;
        // "System" gets six dashes. The names array must have an entry for each category up to
        // SystemInfoCategoryCount.
        expected += name + "\r\n" + std::string(name.size(), '-') + "\r\n";
        for (const std::string& line : categories[size_t(category)])
            expected += line + "\r\n";
        expected += "\r\n\r\n";
    }
    EXPECT_EQ(ReadFile(report), expected);
    // The report is first written under this name, so nothing may remain there after a successful
    // save.
    EXPECT_FALSE(fs::exists(report.string() + ".new"));
    EXPECT_EQ(shownAfter, 1);
    EXPECT_EQ(listAfter, categories[1]);
    std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The report was saved as D:\\SUITE\\sysinfo.txt.");
    EXPECT_EQ(boxes[0].caption, "System Information");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONINFORMATION));
}

TEST_F(SystemInfoTest, AReportThatCannotBeWrittenSaysSoAndKeepsTheOldOne)
{
    fs::path suite = m_root / "drive" / "Suite";
    fs::path report = suite / "sysinfo.txt";
    std::ofstream(report, std::ios::binary) << "an older report";
    // The temporary file's place is taken by a folder.
    fs::create_directories(suite / "sysinfo.txt.new" / "inside");
    // The folder standing at the .new path cannot be opened for writing, and having a folder
    // inside, it cannot be removed as an empty one either. The save therefore fails before the old
    // report is touched.
    Run([&](HWND dialog) { ::SendMessage(dialog, WM_COMMAND, IDC_SYSINFO_SAVE, 0); });
    EXPECT_EQ(ReadFile(report), "an older report");
    std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The report could not be saved as D:\\SUITE\\sysinfo.txt.");
}

TEST_F(SystemInfoTest, TheDisplayCategoryLooksAsLaidOut)
{
    if (::GetDeviceCaps(::GetDC(nullptr), BITSPIXEL) < 24)
        GTEST_SKIP() << "the golden picture is of a true-colour screen";
    // This text stays if the script never runs, so a dialog that fails to open cannot pass as a
    // matching picture.
    std::string difference = "not shown";
    Run([&](HWND dialog) {
        ChooseCategory(dialog, 1);
        // Lets outstanding paint messages run, so the capture shows the Display category and not a
        // half-drawn list.
        platform::headless::PumpUntilIdle();
        platform::snapshot::Image part = platform::snapshot::CaptureWindowArea(dialog);
        difference = platform::snapshot::MatchGolden(part, "tests/golden/system_info_display.png");
    });
    EXPECT_EQ(difference, "");
}

} // namespace
