// Share modes between two roots on one file, in this process and from another one.
#include <sys/wait.h>
#include <unistd.h>

#include "StorageTestSupport.h"

using namespace storagetest;

namespace {

constexpr DWORD T = STGM_TRANSACTED;

// Modes of two opens made one after the other, and the result of the second. The first must
// succeed in every case.
struct ShareCase {
    DWORD first;
    DWORD second;
    HRESULT expected;
};

// The check works both ways: the second open fails if the first denies its access, or if it denies
// access the first already has. So two readers that deny writing get along, but a reader that
// denies writing is refused after a writer.
const ShareCase shareCases[] = {
    { T | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, T | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
        STG_E_SHAREVIOLATION },
    { T | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, T | STGM_READ | STGM_SHARE_EXCLUSIVE, STG_E_SHAREVIOLATION },
    { T | STGM_READ | STGM_SHARE_EXCLUSIVE, T | STGM_READ | STGM_SHARE_DENY_NONE, STG_E_SHAREVIOLATION },
    { T | STGM_READ | STGM_SHARE_DENY_WRITE, T | STGM_READ | STGM_SHARE_DENY_WRITE, S_OK },
    { T | STGM_READ | STGM_SHARE_DENY_WRITE, T | STGM_READWRITE | STGM_SHARE_DENY_NONE,
        STG_E_SHAREVIOLATION },
    { T | STGM_READWRITE | STGM_SHARE_DENY_WRITE, T | STGM_READ | STGM_SHARE_DENY_NONE, S_OK },
    { T | STGM_READWRITE | STGM_SHARE_DENY_WRITE, T | STGM_READ | STGM_SHARE_DENY_WRITE,
        STG_E_SHAREVIOLATION },
    { T | STGM_READ | STGM_SHARE_DENY_READ, T | STGM_READ | STGM_SHARE_DENY_NONE, STG_E_SHAREVIOLATION },
    { T | STGM_READ | STGM_SHARE_DENY_READ, T | STGM_WRITE | STGM_SHARE_DENY_NONE, S_OK },
    { T | STGM_READ | STGM_SHARE_DENY_NONE, T | STGM_READWRITE | STGM_SHARE_DENY_NONE, S_OK },
    { T | STGM_READ | STGM_SHARE_DENY_NONE, T | STGM_READ | STGM_SHARE_EXCLUSIVE, STG_E_SHAREVIOLATION },
};

class ShareModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ref<IStorage> root;
        // Created without STGM_TRANSACTED, so no Commit is made. The root is released when SetUp
        // ends; otherwise its exclusive mode would refuse the opens in the tests.
        ASSERT_EQ(S_OK,
            StgCreateDocfile(m_path.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &root));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Header", Pattern(8, 1)));
    }
    // Must stay above m_path, whose initializer uses it.
    ScratchDir m_dir;
    std::u16string m_path = m_dir.Path("shared.stg");
};

TEST_F(ShareModeTest, SecondOpenInThisProcess)
{
    for (const ShareCase& c : shareCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        // Declared inside the loop so that both are released before the next case opens the same
        // file.
        Ref<IStorage> first, second;
        ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, c.first, nullptr, 0, &first));
        EXPECT_EQ(c.expected, StgOpenStorage(m_path.c_str(), nullptr, c.second, nullptr, 0, &second));
        // A refused open must also leave the pointer null.
        EXPECT_EQ(c.expected == S_OK, bool(second));
    }
}

TEST_F(ShareModeTest, SecondOpenFromAnotherProcess)
{
    for (const ShareCase& c : shareCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        Ref<IStorage> first;
        ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, c.first, nullptr, 0, &first));
        // The first storage stays open in the parent while the child tries the second open. The
        // child starts with copies of the parent's memory and descriptors.
        pid_t child = fork();
        if (child == 0) {
            IStorage* second = nullptr;
            HRESULT hr = StgOpenStorage(m_path.c_str(), nullptr, c.second, nullptr, 0, &second);
            // The verdict travels in the exit status, because a failure recorded in the child
            // would not reach the parent's test results. _exit skips destructors and exit
            // handlers, so the child does not clean up what the parent still uses.
            _exit(hr == c.expected ? 0 : 1);
        }
        int status = 0;
        // Waits for the child before the first storage is released at the end of the round.
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST_F(ShareModeTest, ThePreviewFallbackSeesTheDocumentsExclusiveOpen)
{
    Ref<IStorage> document, preview;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, 0x10012, nullptr, 0, &document));
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgOpenStorage(m_path.c_str(), nullptr, 0x10012, nullptr, 0, &preview));
    // Asking for a different mode does not help while the document is open; the same call succeeds
    // once it is released.
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgOpenStorage(m_path.c_str(), nullptr, 0x10010, nullptr, 0, &preview));
    document.Reset();
    EXPECT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, 0x10010, nullptr, 0, &preview));
}

TEST_F(ShareModeTest, LocksFollowTheFileAcrossACommit)
{
    Ref<IStorage> document, other;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, 0x10012, nullptr, 0, &document));
    ASSERT_EQ(S_OK, PutStream(document.p, u"More", Pattern(10, 2)));
    ASSERT_EQ(S_OK, document->Commit(3));
    // The document is still open after its commit, so the file now found under this path must be
    // as closed to others as before.
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgOpenStorage(m_path.c_str(), nullptr, 0x10010, nullptr, 0, &other));
}

TEST_F(ShareModeTest, CreateOverAnOpenFileIsRefused)
{
    Ref<IStorage> document, created;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, 0x10010, nullptr, 0, &document));
    EXPECT_EQ(STG_E_SHAREVIOLATION,
        StgCreateDocfile(m_path.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &created));
    // The document must go first, as it may block the open below.
    document.Reset();
    EXPECT_EQ(Pattern(8, 1), [&] {
        Ref<IStorage> root;
        StgOpenStorage(m_path.c_str(), nullptr, 0x10010, nullptr, 0, &root);
        // If the open fails, the empty vector makes the comparison fail without using a null root.
        // Equal bytes show that the refused create left the old contents in place.
        return root ? GetStream(root.p, u"Header") : std::vector<uint8_t>();
    }());
}

} // namespace
