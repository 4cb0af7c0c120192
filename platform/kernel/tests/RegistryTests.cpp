/*
 * Checks the registry calls against the text file that keeps the keys, in the REGEDIT4 format. The
 * fixture names the file in PLATFORM_REGISTRY and fills it; tests then work through key handles
 * and compare both the returned bytes and the text written back. Replacing the file in the middle
 * of a test plays the part of another process and makes later calls read the new text. Each opened
 * key has to be closed before the test ends, because the teardown compares the kernel handle count
 * with the one taken at the start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/TestHooks.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file as another program would: a new file renamed over the old one.
void Preset(const fs::path& path, const std::string& text)
{
    // The rename swaps the file in one step, so a reader finds either the old text or the new one,
    // never half of it.
    fs::path temporary = path.string() + ".new";
    std::ofstream(temporary, std::ios::binary) << text;
    fs::rename(temporary, path);
}

// Backslashes are doubled once for C++ and, inside values, once more for the file format. Only
// some keys have a header of their own: SOFTWARE exists merely as a parent, and the last key has
// no values.
const char* const SuiteRegistry
    = "REGEDIT4\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\n"
      "\"UserName\"=\"Ann Example\"\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik\\Plumet\\6.0]\n"
      "\"ConfigDir\"=\"C:\\\\Tovik\\\\Config\"\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\FloatingPointProcessor\\0]\n";

// Answers the raw bytes whatever the type, including a stored terminator, so "Bo" comes back as 3
// bytes and expected values need an explicit length. A failure of any kind, not just a missing
// value, gives "<missing>".
std::string QueryString(HKEY key, const char* name)
{
    char buffer[256];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return "<missing>";
    return std::string(buffer, size);
}

} // namespace

// Gives each test its own registry file and checks afterwards that no key handle was left open.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("registry-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_file = m_root / "registry.txt";
        ::setenv("PLATFORM_REGISTRY", m_file.c_str(), 1);
        Preset(m_file, SuiteRegistry);
        // Taken before the test opens its first key, so any surplus in TearDown belongs to the
        // test.
        m_handles = platform::KernelHandleCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(platform::KernelHandleCount(), m_handles) << "a key was left open";
        ::unsetenv("PLATFORM_REGISTRY");
        fs::remove_all(m_root);
    }
    fs::path m_root;
    fs::path m_file;
    size_t m_handles = 0;
};

TEST_F(RegistryTest, ReadsPresetValuesAndReportsSizes)
{
    HKEY key = nullptr;
    // Key and value names match without regard to case: the file spells these
    // SOFTWARE\Tovik\Plumet and ConfigDir.
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\TOVIK\\plumet\\6.0", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "configdir"), std::string("C:\\Tovik\\Config\0", 16));

    DWORD type = 0;
    DWORD size = 0;
    // A null buffer asks only for type and size. C:\Tovik\Config has 15 characters and the stored
    // terminator makes 16.
    EXPECT_EQ(RegQueryValueEx(key, "ConfigDir", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, 16u);
    BYTE small[8];
    size = sizeof small;
    // A buffer of 8 bytes is too small; the call fails but still reports the 16 bytes needed, so a
    // caller can retry.
    EXPECT_EQ(RegQueryValueEx(key, "ConfigDir", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    // Starting from a value that is not null shows that a failed open itself sets the handle to
    // null.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nobody", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    // Closing a predefined root succeeds although it was never opened, and the handle count
    // checked in TearDown stays as it was.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tovik\\Player\\Settings", 0, nullptr,
                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    // The path holds both characters that need escaping in the file, the backslash and the quote.
    const char path[] = "C:\\SHOWS\\\"Q\"";
    DWORD number = 0x2A;
    const BYTE binary[] = { 0x00, 0x01, 0xFF };
    // A string stored without its terminator has to keep its length of 2. The quoted form in the
    // file implies a terminator, so this value is written as hex(1):61,62 instead.
    const char unterminated[] = { 'a', 'b' };
    EXPECT_EQ(RegSetValueEx(key, "Last Dir", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
        ERROR_SUCCESS);
    EXPECT_EQ(
        RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(key, "Data", 0, REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);
    // A null name means the key's default value, written as @ in the file and read back further
    // down with an empty name. The size 5 is "dflt" and its terminator.
    EXPECT_EQ(
        RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 5), ERROR_SUCCESS);
    EXPECT_EQ(
        RegSetValueEx(key, "Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), 2), ERROR_SUCCESS);
    // The file keeps one value per line, so a name with a line break could not be read back and is
    // refused.
    EXPECT_EQ(RegSetValueEx(key, "Bad\nName", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
        ERROR_INVALID_PARAMETER);
    RegCloseKey(key);

    std::string text = ReadText(m_file);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Tovik\\Player\\Settings]\n"
                        "\"Last Dir\"=\"C:\\\\SHOWS\\\\\\\"Q\\\"\"\n"
                        "\"Count\"=dword:0000002a\n"
                        "\"Data\"=hex:00,01,ff\n"
                        "@=\"dflt\"\n"
                        "\"Raw\"=hex(1):61,62\n"),
        std::string::npos)
        << text;
    // The preset keys are still there, written back in order.
    EXPECT_NE(text.find("\"ConfigDir\"=\"C:\\\\Tovik\\\\Config\""), std::string::npos) << text;

    // Read back from the file as another process left it.
    Preset(m_file, text);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tovik\\Player\\Settings", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "Last Dir"), std::string(path, sizeof path));
    // A DWORD comes back in memory order, lowest byte first: 0x2A becomes 2A 00 00 00.
    EXPECT_EQ(QueryString(key, "Count"), std::string("\x2A\0\0\0", 4));
    EXPECT_EQ(QueryString(key, "Data"), std::string("\x00\x01\xFF", 3));
    EXPECT_EQ(QueryString(key, ""), std::string("dflt", 5));
    EXPECT_EQ(QueryString(key, "Raw"), "ab");
    RegCloseKey(key);
    EXPECT_EQ(ReadText(m_file), text) << "reading must not rewrite";
}

TEST_F(RegistryTest, ChangesByOthersAreSeenAtTheNextCall)
{
    // The handle stays open while the file is replaced, so the second query shows that an open key
    // does not hold on to the old value.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "UserName"), std::string("Ann Example", 12));
    Preset(m_file, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\n\"UserName\"=\"Bo\"\n");
    EXPECT_EQ(QueryString(key, "UserName"), std::string("Bo", 3));
    RegCloseKey(key);
}

TEST_F(RegistryTest, SubkeysAreCountedAndEnumeratedWithoutRegardToCase)
{
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    for (const char* name : { "beta", "Alpha", "Gamma" }) {
        HKEY sub;
        ASSERT_EQ(
            RegCreateKeyEx(key, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    // The 9 makes sure that the count of 0 values was really written by the call.
    DWORD subKeys = 0, longest = 0, values = 9;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, &values, nullptr,
                  nullptr, nullptr, nullptr),
        ERROR_SUCCESS);
    // The three new keys and the preset Tovik make four. The longest name has 5 characters,
    // without a terminator.
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(longest, 5u);
    EXPECT_EQ(values, 0u);

    std::vector<std::string> names;
    char name[16];
    for (DWORD i = 0;; ++i) {
        // The size goes in as the room in the buffer and comes out as the length of the name, so
        // it has to be set again before each call.
        DWORD size = sizeof name;
        LSTATUS status = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(size, strlen(name));
        names.push_back(name);
    }
    // Order ignores case as well: by byte value, lower-case beta would come after Tovik.
    EXPECT_EQ(names, (std::vector<std::string> { "Alpha", "beta", "Gamma", "Tovik" }));
    // Alpha has 5 characters and needs a sixth byte for its terminator, so 5 is one too few.
    DWORD size = 5;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    RegCloseKey(key);

    // The floating-point unit test of the system information: one subkey.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\FloatingPointProcessor", 0,
                  KEY_READ, &key),
        ERROR_SUCCESS);
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr);
    EXPECT_EQ(subKeys, 1u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsAndDeletion)
{
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    // Rights belong to the handle, not to the key: the same key opened with KEY_ALL_ACCESS further
    // down can be changed.
    EXPECT_EQ(RegSetValueEx(readOnly, "UserName", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
        ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyEx(readOnly, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
        ERROR_ACCESS_DENIED);
    // Opening an existing key needs no right to create.
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(readOnly, "Plumet", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));

    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik\\Plumet"), ERROR_ACCESS_DENIED); // has 6.0
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik\\Plumet\\6.0"), ERROR_SUCCESS);
    // The parent handle opened earlier sees the deletion made through the root's path.
    EXPECT_EQ(RegDeleteKey(sub, "6.0"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik\\Plumet"), ERROR_SUCCESS);
    DWORD size = 0;
    // A handle outlives its key. Queries then answer ERROR_KEY_DELETED, and the handle still has
    // to be closed.
    EXPECT_EQ(RegQueryValueEx(sub, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(sub);

    HKEY writable = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik", 0, KEY_ALL_ACCESS, &writable), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(writable, "UserName"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(writable, "UserName"), ERROR_FILE_NOT_FOUND);
    // The deletion made through one handle shows through the other.
    EXPECT_EQ(QueryString(readOnly, "UserName"), "<missing>");
    RegCloseKey(writable);
    RegCloseKey(readOnly);
    EXPECT_EQ(ReadText(m_file).find("Plumet"), std::string::npos);
}

TEST_F(RegistryTest, DamagedFileReadsWhatItCanAndLosesNothingOnRewrite)
{
    const std::string damaged = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\n"
                                "\"UserName\"=\"Ann\"\n"
                                "\"Broken\"=dword:xyz\n"
                                "; a comment\n"
                                "[HKEY_NOWHERE\\Key]\n"
                                "\"Hidden\"=\"1\"\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik\\Plumet\\6.0]\n"
                                "\"ConfigDir\"=\"C:\\\\CFG\"\n"
                                "\"ConfigDir\"=\"C:\\\\OTHER\"\n";
    Preset(m_file, damaged);
    HKEY key = nullptr;
    // The capture surrounds the first call after the replacement, since that is when the new text
    // is read and the messages appear.
    testing::internal::CaptureStderr();
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik\\Plumet\\6.0", 0, KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("line 3"), std::string::npos) << messages;
    EXPECT_NE(messages.find("line 5"), std::string::npos) << messages;
    EXPECT_NE(messages.find("line 9"), std::string::npos) << messages;
    // Of two lines for the same value the first one counts.
    EXPECT_EQ(QueryString(key, "ConfigDir"), std::string("C:\\CFG", 7));

    // Adding a value forces the file to be written anew, which is when lines that were not
    // understood could get lost.
    EXPECT_EQ(RegSetValueEx(key, "Added", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2), ERROR_SUCCESS);
    RegCloseKey(key);
    std::string text = ReadText(m_file);
    for (const char* kept : { "\"Broken\"=dword:xyz", "; a comment", "[HKEY_NOWHERE\\Key]",
             "\"Hidden\"=\"1\"", "\"ConfigDir\"=\"C:\\\\OTHER\"" })
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " lost from\n" << text;

    // Deleting the value also drops its kept second line, which would otherwise come back.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik\\Plumet\\6.0", 0, KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "ConfigDir"), ERROR_SUCCESS);
    // Putting the same text back as a new file makes the next query read it from disk, so a
    // leftover second line would show up.
    Preset(m_file, ReadText(m_file));
    EXPECT_EQ(QueryString(key, "ConfigDir"), "<missing>");
    RegCloseKey(key);
}

TEST_F(RegistryTest, MissingFileIsAnEmptyRegistryCreatedOnFirstWrite)
{
    // Neither the file nor its two parent directories exist; the first write has to create them
    // all.
    fs::path nested = m_root / "new" / "dir" / "registry.txt";
    ::setenv("PLATFORM_REGISTRY", nested.c_str(), 1);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tovik", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
    // The parent key SOFTWARE was created on the way and gets a header of its own, before that of
    // its child.
    EXPECT_EQ(ReadText(nested),
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik]\n");
}
