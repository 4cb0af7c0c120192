// The profile-file parser: any bytes parse, write back unchanged, and take edits that read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/kernel/NameCase.h"
#include "platform/kernel/ProfileDocument.h"

using platform::ProfileDocument;

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProfileDocument document = ProfileDocument::Parse(bytes);
    Check(document.Serialize() == bytes);
    if (!document.IsText())
        return 0;

    for (const auto& section : document.SectionNames())
        for (const auto& key : document.KeyNames(section))
            Check(document.Value(section, key).has_value());

    // Edits on the names the file holds and on new ones read back, and survive a rewrite.
    auto sections = document.SectionNames();
    std::string section = sections.empty() ? "New" : sections.front();
    auto keys = document.KeyNames(section);
    std::string key = keys.empty() ? "Key" : keys.back();
    document.SetValue(section, key, "fuzzed value");
    Check(document.Value(section, key) == std::string("fuzzed value"));
    // The added section may be the one edited above: its key must differ from that one.
    std::string addedKey = platform::EqualNoCase(key, "Added Key") ? "Other Key" : "Added Key";
    document.SetValue("Added Section", addedKey, "v");
    ProfileDocument reread = ProfileDocument::Parse(document.Serialize());
    Check(reread.Value(section, key) == std::string("fuzzed value"));
    Check(reread.Value("added section", addedKey) == std::string("v"));

    reread.DeleteKey(section, key);
    Check(!reread.Value(section, key).has_value());
    reread.DeleteSection("Added Section");
    Check(!ProfileDocument::Parse(reread.Serialize()).Value("Added Section", addedKey).has_value());
    return 0;
}
