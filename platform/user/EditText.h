// The text of a multi-line edit control: characters with lines ending in CR LF, the index of
// each line's first character, and the steps of the caret that keep CR LF together.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EditText {
public:
    // Any lone CR or LF becomes CR LF.
    static std::string Normalized(std::string_view text);

    const std::string& Text() const { return m_text; }
    size_t Size() const { return m_text.size(); }
    void Set(std::string_view text);
    void Replace(size_t start, size_t end, std::string_view insert);

    int LineCount() const { return int(m_starts.size()); }
    size_t LineStart(int line) const { return m_starts[size_t(line)]; }
    // Past the line's last character, before its CR LF.
    size_t LineEnd(int line) const;
    size_t LineLength(int line) const { return LineEnd(line) - LineStart(line); }
    std::string_view Line(int line) const;
    // The line holding a character (the last line for an index past the text).
    int LineOf(size_t index) const;

    // The position one character before or after, a CR LF being one step; a position inside a
    // CR LF moves to its start.
    size_t Before(size_t index) const;
    size_t After(size_t index) const;
    size_t Snapped(size_t index) const;

private:
    void Reindex(size_t fromLine);

    std::string m_text;
    std::vector<size_t> m_starts { 0 };
};

} // namespace platform
