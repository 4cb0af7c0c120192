// The compiled resources of a script: type, name and the bytes in the platform's binary format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/Token.h"

namespace rc {

// Standard resource types.
enum : uint16_t {
    RT_CURSOR = 1,
    RT_BITMAP = 2,
    RT_ICON = 3,
    RT_MENU = 4,
    RT_DIALOG = 5,
    RT_STRING = 6,
    RT_ACCELERATOR = 9,
    RT_RCDATA = 10,
    RT_GROUP_CURSOR = 12,
    RT_GROUP_ICON = 14,
    RT_VERSION = 16,
};

// A type or name: a 16-bit number, or an upper-cased string.
struct ResourceName {
    bool isNumber = true;
    uint16_t number = 0;
    std::u16string text;

    static ResourceName Number(uint16_t n) { return { true, n, {} }; }
    static ResourceName Text(std::u16string s) { return { false, 0, std::move(s) }; }
    // Named ones sort first, as in the platform's resource directories.
    bool operator<(const ResourceName& other) const;
    bool operator==(const ResourceName& other) const;
    std::string Describe() const;
};

struct Resource {
    ResourceName type;
    ResourceName name;
    std::vector<uint8_t> data;
};

class ResourceSet {
public:
    // A second resource of the same type and name is an error at where.
    void Add(Resource resource, const Token& where);
    // Sorted by type, then name.
    std::vector<Resource> Sorted() const;

private:
    std::vector<Resource> m_resources;
};

// Little-endian bytes of a resource being built.
class ByteWriter {
public:
    void Byte(uint8_t b) { m_bytes.push_back(b); }
    void Word(uint16_t w);
    void Dword(uint32_t d);
    void Bytes(const void* data, size_t size);
    // UTF-16 text, without and with a terminating zero.
    void Utf16(const std::u16string& text);
    void Utf16z(const std::u16string& text);
    // Zero bytes up to a multiple of alignment.
    void Align(size_t alignment);
    void PatchWord(size_t offset, uint16_t w);
    void PatchDword(size_t offset, uint32_t d);
    size_t Size() const { return m_bytes.size(); }
    std::vector<uint8_t>& Data() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace rc
