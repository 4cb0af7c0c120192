/*
 * Rearranges the bytes of image files into the forms that resources use, checking sizes and
 * offsets before the reads that rely on them. PackedDibFromBitmapFile strips the leading file
 * header; IconResourcesFromFile walks the directory of an icon or cursor file, copying out each
 * image and adding its entry to the group in the same pass. Both throw a ScriptError placed at the
 * caller's token when the file does not hold together.
 */
#include "tools/rc/ImageFiles.h"

#include "tools/rc/Resource.h"

namespace rc {

namespace {

    // Little-endian, with no bounds check: the caller must know that at + 1 lies inside the
    // string. The uint8_t casts keep bytes above 0x7F from being sign-extended.
    uint16_t ReadWord(const std::string& b, size_t at)
    {
        return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
    }

    uint32_t ReadDword(const std::string& b, size_t at)
    {
        return ReadWord(b, at) | (static_cast<uint32_t>(ReadWord(b, at + 2)) << 16);
    }

    bool IsDibHeaderSize(uint32_t size)
    {
        return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
    }

} // namespace

std::vector<uint8_t> PackedDibFromBitmapFile(const std::string& file, const Token& where)
{
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
        throw ScriptError::At(where, "not a bitmap file");
    uint32_t headerSize = ReadDword(file, 14);
    // The header size is checked first, so the sum stays small and cannot wrap.
    if (!IsDibHeaderSize(headerSize) || file.size() < 14 + headerSize)
        throw ScriptError::At(where, "bitmap file with a damaged header");
    return std::vector<uint8_t>(file.begin() + 14, file.end());
}

IconResources IconResourcesFromFile(
    const std::string& file, bool cursor, uint16_t firstId, const Token& where)
{
    const char* kind = cursor ? "cursor" : "icon";
    if (file.size() < 6 || ReadWord(file, 0) != 0 || ReadWord(file, 2) != (cursor ? 2 : 1))
        throw ScriptError::At(where, cursor ? "not a cursor file" : "not an icon file");
    uint16_t count = ReadWord(file, 4);
    if (count == 0 || file.size() < 6 + 16u * count)
        throw ScriptError::At(where, std::string("damaged ") + kind + " file directory");
    // Ids run from firstId to firstId + count - 1 and must fit a WORD: 0xFFFF with one image
    // passes, with two it throws.
    if (firstId == 0 || static_cast<uint32_t>(firstId) + count > 0x10000)
        throw ScriptError::At(where, std::string("too many ") + kind + " images");

    IconResources result;
    ByteWriter group;
    group.Word(0);
    group.Word(cursor ? 2 : 1);
    group.Word(count);
    for (uint16_t i = 0; i < count; ++i) {
        size_t entry = 6 + 16u * i;
        uint8_t width = static_cast<uint8_t>(file[entry]), height = static_cast<uint8_t>(file[entry + 1]);
        uint8_t colours = static_cast<uint8_t>(file[entry + 2]);
        uint16_t planesOrHotX = ReadWord(file, entry + 4), bitsOrHotY = ReadWord(file, entry + 6);
        uint32_t size = ReadDword(file, entry + 8), offset = ReadDword(file, entry + 12);
        // The offset is tested first because the unsigned subtraction after it would wrap for an
        // offset past the end.
        if (offset > file.size() || size > file.size() - offset || size == 0)
            throw ScriptError::At(where, std::string("damaged ") + kind + " image " + std::to_string(i));
        std::string image = file.substr(offset, size);
        // A DIB image states its own planes and depth; cursor entries hold the hot spot there.
        uint16_t planes = cursor ? 1 : planesOrHotX, bits = cursor ? 0 : bitsOrHotY;
        // For an icon the directory's values win and the image fills in zeros; for a cursor the
        // image's values replace the defaults of 1 and 0. An image that does not start with a
        // known header size keeps what it has.
        if (image.size() >= 16 && IsDibHeaderSize(ReadDword(image, 0))) {
            if (cursor || planes == 0)
                planes = ReadWord(image, 12);
            if (cursor || bits == 0)
                bits = ReadWord(image, 14);
        }
        ByteWriter data;
        if (cursor) {
            data.Word(planesOrHotX);
            data.Word(bitsOrHotY);
        }
        data.Bytes(image.data(), image.size());
        uint16_t id = static_cast<uint16_t>(firstId + i);
        if (cursor) {
            // A size byte of 0 stands for 256, which a WORD can hold, so a 0 height is written as
            // 512. Icon entries keep the raw byte.
            group.Word(width ? width : 256);
            group.Word(static_cast<uint16_t>((height ? height : 256) * 2));
        } else {
            group.Byte(width);
            group.Byte(height);
            group.Byte(colours);
            group.Byte(0);
        }
        group.Word(planes);
        group.Word(bits);
        // Taken before the buffer is moved out below; for a cursor it includes the 4 hot spot
        // bytes.
        group.Dword(static_cast<uint32_t>(data.Size()));
        group.Word(id);
        result.images.push_back(std::move(data.Data()));
    }
    result.group = std::move(group.Data());
    return result;
}

} // namespace rc
