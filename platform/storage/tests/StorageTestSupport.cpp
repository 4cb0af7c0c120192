/*
 * Gives the compound-file tests disposable files, reproducible contents and short round trips
 * through IStorage and IStream. PutStream writes through WriteAll and GetStream reads back through
 * ReadAll; since Pattern is deterministic, a test can regenerate the expected bytes instead of
 * keeping them. Failures come back as an HRESULT or a short or empty result and nothing here
 * asserts, so the calling test has to check.
 */
#include "StorageTestSupport.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace storagetest {

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string rather than a
    // literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "cfbtest.XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::u16string ScratchDir::Path(const std::string& name) const
{
    return Utf16(Host(name));
}

std::u16string Utf16(const std::string& ascii)
{
    // Widens char by char, so the input must be ASCII: a two-byte UTF-8 character would become two
    // wrong units.
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string Numbered(const char* prefix, size_t number)
{
    std::u16string name = Utf16(prefix);
    std::string digits = std::to_string(number);
    name.append(digits.begin(), digits.end());
    return name;
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    // Unsigned arithmetic wraps, so equal arguments give equal bytes. With seed 0, x starts at 1,
    // becomes 1103527590 in the first round, and the first byte is 198. A shorter pattern is a
    // prefix of a longer one with the same seed.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = uint8_t(x >> 16);
    }
    return bytes;
}

HRESULT WriteAll(IStream* stream, const std::vector<uint8_t>& bytes)
{
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    // A short write that still reports success counts as a failure.
    if (SUCCEEDED(hr) && written != bytes.size())
        return E_FAIL;
    return hr;
}

std::vector<uint8_t> ReadAll(IStream* stream)
{
    std::vector<uint8_t> bytes;
    uint8_t buffer[1000];
    for (;;) {
        ULONG got = 0;
        // A read error ends the loop just like the end of the stream, keeping the bytes read so
        // far.
        if (FAILED(stream->Read(buffer, sizeof(buffer), &got)) || got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

HRESULT PutStream(IStorage* storage, const std::u16string& name, const std::vector<uint8_t>& bytes)
{
    Ref<IStream> stream;
    HRESULT hr = storage->CreateStream(name.c_str(), 0x1011, 0, 0, &stream);
    return FAILED(hr) ? hr : WriteAll(stream.p, bytes);
}

std::vector<uint8_t> GetStream(IStorage* storage, const std::u16string& name, HRESULT* hr)
{
    Ref<IStream> stream;
    HRESULT result = storage->OpenStream(name.c_str(), nullptr, 0x12, 0, &stream);
    if (hr)
        *hr = result;
    return FAILED(result) ? std::vector<uint8_t>() : ReadAll(stream.p);
}

std::vector<std::u16string> ElementNames(IStorage* storage)
{
    std::vector<std::u16string> names;
    Ref<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)))
        return names;
    STATSTG stat;
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK) {
        names.push_back(stat.pwcsName);
        // The enumerator allocated the name for the caller; push_back has already copied it.
        CoTaskMemFree(stat.pwcsName);
    }
    return names;
}

std::vector<uint8_t> ReadFileBytes(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace storagetest
