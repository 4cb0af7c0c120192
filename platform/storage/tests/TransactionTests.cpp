// Transacted and direct roots: commit, revert, release without commit, write-through, and the
// old file surviving a commit that fails part way.
#include <csignal>
#include <sys/resource.h>

#include "StorageTestSupport.h"

using namespace storagetest;

namespace {

constexpr DWORD Transacted = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED; // 0x10012
constexpr DWORD TransactedRead = STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED; // 0x10010
constexpr DWORD Direct = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Every test starts from a closed file holding two streams. Kept, at 3000 bytes, lies below the
// format's usual 4096-byte mini stream cutoff and Big, at 50000, above it, so small and regular
// streams are both covered.
class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The direct root is released when SetUp returns, which closes the file so that the tests
        // can open it exclusively.
        Ref<IStorage> root;
        ASSERT_EQ(S_OK, StgCreateDocfile(m_path.c_str(), Direct | STGM_CREATE, 0, &root));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Kept", Pattern(3000, 7)));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Big", Pattern(50000, 8)));
    }
    // Reads a stream through a new root, so it sees what is in the file and not the pending
    // changes of another root. The open is exclusive: a test must release its own root first. hr
    // receives the failure of either the root's or the stream's open.
    std::vector<uint8_t> Committed(const std::u16string& name, HRESULT* hr = nullptr)
    {
        Ref<IStorage> root;
        HRESULT opened = StgOpenStorage(m_path.c_str(), nullptr, TransactedRead, nullptr, 0, &root);
        if (FAILED(opened)) {
            if (hr)
                *hr = opened;
            return {};
        }
        return GetStream(root.p, name, hr);
    }

    // Must stay declared before m_path, whose initializer uses it.
    ScratchDir m_dir;
    std::u16string m_path = m_dir.Path("show.stg");
};

// SetUp never calls Commit, so finding both streams shows that releasing a direct root is enough
// to save them.
TEST_F(TransactionTest, DirectRootWritesOnRelease)
{
    EXPECT_EQ(Pattern(3000, 7), Committed(u"Kept"));
    EXPECT_EQ(Pattern(50000, 8), Committed(u"Big"));
}

// Covers an addition and a deletion: after the release New must be missing and Kept must be back.
TEST_F(TransactionTest, ReleaseWithoutCommitDiscards)
{
    {
        Ref<IStorage> root;
        ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, Transacted, nullptr, 0, &root));
        ASSERT_EQ(S_OK, PutStream(root.p, u"New", Pattern(10, 1)));
        ASSERT_EQ(S_OK, root->DestroyElement(u"Kept"));
    }
    HRESULT hr;
    Committed(u"New", &hr);
    EXPECT_EQ(STG_E_FILENOTFOUND, hr);
    EXPECT_EQ(Pattern(3000, 7), Committed(u"Kept"));
}

TEST_F(TransactionTest, CommitKeepsTheRootUsable)
{
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, Transacted, nullptr, 0, &root));
    Ref<IStream> open;
    // Opened before the commit on purpose, to check that the stream outlives the switch to the new
    // file.
    ASSERT_EQ(S_OK, root->OpenStream(u"Big", nullptr, 0x12, 0, &open));
    ASSERT_EQ(S_OK, PutStream(root.p, u"New", Pattern(10, 1)));
    ASSERT_EQ(S_OK, root->Commit(STGC_OVERWRITE | STGC_ONLYIFCURRENT));
    // An open stream reads on from the new file; more changes and a second commit follow.
    EXPECT_EQ(Pattern(50000, 8), ReadAll(open.p));
    // Mode 0x1011 includes STGM_CREATE, so this replaces the 10-byte New with one of 20 bytes.
    ASSERT_EQ(S_OK, PutStream(root.p, u"New", Pattern(20, 2)));
    // 3 is STGC_OVERWRITE | STGC_ONLYIFCURRENT again. The root's own first commit must not count
    // as a foreign change, or this would fail with STG_E_NOTCURRENT.
    ASSERT_EQ(S_OK, root->Commit(3));
    // Both are released before Committed opens the file exclusively.
    open.Reset();
    root.Reset();
    EXPECT_EQ(Pattern(20, 2), Committed(u"New"));
    EXPECT_EQ(Pattern(3000, 7), Committed(u"Kept"));
}

