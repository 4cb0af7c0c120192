// Interchange with other compound-file code: files we write are read by olefile, files gsf writes
// are read here. Each test is skipped when its tool is not installed.
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <type_traits>
#include <unistd.h>

#include "StorageTestSupport.h"
#include "platform/storage/CompoundFileWriter.h"

using namespace storagetest;

namespace {

// Joins texts and numbers (a workaround for a false warning on operator+ of literals).
template <class... Parts> std::string Concat(const Parts&... parts)
{
    std::string out;
    auto add = [&out](const auto& part) {
        // Both branches must not be compiled for one type: std::to_string takes no text and append
        // takes no number. A char counts as a number here, so Concat('a') gives "97".
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(part)>>)
            out.append(std::to_string(part));
        else
            out.append(part);
    };
    (add(parts), ...);
    return out;
}

bool RunCommand(const std::string& command)
{
    // The shell's status is 0 only when the command ran and succeeded. A missing program or a
    // shell that could not be started counts as false.
    return std::system(command.c_str()) == 0;
}

bool HaveOlefile()
{
    // Uses the same interpreter path as Manifest::Check, so a module found here is also found by
    // the check.
    return RunCommand("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1");
}

// Streams to write and what the manifest says of them.
class Manifest {
public:
    // Keeps a reference to the directory, which must outlive the manifest, and creates
    // manifest.txt at once.
    explicit Manifest(const ScratchDir& dir)
        : m_dir(dir)
        , m_out(dir.Host("manifest.txt"))
    {
    }
    void Add(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // The expected bytes go to numbered files (expect0, expect1 and so on), so a stream path
        // with slashes or spaces never becomes a file name.
        std::string file = m_dir.Host(Concat("expect", m_count++));
        WriteFileBytes(file, bytes);
        // A tab parts the two fields because stream paths such as "Many/Image 7" contain spaces.
        m_out << path << '\t' << file << '\n';
    }
    std::string Check(const std::string& cfb)
    {
        // The manifest is still open when the script reads it. Without the flush its last lines
        // could still be in the buffer.
        m_out.flush();
        // The script is found beside this source file, so the source tree must be there when the
        // test runs.
        std::string script = (std::filesystem::path(__FILE__).parent_path() / "olefile_check.py").string();
        return Concat("/usr/bin/python3 ", script, " ", cfb, " ", m_dir.Host("manifest.txt"));
    }

private:
    const ScratchDir& m_dir;
    std::ofstream m_out;
    int m_count = 0;
};

TEST(Interop, OlefileReadsWhatWeWrite)
{
    if (!HaveOlefile())
        GTEST_SKIP() << "python3-olefile is not installed";
    ScratchDir dir;
    Manifest manifest(dir);
    {
        // The storages live in this block so that the exclusive root is released before olefile
        // opens the file.
        Ref<IStorage> root, outer, inner, many;
        ASSERT_EQ(S_OK,
            StgCreateDocfile(dir.Path("ours.stg").c_str(),
                STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_TRANSACTED, 0, &root));
        // 4095, 4096 and 4097 lie on both sides of the 4096-byte cutoff: smaller streams go into
        // the mini stream, the others into sectors of their own.
        for (size_t size : { 0, 1, 4095, 4096, 4097, 100000 }) {
            std::u16string name = Numbered("Stream ", size);
            ASSERT_EQ(S_OK, PutStream(root.p, name, Pattern(size, uint32_t(size))));
            manifest.Add(Concat("Stream ", size), Pattern(size, uint32_t(size)));
        }
        // Enough FAT sectors to need a DIFAT sector.
        ASSERT_EQ(S_OK, PutStream(root.p, u"Huge", Pattern(7800000, 9)));
        manifest.Add("Huge", Pattern(7800000, 9));
        ASSERT_EQ(S_OK, root->CreateStorage(u"Outer", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &outer));
        ASSERT_EQ(S_OK, outer->CreateStorage(u"Inner", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &inner));
        ASSERT_EQ(S_OK, PutStream(inner.p, u"Deep", Pattern(300, 3)));
        manifest.Add("Outer/Inner/Deep", Pattern(300, 3));
        ASSERT_EQ(S_OK, root->CreateStorage(u"Many", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &many));
        // Sizes run from 0 to 2093 bytes, so all 300 streams stay below the cutoff, and the first
        // is empty.
        for (size_t i = 0; i < 300; ++i) {
            ASSERT_EQ(S_OK, PutStream(many.p, Numbered("Image ", i), Pattern(i * 7, uint32_t(i))));
            manifest.Add(Concat("Many/Image ", i), Pattern(i * 7, uint32_t(i)));
        }
        inner.Reset();
        outer.Reset();
        many.Reset();
        ASSERT_EQ(S_OK, root->Commit(STGC_OVERWRITE | STGC_ONLYIFCURRENT));
    }
    EXPECT_TRUE(RunCommand(manifest.Check(dir.Host("ours.stg"))));
}

