// Writes the seed corpus: small compound files of the shapes the fuzz target walks.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/SeedWriter.h"
#include "platform/storage/storage.h"

namespace {

// Builds each seed through the storage API itself: New creates the root, Put fills its streams,
// and releasing the root finishes the file. The last seed is then reopened as plain bytes and its
// directory entry patched. Failures gather in the seed writer, so one bad seed does not stop the
// next, and they decide the exit status.
constexpr DWORD Create = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;

// Byte i is (i * 7 + size) mod 256, so contents are repeatable and depend on the size: 24 bytes
// start 24, 31, 38.
void Put(IStorage* storage, const char16_t* name, size_t size)
{
    IStream* stream = nullptr;
    if (FAILED(storage->CreateStream(name, 0x1011, 0, 0, &stream)))
        return;
    for (size_t i = 0; i < size; ++i) {
        uint8_t byte = uint8_t(i * 7 + size);
        stream->Write(&byte, 1, nullptr);
    }
    stream->Release();
}

// The caller owns the returned root and must release it. A failure is recorded here, so callers
// only skip a null root.
IStorage* New(SeedWriter& seeds, const char* file)
{
    std::string path = (seeds.Corpus() / file).string();
    std::u16string name(path.begin(), path.end());
    IStorage* root = nullptr;
    if (FAILED(StgCreateDocfile(name.c_str(), Create, 0, &root)))
        seeds.Fail(file, "cannot create " + path);
    return root;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return seeds.Result();
    if (IStorage* root = New(seeds, "empty.stg"))
        root->Release();
    if (IStorage* root = New(seeds, "show.stg")) {
        Put(root, u"Contents", 300);
        Put(root, u"Header", 24);
        Put(root, u"List", 12);
        // Past the format's usual 4096-byte cutoff, so it gets ordinary sectors while the smaller
        // streams share the mini stream.
        Put(root, u"Image 0", 5000);
        root->Release();
    }
    if (IStorage* root = New(seeds, "nested.stg")) {
        IStorage* sub = nullptr;
        if (SUCCEEDED(root->CreateStorage(u"Sub", Create, 0, 0, &sub))) {
            Put(sub, u"Inner", 70);
            sub->Release();
        }
        // Ten sibling streams, from 195 bytes (65 * 3) for A to 222 for J.
        for (char16_t c = u'A'; c <= u'J'; ++c) {
            char16_t name[] = { c, 0 };
            Put(root, name, size_t(c) * 3);
        }
        root->Release();
    }
    // A stream whose stored size is far past what its chain holds: a commit must fail before it
    // plans a file of that size.
    if (IStorage* root = New(seeds, "oversized.stg")) {
        Put(root, u"Large", 5000);
        // The root must be released before the file is read back and rewritten below.
        root->Release();
        const std::filesystem::path path = seeds.Corpus() / "oversized.stg";
        std::vector<char> bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // The explicit length keeps the embedded zeros: five UTF-16 letters and a terminator make
        // 12 bytes.
        const std::string name("L\0a\0r\0g\0e\0\0\0", 12);
        auto entry = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        // A directory entry takes 0x80 bytes and begins with its name, so the size field at 0x78
        // lies inside the buffer.
        if (entry == bytes.end() || bytes.end() - entry < 0x80) {
            seeds.Fail("oversized.stg", "no entry named Large");
        } else {
            const uint32_t size = 0x7FFFFFFF;
            std::memcpy(&*(entry + 0x78), &size, sizeof size);
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), std::streamsize(bytes.size()));
        }
    }
    return seeds.Result();
}
