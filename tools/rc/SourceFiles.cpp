/*
 * Reads whole files as unconverted bytes, from disk or from a map, and gives nullopt for a path
 * that yields no file.
 */
#include "tools/rc/SourceFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rc {

std::optional<std::string> DiskFiles::Read(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<std::string> MemoryFiles::Read(const std::string& path)
{
    // "/src/../include/ids.h" is looked up as "/include/ids.h", by text alone.
    auto it = m_files.find(std::filesystem::path(path).lexically_normal().string());
    if (it == m_files.end())
        return std::nullopt;
    return it->second;
}

} // namespace rc
