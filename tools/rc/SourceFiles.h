// Where the compiler reads scripts, headers and resource files from: the disk, or memory in tests.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace rc {

class SourceFiles {
public:
    virtual ~SourceFiles() = default;
    // The file's bytes; nullopt when there is no such file.
    virtual std::optional<std::string> Read(const std::string& path) = 0;
};

class DiskFiles : public SourceFiles {
public:
    std::optional<std::string> Read(const std::string& path) override;
};

class MemoryFiles : public SourceFiles {
public:
    void Add(const std::string& path, std::string bytes) { m_files[path] = std::move(bytes); }
    std::optional<std::string> Read(const std::string& path) override;

private:
    std::map<std::string, std::string> m_files;
};

} // namespace rc
