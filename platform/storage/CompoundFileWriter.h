// Writes a tree as a complete compound file: version 3 (512-byte sectors) or 4 (4096-byte
// sectors), FAT first, then DIFAT, directory, mini FAT, mini stream and the large streams, with
// each storage's children in a balanced red-black tree.
#pragma once

#include <vector>

#include "platform/storage/Element.h"

namespace platform::cfb {

// Where each stream element of the tree went: its directory entry index in the written file.
struct WrittenStream {
    Element* element;
    uint32_t entryIndex;
};

// Writes the file into fd, an empty file; STG_E_MEDIUMFULL or STG_E_WRITEFAULT when the host write
// fails, or the read error of a stream that cannot be read.
HRESULT WriteCompoundFile(int fd, Element& root, uint16_t majorVersion, std::vector<WrittenStream>& written);

// Links the sorted entry indexes into a balanced tree with valid red-black colours; the root.
uint32_t LinkSiblingTree(std::vector<DirEntry>& entries, const std::vector<uint32_t>& sorted);

} // namespace platform::cfb
