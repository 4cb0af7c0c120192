// Helpers of the compound-file tests: a scratch directory, UTF-16 paths and stream contents.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/storage.h"

namespace storagetest {

// A fresh directory per test, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string Host(const std::string& name) const { return (m_dir / name).string(); }
    std::u16string Path(const std::string& name) const;

private:
    std::filesystem::path m_dir;
};

std::u16string Utf16(const std::string& ascii);
// prefix followed by the decimal number.
std::u16string Numbered(const char* prefix, size_t number);

// Releases an interface at the end of a scope.
template <class T> struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }
    void Reset()
    {
        if (p)
            p->Release();
        p = nullptr;
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// size bytes whose values depend on the seed and the position.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed);

HRESULT WriteAll(IStream* stream, const std::vector<uint8_t>& bytes);
// Reads the stream from its current position to its end.
std::vector<uint8_t> ReadAll(IStream* stream);

// Creates a stream with the contents (mode 0x1011) and releases it.
HRESULT PutStream(IStorage* storage, const std::u16string& name, const std::vector<uint8_t>& bytes);
// Opens a stream (mode 0x12) and reads it whole; empty with the failure in hr.
std::vector<uint8_t> GetStream(IStorage* storage, const std::u16string& name, HRESULT* hr = nullptr);

// The element names EnumElements gives, in its order.
std::vector<std::u16string> ElementNames(IStorage* storage);

std::vector<uint8_t> ReadFileBytes(const std::string& hostPath);
void WriteFileBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes);

} // namespace storagetest
