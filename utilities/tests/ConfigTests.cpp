/*
 * Tests how the configuration file is found through the registry, and how directories, the 3D look
 * and the user lines are read. Each test works in a temporary directory that holds a registry text
 * file and serves as drive D:. Helpers rewrite the registry or the configuration file, and small
 * wrappers return the results as strings. A found file and some values are remembered between
 * calls, so steps that must read afresh call ForgetConfigLookup first, while others leave it out
 * to check the memory itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/config.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SuiteKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik\\Plumet\\6.0]\n";

// A registry file and a drive D: of the test's own; the lookup starts afresh in every test.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart. Tests in one process share the path, so
        // leftovers are removed first.
        m_root = fs::temp_directory_path() / ("utilities-config-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "drive" / "Suite");
        ::setenv("PLATFORM_REGISTRY", (m_root / "registry.txt").c_str(), 1);
        platform::SetDriveTable("C=/;D=" + (m_root / "drive").string());
        utilities::ForgetConfigLookup();
        platform::ClearMessageBoxLog();
    }
    void TearDown() override
    {
        utilities::ForgetConfigLookup();
        // The drive table and the registry variable point into m_root and are reset before it is
        // removed.
        platform::SetDriveTable("");
        ::unsetenv("PLATFORM_REGISTRY");
        fs::remove_all(m_root);
    }

    void Registry(const std::string& keys)
    {
        // Replaces the whole file, so keys from an earlier call are gone. The stream is a
        // temporary and closes at the end of the statement, before a lookup can read the file.
        std::ofstream(m_root / "registry.txt", std::ios::binary) << "REGEDIT4\n\n" << keys;
    }
    void ConfigDir(const std::string& value)
    {
        Registry(std::string(SuiteKey) + "\"ConfigDir\"=\"" + Escaped(value) + "\"\n");
    }
    void ConfigFile(const std::string& contents)
    {
        std::ofstream(m_root / "drive" / "Suite" / "tovikapp.ini", std::ios::binary) << contents;
    }
    static std::string Escaped(const std::string& value)
    {
        std::string escaped;
        // Registry files write each backslash twice: D:\Suite becomes D:\\Suite. Quotes are not
        // escaped, so values must not contain them.
        for (char c : value)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return escaped;
    }
    static std::string ConfigDirText()
    {
        // The filler text tells a buffer that was emptied from one that was never written.
        char buffer[MAX_PATH] = "untouched";
        CfgGetConfigDir(buffer, MAX_PATH);
        return buffer;
    }
    // The size passed on may be smaller than the real buffer, which lets tests try tight limits.
    static std::string DirKey(const char* name, int size = MAX_PATH)
    {
        char buffer[MAX_PATH] = "untouched";
        CfgGetDirKey(buffer, size, name);
        return buffer;
    }
    static std::string ProgramsDir(int size = MAX_PATH)
    {
        char buffer[MAX_PATH] = "untouched";
        CfgGetProgramsDir(buffer, size);
        return buffer;
    }

    static size_t BoxCount() { return platform::MessageBoxesShown().size(); }
    // Needs at least one box in the log, so the tests assert BoxCount first.
    static platform::MessageBoxRecord LastBox() { return platform::MessageBoxesShown().back(); }

    fs::path m_root;
};

} // namespace

TEST_F(ConfigTest, MissingKeyOrValueWarnsWithTheKeyText)
{
    // No key, a key without the value, and an empty value must all give the same warning.
    const char* const registries[] = {
        "",
        SuiteKey,
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik\\Plumet\\6.0]\n\"ConfigDir\"=\"\"\n",
    };
    for (const char* registry : registries) {
        Registry(registry);
        platform::ClearMessageBoxLog();
        EXPECT_EQ(CfgLocateConfigFile(1), 0) << registry;
        ASSERT_EQ(BoxCount(), 1u) << registry;
        EXPECT_EQ(LastBox().text, "The registry value SOFTWARE\\Tovik\\Plumet\\6.0\\ConfigDir is missing.");
        EXPECT_EQ(LastBox().caption, "Suite configuration");
        EXPECT_EQ(LastBox().type, UINT(MB_TASKMODAL | MB_ICONWARNING));
        EXPECT_EQ(CfgLocateConfigFile(0), 0);
        EXPECT_EQ(BoxCount(), 1u) << "no warning without warn";
    }
}

TEST_F(ConfigTest, MissingFileWarnsWithTheFilePath)
{
    ConfigDir("D:\\Suite");
    EXPECT_EQ(CfgLocateConfigFile(1), 0);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(LastBox().text,
        "The configuration file D:\\SUITE\\TOVIKAPP.INI named by SOFTWARE\\Tovik\\Plumet\\6.0\\ConfigDir is "
        "missing.");
    // Cleared so that the one box counted below comes from CfgGetConfigDir alone.
    platform::ClearMessageBoxLog();
    EXPECT_EQ(ConfigDirText(), "") << "the directory is emptied";
    EXPECT_EQ(BoxCount(), 1u) << "asking for the directory locates with a warning";
}

TEST_F(ConfigTest, FindsTheFileAndAddsTheBackslash)
{
    ConfigFile("[Config]\r\n");
    for (const char* value : { "D:\\Suite", "D:\\Suite\\", "d:\\suite" }) {
        // Without this the first success would be kept and the other two spellings never read.
        utilities::ForgetConfigLookup();
        ConfigDir(value);
        EXPECT_EQ(CfgLocateConfigFile(1), 1) << value;
        EXPECT_EQ(ConfigDirText(), "D:\\SUITE\\") << value;
    }
    EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(ConfigTest, AFailureIsNotRemembered)
{
    EXPECT_EQ(CfgLocateConfigFile(0), 0);
    ConfigDir("D:\\Suite");
    EXPECT_EQ(CfgLocateConfigFile(0), 0);
    // An empty file is enough: locating needs the file to exist, not to hold anything.
    ConfigFile("");
    EXPECT_EQ(CfgLocateConfigFile(0), 1);
    // A success is: the registry is not read again.
    Registry("");
    EXPECT_EQ(CfgLocateConfigFile(0), 1);
}

TEST_F(ConfigTest, LongRegistryValuesStayInTheirBuffer)
{
    // These 303 characters exceed MAX_PATH (260). The 258 of the second value fit, but not once a
    // backslash and the file name are added.
    ConfigDir("D:\\" + std::string(300, 'x'));
    EXPECT_EQ(CfgLocateConfigFile(0), 0);
    ConfigDir("D:\\" + std::string(255, 'x'));
    EXPECT_EQ(CfgLocateConfigFile(0), 0);
    EXPECT_EQ(ConfigDirText(), "");
}

TEST_F(ConfigTest, JoinPathUpperStaysWithinTheSize)
{
    // The full result has 15 characters and a terminator, exactly 16. Size 10 cuts it after 9
    // characters, and size 13 holds the directory's 12 but not the backslash.
    char out[16];
    CfgJoinPathUpper("c:\\dir", "file.ini", out, sizeof out);
    EXPECT_STREQ(out, "C:\\DIR\\FILE.INI");
    CfgJoinPathUpper("c:\\dir\\", "file.ini", out, 10);
    EXPECT_STREQ(out, "C:\\DIR\\FI");
    CfgJoinPathUpper("c:\\directory", "file.ini", out, 13);
    EXPECT_STREQ(out, "C:\\DIRECTORY");
}

TEST_F(ConfigTest, ThreeDLookIsOnWithoutTheFile)
{
    EXPECT_EQ(CfgGet3DLook(), 1);
    EXPECT_EQ(BoxCount(), 0u) << "the 3D look never warns";
}

TEST_F(ConfigTest, ThreeDLookFromTheFileReadOnce)
{
    ConfigDir("D:\\Suite");
    ConfigFile("[Debug]\r\n3DLook=0\r\n");
    EXPECT_EQ(CfgGet3DLook(), 0);
    ConfigFile("[Debug]\r\n3DLook=1\r\n");
    // The changed file must not matter, as the first answer is kept.
    EXPECT_EQ(CfgGet3DLook(), 0);
}

TEST_F(ConfigTest, ThreeDLookIsOffOnFewColours)
{
    auto previous = platform::CurrentScreenFormat();
    // The last number is the bits per pixel: 4 gives 16 colours, 1 gives two.
    platform::SetScreenFormat({ 640, 480, 4 });
    EXPECT_EQ(CfgGet3DLook(), 1) << "16 colours are enough";
    utilities::ForgetConfigLookup();
    platform::SetScreenFormat({ 640, 480, 1 });
    EXPECT_EQ(CfgGet3DLook(), 0);
    // TearDown does not restore the screen format. The checks above are EXPECT and not ASSERT, so
    // a failure still gets here.
    platform::SetScreenFormat(previous);
}

TEST_F(ConfigTest, ProgramsDirIsReadOnce)
{
    ConfigDir("D:\\Suite");
    ConfigFile("[Config]\r\nProgramsDir=c:\\Programs\r\n");
    EXPECT_EQ(ProgramsDir(), "C:\\PROGRAMS\\");
    ConfigFile("[Config]\r\nProgramsDir=c:\\Other\r\n");
    EXPECT_EQ(ProgramsDir(), "C:\\PROGRAMS\\");
    // The remembered directory is cut to the size given: 5 leaves 4 characters and the terminator,
    // 1 only the terminator.
    EXPECT_EQ(ProgramsDir(5), "C:\\P");
    EXPECT_EQ(ProgramsDir(1), "");
}

TEST_F(ConfigTest, ProgramsDirResolvesAndDefaultsToTheConfigDir)
{
    ConfigDir("D:\\Suite");
    ConfigFile("[Config]\r\nProgramsDir=..\\Programs\r\n");
    // The relative value is resolved against the configuration directory, so .. leads from
    // D:\Suite to the root of D:.
    EXPECT_EQ(ProgramsDir(), "D:\\PROGRAMS\\");
    utilities::ForgetConfigLookup();
    ConfigFile("[Config]\r\n");
    EXPECT_EQ(ProgramsDir(), "D:\\SUITE\\");
}

TEST_F(ConfigTest, DirKeysAreReadEveryTime)
{
    ConfigDir("D:\\Suite");
    ConfigFile("[Config]\r\nScriptsDir=..\\Scripts\r\n");
    // The name gets Dir appended to form the key, here ScriptsDir. A relative value comes back
    // resolved in lower case, an absolute one as it was written.
    EXPECT_EQ(DirKey("Scripts"), "d:\\scripts\\");
    ConfigFile("[Config]\r\nScriptsDir=C:\\Qvb\\\r\n");
    EXPECT_EQ(DirKey("Scripts"), "C:\\Qvb\\");
    EXPECT_EQ(DirKey("Fonts"), "D:\\Suite\\") << "the configuration directory by default";
}

// Unlike the programs directory, which is cut to fit, a directory key is given whole or not at
// all.
TEST_F(ConfigTest, DirKeyThatDoesNotFitGivesAnEmptyBuffer)
{
    ConfigDir("D:\\Suite");
    ConfigFile("[Config]\r\nScriptsDir=C:\\Qvb\r\n");
    // "C:\Qvb" and its backslash need 7 characters and the terminator.
    EXPECT_EQ(DirKey("Scripts", 8), "C:\\Qvb\\");
    EXPECT_EQ(DirKey("Scripts", 7), "");
}

TEST_F(ConfigTest, DirKeyWithoutTheFileWarnsAndGivesTheEmptyDefault)
{
    // No registry value is set, so the configuration directory that serves as the default is empty
    // too.
    EXPECT_EQ(DirKey("Scripts"), "");
    EXPECT_EQ(BoxCount(), 1u);
}

TEST_F(ConfigTest, UserLines)
{
    char line[64] = "untouched";
    EXPECT_EQ(CfgFormatAboutUserLine(line, sizeof line), 0) << "no key";
    EXPECT_STREQ(line, "");
    Registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\n\"UserName\"=\"Ann Example\"\n");
    // The result is the length of the line: 27 characters before the name, 11 for the name and the
    // full stop.
    EXPECT_EQ(CfgFormatAboutUserLine(line, sizeof line), 39);
    EXPECT_STREQ(line, "This copy is registered to Ann Example.");
    EXPECT_EQ(CfgFormatWelcomeUserLine(line, sizeof line), 25);
    EXPECT_STREQ(line, "Registered to Ann Example");
    // The key without a name gives the unnamed text, while a missing key, as at the start, gives
    // no line.
    Registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\n");
    EXPECT_EQ(CfgFormatAboutUserLine(line, sizeof line), 43);
    EXPECT_STREQ(line, "This copy is registered to an unnamed user.");
}

TEST_F(ConfigTest, AUserLineThatDoesNotFitIsEmpty)
{
    Registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\n\"UserName\"=\"Ann Example\"\n");
    char line[64] = "untouched";
    // The format (30) and the name (11) must fit, although the line has only 39 characters.
    EXPECT_EQ(CfgFormatAboutUserLine(line, 40), 0);
    EXPECT_STREQ(line, "");
    // 30 + 11 = 41 is the smallest size that passes.
    EXPECT_EQ(CfgFormatAboutUserLine(line, 41), 39);
    Registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\n\"UserName\"=\"" + std::string(100, 'n') + "\"\n");
    // 43 is the length of the line for an unnamed user.
    EXPECT_EQ(CfgFormatAboutUserLine(line, sizeof line), 43) << "a name too long to read is no name";
}
