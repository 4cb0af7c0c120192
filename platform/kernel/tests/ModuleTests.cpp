/*
 * Loads a real shared library through the Win32 module calls and checks its identity, exports,
 * resources and path. The fixture holds one load for the length of each test and releases it in
 * TearDown. The command line is tested without the fixture, and so is unloading, which needs the
 * module's last reference to go away.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"

namespace {

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibrary("TESTMOD.DLL");
        ASSERT_TRUE(m_module) << GetLastError();
    }
    void TearDown() override
    {
        // TearDown also runs when the ASSERT in SetUp has failed, and then there is no module to
        // free.
        if (m_module) {
            EXPECT_TRUE(FreeLibrary(m_module));
        }
    }
    HMODULE m_module = nullptr;
};

TEST_F(ModuleTest, LoadsByBareNameWithoutRegardToCase)
{
    HMODULE again = LoadLibrary("testmod");
    EXPECT_EQ(again, m_module);
    // Each successful LoadLibrary needs its own FreeLibrary. After this one the fixture's load
    // still holds the module, so the lookup below finds it.
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_EQ(GetModuleHandle("TestMod.dll"), m_module);
    // A null name stands for the program itself.
    EXPECT_NE(GetModuleHandle(nullptr), m_module);
    SetLastError(0);
    EXPECT_FALSE(LoadLibrary("NOSUCHLIB.DLL"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModuleTest, ExportsByNameAndByOrdinal)
{
    FARPROC byName = GetProcAddress(m_module, "TestModuleAnswer");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName(), 42);
    // MAKEINTRESOURCE passes a number in place of a name pointer, here ordinal 1, which leads to
    // the same function.
    EXPECT_EQ(GetProcAddress(m_module, MAKEINTRESOURCE(1)), byName);
    FARPROC seventeen = GetProcAddress(m_module, MAKEINTRESOURCE(17));
    ASSERT_TRUE(seventeen);
    EXPECT_EQ(seventeen(), 17);

    SetLastError(0);
    // Ordinals may have gaps: 1 and 17 exist, 2 does not.
    EXPECT_FALSE(GetProcAddress(m_module, MAKEINTRESOURCE(2)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // The platform library's functions are the module's imports, not its exports.
    EXPECT_FALSE(GetProcAddress(m_module, "_Z10LoadStringP11HINSTANCE__jPci"));
}

TEST_F(ModuleTest, ResourcesComeFromTheModuleAsked)
{
    char text[64];
    // The id 1 exists in both the module and the program, so the text shows which one was
    // searched. The returned length leaves out the terminator: 15 here and 12 for the program's
    // string.
    EXPECT_EQ(LoadString(m_module, 1, text, sizeof text), 15);
    EXPECT_STREQ(text, "From the module");
    EXPECT_EQ(LoadString(nullptr, 1, text, sizeof text), 12);
    EXPECT_STREQ(text, "Hello, world");
    HRSRC data = FindResource(m_module, MAKEINTRESOURCE(7), RT_RCDATA);
    ASSERT_TRUE(data);
    EXPECT_EQ(*static_cast<const DWORD*>(LockResource(LoadResource(m_module, data))), 7u);
    // A resource of the module is not found through the program; the search does not spread to
    // other modules.
    EXPECT_FALSE(FindResource(nullptr, MAKEINTRESOURCE(7), RT_RCDATA));

    HRSRC generated = FindResource(m_module, MAKEINTRESOURCE(8), MAKEINTRESOURCE(4096));
    ASSERT_TRUE(generated);
    // Built with an explicit size because resource data need not end in a zero byte.
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(m_module, generated))),
                  SizeofResource(m_module, generated)),
        "table from a file\n");
}

TEST_F(ModuleTest, FileNameIsAWindowsPath)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileName(m_module, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(path));
    std::string name(path);
    EXPECT_EQ(name.substr(0, 3), "C:\\");
    // 14 is the length of the expected ending, including its backslash.
    EXPECT_EQ(name.substr(name.size() - 14), "\\libTESTMOD.so") << name;
    EXPECT_EQ(name.find('/'), std::string::npos);

    char shortBuffer[8];
    SetLastError(0);
    // With too small a buffer the result is the buffer size, 8, and the buffer holds the first 7
    // characters and a terminator.
    EXPECT_EQ(GetModuleFileName(m_module, shortBuffer, sizeof shortBuffer), 8u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(shortBuffer), name.substr(0, 7));

    ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
    EXPECT_NE(std::string(path).find("platform_kernel_tests"), std::string::npos) << path;
}

TEST(CommandLineTest, StartsWithTheProgramAsAWindowsPath)
{
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileName(nullptr, self, sizeof self), 0u);
    std::string line = GetCommandLine();
    std::string program = self;
    // A path containing a space appears in quotes on the command line, so the expected text is
    // quoted the same way.
    if (program.find(' ') != std::string::npos) {
        program.insert(0, 1, '"');
        program.push_back('"');
    }
    EXPECT_EQ(line.substr(0, program.size()), program) << line;
    // Compares pointers, not text: repeated calls must return the same string in memory.
    EXPECT_EQ(GetCommandLine(), GetCommandLine());
}

// Uses no fixture, since the fixture's own load would keep the module in place after FreeLibrary.
TEST(ModuleUnloadTest, AFreedModuleAndItsResourcesAreGone)
{
    HMODULE module = LoadLibrary("TESTMOD.DLL");
    ASSERT_TRUE(module);
    ASSERT_TRUE(FreeLibrary(module));
    SetLastError(0);
    // The stale handle itself is refused, which is a different error from a resource that cannot
    // be found.
    EXPECT_FALSE(FindResource(module, MAKEINTRESOURCE(7), RT_RCDATA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(GetModuleHandle("TESTMOD"));
    EXPECT_FALSE(FreeLibrary(module));
}

} // namespace
