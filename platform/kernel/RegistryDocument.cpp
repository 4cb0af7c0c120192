/*
 * Turns registry text into a tree of keys and back again. Parse goes line by line: a header
 * selects or creates a key, a value line is added to it, and a line that is not understood is put
 * word for word in the keptLines of the current key, or of the nameless top key before the first
 * header. Serialize walks the tree and writes each key's values before its kept lines, which makes
 * the text parse to the same values again. Names are compared without regard to case, through
 * EqualNoCase and the folded keys of the subkey maps, while the first spelling is what gets
 * written.
 */
#include "platform/kernel/RegistryDocument.h"

#include <cstdio>
#include <optional>

#include "platform/kernel/NameCase.h"
#include "platform/kernel/Registry.h"

namespace platform {

namespace {

    // The only names a path may start with. The constructor creates a key for each, and IsRootName
    // tests against the same list.
    const char* const RootNames[] = { "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
        "HKEY_USERS", "HKEY_CURRENT_CONFIG" };

    // Counts '\r' as blank, so lines ending in CR LF parse like the others. '\n' is left out
    // because Parse has already split on it.
    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    }

    // The result is a view into the caller's text and lives only as long as that does.
    std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && IsBlank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The size test comes first, so a short text such as "hex" is simply not a match for "hex:".
    bool StartsWithNoCase(std::string_view text, std::string_view prefix)
    {
        return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
    }

    // A quoted string starting at text[pos]; pos ends after the closing quote.
    bool ReadQuoted(std::string_view text, size_t& pos, std::string& out)
    {
        // On failure, out may already hold part of the string, so callers drop it.
        if (pos >= text.size() || text[pos] != '"')
            return false;
        for (++pos; pos < text.size(); ++pos) {
            char c = text[pos];
            if (c == '"') {
                ++pos;
                return true;
            }
            if (c == '\\') {
                // Only a backslash or a quote may follow a backslash, the two characters that
                // Quoted escapes. Anything else, or a backslash at the end, makes the line
                // unreadable instead of being guessed at.
                if (pos + 1 >= text.size() || (text[pos + 1] != '\\' && text[pos + 1] != '"'))
                    return false;
                c = text[++pos];
            }
            out += c;
        }
        return false;
    }

    // "01,ab,ff": one or two hex digits per byte.
    bool ParseHexBytes(std::string_view text, std::string& out)
    {
        text = Trim(text);
        // No digits at all means a value of zero bytes, which is what HexBytes writes for empty
        // data.
        if (text.empty())
            return true;
        size_t start = 0;
        for (;;) {
            size_t comma = text.find(',', start);
            // With no comma left, npos as the length takes the rest of the text.
            std::string_view token
                = Trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
            // Also refuses "01,,02" and a trailing comma, since both leave an empty token.
            if (token.empty() || token.size() > 2)
                return false;
            int value = 0;
            for (char c : token) {
                int digit = HexDigit(c);
                if (digit < 0)
                    return false;
                // "ab" gives 10 * 16 + 11 = 171; with two digits at most, the value fits a byte.
                value = value * 16 + digit;
            }
            out += char(value);
            if (comma == std::string_view::npos)
                return true;
            start = comma + 1;
        }
    }

    // Up to eight hex digits, the whole text.
    bool ParseHexNumber(std::string_view text, DWORD& number)
    {
        // Eight hex digits fill 32 bits, so the sum below cannot overflow.
        if (text.empty() || text.size() > 8)
            return false;
        number = 0;
        for (char c : text) {
            int digit = HexDigit(c);
            if (digit < 0)
                return false;
            number = number * 16 + DWORD(digit);
        }
        return true;
    }

