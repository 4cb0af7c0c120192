/*
 * Checks the path helpers, MemCopy and the reading of paths from a profile. Most tests run a table
 * of inputs with the expected text and return value, and buffers start as "untouched" where it
 * matters whether a function wrote to them. Double-byte cases switch the process to code page 932
 * through a scoped object. The profile tests write a real INI file into a temporary directory that
 * is mapped to drive D.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/base/Strings.h"
#include "platform/testing/Testing.h"
#include "utilities/utils.h"

namespace fs = std::filesystem;

namespace {

// Code page 932 for the tests of double-byte text; 0x83 0x5C is one character whose trail byte
// is a backslash.
class ShiftJis {
public:
    // The previous code page is kept so that the destructor can put it back; the setting is global
    // to the process and would otherwise leak into later tests.
    ShiftJis()
        : m_previous(platform::SetAnsiCodePage(932))
    {
    }
    ~ShiftJis() { platform::SetAnsiCodePage(m_previous); }

private:
    UINT m_previous;
};

// Returns the collapsed text and hands the function's own answer back through the pointer, so a
// case can check both.
std::string Collapse(const char* path, int* answer)
{
    char out[MAX_PATH] = "untouched";
    *answer = PathCollapseDots(out, path);
    return out;
}

} // namespace

TEST(StrRChrMB, FindsTheLastWholeCharacter)
{
    const char* path = "C:\\A\\B";
    EXPECT_EQ(StrRChrMB(path, '\\'), path + 4);
    EXPECT_EQ(StrRChrMB(path, 'x'), nullptr);
    // In force from here to the end of the test; the two searches above run under the code page
    // that was set before.
    ShiftJis codePage;
    // Byte 1 is a real backslash and byte 3 is the trail byte. A search by single bytes would stop
    // at byte 3.
    const char* table = "A\\\x83\x5C";
    EXPECT_EQ(StrRChrMB(table, '\\'), table + 1)
        << "the trail byte of a double-byte character is no backslash";
}

TEST(PathEnsureBackslash, AppendsOnlyWhenTheLastCharacterIsNone)
{
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        { "C:\\DIR", "C:\\DIR\\" },
        { "C:\\DIR\\", "C:\\DIR\\" },
        { "", "\\" },
        { "NAME", "NAME\\" },
    };
    for (const auto& c : cases) {
        // The function appends in place and is given no size, so the buffer needs room for one
        // more character.
        char buffer[MAX_PATH];
        std::strcpy(buffer, c.path);
        PathEnsureBackslash(buffer);
        EXPECT_STREQ(buffer, c.expected) << c.path;
    }
}

TEST(PathEnsureBackslash, AppendsAfterADoubleByteCharacterEndingInTheBackslashByte)
{
    ShiftJis codePage;
    char buffer[MAX_PATH] = "C:\\\x83\x5C";
    PathEnsureBackslash(buffer);
    EXPECT_STREQ(buffer, "C:\\\x83\x5C\\");
    char counted[MAX_PATH] = "C:\\\x83\x5C";
    // The length counts bytes: "C:\" is 3 and the double-byte character 2, so 5 becomes 6 with the
    // new backslash.
    EXPECT_EQ(PathEnsureBackslashAt(counted, 5), 6);
    EXPECT_STREQ(counted, "C:\\\x83\x5C\\");
}

TEST(PathEnsureBackslashAt, AnswersTheNewLength)
{
    char buffer[MAX_PATH] = "C:\\DIR";
    EXPECT_EQ(PathEnsureBackslashAt(buffer, 6), 7);
    EXPECT_STREQ(buffer, "C:\\DIR\\");
    // The text already ends in a backslash, so the length comes back unchanged.
    EXPECT_EQ(PathEnsureBackslashAt(buffer, 7), 7);
    EXPECT_STREQ(buffer, "C:\\DIR\\");
    char empty[4] = "";
    EXPECT_EQ(PathEnsureBackslashAt(empty, 0), 1);
    EXPECT_STREQ(empty, "\\");
}

TEST(PathJoinDirAndName, TakesTheDirectoryOfOneAndTheNameOfTheOther)
{
    // The second argument gives just the part after its last backslash, so its own drive and
    // directory are dropped. A backslash is put between the two when the directory does not end in
    // one, even when the directory is empty.
    struct Case {
        const char* directory;
        const char* name;
        const char* expected;
    } cases[] = {
        { "C:\\TEMP", "D:\\X\\TS000001.TMP", "C:\\TEMP\\TS000001.TMP" },
        { "C:\\TEMP\\", "TS000001", "C:\\TEMP\\TS000001" },
        { "D:\\A\\B", "name.ext", "D:\\A\\B\\name.ext" },
        { "", "FILE.TXT", "\\FILE.TXT" },
    };
    for (const auto& c : cases) {
        char out[MAX_PATH];
        PathJoinDirAndName(out, c.directory, c.name);
        EXPECT_STREQ(out, c.expected) << c.directory << " + " << c.name;
    }
}

TEST(PathJoinDirAndName, StaysWithinMaxPath)
{
    // 303 characters, more than MAX_PATH by themselves. The test asks for a terminated result
    // within the buffer and leaves open what is cut.
    std::string directory = "C:\\" + std::string(300, 'D');
    char out[MAX_PATH];
    PathJoinDirAndName(out, directory.c_str(), "NAME.EXT");
    EXPECT_LT(std::strlen(out), size_t(MAX_PATH));
}

TEST(PathSplitDirAndName, SplitsIntoEitherOutput)
{
    char directory[MAX_PATH], name[MAX_PATH];
    // The directory keeps its final backslash, so directory and name put together give the path
    // again.
    PathSplitDirAndName("C:\\SHOWS\\DEMO.SHW", directory, name);
    EXPECT_STREQ(directory, "C:\\SHOWS\\");
    EXPECT_STREQ(name, "DEMO.SHW");
    // Either output may be null when the caller wants one half. Without a backslash the whole text
    // is the name and the directory is empty.
    PathSplitDirAndName("DEMO", directory, nullptr);
    EXPECT_STREQ(directory, "");
    PathSplitDirAndName("C:\\A\\", nullptr, name);
    EXPECT_STREQ(name, "");
}

TEST(PathCollapseDots, FollowsDotComponents)
{
    // The answer is 1 when a dot component was resolved. It is 0 both for a path with nothing to
    // resolve and for an error, and in both cases the output is the input unchanged. For
    // "a\b\..\..\c\" the first ".." drops "b\", the second drops "a\", and "c\" is left.
    struct Case {
        const char* path;
        const char* expected;
        int answer;
    } cases[] = {
        { "a\\b\\..\\c", "a\\c", 1 },
        { "a\\.\\b", "a\\b", 1 },
        { "a\\b\\", "a\\b\\", 0 },
        { "a\\b\\..\\..\\c\\", "c\\", 1 },
        { "..\\a", "..\\a", 0 }, // above the start: an error
        { "a\\..\\..\\b", "a\\..\\..\\b", 0 },
        { "a\\.git\\b", "a\\.git\\b", 0 }, // other names starting with a dot are errors
        { "a\\...\\b", "a\\...\\b", 0 },
        { "a\\b\\..", "a\\", 1 }, // a final ".." goes up like "..\"
        { "a\\b\\.x", "a\\b\\.x", 0 }, // and a final ".x" is no "." to skip
        { "", "", 0 },
    };
    for (const auto& c : cases) {
        int answer = -1;
        EXPECT_EQ(Collapse(c.path, &answer), c.expected) << c.path;
        EXPECT_EQ(answer, c.answer) << c.path;
    }
}

TEST(PathNormalize, NeedsADrive)
{
    char out[MAX_PATH] = "untouched";
    // Without a drive the function answers 0 and leaves the output alone.
    EXPECT_EQ(PathNormalize(out, "\\a\\..\\b"), 0);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(PathNormalize(out, "c:\\a\\b\\..\\c"), 1);
    EXPECT_STREQ(out, "c:\\a\\c");
    // Here 0 means that nothing had to be collapsed, and the path is still copied. The answer by
    // itself does not tell a caller whether the output was filled.
    EXPECT_EQ(PathNormalize(out, "c:\\a\\b"), 0);
    EXPECT_STREQ(out, "c:\\a\\b");
}

TEST(PathResolveRelative, ResolvesOnlyValuesWithDotComponents)
{
    // A resolved path comes back in lower case, while a value that is kept is copied as it stands.
    // A value is kept when it has no dot component, when it climbs above the root ("..\..\X" from
    // "C:\A\") or when the base has no drive.
    struct Case {
        const char* base;
        const char* value;
        const char* expected;
        int answer;
    } cases[] = {
        { "C:\\A\\B\\", "..\\C", "c:\\a\\c", 1 },
        { "C:\\A\\B", "..\\C", "c:\\a\\c", 1 },
        { "C:\\A\\B\\", ".\\SCRIPTS", "c:\\a\\b\\scripts", 1 },
        { "C:\\A\\B\\", "C", "C", 0 },
        { "C:\\A\\B\\", "D:\\X", "D:\\X", 0 },
        { "C:\\A\\", "..\\..\\X", "..\\..\\X", 0 },
        { "\\A\\", "..\\X", "..\\X", 0 },
        { "C:\\A\\", "", "", 0 },
    };
    for (const auto& c : cases) {
        char out[MAX_PATH] = "untouched";
        // The output is filled for either answer, so a caller can use it without looking at the
        // return value.
        EXPECT_EQ(PathResolveRelative(c.base, c.value, out), c.answer) << c.base << " + " << c.value;
        EXPECT_STREQ(out, c.expected) << c.base << " + " << c.value;
    }
}

TEST(PathResolveRelative, KeepsAValueTooLongToJoin)
{
    // The base has 254 characters and the value 19, which together exceed MAX_PATH. The collapsed
    // path would be short enough, so it is the joined length before collapsing that counts.
    std::string base = "C:\\" + std::string(250, 'B') + "\\";
    char out[MAX_PATH];
    EXPECT_EQ(PathResolveRelative(base.c_str(), "..\\SOME\\LONGER\\NAME", out), 0);
    EXPECT_STREQ(out, "..\\SOME\\LONGER\\NAME");
}

TEST(PathNextComponent, CountsTheBackslash)
{
    char out[MAX_PATH];
    EXPECT_EQ(PathNextComponent("abc\\def", out), 4);
    EXPECT_STREQ(out, "abc\\");
    EXPECT_EQ(PathNextComponent("abc", out), 3);
    EXPECT_STREQ(out, "abc");
    // The output may be null when just the length is wanted; an empty path gives 0, which can end
    // a loop over the components.
    EXPECT_EQ(PathNextComponent("", nullptr), 0);
    ShiftJis codePage;
    // Two bytes for the character and one for the real backslash after it. Its trail byte does not
    // end the component.
    EXPECT_EQ(PathNextComponent("\x83\x5C\\x", out), 3);
}

TEST(PathDropLastComponent, EndsAfterThePreviousBackslash)
{
    // A final backslash belongs to the last component, so "a\b\" and "a\b" both become "a\". A
    // single component leaves an empty string and still answers 1.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        { "a\\b\\", "a\\" },
        { "a\\b", "a\\" },
        { "a\\", "" },
        { "a", "" },
    };
    for (const auto& c : cases) {
        char buffer[MAX_PATH];
        std::strcpy(buffer, c.path);
        EXPECT_EQ(PathDropLastComponent(buffer), 1) << c.path;
        EXPECT_STREQ(buffer, c.expected) << c.path;
    }
    // One byte is enough here: an empty path has nothing to drop and answers 0.
    char empty[1] = "";
    EXPECT_EQ(PathDropLastComponent(empty), 0);
}

TEST(MemCopy, CopiesOverlappingBytes)
{
    char bytes[] = "abcdef";
    // Source and target overlap by three bytes. A plain forward copy would repeat the first byte
    // and give "aaaaaf".
    EXPECT_EQ(MemCopy(bytes + 1, bytes, 4), 1);
    EXPECT_STREQ(bytes, "aabcdf");
}

// Builds a SUITE directory with an INI file under a temporary root and maps drive D to that root,
// so the tests can use DOS paths while the file lives in the host's file system.
class ProfileGetPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // directories.
        m_root = fs::temp_directory_path() / ("utilities-profile-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "SUITE");
        platform::SetDriveTable("C=/;D=" + m_root.string());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test reads it.
        std::ofstream(m_root / "SUITE" / "TOVIKAPP.INI") << "[Config]\r\n"
                                                            "ScriptsDir=..\\SCRIPTS\r\n"
                                                            "PlainDir=SCRIPTS\r\n"
                                                            "AbsoluteDir=C:\\Shows\r\n";
    }
    void TearDown() override
    {
        platform::SetDriveTable("");
        fs::remove_all(m_root);
    }
    fs::path m_root;
};

TEST_F(ProfileGetPathTest, ResolvesAgainstTheProfileDirectory)
{
    const char* profile = "D:\\SUITE\\TOVIKAPP.INI";
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        { "ScriptsDir", "d:\\scripts" }, { "PlainDir", "SCRIPTS" }, { "AbsoluteDir", "C:\\Shows" },
        { "MissingDir", "d:\\suite\\" }, // the default ".\", resolved like a value
    };
    for (const auto& c : cases) {
        char out[MAX_PATH] = "";
        int length = ProfileGetPath("Config", c.key, ".\\", out, MAX_PATH, profile);
        EXPECT_STREQ(out, c.expected) << c.key;
        EXPECT_EQ(length, int(std::strlen(c.expected))) << c.key;
    }
}

TEST_F(ProfileGetPathTest, LeavesOutUnchangedWhenTheValueDoesNotFit)
{
    const char* profile = "D:\\SUITE\\TOVIKAPP.INI";
    char out[MAX_PATH] = "untouched";
    // "d:\scripts" is 10 characters: it needs 11 bytes.
    EXPECT_EQ(ProfileGetPath("Config", "ScriptsDir", "", out, 10, profile), 0);
    EXPECT_STREQ(out, "untouched");
    // Exactly enough room. The length returned leaves out the terminating zero, so 11 bytes hold a
    // result of 10.
    EXPECT_EQ(ProfileGetPath("Config", "ScriptsDir", "", out, 11, profile), 10);
    EXPECT_STREQ(out, "d:\\scripts");
}
