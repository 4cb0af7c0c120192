// The registry's text file: a tree of keys with typed values, in the form of a registry export.
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Tovik]
//   "UserName"="Ann Example"
//   "Count"=dword:0000002a
//   "Data"=hex:01,02,ff
//   @="the key's default value"
//   "Path"=hex(2):25,00
//
// String data ("...", with \\ and \" escaped) are REG_SZ values ending in one terminator; REG_SZ data
// of any other shape and other types are written as hex(type). Keys compare without regard to case
// and are written in that order. Lines that cannot be read (and every line after a header that
// cannot be read, up to the next good one) are kept word for word under the key they follow, so
// that rewriting the file never loses them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

namespace platform {

struct RegistryValue {
    std::string name; // empty for the default value
    DWORD type;
    std::string data;
};

struct RegistryKey {
    std::string name;
    std::vector<RegistryValue> values;
    std::map<std::string, std::unique_ptr<RegistryKey>> subkeys; // by case-folded name
    std::vector<std::string> keptLines;

    RegistryValue* FindValue(std::string_view valueName);
    // Removes the value (and kept lines that would read as it again); false when it is missing.
    bool RemoveValue(std::string_view valueName);
    RegistryKey* FindSubkey(std::string_view subkeyName);
};

class RegistryDocument {
public:
    RegistryDocument();

    // Parses a file's bytes; each line that cannot be read adds a message (with its line number).
    static RegistryDocument Parse(std::string_view bytes, std::vector<std::string>* problems = nullptr);
    std::string Serialize() const;

    // The predefined root names ("HKEY_LOCAL_MACHINE" ...).
    static bool IsRootName(std::string_view name);

    // Keys by path: the root's name, then the subkey names. Null when missing.
    RegistryKey* Find(const std::vector<std::string>& path);
    // Creates the missing keys of the path; null when the root is not a predefined one.
    RegistryKey* Create(const std::vector<std::string>& path, bool* created = nullptr);
    // Removes a key without subkeys (its kept lines move to the head of the file); false when it
    // is missing, a root, or has subkeys.
    bool Delete(const std::vector<std::string>& path);

private:
    RegistryKey m_top; // the roots as subkeys; its kept lines are the head of the file
};

} // namespace platform
