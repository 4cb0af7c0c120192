// The registry-file parser: any bytes parse, and what is written reads back to the same file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/kernel/Registry.h"
#include "platform/kernel/RegistryDocument.h"

using platform::RegistryDocument;

// Aborts the process when a property of the parsed registry document fails, which the fuzzer
// reports as a crash. The unedited document is checked first, then edited on top of whatever keys
// the input made.
static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RegistryDocument document = RegistryDocument::Parse(bytes);
    std::string written = document.Serialize();
    // Compares two written forms, not the input, whose own layout may differ from what Serialize
    // writes.
    Check(RegistryDocument::Parse(written).Serialize() == written);

    // Every kept line of the input survives into the written file.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (line.find('\n') == std::string_view::npos && !line.empty() && line.front() == ';')
            Check(written.find(std::string(line) + "\n") != std::string::npos);
        // Steps over the newline; for ";a" without one, end is 2 and start becomes 3, ending the
        // loop.
        start = end + 1;
    }

    // Edits survive a rewrite.
    bool created = false;
    auto* key = document.Create({ "HKEY_LOCAL_MACHINE", "SOFTWARE", "Fuzz" }, &created);
    Check(key != nullptr);
    // The input may already hold this value, and a leftover could be found instead of the new one.
    key->RemoveValue("V");
    // The explicit length 2 keeps the terminating null as data.
    key->values.push_back({ "V", REG_SZ, std::string("x\0", 2) });
    document.Delete({ "HKEY_CURRENT_USER", "Software" });
    RegistryDocument reread = RegistryDocument::Parse(document.Serialize());
    // The lower-case path and value name also require lookups to ignore case.
    auto* found = reread.Find({ "hkey_local_machine", "software", "fuzz" });
    Check(found && found->FindValue("v") && found->FindValue("v")->data == std::string("x\0", 2));
    return 0;
}
