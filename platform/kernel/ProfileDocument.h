// A profile file ("[section]" headers, "key=value" entries) held line by line, so that every line
// the edits do not touch is written back byte for byte, damaged or not.
//
// Sections and keys compare without regard to case and without their surrounding blanks; the first
// section of a name and its first entry of a key are the ones read and changed. Lines starting with
// ';' are comments; lines without '=' are kept and otherwise ignored. A header without its closing
// bracket is damaged: it and the lines up to the next good header belong to no section.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileDocument {
public:
    // Parses a file's bytes. Each damaged line adds a message (with its line number) to problems.
    static ProfileDocument Parse(std::string_view bytes, std::vector<std::string>* problems = nullptr);

    // False for bytes that are not single-byte text (they hold NUL bytes, as UTF-16 files do): such
    // a document reads as empty and must not be written back.
    bool IsText() const { return m_isText; }
    std::string Serialize() const;

    // The entry's value without its surrounding blanks (quotes are kept).
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Section names in file order, each name once; key names of the first section of that name.
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;

    // The edits answer true when the document changed. SetValue replaces the first entry of the
    // key, or adds one after the section's last entry, or adds the section at the end.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes every entry of the key in the first section of that name.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    bool DeleteSection(std::string_view section);

private:
    enum class LineKind { Blank, Comment, Section, DamagedHeader, Entry, Other };
    struct Line {
        std::string text; // without its line ending
        std::string ending; // "\r\n", "\n" or "" (the last line of a file without a final newline)
        LineKind kind;
        std::string name; // section name or key, trimmed
        std::string value; // entry value, trimmed
    };

    static Line Classify(std::string text, std::string ending);
    std::optional<size_t> FindSection(std::string_view section) const;
    // One past the last line of the section whose header is at index header.
    size_t SectionEnd(size_t header) const;
    std::string NewLineEnding() const;
    void EndLastLine();

    std::vector<Line> m_lines;
    bool m_isText = true;
    std::string m_rawBytes; // the whole input when it is not text, written back unchanged
};

// Trims blanks (spaces, tabs and the other ASCII white space) from both ends.
std::string_view TrimBlanks(std::string_view text);

} // namespace platform
