/*
 * Builds version blocks from the RT_VERSION resource of loaded modules and looks values up in
 * them. VersionResource finds the bytes, GetFileVersionInfo copies them and has CopyTextValues add
 * the code page texts, and VerQueryValue walks from the root node down the path. ReadNode and
 * Children parse both the fresh copy and the caller's block. Offsets count from the start of the
 * block, so a node's offset serves both halves. Callers ask GetFileVersionInfoSize first, then
 * fill a buffer of at least that size, then query it.
 */
#include "platform/kernel/FileVersion.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/AnsiText.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/Modules.h"
#include "platform/kernel/ModulesInternal.h"
#include "platform/kernel/Resources.h"

namespace {

const char kAnsiTag[4] = { 'F', 'E', '2', 'X' };

size_t Align4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// One node of a VS_VERSIONINFO tree, checked against the bytes that hold it.
struct Node {
    size_t offset;
    size_t end;
    size_t valueLength; // characters for text values, bytes for binary ones
    bool text;
    std::u16string key;
    size_t valueOffset;
    size_t childrenOffset;
};

std::optional<Node> ReadNode(const BYTE* data, size_t offset, size_t limit)
{
    // A node starts with three WORDs: its total length, its value length and its type, where 1
    // means text.
    if (offset + 6 > limit)
        return std::nullopt;
    Node node;
    node.offset = offset;
    size_t length = ReadWord(data + offset);
    // A length of at least 6 also makes the loop in Children move forward, so it ends.
    if (length < 6 || offset + length > limit)
        return std::nullopt;
    node.end = offset + length;
    node.valueLength = ReadWord(data + offset + 2);
    node.text = ReadWord(data + offset + 4) == 1;
    size_t p = offset + 6;
    while (true) {
        if (p + 2 > node.end)
            return std::nullopt;
        WORD c = ReadWord(data + p);
        p += 2;
        if (!c)
            break;
        node.key += static_cast<char16_t>(c);
    }
    // Padding follows the key. For a root keyed VS_VERSION_INFO the header takes 6 bytes and the
    // key with its terminator 32, so the value starts at Align4(38) = 40; a 52-byte
    // VS_FIXEDFILEINFO then puts the children at 92.
    node.valueOffset = Align4(p);
    size_t valueBytes = node.text ? node.valueLength * 2 : node.valueLength;
    if (node.valueOffset + valueBytes > node.end)
        return std::nullopt;
    // The last node may end without its padding, so the aligned offset is capped at the end.
    node.childrenOffset = std::min(Align4(node.valueOffset + valueBytes), node.end);
    return node;
}

std::vector<Node> Children(const BYTE* data, const Node& parent)
{
    std::vector<Node> children;
    for (size_t at = parent.childrenOffset; at + 6 <= parent.end;) {
        std::optional<Node> child = ReadNode(data, at, parent.end);
        // A malformed child ends the list; the siblings before it are kept.
        if (!child)
            break;
        at = Align4(child->end);
        children.push_back(std::move(*child));
    }
    return children;
}

bool KeyEquals(const std::u16string& key, const std::string& wanted)
{
    std::string ansi = platform::AnsiFromWide(key.data(), key.size());
    if (ansi.size() != wanted.size())
        return false;
    for (size_t i = 0; i < ansi.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(ansi[i]))
            != std::tolower(static_cast<unsigned char>(wanted[i])))
            return false;
    return true;
}

// Writes the code page 1252 copy of every text value below node into the block's second half.
void CopyTextValues(BYTE* block, size_t half, const Node& node, int depth)
{
    if (node.text && node.valueLength) {
        std::vector<WCHAR> text(node.valueLength);
        for (size_t i = 0; i < node.valueLength; ++i)
            text[i] = ReadWord(block + node.valueOffset + 2 * i);
        std::string ansi = platform::AnsiFromWide(text.data(), text.size());
        // With a half of 200 bytes, a value at offset 100 gets its copy at 304. The copy takes at
        // most one byte per character where the original takes two, so it stays inside the value's
        // own range.
        std::memcpy(
            block + half + 4 + node.valueOffset, ansi.data(), std::min(ansi.size(), node.valueLength));
    }
    // A usual version tree has four levels (root, StringFileInfo, language table, string); the
    // limit bounds the recursion for data nested deeper.
    if (depth < 16)
        for (const Node& child : Children(block, node))
            CopyTextValues(block, half, child, depth + 1);
}

// The RT_VERSION bytes of a loaded module's file.
std::optional<std::pair<const BYTE*, size_t>> VersionResource(LPCSTR fileName)
{
    std::optional<std::string> host = fileName ? platform::HostPath(fileName) : std::nullopt;
    std::error_code error;
    if (!host || !std::filesystem::exists(*host, error)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    HMODULE module = platform::LoadedModuleOfFile(*host);
    HRSRC resource = module ? FindResource(module, MAKEINTRESOURCE(1), RT_VERSION) : nullptr;
    if (!resource) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return std::nullopt;
    }
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    size_t size = SizeofResource(module, resource);
    // A stored length shorter than a node's header would put the block's tag over it.
    if (!data || size < 6 || ReadWord(data) < 6 || ReadWord(data) > size) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return std::nullopt;
    }
    // The root's own length counts, not the resource size, which may include bytes after the tree.
    return std::make_pair(data, static_cast<size_t>(ReadWord(data)));
}

} // namespace

DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    auto resource = VersionResource(fileName);
    // A 702-byte resource is padded to 704, which gives 2 * 704 + 4 = 1412.
    return resource ? static_cast<DWORD>(2 * Align4(resource->second) + 4) : 0;
}

BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD length, LPVOID data)
{
    auto resource = VersionResource(fileName);
    if (!resource)
        return FALSE;
    size_t half = Align4(resource->second);
    if (!data || length < 2 * half + 4) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    BYTE* block = static_cast<BYTE*>(data);
    // Zeroing first leaves the padding and the unused rest of each text slot as zeros.
    std::memset(block, 0, 2 * half + 4);
    std::memcpy(block, resource->first, resource->second);
    std::memcpy(block + half, kAnsiTag, 4);
    if (std::optional<Node> root = ReadNode(block, 0, resource->second))
        CopyTextValues(block, half, *root, 0);
    return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length)
{
    const BYTE* data = static_cast<const BYTE*>(block);
    std::optional<Node> node = data && subBlock ? ReadNode(data, 0, ReadWord(data)) : std::nullopt;
    if (!node || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path(subBlock);
    // Empty parts are skipped, so a lone backslash stays at the root and a leading one changes
    // nothing.
    for (size_t start = 0; start <= path.size();) {
        size_t stop = path.find('\\', start);
        if (stop == std::string::npos)
            stop = path.size();
        std::string part = path.substr(start, stop - start);
        start = stop + 1;
        if (part.empty())
            continue;
        std::optional<Node> found;
        for (Node& child : Children(data, *node))
            if (KeyEquals(child.key, part)) {
                found = std::move(child);
                break;
            }
        if (!found) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
        node = std::move(found);
    }
    // The stored length gives the same half as in GetFileVersionInfo, so the tag is looked for
    // where that call put it.
    size_t half = Align4(ReadWord(data));
    if (node->text && node->valueLength) {
        if (std::memcmp(data + half, kAnsiTag, 4) != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *buffer = const_cast<BYTE*>(data + half + 4 + node->valueOffset);
    } else {
        *buffer = const_cast<BYTE*>(data + node->valueOffset);
    }
    if (length)
        *length = static_cast<UINT>(node->valueLength);
    return TRUE;
}
