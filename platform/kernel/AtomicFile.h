// Whole-file reads and crash-safe replacement of the platform's own text files (profiles, the
// registry), with a lock that serialises read-modify-write cycles across processes.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

namespace platform {

enum class FileReadResult { Read, Missing, Failed };

FileReadResult ReadWholeFile(const std::string& hostPath, std::string& contents);

// Writes a temporary file beside the target and renames it over the target, so that a crash leaves
// either the old or the new contents, never a mix. A symbolic link is followed; an existing file
// keeps its permissions, and one without write permission is refused. Answers ERROR_SUCCESS or the
// platform's error code.
DWORD ReplaceFileAtomically(const std::string& hostPath, const std::string& contents);

// An exclusive advisory lock on one host file (a lock file in the runtime directory, keyed by the
// file's resolved path, removed again by its holder) for as long as the object lives. Other
// processes and threads block on it.
class FileUpdateLock {
public:
    explicit FileUpdateLock(const std::string& hostPath);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace platform