TEST(Interop, OlefileReadsOurVersionFourFiles)
{
    if (!HaveOlefile())
        GTEST_SKIP() << "python3-olefile is not installed";
    ScratchDir dir;
    Manifest manifest(dir);
    // Version 4 is asked for by calling the writer directly on a tree built by hand, since
    // StgCreateDocfile makes version 3 files.
    auto root = platform::cfb::Element::NewStorage(u"Root Entry");
    // Covers an empty stream, one in the mini stream, and two that need 2 and 18 sectors of 4096
    // bytes.
    for (size_t size : { 0, 10, 5000, 70000 }) {
        auto stream = platform::cfb::Element::NewStream(Numbered("S", size));
        ASSERT_EQ(S_OK, stream->data.Write(0, Pattern(size, 1).data(), size));
        root->children.emplace(stream->name, stream);
        manifest.Add(Concat("S", size), Pattern(size, 1));
    }
    int fd = ::open(dir.Host("v4.stg").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::vector<platform::cfb::WrittenStream> written;
    ASSERT_EQ(S_OK, platform::cfb::WriteCompoundFile(fd, *root, 4, written));
    ::close(fd);
    EXPECT_TRUE(RunCommand(manifest.Check(dir.Host("v4.stg"))));
}

TEST(Interop, WeReadWhatGsfWrites)
{
    if (!RunCommand("command -v gsf >/dev/null 2>&1"))
        GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
    ScratchDir dir;
    // gsf turns this directory into a storage. Its file of exactly 4096 bytes is the smallest that
    // lies outside the mini stream.
    std::filesystem::create_directory(dir.Host("sub"));
    WriteFileBytes(dir.Host("big.bin"), Pattern(70000, 1));
    WriteFileBytes(dir.Host("small.txt"), Pattern(100, 2));
    WriteFileBytes(dir.Host("sub/inner.txt"), Pattern(4096, 3));
    // Changing into the directory first lets the files be given by relative name, so the elements
    // are called "big.bin" and "sub" with no leading path.
    ASSERT_TRUE(RunCommand(
        Concat("cd ", dir.Host(""), " && gsf createole theirs.ole big.bin small.txt sub >/dev/null 2>&1")));
    Ref<IStorage> root, sub;
    ASSERT_EQ(S_OK, StgOpenStorage(dir.Path("theirs.ole").c_str(), nullptr, 0x10010, nullptr, 0, &root));
    EXPECT_EQ(Pattern(70000, 1), GetStream(root.p, u"big.bin"));
    EXPECT_EQ(Pattern(100, 2), GetStream(root.p, u"small.txt"));
    ASSERT_EQ(S_OK, root->OpenStorage(u"sub", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub));
    EXPECT_EQ(Pattern(4096, 3), GetStream(sub.p, u"inner.txt"));
}

} // namespace
