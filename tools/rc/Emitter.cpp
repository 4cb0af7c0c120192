#include "tools/rc/Emitter.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "tools/rc/Text.h"

namespace rc {

namespace {

    // Names are code page 1252 text (checked by the parser), written with octal escapes for anything but
    // letters and digits.
    std::string NameLiteral(const std::u16string& text)
    {
        Token none;
        std::string ansi = AnsiFromUtf16(text, none);
        std::string out = "\"";
        for (unsigned char c : ansi) {
            if (std::isalnum(c) || c == '_' || c == ' ') {
                out += static_cast<char>(c);
            } else {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\%03o", c);
                out += buffer;
            }
        }
        return out + "\"";
    }

    std::string IdInitializer(const ResourceName& name)
    {
        std::string out = "{";
        if (name.isNumber)
            out.append("nullptr, ").append(std::to_string(name.number));
        else
            out.append(NameLiteral(name.text)).append(", 0");
        return out.append("}");
    }

} // namespace

std::string EmitTable(const std::vector<Resource>& resources, const std::string& scriptName)
{
    std::ostringstream out;
    out << "// Resource table compiled by tools/rc from " << scriptName << ". Generated; do not edit.\n"
        << "#include \"platform/kernel/ResourceTable.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        const std::vector<uint8_t>& data = resources[i].data;
        out << "alignas(8) const unsigned char data" << i << "[" << (data.empty() ? 1 : data.size())
            << "] = {";
        for (size_t k = 0; k < data.size(); ++k)
            out << (k % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(data[k]) << ",";
        out << "\n};\n";
    }
    if (resources.empty()) {
        out << "\nconst platform::ResourceTable table{nullptr, 0};\n";
    } else {
        out << "\nconst platform::ResourceEntry entries[] = {\n";
        for (size_t i = 0; i < resources.size(); ++i)
            out << "    {" << IdInitializer(resources[i].type) << ", " << IdInitializer(resources[i].name)
                << ", data" << i << ", " << resources[i].data.size() << "},\n";
        out << "};\n\nconst platform::ResourceTable table{entries, " << resources.size() << "};\n";
    }
    out << "const platform::ResourceTableRegistrar registrar(table);\n\n} // namespace\n";
    return out.str();
}

} // namespace rc
