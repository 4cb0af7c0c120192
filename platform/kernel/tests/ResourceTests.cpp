/*
 * Reads strings and raw resources built into the test program and checks their contents, sizes and
 * errors. A resource is reached in steps: FindResource gives a handle, SizeofResource its length,
 * and LoadResource followed by LockResource a pointer to its bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/tests/ResourceTestIds.h"
#include "platform/win32.h"

namespace {

TEST(LoadStringTest, CopiesTruncatesOrLeavesTheBuffer)
{
    // The size includes the terminator: 13 holds all 12 characters of the greeting, 12 leaves 11.
    // An absent string or a size of 0 leaves the buffer alone, whereas a size of 1 writes just the
    // terminator.
    struct Case {
        UINT id;
        int bufferMax;
        int answer;
        const char* text; // nullptr: the buffer stays as it was
    } cases[] = {
        { IDS_HELLO, 64, 12, "Hello, world" },
        { IDS_HELLO, 13, 12, "Hello, world" },
        { IDS_HELLO, 12, 11, "Hello, worl" },
        { IDS_HELLO, 1, 0, "" },
        { IDS_HELLO, 0, 0, nullptr },
        { IDS_EMPTY_NEIGHBOUR, 64, 0, nullptr },
        { IDS_SECOND_BLOCK, 64, 12, "Second block" },
        { 999, 64, 0, nullptr },
        { IDS_ACCENTS, 64, 8, "Caf\xe9 \x80 ?" },
    };
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(nullptr, c.id, buffer, c.bufferMax), c.answer) << c.id << "/" << c.bufferMax;
        if (c.text)
            EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.bufferMax;
        else
            EXPECT_EQ(buffer[0], '#') << c.id << "/" << c.bufferMax;
    }
}

TEST(FindResourceTest, ByNumberAndByName)
{
    HMODULE self = GetModuleHandle(nullptr);
    HRSRC help = FindResource(self, MAKEINTRESOURCE(IDR_HELP_TABLE), MAKEINTRESOURCE(4096));
    ASSERT_TRUE(help);
    ASSERT_EQ(SizeofResource(self, help), 24u);
    const DWORD* pairs = static_cast<const DWORD*>(LockResource(LoadResource(self, help)));
    ASSERT_TRUE(pairs);
    EXPECT_EQ(pairs[0], 100u);
    EXPECT_EQ(pairs[3], 1001u);

    // A string of # and digits means the same as the number, so "#4096" names the type found by
    // number above.
    HRSRC file = FindResource(nullptr, MAKEINTRESOURCE(IDR_TABLE_FILE), "#4096");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, file))),
                  SizeofResource(nullptr, file)),
        "table from a file\n");

    HRSRC wave = FindResource(nullptr, "Click", "wave");
    ASSERT_TRUE(wave);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(nullptr, wave)), "RIFF", 4), 0);
    EXPECT_TRUE(FindResource(nullptr, "TILES", RT_RCDATA));
    // FALSE is the success answer of FreeResource on 32-bit Windows.
    EXPECT_FALSE(FreeResource(LoadResource(nullptr, wave)));
}

TEST(FindResourceTest, MissingResourcesSayWhatWasMissing)
{
    // The type is looked up first: where it has resources, only the name is reported missing,
    // while a type with none gives the type error. "#x" holds no number and is simply not found.
    struct Case {
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    } cases[] = {
        { MAKEINTRESOURCE(1), MAKEINTRESOURCE(4096), ERROR_RESOURCE_NAME_NOT_FOUND },
        { "CLACK", "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND },
        { MAKEINTRESOURCE(1), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND },
        { "#x", "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND },
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(FindResource(nullptr, c.name, c.type));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The address of a local variable was never handed out by FindResource, so it must give null
    // and a size of 0.
    int local = 0;
    EXPECT_FALSE(LoadResource(nullptr, reinterpret_cast<HRSRC>(&local)));
    EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(&local)), 0u);
}

} // namespace
