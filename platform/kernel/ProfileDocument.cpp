/*
 * Splits the bytes into lines, gives each line a kind, and answers lookups and edits by walking
 * the resulting list. The full text is kept beside the trimmed name and value, so Serialize can
 * join the lines back exactly while comparisons use the trimmed parts. Edits replace, insert or
 * erase whole lines, so positions from FindSection and SectionEnd hold only until lines are added
 * or removed. Lines made by edits pass through Classify too, and later lookups find them.
 */
#include "platform/kernel/ProfileDocument.h"

#include "platform/kernel/NameCase.h"

namespace platform {

namespace {

    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
    }

} // namespace

// The result points into the caller's characters and must not outlive them; blanks alone give an
// empty view.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

ProfileDocument::Line ProfileDocument::Classify(std::string text, std::string ending)
{
    Line line { std::move(text), std::move(ending), LineKind::Other, {}, {} };
    // Views line.text, not the parameter, whose content has been moved away; name and value are
    // then copied out as strings of their own.
    std::string_view content = TrimBlanks(line.text);
    if (content.empty()) {
        line.kind = LineKind::Blank;
    } else if (content.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (content.front() == '[') {
        size_t close = content.find(']');
        if (close == std::string_view::npos) {
            line.kind = LineKind::DamagedHeader;
        } else {
            line.kind = LineKind::Section;
            // For "[ Fonts ] x" the bracket is at 8, the 7 characters before it trim to "Fonts",
            // and what follows it stays in the text only.
            line.name = TrimBlanks(content.substr(1, close - 1));
        }
    } else if (size_t equals = content.find('='); equals != std::string_view::npos) {
        // The first '=' splits, so "a=b=c" is key "a" with value "b=c"; "=b" has no key and stays
        // Other.
        std::string_view key = TrimBlanks(content.substr(0, equals));
        if (!key.empty()) {
            line.kind = LineKind::Entry;
            line.name = key;
            line.value = TrimBlanks(content.substr(equals + 1));
        }
    }
    return line;
}

ProfileDocument ProfileDocument::Parse(std::string_view bytes, std::vector<std::string>* problems)
{
    ProfileDocument document;
    if (bytes.find('\0') != std::string_view::npos) {
        document.m_isText = false;
        document.m_rawBytes = bytes;
        if (problems)
            problems->push_back("holds NUL bytes (not a single-byte text file); it is read as empty and "
                                "left unchanged");
        return document;
    }
    size_t start = 0;
    size_t number = 0;
    while (start < bytes.size()) {
        size_t newline = bytes.find('\n', start);
        size_t end = newline == std::string_view::npos ? bytes.size() : newline;
        const char* ending = "";
        size_t textEnd = end;
        if (newline != std::string_view::npos) {
            ending = "\n";
            // The test against start keeps an empty line from looking at the byte before it. In
            // "a=1\r\nb=2" the newline is at 4, so the first text ends at 3; the last line gets an
            // empty ending.
            if (end > start && bytes[end - 1] == '\r') {
                ending = "\r\n";
                --textEnd;
            }
        }
        Line line = Classify(std::string(bytes.substr(start, textEnd - start)), std::string(ending));
        ++number;
        if (line.kind == LineKind::DamagedHeader && problems)
            problems->push_back("line " + std::to_string(number) + ": section header \"" + line.text
                + "\" has no closing bracket; it and the lines up to the next section are ignored and kept "
                  "as they are");
        document.m_lines.push_back(std::move(line));
        start = newline == std::string_view::npos ? bytes.size() : newline + 1;
    }
    return document;
}

std::string ProfileDocument::Serialize() const
{
    if (!m_isText)
        return m_rawBytes;
    std::string out;
    for (const auto& line : m_lines) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

std::optional<size_t> ProfileDocument::FindSection(std::string_view section) const
{
    std::string_view wanted = TrimBlanks(section);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == LineKind::Section && EqualNoCase(m_lines[i].name, wanted))
            return i;
    return std::nullopt;
}

// A damaged header also ends the section, so entries below it are neither read nor deleted with
// the section above.
size_t ProfileDocument::SectionEnd(size_t header) const
{
    size_t end = header + 1;
    while (end < m_lines.size() && m_lines[end].kind != LineKind::Section
        && m_lines[end].kind != LineKind::DamagedHeader)
        ++end;
    return end;
}

std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const
{
    auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    std::string_view wanted = TrimBlanks(key);
    for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i)
        if (m_lines[i].kind == LineKind::Entry && EqualNoCase(m_lines[i].name, wanted))
            return m_lines[i].value;
    return std::nullopt;
}