TEST_F(TransactionTest, RevertRestoresTheCommittedTreeAndRevertsOpenElements)
{
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, Transacted, nullptr, 0, &root));
    Ref<IStream> stream;
    ASSERT_EQ(S_OK, root->OpenStream(u"Kept", nullptr, 0x12, 0, &stream));
    // Overwrites the first 5 of Kept's 3000 bytes; the comparison after the revert shows that they
    // are undone.
    ASSERT_EQ(S_OK, WriteAll(stream.p, Pattern(5, 9)));
    ASSERT_EQ(S_OK, PutStream(root.p, u"New", Pattern(10, 1)));
    ASSERT_EQ(S_OK, root->Revert());
    uint8_t byte;
    ULONG got;
    EXPECT_EQ(STG_E_REVERTED, stream->Read(&byte, 1, &got));
    EXPECT_EQ(STG_E_REVERTED, stream->Write(&byte, 1, &got));
    // The reverted stream stays dead, so it is dropped and Kept is opened anew from the root,
    // which itself remains usable.
    stream.Reset();
    EXPECT_EQ((std::vector<std::u16string> { u"Big", u"Kept" }), ElementNames(root.p));
    EXPECT_EQ(Pattern(3000, 7), GetStream(root.p, u"Kept"));
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
}

TEST_F(TransactionTest, ElementsOfAReleasedRootAreReverted)
{
    Ref<IStorage> root, child;
    Ref<IStream> stream;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, Transacted, nullptr, 0, &root));
    ASSERT_EQ(S_OK, root->OpenStream(u"Kept", nullptr, 0x12, 0, &stream));
    ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &child));
    // The stream and the child storage still hold references here. They must survive as objects,
    // but answer STG_E_REVERTED instead of reaching into the closed root.
    root.Reset();
    uint8_t byte;
    EXPECT_EQ(STG_E_REVERTED, stream->Read(&byte, 1, nullptr));
    STATSTG stat;
    EXPECT_EQ(STG_E_REVERTED, child->Stat(&stat, STATFLAG_NONAME));
    // The file is closed: an exclusive open succeeds.
    Ref<IStorage> again;
    EXPECT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, Transacted, nullptr, 0, &again));
}

TEST_F(TransactionTest, TransactedCreateLeavesTheOldFileUntilCommit)
{
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(m_path.c_str(), Transacted | STGM_CREATE, 0, &root));
    EXPECT_TRUE(ElementNames(root.p).empty());
    ASSERT_EQ(S_OK, PutStream(root.p, u"Fresh", Pattern(100, 4)));
    // The new root is still uncommitted, so this looks at the old file, which must remain a valid
    // storage.
    EXPECT_EQ(S_OK, StgIsStorageFile(m_path.c_str()));
    // Ref's operator& hands out the pointer without releasing what it holds, so root must be reset
    // before it is filled again below.
    root.Reset();
    EXPECT_EQ(Pattern(3000, 7), Committed(u"Kept"));

    ASSERT_EQ(S_OK, StgCreateDocfile(m_path.c_str(), Transacted | STGM_CREATE, 0, &root));
    ASSERT_EQ(S_OK, PutStream(root.p, u"Fresh", Pattern(100, 4)));
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    root.Reset();
    EXPECT_EQ(Pattern(100, 4), Committed(u"Fresh"));
    HRESULT hr;
    Committed(u"Kept", &hr);
    EXPECT_EQ(STG_E_FILENOTFOUND, hr);
}

