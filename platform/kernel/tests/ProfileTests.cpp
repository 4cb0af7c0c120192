/*
 * Exercises the private-profile and WIN.INI calls against real files, comparing returned text,
 * lengths and error codes as well as the bytes left on disk. The fixture maps drive D to a
 * temporary directory and puts a sample file there before each test, and tests that need other
 * contents overwrite it directly. Reads go through a caller's buffer whose size includes the
 * terminator, and writes are judged by reading the whole file back. Since the file is spelled
 * differently on disk than in the calls, path lookup without regard to case is tested along the
 * way.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/base/LastError.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TestHooks.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path)
{
    // Binary mode hands back line ends unchanged, which the comparisons of \r\n and \n files
    // depend on.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Each entry under [Settings] stands for one parsing rule: matching quotes, mismatched quotes, a
// lone quote, padding and an empty value. Changing a value also changes the lengths expected in
// the read table, and two tests compare the whole file with this text.
const char* const SampleProfile = "; settings of the editor\r\n"
                                  "[Settings]\r\n"
                                  "Name = \"Quoted Value\"\r\n"
                                  "Plain=abcdef\r\n"
                                  "Single='x'\r\n"
                                  "Mismatch=\"abc'\r\n"
                                  "Spaced =   padded value   \r\n"
                                  "Lone=\"\r\n"
                                  "Empty=\r\n"
                                  "\r\n"
                                  "[Other]\r\n"
                                  "A=1\r\n"
                                  "b=2\r\n";

} // namespace

// Gives each test a fresh directory, drive mapping and sample profile, and takes them away
// afterwards.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time apart. Removing the directory
        // first clears what an aborted run with the same id may have left.
        m_root = fs::temp_directory_path() / ("profile-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Scripts");
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        platform::SetDriveTable("C=/;D=" + m_root.string());
        // The mixed-case name on disk differs from the upper-case one that Name() answers, so a
        // call that uses Name() finds this file only if case is ignored.
        m_file = m_root / "Scripts" / "Lavrin.Ini";
        WriteText(m_file, SampleProfile);
    }
    void TearDown() override
    {
        platform::SetDriveTable("");
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(m_root);
    }
    // The profile named by its Windows path, upper-cased as the suite's configuration names it.
    std::string Name() const { return "D:\\SCRIPTS\\LAVRIN.INI"; }

    fs::path m_root;
    fs::path m_file;
};

TEST_F(ProfileTest, ReadsValuesWithThePlatformsTrimmingQuotesAndTruncation)
{
    // The size includes the terminator and the result does not: "abcdef" fits in 7 and gives 6,
    // while a size of 6 leaves "abcde" and gives 5. Matching outer quotes are removed before
    // cutting, so Name with size 5 gives Quot; mismatched or lone quotes stay. A key that is
    // present but empty gives an empty string, not the default, and a default loses its trailing
    // blanks.
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        DWORD size;
        std::string expected;
        DWORD result;
    } cases[] = {
        { "settings", "PLAIN", "", 100, "abcdef", 6 },
        { "Settings", "Plain", "", 7, "abcdef", 6 },
        { "Settings", "Plain", "", 6, "abcde", 5 },
        { "Settings", "Plain", "", 4, "abc", 3 },
        { "Settings", "Plain", "", 1, "", 0 },
        { " Settings ", " Plain ", "", 100, "abcdef", 6 },
        { "Settings", "Name", "", 100, "Quoted Value", 12 },
        { "Settings", "Name", "", 5, "Quot", 4 },
        { "Settings", "Single", "", 100, "x", 1 },
        { "Settings", "Mismatch", "", 100, "\"abc'", 5 },
        { "Settings", "Spaced", "", 100, "padded value", 12 },
        { "Settings", "Lone", "", 100, "\"", 1 },
        { "Settings", "Empty", "dflt", 100, "", 0 },
        { "Settings", "Missing", "dflt  ", 100, "dflt", 4 },
        { "Settings", "Missing", "defaultvalue", 5, "defa", 4 },
        { "Settings", "Missing", nullptr, 100, "", 0 },
        { "Nowhere", "Plain", "d", 100, "d", 1 },
        { "Other", "B", "", 100, "2", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " size " + std::to_string(c.size));
        char buffer[128];
        // The filler makes bytes that the call did not write stand out in the comparison.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, Name().c_str()),
            c.result);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

TEST_F(ProfileTest, ListsSectionsAndKeysAsDoubleTerminatedLists)
{
    // Names are each followed by a NUL and the list by one more, which the result leaves out:
    // "Settings" and "Other" take 9 + 6 = 15, and 16 bytes are written. When the list is cut, the
    // last two bytes of the buffer become terminators and the result is the size less two: with
    // 12, "Settings", its NUL and "O" make 10.
    struct Case {
        const char* section;
        DWORD size;
        std::string expected; // including the terminators written
        DWORD result;
    } cases[] = {
        { nullptr, 100, std::string("Settings\0Other\0\0", 16), 15 },
        { nullptr, 12, std::string("Settings\0O\0\0", 12), 10 },
        { "Other", 100, std::string("A\0b\0\0", 5), 4 },
        { "Other", 5, std::string("A\0b\0\0", 5), 4 },
        { "Other", 4, std::string("A\0\0\0", 4), 2 },
        { "Nowhere", 100, std::string("\0\0", 2), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.section ? c.section : "(sections)") + std::string(" size ") + std::to_string(c.size));
        char buffer[128];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(
            GetPrivateProfileString(c.section, nullptr, "ignored", buffer, c.size, Name().c_str()), c.result);
        // The comparison takes an explicit length because the lists contain NULs, at which a plain
        // C string would end.
        EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
    }
}

TEST_F(ProfileTest, ReadsIntegers)
{
    // Digits are read up to the first other character, so 7abc gives 7. A value with no digits,
    // such as abc, gives 0, whereas an empty or missing one gives the default of 99. Minus one
    // wraps round to the largest UINT.
    WriteText(
        m_file, "[S]\nPlain=42\nNegative=-1\nTrailing=  7abc\nWord=abc\nEmpty=\nQuoted='12'\nPlus=+5\n");
    struct Case {
        const char* key;
        UINT expected;
    } cases[] = {
        { "Plain", 42 },
        { "Negative", UINT(-1) },
        { "Trailing", 7 },
        { "Word", 0 },
        { "Empty", 99 },
        { "Missing", 99 },
        { "Quoted", 12 },
        { "Plus", 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("s", c.key, 99, Name().c_str()), c.expected) << c.key;
}

TEST_F(ProfileTest, WritesChangeOnlyTheLinesConcerned)
{
    // The comments and blank lines in this text show what an edit may touch. A new key goes after
    // y=2 and before the blank line; deleting [A] takes everything up to [B] but leaves the
    // comment above the first section; deleting [B] leaves the blank line that ends [A].
    const std::string base = "; head\n[A]\nx=1\n; note\ny=2\n\n[B]\nz=3\n";
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    } cases[] = {
        { "replace keeps the file's spelling", "a", "X", "9", "; head\n[A]\nx=9\n; note\ny=2\n\n[B]\nz=3\n" },
        { "new key after the section's last entry", "A", "w", "0",
            "; head\n[A]\nx=1\n; note\ny=2\nw=0\n\n[B]\nz=3\n" },
        { "new section at the end", "C", "k", "v", base + "\n[C]\nk=v\n" },
        { "null value deletes the key", "A", "x", nullptr, "; head\n[A]\n; note\ny=2\n\n[B]\nz=3\n" },
        { "null key deletes the section", "A", nullptr, nullptr, "; head\n[B]\nz=3\n" },
        { "null key deletes the section whatever the value", "B", nullptr, "v",
            "; head\n[A]\nx=1\n; note\ny=2\n\n" },
        { "deleting a missing key changes nothing", "A", "none", nullptr, base },
        { "deleting a missing section changes nothing", "None", nullptr, nullptr, base },
        { "same value changes nothing", "A", "x", "1", base },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restoring the text for each case keeps the cases independent of their order.
        WriteText(m_file, base);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, Name().c_str()));
        EXPECT_EQ(ReadText(m_file), c.expected);
    }
}

TEST_F(ProfileTest, FirstWriteCreatesTheFileAndDeletesOnMissingFilesCreateNothing)
{
    fs::remove(m_file);
    // A name found nowhere is created as it is spelled.
    fs::path created = m_root / "Scripts" / "LAVRIN.INI";
    // Deleting from a file that does not exist counts as success, as there is nothing to remove,
    // and must not create the file.
    EXPECT_TRUE(WritePrivateProfileString("Settings", "AutoSave", nullptr, Name().c_str()));
    EXPECT_FALSE(fs::exists(created));
    EXPECT_TRUE(WritePrivateProfileString("Settings", "AutoSave", "0", Name().c_str()));
    // A file created by the call gets \r\n line ends, while the lines added further down follow
    // the \n already used in the existing file.
    EXPECT_EQ(ReadText(created), "[Settings]\r\nAutoSave=0\r\n");
    // A file without a final line break gets one before a line is added.
    WriteText(created, "[Settings]\nAutoSave=0");
    EXPECT_TRUE(WritePrivateProfileString("Settings", "Tab Width", "5", Name().c_str()));
    EXPECT_EQ(ReadText(created), "[Settings]\nAutoSave=0\nTab Width=5\n");
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "Scripts"), fs::directory_iterator()), 1);
}

TEST_F(ProfileTest, RefusesWritesThatCouldNotBeReadBack)
{
    // Each of these would come back as something else: a key holding = would be split at that
    // sign, a line break would start a new line, ] would end the section header early, a blank key
    // trims to nothing, and a key beginning with [ would look like a header.
    const char* refused[][3] = {
        { "Settings", "Key=Other", "v" },
        { "Settings", "Key", "two\nlines" },
        { "Sec]tion", "Key", "v" },
        { "Settings", "  ", "v" },
        { "Settings", "[Key", "v" },
    };
    for (const auto& r : refused) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileString(r[0], r[1], r[2], Name().c_str())) << r[1];
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(ReadText(m_file), SampleProfile);
    // A null section with a key names no place to write to and is refused. With all three null the
    // call succeeds, the form that asks Windows to flush its cached profile.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "Key", "v", Name().c_str()));
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, Name().c_str()));
}

TEST_F(ProfileTest, ReadOnlyFileIsNotReplaced)
{
    // The directory stays writable, so renaming a new file over this one would still work; the
    // refusal has to come from the permissions of the file itself.
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(WritePrivateProfileString("Settings", "Plain", "new", Name().c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadText(m_file), SampleProfile);
}

TEST_F(ProfileTest, DamagedHeaderGivesDefaultsAMessageAndSurvivesRewrites)
{
    // The first header lacks its closing bracket, so Key=1 belongs to no section that can be
    // looked up, while [Good] further down is still usable.
    const std::string damaged = "[Broken\nKey=1\n[Good]\nKey=2\n";
    WriteText(m_file, damaged);
    char buffer[32];
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetPrivateProfileString("Broken", "Key", "d", buffer, sizeof buffer, Name().c_str()), 1u);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(buffer, "d");
    EXPECT_NE(message.find("line 1"), std::string::npos) << message;
    EXPECT_NE(message.find("no closing bracket"), std::string::npos) << message;
    GetPrivateProfileString("Good", "Key", "d", buffer, sizeof buffer, Name().c_str());
    EXPECT_STREQ(buffer, "2");
    EXPECT_TRUE(WritePrivateProfileString("Good", "Key", "3", Name().c_str()));
    // The damaged header does not count as a section named Broken, so a new, complete one is added
    // at the end and the damaged lines stay as they were.
    EXPECT_TRUE(WritePrivateProfileString("Broken", "Key", "4", Name().c_str()));
    EXPECT_EQ(ReadText(m_file), "[Broken\nKey=1\n[Good]\nKey=3\n\n[Broken]\nKey=4\n");
}

TEST_F(ProfileTest, FileThatIsNotTextReadsAsEmptyAndIsNeverWritten)
{
    // The length is given because the text is full of NULs: nine UTF-16 units, with the byte order
    // mark first, make 18 bytes. A plain literal would end at the first NUL.
    const std::string utf16("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0V\0", 18);
    WriteText(m_file, utf16);
    char buffer[32];
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt", buffer, sizeof buffer, Name().c_str()), 4u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("NUL"), std::string::npos);
    // The file read as empty, so a rewrite based on that reading would destroy its contents. The
    // write is therefore refused, and the bytes are compared afterwards.
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", Name().c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    EXPECT_EQ(ReadText(m_file), utf16);
}

TEST_F(ProfileTest, WinIniAndBareNamesLiveInTheWindowsDirectory)
{
    // The Windows directory lies below XDG_DATA_HOME, which the fixture points into its own
    // temporary directory, so the user's real files are not touched.
    fs::path windows = m_root / "data" / "tovik" / "windows";
    char buffer[32];
    EXPECT_EQ(GetProfileString("intl", "sLanguage", "not found", buffer, 30), 9u);
    EXPECT_TRUE(WriteProfileString("intl", "sLanguage", "jpn"));
    EXPECT_TRUE(WriteProfileString("intl", "iCountry", "81"));
    // The first write creates WIN.INI, and the second key goes after the first under the same
    // header.
    EXPECT_EQ(ReadText(windows / "WIN.INI"), "[intl]\r\nsLanguage=jpn\r\niCountry=81\r\n");
    EXPECT_EQ(GetProfileString("INTL", "SLANGUAGE", "not found", buffer, 30), 3u);
    EXPECT_STREQ(buffer, "jpn");
    EXPECT_EQ(GetProfileInt("intl", "iCountry", 0), 81u);

    EXPECT_TRUE(WritePrivateProfileString("S", "K", "V", "app.ini"));
    EXPECT_TRUE(fs::exists(windows / "app.ini"));
    // The file was created as app.ini, and a bare name is also matched without regard to case.
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 30, "APP.INI"), 1u);
}