    // The form of the text decides the type. Data is appended to and may be partly filled on
    // failure, so callers pass an empty string and discard it when the result is false.
    bool ParseData(std::string_view text, DWORD& type, std::string& data)
    {
        if (!text.empty() && text.front() == '"') {
            size_t pos = 0;
            // Only blanks may follow the closing quote, otherwise text after it would be lost on
            // the next rewrite.
            if (!ReadQuoted(text, pos, data) || !Trim(text.substr(pos)).empty())
                return false;
            type = REG_SZ;
            // The terminator is part of a stored string but is not written in the quoted form;
            // DataText takes it off again.
            data += '\0';
            return true;
        }
        if (StartsWithNoCase(text, "dword:")) {
            DWORD number;
            if (!ParseHexNumber(Trim(text.substr(6)), number))
                return false;
            type = REG_DWORD;
            // Lowest byte first: dword:12345678 is stored as 78 56 34 12. DataText puts the number
            // together in the opposite order.
            for (int i = 0; i < 4; ++i)
                data += char((number >> (8 * i)) & 0xFF);
            return true;
        }
        if (StartsWithNoCase(text, "hex:")) {
            type = REG_BINARY;
            return ParseHexBytes(text.substr(4), data);
        }
        // The number in brackets is the type in hex, so "hex(2):61,00" gives type 2 with two
        // bytes. This form carries whatever has no form of its own.
        if (StartsWithNoCase(text, "hex(")) {
            size_t close = text.find("):");
            return close != std::string_view::npos && ParseHexNumber(text.substr(4, close - 4), type)
                && ParseHexBytes(text.substr(close + 2), data);
        }
        return false;
    }

    // The line must be trimmed and not empty, as front() is taken unchecked. The value must be a
    // fresh one, because name and data are appended to it.
    bool ParseValueLine(std::string_view line, RegistryValue& value)
    {
        size_t pos = 0;
        // "@" leaves the name empty, which is how the default value is held.
        if (line.front() == '@')
            pos = 1;
        else if (!ReadQuoted(line, pos, value.name))
            return false;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            return false;
        return ParseData(Trim(line.substr(pos + 1)), value.type, value.data);
    }

    // "[ROOT\A\B]" into its names; nullopt when a name is empty or the root is not a predefined one.
    std::optional<std::vector<std::string>> ParseHeader(std::string_view line)
    {
        // The caller has already seen the opening bracket. The size test keeps a lone "[" from
        // reaching the substr below.
        if (line.size() < 2 || line.back() != ']')
            return std::nullopt;
        std::string_view inner = line.substr(1, line.size() - 2);
        std::vector<std::string> path;
        size_t start = 0;
        for (;;) {
            size_t slash = inner.find('\\', start);
            std::string_view name
                = inner.substr(start, slash == std::string_view::npos ? slash : slash - start);
            if (name.empty())
                return std::nullopt;
            path.emplace_back(name);
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
        }
        // Header paths pass this test before Parse hands them to Create, which would return null
        // for an unknown root.
        if (!RegistryDocument::IsRootName(path.front()))
            return std::nullopt;
        return path;
    }

    // The reverse of ReadQuoted: a\b is written as "a\\b".
    std::string Quoted(const std::string& text)
    {
        std::string out = "\"";
        for (char c : text) {
            if (c == '\\' || c == '"')
                out += '\\';
            out += c;
        }
        return out + '"';
    }

    std::string HexBytes(const std::string& data)
    {
        std::string out;
        // Room for a comma, two digits and the terminator.
        char byte[4];
        for (size_t i = 0; i < data.size(); ++i) {
            // Without the cast to unsigned char, a byte such as ff could be widened as a negative
            // number and print as eight digits.
            std::snprintf(
                byte, sizeof byte, i ? ",%02x" : "%02x", unsigned(static_cast<unsigned char>(data[i])));
            out += byte;
        }
        return out;
    }

    // A REG_SZ that reads back the same from the quoted form: one terminator, at the end, and no
    // line break.
    bool HasStringForm(const RegistryValue& value)
    {
        // The data "ab" plus its terminator has the first zero byte at 2, the last position, and
        // qualifies. With a zero byte in the middle, or none at the end, the quoted form would
        // read back as different bytes. A line break would split the value, as Parse cuts lines
        // before it looks at quotes.
        return value.type == REG_SZ && !value.data.empty() && value.data.find('\0') == value.data.size() - 1
            && value.data.find('\n') == std::string::npos;
    }

    // Picks the most readable form that parses back to the same type and bytes. A REG_SZ without a
    // string form and a REG_DWORD that is not 4 bytes long fall through to the hex(type) form: a
    // REG_DWORD holding 01 02 becomes hex(4):01,02.
    std::string DataText(const RegistryValue& value)
    {
        if (HasStringForm(value))
            return Quoted(value.data.substr(0, value.data.size() - 1));
        if (value.type == REG_DWORD && value.data.size() == 4) {
            DWORD number = 0;
            for (int i = 3; i >= 0; --i)
                number = (number << 8) | DWORD(static_cast<unsigned char>(value.data[size_t(i)]));
            char text[16];
            std::snprintf(text, sizeof text, "dword:%08x", unsigned(number));
            return text;
        }
        if (value.type == REG_BINARY)
            return "hex:" + HexBytes(value.data);
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", unsigned(value.type));
        return prefix + HexBytes(value.data);
    }

