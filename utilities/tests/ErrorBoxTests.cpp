/*
 * Checks what ErrorBox shows, using the platform's log of message boxes in place of a real screen.
 * The first tests call ErrorBox directly and compare caption, text, type and beep; the last two
 * provoke errors in the record lists and the unit formatter and look for the box these raise. The
 * log is shared by the tests, so it is cleared before each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/listman.h"
#include "utilities/msgbox.h"
#include "utilities/units.h"

namespace {

class ErrorBoxTest : public ::testing::Test {
protected:
    // The texts are loaded before a box is raised, and an empty log lets BoxCount count only the
    // boxes of the running test.
    void SetUp() override
    {
        ErrorBoxLoadTexts();
        platform::ClearMessageBoxLog();
    }
    static size_t BoxCount() { return platform::MessageBoxesShown().size(); }
    // Needs at least one logged box, which is why the tests assert BoxCount first.
    static platform::MessageBoxRecord LastBox() { return platform::MessageBoxesShown().back(); }
};

} // namespace

TEST_F(ErrorBoxTest, CaptionNamesModuleCodeFileAndLine)
{
    struct Case {
        const char* file;
        const char* module;
        const char* caption;
    } cases[] = {
        { "listman.c", nullptr, "Shared library error 1001 in LISTMAN line 12" },
        { "units.c", "", " error 1001 in UNITS line 12" },
        { "tabctl", "Framework", "Framework error 1001 in TABCTL line 12" },
        { "a.b.c", nullptr, "Shared library error 1001 in A line 12" },
    };
    // A null module becomes "Shared library", while an empty one stays empty and leaves the
    // caption's leading space. The file name is cut at its first dot and put in capitals, so
    // "a.b.c" gives A.
    for (const auto& c : cases) {
        platform::ClearMessageBoxLog();
        ErrorBox(1001, c.file, 12, c.module, FALSE);
        ASSERT_EQ(BoxCount(), 1u) << c.file;
        EXPECT_EQ(LastBox().caption, c.caption);
        EXPECT_EQ(LastBox().text, "An internal error occurred.");
        EXPECT_EQ(LastBox().type, UINT(MB_SYSTEMMODAL | MB_ICONERROR));
        EXPECT_EQ(platform::MessageBeeps(), std::vector<UINT> { MB_ICONHAND });
    }
}

TEST_F(ErrorBoxTest, FatalFaultsHaveTheirOwnTextAndReturn)
{
    // The last argument selects the fatal text; the checks after it run only because the call
    // comes back.
    ErrorBox(1000, "tabctl", 263, "", TRUE);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(LastBox().text, "A fatal internal error occurred.");
}

TEST_F(ErrorBoxTest, LongNamesStayInTheirBuffers)
{
    // Both names are far longer than the caption may be: 2000 characters of module against a limit
    // of 1024. The start must survive the cut.
    std::string file(500, 'f');
    std::string module(2000, 'm');
    ErrorBox(7, file.c_str(), 1, module.c_str(), FALSE);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_LE(LastBox().caption.size(), 1024u);
    EXPECT_EQ(LastBox().caption.substr(0, 4), "mmmm");
}

TEST_F(ErrorBoxTest, RecordListsReportTheirFaults)
{
    MHStartup();
    HLIST list = LMCreate(0);
    // The handle is kept after the list is gone, so LMGet has an invalid list to report.
    LMDestroy(list);
    EXPECT_EQ(LMGet(list, 1, nullptr, 0), -1);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(LastBox().caption, "Shared library error 1001 in LISTMAN line 2901");
    MHShutdown();
}

TEST_F(ErrorBoxTest, InvalidUnitsAreReported)
{
    UnitFormatValue(1, 23, 0, 0);
    ASSERT_EQ(BoxCount(), 1u);
    // The leading space is the one an empty module name gives.
    EXPECT_EQ(LastBox().caption, " error 5002 in UNITS line 635");
}
