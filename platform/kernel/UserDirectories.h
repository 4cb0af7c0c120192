// The host directories the platform keeps its own files in.
#pragma once

#include <string>

namespace platform {

// $XDG_CONFIG_HOME/tovik, else ~/.config/tovik (not created).
std::string UserConfigDirectory();
// $XDG_DATA_HOME/tovik, else ~/.local/share/tovik (not created).
std::string UserDataDirectory();
// The host directory behind the Windows directory: <user data directory>/windows (not created).
std::string WindowsDirectoryHostPath();
// $XDG_RUNTIME_DIR/tovik, else /tmp/tovik-<uid>: created on demand, owned by the user and private
// to them. Empty when it cannot be made safely.
std::string RuntimeDirectory();

// Creates a directory and its missing parents (mode 0700 for the ones made); false on failure.
bool CreateDirectories(const std::string& hostPath);

} // namespace platform