    // For messages only: nothing is escaped, so the text appears as it stands in the file. Values
    // are written with Quoted.
    std::string InQuotes(std::string_view text)
    {
        std::string out(1, '"');
        out.append(text);
        out += '"';
        return out;
    }

    void WriteKey(const RegistryKey& key, const std::string& path, bool isRoot, std::string& out)
    {
        // An empty root needs no header, since the constructor makes it anyway. Other keys get one
        // even when empty, because the header is all that records them.
        if (!isRoot || !key.values.empty() || !key.keptLines.empty()) {
            out += "\n[" + path + "]\n";
            for (const auto& value : key.values)
                out += (value.name.empty() ? std::string("@") : Quoted(value.name)) + "=" + DataText(value)
                    + "\n";
            // Kept lines must follow the values. One of them may be a damaged header, and values
            // written after it would be taken as part of that damaged key on the next read. A
            // repeated value line also has to stay behind the one in use.
            for (const auto& line : key.keptLines)
                out += line + "\n";
        }
        // The subkey's stored name goes into the path, not the folded one used for ordering.
        for (const auto& [folded, subkey] : key.subkeys)
            WriteKey(*subkey, path + "\\" + subkey->name, false, out);
    }

} // namespace

// The pointer leads into the values vector, so adding or removing values makes it invalid.
RegistryValue* RegistryKey::FindValue(std::string_view valueName)
{
    for (auto& value : values)
        if (EqualNoCase(value.name, valueName))
            return &value;
    return nullptr;
}

bool RegistryKey::RemoveValue(std::string_view valueName)
{
    RegistryValue* value = FindValue(valueName);
    if (!value)
        return false;
    // FindValue's pointer is turned into a position. valueName is still used below, so it must not
    // refer to the name of the value erased here.
    values.erase(values.begin() + (value - values.data()));
    // A kept second line of the same value would otherwise come back as the value on the next read.
    for (auto line = keptLines.begin(); line != keptLines.end();) {
        std::string_view content = Trim(*line);
        // From a damaged header on, the lines belong to that key and not to this one, so they stay
        // even if a name matches.
        if (!content.empty() && content.front() == '[')
            break;
        RegistryValue duplicate;
        if (!content.empty() && content.front() != ';' && ParseValueLine(content, duplicate)
            && EqualNoCase(duplicate.name, valueName))
            line = keptLines.erase(line);
        else
            ++line;
    }
    return true;
}

// Folding the name the same way as on insertion makes "Soft" and "SOFT" the same key.
RegistryKey* RegistryKey::FindSubkey(std::string_view subkeyName)
{
    auto it = subkeys.find(FoldCase(subkeyName));
    return it == subkeys.end() ? nullptr : it->second.get();
}

// The roots exist from the start and Delete refuses them, so finding a path of just a root name
// succeeds even in an empty document.
RegistryDocument::RegistryDocument()
{
    for (const char* root : RootNames) {
        auto key = std::make_unique<RegistryKey>();
        key->name = root;
        m_top.subkeys.emplace(FoldCase(root), std::move(key));
    }
}

bool RegistryDocument::IsRootName(std::string_view name)
{
    for (const char* root : RootNames)
        if (EqualNoCase(name, root))
            return true;
    return false;
}

RegistryKey* RegistryDocument::Find(const std::vector<std::string>& path)
{
    RegistryKey* key = &m_top;
    for (const auto& name : path)
        if (!(key = key->FindSubkey(name)))
            return nullptr;
    // An empty path ends at the nameless top key, which is not a key callers may have, so it gives
    // null.
    return key == &m_top ? nullptr : key;
}

// Walks down the path and adds what is missing. *created becomes true if at least one key was
// added, even when it was one in the middle; existing keys keep their spelling. An unknown root is
// refused, since its header could not be read back.
RegistryKey* RegistryDocument::Create(const std::vector<std::string>& path, bool* created)
{
    if (created)
        *created = false;
    if (path.empty() || !IsRootName(path.front()))
        return nullptr;
    RegistryKey* key = &m_top;
    for (const auto& name : path) {
        RegistryKey* next = key->FindSubkey(name);
        if (!next) {
            auto made = std::make_unique<RegistryKey>();
            made->name = name;
            // The raw pointer is taken before ownership moves into the map and stays good
            // afterwards, because the key itself does not move.
            next = made.get();
            key->subkeys.emplace(FoldCase(name), std::move(made));
            if (created)
                *created = true;
        }
        key = next;
    }
    return key;
}

