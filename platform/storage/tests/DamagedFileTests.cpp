// Damaged files fail the open or the stream's open with an error result: a table of damages
// applied to a good file that our writer made.
#include <fcntl.h>
#include <functional>

#include "StorageTestSupport.h"
#include "platform/storage/CompoundFileReader.h"

using namespace storagetest;

namespace {

// The good file and where its parts lie.
struct Image {
    std::vector<uint8_t> bytes;
    uint32_t U32(size_t at) const
    {
        // Little-endian. The top byte is widened to unsigned before its shift, since a value of
        // 0x80 or more shifted by 24 would overflow a signed int. The caller must keep at + 3
        // inside the bytes.
        return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) | uint32_t(bytes[at + 3]) << 24;
    }
    void Put32(size_t at, uint32_t v)
    {
        // Lowest byte first: 0x2000 is stored as 00 20 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    void Put16(size_t at, uint16_t v)
    {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    }
    // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 1 at 1024.
    static size_t Sector(uint32_t s) { return 512 * (size_t(s) + 1); }
    // Returns the place of the chain link for sector s, not its value. Only the first FAT sector
    // is looked at, found through offset 0x4C of the header; it holds 128 links of 4 bytes, so s
    // must be below 128.
    size_t Fat(uint32_t s) const { return Sector(U32(0x4C)) + 4 * size_t(s); }
    size_t Entry(uint32_t index) const
    {
        // The directory chain of the good file is consecutive.
        return Sector(U32(0x30)) + 128 * size_t(index);
    }
    // Finds an entry by exact name, case included, among the first 16. A missing name fails the
    // test but still returns 0, which is the root entry.
    uint32_t Index(const std::u16string& name) const
    {
        for (uint32_t i = 0; i < 16; ++i) {
            size_t at = Entry(i);
            std::u16string entryName;
            // A name ends at its first zero unit or after 32 units; the stored length field is not
            // consulted.
            for (size_t k = 0; k < 32 && bytes[at + 2 * k]; ++k)
                entryName.push_back(char16_t(bytes[at + 2 * k] | bytes[at + 2 * k + 1] << 8));
            if (entryName == name)
                return i;
        }
        ADD_FAILURE() << "no entry";
        return 0;
    }
    // Gives the offset of the start sector field. Reading the sector number takes a further U32,
    // as in f.U32(f.Start(name)).
    size_t Start(const std::u16string& name) const { return Entry(Index(name)) + 0x74; }
    size_t Size(const std::u16string& name) const { return Entry(Index(name)) + 0x78; }
    // The same lookup as Fat, but for mini sectors: offset 0x3C of the header leads to the first
    // mini FAT sector, so m must be below 128.
    size_t MiniFat(uint32_t m) const { return Sector(U32(0x3C)) + 4 * size_t(m); }
};

// One row of the table. When stream is null only the open is checked and streamResult is ignored.
struct Damage {
    const char* what;
    std::function<void(Image&)> apply;
    HRESULT openResult;
    const char16_t* stream; // opened after a successful open
    HRESULT streamResult;
};

// Rows find their targets through the good file's own header and directory, so most offsets follow
// wherever the writer put things. Damage to the header, directory or allocation tables is expected
// to fail the open. Damage confined to a stream's chain or size lets the open succeed and shows
// when that stream is opened. In a chain, 0xFFFFFFFF marks a free sector, 0xFFFFFFFE the end and
// 0xFFFFFFFD a sector of the FAT itself.
const Damage damages[] = {
    { "truncated header", [](Image& f) { f.bytes.resize(100); }, STG_E_INVALIDHEADER, nullptr, S_OK },
    { "no signature", [](Image& f) { f.bytes[0] = 0; }, STG_E_FILEALREADYEXISTS, nullptr, S_OK },
    { "byte order", [](Image& f) { f.Put16(0x1C, 0xFEFF); }, STG_E_INVALIDHEADER, nullptr, S_OK },
    { "sector shift", [](Image& f) { f.Put16(0x1E, 10); }, STG_E_INVALIDHEADER, nullptr, S_OK },
    { "version 4 with small sectors", [](Image& f) { f.Put16(0x1A, 4); }, STG_E_INVALIDHEADER, nullptr,
        S_OK },
    { "mini sector shift", [](Image& f) { f.Put16(0x20, 7); }, STG_E_INVALIDHEADER, nullptr, S_OK },
    { "mini stream cutoff", [](Image& f) { f.Put32(0x38, 0x2000); }, STG_E_INVALIDHEADER, nullptr, S_OK },
    { "huge FAT count", [](Image& f) { f.Put32(0x2C, 0xFFFFFFFF); }, STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "no FAT", [](Image& f) { f.Put32(0x2C, 0); }, STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "FAT sectors without their DIFAT", [](Image& f) { f.Put32(0x2C, 5); }, STG_E_DOCFILECORRUPT, nullptr,
        S_OK },
    { "FAT sector past the end", [](Image& f) { f.Put32(0x4C, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT, nullptr,
        S_OK },
    { "DIFAT loop",
        [](Image& f) {
            // The header has room for 109 FAT sector numbers, (512 - 76) / 4, so a count of 110
            // forces the reader to follow the DIFAT chain.
            f.Put32(0x2C, 110);
            f.Put32(0x44, 1);
            f.Put32(0x48, 1000);
            // The last 4 bytes of a DIFAT sector link to the next one. Sector 1 starts at 1024, so
            // writing 1 at 1532 makes it point to itself, and the count of 1000 gives no early
            // stop.
            f.Put32(Image::Sector(1) + 508, 1);
        },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "directory past the end", [](Image& f) { f.Put32(0x30, 0xFFFFFF00); }, STG_E_DOCFILECORRUPT, nullptr,
        S_OK },
    { "directory chain loop", [](Image& f) { f.Put32(f.Fat(f.U32(0x30)), f.U32(0x30)); },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "directory chain into a free sector", [](Image& f) { f.Put32(f.Fat(f.U32(0x30)), 0xFFFFFFFF); },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "root entry not a root", [](Image& f) { f.bytes[f.Entry(0) + 0x42] = 1; }, STG_E_DOCFILECORRUPT,
        nullptr, S_OK },
    { "root child is the root", [](Image& f) { f.Put32(f.Entry(0) + 0x4C, 0); }, STG_E_DOCFILECORRUPT,
        nullptr, S_OK },
    { "sibling loop", [](Image& f) { f.Put32(f.Entry(f.Index(u"Sub")) + 0x44, f.Index(u"Sub")); },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "entry in two trees", [](Image& f) { f.Put32(f.Entry(f.Index(u"Small")) + 0x48, f.Index(u"Inner")); },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "child past the directory", [](Image& f) { f.Put32(f.Entry(f.Index(u"Sub")) + 0x4C, 100000); },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "unused entry in a tree", [](Image& f) { f.Put32(f.Entry(f.Index(u"Small")) + 0x44, 7); },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "unknown entry type", [](Image& f) { f.bytes[f.Entry(f.Index(u"Small")) + 0x42] = 3; },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "one name twice",
        [](Image& f) {
            // Found once, before the loop, because the name being searched for is overwritten
            // below.
            size_t at = f.Entry(f.Index(u"Small"));
            const char16_t* large = u"Large";
            // Both names have five characters, so the stored name length stays right and the
            // duplicate name is the only damage.
            for (size_t i = 0; i < 5; ++i)
                f.Put16(at + 2 * i, uint16_t(large[i]));
        },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "name length too long", [](Image& f) { f.Put16(f.Entry(f.Index(u"Small")) + 0x40, 66); },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "odd name length", [](Image& f) { f.Put16(f.Entry(f.Index(u"Small")) + 0x40, 11); },
        STG_E_DOCFILECORRUPT, nullptr, S_OK },
    { "mini FAT chain loop", [](Image& f) { f.Put32(f.Fat(f.U32(0x3C)), f.U32(0x3C)); }, STG_E_DOCFILECORRUPT,
        nullptr, S_OK },
    { "stream size past the end", [](Image& f) { f.Put32(f.Size(u"Large"), 0x7FFFFFFF); }, S_OK, u"Large",
        STG_E_DOCFILECORRUPT },
    { "stream chain loop",
        [](Image& f) { f.Put32(f.Fat(f.U32(f.Start(u"Large"))), f.U32(f.Start(u"Large"))); }, S_OK, u"Large",
        STG_E_DOCFILECORRUPT },
    { "stream chain ends early", [](Image& f) { f.Put32(f.Fat(f.U32(f.Start(u"Large"))), 0xFFFFFFFE); }, S_OK,
        u"Large", STG_E_DOCFILECORRUPT },
    { "stream starts past the end", [](Image& f) { f.Put32(f.Start(u"Large"), 0x00FFFFFF); }, S_OK, u"Large",
        STG_E_DOCFILECORRUPT },
    { "stream chain into the FAT", [](Image& f) { f.Put32(f.Fat(f.U32(f.Start(u"Large"))), 0xFFFFFFFD); },
        S_OK, u"Large", STG_E_DOCFILECORRUPT },
    { "file cut short", [](Image& f) { f.bytes.resize(f.bytes.size() - 4096); }, S_OK, u"Large",
        STG_E_DOCFILECORRUPT },
    { "mini stream size past the end", [](Image& f) { f.Put32(f.Entry(0) + 0x78, 0x7FFFFF00); }, S_OK,
        u"Small", STG_E_DOCFILECORRUPT },
    { "mini chain loop",
        [](Image& f) { f.Put32(f.MiniFat(f.U32(f.Start(u"Small"))), f.U32(f.Start(u"Small"))); }, S_OK,
        u"Small", STG_E_DOCFILECORRUPT },
    { "mini chain past the mini stream", [](Image& f) { f.Put32(f.Start(u"Small"), 5000); }, S_OK, u"Small",
        STG_E_DOCFILECORRUPT },
    { "high half of a version 3 size ignored", [](Image& f) { f.Put32(f.Size(u"Small") + 4, 0x12345678); },
        S_OK, u"Small", S_OK },
};

// Builds one good file that every test damages in its own copy. "Small", at 100 bytes, lies below
// the 4096 byte cutoff and goes to the mini stream, while "Large", at 9000, takes 18 ordinary
// sectors. "Sub" with "Inner" adds a second tree for the directory damages.
class DamagedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // The inner scope releases both storages, sub first, before the file is read back, so
            // m_good holds the finished file.
            Ref<IStorage> root, sub;
            ASSERT_EQ(S_OK,
                StgCreateDocfile(m_dir.Path("good.stg").c_str(),
                    STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &root));
            ASSERT_EQ(S_OK, PutStream(root.p, u"Small", Pattern(100, 1)));
            ASSERT_EQ(S_OK, PutStream(root.p, u"Large", Pattern(9000, 2)));
            ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub));
            ASSERT_EQ(S_OK, PutStream(sub.p, u"Inner", Pattern(10, 3)));
        }
        m_good.bytes = ReadFileBytes(m_dir.Host("good.stg"));
    }
    ScratchDir m_dir;
    Image m_good;
};