std::vector<std::string> ProfileDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const auto& line : m_lines) {
        if (line.kind != LineKind::Section)
            continue;
        bool seen = false;
        for (const auto& name : names)
            seen = seen || EqualNoCase(name, line.name);
        if (!seen)
            names.push_back(line.name);
    }
    return names;
}

// Unlike section names, a repeated key is listed each time it occurs.
std::vector<std::string> ProfileDocument::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    if (auto header = FindSection(section))
        for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i)
            if (m_lines[i].kind == LineKind::Entry)
                names.push_back(m_lines[i].name);
    return names;
}

// Follows the first line that has an ending; an empty file or a single unfinished line gives
// "\r\n".
std::string ProfileDocument::NewLineEnding() const
{
    for (const auto& line : m_lines)
        if (!line.ending.empty())
            return line.ending;
    return "\r\n";
}

// Must run before a line is added at the end, or the new text would join the last line once
// serialized.
void ProfileDocument::EndLastLine()
{
    if (!m_lines.empty() && m_lines.back().ending.empty())
        m_lines.back().ending = NewLineEnding();
}

bool ProfileDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    // Serialize gives back the raw bytes of such a document, so an added line would count as a
    // change and then be lost.
    if (!m_isText)
        return false;
    std::string_view keyName = TrimBlanks(key);
    std::string ending = NewLineEnding();
    auto header = FindSection(section);
    if (!header) {
        EndLastLine();
        if (!m_lines.empty() && m_lines.back().kind != LineKind::Blank)
            m_lines.push_back(Classify("", ending));
        m_lines.push_back(Classify("[" + std::string(TrimBlanks(section)) + "]", ending));
        m_lines.push_back(Classify(std::string(keyName) + "=" + std::string(value), ending));
        return true;
    }
    size_t insertAt = *header + 1;
    for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i) {
        Line& line = m_lines[i];
        if (line.kind != LineKind::Entry)
            continue;
        if (EqualNoCase(line.name, keyName)) {
            // The key keeps the file's spelling but not its spacing: "Size = 3" set to "3" becomes
            // "Size=3" and counts as a change.
            std::string text = line.name + "=" + std::string(value);
            if (text == line.text)
                return false;
            line = Classify(std::move(text), line.ending);
            return true;
        }
        // Moves past each entry, so a new key goes before the comments and blank lines that close
        // the section; without entries it goes right below the header.
        insertAt = i + 1;
    }
    if (insertAt == m_lines.size())
        EndLastLine();
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(insertAt),
        Classify(std::string(keyName) + "=" + std::string(value), ending));
    return true;
}

bool ProfileDocument::DeleteKey(std::string_view section, std::string_view key)
{
    auto header = FindSection(section);
    if (!header)
        return false;
    std::string_view wanted = TrimBlanks(key);
    bool changed = false;
    size_t end = SectionEnd(*header);
    for (size_t i = *header + 1; i < end;) {
        // After an erase the next line has moved to i, so i stays and end drops by one; otherwise
        // the second of two adjacent duplicates would be skipped.
        if (m_lines[i].kind == LineKind::Entry && EqualNoCase(m_lines[i].name, wanted)) {
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(i));
            --end;
            changed = true;
        } else {
            ++i;
        }
    }
    return changed;
}

bool ProfileDocument::DeleteSection(std::string_view section)
{
    bool changed = false;
    // Searched anew each round because erasing shifts the lines; each round removes at least the
    // header, so the loop ends.
    while (auto header = FindSection(section)) {
        m_lines.erase(
            m_lines.begin() + std::ptrdiff_t(*header), m_lines.begin() + std::ptrdiff_t(SectionEnd(*header)));
        changed = true;
    }
    return changed;
}

} // namespace platform