bool RegistryDocument::Delete(const std::vector<std::string>& path)
{
    // Needs a root and at least one name below it, which also makes the parent path non-empty.
    if (path.size() < 2)
        return false;
    RegistryKey* parent = Find(std::vector<std::string>(path.begin(), path.end() - 1));
    if (!parent)
        return false;
    auto it = parent->subkeys.find(FoldCase(path.back()));
    // Erasing a key that has subkeys would drop them and their kept lines with it.
    if (it == parent->subkeys.end() || !it->second->subkeys.empty())
        return false;
    // Lines kept word for word are never dropped; at the head of the file they cannot be taken for
    // another key's values.
    auto& kept = it->second->keptLines;
    // Copied before the erase, which destroys the key that owns them.
    m_top.keptLines.insert(m_top.keptLines.end(), kept.begin(), kept.end());
    parent->subkeys.erase(it);
    return true;
}

// Does not fail as a whole: lines it cannot use are kept and reported, if the caller passed a list
// for that. Blank lines are dropped.
RegistryDocument RegistryDocument::Parse(std::string_view bytes, std::vector<std::string>* problems)
{
    RegistryDocument document;
    // Points to the key that following lines belong to. Before the first good header this is the
    // top key, which may hold kept lines but no values.
    RegistryKey* current = &document.m_top;
    bool inDamagedKey = false;
    bool beforeFirstLine = true;
    auto report = [&](size_t number, const std::string& what) {
        if (problems)
            problems->push_back("line " + std::to_string(number) + ": " + what);
    };
    size_t start = 0;
    // Blank lines are counted too, so reported numbers match an editor's. Without a final newline,
    // start ends up past the size and the loop stops.
    for (size_t number = 1; start < bytes.size(); ++number) {
        size_t newline = bytes.find('\n', start);
        size_t end = newline == std::string_view::npos ? bytes.size() : newline;
        // The untrimmed line is what gets kept, including indentation and a trailing '\r'.
        std::string raw(bytes.substr(start, end - start));
        start = end + 1;
        std::string_view content = Trim(raw);
        if (content.empty())
            continue;
        // Only the first line that is not blank can be the format marker. It is not kept, as
        // Serialize writes its own; a file without one is read all the same.
        if (beforeFirstLine) {
            beforeFirstLine = false;
            if (content == "REGEDIT4" || content == "Windows Registry Editor Version 5.00")
                continue;
        }
        if (content.front() == '[') {
            if (auto path = ParseHeader(content)) {
                // A header that appears twice leads back to the same key, so the values of both
                // sections are put together.
                current = document.Create(*path);
                inDamagedKey = false;
                continue;
            }
            current->keptLines.push_back(raw);
            // The lines that follow must not land in the previous good key as its values. They are
            // kept behind the damaged header until a readable header ends this state.
            inDamagedKey = true;
            report(number,
                "key " + InQuotes(content)
                    + " cannot be read; it and its lines up to the next key are kept as they stand");
            continue;
        }
        if (inDamagedKey || content.front() == ';') {
            current->keptLines.push_back(raw);
            continue;
        }
        RegistryValue value;
        if (current == &document.m_top || !ParseValueLine(content, value)) {
            current->keptLines.push_back(raw);
            report(number, InQuotes(content) + " cannot be read; it is kept as it stands");
            continue;
        }
        // The earlier value wins. As Serialize writes kept lines after values, the same one wins
        // again on the next read.
        if (current->FindValue(value.name)) {
            current->keptLines.push_back(raw);
            report(number,
                "value " + InQuotes(value.name) + " is given twice; the first is used, this line kept");
            continue;
        }
        current->values.push_back(std::move(value));
    }
    return document;
}

std::string RegistryDocument::Serialize() const
{
    // This marker has to come first, as Parse looks for it on the first line only.
    std::string out = "REGEDIT4\n";
    // The top key's lines go before the first header; after one, they would be read as belonging
    // to that key.
    for (const auto& line : m_top.keptLines)
        out += line + "\n";
    for (const auto& [folded, root] : m_top.subkeys)
        WriteKey(*root, root->name, true, out);
    return out;
}

} // namespace platform
