/*
 * Tests the application's profile, kept in an INI file or in the registry, and the recent file
 * list stored in it. The fixture puts drive D: and the registry file in a fresh host directory, so
 * no test sees another's settings. A test chooses the store first, by setting m_pszProfileName or
 * calling SetRegistryKey, and then writes, reads back and often checks the stored form directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AppTestSupport.h"
#include "platform/kernel/Registry.h"

using namespace app_test;

namespace {

// Adds nothing to CDocument except dynamic creation, which a document template needs to make one
// from its RUNTIME_CLASS.
class EmptyDocument : public CDocument {
    DECLARE_DYNCREATE(EmptyDocument)
};
IMPLEMENT_DYNCREATE(EmptyDocument, CDocument)

class AppProfileTest : public DriveTest {
protected:
    void SetUp() override
    {
        // The base must run first, because it sets m_root, from which the registry file's path is
        // built.
        DriveTest::SetUp();
        ::setenv("PLATFORM_REGISTRY", (m_root / "registry.txt").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("PLATFORM_REGISTRY");
        DriveTest::TearDown();
    }
    // Constructed before SetUp runs, so the drive and the registry file are not yet in place
    // during its constructor.
    TestApp m_app;
};

TEST_F(AppProfileTest, AProfileFileTakesStringsAndNumbers)
{
    m_app.m_pszProfileName = "D:\\LAVRIN.INI";
    EXPECT_TRUE(m_app.WriteProfileString("Settings", "Font", "Courier"));
    EXPECT_TRUE(m_app.WriteProfileInt("Settings", "Tab Width", -4));
    // Entries stand in the order they were written, with CRLF line ends and the number as signed
    // decimal text.
    EXPECT_EQ(ReadHost("LAVRIN.INI"), "[Settings]\r\nFont=Courier\r\nTab Width=-4\r\n");
    EXPECT_EQ(m_app.GetProfileString("Settings", "Font"), "Courier");
    // The function returns an unsigned value, so -4 arrives as 4294967292 and the cast turns it
    // back.
    EXPECT_EQ(int(m_app.GetProfileInt("Settings", "Tab Width", 8)), -4);
    EXPECT_EQ(m_app.GetProfileString("Settings", "Missing", "fallback"), "fallback");
    EXPECT_EQ(m_app.GetProfileString("Settings", "Missing"), "");
    EXPECT_EQ(m_app.GetProfileInt("Other", "Missing", 12), 12u);

    // Long enough to show a read that stops at a small fixed buffer.
    std::string longValue(700, 'x');
    EXPECT_TRUE(m_app.WriteProfileString("Settings", "Long", longValue.c_str()));
    EXPECT_EQ(std::string(m_app.GetProfileString("Settings", "Long")), longValue) << "values of any length";

    // A null value deletes one entry; a null entry name, two lines on, deletes the whole section,
    // so "Tab Width" falls back to 8.
    EXPECT_TRUE(m_app.WriteProfileString("Settings", "Font", nullptr));
    EXPECT_EQ(m_app.GetProfileString("Settings", "Font", "gone"), "gone");
    EXPECT_TRUE(m_app.WriteProfileString("Settings", nullptr, nullptr));
    EXPECT_EQ(m_app.GetProfileInt("Settings", "Tab Width", 8), 8u);
}

TEST_F(AppProfileTest, ARegistryKeyMovesTheProfileIntoTheRegistry)
{
    m_app.SetRegistryKey("Tovik");
    // The profile name is now the application name that TestApp hands to its base, no longer a
    // file name.
    EXPECT_STREQ(m_app.m_pszProfileName, "Framework Tests");
    EXPECT_TRUE(m_app.WriteProfileString("Directory", "Directory", "D:\\SHOWS"));
    EXPECT_TRUE(m_app.WriteProfileInt("Settings", "Count", 3));
    EXPECT_EQ(m_app.GetProfileString("Directory", "Directory"), "D:\\SHOWS");
    EXPECT_EQ(m_app.GetProfileInt("Settings", "Count", 0), 3u);
    EXPECT_EQ(m_app.GetProfileInt("Settings", "Missing", 5), 5u);
    EXPECT_EQ(m_app.GetProfileInt("Directory", "Directory", 5), 5u) << "a string is not a number";

    // Reads the value through the registry functions to pin down the key path: Software, the
    // registry key, the application name, then the section.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tovik\\Framework Tests\\Directory", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    char value[64] = {};
    // Passes the buffer's capacity in and receives the number of bytes stored.
    DWORD size = sizeof(value);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Directory", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_STREQ(value, "D:\\SHOWS");
    RegCloseKey(key);

    EXPECT_TRUE(m_app.WriteProfileString("Directory", "Directory", nullptr));
    EXPECT_EQ(m_app.GetProfileString("Directory", "Directory", "none"), "none");
    // With a null entry name the section's key itself disappears, so opening it afterwards fails.
    EXPECT_TRUE(m_app.WriteProfileString("Settings", nullptr, nullptr));
    EXPECT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tovik\\Framework Tests\\Settings", 0, KEY_READ, &key),
        ERROR_FILE_NOT_FOUND);
}

TEST_F(AppProfileTest, TheRecentFileListKeepsTheLatestFilesFirst)
{
    m_app.m_pszProfileName = "D:\\APP.INI";
    // Written before LoadStdProfileSettings, which reads it. The plain LF line ends must be
    // accepted too.
    WriteHost("APP.INI", "[Recent File List]\nFile1=D:\\B.QVB\nFile2=D:\\A.QVB\n");
    m_app.LoadStdProfileSettings(4);
    ASSERT_NE(m_app.m_pRecentFileList, nullptr);
    CRecentFileList& list = *m_app.m_pRecentFileList;
    EXPECT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list[0], "D:\\B.QVB");
    EXPECT_EQ(list[1], "D:\\A.QVB");
    EXPECT_EQ(list[2], "");

    // From B, A the names C, D and E lead to E, D, C, B, since only four fit. The last name then
    // goes in front and pushes out B; its drive letter comes back in upper case and the rest as
    // given.
    for (const char* name : { "D:\\C.QVB", "D:\\D.QVB", "D:\\E.QVB", "d:\\a.qvb" })
        m_app.AddToRecentFileList(name);
    EXPECT_EQ(list[0], "D:\\a.qvb") << "an entry met again moves to the top, as a full path";
    EXPECT_EQ(list[1], "D:\\E.QVB");
    EXPECT_EQ(list[2], "D:\\D.QVB");
    EXPECT_EQ(list[3], "D:\\C.QVB") << "the oldest one dropped out";

    // Later entries close the gap, which leaves a, D, C and an empty fourth place.
    list.Remove(1);
    EXPECT_EQ(list[1], "D:\\D.QVB");
    EXPECT_EQ(list[3], "");
    // Leaving the application saves the list; the empty place gets no File4 line.
    m_app.ExitInstance();
    EXPECT_EQ(ReadHost("APP.INI"),
        "[Recent File List]\r\nFile1=D:\\a.qvb\r\nFile2=D:\\D.QVB\r\nFile3=D:\\C.QVB\r\n");
}

TEST_F(AppProfileTest, RecentFilesOpenThroughTheirCommands)
{
    m_app.m_pszProfileName = "D:\\APP.INI";
    m_app.LoadStdProfileSettings(4);
    auto* templ = new CMultiDocTemplate(429, RUNTIME_CLASS(EmptyDocument), nullptr, nullptr);
    // The template is handed to the application here, and the test does not delete it.
    m_app.AddDocTemplate(templ);
    WriteHost("A.QVB", "");
    // The newest name comes first, so A.QVB ends up as entry 0 and the file that does not exist as
    // entry 1.
    m_app.AddToRecentFileList("D:\\MISSING.QVB");
    m_app.AddToRecentFileList("D:\\A.QVB");
    EXPECT_TRUE(m_app.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
    POSITION pos = templ->GetFirstDocPosition();
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(templ->GetNextDoc(pos)->GetTitle(), "A.QVB");

    // The command still counts as handled when the file cannot be opened.
    EXPECT_TRUE(m_app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ((*m_app.m_pRecentFileList)[1], "") << "a file that does not open leaves the list";
    EXPECT_FALSE(m_app.OnCmdMsg(ID_FILE_MRU_FILE1 + 3, CN_COMMAND, nullptr, nullptr)) << "an empty entry";
    // Closes the open document while drive D: still exists.
    m_app.CloseAllDocuments(FALSE);
}

TEST_F(AppProfileTest, NoRecentFileListWithoutEntries)
{
    m_app.LoadStdProfileSettings(0);
    EXPECT_EQ(m_app.m_pRecentFileList, nullptr);
    // There is no list to add to, so the test passes if this call simply returns.
    m_app.AddToRecentFileList("D:\\A.QVB");
}

} // namespace
