/*
 * Orders, collects and serialises compiled resources. A ResourceSet keeps them in the order they
 * were added and hands out a sorted copy, relying on the comparison operators of ResourceName. A
 * ByteWriter builds the bytes of one resource by appending, and its Patch methods go back to fill
 * in sizes that are known only later.
 */
#include "tools/rc/Resource.h"

#include <algorithm>

namespace rc {

bool ResourceName::operator<(const ResourceName& other) const
{
    // Of a mixed pair the text one is the lesser, so "WAVE" sorts before 10.
    if (isNumber != other.isNumber)
        return !isNumber;
    return isNumber ? number < other.number : text < other.text;
}

bool ResourceName::operator==(const ResourceName& other) const
{
    return isNumber == other.isNumber && (isNumber ? number == other.number : text == other.text);
}

std::string ResourceName::Describe() const
{
    if (isNumber)
        return std::to_string(number);
    std::string out;
    // Each UTF-16 unit outside ASCII becomes one '?', so a surrogate pair shows as two.
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return "\"" + out + "\"";
}

void ResourceSet::Add(Resource resource, const Token& where)
{
    for (const Resource& existing : m_resources)
        if (existing.type == resource.type && existing.name == resource.name)
            throw ScriptError::At(where,
                "duplicate resource: type " + resource.type.Describe() + ", name "
                    + resource.name.Describe());
    if (resource.data.size() > 0xFFFFFFFFu)
        throw ScriptError::At(where, "resource too large");
    m_resources.push_back(std::move(resource));
}

std::vector<Resource> ResourceSet::Sorted() const
{
    std::vector<Resource> sorted = m_resources;
    // No two entries compare equal here, because Add rejects a repeated type and name.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Resource& a, const Resource& b) {
        if (!(a.type == b.type))
            return a.type < b.type;
        return a.name < b.name;
    });
    return sorted;
}

void ByteWriter::Word(uint16_t w)
{
    m_bytes.push_back(static_cast<uint8_t>(w));
    m_bytes.push_back(static_cast<uint8_t>(w >> 8));
}

void ByteWriter::Dword(uint32_t d)
{
    Word(static_cast<uint16_t>(d));
    Word(static_cast<uint16_t>(d >> 16));
}

void ByteWriter::Bytes(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

void ByteWriter::Utf16(const std::u16string& text)
{
    for (char16_t c : text)
        Word(c);
}

void ByteWriter::Utf16z(const std::u16string& text)
{
    Utf16(text);
    Word(0);
}

void ByteWriter::Align(size_t alignment)
{
    // Padding is counted from the buffer's first byte; alignment must not be zero.
    while (m_bytes.size() % alignment)
        m_bytes.push_back(0);
}

void ByteWriter::PatchWord(size_t offset, uint16_t w)
{
    // Both bytes must have been written already, since indexing does not grow the buffer.
    m_bytes[offset] = static_cast<uint8_t>(w);
    m_bytes[offset + 1] = static_cast<uint8_t>(w >> 8);
}

void ByteWriter::PatchDword(size_t offset, uint32_t d)
{
    PatchWord(offset, static_cast<uint16_t>(d));
    PatchWord(offset + 2, static_cast<uint16_t>(d >> 16));
}

} // namespace rc
