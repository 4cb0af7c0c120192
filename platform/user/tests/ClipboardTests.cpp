/*
 * Puts data on the clipboard and reads it back, within one process and across a fork, and checks
 * how registered formats are numbered. The fixture points PLATFORM_CLIPBOARD at a file named for
 * the pid before a test makes its first clipboard call, so test processes running side by side
 * don't share one. The tests follow the order the API needs: open, empty, set, close, then open
 * again to read.
 */
#include "RecordingWindow.h"

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace usertest;

namespace {

class Clipboard : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        path = ::testing::TempDir() + "clipboard-" + std::to_string(getpid());
        setenv("PLATFORM_CLIPBOARD", path.c_str(), 1);
    }
    void TearDown() override
    {
        // The clipboard owns what was put on it until it is emptied.
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
        std::remove(path.c_str());
        UserTest::TearDown();
    }
    std::string path;
};

// The block holds strlen + 1 bytes, so "hello" takes 6 with its terminator. It belongs to the
// caller until SetClipboardData accepts it.
HGLOBAL Text(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    return block;
}

TEST_F(Clipboard, NeedsToBeOpenAndKeepsWhatWasSet)
{
    // A refused block stays with the caller, hence the GlobalFree below; the accepted "hello"
    // block is not freed here.
    HGLOBAL refused = Text("x");
    EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
    GlobalFree(refused);
    HWND w = Create(WS_POPUP);
    ASSERT_TRUE(OpenClipboard(w));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_TEXT, Text("hello")), nullptr);
    ASSERT_TRUE(CloseClipboard());
    // EmptyClipboard made the window that opened the clipboard its owner, and closing doesn't end
    // that.
    EXPECT_EQ(GetClipboardOwner(), w);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "hello");
    GlobalUnlock(data);
    CloseClipboard();
}

TEST_F(Clipboard, RegisteredFormatsShareTheirNumberByName)
{
    UINT format = RegisterClipboardFormat("Tovik Dialog");
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("TOVIK DIALOG"), format);
    char name[32];
    EXPECT_GT(GetClipboardFormatName(format, name, sizeof name), 0);
}

TEST_F(Clipboard, TextAndRegisteredFormatsCrossToAnotherProcess)
{
    UINT format = RegisterClipboardFormat("Tovik Dialog Definition");
    // The child inherits PLATFORM_CLIPBOARD, so both processes work on the file named for the
    // parent's pid.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = OpenClipboard(nullptr) && EmptyClipboard() && SetClipboardData(CF_TEXT, Text("from child"))
            && SetClipboardData(RegisterClipboardFormat("Tovik Dialog Definition"), Text("DIALOG 1"))
            && CloseClipboard();
        // _exit keeps the forked copy of the test program from running the parent's exit handlers
        // or flushing its buffers twice.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE text = GetClipboardData(CF_TEXT);
    HANDLE definition = GetClipboardData(format);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "from child");
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(definition)), "DIALOG 1");
    GlobalUnlock(text);
    GlobalUnlock(definition);
    EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_TEXT));
    CloseClipboard();
}

} // namespace
