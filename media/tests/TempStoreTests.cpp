/*
 * These tests run the temporary store against a private directory tree, with drive letters,
 * registry, INI file and semaphore name all set up for one test. Start opens the store, items are
 * created, written and read through mmio calls, and the results are checked both by the store's
 * own item names and by the files on disk. The INI file carries state from one start to the next:
 * the directory list and the clean exit flag. Anything a test changes there or on the drives has
 * to be in place before Start, except the free space, which counts while writing.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "media/TempStore.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/Disk.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/TempFiles.h"
#include "platform/testing/Testing.h"
#include "platform/user/MessageBox.h"
#include "utilities/config.h"

namespace fs = std::filesystem;

namespace {

// Drive D: holds the suite directory, E: is the temporary directory; the Windows directory lives
// under the test's own data directory. Each test has its own semaphore name.
class TempStoreTest : public ::testing::Test {
protected:
    // Everything the store looks up must exist before a test calls Start. The INI file is found
    // through the registry's ConfigDir, so both are written first, and a lookup remembered from an
    // earlier test is then forgotten.
    void SetUp() override
    {
        auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs of the same test from sharing a directory or a
        // semaphore. Two tests below build the same name again.
        std::string unique = std::string(test->name()) + "-" + std::to_string(::getpid());
        m_root = fs::temp_directory_path() / ("tempstore-" + unique);
        fs::remove_all(m_root);
        for (const char* dir : { "drive/Suite", "drive/Extra", "tmp", "data/tovik/windows" })
            fs::create_directories(m_root / dir);
        ::setenv("TMPDIR", (m_root / "tmp").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ::setenv("PLATFORM_REGISTRY", (m_root / "registry.txt").c_str(), 1);
        platform::SetDriveTable("C=/;D=" + (m_root / "drive").string() + ";E=" + (m_root / "tmp").string());
        std::ofstream(m_root / "registry.txt")
            << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tovik\\Plumet\\6.0]\n"
               "\"ConfigDir\"=\"D:\\\\Suite\"\n";
        // An empty section: no directories listed and no clean exit flag.
        Config("");
        utilities::ForgetConfigLookup();
        playback::SetTempStoreSemaphoreName(("TempStoreTest-" + unique).c_str());
    }
    void TearDown() override
    {
        // Shuts down once for each start still open, before the drives and directories go away.
        for (int i = 0; i < m_started; ++i)
            TempStoreShutdown();
        // Lifts the limit that the full disk test sets, which would otherwise reach later tests.
        platform::SetDriveFreeSpace('E', std::nullopt);
        utilities::ForgetConfigLookup();
        platform::SetDriveTable("");
        ::unsetenv("TMPDIR");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("PLATFORM_REGISTRY");
        fs::remove_all(m_root);
    }
    // Replaces the whole file, so entries from an earlier call or an earlier start are gone.
    void Config(const std::string& body)
    {
        std::ofstream(m_root / "drive/Suite/tovikapp.ini") << "[TempStore]\n" << body;
    }
    // The default "-" tells a missing entry from one that holds "0" or "1". The path is in
    // capitals while the file on disk is not, so the lookup has to ignore case.
    std::string Value(const std::string& key)
    {
        char value[MAX_PATH];
        GetPrivateProfileString("TempStore", key.c_str(), "-", value, MAX_PATH, "D:\\SUITE\\TOVIKAPP.INI");
        return value;
    }
    // Only a successful start is counted, so TearDown makes no shutdown too many.
    bool Start()
    {
        bool running = TempStoreStartup();
        m_started += running;
        return running;
    }
    // For a shutdown in mid-test; it lowers the count so that TearDown does not repeat it.
    void Stop()
    {
        TempStoreShutdown();
        --m_started;
    }
    static std::string TempPath()
    {
        char path[MAX_PATH];
        GetTempPathA(MAX_PATH, path);
        return path;
    }
    // The system gives this path without a final backslash, while the store writes its directories
    // with one.
    static std::string WindowsDir()
    {
        char path[MAX_PATH];
        GetWindowsDirectoryA(path, MAX_PATH);
        return std::string(path) + "\\";
    }
    // Gives an empty string when the store knows no such item.
    static std::string ItemName(DWORD number)
    {
        char name[MAX_PATH];
        return TempStoreGetItemName(number, name, MAX_PATH) ? name : "";
    }

    fs::path m_root;
    int m_started = 0;
};

} // namespace

TEST_F(TempStoreTest, ItemsTakeTheSmallestFreeNumberAndKeepTheirBytes)
{
    ASSERT_TRUE(Start());
    DWORD numbers[3];
    for (DWORD& number : numbers) {
        HMMIO item = TempStoreCreateItem(&number, 100);
        ASSERT_TRUE(item);
        std::string text = "item " + std::to_string(number);
        EXPECT_EQ(mmioWrite(item, text.data(), LONG(text.size())), LONG(text.size()));
        EXPECT_TRUE(TempStoreCloseItem(item));
    }
    EXPECT_EQ(numbers[0], 1u);
    EXPECT_EQ(numbers[2], 3u);
    EXPECT_EQ(ItemName(2), TempPath() + "0002.TVS");
    EXPECT_TRUE(fs::exists(m_root / "tmp/0002.TVS"));

    // Leaves a gap between 1 and 3, which the next item has to fill instead of taking 4.
    TempStoreDeleteItem(2);
    EXPECT_FALSE(fs::exists(m_root / "tmp/0002.TVS"));
    EXPECT_EQ(ItemName(2), "");
    EXPECT_FALSE(TempStoreOpenItem(2, 0)) << "a number between two present ones is not found";
    DWORD again = 0;
    HMMIO item = TempStoreCreateItem(&again, 1);
    EXPECT_EQ(again, 2u);
    TempStoreCloseItem(item);

    HMMIO third = TempStoreOpenItem(3, 0);
    ASSERT_TRUE(third);
    char back[16] {};
    // The item holds the six bytes of "item 3"; the zeroed buffer ends the string for the
    // comparison.
    EXPECT_EQ(mmioRead(third, back, sizeof back), 6);
    EXPECT_STREQ(back, "item 3");
    EXPECT_EQ(mmioWrite(third, "x", 1), -1) << "opened for reading";
    TempStoreCloseItem(third);
}

// The store's files have four hex digits and the extension TVS, in either case. KEEP.TVS fails on
// its letters and 00A1.TVSX on its extension, so both stay.
TEST_F(TempStoreTest, AFirstStartAfterAnUncleanExitDeletesOnlyTheStoresFiles)
{
    for (const char* name : { "00A1.TVS", "0fff.tvs", "KEEP.TVS", "00A1.TVSX", "notes.txt" })
        std::ofstream(m_root / "tmp" / name) << "x";
    ASSERT_TRUE(Start());
    EXPECT_FALSE(fs::exists(m_root / "tmp/00A1.TVS"));
    EXPECT_FALSE(fs::exists(m_root / "tmp/0fff.tvs"));
    for (const char* kept : { "KEEP.TVS", "00A1.TVSX", "notes.txt" })
        EXPECT_TRUE(fs::exists(m_root / "tmp" / kept)) << kept;
    // The flag was missing, and the start leaves it missing; the shutdown writes 1.
    EXPECT_EQ(Value("CleanExit"), "-");
    Stop();
    EXPECT_EQ(Value("CleanExit"), "1");

    // After a clean exit nothing is deleted and the flag is taken back.
    std::ofstream(m_root / "tmp/00B2.TVS") << "x";
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fs::exists(m_root / "tmp/00B2.TVS"));
    EXPECT_EQ(Value("CleanExit"), "0");
}

TEST_F(TempStoreTest, ASecondInstanceNamesItsItemsApartAndDeletesNothing)
{
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "TempStoreTest-" + std::string(test->name()) + "-" + std::to_string(::getpid());
    // Stands in for a running first instance. The name must match the one SetUp gave the store, or
    // the store would take itself for the first and clean up.
    HANDLE first = CreateSemaphore(nullptr, 1, 100000, name.c_str());
    ASSERT_TRUE(first);
    std::ofstream(m_root / "tmp/0001.TVS") << "the first instance's";
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fs::exists(m_root / "tmp/0001.TVS"));
    DWORD number = 0;
    HMMIO item = TempStoreCreateItem(&number, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(number, 1u);
    // Instance number 1 adds 4096 to the item number, so item 1 is named 1001 in hex. The number
    // handed to the caller stays 1.
    EXPECT_EQ(ItemName(1), TempPath() + "1001.TVS");
    TempStoreCloseItem(item);
    Stop();
    CloseHandle(first);
}

TEST_F(TempStoreTest, InstancesFromTheSixteenthOnNameEveryItemApartInTheCleanUpsForm)
{
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "TempStoreTest-" + std::string(test->name()) + "-" + std::to_string(::getpid());
    // Sixteen instances run before this one: its number is 16, and 16 × 4096 + n has five digits.
    HANDLE first = CreateSemaphore(nullptr, 1, 100000, name.c_str());
    ASSERT_TRUE(first);
    // Raises the count from 1 to 16.
    ReleaseSemaphore(first, 15, nullptr);
    // An earlier instance's file with the first name this one would take.
    std::ofstream(m_root / "tmp/0001.TVS") << "another instance's";
    ASSERT_TRUE(Start());
    std::set<std::string> names;
    for (DWORD n = 1; n <= 20; ++n) {
        DWORD number = 0;
        HMMIO item = TempStoreCreateItem(&number, 1);
        ASSERT_TRUE(item);
        EXPECT_EQ(number, n);
        std::string path = ItemName(number);
        // The last eight characters are the four of the name and ".TVS".
        std::string file = path.substr(path.size() - 8);
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(file[0])) && file.substr(4) == ".TVS") << file;
        names.insert(file);
        TempStoreCloseItem(item);
    }
    // A set drops duplicates, so 20 entries mean that no two items shared a file.
    EXPECT_EQ(names.size(), 20u) << "every item its own file";
    EXPECT_EQ(names.count("0001.TVS"), 0u);
    std::ifstream kept(m_root / "tmp/0001.TVS");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "another instance's");
    Stop();
    CloseHandle(first);
}

TEST_F(TempStoreTest, ADirectoryListedTwiceStandsOnceAndTheEntriesAreRewritten)
{
    // Dir0 and Dir1 differ only in case, Dir2 does not exist and Dir3 repeats the temporary
    // directory. After the start the temporary directory comes first, Extra follows once, and the
    // Windows directory closes the list at Dir2. The old Dir3 must be gone.
    Config("Dir0=D:\\Extra\nDir1=d:\\extra\nDir2=D:\\Missing\nDir3=" + TempPath() + "\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(Value("Dir0"), TempPath());
    EXPECT_EQ(Value("Dir1"), "D:\\Extra\\");
    EXPECT_EQ(Value("Dir2"), WindowsDir());
    EXPECT_EQ(Value("Dir3"), "-");
    EXPECT_EQ(Value("Dir4"), "-");
}

TEST_F(TempStoreTest, AWriteThatFillsTheDiskContinuesInTheNextDirectory)
{
    Config("Dir0=D:\\Extra\n");
    ASSERT_TRUE(Start());
    platform::SetDriveFreeSpace('E', 1000);
    DWORD number = 0;
    // The 500 bytes asked for fit into the 1000 free ones, so the item begins on drive E:.
    HMMIO item = TempStoreCreateItem(&number, 500);
    ASSERT_TRUE(item);
    EXPECT_EQ(ItemName(number), TempPath() + "0001.TVS");
    std::string data(3000, '\0');
    // A changing pattern, so that a lost or shifted block shows up when the bytes are compared.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    // More than drive E: has free, yet the caller sees a full write and keeps using the same
    // handle.
    EXPECT_EQ(mmioWrite(item, data.data(), 1200), 1200);
    EXPECT_EQ(mmioWrite(item, data.data() + 1200, 1800), 1800);
    EXPECT_EQ(ItemName(number), "D:\\Extra\\0001.TVS");
    EXPECT_FALSE(fs::exists(m_root / "tmp/0001.TVS"));
    std::string back(3000, '\0');
    // Reading from the start proves that the move carried over what was written before.
    ASSERT_EQ(mmioSeek(item, 0, SEEK_SET), 0);
    EXPECT_EQ(mmioRead(item, back.data(), 3000), 3000);
    EXPECT_EQ(back, data);
    TempStoreCloseItem(item);
    TempStoreDeleteItem(number);
    EXPECT_TRUE(fs::is_empty(m_root / "drive/Extra"));
}

TEST_F(TempStoreTest, WithoutAConfigurationTheStoreWorksInTheTemporaryDirectoryWithoutABox)
{
    // Takes away the ConfigDir that SetUp registered; the lookup must be forgotten again for this
    // to count.
    std::ofstream(m_root / "registry.txt") << "REGEDIT4\n";
    utilities::ForgetConfigLookup();
    platform::ClearMessageBoxLog();
    ASSERT_TRUE(Start());
    DWORD number = 0;
    HMMIO item = TempStoreCreateItem(&number, 16);
    ASSERT_NE(item, nullptr);
    // A match at position 0 means that the name begins with the temporary path.
    EXPECT_EQ(ItemName(number).rfind(TempPath(), 0), 0u) << ItemName(number);
    TempStoreCloseItem(item);
    TempStoreDeleteItem(number);
    Stop();
    EXPECT_TRUE(platform::MessageBoxesShown().empty());
}

TEST_F(TempStoreTest, CopiesComeShortWhenTheSourceDoes)
{
    ASSERT_TRUE(Start());
    DWORD a = 0, b = 0;
    HMMIO source = TempStoreCreateItem(&a, 1), target = TempStoreCreateItem(&b, 1);
    std::string data(20000, 'q');
    ASSERT_EQ(mmioWrite(source, data.data(), LONG(data.size())), LONG(data.size()));
    // The source stands at its end after the write, so a full copy shows that StreamCopy starts
    // from the beginning by itself.
    EXPECT_TRUE(StreamCopy(target, source));
    EXPECT_EQ(mmioSeek(target, 0, SEEK_END), 20000);
    // Ten bytes are left, fewer than the 20 asked for. A count of 0 is reported as a failure as
    // well.
    mmioSeek(source, 19990, SEEK_SET);
    EXPECT_FALSE(StreamCopyBytes(target, source, 20));
    EXPECT_FALSE(StreamCopyBytes(target, source, 0));
    TempStoreCloseItem(source);
    TempStoreCloseItem(target);
}
