/*
 * Reads the version resource of a loaded test module through the Win32 version calls and checks
 * the answers. The fixture loads the module, asks for its path and then for the size of its
 * version block, and fills m_block, which the tests query with VerQueryValue. The last two tests
 * turn to refusals: a short buffer, a program without version information, a missing file, and a
 * damaged resource registered for the program itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/ResourceTable.h"
#include "platform/win32.h"

namespace {

class FileVersionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibrary("TESTMOD.DLL");
        ASSERT_TRUE(m_module);
        char path[MAX_PATH];
        ASSERT_GT(GetModuleFileName(m_module, path, sizeof path), 0u);
        m_path = path;
        // Starts at 7 so that the check for 0 below proves the call wrote to it.
        DWORD handle = 7;
        DWORD size = GetFileVersionInfoSize(m_path.c_str(), &handle);
        EXPECT_EQ(handle, 0u);
        ASSERT_GT(size, 0u);
        m_block.resize(size);
        ASSERT_TRUE(GetFileVersionInfo(m_path.c_str(), 0, size, m_block.data()));
    }
    void TearDown() override { FreeLibrary(m_module); }

    HMODULE m_module = nullptr;
    std::string m_path;
    std::vector<BYTE> m_block;
};

TEST_F(FileVersionTest, FixedInformationAndTranslation)
{
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(m_block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020005u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, 2u);

    ASSERT_TRUE(VerQueryValue(m_block.data(), "\\VarFileInfo\\Translation", &value, &length));
    // One pair of 16-bit words, language then code page. 0x409 and 1252 (0x4E4), written as four
    // hex digits each, form the 040904E4 key of the string queries.
    ASSERT_EQ(length, 4u);
    const WORD* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x409);
    EXPECT_EQ(translation[1], 1252);
}

TEST_F(FileVersionTest, StringValuesByLanguageAndCodePage)
{
    // The second row shows that keys match without regard to case. The last two show that a
    // missing key and a language the module lacks both fail, with no fallback to another language.
    struct Case {
        const char* subBlock;
        const char* text; // nullptr: not found
    } cases[] = {
        { "\\StringFileInfo\\040904E4\\FileVersion", "2.5.0.1" },
        { "\\stringfileinfo\\040904e4\\fileversion", "2.5.0.1" },
        { "\\StringFileInfo\\040904E4\\FileDescription", "Test module" },
        { "\\StringFileInfo\\040904E4\\CompanyName", nullptr },
        { "\\StringFileInfo\\040704E4\\FileVersion", nullptr },
    };
    for (const Case& c : cases) {
        LPVOID value = nullptr;
        UINT length = 0;
        BOOL found = VerQueryValue(m_block.data(), c.subBlock, &value, &length);
        // A mismatch ends the test here, because value is read as a string below and would still
        // be null after a failed query.
        ASSERT_EQ(found != FALSE, c.text != nullptr) << c.subBlock;
        if (c.text) {
            EXPECT_STREQ(static_cast<const char*>(value), c.text);
            EXPECT_EQ(length, std::strlen(c.text) + 1);
        }
    }
}

TEST_F(FileVersionTest, FilesWithoutVersionInformation)
{
    std::vector<BYTE> shortBlock(m_block.size() - 1);
    SetLastError(0);
    EXPECT_FALSE(
        GetFileVersionInfo(m_path.c_str(), 0, static_cast<DWORD>(shortBlock.size()), shortBlock.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    DWORD handle = 0;
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileName(nullptr, self, sizeof self), 0u);
    // The expected error changes from one call to the next, so a code left over from the previous
    // call cannot pass.
    EXPECT_EQ(GetFileVersionInfoSize(self, &handle), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(GetFileVersionInfoSize("C:\\no\\such\\file.dll", &handle), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // A raw resource has no code page 1252 copies, so its texts are not answered.
    HRSRC resource = FindResource(m_module, MAKEINTRESOURCE(1), RT_VERSION);
    ASSERT_TRUE(resource);
    LPVOID value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValue(LockResource(LoadResource(m_module, resource)),
        "\\StringFileInfo\\040904E4\\FileVersion", &value, &length));
}

// Version information of the program itself whose first node's stored length does not fit its
// bytes: the program has none, so no block is made whose tag lands on that length.
TEST_F(FileVersionTest, VersionInformationWhoseLengthDoesNotFitIsNone)
{
    HRSRC resource = FindResource(m_module, MAKEINTRESOURCE(1), RT_VERSION);
    ASSERT_TRUE(resource);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(m_module, resource)));
    const DWORD size = SizeofResource(m_module, resource);
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileName(nullptr, self, sizeof self), 0u);
    // 0, 4 and 5 are shorter than the three 16-bit fields that open a version node; size + 2 runs
    // past the end of the data.
    for (WORD stored : { WORD(0), WORD(4), WORD(5), WORD(size + 2) }) {
        SCOPED_TRACE(stored);
        // 64-bit elements keep the copy aligned to eight bytes. The count rounds up: 10 bytes
        // would take 2 elements.
        std::vector<uint64_t> data((size + 7) / 8);
        std::memcpy(data.data(), bytes, size);
        // Overwrites the root node's length and leaves the other bytes intact, so the length alone
        // causes the refusal.
        std::memcpy(data.data(), &stored, sizeof stored);
        const platform::ResourceEntry entry { { nullptr, WORD(UINT_PTR(RT_VERSION)) }, { nullptr, 1 },
            reinterpret_cast<const unsigned char*>(data.data()), size };
        static platform::ResourceTable table;
        table = { &entry, 1 };
        // Declared last, so it is destroyed before the entry and data that the table points to.
        // The query has to run while all of them are alive.
        platform::ResourceTableRegistrar registered(table);
        DWORD handle = 0;
        SetLastError(0);
        EXPECT_EQ(GetFileVersionInfoSize(self, &handle), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    }
}

} // namespace
