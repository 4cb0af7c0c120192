/*
 * Keeps the text and an index of line starts in step. Set and Replace normalize what comes in and
 * then rebuild the index, so the other methods can rely on line breaks being CR LF and on m_starts
 * holding at least the 0 of the first line.
 */
#include "platform/user/EditText.h"

#include <algorithm>

namespace platform {

std::string EditText::Normalized(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of an existing pair is skipped, or it would add a second break.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void EditText::Set(std::string_view text)
{
    m_text = Normalized(text);
    Reindex(0);
}

void EditText::Replace(size_t start, size_t end, std::string_view insert)
{
    start = Snapped(std::min(start, m_text.size()));
    // Taking the larger of start and end turns a reversed range into a plain insertion at start.
    end = Snapped(std::max(start, std::min(end, m_text.size())));
    // The line is looked up before the text changes, while the index still matches it. Starts up
    // to this line lie at or before the edit and stay valid.
    int line = LineOf(start);
    m_text.replace(start, end - start, Normalized(insert));
    Reindex(size_t(line));
}

void EditText::Reindex(size_t fromLine)
{
    // Starts after fromLine are dropped and found again by scanning from the last one kept.
    m_starts.resize(std::min(m_starts.size(), fromLine + 1));
    if (m_starts.empty())
        m_starts.push_back(0);
    for (size_t i = m_starts.back(); i + 1 < m_text.size(); ++i)
        if (m_text[i] == '\r' && m_text[i + 1] == '\n')
            m_starts.push_back(i + 2);
}

size_t EditText::LineEnd(int line) const
{
    return size_t(line) + 1 < m_starts.size() ? m_starts[size_t(line) + 1] - 2 : m_text.size();
}

std::string_view EditText::Line(int line) const
{
    return std::string_view(m_text).substr(LineStart(line), LineLength(line));
}

int EditText::LineOf(size_t index) const
{
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), index);
    return int(it - m_starts.begin()) - 1;
}

size_t EditText::Snapped(size_t index) const
{
    index = std::min(index, m_text.size());
    if (index > 0 && index < m_text.size() && m_text[index - 1] == '\r' && m_text[index] == '\n')
        return index - 1;
    return index;
}

size_t EditText::Before(size_t index) const
{
    index = Snapped(index);
    if (index == 0)
        return 0;
    if (index >= 2 && m_text[index - 1] == '\n' && m_text[index - 2] == '\r')
        return index - 2;
    return index - 1;
}

size_t EditText::After(size_t index) const
{
    index = Snapped(index);
    if (index >= m_text.size())
        return m_text.size();
    if (m_text[index] == '\r' && index + 1 < m_text.size() && m_text[index + 1] == '\n')
        return index + 2;
    return index + 1;
}

} // namespace platform