TEST_F(DamagedFileTest, EachDamageFailsWithAnErrorResult)
{
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // A fresh copy for each row, so damages do not add up.
        Image file = m_good;
        damage.apply(file);
        WriteFileBytes(m_dir.Host("bad.stg"), file.bytes);
        Ref<IStorage> root;
        // Asserted because the stream check below uses root.p, which a failed open would leave
        // empty.
        ASSERT_EQ(damage.openResult,
            StgOpenStorage(m_dir.Path("bad.stg").c_str(), nullptr, 0x10010, nullptr, 0, &root));
        if (!damage.stream)
            continue;
        HRESULT hr;
        std::vector<uint8_t> bytes = GetStream(root.p, damage.stream, &hr);
        EXPECT_EQ(damage.streamResult, hr);
        if (SUCCEEDED(hr)) {
            // The one row whose stream opens well is the ignored high half of the size, and it
            // uses "Small", hence this pattern. A new row that succeeds on another stream would
            // need its own expected bytes.
            EXPECT_EQ(Pattern(100, 1), bytes);
        }
    }
}

TEST_F(DamagedFileTest, ACommitOverADamagedStreamFailsAndKeepsTheFile)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough here, since the lambdas capture nothing.
        void (*apply)(Image&);
    };
    const Case cases[] = {
        { "stream chain loop",
            [](Image& f) { f.Put32(f.Fat(f.U32(f.Start(u"Large"))), f.U32(f.Start(u"Large"))); } },
        { "stream size past the end", [](Image& f) { f.Put32(f.Size(u"Large"), 0x7FFFFFFF); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image file = m_good;
        c.apply(file);
        WriteFileBytes(m_dir.Host("bad.stg"), file.bytes);
        Ref<IStorage> root;
        // The open succeeds because the damage lies in the stream's chain or size, which the open
        // does not follow.
        ASSERT_EQ(S_OK, StgOpenStorage(m_dir.Path("bad.stg").c_str(), nullptr, 0x10012, nullptr, 0, &root));
        // Gives the transaction a change to save. "Large" itself is never opened in this test, yet
        // its damage must still stop the commit.
        ASSERT_EQ(S_OK, PutStream(root.p, u"New", Pattern(5, 5)));
        EXPECT_EQ(STG_E_DOCFILECORRUPT, root->Commit(STGC_DEFAULT));
        // Compared with the damaged image as written, not with m_good: a failed commit must leave
        // every byte of the file as it was.
        EXPECT_EQ(file.bytes, ReadFileBytes(m_dir.Host("bad.stg")));
        // Dropping the damaged stream lets the rest be saved.
        ASSERT_EQ(S_OK, root->DestroyElement(u"Large"));
        // Uses the same root, so a failed commit must leave the storage usable and able to commit
        // again.
        EXPECT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    }
}

} // namespace
