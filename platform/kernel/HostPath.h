// Maps the system's Windows-style paths to host paths and back.
//
// A drive table maps letters to host directories (default C: and Z: to "/"; PLATFORM_DRIVES, e.g.
// "C=/home/u/tovik;D=/media/cd", replaces it). '\' and '/' are both separators. A path that starts
// with '/' is a host path as given. Relative paths resolve against the current directory. A name
// that does not exist as given is looked up without regard to case, component by component; the
// components that exist nowhere are kept as given (so new files can be created).
#pragma once

#include <optional>
#include <string>

#include "platform/kernel/TestHooks.h"

namespace platform {

// The host path for a Windows path; nullopt for an unmapped drive or an empty path. Windows paths
// are text of the ANSI code page; host paths are UTF-8.
std::optional<std::string> HostPath(const std::string& windowsPath);
// The same for a Windows path already written in UTF-8 (as wide names give).
std::optional<std::string> HostPathOfHostText(const std::string& windowsPath);

// The Windows path ("C:\DIR\FILE") for a host path: the drive whose host directory is the longest
// prefix of it (the first letter on a tie).
std::string WindowsPath(const std::string& hostPath);

// The full Windows path of a possibly relative Windows path, with "." and ".." folded.
std::string FullWindowsPath(const std::string& windowsPath);

// The current directory, as a full Windows path without a trailing separator (but "C:\").
std::string CurrentDirectory();
// Sets it; false when the directory does not exist.
bool SetCurrentDirectoryPath(const std::string& windowsPath);

// The host directory of a drive letter (either case); nullopt when the letter is not mapped.
std::optional<std::string> DriveDirectory(char letter);

} // namespace platform