TEST_F(TransactionTest, FailedCommitLeavesTheOldFileWhole)
{
    // Taken as raw bytes, so the later comparison also catches changes that reading the streams
    // would not show.
    std::vector<uint8_t> before = ReadFileBytes(m_dir.Host("show.stg"));
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, Transacted, nullptr, 0, &root));
    // 400000 bytes cannot fit under the 100000-byte limit set below, so the commit has to fail.
    // The stream is filled before the limit applies.
    ASSERT_EQ(S_OK, PutStream(root.p, u"Huge", Pattern(400000, 5)));

    // A file size limit makes the new file's writes fail part way, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    struct rlimit limited = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    limited.rlim_cur = 100000;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that Commit can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    HRESULT hr = root->Commit(STGC_DEFAULT);
    // The limit and the signal handler apply to the whole process, so both are restored before the
    // result is checked and other files are written.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(STG_E_MEDIUMFULL, hr);

    EXPECT_EQ(before, ReadFileBytes(m_dir.Host("show.stg")));
    // The scratch directory belongs to this test alone, so the one file expected is show.stg.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.Host("")))
        ++files;
    EXPECT_EQ(1u, files); // no half-written file left behind
    // The changes are still there and commit once the disk has room.
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    root.Reset();
    EXPECT_EQ(Pattern(400000, 5), Committed(u"Huge"));
}

TEST_F(TransactionTest, OnlyIfCurrentRefusesAFileChangedSinceTheOpen)
{
    Ref<IStorage> first, second;
    // Denying nothing lets two roots have the same file open for writing at once.
    const DWORD shared = STGM_READWRITE | STGM_SHARE_DENY_NONE | STGM_TRANSACTED;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, shared, nullptr, 0, &first));
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, shared, nullptr, 0, &second));
    ASSERT_EQ(S_OK, PutStream(first.p, u"One", Pattern(1, 1)));
    ASSERT_EQ(S_OK, PutStream(second.p, u"Two", Pattern(2, 2)));
    ASSERT_EQ(S_OK, first->Commit(STGC_ONLYIFCURRENT));
    // The second root was opened before the first one committed, so its view of the file is out of
    // date.
    EXPECT_EQ(STG_E_NOTCURRENT, second->Commit(STGC_ONLYIFCURRENT));
    // Without the flag the same commit goes through, which also shows that the refusal kept the
    // second root's changes.
    EXPECT_EQ(S_OK, second->Commit(STGC_DEFAULT));
    first.Reset();
    second.Reset();
    EXPECT_EQ(Pattern(2, 2), Committed(u"Two"));
}

TEST_F(TransactionTest, ReadOnlyTransactedRootTakesWritableStreamsButCannotCommitThem)
{
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgOpenStorage(m_path.c_str(), nullptr, TransactedRead, nullptr, 0, &root));
    EXPECT_EQ(Pattern(3000, 7), GetStream(root.p, u"Kept"));
    Ref<IStream> created;
    // Creating and deleting elements is refused at once, while writing to an existing stream is
    // accepted and refused only at the commit.
    EXPECT_EQ(STG_E_ACCESSDENIED, root->CreateStream(u"New", 0x1011, 0, 0, &created));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->DestroyElement(u"Kept"));
    // Nothing has changed yet, so even a read-only root commits successfully.
    EXPECT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    {
        // The stream is released before the commit, yet its 4 written bytes still count as a
        // change of the root.
        Ref<IStream> stream;
        ASSERT_EQ(S_OK, root->OpenStream(u"Kept", nullptr, 0x12, 0, &stream));
        ASSERT_EQ(S_OK, WriteAll(stream.p, Pattern(4, 4)));
    }
    EXPECT_EQ(STG_E_ACCESSDENIED, root->Commit(STGC_DEFAULT));
}

TEST_F(TransactionTest, DeleteOnReleaseRemovesTheFile)
{
    {
        Ref<IStorage> root;
        ASSERT_EQ(
            S_OK, StgCreateDocfile(m_dir.Path("temp.stg").c_str(), Direct | STGM_DELETEONRELEASE, 0, &root));
        EXPECT_TRUE(std::filesystem::exists(m_dir.Host("temp.stg")));
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.Host("temp.stg")));

    Ref<IStorage> unnamed;
    // With no name given, a file name has to be made up; Stat is how the caller learns it.
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, Direct | STGM_DELETEONRELEASE, 0, &unnamed));
    STATSTG stat;
    ASSERT_EQ(S_OK, unnamed->Stat(&stat, STATFLAG_DEFAULT));
    EXPECT_NE(0, stat.pwcsName[0]);
    // STATFLAG_DEFAULT makes Stat allocate the name for the caller, unlike STATFLAG_NONAME.
    CoTaskMemFree(stat.pwcsName);
}

} // namespace
